// The job's information documents ("JobInfo", "PageInfo") and the stored
// preview and information files of its folder.
//
// The documents are written as text in a fixed byte layout (carriage return
// and line feed after each simple element, single-quoted attributes except
// "collate", "%.4f" resolutions, the profile in 2048-byte hexadecimal
// pieces on lines of their own) and then parsed. Every text or attribute
// value that comes from the job (ink names, page names, profile names) is
// escaped, so a name with markup characters neither breaks the document nor
// adds elements to it.

#include "NRipJob.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "NHexBinaryCodec.h"
#include "NRipErrorBoundary.h"
#include "NRipLeadingNumber.h"
#include "NRipPage.h"
#include "NRipPageProvider.h"
#include "NRipUtils.h"
#include "NString.h"
#include "NUnitConvert.h"
#include "NXML.h"
#include "QelReadFile.h"
#include "QelRipEngineExceptions.h"
#include "qelCMM.h"

#include <vips/vips.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <strings.h>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr size_t kProfilePiece = 2048;

std::string escaped(const std::string& text)
{
    return NXML::xmlEncodeChars(text);
}

std::string element(const char* name, const std::string& value)
{
    return std::string("<") + name + ">" + value + "</" + name + ">\r\n";
}

// With a point whatever the process's locale: other programs read it.
std::string fourDecimals(double value)
{
    return NString::StringWithDouble(value, 4);
}

// A fragment's XML, pretty-printed and without declaration.
std::string fragment(NDataContainer& container)
{
    return container.GetAsString(NXML::kPrettyPrint);
}

// The element's XML when it is not empty (its loaded copy), else "".
std::string elementText(NRipBaseObject& member)
{
    if (member.Empty(0))
        return "";
    std::unique_ptr<NDataContainer> data(member.GetData(0));
    return data ? fragment(*data) : "";
}

// The output's count; without one, by space, Lab at 8 bits with four.
int32_t channelCount(int32_t channels, int32_t space, int32_t bits)
{
    if (channels != 0)
        return channels;
    return space == 3 && bits == 8 ? 4 : NRipJob::ChannelsBySpace(space);
}

std::string channelColor(const _DisplayInfo& ink)
{
    const char* space = nullptr;
    int count = 0;
    switch (ink.space) {
    case 0:
        space = "RGB", count = 3;
        break;
    case 1:
        space = "HSB", count = 3;
        break;
    case 2:
        space = "CMYK", count = 4;
        break;
    case 7:
        space = "Lab", count = 3;
        break;
    case 8:
        space = "Gray", count = 1;
        break;
    default:
        break;
    }
    std::string text = "<Channel";
    if (space)
        text += std::string(" space='") + space + "'";
    std::string color;
    for (int i = 0; i < count; ++i) {
        if (i)
            color += ",";
        // Lab's a and b are signed.
        color += ink.space == 7 ? std::to_string(static_cast<int16_t>(ink.components[i]))
                                : std::to_string(ink.components[i]);
    }
    text += " color='" + color + "' opacity='" + std::to_string(ink.opacity) + "' kind='" +
            std::to_string(ink.kind) + "'/>";
    return text;
}

// The "Profile" element: the name, then the bytes in pieces of 2048.
std::string profileElement(const std::string& name, const unsigned char* bytes, size_t count)
{
    std::string text = "<Profile Name='" + escaped(name) + "'>\n";
    for (size_t at = 0; at < count; at += kProfilePiece) {
        const size_t piece = std::min(kProfilePiece, count - at);
        text += "<Data>" + NHexBinaryCodec(bytes + at, piece).encode() + "</Data>\n";
    }
    return text + "</Profile>\n";
}

// The bytes of the output profile file the job's refactor opened and judged.
std::string fileBytes(NRipJob& job, NRipPageProvider& engine, const std::string& path)
{
    if (!job.OutputProfileOpened())
        engine.DoPreprocess();
    const NRipTicketFile::TFile file = job.OutputProfileOpened();
    if (!file)
        throw QelRuntimeException("Profile file " + path + " cannot be read", 0);
    return NRipTicketFile::ReadAll(*file, NRipTicketFile::kMaxProfileBytes);
}

