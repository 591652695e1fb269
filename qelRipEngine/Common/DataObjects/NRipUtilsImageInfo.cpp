// The image information document of an image file or of an open image:
// pages, size, resolution, space, channels, profile, repeat, simulation
// panels, colorations, and on request coverage, a reduced palette, the XMP
// packet and an automatic repeat detection.
//
// Both forms never throw: an image-library error reaches the error handler
// as QelVipsException, an exception of the family as it is, and the call
// answers -1 with `out` unchanged. The XMP packet is put in verbatim, and
// only when it is well-formed XML on its own, so that it can never end or
// break the document around it. The path form refuses a file that changed
// while it was read.

#include "NRipUtils.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "NRipImageController.h"
#include "NRipImageInfoChannels.h"
#include "NString.h"
#include "NXML.h"
#include "QelRipEngineExceptions.h"
#include "QelTiff.h"
#include "QelVImage.h"
#include "qelCMM.h"
#include "qelRapport.h"
#include "QelSinkSlabs.h"

#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
// Shared by describe and by the path form of getImageInfo, which parses and saves the text again,
// so both forms write the same layout with an XML declaration.
constexpr uint64_t kSaveOptions = NXML::kPrettyPrint | NXML::kXMLDeclaration;
// One record is a 256-byte name field followed by a 4-byte integer, 260 bytes in all. Panels and
// colorations both use this layout, so the two constants must change together.
constexpr size_t kNameRecord = 260;
constexpr size_t kNameField = 256;

std::string shortest(double value)
{
    NString text;
    text.InitWithDoubleFP(value);
    return text.Data(kUTF8);
}

// Serves both the stored repeat and the detected one: 0 gives "Vertical", 1 gives "Horizontal",
// and a value such as 2 is written as "Unknown" instead of failing the call.
std::string directionWord(int direction)
{
    return direction == 0 ? "Vertical" : direction == 1 ? "Horizontal" : "Unknown";
}

// Appends copies of the elements under the document's root.
void append(NXML& document, NDataContainerArray& elements)
{
    // An empty list is a no-op, not an error. A refused insertion throws, which ends describe and
    // turns into -1 in getImageInfo.
    if (!elements.empty() && !document.InsertObjectsIntoKey(document.GetMainKey(), elements))
        throw QelRuntimeException("Cannot build the image information");
}

// Builds a small document whose root carries the given name, ready to be inserted into another
// one. An empty value is not set at all, so the element stays empty and can take attributes or
// children afterwards.
std::unique_ptr<NXML> element(const std::string& name, const std::string& value = std::string())
{
    auto e = std::make_unique<NXML>();
    if (e->Create(name) < 0)
        throw QelRuntimeException("Cannot build the image information");
    if (!value.empty())
        e->SetValueForKey(name, value);
    return e;
}

void appendValue(NXML& document, const std::string& name, const std::string& value)
{
    NDataContainerArray one;
    // release() ends the unique_ptr's ownership, so from here on the pointer in the array is the
    // only one left to the element.
    one.push_back(element(name, value).release());
    append(document, one);
}

// An element holding child elements with values.
void appendGroup(NXML& document, const std::string& name,
                 const std::vector<std::pair<std::string, std::string>>& children)
{
    std::unique_ptr<NXML> group = element(name);
    NDataContainerArray items;
    for (const auto& [child, value] : children)
        items.push_back(element(child, value).release());
    // A group without children is still appended below, as an empty element.
    if (!items.empty())
        group->InsertObjectsIntoKey(name, items);
    NDataContainerArray one;
    one.push_back(group.release());
    append(document, one);
}

// An element holding attribute-only children.
void appendRecords(NXML& document, std::unique_ptr<NXML> group, const std::string& child,
                   const std::vector<NDataContainerAttributesList>& rows)
{
    // The name is read from the group itself, because the caller passes a finished element that
    // may already carry attributes, as the Lumetra one does. With no rows the element still
    // appears, which tells a reader that the data was looked for and had no entries.
    const std::string name = group->GetMainKey();
    NDataContainerArray items;
    for (const NDataContainerAttributesList& row : rows) {
        std::unique_ptr<NXML> e = element(child);
        e->SetAttributesForKey(child, row);
        items.push_back(e.release());
    }
    if (!items.empty())
        group->InsertObjectsIntoKey(name, items);
    NDataContainerArray one;
    one.push_back(group.release());
    append(document, one);
}

