// The stages a coloration filter chains for one rectangle: copying and
// repacking, CMYK inversion, conversion into the proofing space (offered to
// the coloration's colour-substitution callback first), the composition of
// the channel filters, white fill, conversion out of the computation space,
// depth change, ink levels and the final copy.
//
// The composition stage checks its rectangles here and hands the pixels to
// the kernel (NColorationFilterKernel.cpp) or, when the filter is set to it,
// to the per-pixel path below, which calls every channel function through
// its slot; both write the same bytes.
//
// Every stage checks the rectangles it is given before it writes: equal
// width and height (-101, -102), depths it handles (-103), and destinations
// with room for every sample it writes (-107).
#include "NColor.h"
#include "ChromundEngines.h"
#include "NColorationFilter.h"
#include "NMutex.h"
#include "NProfile.h"
#include "UProfileRef.h"
#include "qelCMM.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One colour-substitution callback runs at a time, whatever filter calls it.
NMutex cb_mutex;

// Sizes and offsets of the colour-substitution record.
constexpr size_t kRecordSize = 18086;
// Offset 0 has two uses: the colour model in the start call and the row's width in the row calls.
constexpr size_t kRecordModel = 0;
constexpr size_t kRecordPlanes = 4;
constexpr size_t kRecordDepth = 8;
constexpr size_t kRecordSourceRow = 4;
constexpr size_t kRecordDestinationRow = 12;
// The row fields are a 4-byte width and two 8-byte pointers: 0 to 4, 4 to 12 and 12 to 20.
// Clearing 20 bytes therefore resets a row call and leaves the rest of the record alone.
constexpr size_t kRecordRowFields = 20;
constexpr size_t kRecordDescription = 17036;
constexpr size_t kRecordDescriptionSize = 513;
// The tail has no gaps: address 18062 to 18070, size to 18078, intent to 18082 and mark to 18086,
// which is kRecordSize.
constexpr size_t kRecordProfileAddress = 18062;
constexpr size_t kRecordProfileSize = 18070;
constexpr size_t kRecordIntent = 18078;
constexpr size_t kRecordMark = 18082;
constexpr int kStartCall = 101;
constexpr int kRowCall = 102;

template <typename T> void Put(std::vector<unsigned char>& record, size_t offset, T value)
{
    // Several fields lie at offsets that are not aligned for their type, such as a pointer at 4,
    // so the bytes are copied and not assigned through a cast. Nothing checks the bounds: offset
    // plus the size of T must lie within the record.
    std::memcpy(record.data() + offset, &value, sizeof value);
}

inline uint8_t* PixelAt(const qelColor_IMAGERECT* r, uint32_t x, uint32_t y)
{
    // The products are computed in size_t, because a large image exceeds 32 bits: row 50000 with
    // 100000 bytes a row starts at 5000000000.
    return static_cast<uint8_t*>(r->data) + static_cast<size_t>(y) * r->rowBytes +
           static_cast<size_t>(x) * r->colBytes;
}

inline uint8_t* RowAt(const qelColor_IMAGERECT* r, uint32_t y)
{
    return static_cast<uint8_t*>(r->data) + static_cast<size_t>(y) * r->rowBytes;
}

int32_t SameSize(const qelColor_IMAGERECT* a, const qelColor_IMAGERECT* b)
{
    if (a->width != b->width)
        return NColorationFilter::kErrWidth;
    if (a->height != b->height)
        return NColorationFilter::kErrHeight;
    return 0;
}

// One sample read as 16 bits or written from 16 bits at the record's depth,
// with the depth change of copies: 8 to 16 x 257, 16 to 8 the high byte.
inline uint32_t Sample(const uint8_t* p, uint16_t depth)
{
    // Any depth other than 16 is read as one byte, so callers admit only 8 and 16 bits before they
    // come here.
    return depth == 16 ? *reinterpret_cast<const uint16_t*>(p) : *p;
}

inline void Store(uint8_t* p, uint16_t depth, uint32_t value)
{
    if (depth == 16)
        *reinterpret_cast<uint16_t*>(p) = static_cast<uint16_t>(value);
    else
        *p = static_cast<uint8_t>(value);
}

inline uint32_t ChangeDepth(uint32_t value, uint16_t from, uint16_t to)
{
    if (from == to)
        return value;
    // The two directions undo each other for 8-bit values: 128 becomes 32896, and its high byte is
    // 128 again. The result is meaningful only for depths 8 and 16.
    return from == 8 ? value * 257 : value >> 8;
}

bool IsPacked(const qelColor_IMAGERECT* r, uint32_t planes)
{
    // Looks at the distances between planes and pixels, not between rows: 16-bit CMYK is packed
    // with planeBytes 2 and colBytes 8. Rows may still be padded, which is why packed images are
    // handled one row at a time.
    const uint32_t sample = r->depth / 8u;
    return r->planeBytes == sample && r->colBytes == sample * planes;
}

