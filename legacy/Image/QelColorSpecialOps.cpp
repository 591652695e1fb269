/*
 * Applies a colour filter to a libvips image row by row, next to a reference image of the same
 * size. One entry point loads a coloration and builds its own filter instance; the other borrows
 * an instance from its caller. Both check the input, open the reference, tie a shared state to the
 * output's close signal and register the start, generate and stop callbacks. The rows are filtered
 * later, when libvips asks for pixels, so the state must last as long as the output. The last
 * function publishes both entry points as a table.
 */
#include "QelColorSpecialOps.h"

#include "CColoration.h"
#include "QelColorSpecialOperations.h"
#include "QelPipeline.h"
#include "QelThreadHandOff.h"
#include "WColorSpecial.h"
#include "WColorations.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using qelTypes::TImageRect;

constexpr const char* kSpecial = "qel_colorspecial";
constexpr const char* kSpecialEx = "qel_colorspecialex";
constexpr const char* kChannelMapKey = "photoshop-channel-map";
constexpr size_t kPathSize = 512;

// Lives with the output image; released by its close action.
struct TSpecialState {
    // A reference of the state's own, dropped in closeState for both operations.
    VipsImage* reference = nullptr;
    char colorationsFile[kPathSize] = {};
    char secondPath[kPathSize] = {};
    WColorSpecial* instance = nullptr;
    WColorations* colorations = nullptr;
    // Belongs to colorations, so it is never deleted by itself.
    CColoration* coloration = nullptr;
    // qel_colorspecial owns the wrapper and prepares it once, before the
    // first sequence filters anything.
    bool owned = false;
    std::once_flag prepareOnce;
    // Counts as failed until DoPrepare has returned 0.
    int prepared = -1;
};

// What one libvips sequence works with. Regions are not shared between threads, so each sequence
// has its own pair, while the state and its filter instance are common to all sequences.
struct TSequence {
    VipsRegion* in = nullptr;
    VipsRegion* reference = nullptr;
};

void closeState(VipsImage* image, TSpecialState* state)
{
    qelvips::TakeOverClosing(image);
    // A borrowed instance is left alone here. An owned one is finished and deleted before the
    // colorations, because it was given a coloration that they hold. It is still null if the
    // set-up stopped before creating it.
    if (state->owned) {
        if (state->instance) {
            state->instance->DoFinish();
            delete state->instance;
        }
        delete state->colorations;
        state->coloration = nullptr;
    }
    VIPS_UNREF(state->reference);
    delete state;
}

bool accepted(const char* domain, VipsImage* in)
{
    if (in->Coding != VIPS_CODING_NONE && in->Coding != VIPS_CODING_LABQ) {
        vips_error(domain, "%s", "unknown coding type");
        return false;
    }
    if (in->Bbits != 8 && in->Bbits != 16) {
        vips_error(domain, "%s", "depth not supported");
        return false;
    }
    return true;
}

// 16-bit images pass the checks but are not processed.
bool processed(VipsImage* in)
{
    // Just these five tags pass; VIPS_INTERPRETATION_sRGB, for one, is a separate value and ends
    // in the default.
    switch (in->Type) {
    case VIPS_INTERPRETATION_MULTIBAND:
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_CMYK:
    case VIPS_INTERPRETATION_RGB: break;
    default: return false;
    }
    return in->Bbits == 8 && in->BandFmt == VIPS_FORMAT_UCHAR;
}

// The reference image (a new reference), or null. Its size must be the
// input's, so that no row of it is read past its region.
VipsImage* openReference(const char* domain, VipsImage* in, VipsImage* reference, const char* file)
{
    VipsImage* image = nullptr;
    // An image given by the caller wins over the file name. It is written into a new image, so the
    // result can be released without touching the caller's reference. With neither given the
    // result is null, and both operations then return -1.
    if (reference) {
        image = vips_image_new();
        if (vips_image_write(reference, image)) {
            VIPS_UNREF(image);
            return nullptr;
        }
    } else if (file) {
        image = vips_image_new_from_file(file, nullptr);
    }
    if (!image)
        return nullptr;
    if (image->Xsize != in->Xsize || image->Ysize != in->Ysize) {
        vips_error(domain, "%s", "reference image size differs from the input's");
        VIPS_UNREF(image);
        return nullptr;
    }
    return image;
}

