/*
 * Draws a gradient's colours into an image, either as a strip of flat patches or as a text label
 * spelling out one colour's values. _refactor settles the profile path and the label font
 * beforehand; _link then reads the attributes through _params and hands over to _linkColor or
 * _linkComposition. Both build the ramp with _ramp and hold the opened alias file until they
 * return. For the strip, substitution comes first, then colour conversion, then the pixel layout,
 * because each stage can change the ramp space that the next one reads. Failures travel as
 * exceptions and are caught and reported in _params, _link and _refactor.
 */
#include "NRipGradientTransform.h"

#include "NColor.h"
#include "NColoration.h"
#include "NErrorHandler.h"
#include "NFile.h"
#include "NGradient.h"
#include "NRipCMM.h"
#include "NRipFonts.h"
#include "NRipGeneratedImage.h"
#include "NRipImageTags.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipOutput.h"
#include "NRipTextTransform.h"
#include "NRipTransformManager.h"
#include "NStringTokenizer.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "TCmmProfileRef.h"
#include "USubstitutionRecord.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace gen = NRipGeneratedImage;

namespace {

const QelOutOfRangeException kRange(QelOutOfRangeException::eCode);
const QelArgumentNotValidException kInvalid(QelArgumentNotValidException::eCode);
// The word lists end with nullptr, as no count is passed along with them to the table.
const char* const kSpaces[] = {"RGB",   "CMYK",  "LAB",   "GRAY",  "MULTICHANNEL",
                               "NCHA5", "NCHA6", "NCHA7", "NCHA8", "LAB32",
                               nullptr};
const char* const kArrangements[] = {"horizontal", "vertical", "H", "V", "0", "1", nullptr};
const char* const kAlignments[] = {"right", "center", "left", nullptr};

constexpr int32_t kCommon = NRipValidator::kFlagCommon;
constexpr int32_t kLength = NRipValidator::kFlagCommon | NRipValidator::kFlagUnits;

const NRipValidationManager kTable[] = {
    {"Gradient", "MaxIndex", kCommon, 0, 2147483647, kRange},
    {"Gradient", "Space", kCommon, kSpaces, kInvalid},
    {"Gradient", "ProfileName", kCommon | NRipValidator::kFlagNotEmpty | NRipValidator::kFlagFileExists, NFile(),
     kInvalid},
    {"Gradient", "Alias", kCommon | NRipValidator::kFlagNotEmpty, NFile(), kInvalid},
    {"Gradient", "UseProfile", kCommon, NRipTransform::kSwitchWords, kInvalid},
    {"Gradient", "left", kLength, 0.0, DBL_MAX, kRange},
    {"Gradient", "top", kLength, 0.0, DBL_MAX, kRange},
    {"Gradient", "width", kLength, 0.0, DBL_MAX, kRange},
    {"Gradient", "height", kLength, 0.0, DBL_MAX, kRange},
    // "percentages" is a list: the number check would read it as one number
    // with thousands groups and refuse most lists ("99.5,50"). Each entry is
    // read at link; one beyond the ramp paints its white.
    {"Gradient", "percentbase", kCommon, 0.0, DBL_MAX, kRange},
    {"Gradient", "arrange", kCommon, kArrangements, kInvalid},
    {"Gradient", "fontsize", kCommon, 0.0, DBL_MAX, kRange},
    {"Gradient", "alignment", kCommon, kAlignments, kInvalid},
    {"Gradient", "invert", kCommon, NRipTransform::kSwitchWords, kInvalid},
    {},
};

// The colour-library record of the describe-output request, as the host's
// colour library fills it (shared layout with the PDF framework's bridge).
constexpr int32_t kDescribeOutput = 100;
constexpr size_t kRecordSize = 18082;
using TRecord = NColoration::TSubstitution;

// Tells which spaces Encode stores as complements. The n-channel test is a range check, so it
// relies on the kSpaceNCHA5 to kSpaceNCHA12 values following one another.
bool Inverted(unsigned space)
{
    return space == NColor::kSpaceCMYK || (space >= NColor::kSpaceNCHA5 && space <= NColor::kSpaceNCHA12);
}

// The strip's pixel layout: the image's, overridden by the ramp's space.
struct TLayout {
    int bands = 0;
    int coding = VIPS_CODING_NONE;
    int interpretation = VIPS_INTERPRETATION_MULTIBAND;
    int bits = 8;
    vips::VImage::TBandFmt format = vips::VImage::FMTUCHAR;