// The colour model a pixel format belongs to, as the callback's record names it.
int ModelOfFormat(int format)
{
    if (format >= 1 && format <= 3)
        return 2;
    if (format >= 7 && format <= 9)
        return 3;
    if (format >= 10 && format <= 12)
        return 4;
    if (format >= 25 && format <= 27)
        return 5;
    return 6;
}

// The index goes straight to the colour engine as the intent, so the order of the names must agree
// with its numbering. Any other text, such as the "Default" of some built-in profiles, gives -1,
// and the caller then asks the engine for its default.
int IntentFromText(const NProfile& profile)
{
    NString text;
    if (!profile.AttributeForKey("Intent", text))
        return -1;
    static const char* const kNames[] = {"Perceptual", "Saturation", "Relative", "Absolute"};
    for (int i = 0; i < 4; ++i)
        if (text == kNames[i])
            return i;
    return -1;
}

} // namespace

int NColorationFilter::_callSubstitution(int code, void* record)
{
    // The lock is held for the whole callback, so filters working in parallel wait for each other
    // here. Callers make sure beforehand that _callback is set; an answer of 0 means that the
    // callback accepted the call.
    NAutoMutexLock lock(&cb_mutex);
    return _callback(code, record, _callbackData);
}

namespace {

// Samples of Size bytes, the strides cut down to a multiple of the size.
template <uint32_t Size>
void CopySamples(const uint8_t* from, uint32_t fromStride, uint8_t* to, uint32_t toStride, uint32_t count)
{
    // A stride of 7 for 2-byte samples becomes 6. One smaller than the sample becomes 0, and all
    // samples then fall on the same place.
    fromStride -= fromStride % Size;
    toStride -= toStride % Size;
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(to + i * toStride, from + i * fromStride, Size);
}

} // namespace

// The three copy functions share one signature, so that a stage can pick one by depth before its
// pixel loop.
void NColorationFilter::_copyPixel8(const uint8_t* from, uint32_t fromStride, uint8_t* to, uint32_t toStride,
                                    uint32_t count)
{
    CopySamples<1>(from, fromStride, to, toStride, count);
}

void NColorationFilter::_copyPixel16(const uint8_t* from, uint32_t fromStride, uint8_t* to, uint32_t toStride,
                                     uint32_t count)
{
    CopySamples<2>(from, fromStride, to, toStride, count);
}

void NColorationFilter::_copyPixel32(const uint8_t* from, uint32_t fromStride, uint8_t* to, uint32_t toStride,
                                     uint32_t count)
{
    CopySamples<4>(from, fromStride, to, toStride, count);
}

// --- Pre-copy ----------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterPreCopy(NColorationFilter* f, qelColor_IMAGERECT* S, qelColor_IMAGERECT*,
                                          qelColor_IMAGERECT* D)
{
    if (S->version < 2)
        return kErrVersion;
    if (int32_t result = SameSize(S, D))
        return result;
    // Every destination plane must have a source plane. Additional source planes are allowed and
    // are left out of the copy.
    if (S->planes < D->planes)
        return kErrPlanes;
    if ((S->depth != 8 && S->depth != 16) || (D->depth != 8 && D->depth != 16))
        return kErrDepth;
    // Packed LAB encodings cannot be copied sample by sample, so whole rows are repacked by the
    // colour engine. The first row it refuses ends the stage, with the rows above already written.
    if (f->_preSourceFormat == qelCMM_LabQ || f->_preSourceFormat == qelCMM_LabS) {
        const int to = D->depth == 8 ? qelCMM_LabPS : qelCMM_Lab16;
        for (uint32_t y = 0; y < S->height; ++y)
            if (int result =
                    qelCMM_ConvertLab2Lab(RowAt(S, y), f->_preSourceFormat, RowAt(D, y), to, S->width))
                return result;
        return 0;
    }
    const uint32_t planes = std::min(S->planes, D->planes);
    for (uint32_t y = 0; y < S->height; ++y)
        for (uint32_t x = 0; x < S->width; ++x) {
            const uint8_t* s = PixelAt(S, x, y);
            uint8_t* d = PixelAt(D, x, y);
            // Samples are placed by each side's own plane and pixel distances, so this also
            // changes between interleaved and planar layouts while it changes the depth.
            for (uint32_t p = 0; p < planes; ++p)
                Store(d + p * D->planeBytes, D->depth,
                      ChangeDepth(Sample(s + p * S->planeBytes, S->depth), S->depth, D->depth));
        }
    return 0;
}