// The word for the "Space" element, a string literal that needs no owner, and whether describe may
// write a "Profile" element for an image of this space.
struct TSpace {
    const char* name;
    bool profileAllowed;
};

// Goes by the interpretation in the image header alone and ignores the band count. An
// interpretation without a case, such as XYZ, is no failure: the document then says "Not
// supported" and carries no profile.
TSpace spaceOf(const VipsImage* image)
{
    switch (image->Type) {
    case VIPS_INTERPRETATION_MULTIBAND:
        return {"MULTICHANNEL", false};
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return {"GRAY", true};
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        return {"LAB", false};
    case VIPS_INTERPRETATION_CMYK:
        return {"CMYK", true};
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return {"RGB", true};
    default:
        return {"Not supported", false};
    }
}

// Turns the code that qelCMM_GetProfileInformation gives for qelCMM_InfoSpace into a word. Codes
// without a case, 3 for example, become "ColorData".
const char* profileSpaceWord(int code)
{
    switch (code) {
    case 0:
        return "RGB";
    case 1:
        return "GRAY";
    case 2:
        return "LAB";
    case 4:
        return "CMYK";
    case 9:
        return "HSB";
    case 10:
        return "HSL";
    case 11:
        return "XYZ";
    default:
        return "ColorData";
    }
}

// A profile handle of the call, closed on every path.
struct TProfile {
    qelCMM_Profile handle = nullptr;
    ~TProfile()
    {
        if (handle)
            qelCMM_CloseProfile(&handle);
    }
};

// Receives a size and data pair from the NRipUtils calls and frees it at the end of the scope,
// also when an exception passes. The data must come from malloc, as it does in _getImageCoverage.
// A buffer that was never filled holds null, which free accepts.
struct TBuffer {
    unsigned long size = 0;
    void* data = nullptr;
    ~TBuffer() { std::free(data); }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(data); }
};

// A name field of a panel or coloration record, at most the field. The
// resource controller fills these from the documents' UTF-8 texts, so valid
// UTF-8 is taken as it is; other bytes follow NString's rule (Mac Roman
// unless a byte-order mark says otherwise).
std::string recordName(const uint8_t* record)
{
    const char* text = reinterpret_cast<const char*>(record);
    // The name may fill its whole field without a closing zero, so the length is capped at 256.
    // Without the cap the scan would run on into the integer that follows.
    const std::string bytes(text, strnlen(text, kNameField));
    // Text with a UTF-8 byte-order mark is valid UTF-8 too, so it is singled out first and left to
    // NString; otherwise the validity test would return it with the mark still in front.
    const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (!marked && g_utf8_validate(bytes.data(), gssize(bytes.size()), nullptr))
        return bytes;
    return NString(bytes).Data(kUTF8);
}

