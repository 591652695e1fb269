/*
 * Defines vips images whose pixels a colour layout filter draws when they are asked for. The two
 * sheet builders go through buildSheet, which fills a LayoutState and asks the filter for mode,
 * size and count; the third entry point wraps a filter its caller has prepared. Then attach ties
 * the state to the output's close signal, and defineAndGenerate writes the header and installs
 * generate, which reads that state for the regions being computed. Until attach has run, a failing
 * path must call closeState itself; afterwards the state belongs to the output and must not be
 * released by hand.
 */
#include "QelColorLayoutOps.h"

#include "CStPrefColorSettings.h"
#include "CVipsRWNOffscreenPtr.h"
#include "NColoration.h"
#include "NColorations.h"
#include "QelCmmConversion.h"
#include "QelColorSpecialOps.h"
#include "QelLayoutOperations.h"
#include "QelPipeline.h"
#include "QelThreadHandOff.h"
#include "QelVips.h"
#include "UColorationsFile.h"
#include "WColorLayout.h"
#include "WColorLayoutFilter.h"
#include "WColorationGlobals.h"
#include "qelCMM.h"

#include <cstdint>

namespace {

// What an output keeps until it closes. Sheets built here own everything;
// a prepared filter stays its caller's.
struct LayoutState {
    WColorLayoutFilter* filter = nullptr;
    NColorations* colorations = nullptr;
    NColoration* coloration = nullptr; // a copy of the first coloration
    WColorLayout* layout = nullptr;
    VipsImage* in = nullptr;    // read for its properties while drawing
    // Decides what closeState destroys and also which record version generate passes to the
    // filter: 2 for a sheet built here, 3 for a caller's filter.
    bool owned = true;
    bool mask = false;
};

// Serves both as the "close" handler and as the direct release on failure paths, where image is
// null because no output has taken the state. The state may then be partly filled, with later
// objects still null.
void closeState(VipsImage* image, void* data)
{
    qelvips::TakeOverClosing(image);
    auto* state = static_cast<LayoutState*>(data);
    // For a caller's filter the finish and end calls are left out too; just the input reference
    // and the state itself go.
    if (state->owned) {
        delete state->colorations;
        state->colorations = nullptr;
        qel_EndColorLayout(state->layout);
        state->layout = nullptr;
        qel_DoFinishColorLayoutFilter(state->filter);
        qel_EndColorLayoutFilter(state->filter);
        state->filter = nullptr;
        // The filter refers to the coloration until it ends.
        delete state->coloration;
        state->coloration = nullptr;
    }
    // Balances the reference taken in attach. The pointer is null when there was no input or when
    // attach was not reached.
    if (state->in)
        g_object_unref(state->in);
    delete state;
}

// Vips calls this for a region it needs, possibly from several worker threads, and passes the
// LayoutState as a. The record describes the region's own memory, so the filter writes its pixels
// in place and nothing is copied afterwards.
int generate(VipsRegion* region, void*, void* a, void*, gboolean*)
{
    auto* state = static_cast<LayoutState*>(a);
    VipsImage* image = region->im;
    const VipsRect& r = region->valid;
    const auto sampleBytes = int64_t(vips_format_sizeof(image->BandFmt));
    qelTypes::TImageRect rect{};
    rect.version = state->owned ? 2 : 3;
    rect.depth = int16_t(sampleBytes * 8);
    // The order is top, left, bottom, right, with the last two one past the area: a 64 by 64 tile
    // at left 128, top 64 gives 64, 128, 128, 192.
    rect.bounds = qelTypes::VRect{r.top, r.left, r.top + r.height, r.left + r.width};
    rect.loPlane = 0;
    rect.hiPlane = int16_t(image->Bands - 1);
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        rect.planeMap[i] = qelTypes::kNormalPlaneMap[size_t(i)];
    // Samples are interleaved: with four 16-bit bands colBytes is 8 and planeBytes is 2. The row
    // step comes from the region, because its memory can be wider than the valid part.
    rect.colBytes = int64_t(image->Bands) * sampleBytes;
    rect.rowBytes = int64_t(VIPS_REGION_LSKIP(region));
    rect.planeBytes = sampleBytes;
    // This address must belong to the same pixel as the top left corner of bounds, otherwise the
    // drawing would land shifted.
    rect.data = VIPS_REGION_ADDR(region, r.left, r.top);
    rect.masks = nullptr;
    // The workers share one filter through the state, so its drawing calls are taken in turn.
    // Without a lock object the call goes ahead unlocked.
    if (qel_global_lock)
        g_mutex_lock(qel_global_lock);
    const int16_t result = state->mask ? qel_DoMaskColorLayoutFilter(state->filter, &rect)
                                       : qel_DoFilterColorLayoutFilter(state->filter, &rect);
    if (qel_global_lock)
        g_mutex_unlock(qel_global_lock);
    // A tile that could not be drawn fails the computation instead of
    // passing for a finished sheet.
    return result == 0 ? 0 : -1;
}

// The checksum of the sheet's profile: set when its bytes load, removed
// without bytes, left as it was when they do not load.
void markProfile(VipsImage* out, const void* bytes, size_t size)
{
    if (!bytes || size == 0) {
        vips_image_remove(out, qelvips::kIccChecksumKey);
        return;
    }
    qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(bytes, size);
    if (!profile)
        return;
    qelCMM_LockProfile(profile, 1);
    vips_image_set_int(out, qelvips::kIccChecksumKey, int(qelCMM_ChecksumProfile(profile)));
    // Only the checksum stays with the image, so the profile opened for it is closed again; the
    // bytes themselves are not attached.
    qelCMM_CloseProfile(&profile);
}

// Vips headers hold pixels per millimetre, so a resolution of 300 pixels per inch becomes about
// 11.81. The division is done in float, and a double division would give slightly different header
// values.
double pixelsPerMillimetre(double resolution)
{
    return double(float(resolution) / 25.4f);
}

// Expects the state to be attached to out already: a failure here returns -1 and releases nothing.
int defineAndGenerate(VipsImage* out, LayoutState* state, int width, int height, int bands, VipsBandFormat format,
                      VipsInterpretation interpretation, double resolution)
{
    const double res = pixelsPerMillimetre(resolution);
    vips_image_init_fields(out, width, height, bands, format, VIPS_CODING_NONE, interpretation, res, res);
    // No input images are named, because the input serves for its properties and not as a source
    // of pixels.
    if (qelvips_demand_hint(out, VIPS_DEMAND_STYLE_SMALLTILE, nullptr))
        return -1;
    // For a partial image this just stores the callback, while a memory or file output is computed
    // before the call returns. The state must therefore be complete by now.
    return vips_image_generate(out, nullptr, generate, nullptr, state, nullptr) ? -1 : 0;
}

// The owned objects of a sheet built from files, up to its size. Fails with
// -1, or a set-up call's own code; the state is handed to the output only
// once its close callback is connected, before that it is released here.
int buildSheet(LayoutState& state, VipsImage* in, int specialColor, int allItems, double resolution,
               double factor, int header, int horizontal, int activeOnly, int hideBackground,
               const char* systemFile, const char* documentName, int index, const char* colorationsFile,
               const char* layoutFile, const char* rgbProfile, const char* cmykProfile, void* resolver,
               void* resolverData, const void* layoutGate, int16_t& mode, int& width, int& height, int& count,
               void*& profile, unsigned long& profileSize)
{
    // The collection is read with this program's own colour classes: the
    // filter and the fillers work on its objects directly.
    state.colorations = UColorationsFile::Load(colorationsFile, index, rgbProfile, cmykProfile,
                                               reinterpret_cast<TProfileResolverProc>(resolver), resolverData, 0)
                            .release();
    if (!state.colorations)
        return -1;
    if (state.colorations->PropagateWorkingProfiles() != 0)
        return -1;
    // The index went into Load; what is drawn is the entry at position 0 of the collection that
    // came back.
    NColoration* first = state.colorations->GetAt(0);
    if (!first)
        return -1;
    state.coloration = new NColoration(*first, nullptr);
    state.layout = qel_InitColorLayout();
    if (!state.layout)
        return -1;
    // A layout that does not load stays empty, and its empty size fails below.
    qel_LoadLYTColorLayoutThrough(state.layout, layoutFile, layoutGate);
    state.filter = qel_InitColorLayoutFilter();
    if (!state.filter)
        return -1;
    // A non-zero code from a set-up call goes up unchanged, and whatever was built so far stays in
    // the state for closeState to release.
    if (int16_t result = qel_SetLayoutColorLayoutFilter(state.filter, qel_GetColorLayout(state.layout)))
        return result;
    if (int16_t result = qel_SetColorationColorLayoutFilter(state.filter, state.coloration))
        return result;
    if (int16_t result = qel_SetPropertiesDOCColorLayoutFilter(state.filter, in, documentName))
        return result;
    if (int16_t result = qel_SetPropertiesSYSColorLayoutFilter(state.filter, systemFile))
        return result;
    // Both values pass through float first, so a factor of 0.1 reaches the filter as about
    // 0.1000000015. These two and the four options below go in by address, but they are local
    // copies, so a change made to them does not reach the caller.
    double f = double(float(factor));
    double r = double(float(resolution));
    // The presets are values that the callers reject, so a filter that returns 0 without filling
    // them in does not lead to an image.
    mode = -1;
    width = -1;
    height = -1;
    count = 0;
    profile = nullptr;
    profileSize = 0;
    return qel_DoParametersColorLayoutFilter(state.filter, specialColor, allItems, &f, &r, &header, &horizontal,
                                             &activeOnly, &hideBackground, &mode, &width, &height, &count,
                                             &profile, &profileSize);
}

// Keeps the input for the properties the sheet shows and ties the state to
// the output; afterwards the output's close releases it.
void attach(VipsImage* in, VipsImage* out, LayoutState* state)
{
    if (in) {
        // The output may be computed long after the entry point has returned, so the input must
        // not depend on the caller's own reference.
        g_object_ref(in);
        state->in = in;
    }
    g_signal_connect(out, "close", G_CALLBACK(closeState), state);
}

} // namespace