// --- Invert-CMYK -------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterInvertCMYK(NColorationFilter*, qelColor_IMAGERECT* S, qelColor_IMAGERECT*,
                                             qelColor_IMAGERECT* D)
{
    if (int32_t result = SameSize(S, D))
        return result;
    if (S->depth != 8 && S->depth != 16)
        return kErrDepth;
    if (D->depth != 8 && D->depth != 16)
        return 0;
    const uint32_t planes = std::min(S->planes, D->planes);
    // The maximum is the destination's, because the inversion comes after the depth change. An
    // 8-bit 51 written to 16 bits first becomes 13107 and is stored as 52428.
    const uint32_t maximum = D->depth == 16 ? 65535 : 255;
    for (uint32_t y = 0; y < S->height; ++y)
        for (uint32_t x = 0; x < S->width; ++x) {
            const uint8_t* s = PixelAt(S, x, y);
            uint8_t* d = PixelAt(D, x, y);
            for (uint32_t p = 0; p < planes; ++p) {
                const uint32_t v = ChangeDepth(Sample(s + p * S->planeBytes, S->depth), S->depth, D->depth);
                // Only the first four planes are inks to be inverted; a fifth plane and those
                // after it are carried over with the depth change alone.
                Store(d + p * D->planeBytes, D->depth, p < 4 ? maximum - v : v);
            }
        }
    return 0;
}