// Copies four bytes in the machine's byte order. memcpy is used because a record may start at an
// address that is not aligned for an integer. The caller makes sure that four bytes are there.
int32_t int32At(const uint8_t* bytes)
{
    int32_t v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

// Decodes the last row alone; a failure means the file is still being
// written.
void checkComplete(const QelVImage& image)
{
    VipsImage* in = image.image();
    VipsImage* row = nullptr;
    // libvips works on demand, so cutting out the row computes no pixels yet; writing it to memory
    // below is what forces the decoding. For a height of 1000 this is row 999.
    bool ok = vips_extract_area(in, &row, 0, in->Ysize - 1, in->Xsize, 1, nullptr) == 0;
    if (ok) {
        size_t size = 0;
        void* bytes = qelvips::WriteToMemory(row, &size);
        ok = bytes != nullptr;
        g_free(bytes);
    }
    if (row)
        g_object_unref(row);
    if (!ok) {
        // The library's message is dropped from its global error buffer, since the exception
        // replaces it and the text would otherwise be joined to the next error.
        vips_error_clear();
        throw QelFileFormatException("File is busy or incompleted");
    }
}

// The packet of the image's file between its "XMP" tags, when it is XML on
// its own.
std::string xmpBlock(const std::string& file)
{
    // An image without a file name, such as one made in memory, simply has no packet. A failed
    // read is treated the same way, so missing XMP never fails the whole call.
    if (file.empty())
        return std::string();
    TBuffer packet;
    if (NRipUtils::_getXMPInformation(NPath(file, kUTF8), &packet.size, &packet.data) != 0 ||
        !packet.data)
        return std::string();
    const char* text = static_cast<const char*>(packet.data);
    // The text ends at the first zero byte or at the packet's size, whichever comes first, so a
    // packet without a closing zero is not read past its end.
    return imageinfo::XMPElementText(std::string(text, strnlen(text, packet.size)));
}

// Writes the reduced palette as one "Color" record per entry. An unsupported space is not an error
// of the call: the "Quantizer" element then holds a sentence naming the space, and the rest of the
// document is still written.
void appendQuantizer(NXML& document, QelVImage& image, int colours, int depth)
{
    const VipsImage* vi = image.image();
    const char* unsupported = nullptr;
    switch (vi->Type) {
    case VIPS_INTERPRETATION_MULTIBAND:
        unsupported = "MULTICHANNEL";
        break;
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        unsupported = "GRAY";
        break;
    case VIPS_INTERPRETATION_CMYK:
        unsupported = "CMYK";
        break;
    default:
        break;
    }
    if (unsupported) {
        char message[96];
        std::snprintf(message, sizeof message, "Filter does not support %s input color space", unsupported);
        appendValue(document, "Quantizer", message);
        return;
    }
    int size = 0;
    // The quantizer is asked twice: without a palette it only tells the size needed, and the
    // second call fills a buffer of that size. `colours` is passed by address both times, so the
    // loop below uses the count as the quantizer left it.
    image.qelQuantizer(&colours, depth, nullptr, &size);
    std::vector<unsigned char> palette(size_t(std::max(size, 0)));
    image.qelQuantizer(&colours, depth, palette.data(), &size);
    // Palette entries are as wide as the image has bands, and the first three bytes are written.
    // With 4 bands, entry 2 starts at byte 8 and needs 12 bytes in the palette. The loop stops at
    // the first entry that would not fit, and a width below 3 gives no rows, because three bytes
    // are read from each entry.
    const size_t width = size_t(vi->Bands);
    std::vector<NDataContainerAttributesList> rows;
    for (int i = 0; i < colours && (size_t(i) + 1) * width <= palette.size() && width >= 3; ++i) {
        const unsigned char* entry = palette.data() + size_t(i) * width;
        char rgb[16];
        std::snprintf(rgb, sizeof rgb, "%d,%d,%d", entry[0], entry[1], entry[2]);
        rows.push_back({{"RGB", rgb}});
    }
    appendRecords(document, element("Quantizer"), "Color", rows);
}

// The image form's work; throws on failure. `file` names the image's file
// for its XMP: the header's file name, or the path the path form opened
// (the loaders may name the image they hand out after a temporary copy).
std::string describe(QelVImage image, unsigned long flags, int colours, int depth, const std::string& file)
{
    // Must come first, since everything below reads the header through `vi`.
    if (!HasPixelData(image))
        throw QelInvalidObjectException("The image holds no pixels");
    VipsImage* vi = image.image();
    // Checked before the document is begun, so an image that cannot deliver its last row fails
    // early. Without this flag such an image may still be described from its header.
    if (flags & NRipUtils::kImageInfoCheckComplete)
        checkComplete(image);

    NXML document;
    if (document.Create("ImageInfo") < 0)
        throw QelRuntimeException("Cannot build the image information");
    appendValue(document, "Pages", "1");
    appendValue(document, "width", std::to_string(vi->Xsize));
    appendValue(document, "height", std::to_string(vi->Ysize));

    const char* unit = nullptr;
    // The field's type is asked first because reading a missing field would leave a message in the
    // library's error buffer. The comparison ignores case, and a missing unit counts as
    // centimetres.
    const bool inches = vips_image_get_typeof(vi, "resolution-unit") &&
                        vips_image_get_string(vi, "resolution-unit", &unit) == 0 && unit &&
                        g_ascii_strcasecmp(unit, "in") == 0;
    // libvips keeps the resolution in pixels per millimetre. A value of 10 is written as 254 with
    // "dpi", or as 100 with "pixel/cm".
    const double scale = inches ? 25.4 : 10.0;
    appendValue(document, "ResolutionX", shortest(vi->Xres * scale));
    appendValue(document, "ResolutionY", shortest(vi->Yres * scale));
    appendValue(document, "ResolutionUnits", inches ? "dpi" : "pixel/cm");

    const TSpace space = spaceOf(vi);
    appendValue(document, "Space", space.name);
    {
        std::unique_ptr<NXML> inks = element("InkSet");
        inks->SetAttributeForKey("InkSet", "NumChannels", std::to_string(vi->Bands));
        NDataContainerArray one;
        one.push_back(inks.release());
        append(document, one);
    }
    // Size of one band's sample, not of the whole pixel: an unsigned short image gives 2 * 8 = 16
    // whatever its band count.
    appendValue(document, "BitsPerComponent", std::to_string(vips_format_sizeof_unsafe(vi->BandFmt) * 8));

    // Declared at this level because AppendChannelTables below uses the handle as well; closing it
    // any earlier would leave that call with a dead handle. The handle stays null when the image
    // names no profile or the cache has none.
    TProfile profile;
    int checksum = 0;
    if (vips_image_get_typeof(vi, "qel-icc-checksum") && vips_image_get_int(vi, "qel-icc-checksum", &checksum) == 0)
        profile.handle = qelCMM_GetProfileFromCache(uint32_t(checksum));
    int32_t profileSpace = 0;
    if (space.profileAllowed && profile.handle &&
        qelCMM_GetProfileInformation(profile.handle, qelCMM_InfoSpace, &profileSpace, sizeof profileSpace) == 0) {
        // Zero-filled beforehand and ended by force afterwards, so the description is a proper C
        // string even if the call fills all 256 bytes or none.
        char description[256] = {};
        qelCMM_GetProfileInformation(profile.handle, qelCMM_InfoDescription, description, sizeof description);
        description[sizeof description - 1] = 0;
        std::unique_ptr<NXML> e = element("Profile");
        e->SetAttributesForKey("Profile", {{"Space", profileSpaceWord(profileSpace)}, {"Description", description}});
        NDataContainerArray one;
        one.push_back(e.release());
        append(document, one);
    }

    int32_t direction = 0, high = 1, low = 1, offsetX = 0, offsetY = 0, width = 0, height = 0;
    // A non-zero answer means that no "Rapport" element is written; the starting values above
    // never reach the document in that case.
    if (NRipUtils::_getRsrcRapportInfo(image, direction, high, low, offsetX, offsetY, width, height) == 0) {
        std::vector<std::pair<std::string, std::string>> children = {
            {"direction", directionWord(direction)},  {"fraction_high", std::to_string(high)},
            {"fraction_low", std::to_string(low)},    {"offsetX", std::to_string(offsetX)},
            {"offsetY", std::to_string(offsetY)}};
        // Zero stands for a size that is not given, so the element is left out instead of being
        // written as 0.
        if (width != 0)
            children.push_back({"width", std::to_string(width)});
        if (height != 0)
            children.push_back({"height", std::to_string(height)});
        appendGroup(document, "Rapport", children);
    }

    imageinfo::AppendChannelTables(image, profile.handle, document);

    TBuffer panels;
    if (NRipUtils::_getRsrcLumetraInfo(image, &panels.size, &panels.data) == 0) {
        std::unique_ptr<NXML> group = element("Lumetra");
        std::vector<NDataContainerAttributesList> rows;
        // The first four bytes hold the version, and only a buffer that has them is read. A
        // shorter one still gives an empty "Lumetra" element without attributes.
        if (panels.data && panels.size >= 4) {
            std::set<int32_t> groups;
            int index = 0;
            // Only whole records are read. A size of 524 is 4 + 2 * 260, so the records at 4 and
            // 264 are taken and the loop ends at 524; with 523 bytes the second one would be
            // skipped.
            for (unsigned long at = 4; at + kNameRecord <= panels.size; at += kNameRecord, ++index) {
                const uint8_t* record = panels.bytes() + at;
                const int32_t groupId = int32At(record + kNameField);
                // Group 0 is counted like the others, although it gets no "GroupID" below. Panels
                // with groups 0, 0 and 3 give groups="2", and only the third carries the
                // attribute.
                groups.insert(groupId);
                NDataContainerAttributesList row = {{"Id", std::to_string(index)}, {"name", recordName(record)}};
                if (groupId != 0)
                    row.push_back({"GroupID", std::to_string(groupId)});
                rows.push_back(row);
            }
            group->SetAttributesForKey("Lumetra", {{"version", std::to_string(int32At(panels.bytes()))},
                                                   {"groups", std::to_string(groups.size())}});
        }
        appendRecords(document, std::move(group), "Panel", rows);
    }

    TBuffer colorations;
    // The framework answers an empty list for an image without colorations:
    // only an image that carries some gets the element.
    if (NRipUtils::_getRsrcColorationsInfo(image, &colorations.size, &colorations.data) == 0 &&
        colorations.size > 0) {
        std::vector<NDataContainerAttributesList> rows;
        // There is no version in front here, so records start at byte 0: 520 bytes hold two. The
        // Id is the integer stored in the record, whereas a panel's Id is its position.
        for (unsigned long at = 0; colorations.data && at + kNameRecord <= colorations.size; at += kNameRecord) {
            const uint8_t* record = colorations.bytes() + at;
            rows.push_back({{"Id", std::to_string(int32At(record + kNameField))}, {"name", recordName(record)}});
        }
        appendRecords(document, element("Colorations"), "Coloration", rows);
    }

    // Kept aside as text until the document has been saved, because it goes into the finished
    // string and not into the tree.
    const std::string xmp = (flags & NRipUtils::kImageInfoXMP) ? xmpBlock(file) : std::string();

    if (flags & NRipUtils::kImageInfoRapportDetection) {
        qelTypes::TVRapportInfo record{};
        double score = 0;
        // A detection that fails leaves its element out without failing the call. A score of
        // 0.8734 is written as "87.34%".
        if (image.qelRapportDetection(record, score) == 0) {
            // With a point whatever the process's locale: the document is read by other programs.
            const std::string probability = NString::StringWithDouble(score * 100.0, 2) + "%";
            appendGroup(document, "RapportDetection",
                        {{"direction", directionWord(record.horizontal)},
                         {"fraction_high", std::to_string(record.dropNumerator)},
                         {"fraction_low", std::to_string(record.dropDenominator)},
                         {"probability", probability}});
        }
    }

    if (flags & NRipUtils::kImageInfoCoverages) {
        TBuffer coverage;
        // Answers -1 for Lab images, among others; the document then has neither coverages nor
        // histograms, and the call goes on.
        if (NRipUtils::_getImageCoverage(image, &coverage.size, &coverage.data) == 0) {
            NXML measured;
            // The buffer ends with a zero byte that _getImageCoverage counts in its size. Building
            // the string from the pointer stops before that byte, which must not reach the XML
            // parser.
            std::istringstream in(std::string(static_cast<const char*>(coverage.data)));
            if (measured.LoadFromStream(in)) {
                // The measurement comes as an "ImageInfo" document of its own, so its two lists
                // are copied out one by one; inserting it whole would nest one root in another.
                for (const char* name : {"Coverages", "Histograms"}) {
                    auto copy = std::make_unique<NXML>();
                    if (measured.GetObjectForKey(std::string("ImageInfo.") + name, *copy, -1)) {
                        NDataContainerArray one;
                        one.push_back(copy.release());
                        append(document, one);
                    }
                }
            }
        }
    }

    if (flags & NRipUtils::kImageInfoQuantizer)
        appendQuantizer(document, image, colours, depth);

    std::ostringstream text;
    if (!document.SaveToStream(text, kSaveOptions))
        throw QelRuntimeException("Cannot write the image information");
    std::string result = text.str();
    if (!xmp.empty()) {
        // The search runs from the back, so it finds the root's own closing tag and the packet
        // becomes the last content inside the root. "Pages" is always present, so the root is
        // never empty.
        const size_t end = result.rfind(createFooterTagFromKey("ImageInfo"));
        if (end != std::string::npos)
            result.insert(end, xmp);
    }
    return result;
}

// Reports a caught failure as the call's contract says.
void report(const std::exception& exc)
{
    // Tested first so that an exception of the engine's own family keeps its type and code. Other
    // standard exceptions, std::bad_alloc for instance, are not passed to the handler, and the
    // caller learns of them only through -1.
    if (const auto* n = dynamic_cast<const NException*>(&exc))
        NErrorHandler::handle(*n);
    else if (dynamic_cast<const vips::VError*>(&exc))
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
}

// What identifies one state of a file. The inode is compared as well because a file replaced by
// renaming another over it may have the same size and time.
struct TStamp {
    bool ok = false;
    struct stat st {};
    bool operator==(const TStamp& o) const
    {
        return ok == o.ok && st.st_size == o.st.st_size && st.st_mtim.tv_sec == o.st.st_mtim.tv_sec &&
               st.st_mtim.tv_nsec == o.st.st_mtim.tv_nsec && st.st_ino == o.st.st_ino;
    }
};

TStamp stampOf(const std::string& path)
{
    TStamp s;
    s.ok = ::stat(path.c_str(), &s.st) == 0;
    return s;
}

} // namespace

