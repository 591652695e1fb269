// Operations whose code the engine alone does not hold. The colour layout,
// special colour and RIP colour-module operations forward to the
// implementation a deliverable registered (QelLayoutOperations.h,
// QelColorSpecialOperations.h, QelRipCMMOperations.h); without one each
// answers -1 with a libvips error under its own name, so callers see plainly
// what is missing instead of an empty or wrong image.

#include "QelColorSpecialOperations.h"
#include "QelLayoutOperations.h"
#include "QelOperations.h"
#include "QelRipCMMOperations.h"

#include <atomic>

namespace {

int notAvailable(const char* name)
{
    vips_error(name, "%s", "operation not available in this build");
    return -1;
}

// Set once by a deliverable that links the layouts, before images are made.
TQelLayoutOperations layoutOperations{};
TQelColorSpecialOperations colorSpecialOperations{};
// Set and taken back by the RIP engine's job model as its module comes and
// goes, while other threads may convert.
std::atomic<TQelRipCMMConvert> ripCMMConvert{nullptr};

} // namespace

extern "C" {

int qel_colorspecial(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out, int index,
                     const char* colorationsFile, const char* secondPath, bool leadingPlane, void* callback,
                     void* callbackData)
{
    if (!colorSpecialOperations.colorSpecial)
        return notAvailable("qel_colorspecial");
    return colorSpecialOperations.colorSpecial(in, reference, file, out, index, colorationsFile, secondPath,
                                               leadingPlane, callback, callbackData);
}

// The last two arguments are not used.
int qel_colorspecialex(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out, void* instance, void*,
                       void*)
{
    if (!colorSpecialOperations.colorSpecialEx)
        return notAvailable("qel_colorspecialex");
    return colorSpecialOperations.colorSpecialEx(in, reference, file, out, instance);
}

void qel_SetColorSpecialOperations(const TQelColorSpecialOperations* operations)
{
    colorSpecialOperations = operations ? *operations : TQelColorSpecialOperations{};
}

int qel_colorlayout(VipsImage* in, VipsImage* out, int specialColor, double resolution, double factor,
                    int header, int horizontal, int activeOnly, int hideBackground, const char* systemFile,
                    const char* documentName, int index, const char* colorationsFile, const char* layoutFile,
                    const char* rgbProfile, const char* cmykProfile, void* resolver, void* resolverData,
                    const void* layoutGate)
{
    if (!layoutOperations.colorLayout)
        return notAvailable("qel_colorlayout");
    return layoutOperations.colorLayout(in, out, specialColor, resolution, factor, header, horizontal,
                                        activeOnly, hideBackground, systemFile, documentName, index,
                                        colorationsFile, layoutFile, rgbProfile, cmykProfile, resolver,
                                        resolverData, layoutGate);
}

int qel_colorlayoutex(VipsImage* in, VipsImage* out, void* filter, void* profile, int profileSize, int mode,
                      int width, int height, int bits, double resolution, void* unused1, void* unused2)
{
    if (!layoutOperations.colorLayoutEx)
        return notAvailable("qel_colorlayoutex");
    return layoutOperations.colorLayoutEx(in, out, filter, profile, profileSize, mode, width, height, bits,
                                          resolution, unused1, unused2);
}

int qel_masklayout(VipsImage* in, VipsImage* out, double resolution, double factor, int header,
                   int horizontal, int activeOnly, int hideBackground, const char* systemFile,
                   const char* documentName, int index, const char* colorationsFile, const char* layoutFile,
                   const char* rgbProfile, const char* cmykProfile, const void* layoutGate)
{
    if (!layoutOperations.maskLayout)
        return notAvailable("qel_masklayout");
    return layoutOperations.maskLayout(in, out, resolution, factor, header, horizontal, activeOnly,
                                       hideBackground, systemFile, documentName, index, colorationsFile,
                                       layoutFile, rgbProfile, cmykProfile, layoutGate);
}

void qel_SetLayoutOperations(const TQelLayoutOperations* operations)
{
    layoutOperations = operations ? *operations : TQelLayoutOperations{};
}

int qel_nscmm(VipsImage* in, VipsImage* out, const char* text, unsigned long value, void* a, void* b)
{
    const TQelRipCMMConvert convert = ripCMMConvert.load();
    if (!convert) {
        vips_error("qel_nscmm", "%s", "Can't load qelRipCmmDll library");
        return -1;
    }
    return convert(in, out, text, value, a, b);
}

void qel_SetRipCMMConvert(TQelRipCMMConvert convert)
{
    ripCMMConvert.store(convert);
}

} // extern "C"
