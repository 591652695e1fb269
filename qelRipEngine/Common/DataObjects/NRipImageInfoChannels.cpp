/*
 * Describes an image's channels as XML lists of names and colours, and wraps XMP packets for the
 * same kind of document. The interpretation gives the process channels, the image's resources give
 * the extra ones, and fixed defaults fill what is left. AppendChannelTables takes its names from
 * ChannelNames, then opens a set of colour transforms that live for that one call and serve all
 * previews. The channel index ties a row of one list to the row of the other.
 */
#include "NRipImageInfoChannels.h"

#include "QelSampleOps.h"

#include "NException.h"
#include "NRipUtils.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "QelVImage.h"

#include <vips/vips.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace imageinfo {

namespace {

// Formats of qelCMM_ConvertColors used here.
constexpr int kGray16 = 3, kRGB8 = 8, kRGB16 = 9, kCMYK16 = 12, kLabFloat = 25, kHSB16 = 32;
constexpr int kRelative = 2, kAbsolute = 3;
// Standard profiles.
constexpr int kLabStd = 0, kRGBStd = 2, kGrayStd = 3, kCMYKStd = 7;

enum class Process { kNone, kRGB, kLab, kCMYK, kGray };

Process processOf(const VipsImage* image)
{
    switch (image->Type) {
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return Process::kRGB;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        return Process::kLab;
    case VIPS_INTERPRETATION_CMYK:
        return Process::kCMYK;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return Process::kGray;
    // Other interpretations have no process channels: they get no process names or colours, while
    // names and colours from the resources still apply.
    default:
        return Process::kNone;
    }
}

// The five transforms of one call, closed together.
struct TTransforms {
    qelCMM_Transform hsb = nullptr, rgb = nullptr, cmyk = nullptr, gray = nullptr, lab = nullptr;
    ~TTransforms()
    {
        // The addresses are listed because the close call takes a pointer to the handle.
        // Transforms that could not be made are null and are skipped.
        for (qelCMM_Transform* t : {&hsb, &rgb, &cmyk, &gray, &lab})
            if (*t)
                qelCMM_CloseTransform(t, nullptr);
    }
};

int spaceOf(qelCMM_Profile profile)
{
    // A missing profile and a failed query both give -1, which matches neither space the caller
    // looks for, so it falls back to its standard transforms.
    int32_t space = -1;
    if (!profile || qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &space, sizeof space) != 0)
        return -1;
    return space;
}

// Builds a transform from `source` to the standard RGB profile, or null when either is missing.
// The target opened here is closed here; `source` stays the caller's to close.
qelCMM_Transform toRGB(qelCMM_Profile source, int intent)
{
    qelCMM_Profile target = qelCMM_LoadStandardProfile(kRGBStd);
    const qelCMM_Profile pair[2] = {source, target};
    const int intents[1] = {intent};
    qelCMM_Transform t = source && target ? qelCMM_CreateProfileColorTrans(pair, intents, 2, 0, 0, nullptr) : nullptr;
    if (target)
        qelCMM_CloseProfile(&target);
    return t;
}

qelCMM_Transform standardToRGB(int standard, int intent)
{
    qelCMM_Profile source = qelCMM_LoadStandardProfile(standard);
    // A null source is allowed to go through, since toRGB answers null for it.
    qelCMM_Transform t = toRGB(source, intent);
    if (source)
        qelCMM_CloseProfile(&source);
    return t;
}

// The 8-bit preview "r,g,b" of one colour; "0,0,0" when the conversion
// cannot be made.
std::string preview(qelCMM_Transform transform, const void* colour, int format)
{
    // Starting from zeros is what makes the answer "0,0,0" when there is no transform.
    uint8_t out[4] = {0, 0, 0, 0};
    if (transform)
        qelCMM_ConvertColors(transform, colour, format, out, kRGB8, 1, nullptr);
    NString text;
    text.InitWithFilterColor(out, 3);
    return text.Data(NString::kEncodingUTF8);
}

template <class T> std::string list(const T* values, size_t count)
{
    NString text;
    text.InitWithFilterColor(values, count);
    return text.Data(NString::kEncodingUTF8);
}

