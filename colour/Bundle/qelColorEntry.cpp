// The colour framework deliverable: the foundation and the colour classes
// compiled in whole. Its exported function interface joins them with the
// colorations documents.
