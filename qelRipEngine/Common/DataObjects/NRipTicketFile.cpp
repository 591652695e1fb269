#include "NRipTicketFile.h"

#include "NRObject.h"
#include "NRUrl.h"
#include "NRipJob.h"
#include "NRipJobXJB.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"
#include "qelCMM.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <strings.h>

#include <sys/stat.h>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The element one step up the tree: an element's parent, a resource's owner,
// a transform list's element.
const NBaseObject* above(const NBaseObject* element)
{
    if (const auto* member = dynamic_cast<const NRipBaseObject*>(element))
        return member->Parent();
    if (const auto* resource = dynamic_cast<const NRObject*>(element))
        return resource->GetParent();
    if (const auto* transforms = dynamic_cast<const NRipTransformManager*>(element))
        return transforms->GetParent();
    return nullptr;
}

// The container job above `element`, through nested jobs too: their files
// lie in its extraction.
const NRipJobXJB* containerOf(const NBaseObject* element)
{
    for (const NBaseObject* at = element; at; at = above(at))
        if (const auto* container = dynamic_cast<const NRipJobXJB*>(at))
            return container;
    return nullptr;
}

bool inside(const std::string& folder, const std::string& path)
{
    if (folder.empty())
        return false;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    return path == folder || path.compare(0, prefix.size(), prefix) == 0;
}

// A file of the container's own extraction: the engine made the folder for
// this job alone and refused every entry that is a link, absolute or climbs.
bool ownFile(const NBaseObject* element, const std::string& path)
{
    const NRipJobXJB* container = containerOf(element);
    if (!container || container->GetFolder().Empty())
        return false;
    const std::string folder = qelfolders::CanonicalPath(container->GetFolder().Data(kUTF8));
    return inside(folder, qelfolders::CanonicalPath(path));
}

} // namespace

std::string NRipTicketFile::NameOf(const NBaseObject* element, const std::string& path)
{
    const NRipJobXJB* container = containerOf(element);
    if (!container || container->GetFolder().Empty())
        return path;
    std::string folder = qelfolders::CanonicalPath(container->GetFolder().Data(kUTF8));
    const std::string resolved = qelfolders::CanonicalPath(path);
    if (!inside(folder, resolved) || resolved == folder)
        return path;
    if (folder.back() != '/')
        folder += '/';
    return container->GetSourcePath().Data(kUTF8) + " (" + resolved.substr(folder.size()) + ")";
}

namespace {

std::string withMark(const std::string& utf8)
{
    return "\xEF\xBB\xBF" + utf8;
}

bool keptAsIs(const std::string& name)
{
    return name.empty() || name[0] == '@' || name[0] == '$';
}

} // namespace

NRipJob* NRipTicketFile::JobOf(const NBaseObject* element)
{
    for (const NBaseObject* at = element; at; at = above(at))
        if (const auto* job = dynamic_cast<const NRipJob*>(at))
            return const_cast<NRipJob*>(job);
    return nullptr;
}

NRipJob* NRipTicketFile::OutermostJobOf(const NBaseObject* element)
{
    NRipJob* outermost = nullptr;
    for (const NBaseObject* at = element; at; at = above(at))
        if (const auto* job = dynamic_cast<const NRipJob*>(at))
            outermost = const_cast<NRipJob*>(job);
    return outermost;
}

bool NRipTicketFile::BuiltInName(const std::string& utf8)
{
    const size_t slash = utf8.rfind('/');
    if (slash == std::string::npos)
        return !utf8.empty() && utf8[0] == '@';
    const std::string last = utf8.substr(slash + 1);
    if (last.empty() || last[0] != '@')
        return false;
    // The framework's standard profiles answer their keys as their paths.
    for (int index = 0; index < 8; ++index) {
        qelCMM_Profile standard = qelCMM_LoadStandardProfile(index);
        if (!standard)
            continue;
        char key[64] = {};
        const bool answered =
            qelCMM_GetProfileInformation(standard, qelCMM_InfoPath, key, sizeof key - 1) == 0;
        const char* text = std::strncmp(key, "\xEF\xBB\xBF", 3) == 0 ? key + 3 : key;
        const bool same = answered && ::strcasecmp(text, last.c_str()) == 0;
        qelCMM_CloseProfile(&standard);
        if (same)
            return true;
    }
    return false;
}

NPath NRipTicketFile::Resolve(const NBaseObject* element, const NString& name)
{
    const NPath path(name);
    if (keptAsIs(name.Data(kUTF8)) || !path.IsRelative())
        return path;
    const NRipJob* job = JobOf(element);
    const NPath folder = job ? job->ParentURL() : NPath();
    return folder.Empty() ? path.Absolute() : NPath(folder, path).Absolute();
}

