// Operations whose code is not part of the engine yet. Each answers -1 with a
// libvips error under its own name, so callers see plainly what is missing
// instead of an empty or wrong image.

#include "QelOperations.h"

namespace {

int notAvailable(const char* name)
{
    vips_error(name, "%s", "operation not available in this build");
    return -1;
}

} // namespace

extern "C" {

int qel_colorspecial(VipsImage*, VipsImage*, const char*, VipsImage*, int, const char*, const char*, bool,
                     void*, void*)
{
    return notAvailable("qel_colorspecial");
}

int qel_colorspecialex(VipsImage*, VipsImage*, const char*, VipsImage*, void*, void*, void*)
{
    return notAvailable("qel_colorspecialex");
}

int qel_colorlayout(VipsImage*, VipsImage*, int, double, double, int, int, int, int, const char*, const char*,
                    int, const char*, const char*, const char*, const char*, void*, void*)
{
    return notAvailable("qel_colorlayout");
}

int qel_colorlayoutex(VipsImage*, VipsImage*, void*, void*, int, int, int, int, int, double, void*, void*)
{
    return notAvailable("qel_colorlayoutex");
}

int qel_masklayout(VipsImage*, VipsImage*, double, double, int, int, int, int, const char*, const char*, int,
                   const char*, const char*, const char*, const char*)
{
    return notAvailable("qel_masklayout");
}

int qel_nscmm(VipsImage*, VipsImage*, const char*, unsigned long, void*, void*)
{
    vips_error("qel_nscmm", "%s", "Can't load qelRipCmmDll library");
    return -1;
}

} // extern "C"
