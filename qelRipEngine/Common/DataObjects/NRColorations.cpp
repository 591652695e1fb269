/*
 * Holds a collection of colorations and serves what is derived from it: single colorations,
 * recolouring filters, data by key and the export of the profiles used. The source is either
 * embedded text or the file of the underlying NRUrl, and LoadColorations turns it into the
 * framework handle _colorations when first needed. Filters are cached per coloration and checked
 * by checksum, while samplers are separate wrappers kept per path. _clear releases all three, so
 * pointers handed out earlier end with it. Notifications and SetData replace the embedded text
 * while the object is in use.
 */
#include "NRColorations.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NFile.h"
#include "NLog.h"
#include "NRResourceClass.h"
#include "NRipErrorBoundary.h"
#include "NRipJob.h"
#include "NRipResourceText.h"
#include "NRipSource.h"
#include "NRipSourceUtils.h"
#include "NRipUtils.h"
#include "NXML.h"
#include "QelLoadFile.h"
#include "QelRipEngineExceptions.h"
#include "WColorations.h"
#include "qelCMM.h"
#include "qelColor.h"

#include <strings.h>

#include <cstring>
#include <memory>

NIMPLEMENT_DYNAMIC(NRColorations, NRUrl)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

constexpr uint64_t kMaxColorationsBytes = NRColorations::kMaxFileBytes;

std::string withBOM(const NPath& path)
{
    // An empty path stays an empty string, so a job without a working profile passes "" to the
    // loader.
    return path.Empty() ? std::string() : NString(path.Data(kUTF8), kUTF8).DataBOM();
}

// What the loaders need of the job, empty without one.
struct TJobContext {
    NRipJob* job = nullptr;
    NRipJob::ColorSubstitutionFn substitution = nullptr;
    void* substitutionData = nullptr;
    // Held as strings because the loaders get pointers into them; the context must therefore
    // outlive the load call.
    std::string rgb;
    std::string cmyk;
    int32_t engine = 0;
    // Called with the job as its user data, so the two are set together or both stay null.
    qelColor_ProfileResolver resolver = nullptr;

    explicit TJobContext(NRipJob* owner) : job(owner)
    {
        if (!job)
            return;
        substitution = job->GetColorSustitutionFn();
        substitutionData = job->GetColorSustitutionFnUserData();
        rgb = withBOM(job->WorkingRGBProfile());
        cmyk = withBOM(job->WorkingCMYKProfile());
        engine = job->WorkingCMM();
        resolver = &NRipJob::ResolveSource;
    }
};

// An "XCM" or "XCL" file is read as colorations even where a generic image
// loader of the engine (one that takes any text) would claim it.
bool isColorationsFile(const NPath& path)
{
    const NString extension = path.GetExtension();
    return extension.CompareNoCase("xcm") == 0 || extension.CompareNoCase("xcl") == 0;
}

} // namespace

NRColorations::NRColorations()
{
    AddObservers();
}

NRColorations::NRColorations(const NRColorations& other) : NRUrl(other)
{
    // Only the source is copied, not the loaded collection; the copy loads its own on demand and
    // registers itself as an observer.
    _copyColorations(other);
    AddObservers();
}

NRColorations::~NRColorations()
{
    _clear();
    RemoveObservers();
}

// The handles, filters and samplers are not taken over, because _clear releases them and two
// owners would release them twice.
void NRColorations::_copyColorations(const NRColorations& other)
{
    _clear();
    _colorSamplerPath = other._colorSamplerPath;
    _embeddedText = other._embeddedText;
    _embedded = other._embedded;
}

NRColorations& NRColorations::operator=(const NRColorations& other)
{
    // Assigning an object to itself would otherwise run _clear and throw away its loaded
    // collection.
    if (&other != this) {
        NRUrl::operator=(other);
        _copyColorations(other);
    }
    return *this;
}

void NRColorations::Clone(const NRColorations& other)
{
    *this = other;
}

