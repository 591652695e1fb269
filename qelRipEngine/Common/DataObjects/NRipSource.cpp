/*
 * Resolves the URL of a source element to a file that exists, and keeps the result apart from what
 * the ticket wrote. Refactor lets the base class make the refactored copy, then _checkSource
 * expands variables and working paths, asks the job's handler, looks for the file and calls
 * RemoteToLocal, which may swap the path for a local copy. The loaded attributes stay the input
 * and the refactored ones the output; Export and DataContents read the latter, so they need a
 * refactor first. Unrefactor drops the refactored copy, so that the next Refactor starts again
 * from the loaded one.
 */
#include "NRipSource.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NFile.h"
#include "NFileStream.h"
#include "NLog.h"
#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NRipFileResolution.h"
#include "NRipFileUrl.h"
#include "NRipJob.h"
#include "NRipSourceUtils.h"
#include "NRipTicketFile.h"
#include "NRipVariables.h"
#include "NRipWorkingPaths.h"
#include "NXML.h"
#include "QelDescriptor.h"
#include "QelReadFile.h"
#include "QelRipEngineExceptions.h"
#include "QelSafeSave.h"

#include <strings.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

NIMPLEMENT_DYNAMIC(NRipSource, NRipBaseObject)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// A missing file as its report names it: quoted when the ticket's URL has
// blanks at an end, which are part of the name and which the bare name
// would hide.
std::string missingFile(const NPath& url, const NString& given)
{
    const std::string name = url.Data(kUTF8);
    const std::string written = given.Data(kUTF8);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // The test for empty text comes first because front() and back() need at least one character.
    if (written.empty() || (!blank(written.front()) && !blank(written.back())))
        return name;
    return "\"" + name + "\" (the Source's URL \"" + written +
           "\" has blanks at an end, which are part of the file's name)";
}

} // namespace

// The comparison ignores case, and of several matching children the first is the one read;
// children with other names are not read.
NRipChildRead NRipSource::ReadsElement(const std::string& name)
{
    return strcasecmp(name.c_str(), kDataElement) == 0 ? NRipChildRead::kFirst : NRipChildRead::kUnread;
}

NRipSource::NRipSource() : NRipBaseObject("Source", nullptr) {}

// The parent URL is the folder from which a relative URL starts, unless a variable set that
// changes the URL brings its own. The callback and its data are handed to the handler call during
// the refactor.
NRipSource::NRipSource(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback, void* data)
    : NRipBaseObject("Source", parent)
{
    _init(parentURL, callback, data);
}

NRipSource::NRipSource(NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                       NRipSourceHandler callback, void* data)
    : NRipBaseObject("Source", parent)
{
    _init(parentURL, callback, data);
    SetData(container);
}

NRipSource::NRipSource(const NRipSource& other, NBaseObject* parent) : NRipBaseObject("Source", parent)
{
    *this = other;
}

NRipSource::~NRipSource() = default;

void NRipSource::_init(const NPath& parentURL, NRipSourceHandler callback, void* data)
{
    _parentURL = parentURL;
    _callback = callback;
    _callbackData = data;
}

// The callback data is copied as a bare pointer, so what it points to must outlive each copy that
// may still be refactored.
void NRipSource::_copyFields(const NRipSource& other)
{
    _parentURL = other._parentURL;
    _callback = other._callback;
    _callbackData = other._callbackData;
    _ticketLine = other._ticketLine;
}

// An element of another kind passes on its base part only; the parent URL, callback and ticket
// line then stay as they were.
void NRipSource::Clone(NRipBaseObject& other)
{
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    if (const auto* source = dynamic_cast<const NRipSource*>(&other))
        _copyFields(*source);
}

NRipBaseObject& NRipSource::operator=(const NRipBaseObject& other)
{
    Clone(const_cast<NRipBaseObject&>(other));
    return *this;
}

NRipSource& NRipSource::operator=(const NRipSource& other)
{
    Clone(const_cast<NRipSource&>(other));
    return *this;
}

// The presence of the refactored copy marks the work as done, so a second call returns 0 at once.
// A failure of the base class is returned unchanged; a source that does not resolve gives -39.
int32_t NRipSource::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    if (_getById(kRefactored))
        return 0;
    if (const int32_t result = NRipBaseObject::Refactor(flags, providers))
        return result;
    if (_checkSource(providers))
        return 0;
    // Both URLs are read and logged before the refactored copy is deleted, because the resolved
    // name exists only there.
    NString refactored, loaded;
    AttributeForKey("URL", refactored, kRefactored);
    AttributeForKey("URL", loaded, kLoaded);
    NRipFileResolver::LogNotFound(refactored, loaded);
    // A source that did not resolve keeps no refactored copy, so that the
    // next refactor tries again instead of taking it as resolved.
    _deleteById(kRefactored);
    return -39;
}