// --- Pre-profile -------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterPreProfile(NColorationFilter* f, qelColor_IMAGERECT* S, qelColor_IMAGERECT*,
                                             qelColor_IMAGERECT* D)
{
    if (S->version < 2)
        return kErrVersion;
    if (int32_t result = SameSize(S, D))
        return result;
    if ((S->depth != 8 && S->depth != 16) || (D->depth != 8 && D->depth != 16))
        return kErrDepth;
    if (!f->_proofing)
        return kErrFailed;

    bool offer = f->_callback != nullptr;
    // The transform is made from the first rectangle that arrives and reused for the later ones,
    // together with the source format found here. Rectangles given to one filter are thus read in
    // the format of the first.
    if (!f->_preTransform) {
        f->_preSourceDepth = S->depth;
        f->_preSourcePlanes = S->planes;
        // The image's own profile goes first; without one the working profile of its space is
        // used.
        UProfileRef source(S->profile ? qelCMM_RetainProfile(S->profile)
                                      : qelCMM_GetWorkingProfile(S->space));
        void* proof = f->_proofing->ProfileAddr(false);
        int intent = IntentFromText(*f->_proofing);
        // The proofing profile names no usable intent, so the engine proposes one for this pair of
        // profiles, with perceptual as the starting value. The proposed flags are not used:
        // black-point compensation depends on the profile's attribute alone.
        if (intent < 0) {
            int flags = 0;
            intent = qelCMM_IntentPerceptual;
            qelCMM_DefaultColorSettings(source.get(), proof, &intent, &flags);
        }
        NString blackPoint;
        const bool bpc = f->_proofing->AttributeForKey("BlackPoint", blackPoint) && blackPoint == "Y";
        void* profiles[2] = {source.get(), proof};
        if (!source.get() || !proof)
            return kErrFailed;
        f->_preTransform = qelCMM_CreateProfileColorTransEx(profiles, intent, 2, bpc ? 1 : 0, f->_cmFlags);
        if (!f->_preTransform)
            return kErrFailed;
        // Records from version 3 on carry their pixel format; for older ones it is derived from
        // the space and depth.
        f->_preSourceFormat = S->version >= 3
                                  ? S->format
                                  : NColor::FormatColorFromSpace(NColor::SpaceCMM2Native(S->space), S->depth);
        if (offer) {
            // The record is zeroed at its full size, so the profile fields read as zero when the
            // image has no profile of its own.
            f->_record.assign(kRecordSize, 0);
            Put<int32_t>(f->_record, kRecordModel, ModelOfFormat(f->_preSourceFormat));
            Put<int32_t>(f->_record, kRecordPlanes, S->planes);
            Put<int32_t>(f->_record, kRecordDepth, S->depth);
            if (S->profile) {
                qelCMM_GetProfileInformation(S->profile, qelCMM_InfoDescription,
                                             f->_record.data() + kRecordDescription, kRecordDescriptionSize);
                qelCMM_GetProfileInformation(S->profile, qelCMM_InfoDataAddress,
                                             f->_record.data() + kRecordProfileAddress, 8);
                qelCMM_GetProfileInformation(S->profile, qelCMM_InfoDataSize,
                                             f->_record.data() + kRecordProfileSize, 8);
            }
            // The callback numbers the intents differently: perceptual, saturation, relative and
            // absolute, 0 to 3 here, become 3, 4, 1 and 2. An intent outside that range is sent as
            // 0.
            static constexpr int32_t kIntentCodes[4] = {3, 4, 1, 2};
            Put<int32_t>(f->_record, kRecordIntent, intent >= 0 && intent < 4 ? kIntentCodes[intent] : 0);
            Put<int32_t>(f->_record, kRecordMark, 1);
            // An answer other than 0 withdraws the offer for this rectangle, and its rows go to
            // the colour engine directly.
            offer = f->_callSubstitution(kStartCall, f->_record.data()) == 0;
        }
    }
    // The row calls write at fixed offsets and hand over the whole record, so the buffer needs its
    // full size even when no start record was built.
    if (f->_record.size() != kRecordSize)
        f->_record.assign(kRecordSize, 0);

    const int sourceFormat = f->_preSourceFormat;
    const int targetFormat = f->_preTargetFormat;
    // LabQ pixels occupy one sample more than LAB has components, 4 in place of 3, and the
    // gathering and the extra planes below have to count it.
    const uint32_t sourceComponents = NColor::ComponentsBySpace(NColor::SpaceFromFormatColor(sourceFormat)) +
                                      (sourceFormat == qelCMM_LabQ ? 1 : 0);
    const uint32_t proofComponents = f->_proofComponents;
    if (D->planes < proofComponents || S->planes < sourceComponents)
        return kErrPlanes;

    // Converts one packed row, the callback first when it is offered.
    const auto convert = [&](const void* from, void* to) -> int {
        if (offer) {
            // Only the row fields are cleared. The description, profile and intent from the start
            // call remain in the record for each row.
            std::memset(f->_record.data(), 0, kRecordRowFields);
            Put<int32_t>(f->_record, kRecordModel, static_cast<int32_t>(S->width));
            Put<const void*>(f->_record, kRecordSourceRow, from);
            Put<void*>(f->_record, kRecordDestinationRow, to);
            // The callback decides row by row: 0 means it has written the destination row itself,
            // anything else sends this row through the engine.
            if (f->_callSubstitution(kRowCall, f->_record.data()) == 0)
                return 0;
        }
        return qelCMM_ConvertColors(f->_preTransform, from, sourceFormat, to, targetFormat, S->width,
                                    nullptr);
    };

    // When neither image has extra planes or gaps between samples, rows are converted in place
    // from source to destination without the two buffers.
    const bool plain = S->planes == sourceComponents && D->planes == proofComponents &&
                       IsPacked(S, S->planes) && IsPacked(D, D->planes);
    if (plain) {
        for (uint32_t y = 0; y < S->height; ++y)
            if (int result = convert(RowAt(S, y), RowAt(D, y)))
                return result;
        return 0;
    }

    // Extra planes: the colour part is gathered, converted and scattered
    // again, the extra planes copied beside it.
    const uint32_t sourceExtra = S->planes - sourceComponents;
    // Neither difference can wrap around, since both plane counts were checked against the
    // components above.
    const uint32_t destinationExtra = D->planes - proofComponents;
    // Every extra destination plane needs a counterpart. RGB with one extra plane into CMYK with
    // one extra plane gives 1 and 1 and passes; two extra planes in that destination would be
    // refused.
    if (sourceExtra < destinationExtra)
        return kErrPlanes;
    const uint32_t sampleIn = S->depth / 8u;
    const uint32_t sampleOut = D->depth / 8u;
    // The buffers hold one row and are reused for all of them. Gathering a whole row lets the
    // callback see packed rows in this case too.
    std::vector<uint8_t> packedIn(static_cast<size_t>(S->width) * sourceComponents * sampleIn);
    std::vector<uint8_t> packedOut(static_cast<size_t>(S->width) * proofComponents * sampleOut);
    for (uint32_t y = 0; y < S->height; ++y) {
        for (uint32_t x = 0; x < S->width; ++x) {
            const uint8_t* s = PixelAt(S, x, y);
            uint8_t* in = packedIn.data() + static_cast<size_t>(x) * sourceComponents * sampleIn;
            for (uint32_t c = 0; c < sourceComponents; ++c)
                std::memcpy(in + c * sampleIn, s + c * S->planeBytes, sampleIn);
        }
        const int result = convert(packedIn.data(), packedOut.data());
        if (result < 0)
            return result;
        for (uint32_t x = 0; x < S->width; ++x) {
            const uint8_t* s = PixelAt(S, x, y);
            uint8_t* d = PixelAt(D, x, y);
            const uint8_t* out = packedOut.data() + static_cast<size_t>(x) * proofComponents * sampleOut;
            for (uint32_t c = 0; c < proofComponents; ++c)
                std::memcpy(d + c * D->planeBytes, out + c * sampleOut, sampleOut);
            for (uint32_t e = 0; e < destinationExtra; ++e) {
                // The extra planes begin at a different index on each side: from RGB to CMYK,
                // source plane 3 goes to destination plane 4. They bypass the transform and only
                // change depth.
                const uint32_t v = Sample(s + (sourceComponents + e) * S->planeBytes, S->depth);
                Store(d + (proofComponents + e) * D->planeBytes, D->depth,
                      ChangeDepth(v, S->depth, D->depth));
            }
        }
    }
    return 0;
}