NRipJob* NRColorations::_job() const
{
    // The parent may be the job itself or an element somewhere below one. With neither, the answer
    // is null and loading goes on without the job's profiles, resolver and substitution.
    NBaseObject* parent = GetParent();
    if (auto* job = dynamic_cast<NRipJob*>(parent))
        return job;
    if (auto* element = dynamic_cast<NRipBaseObject*>(parent))
        return dynamic_cast<NRipJob*>(element->ParentKindOf(NRipJob::GetThisClass()));
    return nullptr;
}

void NRColorations::UpdateChecksum()
{
    // Embedded text takes the place of the file, so the checksum has to follow the text; otherwise
    // a change made through SetData would go unnoticed.
    if (!_embedded) {
        NRUrl::UpdateChecksum();
        return;
    }
    NChecksum crc;
    crc.Update(_embeddedText);
    _checksum = crc.Checksum();
}

bool NRColorations::IsOpen() const
{
    return _colorations != nullptr;
}

int32_t NRColorations::Close()
{
    // Also ends the samplers and cached filters. The source is kept, so the next LoadColorations
    // builds the collection again.
    _clear();
    return 0;
}

int32_t NRColorations::Load()
{
    return Load(nullptr);
}

int32_t NRColorations::Load(NRipBasePtrArray*)
{
    return LoadColorations();
}

// Answers 0 when a collection is held, -2 when there is no file or no collection came out of it,
// -1 after an exception, and otherwise the framework's own code. A held collection is not read
// again, so a caller that wants a reload must delete it first.
int32_t NRColorations::LoadColorations()
{
    if (_colorations)
        return 0;
    try {
        const TJobContext context(_job());
        const char* rgb = context.rgb.c_str();
        const char* cmyk = context.cmyk.c_str();
        // Embedded text wins over the file, which is not even opened then.
        if (_embedded) {
            _colorations = qelColor_LoadColorationsFromStreamWithWP(
                _embeddedText.data(), _embeddedText.size(), -1, rgb, 0, cmyk, 0, context.resolver,
                context.job, context.engine);
        } else {
            // The source's file through its descriptor, whatever its name
            // leads to now.
            const NRipTicketFile::TFile file = OpenedFile(true);
            if (!file)
                return -2; // no file, no collection
            // The extension is tested first, so that a loader accepting any text does not get to
            // treat a colorations file as an image.
            if (!isColorationsFile(_fileName) && NRResourceClass::LoaderSuffix(*file)) {
                // An image file: the colorations stored in its resources.
                void* stored = nullptr;
                const QelVImage image = qelvips::LoadFile(file);
                // Anything but 0 is a failure; whatever was stored by then is deleted here, as
                // _colorations has not taken it over yet.
                if (const long result = NRipUtils::_getRsrcColorationsHndl(image, &stored, context.engine)) {
                    qelColor_DeleteColorations(&stored);
                    return int32_t(result);
                }
                _colorations = stored;
            } else {
                const std::string bytes = NRipTicketFile::ReadAll(*file, kMaxColorationsBytes);
                _colorations =
                    qelColor_LoadColorationsFromStreamWithWP(bytes.data(), bytes.size(), -1, rgb, 0, cmyk, 0,
                                                             context.resolver, context.job, context.engine);
            }
        }
        if (!_colorations)
            return -2;
        // The working profiles are spread through the collection before the job's colour
        // substitution runs over it.
        if (const int32_t result = qelColor_PropagateWorkingProfiles(_colorations))
            return result;
        if (context.substitution)
            return qelColor_ColorationsColorSubstitution(
                _colorations, reinterpret_cast<qelColor_SubstitutionProc>(context.substitution),
                context.substitutionData);
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return -1;
    }
}

void* NRColorations::GetColoration(int index)
{
    // Does not load anything: without a collection the answer is null. Notifications relies on
    // null for an index past the end to finish its loop.
    return _colorations ? qelColor_GetColorationAddr(_colorations, index) : nullptr;
}

