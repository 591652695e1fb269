// The older format class "tiff" and its entries: file names carry options
// after a colon, which qel_tiff2vips and qel_vips2tiff turn into the
// properties of "qeltiffload" and "qeltiffsave".

#include "QelTiffFormat.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qelvips {

// Colons are tried from the last to the first, since the options and a drive letter may hold
// colons too. For "C:\a.tif:lzw:2,tile" the colon before "2,tile" follows "lzw", which has no dot
// before it, so the search moves on to the one after ".tif": the file is "C:\a.tif", the options
// "lzw:2,tile". A null name gives two empty strings.
void SplitFileOptions(const char* name, std::string& file, std::string& options)
{
    file = name ? name : "";
    options.clear();
    for (size_t colon = file.rfind(':'); colon != std::string::npos && colon > 0;
         colon = colon ? file.rfind(':', colon - 1) : std::string::npos) {
        // The text before the colon must end in ".ext".
        size_t i = colon;
        while (i > 0 && std::isalnum(static_cast<unsigned char>(file[i - 1])))
            --i;
        // At least one letter or digit must stand between the dot and the colon, so "a.:x" is not
        // split.
        if (i < colon && i > 0 && file[i - 1] == '.') {
            // The options are copied out before the resize, which cuts them off the name.
            options = file.substr(colon + 1);
            file.resize(colon);
            return;
        }
        if (colon == 0)
            break;
    }
}

} // namespace qelvips

namespace {

constexpr const char* kDomain = "qel_vips2tiff";

// Comma-separated options; a backslash keeps a comma in its option.
std::vector<std::string> splitOptions(const std::string& text)
{
    std::vector<std::string> parts;
    // No text gives no options at all, so parseOptions keeps every default.
    if (text.empty())
        return parts;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a backslash directly before a comma is dropped; any other backslash, as in a
        // Windows path, stays in the option.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == ',') {
            current.push_back(',');
            ++i;
        } else if (text[i] == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(text[i]);
        }
    }
    // The last option has no comma after it. A trailing comma therefore adds an empty option,
    // which counts as a position.
    parts.push_back(current);
    return parts;
}

// Options are matched by their beginning, so that "tile:256x256" is still found as "tile". A text
// shorter than the keyword does not match.
bool startsWith(const std::string& text, const char* keyword)
{
    return text.compare(0, std::strlen(keyword), keyword) == 0;
}

// The suboption after the keyword's colon, or empty.
std::string suboption(const std::string& text)
{
    const size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

// Reads the number at the start of the text and ignores what follows it. On failure *value keeps
// what it held, so a default set before the call survives.
bool parseInt(const std::string& text, int* value)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || v < INT32_MIN || v > INT32_MAX)
        return false;
    *value = int(v);
    return true;
}

// The defaults are what a missing or empty option leaves in force. The resolution is in pixels per
// `resunit` until qel_vips2tiff converts it.
struct SaveOptions {
    int compression = 0;
    int predictor = 1;
    int Q = 75;
    bool tile = false;
    int tileWidth = 128;
    int tileHeight = 128;
    bool pyramid = false;
    int bpc = 0;
    int resunit = 0; // cm
    bool resGiven = false;
    double xres = 0;
    double yres = 0;
    bool split = false;
    bool bigtiff = false;
    std::string description;
    int photometric = -1;
};

// The modes in the order the writer's message names them, with the codes of
// its compression property.
const struct {
    const char* name;
    int code;
} kModes[] = {{"none", 0}, {"packbits", 3}, {"ccittfax4", 4}, {"lzw", 5}, {"deflate", 2}, {"jpeg", 1}};

// Reads the compression option into `s`; the reason it does not parse
// otherwise ("" when it does).
std::string readCompression(const std::string& o, SaveOptions& s)
{
    // No mode name is the beginning of another, so the order of the table affects only the
    // message, not which mode is found.
    for (const auto& mode : kModes) {
        if (!startsWith(o, mode.name))
            continue;
        s.compression = mode.code;
        const std::string sub = suboption(o);
        // Naming lzw or deflate turns on horizontal prediction unless a number says otherwise:
        // "lzw" gives predictor 2, "lzw:1" gives 1, and "lzw:x" is refused.
        if (mode.code == 5 || mode.code == 2) {
            s.predictor = 2;
            if (!sub.empty() && !parseInt(sub, &s.predictor))
                return "bad predictor parameter";
        } else if (mode.code == 1 && !sub.empty() && !parseInt(sub, &s.Q)) {
            return "bad JPEG quality parameter";
        }
        return {};
    }
    std::string modes;
    const size_t count = sizeof(kModes) / sizeof(kModes[0]);
    // Joins the names with commas and puts " or " before the last one.
    for (size_t i = 0; i < count; ++i)
        modes += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + "\"" + kModes[i].name + "\"";
    return "unknown compression mode \"" + o + "\"\nshould be one of " + modes;
}