    // Starts from the image's own layout and changes what the ramp's space dictates; a space
    // without a case, such as an n-channel one, keeps the image's bands and type. The depth comes
    // from the image, so an RGB ramp on a 16-bit image gives three 16-bit bands.
    TLayout(const QelVImage& image, unsigned space)
        : bands(image.Bands()), coding(image.Coding()), interpretation(image.Type()), bits(image.Bbits()),
          format(image.BandFmt())
    {
        const bool wide = bits == 16;
        switch (space) {
        case NColor::kSpaceRGB:
            bands = 3;
            interpretation = wide ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_RGB;
            break;
        case NColor::kSpaceGray:
            bands = 1;
            interpretation = wide ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W;
            break;
        case NColor::kSpaceLab:
            if (wide) {
                bands = 3;
                interpretation = VIPS_INTERPRETATION_LABS;
                format = vips::VImage::FMTSHORT;
            } else {
                // At 8 bits Lab is stored as LABQ, which packs L, a and b into four bytes. Hence
                // four bands for three components, and the coding must be set along with the type.
                bands = 4;
                coding = VIPS_CODING_LABQ;
                interpretation = VIPS_INTERPRETATION_LABQ;
                format = vips::VImage::FMTUCHAR;
                bits = 8;
            }
            break;
        case NColor::kSpaceCMYK:
            bands = 4;
            interpretation = VIPS_INTERPRETATION_CMYK;
            break;
        default:
            break;
        }
    }
    // Size of one pixel in the strip: CMYK at 16 bits takes 4 * 2 = 8 bytes, LABQ takes 4 * 1 = 4.
    // Any depth other than 16 counts as one byte per band.
    size_t PixelBytes() const { return size_t(bands) * size_t(bits == 16 ? 2 : 1); }
};

// One pixel of the colour in the strip's layout: 8 or 16 bits, CMYK and
// n-channel samples inverted, Lab in the engine's LABQ or LABS encoding.
std::vector<uint8_t> Encode(const NColor& color, const TLayout& layout)
{
    // The buffer has at least 8 bytes even for a one-byte grey pixel, which leaves the in-place
    // Lab conversion room to write more than the three components. It is cut to the true pixel
    // size at the end.
    std::vector<uint8_t> pixel(std::max<size_t>(layout.PixelBytes(), 8), 0);
    const unsigned space = color.Space();
    // Limits the samples to the bands of the layout so that no write leaves the pixel; bands
    // beyond the colour's components stay 0. At least one sample is requested, even for a colour
    // without components.
    const unsigned count = std::min<unsigned>(unsigned(layout.bands), std::max(color.Components(), 1u));
    if (layout.bits == 16) {
        std::vector<unsigned short> values(std::max<size_t>(size_t(layout.bands), 4), 0);
        color.Value(count, values.data());
        // Only the samples that were fetched are complemented: 0 becomes 65535 and 65535 becomes
        // 0. Padding bands keep their 0.
        if (Inverted(space))
            for (unsigned i = 0; i < count; ++i)
                values[i] = uint16_t(65535 - values[i]);
        std::memcpy(pixel.data(), values.data(), layout.PixelBytes());
        // The type is tested as well as the space, because the conversion writes LABS samples and
        // a layout with another type must keep the plain values.
        if (space == NColor::kSpaceLab && layout.interpretation == VIPS_INTERPRETATION_LABS)
            qelCMM_ConvertLab2Lab(pixel.data(), 27, pixel.data(), 29, 1);
    } else {
        color.Value(count, pixel.data());
        if (Inverted(space))
            for (unsigned i = 0; i < count; ++i)
                pixel[i] = uint8_t(255 - pixel[i]);
        if (space == NColor::kSpaceLab)
            qelCMM_ConvertLab2Lab(pixel.data(), 26, pixel.data(), 28, 1);
    }
    pixel.resize(layout.PixelBytes());
    return pixel;
}

// Every occurrence of `from` in the text replaced by `to`, left to right.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to)
{
    // `from` must not be empty: an empty match would not move `start` forward and the loop would
    // not end. Replaced text is not searched again, so a `to` that contains `from` is harmless.
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start);
        out.append(to);
    }
    out.append(text, start, std::string::npos);
    return out;
}

int32_t Nearest(double value)
{
    // Rounds halves away from zero, so 2.5 gives 3. Both ends of each patch in _linkColor go
    // through here, which keeps neighbouring patches joined.
    return int32_t(std::round(value));
}

// The intent code of the object's output intent.
int IntentOf(const NString& text)
{
    // The comparison ignores case, and every word outside the table, an empty one included, falls
    // through to 2.
    const std::string word = text.Data(NString::kEncodingUTF8);
    const struct {
        const char* word;
        int intent;
    } intents[] = {{"absolute", 3}, {"perceptual", 0}, {"saturation", 1}, {"match", 4}};
    for (const auto& entry : intents)
        if (strcasecmp(word.c_str(), entry.word) == 0)
            return entry.intent;
    return 2;
}