// The profile block for a page, "" when no profile is found.
std::string profileBlock(NRipJob& job, NRipPageProvider& engine, int32_t page)
{
    const std::string file = job.OutputProfileFilename().Data(kUTF8);
    if (!file.empty()) {
        const std::string bytes = fileBytes(job, engine, file);
        qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size());
        if (!profile)
            return "";
        char name[256] = {0};
        const int got = qelCMM_GetProfileInformation(profile, qelCMM_InfoDescription, name, sizeof name);
        qelCMM_CloseProfile(&profile);
        if (got != 0 || bytes.empty())
            return "";
        return profileElement(name, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    engine.DoPreprocess();
    QelVImage* image = engine.GetFromCollection(page);
    if (!image || !image->isValid())
        return "";
    int checksum = 0;
    VipsImage* vi = image->image();
    if (!vips_image_get_typeof(vi, "qel-icc-checksum") ||
        vips_image_get_int(vi, "qel-icc-checksum", &checksum))
        return "";
    qelCMM_Profile profile = qelCMM_GetProfileFromCache(static_cast<uint32_t>(checksum));
    if (!profile)
        return "";
    char name[256] = {0};
    const void* address = nullptr;
    uint64_t size = 0;
    std::string text;
    if (qelCMM_GetProfileInformation(profile, qelCMM_InfoDescription, name, sizeof name) == 0 &&
        qelCMM_GetProfileInformation(profile, qelCMM_InfoDataAddress, &address, sizeof address) == 0 &&
        qelCMM_GetProfileInformation(profile, qelCMM_InfoDataSize, &size, sizeof size) == 0 && address &&
        size > 0)
        text = profileElement(name, static_cast<const unsigned char*>(address), size);
    qelCMM_CloseProfile(&profile);
    return text;
}

// The page's width or height in pixels: a "px" value as its whole number,
// anything else through points at the resolution, halves away from zero.
int64_t pagePixels(const NString& value, double resolution)
{
    const std::string text = value.Data(kUTF8);
    if (NUnitConvert::seeUnits(text) == NUnitConvert::kPixel)
        return static_cast<int64_t>(RipNumberOf(NUnitConvert::getValue(text)));
    const double points = NUnitConvert::unit2eps(text, NUnitConvert::kPoint);
    return std::llround(points / 72.0 * resolution);
}

std::unique_ptr<NXML> parsed(const std::string& text)
{
    auto xml = std::make_unique<NXML>();
    try {
        std::istringstream input(text);
        if (xml->LoadFromStream(input))
            return xml;
    } catch (const NException&) {
        // Not a document: the caller decides what that means.
    }
    return nullptr;
}

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool lowerEquals(const std::string& text, const char* wanted)
{
    return ::strcasecmp(text.c_str(), wanted) == 0;
}

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// An "xml" file whose base name does not begin with "."; its base name.
bool xmlCandidate(const NFile& file, std::string& base)
{
    const NPath& path = file.Path();
    if (!lowerEquals(path.GetExtension().Data(kUTF8), "xml"))
        return false;
    base = path.GetBaseName().Data(kUTF8);
    return !base.empty() && base[0] != '.';
}

// The job's folder and the folders directly inside it, files only, no link
// that leads out of the folder followed.
void searchFolder(const NPath& folder, NDirectoryIterator::Callback callback, void* data)
{
    if (folder.Empty())
        return;
    NDirectoryIterator search(callback, false);
    // What a link leads to outside the folder is none of the job's: never
    // listed, never a candidate.
    search.SetLinksStayInside(true);
    search.Iterate(NFile(folder), true, data, 1);
}

} // namespace