// Returns true when the file was found and also when there is none to look for: an empty URL, a
// file name starting with '@', a URL emptied by its variables or one with a variable left over.
// False means that an exception was caught and handled here.
bool NRipSource::_checkSource(NRipBasePtrArray* providers)
{
    try {
        NString text;
        AttributeForKey("URL", text, kLoaded);
        if (text.Empty())
            return true;
        const std::string written = text.Data(kUTF8);
        const auto refuse = [&](const std::string& why) {
            NString id;
            AttributeForKey("Id", id, kLoaded);
            throw QelRuntimeException(
                (_ticketLine > 0 ? "line " + std::to_string(_ticketLine) + ": " : std::string()) +
                    "the Source " + id.Data(kUTF8) + " names no file: its URL " + written + " " + why,
                0);
        };
        if (NRipFileUrl::IsFileUrl(written)) {
            std::string local, why;
            if (!NRipFileUrl::LocalPath(written, local, why))
                refuse(why);
            // From here on text holds the local path, so the later check for blanks at an end
            // looks at that path and not at the URL's spelling; the ticket's own spelling stays in
            // written.
            text = NString(local, kUTF8);
        } else if (const std::string scheme = NRipFileUrl::OtherScheme(written); !scheme.empty()) {
            refuse("is a " + scheme +
                   " URL, which the engine does not read; a Source names a file, by its path "
                   "or a file: URL");
        }
        NPath url(text);
        const NString fileName = url.GetFileName();
        // Such a name is kept as "Filename" and skips variables, the handler and the disk.
        if (fileName.Data(kUTF8).rfind('@', 0) == 0) {
            SetAttributeForKey("Filename", fileName, kRefactored);
            return true;
        }
        NPath base = _parentURL;
        if (providers) {
            // Without a SetID the set is -1, the same value that the pass over the whole element
            // uses below.
            int32_t set = -1;
            if (!AttributeForKey("SetID", &set, kRefactored))
                set = -1;
            size_t position = 0;
            // Providers work in order, each on the URL the previous one left, so their order can
            // change the result.
            for (NRipBasePtr* entry : *providers) {
                ++position;
                NBaseObject* element = entry ? entry->Ptr() : nullptr;
                if (auto* variables = dynamic_cast<NRipVariables*>(element)) {
                    std::string replaced = url.DataBOM(kUTF8);
                    // position is counted from 1, so of three providers only the third gets these
                    // flags, and only if it is a variable set. The earlier ones pass 0, leaving a
                    // variable they do not know to a later set.
                    const uint64_t f =
                        position == providers->size() ? (kReplaceEmptyIfUnknown | kReplaceFailIfUnknown) : 0;
                    variables->ReplaceStringVariables(replaced, set, f, false);
                    NString result(replaced);
                    if (result.CompareNoCase(url) != 0) {
                        url = NPath(result);
                        // A URL replaced by nothing is a valid outcome: the empty value is stored,
                        // and Export then has nothing to do.
                        if (url.Empty()) {
                            SetAttributeForKey("URL", "", kRefactored);
                            return true;
                        }
                        // A relative path that came from a variable starts from the folder of the
                        // set that supplied it. If several sets change the URL, the last one with
                        // a parent URL decides.
                        if (!variables->GetParentURL().Empty())
                            base = variables->GetParentURL();
                    }
                } else if (auto* paths = dynamic_cast<NRipWorkingPaths*>(element)) {
                    NString resolved = url;
                    paths->Resolve(&resolved, 0x1);
                    url = NPath(resolved);
                }
            }
            // Variables in the rest of the element are replaced here. SetAsString rewrites the
            // refactored copy as a whole, so the resolved URL has to be stored after this step.
            std::string whole = GetAsString(kRefactored, 0);
            if (NeedStringReplace(whole)) {
                for (NRipBasePtr* entry : *providers)
                    if (auto* variables = dynamic_cast<NRipVariables*>(entry ? entry->Ptr() : nullptr))
                        variables->ReplaceStringVariables(whole, -1, 0, true);
                SetAsString(kRefactored, whole);
            }
        }
        // A variable that no provider filled leaves no usable path, so the URL is stored empty and
        // neither the handler nor the disk is consulted.
        if (url.Data(kUTF8).find("${") != std::string::npos) {
            SetAttributeForKey("URL", "", kRefactored);
            return true;
        }
        // The handler receives both forms: the path before the base folder was added, and the one
        // after it. With base "/jobs/a/" and "img/x.pdf" these are "img/x.pdf" and
        // "/jobs/a/img/x.pdf".
        const NPath kept = url;
        if (url.IsRelative() && !base.Empty())
            url = NPath(base, url).Absolute();
        std::string replacement;
        // A negative answer is reported as a missing file. A non-empty replacement takes the place
        // of the path, and since it may be relative, the path is made absolute once more
        // afterwards.
        if (NRipTicketFile::AskHandler(this, _callback, _callbackData, kept.Data(kUTF8), url.Data(kUTF8),
                                       &replacement) < 0)
            throw QelNotFoundFileException(missingFile(url, text), QelNotFoundFileException::eCode);
        if (!replacement.empty())
            url = NPath(replacement, kUTF8);
        url = url.Absolute();
        url.ResolveAlias();
        // Stored before the file is looked for: Refactor's log takes the resolved name from here
        // if the search fails, and RemoteToLocal reads its input from here if it succeeds.
        SetAttributeForKey("URL", url, kRefactored);
        // Looked for where opening it would look (a missing folder the name
        // climbs through and back is taken as written), never through the
        // name, whose walk would tell whether that folder exists.
        struct stat placed {};
        if (::stat(qelfolders::CanonicalPath(url.Data(kUTF8)).c_str(), &placed) != 0) {
            // A name with blanks at an end is a mistake of the ticket's own,
            // told with its line; any other missing file keeps its kind.
            const std::string missing = missingFile(url, text);
            if (missing != url.Data(kUTF8) && _ticketLine > 0)
                throw QelRuntimeException(
                    "line " + std::to_string(_ticketLine) + ": File not found: " + missing, 0);
            throw QelNotFoundFileException(missing, QelNotFoundFileException::eCode);
        }
        if (RemoteToLocal() != 0)
            throw QelNotFoundFileException(url.Data(kUTF8), QelNotFoundFileException::eCode);
        return true;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return false;
    }
}