// The ramp's own profile (retained) or the working profile of its space.
TCmmProfileRef RampProfile(const NGradient& ramp)
{
    // The returned reference takes over the retained profile. The result can be empty when the
    // space has no working profile, so callers test it: _linkColor skips the step that needs it
    // and _substitute throws.
    if (void* own = ramp.ProfileAddr(true))
        return TCmmProfileRef(static_cast<qelCMM_Profile>(own));
    return TCmmProfileRef(qelCMM_GetWorkingProfile(int(NColor::SpaceNative2CMM(ramp.Space()))));
}

// Bit 0 of the RIP colour engine's "flags" clear and an engine element
// that is not empty: the job converts through it.
NRipCMM* ActiveEngine(NRipJob& job, uint32_t& flags)
{
    NRipCMM* engine = job.OutputAddr()->RipCMMAddr();
    if (!engine || engine->Empty(NRipBaseObject::kRefactored))
        return nullptr;
    NString text;
    // A missing "flags" attribute counts as 0 and leaves the engine active. Flags of 6 have bit 0
    // clear and return the engine, 7 returns nullptr. `flags` is written only once a non-empty
    // engine was found, so the caller initialises it.
    flags = engine->AttributeForKey("flags", text, NRipBaseObject::kRefactored) ? text.UIntValue() : 0;
    return (flags & 1) ? nullptr : engine;
}

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipGradientTransform, NRipTransform, "Gradient", kTable)

int64_t NRipGradientTransform::RampIndex(unsigned steps, double base, double percentage)
{
    // With 256 steps and base 100, 100 gives 0, 25 gives 255 * 0.75 = 191.25 and so 191, and 0
    // gives 255. The steps are widened to a signed type first, so 0 steps gives -1 instead of
    // wrapping around. The base must not be 0; _linkColor checks that before any call.
    const double q = double(int64_t(steps) - 1) * (base - percentage) / base;
    // The cast truncates towards zero, so the half is added with the sign of q. A percentage above
    // the base gives a negative index: 120 of 100 with 256 steps is -51, which callers treat as
    // white.
    return int64_t(q < 0 ? q - 0.5 : q + 0.5);
}

// Reads the format one byte at a time and takes the values in order: "R: %d%%" with 200 gives "R:
// 200%". Values left over are ignored. On false, `text` holds what was built up to the refused
// sequence, so it must not be used.
bool NRipGradientTransform::FormatLabel(const std::string& format, const std::vector<int>& values,
                                        std::string& text)
{
    text.clear();
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            text += c;
            continue;
        }
        // Each accepted pair advances i by one extra so that its second character is not copied as
        // text. A "%" at the very end matches neither pair and is refused.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            text += '%';
            ++i;
        } else if (i + 1 < format.size() && format[i + 1] == 'd' && next < values.size()) {
            text += std::to_string(values[next++]);
            ++i;
        } else {
            return false;
        }
    }
    if (text.size() > 1023) {
        // text[cut] is the first byte dropped. While it is a continuation byte the cut moves back
        // to the lead byte, so a whole character goes: one occupying bytes 1022 to 1024 moves the
        // cut from 1023 to 1022.
        size_t cut = 1023;
        while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return true;
}

// Collects the attributes into one struct for the two link paths. Exceptions are turned into -1
// here, and _link raises that again as its own failure.
int32_t NRipGradientTransform::_params(TRipGradientTParams& params)
{
    try {
        if (!_getById(kRefactored))
            return -1;
        // Resetting the struct gives absent attributes their defaults, whatever the caller passed
        // in.
        params = TRipGradientTParams{};
        ValueForKey("Gradient", params.gradientText, kRefactored);
        const struct {
            const char* name;
            NString* text;
        } texts[] = {{"name", &params.name},
                     {"MaxIndex", &params.maxIndex},
                     {"Space", &params.space},
                     {"ProfileName", &params.profileName},
                     {"UseProfile", &params.useProfile},
                     {"percentages", &params.percentages},
                     {"composition", &params.composition},
                     {"formater", &params.formater},
                     {"arrange", &params.arrange},
                     {"borderColor", &params.borderColor},
                     {"left", &params.left},
                     {"top", &params.top},
                     {"width", &params.width},
                     {"height", &params.height},
                     {"fontname", &params.fontName},
                     {"fontface", &params.fontFace}};
        // `value` is shared by all the lookups, so it is copied out only after a lookup succeeds;
        // otherwise an absent attribute could pick up the text of the one before it.
        NString value;
        for (const auto& entry : texts)
            if (AttributeForKey(entry.name, value, kRefactored))
                *entry.text = value;
        if (AttributeForKey("Alias", value, kRefactored))
            params.alias = NPath(value);
        if (AttributeForKey("percentbase", value, kRefactored))
            params.percentBase = value.DoubleValue();
        if (AttributeForKey("fontsize", value, kRefactored))
            params.fontSize = value.DoubleValue();
        if (AttributeForKey("alignment", value, kRefactored))
            params.alignment = NRipTextTransform::AlignmentOf(value);
        if (AttributeForKey("invert", value, kRefactored))
            params.invert = NRipTextTransform::IsYes(value);
        return 0;
    } catch (...) {
        gen::ReportCurrent();
    }
    return -1;
}