// --- Coloration --------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterColoration(NColorationFilter* f, qelColor_IMAGERECT* S, qelColor_IMAGERECT*,
                                             qelColor_IMAGERECT* D)
{
    // Admits the rectangles for both composition paths, which do no such checks of their own in
    // the per-pixel case, and then picks the path.
    if (int32_t result = SameSize(S, D))
        return result;
    if (S->depth != 8 && S->depth != 16)
        return kErrDepth;
    // The destination must be at the computation's depth, which is 32 for float XYZ, while the
    // source holds the channel values and is 8 or 16 bits. A wrong destination depth is reported
    // as a plane error.
    if (D->depth != f->_compDepth || D->planes < f->_compComponents)
        return kErrPlanes;
    // The base function copies the source when the coloration starts from
    // it: the source must then hold the computation's components.
    if (f->_copySource && (S->depth != D->depth || S->planes < f->_compComponents))
        return kErrPlanes;
    if (f->_compositionPath == TCompositionPath::kPerPixel)
        return _composePerPixel(f, S, D);
    return _composeKernel(f, S, D);
}

int32_t NColorationFilter::_composePerPixel(NColorationFilter* f, qelColor_IMAGERECT* S, qelColor_IMAGERECT* D)
{
    // Each channel filter has its map and gray functions in two variants, and the slot chooses by
    // the depth of the source, not of the destination.
    const int slot = S->depth == 16 ? 1 : 0;
    // The list is rebuilt for each rectangle, because the function variants and byte offsets
    // depend on its depth and plane distance.
    f->_active.clear();
    for (uint32_t i = 0; i < f->_filtersCount; ++i) {
        const NColorChannelFilter* channel = f->_filters[i];
        const int plane = channel->PlaneIndex() + channel->PlaneShift();
        // A plane outside the source's pixel takes no part (a negative one
        // would read before it).
        if (plane < 0 || plane >= S->planes)
            continue;
        // The values are given by position, so their order must match the fields of TActive. The
        // last one is the plane already turned into a byte offset, which spares the pixel loop a
        // multiplication.
        const TActive active{channel->MapFunction(slot), channel->GrayFunction(slot),
                             channel->ColorFunction(),   channel->ToneMap(),
                             channel->Maximum(),         channel->Opacity(),
                             channel->Components(),      channel->FilterData(),
                             channel->SortKey(),         static_cast<uint32_t>(plane) * S->planeBytes};
        // The pixel loop calls these three without testing them, so a filter that lacks one is
        // left out here.
        if (!active.map || !active.gray || !active.color)
            continue;
        f->_active.push_back(active);
    }
    const TActive* first = f->_active.data();
    const size_t count = f->_active.size();
    // The background function works with the components of the first active filter; with none
    // active the count falls back to the computation's own.
    const uint32_t backComponents = count ? first->components : f->_compComponents;
    const uint32_t n = f->_compComponents;
    const uint32_t sd = f->_supportDensity;
    const uint32_t mi = f->_maxInk;
    const uint32_t dp = f->_darkPredominance;
    const uint32_t dpb = D->planeBytes;
    const UCompositionPixel::TBaseFn base = f->_base;
    const UCompositionPixel::TSimulationFn simulation = f->_simulation;
    const UCompositionPixel::TBackFn backFn = f->_back;

    // The state shared by the pixel functions: words 0 and 1 hold the simulation settings for the
    // whole rectangle, 3 to 5 the key of the current filter, and 6 is reset for each pixel. The
    // other words are not reset between pixels by this loop.
    int32_t G[UChannelPixel::kStateWords] = {};
    uint32_t simulationColor[UChannelPixel::kStateWords] = {};
    G[0] = f->_simulationMode;
    G[1] = f->_darkenWord;
    for (uint32_t y = 0; y < S->height; ++y) {
        const uint8_t* sRow = RowAt(S, y);
        uint8_t* dRow = RowAt(D, y);
        // The colour functions receive the position including the rectangle's own left and top.
        // With left 100, pixel 5 is passed as 105.
        const int32_t py = D->top + static_cast<int32_t>(y);
        for (uint32_t x = 0; x < S->width; ++x) {
            const uint8_t* s = sRow + static_cast<size_t>(x) * S->colBytes;
            uint8_t* d = dRow + static_cast<size_t>(x) * D->colBytes;
            const void* back = nullptr;
            uint32_t coverage = 0;
            uint32_t used = 0;
            G[6] = 0;
            // The base must come first: it puts white or the source's pixel into the destination,
            // and the channels are composed over that.
            base(s, S->planeBytes, d, dpb, simulationColor, G, n, nullptr);
            for (size_t i = 0; i < count; ++i) {
                const TActive& a = first[i];
                G[3] = a.key[0];
                G[4] = a.key[1];
                G[5] = a.key[2];
                // The gray function changes coverage, while the colour function needs the coverage
                // from before this channel, so it is saved first.
                const uint32_t before = coverage;
                uint32_t v = slot ? *reinterpret_cast<const uint16_t*>(s + a.offset) : s[a.offset];
                // Three steps a channel: the tone curve changes the value, the gray function
                // limits it by the ink limits and counts it into coverage and used, and the colour
                // function applies the result to the pixel. Since coverage runs on from one filter
                // to the next, their order affects the result.
                a.map(v, a.toneMap);
                a.gray(v, a.maximum, sd, mi, coverage, used);
                a.color(v, before, d, dpb, simulationColor, G, a.opacity, a.components, a.data, &back,
                        D->left + static_cast<int32_t>(x), py);
            }
            // The simulation needs the colours gathered from all channels, so it runs once a
            // pixel, after the loop.
            simulation(d, dpb, simulationColor, G, n, dp);
            // The pointer is set by a colour function when a channel wants the background treated
            // afterwards. It is cleared for each pixel, so one pixel's request does not reach the
            // next.
            if (back)
                backFn(nullptr, coverage, d, dpb, simulationColor, G, backComponents, back);
        }
    }
    return 0;
}