extern "C" {

int qel_colorlayout_draw(VipsImage* in, VipsImage* out, int specialColor, double resolution, double factor,
                         int header, int horizontal, int activeOnly, int hideBackground,
                         const char* systemFile, const char* documentName, int index,
                         const char* colorationsFile, const char* layoutFile, const char* rgbProfile,
                         const char* cmykProfile, void* resolver, void* resolverData, const void* layoutGate)
{
    if (!out)
        return -1;
    auto* state = new (std::nothrow) LayoutState();
    if (!state)
        return -1;
    // These stay unset when buildSheet fails early, since it presets them just before its last
    // call. The test below may name them only because it looks at result first, and early failures
    // are non-zero.
    int16_t mode;
    int width, height, count;
    void* profile;
    unsigned long profileSize;
    const int result = buildSheet(*state, in, specialColor, 0, resolution, factor, header, horizontal,
                                  activeOnly, hideBackground, systemFile, documentName, index,
                                  colorationsFile, layoutFile, rgbProfile, cmykProfile, resolver,
                                  resolverData, layoutGate, mode, width, height, count, profile, profileSize);
    if (result != 0 || mode == -1 || width <= 0 || height <= 0) {
        closeState(nullptr, state);
        return result != 0 ? result : -1;
    }
    VipsInterpretation interpretation;
    int bands;
    // The band count follows from the mode, not from count. Another mode is refused while the
    // state still belongs to this function, hence the release by hand.
    switch (mode) {
    case 3: interpretation = VIPS_INTERPRETATION_RGB; bands = 3; break;
    case 4: interpretation = VIPS_INTERPRETATION_CMYK; bands = 4; break;
    case 9: interpretation = VIPS_INTERPRETATION_LAB; bands = 3; break;
    default: closeState(nullptr, state); return -1;
    }
    // From here on a failure returns without closeState, because closing the output releases the
    // state; a second release would free it twice.
    attach(in, out, state);
    if (defineAndGenerate(out, state, width, height, bands, VIPS_FORMAT_UCHAR, interpretation, resolution))
        return -1;
    markProfile(out, profile, profileSize);
    return 0;
}

// Shares buildSheet with the colour sheet but asks for all items, without special colour or
// resolver. The reported count becomes the number of bands, mode is merely tested for -1, and no
// profile checksum is touched.
int qel_masklayout_draw(VipsImage* in, VipsImage* out, double resolution, double factor, int header,
                        int horizontal, int activeOnly, int hideBackground, const char* systemFile,
                        const char* documentName, int index, const char* colorationsFile,
                        const char* layoutFile, const char* rgbProfile, const char* cmykProfile,
                        const void* layoutGate)
{
    if (!out)
        return -1;
    auto* state = new (std::nothrow) LayoutState();
    if (!state)
        return -1;
    // Must be set before the output can be computed, since generate chooses its drawing call by
    // it.
    state->mask = true;
    int16_t mode;
    int width, height, count;
    void* profile;
    unsigned long profileSize;
    const int result =
        buildSheet(*state, in, 0, 1, resolution, factor, header, horizontal, activeOnly, hideBackground,
                   systemFile, documentName, index, colorationsFile, layoutFile, rgbProfile, cmykProfile,
                   nullptr, nullptr, layoutGate, mode, width, height, count, profile, profileSize);
    // An image needs a pixel and a band.
    if (result != 0 || mode == -1 || width <= 0 || height <= 0 || count <= 0) {
        closeState(nullptr, state);
        return result != 0 ? result : -1;
    }
    attach(in, out, state);
    return defineAndGenerate(out, state, width, height, count, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND,
                             resolution);
}

// Takes mode, size and depth from the caller instead of asking the filter. The state holds a bare
// pointer, so the filter has to stay valid until the output closes.
int qel_colorlayoutex_draw(VipsImage* in, VipsImage* out, void* filter, void* profile, int profileSize, int mode,
                           int width, int height, int bits, double resolution, void*, void*)
{
    if (!out || !filter || width <= 0 || height <= 0)
        return -1;
    VipsInterpretation interpretation;
    VipsBandFormat format;
    int bands;
    if (bits != 8 && bits != 16)
        return -1;
    // At 16 bits Lab becomes signed LABS and RGB becomes RGB16, while CMYK keeps its
    // interpretation and changes only the sample format. No state exists yet, so a refused mode
    // can simply return.
    switch (mode) {
    case 9:
        bands = 3;
        interpretation = bits == 8 ? VIPS_INTERPRETATION_LAB : VIPS_INTERPRETATION_LABS;
        format = bits == 8 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_SHORT;
        break;
    case 4:
        bands = 4;
        interpretation = VIPS_INTERPRETATION_CMYK;
        format = bits == 8 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT;
        break;
    case 3:
        bands = 3;
        interpretation = bits == 8 ? VIPS_INTERPRETATION_RGB : VIPS_INTERPRETATION_RGB16;
        format = bits == 8 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT;
        break;
    default: return -1;
    }
    auto* state = new (std::nothrow) LayoutState();
    if (!state)
        return -1;
    // Must be cleared before attach, or closing the output would end the caller's filter.
    state->owned = false;
    state->filter = static_cast<WColorLayoutFilter*>(filter);
    attach(in, out, state);
    if (defineAndGenerate(out, state, width, height, bands, format, interpretation, resolution))
        return -1;
    // A negative size counts as no profile; converted directly it would become a huge size_t.
    markProfile(out, profile, profileSize > 0 ? size_t(profileSize) : 0);
    return 0;
}

void qel_RegisterLayoutServices()
{
    // Static, because the engine is handed the table's address and not a local that ends with this
    // call.
    static const TQelLayoutOperations operations{qel_colorlayout_draw, qel_colorlayoutex_draw,
                                                 qel_masklayout_draw};
    qel_SetLayoutOperations(&operations);
    qel_RegisterColorSpecialServices();
    // The two functions are a pair: the reader travels as void*, and the second must cast back to
    // the created type for its destructor to run.
    WColorationGlobals::RegisterImageReader([]() -> void* { return new CVipsRWNOffscreenPtr(); },
                                            [](void* reader) { delete static_cast<CVipsRWNOffscreenPtr*>(reader); });
}

} // extern "C"
