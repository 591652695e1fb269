#include "NRResourceClass.h"

#include "NRUrl.h"
#include "QelLoadFile.h"
#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

#include <array>
#include <cerrno>
#include <strings.h>
#include <typeinfo>

namespace {

struct TRow {
    const char* name;
    const char* resource;
};

// The table's order decides which row a loader suffix hits first.
constexpr std::array<TRow, 24> kTable{
    {{"PSD", "NRImagePSD"}, {"PSB", "NRImagePSD"}, {"PDF", "NRImagePDF"},    {"EPS", "NRImagePDF"},
     {"AI", "NRImagePDF"},  {"PS", "NRImagePDF"},  {"TIF", "NRImageTIFF"},   {"TIFF", "NRImageTIFF"},
     {"JPG", "NRImage"},    {"JPEG", "NRImage"},   {"PNG", "NRImage"},       {"PPM", "NRImage"},
     {"V", "NRImageV"},     {"LYT", "NRUrl"},      {"XCM", "NRColorations"}, {"XCL", "NRColorations"},
     {"XML", "NRJob"},      {"ICC", "NRProfile"},  {"ICM", "NRProfile"},     {"PRF", "NRUrl"},
     {"ID", "NRUrl"},       {"ACV", "NRUrl"},      {"TJB", "NRJob"},         {"PKSP", "NRImage"}}};

// A name the cache keeps as it is ("@logo.lyt", "$var") is no file here.
bool namesAFile(const std::string& path)
{
    return !path.empty() && path[0] != '@' && path[0] != '$';
}

[[noreturn]] void refuseUnread(const std::string& path)
{
    throw QelImageFormatNotSupportedException("no reader takes " + path,
                                              QelImageFormatNotSupportedException::eCode);
}

} // namespace

std::string NRResourceClass::ForName(const std::string& name, bool ignoreCase)
{
    for (const auto& row : kTable)
        if (ignoreCase ? strcasecmp(name.c_str(), row.name) == 0 : name == row.name)
            return row.resource;
    return {};
}

std::optional<std::string> NRResourceClass::LoaderSuffix(const qelfolders::TReadFile& file)
{
    if (!file.IsOpen())
        return std::nullopt;
    // Chosen from the descriptor alone: the file checked.
    const char* loader = qelvips::LoaderOf(file);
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

std::optional<std::string> NRResourceClass::LoaderSuffix(const NPath& url)
{
    qelfolders::TReadFile file;
    std::string reason;
    if (qelfolders::OpenForReading(url.Absolute().Data(NString::kEncodingUTF8), file, reason) != 0)
        return std::nullopt;
    return LoaderSuffix(file);
}

std::string NRResourceClass::ForSource(bool hasProvider, const std::optional<NString>& type,
                                       const std::optional<NPath>& url, const qelfolders::TReadFile* opened)
{
    if (hasProvider)
        return "NRImageCallback";
    const std::string path = url ? url->Data(NString::kEncodingUTF8) : std::string();
    qelfolders::TReadFile own;
    if (!opened && namesAFile(path)) {
        std::string reason;
        const int error =
            qelfolders::OpenForReading(url->Absolute().Data(NString::kEncodingUTF8), own, reason);
        // Something that is no regular file is not a damaged one: said as
        // what it is, not with the damaged file's words.
        if (error == EINVAL)
            throw QelOpenFileException(path + " " + reason);
        if (error != 0 && error != ENOENT && error != ENOTDIR)
            throw QelFileCannotOpenException(path + " " + reason, QelFileCannotOpenException::eCode);
        opened = &own;
    }
    const bool regular = opened && opened->IsOpen();
    if (url && !type) {
        // A profile or a ticket is never an image, whatever a catch-all
        // loader (ImageMagick's claims ICC files) says of it.
        const std::string byExtension = ForName(url->GetExtension().Data(NString::kEncodingUTF8), true);
        if (byExtension == "NRProfile" || byExtension == "NRJob")
            return byExtension;
    }
    if (regular) {
        if (const auto suffix = LoaderSuffix(*opened)) {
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
    const std::string extension = url->GetExtension().Data(NString::kEncodingUTF8);
    // A file that no loader reads and whose name says nothing of its kind
    // would become a resource that draws nothing.
    if (extension.empty() && regular)
        refuseUnread(path);
    const std::string found = ForName(extension, true);
    return found.empty() ? "NRUrl" : found;
}

void NRResourceClass::RefusePlacing(const NBaseObject* resource)
{
    if (!resource || typeid(*resource) != typeid(NRUrl))
        return;
    const std::string path = static_cast<const NRUrl*>(resource)->GetFileName().Data(NString::kEncodingUTF8);
    if (namesAFile(path))
        refuseUnread(path);
}