// --- White -------------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterWhite(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                                        qelColor_IMAGERECT* D)
{
    const uint32_t sample = D->depth / 8u;
    // A depth without a known white ends with 0 and leaves the destination as it was.
    if (D->depth != 8 && D->depth != 16 && D->depth != 32)
        return 0;
    for (uint32_t y = 0; y < D->height; ++y)
        for (uint32_t x = 0; x < D->width; ++x) {
            uint8_t* d = PixelAt(D, x, y);
            for (uint32_t p = 0; p < D->planes; ++p) {
                // Float samples are white at 1.0; integer ones at their maximum.
                if (D->depth == 32) {
                    // Bytes of 0xFF would not do for a float, where they form a NaN and not a
                    // number.
                    const float white = 1.0f;
                    std::memcpy(d + p * D->planeBytes, &white, sizeof white);
                } else {
                    // The maximum is white for CMYK as well, since the pixels hold their inks
                    // inverted. Samples are filled one at a time, so bytes between planes are left
                    // alone.
                    std::memset(d + p * D->planeBytes, 0xFF, sample);
                }
            }
        }
    return 0;
}

// --- Post-profile ------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterPostProfile(NColorationFilter* f, qelColor_IMAGERECT* S,
                                              qelColor_IMAGERECT*, qelColor_IMAGERECT* D)
{
    if ((S->depth != 8 && S->depth != 16 && S->depth != 32) || (D->depth != 8 && D->depth != 16))
        return kErrVersion;
    if (int32_t result = SameSize(S, D))
        return result;
    if (!f->_postTransform)
        return kErrFailed;
    // The plane counts and formats were fixed together with the transform in _prepareColoration;
    // the images may have more planes than that, but not fewer.
    const uint32_t inPlanes = f->_postInPlanes;
    const uint32_t outPlanes = f->_postOutPlanes;
    if (S->planes < inPlanes || D->planes < outPlanes)
        return kErrPlanes;
    // Without gaps or extra planes a whole row goes to the engine in one call. Otherwise the
    // pixels below are converted one at a time, with one engine call each.
    if (IsPacked(S, inPlanes) && IsPacked(D, outPlanes)) {
        for (uint32_t y = 0; y < S->height; ++y)
            if (int result = qelCMM_ConvertColors(f->_postTransform, RowAt(S, y), f->_postInFormat,
                                                  RowAt(D, y), f->_postOutFormat, S->width, nullptr))
                return result;
        return 0;
    }
    // Room for 16 samples of 4 bytes, the largest sample this stage reads. The plane counts are
    // checked against 16 before either buffer is written.
    uint8_t in[4 * 16];
    uint8_t out[4 * 16];
    const uint32_t sampleIn = S->depth / 8u;
    const uint32_t sampleOut = D->depth / 8u;
    if (inPlanes > 16 || outPlanes > 16)
        return kErrPlanes;
    const auto gather = S->depth == 8 ? _copyPixel8 : S->depth == 16 ? _copyPixel16 : _copyPixel32;
    // The destination is 8 or 16 bits by the check above, so no 32-bit case is needed here.
    const auto scatter = D->depth == 8 ? _copyPixel8 : _copyPixel16;
    for (uint32_t y = 0; y < S->height; ++y)
        for (uint32_t x = 0; x < S->width; ++x) {
            gather(PixelAt(S, x, y), S->planeBytes, in, sampleIn, inPlanes);
            if (int result = qelCMM_ConvertColors(f->_postTransform, in, f->_postInFormat, out,
                                                  f->_postOutFormat, 1, nullptr))
                return result;
            // Only the converted planes are written; further planes of the destination keep their
            // contents.
            scatter(out, sampleOut, PixelAt(D, x, y), D->planeBytes, outPlanes);
        }
    return 0;
}