// The filter stays owned by _filters, so the caller must not delete it. It lives until the
// coloration's checksum changes and it is requested again, or until _clear.
void* NRColorations::GetColorFilter(int index, void* inkScheme, unsigned space, unsigned short depth,
                                    int channels, unsigned options)
{
    void* coloration = GetColoration(index);
    if (!coloration)
        return nullptr;
    const uint32_t checksum = qelColor_ChecksumColoration(coloration);
    // Looks for a record of this index. If records 0 and 2 exist and coloration 2 has changed,
    // record 0 is stepped over, record 2 is deleted with its filter, and a new one is made below.
    // The iterator advances by itself only where nothing is erased, since erase already returns
    // the next one.
    for (auto it = _filters.begin(); it != _filters.end();) {
        if (it->index != index) {
            ++it;
            continue;
        }
        if (it->checksum == checksum)
            return it->filter;
        // The coloration changed since: its filter no longer recolours it.
        qelColor_DeleteFilter(&it->filter);
        it = _filters.erase(it);
    }
    void* filter = qelColor_CreateFilter();
    if (!filter)
        return nullptr;
    // A filter that cannot be prepared is deleted at once and leaves no record, so the next
    // request tries again.
    if (qelColor_PrepareFilter(filter, coloration, inkScheme, space, depth, channels, options) != 0) {
        qelColor_DeleteFilter(&filter);
        return nullptr;
    }
    // The arguments are kept with the filter because SetData has to prepare it again without its
    // caller.
    _filters.push_back({index, checksum, filter, inkScheme, space, depth, channels, options});
    return filter;
}

void NRColorations::SetData(const char* text)
{
    // Null withdraws the embedded text, after which the checksum comes from the file again.
    if (!text) {
        _embeddedText.clear();
        _embedded = false;
        UpdateChecksum();
        return;
    }
    _embeddedText = text;
    _embedded = true;
    // LoadColorations returns at once while a collection is held, so the old one has to go first.
    // The filters are kept on purpose and brought up to date below.
    qelColor_DeleteColorations(&_colorations);
    if (LoadColorations() != 0) {
        // Text the framework cannot read: the file's colorations stand.
        _embeddedText.clear();
        // Cleared before the second load, since this flag decides between text and file. The
        // collection is deleted again because a load can fail after having made one.
        _embedded = false;
        qelColor_DeleteColorations(&_colorations);
        LoadColorations();
        UpdateChecksum();
        return;
    }
    // The cached filters follow the new collection at once; a coloration
    // whose contents changed still gets a fresh filter on its next request,
    // as its checksum no longer matches the record's.
    for (TColorFilter& record : _filters) {
        void* coloration = GetColoration(record.index);
        // The filter is prepared in place, so a pointer already given out follows the new
        // collection. Where the coloration is gone or preparing fails, the checksum is zeroed to
        // mark the record as out of date for GetColorFilter.
        if (!coloration || qelColor_PrepareFilter(record.filter, coloration, record.inkScheme, record.space,
                                                  record.depth, record.channels, record.options) != 0)
            record.checksum = 0;
    }
    UpdateChecksum();
}

void NRColorations::Notifications(const std::string& name, void* data, NBaseObject* sender)
{
    // Other notifications reach this method too, and are ignored.
    if (name != "UpdateColorations" || !data)
        return;
    const auto* update = static_cast<const TUpdateColorations*>(data);
    const char* text = update->text;
    auto* source = dynamic_cast<NRipSource*>(sender);
    // The sending source stores the same text, so that its own data and this collection do not
    // drift apart.
    if (source && text)
        source->SetDataContents(NString("XCM"), NString(text, kUTF8));
    SetData(text);

    bool digital = false;
    // Goes through the colorations until one is digital or the index runs past the end.
    for (int index = 0; !digital; ++index) {
        void* coloration = GetColoration(index);
        if (!coloration)
            break;
        std::string value;
        // The "Digital" attribute decides when it can be read; only without it does the presence
        // of "Transformations" count. A coloration marked "N" is thus not digital even if it has
        // transformations.
        if (NRipResourceText::Read(
                [&](char* buffer, uint64_t* size) {
                    return qelColor_GetColorationXMLObjectAttr(coloration, nullptr, "Coloration", "Digital", buffer,
                                                               size);
                },
                25, value))
            digital = value == "Y" || value == "y";
        else
            digital = NRipResourceText::Read(
                [&](char* buffer, uint64_t* size) {
                    return qelColor_GetColorationXMLObject(coloration, nullptr, "Transformations", buffer, size);
                },
                0, value);
    }
    // One digital coloration is enough, and only a sender that is a source can be acted on.
    if (source && digital)
        source->Unrefactor(1);
}