// Builds the ramp from the element's XML after replacing or removing its "Alias" attribute. Throws
// -1 when there is no data or it is not XML, since the cast then yields null.
std::unique_ptr<NGradient> NRipGradientTransform::_ramp(int engine, NRipTicketFile::TFile& alias)
{
    std::unique_ptr<NDataContainer> data(GetData(kRefactored));
    auto* xml = dynamic_cast<NXML*>(data.get());
    if (!xml)
        throw -1;
    const std::string root = xml->GetMainKey();
    std::string named;
    if (xml->GetMainAttributeByName("Alias", named) && !named.empty()) {
        const NString given(named, NString::kEncodingUTF8);
        alias = NRipTicketFile::Open(this, NPath(given), given, true);
        // The profile is loaded merely to prove that the file holds one, and is closed at once.
        // NGradient reads it again through the descriptor path, which is valid only while `alias`
        // stays open.
        void* profile = alias ? NRipTicketFile::LoadProfile(*alias) : nullptr;
        if (profile) {
            qelCMM_CloseProfile(&profile);
            xml->SetAttributeForKey(root, "Alias", alias->DescriptorPath());
        } else {
            // Without a usable profile the file is closed and the attribute removed, so the ramp
            // is built as if no alias had been given.
            alias.reset();
            xml->RemoveAttributeForKey(root, "Alias");
        }
    }
    return std::make_unique<NGradient>(*xml, nullptr, nullptr, engine, nullptr);
}

QelVImage NRipGradientTransform::_link(const QelVImage& input)
{
    // _preLink and _postLink enclose the work on both outcomes: a failure inside the try block
    // still reaches _postLink, with an empty image as the output.
    _preLink(input);
    QelVImage output;
    try {
        TRipGradientTParams params;
        if (_params(params) != 0)
            throw -1;
        output = params.composition.Empty() ? _linkColor(params, input) : _linkComposition(params, input);
    } catch (...) {
        output = QelVImage();
        gen::ReportCurrent();
    }
    _postLink(output);
    return output;
}