// Reporting is kept apart from readCompression so that TiffCompressionTaken can try an option
// without leaving a message in libvips' error buffer.
bool parseCompression(const std::string& o, SaveOptions& s)
{
    const std::string refused = readCompression(o, s);
    if (refused.empty())
        return true;
    vips_error(kDomain, "%s", refused.c_str());
    return false;
}

// The position alone decides what an option means: "lzw,tile:256x256,,onebit" sets compression,
// layout and bits, and its empty third option leaves the image flat. After a failure `s` may be
// partly filled and must not be used.
bool parseOptions(VipsImage* in, const std::string& text, SaveOptions& s)
{
    const std::vector<std::string> parts = splitOptions(text);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& o = parts[i];
        // Positions 0 to 10 have a meaning. This test comes before the one for empty options, so
        // even an empty twelfth option is refused.
        if (i >= 11) {
            vips_error(kDomain, "unknown extra options \"%s\"", o.c_str());
            return false;
        }
        if (o.empty())
            continue;
        switch (i) {
        case 0:
            if (!parseCompression(o, s))
                return false;
            break;
        case 1:
            if (startsWith(o, "tile")) {
                s.tile = true;
                const std::string sub = suboption(o);
                // Both sizes are needed: "tile:256" is refused, while plain "tile" keeps 128 by
                // 128.
                if (!sub.empty() && std::sscanf(sub.c_str(), "%dx%d", &s.tileWidth, &s.tileHeight) != 2) {
                    vips_error(kDomain, "%s", "bad tile sizes");
                    return false;
                }
            } else if (!startsWith(o, "strip")) {
                vips_error(kDomain, "unknown layout mode \"%s\"\nshould be one of \"tile\" or \"strip\"", o.c_str());
                return false;
            }
            break;
        case 2:
            if (startsWith(o, "pyramid"))
                s.pyramid = true;
            else if (!startsWith(o, "flat")) {
                vips_error(kDomain, "unknown multi-res mode \"%s\"\nshould be one of \"flat\" or \"pyramid\"",
                           o.c_str());
                return false;
            }
            break;
        case 3:
            if (startsWith(o, "onebit"))
                s.bpc = 1;
            else if (startsWith(o, "twobit"))
                s.bpc = 2;
            else if (startsWith(o, "fourbit"))
                s.bpc = 4;
            else if (startsWith(o, "manybit"))
                s.bpc = 0;
            else {
                vips_error(kDomain, "unknown format \"%s\"\nshould be one of \"onebit\" or \"manybit\"", o.c_str());
                return false;
            }
            break;
        case 4: {
            if (startsWith(o, "res_cm"))
                s.resunit = 0;
            else if (startsWith(o, "res_inch"))
                s.resunit = 1;
            else {
                vips_error(kDomain,
                           "unknown resolution unit \"%s\"\nshould be one of \"res_cm\" or \"res_inch\"", o.c_str());
                return false;
            }
            const std::string sub = suboption(o);
            if (!sub.empty()) {
                // One number serves both directions: "res_inch:300" fails the pair, is read again
                // as a single value and gives 300 by 300 per inch.
                if (std::sscanf(sub.c_str(), "%lfx%lf", &s.xres, &s.yres) != 2) {
                    if (std::sscanf(sub.c_str(), "%lf", &s.xres) != 1) {
                        vips_error(kDomain, "%s", "bad resolution values");
                        return false;
                    }
                    s.yres = s.xres;
                }
                // A unit without numbers leaves this unset, so "res_inch" alone only picks the
                // unit and the image's own resolution is used.
                s.resGiven = true;
            }
            break;
        }
        // Any text is accepted and dropped here; the position still counts, so the options after
        // it keep their places.
        case 5:
            break;
        // The encoding is checked but not stored, so it has no effect on the save.
        case 6:
            if (!startsWith(o, "Encoded IBM PC") && !startsWith(o, "Encoded Macintosh")) {
                vips_error(kDomain, "%s", "unknown encoding mode ");
                return false;
            }
            break;
        case 7:
            if (!startsWith(o, "split")) {
                vips_error(kDomain, "%s", "unknown encoding mode ");
                return false;
            }
            s.split = true;
            break;
        case 8:
            // Compared whole, unlike the keywords: anything but exactly "8" leaves big TIFF off.
            s.bigtiff = o == "8";
            break;
        case 9:
            s.description = o.substr(0, 1023);
            break;
        // Only position 10, the photometric, gets here, as higher ones were refused above.
        default:
            if (!parseInt(o, &s.photometric)) {
                vips_error(kDomain, "unknown extra options \"%s\"", o.c_str());
                return false;
            }
            break;
        }
    }
    // Done after the loop because the unit must be known first. At 10 pixels per millimetre the
    // result is 254 for inches or 100 for centimetres.
    if (!s.resGiven) {
        // The image's resolution in the chosen unit.
        const double perMm = s.resunit == 1 ? 25.4 : 10.0;
        s.xres = in->Xres * perMm;
        s.yres = in->Yres * perMm;
    }
    return true;
}

// --- The older format class ---------------------------------------------------------