int32_t NRColorations::DataProvider(const char* key, char* buffer, unsigned long* size)
{
    // Both branches load the collection on demand, so even a question about size may open and
    // parse the file.
    if (key && !buffer && size && LoadColorations() == 0) {
        // No buffer: the size the data needs, its terminating zero included.
        std::string value;
        if (NRipResourceText::Read(
                [&](char* into, uint64_t* room) { return qelColor_GetColorationsData(_colorations, key, into, room); },
                0, value)) {
            *size = static_cast<unsigned long>(value.size() + 1);
            return 0;
        }
    }
    if (key && buffer && size && LoadColorations() == 0) {
        std::string value;
        if (NRipResourceText::Read(
                [&](char* into, uint64_t* room) { return qelColor_GetColorationsData(_colorations, key, into, room); },
                *size, value) &&
            _answer(value, buffer, size) == 0)
            return 0;
    }
    // Reached for a key the collection does not answer, for missing arguments and after a failed
    // load; the base class then has its turn.
    return NRUrl::DataProvider(key, buffer, size);
}

int32_t NRColorations::Export(NPath& folder, NString& name, unsigned long flags, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&] { return _exportProfiles(folder, name, flags, providers); });
}

int32_t NRColorations::_exportProfiles(NPath& folder, NString& name, unsigned long flags,
                                       NRipBasePtrArray* providers)
{
    // Export does not load: a collection that was never opened has no profiles to export, which
    // counts as success.
    if (!_colorations)
        return 0;
    std::string text;
    if (!NRipResourceText::Read(
            [&](char* buffer, uint64_t* size) {
                return qelColor_GetColorationsXMLObject(_colorations, "Profiles", buffer, size);
            },
            0, text))
        return 0;
    // The framework hands its texts out in Mac Roman where it can (UTF-8
    // behind the mark where it cannot), whatever the declaration says: read
    // as UTF-8, an accented alias would be no file name at all.
    NXML profiles;
    if (!profiles.SetAsString(NString(text).Data(kUTF8)))
        return 0;
    NDataContainerArray entries;
    profiles.GetObjectsForKey(profiles.GetMainKey(), entries);
    NRipJob* job = _job();
    for (NDataContainer* entry : entries) {
        const std::string kind = entry->GetMainKey();
        // Other elements under the root describe no profile file and are passed over.
        if (strcasecmp(kind.c_str(), "ProfileInfo") != 0 && strcasecmp(kind.c_str(), "ProofingInfo") != 0)
            continue;
        std::string alias, profileName;
        entry->GetMainAttributeByName("Alias", alias);
        entry->GetMainAttributeByName("ProfileName", profileName);
        if (alias.empty() && profileName.empty())
            continue;
        std::string path;
        // The alias is tried as a file path first. Only if no such file exists is the profile
        // resolved by alias and name, with the job's resolver when there is a job, and its path
        // asked of the opened profile.
        if (!alias.empty() && NFile(NPath(alias, kUTF8)).Exists()) {
            path = alias;
        } else if (void* profile =
                       qelColor_ResolveProfile(alias.c_str(), profileName.c_str(),
                                               job ? &NRipJob::ResolveSourceName : nullptr, job, 0)) {
            char found[1024] = {0};
            // The path is taken only on success and cut at the buffer's size; otherwise it stays
            // empty and the profile is reported as not found below.
            if (qelCMM_GetProfileInformation(static_cast<qelCMM_Profile>(profile), qelCMM_InfoPath, found,
                                             sizeof found) == 0)
                path.assign(found, strnlen(found, sizeof found));
            // The profile was opened only to learn its path, so it is closed whether or not that
            // worked.
            auto handle = static_cast<qelCMM_Profile>(profile);
            qelCMM_CloseProfile(&handle);
        }
        // A missing profile is logged and skipped; it does not stop the export of the others.
        if (path.empty()) {
            NLogMessage log(__FILE__, __LINE__, "Export", "FATAL");
            log.messageSave("Coloration profile '%s' not found.", (alias.empty() ? profileName : alias).c_str());
            continue;
        }
        if (path[0] == '@')
            continue;
        NString id;
        NPath file(path, kUTF8), reference(path, kUTF8);
        // The first file that cannot be exported ends the loop with its code; files exported
        // before it are not removed here.
        if (const int32_t result = NRipSourceUtils::ExportFile(folder, name, id, file, reference, flags, providers))
            return result;
    }
    return 0;
}