// Builds the strip in memory in the ramp's final space, adds the border, converts the strip if its
// type still differs from the image, and inserts it. The parent job may be null; it is needed just
// for substitution and for that last conversion.
QelVImage NRipGradientTransform::_linkColor(const TRipGradientTParams& params, const QelVImage& input)
{
    NRipObject& object = gen::ObjectOf(*this);
    auto* job = static_cast<NRipJob*>(object.ParentKindOf(NRipJob::GetThisClass()));

    const double resX = gen::ResolutionX(object);
    const double resY = gen::ResolutionY(object);
    int32_t left = int32_t(gen::LengthToPixels(params.left, resX));
    int32_t top = int32_t(gen::LengthToPixels(params.top, resY));
    int32_t width = int32_t(gen::LengthToPixels(params.width, resX));
    int32_t height = int32_t(gen::LengthToPixels(params.height, resY));
    const QelVTransform global = object.GetGlobalMatrix();
    // The lengths are already whole pixels here, so scaling truncates a second time: 10.9 pixels
    // become 10, and a scale of 1.5 then gives 15. The factors start at 1, which leaves the
    // lengths alone if no scale is written to them.
    if (!global.qelIsIdentity()) {
        double sx = 1, sy = 1;
        global.qelIsScaled(&sx, &sy);
        left = int32_t(left * sx);
        width = int32_t(width * sx);
        top = int32_t(top * sy);
        height = int32_t(height * sy);
    }
    // An empty strip leaves the image untouched. This precedes the base check, so a zero-sized
    // strip with base 0 is no error, and it guarantees the later code at least one row and one
    // column.
    if (width < 1 || height < 1)
        return input;
    // Dividing by the base: a base of 0 names no strength at all.
    if (params.percentBase == 0)
        throw NRipGradientTransformException("Invalid percent base 0");

    const int engine = object.WorkingCMM();
    // Declared before the ramp so that it is destroyed after it; the ramp's profile path refers to
    // this open file.
    NRipTicketFile::TFile alias;
    std::unique_ptr<NGradient> ramp = _ramp(engine, alias);

    // Every "," separates; an entry that is no number reads as 0, an empty
    // list gives none.
    std::vector<double> percentages;
    const std::string list = params.percentages.Data(NString::kEncodingUTF8);
    if (!list.empty())
        for (const std::string& entry : gen::SplitAtCommas(list))
            percentages.push_back(NString::DoubleValue(entry));

    NRipJob::ColorSubstitutionFn substitution = job ? job->GetColorSustitutionFn() : nullptr;
    // Must run before the conversions below: it replaces the whole ramp, and the profile, space
    // and step count are read from the new one afterwards.
    if (substitution && !params.name.Empty())
        _substitute(*ramp, params, percentages, substitution, job->GetColorSustitutionFnUserData(), engine);

    const int intent = IntentOf(object.OutputProfileIntent());
    QelVImage working = input;
    TCmmProfileRef imageProfile;
    uint32_t checksum = 0;
    // An image with a known profile keeps its colours and the ramp is converted to it. Otherwise
    // the image is converted to the ramp's profile, except for a multiband image, which has no
    // colour meaning to convert from. A checksum without a cached profile counts as no profile.
    if (NRipImageTags::IccChecksum(input, checksum))
        imageProfile.reset(qelCMM_GetProfileFromCache(checksum));
    if (imageProfile) {
        void* profiles[] = {imageProfile.get()};
        const int intents[] = {intent};
        ramp->Convert(profiles, intents, 1, 1, engine);
    } else if (input.Type() != VIPS_INTERPRETATION_MULTIBAND) {
        TCmmProfileRef target = RampProfile(*ramp);
        if (target) {
            const void* address = nullptr;
            uint64_t size = 0;
            int32_t space = 0;
            // The profile is passed on as raw data and length. `target` must live until the
            // conversion returns, because the address was obtained from it.
            qelCMM_GetProfileInformation(target.get(), qelCMM_InfoDataAddress, &address, sizeof address);
            qelCMM_GetProfileInformation(target.get(), qelCMM_InfoDataSize, &size, sizeof size);
            qelCMM_GetProfileInformation(target.get(), qelCMM_InfoSpace, &space, sizeof space);
            char* data = static_cast<char*>(const_cast<void*>(address));
            unsigned long length = static_cast<unsigned long>(size);
            int intents[] = {intent};
            int spaces[] = {space};
            working = working.qelProfilesCMM(&data, &length, intents, spaces, 1, 1, 0.0, engine);
        }
    }

    // Taken after both conversions, because it combines the final image with the final space of
    // the ramp.
    const TLayout layout(working, ramp->Space());
    const size_t pel = layout.PixelBytes();
    std::vector<uint8_t> row(pel * size_t(width), 0);
    const size_t n = percentages.size();
    if (n == 0) {
        // No percentage at all: the strip is the ramp's white, never
        // uninitialised memory.
        const std::vector<uint8_t> white = Encode(NColor::White(ramp->Space()), layout);
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(row.data() + size_t(x) * pel, white.data(), pel);
    }
    const unsigned steps = ramp->Steps();
    for (size_t i = 0; i < n; ++i) {
        // A patch ends where the next one starts, computed by the same formula, so there are
        // neither gaps nor overlaps. Width 10 with three entries gives 0 to 3, 3 to 7 and 7 to 10.
        // With more entries than pixels some patches are empty: width 2 with four entries paints
        // just the first and the third.
        const int32_t from = Nearest(double(i) * width / double(n));
        const int32_t to = std::min(Nearest(double(i + 1) * width / double(n)), width);
        const int64_t index = RampIndex(steps, params.percentBase, percentages[i]);
        // The range is checked before the cast, since a negative index would turn into a huge
        // unsigned one.
        const NColor color =
            index < 0 || index > int64_t(UINT32_MAX) ? NColor::White(ramp->Space()) : (*ramp)[unsigned(index)];
        const std::vector<uint8_t> pixel = Encode(color, layout);
        for (int32_t x = std::max(from, 0); x < to; ++x)
            std::memcpy(row.data() + size_t(x) * pel, pixel.data(), pel);
    }

    // The strip in memory, so that the border can be drawn into it.
    const size_t rowBytes = row.size();
    // One row was prepared above and is copied for each line, as the patches do not vary
    // vertically.
    auto* buffer = static_cast<uint8_t*>(std::malloc(rowBytes * size_t(height)));
    if (!buffer)
        throw -1;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(buffer + size_t(y) * rowBytes, row.data(), rowBytes);
    if (!params.borderColor.Empty()) {
        std::string text = params.borderColor.Data(NString::kEncodingUTF8);
        // Without an "@", find returns npos and substr keeps the whole text.
        text = text.substr(0, text.find('@'));
        const NColor border(ramp->Space(), 8, text.c_str());
        if (border.Components() == 0) {
            // No image refers to the buffer yet, so it has to be released here before the
            // exception leaves.
            std::free(buffer);
            throw NRipGradientTransformException("Border color error");
        }
        const std::vector<uint8_t> ink = Encode(border, layout);
        auto put = [&](int32_t x, int32_t y) {
            std::memcpy(buffer + size_t(y) * rowBytes + size_t(x) * pel, ink.data(), pel);
        };
        // Height and width are at least 1, so the last row and column exist. For a strip one pixel
        // high or wide, both edges fall on the same pixels and are simply painted twice.
        for (int32_t x = 0; x < width; ++x) {
            put(x, 0);
            put(x, height - 1);
        }
        for (int32_t y = 0; y < height; ++y) {
            put(0, y);
            put(width - 1, y);
        }
    }
    QelVImage strip(buffer, width, height, layout.bands, layout.format, 1);
    // The constructor receives only size, bands and sample format. Coding, type and depth are set
    // by hand; without them a LABQ strip would be taken for four plain bytes, and the type
    // comparison below would not work.
    strip.image()->Coding = VipsCoding(layout.coding);
    strip.image()->Type = VipsInterpretation(layout.interpretation);
    strip.image()->Bbits = layout.bits;
    strip = gen::WithResolution(strip, resX, resY);

    // Equal types need no conversion and therefore no job. If they differ but the job has no
    // active engine, the strip is inserted as it is.
    if (strip.Type() != working.Type()) {
        if (!job)
            throw NRipGradientTransformException("Missing job");
        uint32_t flags = 0;
        if (NRipCMM* cmm = ActiveEngine(*job, flags)) {
            TCmmProfileRef profile = RampProfile(*ramp);
            // The tag is set before the engine call so that the strip carries the identity of the
            // profile its colours are in.
            if (profile)
                vips_image_set_int(strip.image(), "qel-icc-checksum", int(qelCMM_ChecksumProfile(profile.get())));
            NString file;
            cmm->AttributeForKey("Filename", file, kRefactored);
            const std::string name = file.Data(NString::kEncodingUTF8);
            strip = strip.qelRipEngineCMM(name.c_str(), flags, nullptr, GetParentJob());
        }
    }
    // `working` may be the converted image, so the result can have another colour space than the
    // input.
    return working.qelInsert(strip, left, top);
}