struct TChannelColor {
    std::string previewRGB, color, space;
    // These defaults are the values written for the process channels and for extra channels
    // without a record; only colourOf sets others.
    int opacity = 100, kind = 0;
};

// A display record of the resources (host order, 14 bytes).
struct TRecord {
    int16_t space;
    uint16_t components[4];
    int16_t opacity;
    int8_t kind;
};
constexpr size_t kRecordSize = 14;

TRecord readRecord(const uint8_t* bytes)
{
    // The fields are copied one by one from offsets 0, 2, 10 and 12, so the buffer needs no
    // alignment. They cover 13 bytes; the last of the 14 is not read.
    TRecord r{};
    std::memcpy(&r.space, bytes, 2);
    std::memcpy(r.components, bytes + 2, 8);
    std::memcpy(&r.opacity, bytes + 10, 2);
    std::memcpy(&r.kind, bytes + 12, 1);
    return r;
}

// Keeps two views of one record: `color` lists the components as stored, while `previewRGB` is
// converted from values in the form the transform takes.
TChannelColor colourOf(const TRecord& r, const TTransforms& t)
{
    TChannelColor c;
    c.opacity = r.opacity;
    c.kind = r.kind;
    switch (r.space) {
    case 0:
        c.color = list(r.components, 3);
        c.space = "RGB";
        c.previewRGB = preview(t.rgb, r.components, kRGB16);
        break;
    case 1:
        c.color = list(r.components, 3);
        c.space = "HSB";
        c.previewRGB = preview(t.hsb, r.components, kHSB16);
        break;
    case 2: {
        c.color = list(r.components, 4);
        c.space = "CMYK";
        // Stored CMYK runs the other way from ink: a stored 0 is full ink, 65535, and a stored
        // 65535 is none. Only the preview uses the inverted values; the listed colour stays as
        // stored.
        const uint16_t ink[4] = {uint16_t(65535 - r.components[0]), uint16_t(65535 - r.components[1]),
                                 uint16_t(65535 - r.components[2]), uint16_t(65535 - r.components[3])};
        c.previewRGB = preview(t.cmyk, ink, kCMYK16);
        break;
    }
    case 7: {
        // The components are copied as signed numbers because a and b can be negative. The
        // transform takes hundredths turned into units, so a stored -2550 becomes -25.5.
        int16_t lab[3];
        std::memcpy(lab, r.components, sizeof lab);
        c.color = list(lab, 3);
        c.space = "LAB";
        const float values[3] = {float(lab[0] / 100.0), float(lab[1] / 100.0), float(lab[2] / 100.0)};
        c.previewRGB = preview(t.lab, values, kLabFloat);
        break;
    }
    case 8:
        c.color = list(r.components, 1);
        c.space = "GRAY";
        c.previewRGB = preview(t.gray, r.components, kGray16);
        break;
    // The colour and space texts stay empty for these, while opacity and kind are still taken from
    // the record.
    default:
        // No conversion is defined for other spaces: the preview is black.
        c.previewRGB = "0,0,0";
        break;
    }
    return c;
}

// A malloc'ed resource buffer, freed at the end of the call.
struct TBuffer {
    unsigned long size = 0;
    void* data = nullptr;
    ~TBuffer() { std::free(data); }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(data); }
};

void appendList(NXML& document, const char* list, const std::vector<NDataContainerAttributesList>& rows)
{
    NXML group;
    if (group.Create(list) < 0)
        throw QelRuntimeException(std::string("Cannot create ") + list);
    NDataContainerArray items;
    for (const NDataContainerAttributesList& row : rows) {
        auto element = std::make_unique<NXML>();
        element->Create("channel");
        element->SetAttributesForKey("channel", row);
        items.push_back(element.release());
    }
    // An empty list is not handed to the insert call, so an image without rows gets an empty
    // element and no exception.
    if (!items.empty() && !group.InsertObjectsIntoKey(list, items))
        throw QelRuntimeException(std::string("Cannot fill ") + list);
    NDataContainerArray one;
    // The array holds pointers, so a heap copy goes in; `group` itself ends with this function.
    one.push_back(new NXML(group));
    if (!document.InsertObjectsIntoKey(document.GetMainKey(), one))
        throw QelRuntimeException(std::string("Cannot insert ") + list);
}

} // namespace

