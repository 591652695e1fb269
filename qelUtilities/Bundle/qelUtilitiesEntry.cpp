// The utilities deliverable: the foundation classes compiled in whole, built
// both as a shared library and as a loadable bundle from the same sources.
// Its exported function interface joins the classes as the utilities grow.