// Asks the library to describe its output, copies the ramp's colours at the percentages into a new
// 256-step ramp and has those colours substituted. The callback must not be null, which _linkColor
// checks.
void NRipGradientTransform::_substitute(NGradient& ramp, const TRipGradientTParams& params,
                                        const std::vector<double>& percentages,
                                        int32_t (*callback)(int32_t, void*, void*), void* user, int engine)
{
    TCmmProfileRef profile = RampProfile(ramp);
    if (!profile)
        throw -106;
    int format = NColor::FormatColorFromSpace(ramp.Space(), 8);
    // The array is zeroed and one byte less than its size is offered, so the path stays terminated
    // even when it fills the space.
    char pathText[512] = {};
    if (qelCMM_GetProfileInformation(profile.get(), qelCMM_InfoPath, pathText, sizeof pathText - 1) != 0)
        throw NRipGradientTransformException("Get profile path error");
    std::string path(pathText);
    if (format == 0)
        throw NRipGradientTransformException("Invalid color space");

    std::vector<unsigned char> record(kRecordSize, 0);
    // A negative answer is an error and 0 means the record was filled in. A positive answer keeps
    // the ramp's own path and format.
    const int32_t answer = callback(kDescribeOutput, record.data(), user);
    if (answer < 0)
        throw NRipGradientTransformException("Color substitution error");
    if (answer == 0) {
        // The library's answer is taken only where it fits the record: a
        // path that does not end inside its field, or a model or channel
        // count outside the format table, is no answer.
        std::string answered;
        if (USubstitutionRecord::GetText(record, TRecord::kPath, TRecord::kPathSize, answered))
            path = answered;
        const int32_t bits = USubstitutionRecord::GetInt(record, TRecord::kDepth);
        // A depth of 0 leaves the format derived from the ramp. Otherwise 16 and 32 are kept and
        // any other depth, such as 12, is treated as 8; the channel count is read for model 6
        // alone.
        if (bits != 0) {
            const int32_t model = USubstitutionRecord::GetInt(record, TRecord::kModel);
            const int32_t channels = model == 6 ? USubstitutionRecord::GetInt(record, TRecord::kChannels) : 0;
            const int answeredFormat =
                USubstitutionRecord::Format(model, channels, bits == 16 || bits == 32 ? bits : 8);
            if (answeredFormat != 0)
                format = answeredFormat;
        }
    }
    const NPath target(NString(path, NString::kEncodingUTF8));
    NGradient replaced(256, target, engine, false, nullptr);
    for (double percentage : percentages) {
        const int64_t index = RampIndex(ramp.Steps(), params.percentBase, percentage);
        const NColor color = index < 0 || index > int64_t(UINT32_MAX) ? NColor::White(ramp.Space())
                                                                      : ramp[unsigned(index)];
        // Indexes outside the 256 steps are not stored: with a 256-step ramp, 120 of base 100
        // gives -51 and is skipped.
        if (index >= 0 && index < 256)
            replaced.SetColor(unsigned(index), color, engine);
    }
    if (replaced.ColorSubstitution(params.name, format, target, callback, user, engine, 0) < 0)
        throw NRipGradientTransformException("Gradient substitution error");
    // Assigned last, so an exception on the way leaves the caller's ramp as it was.
    ramp = replaced;
}