std::string createHeaderTagFromKey(const std::string& key)
{
    return "<" + key + ">";
}

std::string createFooterTagFromKey(const std::string& key)
{
    return "</" + key + ">";
}

int NRipUtils::getImageInfo(const QelVImage& image, unsigned long flags, NString& out, int colours, int depth)
{
    try {
        // The header is touched only if there are pixels. Otherwise the name stays empty and
        // describe throws, so the error is reported in one place.
        const VipsImage* vi = HasPixelData(image) ? image.image() : nullptr;
        const std::string text =
            describe(image, flags, colours, depth, vi && vi->filename ? std::string(vi->filename) : std::string());
        // Assigned only after describe has returned, which keeps the caller's text as it was on
        // failure.
        out = NString(text, kUTF8);
        return 0;
    } catch (const std::exception& exc) {
        report(exc);
        return -1;
    }
}

// Adds to the image form what only a file can tell: that it exists, is a plain file, is available
// and stays unchanged during the read, and which kind of TIFF it is.
int NRipUtils::getImageInfo(const NPath& path, unsigned long flags, NString& out, int colours, int depth)
{
    try {
        const std::string name = path.Data(kUTF8);
        const NFile file(path);
        if (!file.Exists())
            throw QelNotFoundFileException(name, QelNotFoundFileException::eCode);
        if (!file.IsFile())
            throw QelFileFormatException(NString::StringWithFormat("Path %s is not a file", name.c_str()),
                                         QelFileFormatException::eCode);
        const std::string busy = NString::StringWithFormat("File %s is busy or incompleted", name.c_str());
        if (!file.IsAvailable(true, false))
            throw QelFileFormatException(busy, QelFileFormatException::eCode);
        // Taken before the file is opened, so a change at any moment from the opening to the
        // second stamp shows up as a difference.
        const TStamp before = stampOf(name);
        std::unique_ptr<QelVImage> image;
        try {
            image = std::make_unique<QelVImage>(name.c_str(), nullptr, "r");
        } catch (const std::exception&) {
            // Whatever the loader threw is replaced by one exception that carries the path, so the
            // handler sees an unsupported format and not the loader's own message.
            throw QelImageFormatNotSupportedException(name, QelImageFormatNotSupportedException::eCode);
        }
        std::string described;
        try {
            described = describe(*image, flags, colours, depth, name);
        } catch (const std::exception& exc) {
            report(exc);
            return -1;
        }
        // All that is needed is already text, so the image is let go before the file is compared.
        // The hook, if set, runs between the read and the comparison, where a change it makes to
        // the file is still noticed.
        image.reset();
        if (imageinfo::gAfterReadForTests)
            imageinfo::gAfterReadForTests(name);
        // A file rewritten while it was read gives no document at all.
        if (!(stampOf(name) == before))
            throw QelFileFormatException(busy, QelFileFormatException::eCode);

        // The text is parsed again because the format has to be added to a tree. An XMP packet
        // inserted by describe is parsed along with it, so a malformed one would make the call
        // fail here.
        NXML document;
        std::istringstream in(described);
        if (!document.LoadFromStream(in))
            throw QelXMLParseErrorException("The image information does not read back");
        if (qelvips__istiff(name.c_str())) {
            std::string format = "TIFF";
            // The pyramid test goes first, so a file that passes both tests is written as
            // "TIFFpyramid". The words are joined without a separator, and a file that is not TIFF
            // gets no "Format" element.
            if (qelvips__istiffpyramid(name.c_str()))
                format += "pyramid";
            else if (qelvips__istifftiled(name.c_str()))
                format += "tiled";
            appendValue(document, "Format", format);
        }
        std::ostringstream text;
        if (!document.SaveToStream(text, kSaveOptions))
            throw QelRuntimeException("Cannot write the image information");
        out = NString(text.str(), kUTF8);
        return 0;
    } catch (const std::exception& exc) {
        report(exc);
        return -1;
    }
}