NPath NRipTicketFile::ResolveAllowed(const NBaseObject* element, const NString& given, bool mustExist)
{
    const NPath path = Resolve(element, given);
    const std::string text = path.Data(kUTF8);
    if (keptAsIs(given.Data(kUTF8)))
        return path;
    // Judged before anything is said of it: a file refused is refused alike
    // whether it exists or not.
    if (!Ask(element, given.Data(kUTF8), text))
        throw QelNotFoundFileException(text, QelNotFoundFileException::eCode);
    // Looked for where the file would be opened, not through the name: a
    // name that climbs through a missing folder and back finds the file
    // that opening it reads.
    struct stat st {};
    if (mustExist && ::stat(qelfolders::CanonicalPath(text).c_str(), &st) != 0)
        throw QelNotFoundFileException(text, QelNotFoundFileException::eCode);
    return path;
}

bool NRipTicketFile::Ask(const NBaseObject* element, const std::string& given, const std::string& path,
                         std::string* replacement)
{
    const NRipJob* job = JobOf(element);
    return !job ||
           AskHandler(element, job->SourceHandler(), job->SourceHandlerData(), given, path, replacement) >= 0;
}

bool NRipTicketFile::Confined(const NBaseObject* element)
{
    const NRipJob* job = JobOf(element);
    return job && job->SourceHandler() != nullptr;
}

int32_t NRipTicketFile::AskHandler(const NBaseObject* element, NRipSourceHandler handler, void* data,
                                   const std::string& given, const std::string& path,
                                   std::string* replacement)
{
    if (!handler || ownFile(element, path))
        return 0;
    char* text = nullptr;
    const std::string name = withMark(given);
    const std::string place = withMark(path);
    const int32_t answer = handler(name.c_str(), place.c_str(), &text, data);
    if (replacement && text)
        *replacement = text;
    // A positive answer hands over a text made with malloc; 0 keeps it the
    // handler's.
    if (answer > 0 && text)
        std::free(text);
    return answer;
}

NRipTicketFile::TFile NRipTicketFile::Open(const NBaseObject* element, const NPath& path,
                                           const NString& given, bool missingIsNull)
{
    if (NRipJob* job = JobOf(element))
        if (auto* source = dynamic_cast<NRUrl*>(job->GetSourceObjectByURL(path)); source && source != element)
            return source->OpenedFile(missingIsNull);
    return OpenAnew(element, path, given, missingIsNull);
}

NRipTicketFile::TFile NRipTicketFile::OpenAnew(const NBaseObject* element, const NPath& path,
                                               const NString& given, bool missingIsNull)
{
    const std::string text = path.Data(kUTF8);
    const std::string named = given.Data(kUTF8);
    auto file = std::make_shared<qelfolders::TReadFile>();
    std::string reason;
    bool refused = false;
    const int error = OpenJudged(
        text, [&](const std::string& judged) { return Ask(element, named, judged); }, *file, reason, refused);
    if (refused)
        throw QelNotFoundFileException(text, QelNotFoundFileException::eCode);
    if ((error == ENOENT || error == ENOTDIR) && missingIsNull)
        return nullptr;
    // Named as the ticket or its container names it: a container's file by
    // its entry, never by the engine's private folder it was extracted to.
    const std::string shown = NameOf(element, text);
    if (error == ENOENT || error == ENOTDIR)
        throw QelNotFoundFileException(shown, QelNotFoundFileException::eCode);
    // Something that is no regular file (a folder, a FIFO, a device) is not
    // a damaged file: said as what it is, not with a damaged file's words.
    if (error == EINVAL)
        throw QelOpenFileException(shown + " " + reason);
    if (error != 0)
        throw QelFileCannotOpenException(shown + " " + reason, QelFileCannotOpenException::eCode);
    // What readers say of it is said of the file as its ticket names it.
    if (NRipJob* job = OutermostJobOf(element))
        job->NoteFileName(file, shown);
    return file;
}

int NRipTicketFile::OpenJudged(const std::string& path, const std::function<bool(const std::string&)>& allowed,
                               qelfolders::TReadFile& file, std::string& reason, bool& refused)
{
    // Judged before anything else is said of it, and named as the ticket
    // wrote it (made absolute), never by where its links lead: a file
    // refused is refused alike whether it exists, is a FIFO or is a file,
    // and nothing of it is opened.
    refused = !allowed(path);
    if (refused)
        return EPERM;
    // Judged again on the path handle of what is opened, before it is opened
    // for reading: a link put in since the first answer is never read.
    return qelfolders::OpenForReading(path, file, reason, [&](const std::string& resolved) {
        refused = !allowed(resolved);
        return !refused;
    });
}

std::string NRipTicketFile::ReadAll(const qelfolders::TReadFile& file, uint64_t limit, const std::string& name)
{
    std::string bytes;
    if (const int error = file.ReadAll(bytes, limit))
        throw QelFileCannotOpenException((name.empty() ? file.path() : name) + " cannot be read: " +
                                             (error == EFBIG
                                                  ? "it holds more than " + std::to_string(limit) + " bytes"
                                                  : std::string(std::strerror(error))),
                                         QelFileCannotOpenException::eCode);
    return bytes;
}

void* NRipTicketFile::LoadProfile(const qelfolders::TReadFile& file)
{
    const std::string bytes = ReadAll(file, kMaxProfileBytes);
    return qelCMM_LoadProfileFromBufferWithName(bytes.data(), bytes.size(), withMark(file.path()).c_str());
}