int32_t NRipSource::_volumeKind(const NPath& path)
{
    return vol_kind(path.Data(kUTF8).c_str());
}

// Returns 0 when the file was copied and also when it may stay where it is, -1 on failure.
// kNeverCopySources is tested first and so wins over kCopyEverySource; with neither, or outside a
// job, the kind of volume decides.
int32_t NRipSource::RemoteToLocal()
{
    try {
        bool every = false;
        if (auto* job = dynamic_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()))) {
            if (job->Flags() & kNeverCopySources)
                return 0;
            every = (job->Flags() & kCopyEverySource) != 0;
        }
        NString text;
        AttributeForKey("URL", text, kRefactored);
        const NPath url(text);
        if (!every) {
            const int32_t kind = _volumeKind(url);
            if (kind != 2 && kind != 3)
                return 0;
        }
        // The subfolder is named by a checksum of the source's folder, so that "/a/x.pdf" and
        // "/b/x.pdf" normally get separate targets despite their equal file names. The cast to a
        // signed number means the name can begin with a minus.
        NChecksum crc;
        crc.Update(url.Parent().Data(kUTF8));
        // This user's own temporary folder: a copy there is never open to
        // other users of the machine.
        const NPath temp = NPath::Temp();
        // Without a temporary folder the source is used in place, which counts as success.
        if (temp.Empty())
            return 0;
        const NPath folder(temp, std::to_string(int32_t(crc.Checksum())) + "/");
        NFile(folder).CreateFolders();
        const NPath target(folder, url.GetFileName().Data(kUTF8));
        // The share's file is read once, through its descriptor, as every
        // file a ticket names is.
        NString given;
        AttributeForKey("URL", given, kLoaded);
        const NRipTicketFile::TFile source = NRipTicketFile::OpenAnew(this, url, given);
        struct stat read {};
        struct stat kept {};
        // A copy of another state of the file is never taken for this one.
        const bool current = ::fstat(source->fd(), &read) == 0 &&
                             ::stat(target.Data(kUTF8).c_str(), &kept) == 0 && S_ISREG(kept.st_mode) &&
                             kept.st_size == read.st_size && kept.st_mtim.tv_sec == read.st_mtim.tv_sec &&
                             kept.st_mtim.tv_nsec == read.st_mtim.tv_nsec;
        // An existing copy is reused only if it is a regular file whose size and modification time
        // match to the nanosecond; a difference in either leads to a new copy.
        if (!current &&
            qelfolders::SaveFile(target.Data(kUTF8), [&](int fd) {
                // The copy gets the source's times, without which the comparison above would fail
                // on the next run and copy again. They were read before copying began, so a source
                // modified meanwhile will normally no longer match and is copied anew.
                return qelfolders::CopyAll(source->fd(), fd) &&
                       ::futimens(fd, std::array<timespec, 2>{read.st_atim, read.st_mtim}.data()) == 0;
            }) != 0)
            throw QelRuntimeException("NRipSource::Can't copy remote file '" + url.Data(kUTF8) + "'", 0);
        // The URL changes only after the copy is complete. Readers of "URL" then get the local
        // file, while "RemoteURL" keeps the original place.
        SetAttributeForKey("URL", target, kRefactored);
        SetAttributeForKey("RemoteURL", url, kRefactored);
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return -1;
    }
}