std::string NRipJob::JobInfoText(uint64_t options)
{
    std::unique_ptr<NDataContainer> document(GetData(0));
    if (!document)
        return "";
    const std::string root = document->GetMainKey();
    NXML layout;
    if (!document->GetObjectForKey(root + ".Layout", layout, -1))
        return "";
    auto* engine = dynamic_cast<NRipPageProvider*>(Parent());
    if (!engine)
        return "";

    QelVImage* first = engine->GetFromCollection(0);
    const int64_t width = first && first->isValid() ? first->Xsize() : 0;
    const int64_t height = first && first->isValid() ? first->Ysize() : 0;

    const int32_t space = OutputSpace();
    const int32_t bits = OutputBPC();
    std::vector<NString> inkNames;
    OutputInkNames(inkNames);
    std::vector<_DisplayInfo> inkColours;
    OutputInkColors(inkColours);

    std::string text = std::string(kDeclaration) + "<JobInfo>\r\n";
    text += element("Colorspace", std::to_string(space));
    text += element("ChannelCount", std::to_string(channelCount(OutputChannels(), space, bits)));
    if (!inkNames.empty()) {
        std::string names;
        for (const NString& name : inkNames)
            names += "<Channel>" + escaped(name.Data(kUTF8)) + "</Channel>";
        text += element("ChannelNames", names);
    }
    if (!inkColours.empty()) {
        std::string colours;
        for (const _DisplayInfo& ink : inkColours)
            colours += channelColor(ink);
        text += element("ChannelColors", colours);
    }
    text += element("BitsPerComponent", std::to_string(bits));
    text += element("XDpi", fourDecimals(OutputResolutionX()));
    text += element("YDpi", fourDecimals(OutputResolutionY()));
    text += element("XPixels", std::to_string(width));
    text += element("YPixels", std::to_string(height));
    text += elementText(*PrintSchemeAddr());
    text += elementText(*OutputAddr());
    if (options & kInfoProfile)
        text += profileBlock(*this, *engine, 0);
    const int32_t pages = static_cast<int32_t>(std::max(engine->PageCount(), 1L));
    const int32_t copies = std::max(OutputCopies(), 1);
    text += element("Pages", std::to_string(int64_t(pages) * copies));
    text += element("SourcePages", std::to_string(pages));
    text += std::string("<Copies collate=\"") + (OutputCollateCopies() ? "yes" : "no") + "\">" +
            std::to_string(copies) + "</Copies>\r\n";
    NXML notifications;
    if (document->GetObjectForKey(root + ".Notifications", notifications, -1))
        text += fragment(notifications);
    if ((options & kInfoCoverage) && first && first->isValid()) {
        unsigned long size = 0;
        void* data = nullptr;
        if (NRipUtils::_getImageCoverage(*first, &size, &data) == 0 && data) {
            const std::string coverage(static_cast<const char*>(data));
            std::free(data);
            std::unique_ptr<NXML> xml = parsed(coverage);
            if (!xml)
                throw QelXMLParseErrorException("Coverage document error", QelXMLParseErrorException::eCode);
            text += fragment(*xml);
        }
    }
    return text + "</JobInfo>\r\n";
}

NDataContainer* NRipJob::GetJobInfo(uint64_t options)
{
    const std::string text = JobInfoText(options);
    if (text.empty())
        return nullptr;
    if (std::unique_ptr<NXML> xml = parsed(text))
        return xml.release();
    NErrorHandler::handle(QelRuntimeException("Job info error", 0));
    return nullptr;
}

std::string NRipJob::PageInfoText(int32_t page, uint64_t options)
{
    auto* engine = dynamic_cast<NRipPageProvider*>(Parent());
    if (!engine)
        return "";
    NRipPage* pageElement = engine->GetFromPages(page);
    if (!pageElement)
        throw QelInvalidPageNumberException(std::to_string(page), QelInvalidPageNumberException::eCode);
    std::unique_ptr<NDataContainer> info(pageElement->GetPageInfo(0));
    std::string text = std::string(kDeclaration) + "<PageInfo>\r\n";
    text += element("PageNumber", std::to_string(page));
    std::string name;
    NString width, height;
    if (info) {
        const std::string root = info->GetMainKey();
        NXML rapport;
        if (info->GetObjectForKey(root + ".RapportInfo", rapport, -1))
            text += fragment(rapport);
        info->GetMainAttributeByName("name", name);
        std::string w, h;
        info->GetMainAttributeByName("width", w);
        info->GetMainAttributeByName("height", h);
        width = NString(w, kUTF8);
        height = NString(h, kUTF8);
    }
    if (!name.empty())
        text += element("Name", escaped(name));
    const double resolutionX = OutputResolutionX();
    const double resolutionY = OutputResolutionY();
    text += element("Colorspace", std::to_string(OutputSpace()));
    text += element("BitsPerComponent", std::to_string(OutputBPC()));
    text += element("XDpi", fourDecimals(resolutionX));
    text += element("YDpi", fourDecimals(resolutionY));
    text += element("XPixels", std::to_string(pagePixels(width, resolutionX)));
    text += element("YPixels", std::to_string(pagePixels(height, resolutionY)));
    if (options & kInfoProfile)
        text += profileBlock(*this, *engine, page);
    text += elementText(*PrintSchemeAddr());
    return text + "</PageInfo>\r\n";
}