int32_t NRColorations::LoadColorsampler(const NPath& path)
{
    // Remembered before anything is loaded, so it names the last sampler asked for, even if
    // loading it fails.
    _colorSamplerPath = path;
    // One wrapper per path: asking again for a loaded sampler does nothing.
    if (_isLoaded(path))
        return 0;
    try {
        // A file's colorations come through its descriptor, as text, read
        // before anything is made that a failure would leave behind.
        const std::string bytes =
            _embedded ? std::string() : NRipTicketFile::ReadAll(*OpenedFile(), kMaxColorationsBytes);
        // Refers to one of two strings that both outlive the load call, so embedded text is not
        // copied.
        const std::string& text = _embedded ? _embeddedText : bytes;
        WColorations* wrapper = qel_InitColorations();
        if (!wrapper)
            throw QelInvalidDLLException("Can't initialize coloration lib module", QelInvalidDLLException::eCode);
        const TJobContext context(_job());
        const std::string sampler = withBOM(path);
        const int result = qel_LoadColorationsFromStream(
            wrapper, text.data(), uint32_t(text.size()), sampler.c_str(), 0, unsigned(-1),
            reinterpret_cast<WColorations::TCallback>(context.substitution), context.substitutionData,
            context.resolver, context.job);
        // A failed wrapper is ended here and not recorded, so a later call with the same path
        // starts afresh.
        if (result != 0) {
            qel_EndColorations(wrapper);
            return result;
        }
        // From here _samplers owns the wrapper, and _clear ends it.
        _samplers.emplace_back(wrapper, path);
        return 0;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return -1;
    }
}

// Finds only samplers that LoadColorsampler has loaded before; for any other path the answer is
// null and nothing is loaded.
CColoration* NRColorations::GetColoration(const NPath& path, int index)
{
    for (auto& [wrapper, held] : _samplers)
        if (held.Data() == path.Data())
            return qel_GetColorations(wrapper, index);
    return nullptr;
}

bool NRColorations::_isLoaded(const NPath& path) const
{
    // Paths are compared by their text, so two spellings of one file count as two samplers.
    for (const auto& entry : _samplers)
        if (entry.second.Data() == path.Data())
            return true;
    return false;
}

// Releases what was built but leaves _embeddedText, _embedded and the sampler path alone, so the
// object can load again afterwards. Being safe to repeat matters here, as Close, assignment and
// the destructor may follow one another.
void NRColorations::_clear()
{
    for (auto& entry : _samplers)
        qel_EndColorations(entry.first);
    _samplers.clear();
    qelColor_DeleteColorations(&_colorations);
    for (TColorFilter& record : _filters)
        qelColor_DeleteFilter(&record.filter);
    _filters.clear();
}
