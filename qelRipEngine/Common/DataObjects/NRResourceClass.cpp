#include "NRResourceClass.h"

#include <vips/vips.h>

#include <array>
#include <strings.h>

namespace {

struct TRow {
    const char* name;
    const char* resource;
};

// The table's order decides which row a loader suffix hits first.
constexpr std::array<TRow, 24> kTable{{{"PSD", "NRImagePSD"},     {"PSB", "NRImagePSD"},
                                       {"PDF", "NRImagePDF"},     {"EPS", "NRImagePDF"},
                                       {"AI", "NRImagePDF"},      {"PS", "NRImagePDF"},
                                       {"TIF", "NRImageTIFF"},    {"TIFF", "NRImageTIFF"},
                                       {"JPG", "NRImage"},        {"JPEG", "NRImage"},
                                       {"PNG", "NRImage"},        {"PPM", "NRImage"},
                                       {"V", "NRImageV"},         {"LYT", "NRUrl"},
                                       {"XCM", "NRColorations"},  {"XCL", "NRColorations"},
                                       {"XML", "NRJob"},          {"ICC", "NRProfile"},
                                       {"ICM", "NRProfile"},      {"PRF", "NRUrl"},
                                       {"ID", "NRUrl"},           {"ACV", "NRUrl"},
                                       {"TJB", "NRJob"},          {"PKSP", "NRImage"}}};

} // namespace

std::string NRResourceClass::ForName(const std::string& name, bool ignoreCase)
{
    for (const auto& row : kTable)
        if (ignoreCase ? strcasecmp(name.c_str(), row.name) == 0 : name == row.name)
            return row.resource;
    return {};
}

std::optional<std::string> NRResourceClass::LoaderSuffix(const NPath& url)
{
    const std::string path = url.Data(NString::kEncodingUTF8);
    if (path.empty())
        return std::nullopt;
    const char* loader = vips_foreign_find_load(path.c_str());
    if (!loader) {
        // Not an image: the table decides by type or extension instead.
        vips_error_clear();
        return std::nullopt;
    }
    const auto* cls = reinterpret_cast<const VipsForeignClass*>(vips_class_find("VipsForeignLoad", loader));
    if (!cls || !cls->suffs || !cls->suffs[0])
        return std::string();
    return std::string(cls->suffs[0]);
}

std::string NRResourceClass::ForSource(bool hasProvider, const std::optional<NString>& type,
                                       const std::optional<NPath>& url)
{
    if (hasProvider)
        return "NRImageCallback";
    if (url && !type) {
        // A profile or a ticket is never an image, whatever a catch-all
        // loader (ImageMagick's claims ICC files) says of it.
        const std::string byExtension = ForName(url->GetExtension().Data(NString::kEncodingUTF8), true);
        if (byExtension == "NRProfile" || byExtension == "NRJob")
            return byExtension;
    }
    if (url) {
        if (const auto suffix = LoaderSuffix(*url)) {
            for (const auto& row : kTable)
                if (strcasecmp(suffix->c_str(), (std::string(".") + row.name).c_str()) == 0)
                    return row.resource;
            return "NRImage";
        }
    }
    if (type)
        return ForName(type->Data(NString::kEncodingUTF8), false);
    if (!url)
        return {};
    const std::string found = ForName(url->GetExtension().Data(NString::kEncodingUTF8), true);
    return found.empty() ? "NRUrl" : found;
}