// Gives one name per channel in band order: process names first, then names from the resources,
// then empty texts. A CMYK image of six bands with the single resource name "Spot" gives Cyan,
// Magenta, Yellow, Black, "Spot" and an empty name.
std::vector<std::string> ChannelNames(const QelVImage& image)
{
    const VipsImage* vi = image.image();
    const int bands = vi->Bands;
    static const char* const kRGBNames[] = {"Red", "Green", "Blue"};
    static const char* const kLabNames[] = {"Lightness", "a", "b"};
    static const char* const kCMYKNames[] = {"Cyan", "Magenta", "Yellow", "Black"};
    static const char* const kGrayNames[] = {"Gray"};
    const char* const* names = nullptr;
    int k = 0;
    switch (processOf(vi)) {
    case Process::kRGB:
        names = kRGBNames, k = 3;
        break;
    case Process::kLab:
        names = kLabNames, k = 3;
        break;
    case Process::kCMYK:
        names = kCMYKNames, k = 4;
        break;
    case Process::kGray:
        names = kGrayNames, k = 1;
        break;
    case Process::kNone:
        break;
    }
    std::vector<std::string> out;
    for (int i = 0; i < k; ++i)
        out.emplace_back(names[i]);
    TBuffer nameBuffer;
    if (NRipUtils::_getRsrcChannelNames(image, &nameBuffer.size, &nameBuffer.data) == 0 && nameBuffer.data) {
        const uint8_t* p = nameBuffer.bytes();
        // The buffer is a run of names, each with its length in the byte before it: "Spot" takes 5
        // bytes, a 4 and its letters. Reading stops when each band has a name, at a zero length,
        // or at a length that would run past the buffer.
        for (unsigned long at = 0; at < nameBuffer.size && int(out.size()) < bands;) {
            const unsigned length = p[at];
            if (length == 0 || at + 1 + length > nameBuffer.size)
                break;
            const NString name(std::string(reinterpret_cast<const char*>(p + at + 1), length));
            out.push_back(name.Data(NString::kEncodingUTF8));
            at += 1 + length;
        }
    }
    // Pads missing names with empty texts. Taking the larger count keeps all process names even
    // when the image has fewer bands, so a one-band image typed as RGB still lists three.
    out.resize(size_t(std::max(bands, k)));
    return out;
}