int16_t hostMode(VipsInterpretation interpretation, int16_t otherwise)
{
    switch (interpretation) {
    case VIPS_INTERPRETATION_MULTIBAND: return 7;
    case VIPS_INTERPRETATION_B_W: return 1;
    case VIPS_INTERPRETATION_LAB: return 9;
    case VIPS_INTERPRETATION_CMYK: return 4;
    case VIPS_INTERPRETATION_RGB: return 3;
    // Reached for a reference with another tag, since processed() looks at the input alone. The
    // mode from the stored map then stays, or 0 if there was none.
    default: return otherwise;
    }
}

qelTypes::TChannelMap channelMap(VipsImage* reference)
{
    qelTypes::TChannelMap map;
    // Zeroed first because the stored blob may be shorter than the map; the rest then stays zero.
    // A longer blob is cut at the map's size.
    std::memset(&map, 0, sizeof map);
    if (vips_image_get_typeof(reference, kChannelMapKey)) {
        const void* blob = nullptr;
        size_t length = 0;
        if (!vips_image_get_blob(reference, kChannelMapKey, &blob, &length) && blob)
            std::memcpy(&map, blob, std::min(length, sizeof map));
    }
    // Set after the copy, so the reference's interpretation overrides the stored mode.
    map.mode = hostMode(reference->Type, map.mode);
    return map;
}

// Row y of the columns of r in a region that holds them, as a block of its
// image's bands.
TImageRect rowBlock(VipsRegion* region, const VipsRect& r, int y)
{
    TImageRect block{};
    block.version = 2;
    // Top, left, bottom, right, with the last two exclusive: row 10 of a rectangle at left 64 and
    // 128 wide gives 10, 64, 11, 192.
    block.bounds = {y, r.left, y + 1, r.left + r.width};
    block.loPlane = 0;
    block.hiPlane = int16_t(region->im->Bands - 1);
    // Samples are single bytes with the bands interleaved: with 3 bands, a pixel is 3 bytes from
    // the next and a plane 1 byte from the next.
    block.colBytes = region->im->Bands;
    block.rowBytes = VIPS_REGION_LSKIP(region);
    block.planeBytes = 1;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        block.planeMap[i] = qelTypes::kNormalPlaneMap[i];
    // Points into the region's own memory, so the block holds good until the region is prepared
    // for another area.
    block.data = VIPS_REGION_ADDR(region, r.left, y);
    return block;
}

// Also called by startSequence on a half-built sequence; VIPS_UNREF passes over a null region.
int stopSequence(void* seq, void*, void*)
{
    auto* sequence = static_cast<TSequence*>(seq);
    VIPS_UNREF(sequence->in);
    VIPS_UNREF(sequence->reference);
    delete sequence;
    return 0;
}

void* startSequence(VipsImage*, void* a, void* b)
{
    auto* in = static_cast<VipsImage*>(a);
    auto* state = static_cast<TSpecialState*>(b);
    if (state->owned) {
        // Sequences can start on several threads at once. The first runs DoPrepare and the others
        // wait for it, then all read the same result; a failure makes each of them return null,
        // which libvips takes as an error. A borrowed instance is not prepared here, so its caller
        // must see to that.
        std::call_once(state->prepareOnce, [state] { state->prepared = state->instance->DoPrepare(); });
        if (state->prepared != 0)
            return nullptr;
    }
    auto* sequence = new TSequence();
    sequence->in = vips_region_new(in);
    if (state->reference)
        sequence->reference = vips_region_new(state->reference);
    if (!sequence->in || (state->reference && !sequence->reference)) {
        stopSequence(sequence, nullptr, nullptr);
        return nullptr;
    }
    return sequence;
}

int generate(VipsRegion* outRegion, void* seq, void*, void* b, gboolean*)
{
    auto* sequence = static_cast<TSequence*>(seq);
    auto* state = static_cast<TSpecialState*>(b);
    const VipsRect& r = outRegion->valid;
    // Input and reference are prepared for exactly the output's area, so a row has the same
    // coordinates in all three regions.
    if (vips_region_prepare(sequence->in, &r))
        return -1;
    if (sequence->reference && vips_region_prepare(sequence->reference, &r))
        return -1;
    if (r.height <= 0)
        return 0;
    for (int y = r.top; y < r.top + r.height; ++y) {
        TImageRect src = rowBlock(sequence->in, r, y);
        TImageRect dst = rowBlock(outRegion, r, y);
        TImageRect ref{};
        if (sequence->reference)
            ref = rowBlock(sequence->reference, r, y);
        const int result =
            qel_DoFilterColorSpecial(state->instance, &src, sequence->reference ? &ref : nullptr, &dst);
        // The first failing row ends the area, and the filter's code is returned unchanged.
        if (result) {
            if (!state->owned)
                vips_error(kSpecialEx, "%s", "filter result error");
            return result;
        }
    }
    return 0;
}