// --- Depth change ------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterBPC(NColorationFilter*, qelColor_IMAGERECT* S, qelColor_IMAGERECT*,
                                      qelColor_IMAGERECT* D)
{
    // Equal depths are refused, as this stage exists for changing them; the same-depth copy is
    // done by _filterPostCopy.
    if (S->depth == D->depth)
        return kErrPlanes;
    if (int32_t result = SameSize(S, D))
        return result;
    const bool up = S->depth == 8 && D->depth == 16;
    const bool down = S->depth == 16 && D->depth == 8;
    if (!up && !down)
        return S->depth == 8 || S->depth == 16 ? 0 : kErrDepth;
    if (D->planes < S->planes)
        return kErrPlanes;
    for (uint32_t y = 0; y < S->height; ++y)
        for (uint32_t x = 0; x < S->width; ++x) {
            const uint8_t* s = PixelAt(S, x, y);
            uint8_t* d = PixelAt(D, x, y);
            for (uint32_t p = 0; p < S->planes; ++p) {
                const uint32_t v = Sample(s + p * S->planeBytes, S->depth);
                // The change is a shift by 8 bits, not the factor 257 used by the copying stages:
                // 200 becomes 51200 and comes back as 200.
                Store(d + p * D->planeBytes, D->depth, up ? v << 8 : v >> 8);
            }
        }
    return 0;
}

// --- Separation --------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterChromund(NColorationFilter* f, qelColor_IMAGERECT* S, qelColor_IMAGERECT* aux,
                                           qelColor_IMAGERECT* D)
{
    // Three images take part: S is the input pixel, aux receives the engine's output in the
    // engine's own channel order, and D gets the inks in the order of the scheme.
    if (!S || !aux || !D)
        return kErrVersion;
    if (S->depth != f->_engineInDepth || aux->depth != f->_engineOutDepth)
        return kErrDepth;
    if (S->width != aux->width || S->width != D->width)
        return kErrWidth;
    if (S->height != aux->height || S->height != D->height)
        return kErrHeight;
    if (D->depth != f->_separatedDepth)
        return kErrDepth;
    const bool first = f->_engineVersion == 1;
    // Each generation has its own handle, so the one to test depends on the version.
    if (first ? !f->_engineManager : !f->_engineTransform)
        return kErrNoEngine;
    const uint32_t sampleIn = S->depth / 8u, sampleOut = aux->depth / 8u, sampleInk = D->depth / 8u;
    const uint32_t inChannels = f->_engineInChannels, outChannels = f->_engineOutChannels;
    const uint32_t inks = f->_separatedCount;
    // The engine reads inChannels samples a pixel and writes outChannels;
    // the inks are written as consecutive samples of the destination.
    if (S->planes < inChannels || aux->planes < outChannels || aux->colBytes != outChannels * sampleOut ||
        aux->planeBytes != sampleOut || D->planes < inks || D->planeBytes != sampleInk)
        return kErrPlanes;
    // The row buffer belongs to the filter and only grows, so later rectangles of the same or a
    // smaller width need no new allocation.
    const size_t rowIn = size_t(S->width) * inChannels * sampleIn;
    if (f->_engineRow.size() < rowIn)
        f->_engineRow.resize(rowIn);
    for (uint32_t y = 0; y < S->height; ++y) {
        // The source row gathered packed, as the engine reads it.
        uint8_t* row = f->_engineRow.data();
        // The row is gathered even when the source is already packed, because the CMYK inversion
        // below works in place and must not change the source.
        for (uint32_t x = 0; x < S->width; ++x) {
            const uint8_t* s = PixelAt(S, x, y);
            for (uint32_t c = 0; c < inChannels; ++c)
                std::memcpy(row + (size_t(x) * inChannels + c) * sampleIn, s + c * S->planeBytes, sampleIn);
        }
        uint8_t* raw = PixelAt(aux, 0, y);
        int result = 0;
        if (first) {
            // The casts to 16-bit samples rely on _prepareChromund, which sets both engine depths
            // to 16 for the first generation; the depth check above enforces them.
            result = qel_RGB2Multichannel(f->_engineManager, reinterpret_cast<const unsigned short*>(row),
                                          reinterpret_cast<unsigned short*>(raw), S->width);
        } else {
            if (inChannels == 4) {
                // The engine takes CMYK as ink amounts; the pixels hold them inverted.
                for (uint32_t x = 0; x < S->width * 4u; ++x) {
                    // An ink stored as 55 is passed to the engine as 200; 16-bit samples are
                    // subtracted from 65535 in the same way.
                    if (sampleIn == 1)
                        row[x] = static_cast<uint8_t>(255 - row[x]);
                    else
                        reinterpret_cast<uint16_t*>(row)[x] =
                            static_cast<uint16_t>(65535 - reinterpret_cast<uint16_t*>(row)[x]);
                }
            }
            result = chrConvertColors(f->_engineTransform, row, raw, static_cast<int>(S->width), 1, 0, 0);
        }
        // Any answer but 0 ends the stage before this row's inks are placed; the rows above are
        // already complete.
        if (result != 0)
            return result;
        for (uint32_t x = 0; x < S->width; ++x) {
            const uint8_t* enginePixel = raw + size_t(x) * outChannels * sampleOut;
            uint8_t* d = PixelAt(D, x, y);
            // Each order function gets the engine's whole pixel and picks its sample by position.
            // With positions 2, 0 and -1, ink 0 comes from engine channel 2, ink 1 from channel 0,
            // and ink 2 gets the white function.
            for (uint32_t k = 0; k < inks; ++k)
                f->_order[k](enginePixel, d + k * sampleInk, f->_positions[k]);
        }
    }
    return 0;
}