// The refactored copy goes before the parent is told, so a parent that calls back into this
// element meets the early return and the calls cannot go round in circles.
void NRipSource::Unrefactor(uint64_t flags)
{
    if (!_getById(kRefactored))
        return;
    _deleteById(kRefactored);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}

int32_t NRipSource::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    NString refactored;
    AttributeForKey("URL", refactored, kRefactored);
    // The test for empty text must come first, as the second one reads the first character. Both
    // cases return 0 with nothing exported.
    if (refactored.Empty() || refactored.Data(kUTF8)[0] == '@')
        return 0;
    NString id, loaded;
    AttributeForKey("Id", id, kLoaded);
    AttributeForKey("URL", loaded, kLoaded);
    NPath url(refactored), reference(loaded);
    const int32_t result = NRipSourceUtils::ExportFile(folder, name, id, url, reference, flags, providers);
    // Only a successful export rewrites the loaded URL; the refactored one still names the file
    // that was exported.
    if (result == 0 && (flags & NRipSourceUtils::kExportRelink))
        SetAttributeForKey("URL", reference, kLoaded);
    return result;
}

// Gives -1 without a refactored copy. A result of 0 does not mean that text was filled: it stays
// untouched when the source has no type or no inline data. Of several data children the first is
// written.
int32_t NRipSource::DataContents(NString& text)
{
    NDataContainer* copy = _getById(kRefactored);
    if (!copy)
        return -1;
    NString type;
    AttributeForKey("type", type, kRefactored);
    if (type.Empty())
        return 0;
    try {
        NDataContainerArray children;
        copy->GetObjectsForKey(copy->GetMainKey() + "." + kDataElement, children);
        if (!children.empty()) {
            std::ostringstream out;
            if (!children.front()->SaveToStream(out, uint64_t(-1)))
                throw QelRuntimeException("The source's inline data cannot be written", 0);
            text = NString(out.str());
        }
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return -1;
    }
}

// Replaces the inline data in the loaded copy only; DataContents reads the refactored copy, so it
// depends on a refactor made after this call. An empty type changes nothing and returns 0.
int32_t NRipSource::SetDataContents(const NString& type, const NString& text)
{
    if (type.Empty())
        return 0;
    NDataContainer* copy = _getById(kLoaded);
    if (!copy)
        return -1;
    int32_t result = 0;
    SetAttributeForKey("type", type, kLoaded);
    NXML data;
    data.Create(kDataElement);
    // Text that is not XML does not stop the method: the type, the data element and the URL are
    // replaced all the same, so -1 does not mean that the source is unchanged.
    try {
        NXML document;
        if (!document.SetAsString(text.Data(kUTF8)))
            throw QelRuntimeException("The source's inline data is not XML", 0);
        NDataContainerArray child;
        child.push_back(new NXML());
        child.front()->Clone(document);
        data.InsertObjectsIntoKey(kDataElement, child);
    } catch (const std::exception& exc) {
        // The source's "Data" is then left empty.
        HandleCaught(exc);
        result = -1;
    }
    const std::string root = copy->GetMainKey();
    // The old data elements are removed before the new one is inserted, because readers take the
    // first they find.
    copy->RemoveObjectForKey(root, std::vector<std::string>{kDataElement});
    NDataContainerArray one;
    one.push_back(new NXML());
    one.front()->Clone(data);
    copy->InsertObjectsIntoKey(root, one);
    // The URL is cleared because the content is now inline; _checkSource accepts an empty URL
    // without looking for a file.
    SetAttributeForKey("URL", "", kLoaded);
    return result;
}