struct VipsFormatQelTiff {
    VipsFormat parent_object;
};

using VipsFormatQelTiffClass = VipsFormatClass;

// Defines qel_tiffformat_get_type and expects qel_tiffformat_class_init and qel_tiffformat_init
// under exactly these names, which is why the empty init below must stay.
G_DEFINE_TYPE(VipsFormatQelTiff, qel_tiffformat, VIPS_TYPE_FORMAT)

gboolean istiff(const char* name)
{
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    // The class reference makes sure the loader's class is initialised and its is_a filled in; it
    // is given back once the answer is known.
    VipsForeignLoadClass* load =
        VIPS_FOREIGN_LOAD_CLASS(g_type_class_ref(vips_foreign_load_qeltiff_get_type()));
    const gboolean answer = load->is_a(file.c_str());
    g_type_class_unref(load);
    return answer;
}

VipsFormatFlags tiff_flags(const char* name)
{
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    const VipsForeignFlags flags = vips_foreign_flags("qeltiffload", file.c_str());
    // The two flag types are separate enums, so the partial bit is translated rather than passed
    // through.
    return (flags & VIPS_FOREIGN_PARTIAL) ? VIPS_FORMAT_PARTIAL : VIPS_FORMAT_NONE;
}

// The class keeps a pointer to this list, so it must outlive the call, and the null marks its end.
const char* kSuffixes[] = {".tif", ".tiff", nullptr};

void qel_tiffformat_class_init(VipsFormatQelTiffClass* klass)
{
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsFormatClass* format_class = VIPS_FORMAT_CLASS(klass);
    object_class->nickname = "tiff";
    object_class->description = "TIFF";
    format_class->is_a = istiff;
    format_class->load = qel_tiff2vips;
    format_class->save = qel_vips2tiff;
    format_class->get_flags = tiff_flags;
    format_class->priority = 1;
    format_class->suffs = kSuffixes;
}

void qel_tiffformat_init(VipsFormatQelTiff*) {}

} // namespace

extern "C" {

GType vips_format_qeltiff_get_type()
{
    return qel_tiffformat_get_type();
}

// "scan.tif:2" loads the third directory, as pages count from 0. Options that do not begin with a
// number read as page 0.
int qel_tiff2vips(const char* name, VipsImage* out)
{
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    int page = 0;
    if (!options.empty())
        page = std::atoi(options.c_str());
    VipsImage* image = page ? vips_image_new_from_file(file.c_str(), "page", page, nullptr)
                            : vips_image_new_from_file(file.c_str(), nullptr);
    if (!image)
        return -1;
    const int result = vips_image_write(image, out);
    // libvips holds its own reference while `out` still needs the source, so this one is dropped
    // whether or not the write succeeded.
    g_object_unref(image);
    return result;
}

int qel_vips2tiff(VipsImage* in, const char* name)
{
    std::string file, text;
    qelvips::SplitFileOptions(name, file, text);
    SaveOptions s;
    if (!parseOptions(in, text, s))
        return -1;
    // The saver takes pixels per centimetre and converts them for inch.
    const double toCm = s.resunit == 1 ? 1 / 2.54 : 1.0;
    // The file saver chosen for the name ("qeltiffsave" for TIFF names);
    // libvips' own save-to-file would prefer its stream savers.
    const char* saver = vips_foreign_find_save(file.c_str());
    if (!saver)
        return -1;
    // With "res_inch" an image of 10 pixels per millimetre arrives here as 254 per inch and is
    // passed on as 100 per centimetre. The arguments are variadic and read by each property's type
    // without conversion, so the resolutions must stay doubles and the closing null is required.
    return vips_call(
        saver, in, file.c_str(), "compression", s.compression, "Q", s.Q, "predictor", s.predictor, "tile", s.tile,
        "tile_width", s.tileWidth, "tile_height", s.tileHeight, "pyramid", s.pyramid, "bpc", s.bpc, "resunit",
        s.resunit, "xres", s.xres * toCm, "yres", s.yres * toCm, "bigtiff", s.bigtiff, "split", int(s.split),
        "desc", s.description.c_str(), "photometric", s.photometric, nullptr);
}

} // extern "C"

namespace qelvips {

const char* const* TiffCompressionModes()
{
    static const char* const names[] = {kModes[0].name, kModes[1].name, kModes[2].name, kModes[3].name,
                                        kModes[4].name, kModes[5].name, nullptr};
    // Stops the build when a mode is added to kModes but not to the list above.
    static_assert(sizeof(kModes) / sizeof(kModes[0]) == 6, "every mode is named");
    return names;
}

bool TiffCompressionTaken(const std::string& option)
{
    // A comma would end the compression and start the writer's next option.
    SaveOptions ignored;
    // Parses into a scratch record, so nothing is kept or reported: "lzw:2" is taken, "lzw:x" and
    // "lzw,tile" are not.
    return option.find(',') == std::string::npos && readCompression(option, ignored).empty();
}

} // namespace qelvips