// --- Ink levels --------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterInk(NColorationFilter* f, qelColor_IMAGERECT* S, qelColor_IMAGERECT* aux,
                                      qelColor_IMAGERECT* D)
{
    if (S->depth != 16 || D->depth != 16)
        return kErrDepth;
    if (int32_t result = SameSize(S, D))
        return result;
    // The auxiliary image supplies the channel values that drive the inks, so it must match the
    // source pixel for pixel, but it may be 8 bits.
    if (!aux || aux->width != S->width || aux->height != S->height || (aux->depth != 8 && aux->depth != 16))
        return kErrDepth;
    // The ink functions write the inks as consecutive 16-bit samples.
    if (D->planes < S->planes || D->planes < f->_inkCount || D->planeBytes != 2)
        return kErrPlanes;
    const uint32_t inks = f->_inkCount;
    for (uint32_t y = 0; y < S->height; ++y)
        for (uint32_t x = 0; x < S->width; ++x) {
            const uint8_t* s = PixelAt(S, x, y);
            const uint8_t* a = PixelAt(aux, x, y);
            uint8_t* d = PixelAt(D, x, y);
            // The separated inks are copied first, because the ink functions then work on the
            // destination's pixel. The fixed step of 2 bytes agrees with the planeBytes check
            // above.
            for (uint32_t p = 0; p < S->planes; ++p)
                std::memcpy(d + p * 2, s + p * S->planeBytes, 2);
            for (const NInkChannelFilter* ink : f->_inkFilters) {
                const int channel = ink->ChannelNo();
                // A filter whose channel does not exist in the auxiliary image works with the full
                // value 65535.
                uint32_t value = 65535;
                if (channel >= 0 && channel < aux->planes) {
                    const uint8_t* sample = a + static_cast<size_t>(channel) * aux->planeBytes;
                    // Values are brought to 16 bits whatever the depth of the auxiliary image: an
                    // 8-bit 128 becomes 32896.
                    value = aux->depth == 8 ? *sample * 257u : *reinterpret_cast<const uint16_t*>(sample);
                }
                ink->MaskFunction()(value);
                // The filters act one after another on the same pixel, so a later one meets what
                // the earlier ones left. The smaller count keeps a filter within the inks the
                // destination was checked for.
                ink->InkFunction()(value, d, ink->Levels(), std::min(inks, ink->InkCount()));
            }
        }
    return 0;
}

// --- Post-copy ---------------------------------------------------------------------------------------

int32_t NColorationFilter::_filterPostCopy(NColorationFilter*, qelColor_IMAGERECT* S, qelColor_IMAGERECT*,
                                           qelColor_IMAGERECT* D)
{
    // The copy does not change depth, so a difference is refused here; _filterBPC has to run
    // before this stage when the depths differ.
    if (S->depth != D->depth)
        return kErrPlanes;
    if (int32_t result = SameSize(S, D))
        return result;
    if (S->depth != 8 && S->depth != 16 && S->depth != 32)
        return 0;
    // The images may differ in planes. Additional source planes are dropped, and additional
    // destination planes keep their contents.
    const uint32_t planes = std::min(S->planes, D->planes);
    const auto copy = S->depth == 8 ? _copyPixel8 : S->depth == 16 ? _copyPixel16 : _copyPixel32;
    for (uint32_t y = 0; y < S->height; ++y)
        for (uint32_t x = 0; x < S->width; ++x)
            copy(PixelAt(S, x, y), S->planeBytes, PixelAt(D, x, y), D->planeBytes, planes);
    return 0;
}