// Converts the ramp to the requested model, formats the components of its index 0 colour, renders
// the text and inserts it. An empty text returns the input unchanged.
QelVImage NRipGradientTransform::_linkComposition(const TRipGradientTParams& params, const QelVImage& input)
{
    NRipObject& object = gen::ObjectOf(*this);
    NRipFonts& fonts = gen::FontsOf(object);
    double sx = 1, sy = 1;
    gen::ScaleOf(object.GetGlobalMatrix(), sx, sy);
    const int engine = object.WorkingCMM();
    NRipTicketFile::TFile alias;
    std::unique_ptr<NGradient> ramp = _ramp(engine, alias);

    const double resX = gen::ResolutionX(object);
    const double resY = gen::ResolutionY(object);
    // The scale enters through the resolution and the result is truncated once, unlike in
    // _linkColor, which scales lengths already cut to whole pixels.
    const int32_t top = int32_t(gen::LengthToPixels(params.top, resY * sy));
    const int32_t left = int32_t(gen::LengthToPixels(params.left, resX * sx));
    const int32_t width = int32_t(gen::LengthToPixels(params.width, resX * sx));

    const std::string compositionWord = params.composition.Data(NString::kEncodingUTF8);
    // A word outside the table keeps the ramp's own space, so the label then shows the colour
    // unconverted.
    unsigned model = ramp->Space();
    const struct {
        const char* word;
        unsigned model;
    } models[] = {{"RGB", NColor::kSpaceRGB},   {"GRAY", NColor::kSpaceGray}, {"LAB", NColor::kSpaceLab},
                  {"CMYK", NColor::kSpaceCMYK}, {"HSL", NColor::kSpaceHSL},   {"HSB", NColor::kSpaceHSB},
                  {"LCH", NColor::kSpaceLCH}};
    for (const auto& entry : models)
        if (strcasecmp(compositionWord.c_str(), entry.word) == 0)
            model = entry.model;
    if (ramp->Space() != model)
        ramp->Convert(model);
    const NColor color = (*ramp)[0];
    const int c0 = color.Component8(0), c1 = color.Component8(1), c2 = color.Component8(2),
              c3 = color.Component8(3);
    // Both scale an 8-bit component and round to the nearest whole number: 128 becomes 50 percent
    // (50.2) or 181 degrees (180.7), and 255 becomes 100 or 360.
    auto to100 = [](int c) { return int(c * 100 / 255.0 + 0.5); };
    auto to360 = [](int c) { return int(c * 360 / 255.0 + 0.5); };

    const bool vertical = strcasecmp(params.arrange.Data(NString::kEncodingUTF8).c_str(), "vertical") == 0;
    const char* single = nullptr;
    const char* multi = nullptr;
    std::vector<int> values;
    // `values` feeds the built-in formats and `raw` the caller's "formater". They differ for HSL
    // and HSB alone: a hue component of 128 prints as 181 in the built-in label and as 128 through
    // a "formater".
    std::vector<int> raw;
    switch (model) {
    case NColor::kSpaceRGB:
        single = "R: %d G: %d B: %d", multi = "R: %d\nG: %d\nB: %d";
        values = raw = {c0, c1, c2};
        break;
    case NColor::kSpaceGray:
        single = multi = "K: %d";
        values = raw = {c0};
        break;
    case NColor::kSpaceLab:
        // The marker "\p" stands for a percent sign, because FormatLabel would refuse a bare "%".
        // It is replaced after formatting. The a and b components are stored with an offset of
        // 128, so 100 prints as -28.
        single = "L: %d\\p a: %d b: %d", multi = "L: %d\\p\na: %d\nb: %d";
        values = raw = {to100(c0), c1 - 128, c2 - 128};
        break;
    case NColor::kSpaceCMYK:
        single = "C: %d\\p M: %d\\p Y: %d\\p K: %d\\p", multi = "C: %d\\p\nM: %d\\p\nY: %d\\p\nK: %d\\p";
        values = raw = {to100(c0), to100(c1), to100(c2), to100(c3)};
        break;
    case NColor::kSpaceHSL:
        single = "H: %d S: %d L: %d", multi = "H: %d\nS: %d\nL: %d";
        values = {to360(c0), to100(c1), to100(c2)};
        raw = {c0, c1, c2};
        break;
    case NColor::kSpaceHSB:
        single = "H: %d S: %d B: %d", multi = "H: %d\nS: %d\nB: %d";
        values = {to360(c0), to100(c1), to100(c2)};
        raw = {c0, c1, c2};
        break;
    case NColor::kSpaceXYZ:
        single = "X: %d Y: %d Z: %d", multi = "X: %d\nY: %d\nZ: %d";
        values = raw = {c0, c1, c2};
        break;
    case NColor::kSpaceLCH:
        single = "L: %d\\p C: %d H: %d", multi = "L: %d\\p\nC: %d\nH: %d";
        values = raw = {c0, c1, c2};
        break;
    // Other spaces, such as the n-channel ones, have no format. The text stays empty even when a
    // "formater" is given, and the input is returned.
    default:
        break;
    }
    std::string text;
    if (!params.formater.Empty()) {
        if (single) {
            std::string format = params.formater.Data(NString::kEncodingUTF8);
            // The attribute spells a line feed as a backslash and an "n"; the two characters
            // become a real one before the format is read.
            format = ReplaceAll(format, "\\n", "\n");
            // The caller's format is never handed to printf: our own reader
            // knows literal text, "%d", "%%" and line feeds only.
            if (!FormatLabel(format, raw, text))
                throw NRipGradientTransformException("Invalid label format");
        }
    } else if (single) {
        // The result needs no check, since each built-in format has exactly as many "%d" as its
        // model has values.
        FormatLabel(vertical ? multi : single, values, text);
    }
    // Has to follow FormatLabel, which would refuse the inserted "%". It applies to the caller's
    // format as well, so "\p" works there too.
    text = ReplaceAll(text, "\\p", "%");

    QelVImage label;
    if (!text.empty()) {
        // Family, style and size are joined into one font description; the defaults give "Arial
        // Normal 12". The size loses its fraction, so 12.7 becomes 12.
        const std::string font = params.fontName.Data(NString::kEncodingUTF8) + " " +
                                 params.fontFace.Data(NString::kEncodingUTF8) + " " +
                                 std::to_string(int64_t(params.fontSize));
        // When scaled down, the text is rendered 2 percent smaller than the scale asks for: 72 at
        // a scale of 0.5 gives 72 * 0.5 * 0.98 = 35.28.
        label = QelVImage::qelText(text.c_str(), font.c_str(), width, params.alignment,
                                   resX * sx * (sx < 1 ? 0.98 : 1.0), resY * sy * (sy < 1 ? 0.98 : 1.0),
                                   fonts.FontMap());
        // The label was rendered at the scaled resolution but is marked with the object's own.
        label = gen::WithResolution(label, resX, resY);
        if (!params.invert)
            label = label.qelInvert(0, label.Bands());
    }
    gen::JobOf(object);
    if (!label.isValid())
        return input; // nothing to print: an empty label
    // The label must match the image before the insertion, because the text was rendered without
    // regard to the image's layout.
    label = gen::MatchToInput(label, input, *this);
    return QelVImage(input).qelInsert(label, left, top);
}