void AppendChannelTables(const QelVImage& image, qelCMM_Profile profile, NXML& document)
{
    const VipsImage* vi = image.image();
    const int bands = vi->Bands;
    const Process process = processOf(vi);

    // Names: the unnamed extra channels are "Alpha n".
    std::vector<NDataContainerAttributesList> rows;
    const std::vector<std::string> names = ChannelNames(image);
    // The alpha counter moves only for empty names and is separate from the index. An RGB image of
    // five bands without resource names gets "Alpha 1" at index 3 and "Alpha 2" at index 4.
    for (int i = 0, alpha = 1; i < int(names.size()); ++i) {
        const std::string name =
            names[size_t(i)].empty() ? "Alpha " + std::to_string(alpha++) : names[size_t(i)];
        rows.push_back({{"name", name}, {"index", std::to_string(i)}});
    }
    appendList(document, "ChannelNames", rows);

    // Colours.
    TTransforms t;
    t.hsb = qelCMM_CreateDirectColorTrans(nullptr);
    // The image's profile is used only where its space fits: 0 for the RGB transform, 4 for the
    // CMYK one. Otherwise a default transform stands in, and the gray and Lab transforms ignore
    // the profile.
    t.rgb = spaceOf(profile) == 0 ? toRGB(profile, kRelative) : qelCMM_CreateDirectColorTrans(nullptr);
    t.cmyk = spaceOf(profile) == 4 ? toRGB(profile, kRelative) : standardToRGB(kCMYKStd, kRelative);
    t.gray = standardToRGB(kGrayStd, kRelative);
    t.lab = standardToRGB(kLabStd, kAbsolute);

    auto row = [](int index, const TChannelColor& c) -> NDataContainerAttributesList {
        return {{"index", std::to_string(index)}, {"previewRGB", c.previewRGB}, {"color", c.color},
                {"Space", c.space},              {"opacity", std::to_string(c.opacity)},
                {"kind", std::to_string(c.kind)}};
    };
    rows.clear();
    // Lab images share the RGB rows, so their three channels are listed with RGB colours too.
    if (process == Process::kRGB || process == Process::kLab) {
        // Each channel is shown by its complement, with its own component 0 and the others full:
        // index 0 is {0, 65535, 65535}, a cyan.
        static const uint16_t kComplements[3][3] = {{0, 65535, 65535}, {65535, 0, 65535}, {65535, 65535, 0}};
        for (int i = 0; i < 3; ++i) {
            TChannelColor c;
            c.color = list(kComplements[i], 3);
            c.space = "RGB";
            c.previewRGB = preview(t.rgb, kComplements[i], kRGB16);
            rows.push_back(row(i, c));
        }
    } else if (process == Process::kCMYK) {
        for (int i = 0; i < 4; ++i) {
            // Two forms of the same colour, as in colourOf: for index 0 the listed value is
            // 0,65535,65535,65535 and the ink sent to the preview is 65535,0,0,0.
            uint16_t stored[4] = {65535, 65535, 65535, 65535}, ink[4] = {0, 0, 0, 0};
            stored[i] = 0;
            ink[i] = 65535;
            TChannelColor c;
            c.color = list(stored, 4);
            c.space = "CMYK";
            c.previewRGB = preview(t.cmyk, ink, kCMYK16);
            rows.push_back(row(i, c));
        }
    } else if (process == Process::kGray) {
        const uint16_t black[3] = {0, 0, 0};
        TChannelColor c;
        c.color = list(black, 3);
        c.space = "RGB";
        c.previewRGB = preview(t.gray, black, kGray16);
        rows.push_back(row(0, c));
    }
    // From here `next` is the channel index of the row to come, shared by the two loops below, so
    // the defaults start right after the last record.
    int next = qelvips::ColourChannelsOf(VipsInterpretation(vi->Type));
    TBuffer colours;
    if (NRipUtils::_getRsrcChannelColors(image, &colours.size, &colours.data) == 0 && colours.data) {
        // Only whole records are read: a buffer of 30 bytes gives two, and the last 2 bytes are
        // ignored. Records beyond the image's bands are passed over without a row.
        for (unsigned long at = 0; at + kRecordSize <= colours.size; at += kRecordSize, ++next)
            if (next < bands)
                rows.push_back(row(next, colourOf(readRecord(colours.bytes() + at), t)));
    }
    // Extra channels without a record are listed as full red. The preview is written directly, in
    // 8 bits beside the 16-bit colour, and needs no transform.
    for (; next < bands; ++next) {
        TChannelColor c;
        c.previewRGB = "255,0,0";
        c.color = "65535,0,0";
        c.space = "RGB";
        rows.push_back(row(next, c));
    }
    appendList(document, "ChannelColors", rows);
}

void (*gAfterReadForTests)(const std::string& path) = nullptr;

// Wraps the packet in an XMP element and returns that text only when it parses, so a broken packet
// cannot spoil the document it goes into. The parsed copy is used for the test alone; the packet's
// own text is returned unchanged inside the tags.
std::string XMPElementText(const std::string& packet)
{
    const std::string block = createHeaderTagFromKey("XMP") + packet + createFooterTagFromKey("XMP");
    NXML check;
    std::istringstream in(block);
    try {
        // A parse can fail by a false answer or by an NException, and both end in the empty text.
        // Exceptions of other types pass to the caller.
        return check.LoadFromStream(in) ? block : std::string();
    } catch (const NException&) {
        // Not XML: the document goes without the packet.
        return std::string();
    }
}

} // namespace imageinfo