NDataContainer* NRipJob::GetPageInfo(int32_t page, uint64_t options)
{
    try {
        const std::string text = PageInfoText(page, options);
        if (text.empty())
            return nullptr;
        std::unique_ptr<NXML> xml = parsed(text);
        if (!xml)
            throw QelRuntimeException("Page info error", 0);
        return xml.release();
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (const std::exception& exc) {
        if (!HandleVipsError())
            NErrorHandler::handle(exc);
    }
    return nullptr;
}

NPath NRipJob::PreviewFile(int32_t page)
{
    if (_parentURL.Empty())
        return NPath();
    const NPath preview(_parentURL, "_preview/page_" + std::to_string(page) + ".jpg");
    return NFile(preview).IsFile() ? preview : NPath();
}

NRipTicketFile::TFile NRipJob::OpenPreviewFile(int32_t page)
{
    return openStoredFile(PreviewFile(page));
}

NRipTicketFile::TFile NRipJob::OpenInfoFile()
{
    return openStoredFile(InfoFile());
}

NRipTicketFile::TFile NRipJob::OpenPageInfoFile(int32_t page)
{
    return openStoredFile(PageInfoFile(page));
}

NRipTicketFile::TFile NRipJob::openStoredFile(const NPath& stored)
{
    if (stored.Empty())
        return nullptr;
    // Whoever may write into the job's folder (a hot folder others drop
    // into) may put a link, a FIFO or a file of any size there under a
    // stored file's name: the file is read only where it lies, under the
    // folder as the job knows it (the links of the folder's own path
    // resolved once, as a file's are), never waited on, from the
    // descriptor opened.
    std::string folder = _parentURL.Data(kUTF8);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string found = stored.Data(kUTF8);
    if (found.size() <= folder.size() + 1 || found.compare(0, folder.size() + 1, folder + "/") != 0)
        throw QelFileCannotOpenException(NRipTicketFile::NameOf(this, found) + " lies outside the job's folder",
                                         QelFileCannotOpenException::eCode);
    const std::string own = "/" + found.substr(found.find_first_not_of('/', folder.size()));
    const std::string named = folder + own;
    const std::string where = qelfolders::CanonicalPath(folder) + own;
    // Named as the job's folder or its container names it.
    const std::string shown = NRipTicketFile::NameOf(this, named);
    bool linked = false;
    auto file = std::make_shared<qelfolders::TReadFile>();
    std::string reason;
    bool refused = false;
    const int error = NRipTicketFile::OpenJudged(
        named,
        [&](const std::string& judged) {
            linked = judged != named && judged != where;
            return !linked && NRipTicketFile::Ask(this, named, judged);
        },
        *file, reason, refused);
    if (error == ENOENT)
        return nullptr;
    if (linked)
        throw QelFileCannotOpenException(shown + " is reached through a link", QelFileCannotOpenException::eCode);
    if (refused)
        throw QelFileCannotOpenException(shown + " is refused", QelFileCannotOpenException::eCode);
    if (error != 0)
        throw QelFileCannotOpenException(shown + " " + reason, QelFileCannotOpenException::eCode);
    if (NRipJob* job = NRipTicketFile::OutermostJobOf(this))
        job->NoteFileName(file, shown);
    return file;
}

std::string NRipJob::ReadStoredInfo(const NRipTicketFile::TFile& file)
{
    return NRipTicketFile::ReadAll(*file, kMaxInfoBytes, NRipTicketFile::NameOf(this, file->path()));
}

int32_t NRipJob::_searchInfoFile_fn(const NFile& file, void* found)
{
    std::string base;
    if (!xmlCandidate(file, base) || !lowerEquals(base, "jobinfo"))
        return 0;
    *static_cast<NPath*>(found) = file.Path();
    return 1;
}

int32_t NRipJob::_searchPageInfoFile_fn(const NFile& file, void* data)
{
    std::string base;
    if (!xmlCandidate(file, base))
        return 0;
    base = lower(base);
    // A bare "pageinfo" ends the search without an answer.
    if (base == "pageinfo")
        return 1;
    const size_t split = base.find('_');
    if (split == std::string::npos || trimmed(base.substr(0, split)) != "pageinfo")
        return 0;
    const size_t end = base.find('_', split + 1);
    const std::string number =
        trimmed(base.substr(split + 1, end == std::string::npos ? std::string::npos : end - split - 1));
    char* stop = nullptr;
    const long value = std::strtol(number.c_str(), &stop, 10);
    auto& search = *static_cast<TPageInfoSearch*>(data);
    if (number.empty() || *stop != '\0' || value != search.page)
        return 0;
    search.found = file.Path();
    return 1;
}

NPath NRipJob::InfoFile()
{
    if (_fileName.Empty())
        return NPath();
    NPath found;
    searchFolder(_parentURL, &NRipJob::_searchInfoFile_fn, &found);
    return found;
}

NPath NRipJob::PageInfoFile(int32_t page)
{
    if (_fileName.Empty())
        return NPath();
    TPageInfoSearch search;
    search.page = page;
    searchFolder(_parentURL, &NRipJob::_searchPageInfoFile_fn, &search);
    return search.found;
}