// Prepares what _link relies on: the resolved "Alias" and, in composition mode, the registered
// font. The base class runs first, because the lookups below read the refactored attributes. Any
// exception is reported and becomes -1.
int32_t NRipGradientTransform::_refactor(uint64_t flags, NRipBasePtrArray* resolvers)
{
    try {
        if (NRipTransform::_refactor(flags, resolvers) != 0)
            return -1;
        gen::ManagerOf(*this);
        // The profile file a ticket names is read against its ticket's folder
        // and judged as every file it names is.
        NString alias;
        // The resolved path is written back to the attribute, which is where _ramp finds it at
        // link time. An absent or empty alias is left alone.
        if (AttributeForKey("Alias", alias, kRefactored) && !alias.Empty())
            SetAttributeForKey(
                "Alias", NRipTicketFile::ResolveAllowed(this, alias, false).Data(NString::kEncodingUTF8),
                kRefactored);
        NString composition;
        // In colour mode no text is drawn, so the work ends here without touching any font.
        if (!AttributeForKey("composition", composition, kRefactored) || composition.Empty())
            return 0;
        try {
            gen::RegisterTransformFont(*this);
        } catch (const std::string& message) {
            // The registration reports failure by throwing a plain string; it is wrapped so that
            // the outer handler sees this class's own exception type.
            throw NRipGradientTransformException(message);
        }
        return 0;
    } catch (...) {
        gen::ReportCurrent();
    }
    return -1;
}