// From here on the output owns the state and what it holds. Failures before this call must release
// the reference image themselves; failures after it just return, and closeState cleans up when the
// output closes.
TSpecialState* attachState(VipsImage* out)
{
    auto* state = new TSpecialState();
    g_signal_connect(out, "close", G_CALLBACK(closeState), state);
    return state;
}

bool copyPath(char (&destination)[kPathSize], const char* path)
{
    if (!path)
        return true;
    // 511 characters and the terminator just fit. A null path is accepted and leaves the
    // destination empty.
    if (std::strlen(path) >= kPathSize) {
        vips_error(kSpecial, "%s", "path too long");
        return false;
    }
    std::strcpy(destination, path);
    return true;
}

} // namespace

extern "C" {

int qel_colorspecial_run(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out, int index,
                         const char* colorationsFile, const char* secondPath, bool leadingPlane, void* callback,
                         void* callbackData)
{
    if (!colorationsFile) {
        vips_error(kSpecial, "%s", "Invalid colorations file");
        return -1;
    }
    // Checked while still signed, because Load takes it as unsigned and -1 would become a huge
    // index.
    if (index < 0) {
        vips_error(kSpecial, "%s", "Invalid colorations index");
        return -1;
    }
    if (!in || !out || !accepted(kSpecial, in))
        return -1;
    VipsImage* image = openReference(kSpecial, in, reference, file);
    if (!image)
        return -1;
    if (!processed(in)) {
        VIPS_UNREF(image);
        return -1;
    }
    qelTypes::TChannelMap map = channelMap(image);
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr)) {
        VIPS_UNREF(image);
        return -1;
    }
    TSpecialState* state = attachState(out);
    state->reference = image;
    state->owned = true;
    if (!copyPath(state->colorationsFile, colorationsFile) || !copyPath(state->secondPath, secondPath))
        return -1;

    state->colorations = new WColorations();
    const int loaded = state->colorations->Load(state->colorationsFile, state->secondPath, leadingPlane ? 1 : 0,
                                                unsigned(index), reinterpret_cast<WColorations::TCallback>(callback),
                                                callbackData, nullptr, nullptr);
    // The index was used up in Load, so the coloration is fetched at 0 whatever the index was. A
    // failed load leaves null and takes the same exit.
    state->coloration = loaded == 0 ? state->colorations->GetColoration(0) : nullptr;
    if (!state->coloration)
        return -1;
    state->instance = new WColorSpecial();
    int result = state->instance->SetColoration(state->coloration);
    if (!result)
        result = state->instance->DoParameters(map.mode, &map, leadingPlane ? 1 : 0);
    // The filter's own code goes back, so callers must test for non-zero and not for -1.
    if (result)
        return result;
    // For a partial output this records the callbacks and returns without computing pixels; in and
    // state come back as their a and b arguments.
    if (vips_image_pio_input(in) || qelvips_demand_hint(out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr) ||
        vips_image_generate(out, startSequence, generate, stopSequence, in, state))
        return -1;
    return 0;
}

int qel_colorspecialex_run(VipsImage* in, VipsImage* reference, const char* file, VipsImage* out, void* instance)
{
    if (!instance) {
        vips_error(kSpecialEx, "%s", "Invalid color special module instance");
        return -1;
    }
    if (!in || !out || !accepted(kSpecialEx, in))
        return -1;
    VipsImage* image = openReference(kSpecialEx, in, reference, file);
    if (!image)
        return -1;
    if (!processed(in) || vips_image_pio_input(in) ||
        vips_image_pipelinev(out, VIPS_DEMAND_STYLE_FATSTRIP, in, nullptr)) {
        VIPS_UNREF(image);
        return -1;
    }
    TSpecialState* state = attachState(out);
    state->reference = image;
    // Borrowed: owned stays false, so neither DoPrepare nor DoFinish is called on it. The caller
    // must keep it alive until the output has no more pixels to compute.
    state->instance = static_cast<WColorSpecial*>(instance);
    if (qelvips_demand_hint(out, VIPS_DEMAND_STYLE_FATSTRIP, in, nullptr) ||
        vips_image_generate(out, startSequence, generate, stopSequence, in, state))
        return -1;
    return 0;
}

void qel_RegisterColorSpecialServices()
{
    // Static, so the pointer handed over stays valid after the return.
    static const TQelColorSpecialOperations operations{qel_colorspecial_run, qel_colorspecialex_run};
    qel_SetColorSpecialOperations(&operations);
}

} // extern "C"
