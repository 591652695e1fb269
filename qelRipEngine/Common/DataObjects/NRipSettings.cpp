/*
 * Turns the folder name given in the ticket into an absolute folder and loads the ink schemes
 * found there. Refactor runs _refactor through _refactorOnce; _refactor leaves the work to
 * _checkFolder and turns its false into a log record and -39. _checkFolder reads the name from the
 * loaded attributes and writes the resolved path to the refactored ones, which is where Export
 * later finds the folder to copy. _folder is the base against which the name is resolved.
 */
#include "NRipSettings.h"

#include "NFile.h"
#include "NLog.h"
#include "NRipErrorBoundary.h"
#include "NRipFileResolution.h"
#include "NRipSourceUtils.h"
#include "NRipTicketFile.h"
#include "QelRipEngineExceptions.h"
#include "qelColor.h"

NIMPLEMENT_DYNAMIC(NRipSettings, NRipBaseObject)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr const char* kName = "RipSettings";
constexpr const char* kFoldername = "Foldername";

} // namespace

NRipSettings::NRipSettings() : NRipBaseObject(kName, nullptr) {}

NRipSettings::NRipSettings(const NPath& folder, NBaseObject* parent) : NRipBaseObject(kName, parent), _folder(folder)
{
}

NRipSettings::NRipSettings(NDataContainer* data, const NPath& folder, NBaseObject* parent)
    : NRipBaseObject(kName, data, parent), _folder(folder)
{
}

NRipSettings::NRipSettings(const NRipSettings& other, NBaseObject* parent)
    : NRipBaseObject(other, parent), _folder(other._folder)
{
}

NRipSettings::~NRipSettings() = default;

// When the other element is of a different kind, its base part is still copied and _folder keeps
// its value.
void NRipSettings::Clone(NRipBaseObject& other)
{
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    if (const auto* settings = dynamic_cast<const NRipSettings*>(&other))
        _folder = settings->_folder;
}

NRipSettings& NRipSettings::operator=(const NRipSettings& other)
{
    Clone(const_cast<NRipSettings&>(other));
    return *this;
}

int32_t NRipSettings::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipSettings::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    if (_checkFolder(providers))
        return 0;
    NString written, resolved;
    AttributeForKey(kFoldername, written, kLoaded);
    // _checkFolder stores the resolved path before it looks on disk, so a folder that is missing
    // or does not load is reported with both names, the written one in brackets.
    AttributeForKey(kFoldername, resolved, kRefactored);
    NLogMessage log("NRipSettings", __LINE__, "Refactor", "FATAL");
    if (resolved.Empty())
        log.messageSave("Folder '%s' not found.", written.Data(kUTF8).c_str());
    else
        log.messageSave("Folder '%s (%s)' not found.", resolved.Data(kUTF8).c_str(), written.Data(kUTF8).c_str());
    return -39;
}

// True covers a loaded folder as well as a name that leads to none; false means that an exception
// was caught and handled here.
bool NRipSettings::_checkFolder(NRipBasePtrArray* providers)
{
    try {
        NString name;
        AttributeForKey(kFoldername, name, kLoaded);
        if (name.Empty())
            return true;
        NPath base = _folder;
        // When ProvidedName returns false, the name as it then stands is stored in directory form
        // and the check succeeds without asking the handler or looking on disk.
        if (!NRipFileResolver::ProvidedName(name, base, providers, 0x1)) {
            SetAttributeForKey(kFoldername, NString(NPath(name).MakeDirectory().Data(kUTF8), kUTF8), kRefactored);
            return true;
        }
        NPath path = NRipFileResolver().ResolvePath(name, base);
        path.MakeDirectory();
        // Its ink schemes are files the ticket names too: the job's source
        // handler judges the folder before any of them is read.
        if (!NRipTicketFile::Ask(this, name.Data(kUTF8), path.Data(kUTF8)))
            throw QelNotFoundFileException(path.Data(kUTF8), QelNotFoundFileException::eCode);
        SetAttributeForKey(kFoldername, NString(path.Data(kUTF8), kUTF8), kRefactored);
        if (!NFile(path).Exists())
            throw QelNotFoundFileException(path.Data(kUTF8), QelNotFoundFileException::eCode);
        // Into the job's own list (NRipInkSchemes, in use while the job
        // refactors), never the process's.
        if (qelColor_LoadInkSchemeFolder(path.DataBOM(kUTF8).c_str(), 0) != 0)
            throw QelNotFoundFileException(path.Data(kUTF8), QelNotFoundFileException::eCode);
        return true;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return false;
    }
}

// Gives 0 without exporting when no folder was resolved, ExportFile's own result when that is not
// 0, and -1 for an exception.
int32_t NRipSettings::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NString resolved, written;
        AttributeForKey(kFoldername, resolved, kRefactored);
        if (resolved.Empty())
            return 0;
        AttributeForKey(kFoldername, written, kLoaded);
        NPath reference(written);
        reference.MakeDirectory();
        NPath url(resolved);
        NString id;
        const int32_t result =
            NRipSourceUtils::ExportFile(folder, name, id, url, reference,
                                        flags | NRipSourceUtils::kExportOverwrite | NRipSourceUtils::kExportFolders,
                                        providers);
        if (result != 0)
            return result;
        // Relinking waits for a successful export, so a failed one leaves the written name in the
        // loaded attributes.
        if (flags & NRipSourceUtils::kExportRelink)
            SetAttributeForKey(kFoldername, NString(reference.Data(kUTF8), kUTF8), kLoaded);
        return 0;
    });
}
