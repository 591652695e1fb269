#include "NRipCache.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NLog.h"
#include "NNotificationCenter.h"
#include "NRColorations.h"
#include "NRImage.h"
#include "NRImageCallback.h"
#include "NRImagePDF.h"
#include "NRImagePSD.h"
#include "NRImageTIFF.h"
#include "NRImageV.h"
#include "NRJob.h"
#include "NRProfile.h"
#include "NRResourceClass.h"
#include "NRUrl.h"
#include "NRipErrorBoundary.h"
#include "NRipJob.h"
#include "NRipJobXJB.h"
#include "NRipSource.h"
#include "NRipSources.h"
#include "NRipTicketFile.h"
#include "NRipUtils.h"
#include "QelRipEngineExceptions.h"
#include "QelVImage.h"
#include "RipOpenFileLimit.h"

#include <vips/vips.h>

#include <strings.h>

#include <cctype>
#include <chrono>
#include <iterator>
#include <string>
#include <memory>

NIMPLEMENT_DYNAMIC(NRipCache, NRipPlainElement)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr int32_t kRefactored = NRipBaseObject::kRefactored;

bool sameId(const NString& a, const NString& b)
{
    return strcasecmp(a.Data(kUTF8).c_str(), b.Data(kUTF8).c_str()) == 0;
}

// An Id as sameId compares it: two Ids are the same exactly when their
// folded forms are equal (strcasecmp folds each byte by tolower).
std::string foldedId(const NString& id)
{
    std::string text = id.Data(kUTF8);
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Appends `file` to `files` unless a file of its source Id and name is there.
void keepOnce(std::vector<NRipCacheFile>& files, const NRipCacheFile& file)
{
    for (const NRipCacheFile& one : files)
        if (sameId(one.id, file.id) && one.path == file.path)
            return;
    files.push_back(file);
}

bool truthy(const NString& value)
{
    const std::string text = value.Data(kUTF8);
    for (const char* word : {"yes", "true", "on", "enabled", "1", "y"})
        if (strcasecmp(text.c_str(), word) == 0)
            return true;
    return false;
}

NString attribute(NRipSource& source, const char* key)
{
    NString value;
    source.AttributeForKey(key, value, kRefactored);
    return value;
}

// The resource classes the cache can make, by the names of the kind table.
NRObject* makeResource(const std::string& name)
{
    const NRuntimeClass* kinds[] = {NRImageCallback::GetThisClass(), NRImagePSD::GetThisClass(),
                                    NRImagePDF::GetThisClass(),      NRImageTIFF::GetThisClass(),
                                    NRImageV::GetThisClass(),        NRImage::GetThisClass(),
                                    NRColorations::GetThisClass(),   NRUrl::GetThisClass(),
                                    NRJob::GetThisClass(),           NRProfile::GetThisClass()};
    for (const NRuntimeClass* kind : kinds)
        if (kind && name == kind->_className)
            return dynamic_cast<NRObject*>(kind->CreateObject());
    return nullptr;
}

// Equal content, not only an equal CRC-32: the file name and, for images,
// the extra data must agree too.
bool sameResource(NRObject* a, NRObject* b)
{
    if (a == b)
        return true;
    if (!a || !b || a->Checksum() != b->Checksum() || a->GetRuntimeClass() != b->GetRuntimeClass())
        return false;
    auto* ua = dynamic_cast<NRUrl*>(a);
    auto* ub = dynamic_cast<NRUrl*>(b);
    if (ua && ub && ua->GetFileName().ToString() != ub->GetFileName().ToString())
        return false;
    auto* ia = dynamic_cast<NRImage*>(a);
    auto* ib = dynamic_cast<NRImage*>(b);
    if (ia && ib && ia->GetExtraData().Data(kUTF8) != ib->GetExtraData().Data(kUTF8))
        return false;
    auto* callbackA = dynamic_cast<NRImageCallback*>(a);
    auto* callbackB = dynamic_cast<NRImageCallback*>(b);
    if (callbackA && callbackB &&
        (callbackA->GetProviderFunction() != callbackB->GetProviderFunction() ||
         callbackA->GetProviderData() != callbackB->GetProviderData()))
        return false;
    return true;
}

// What sameResource compares that an item keeps while it is held: its
// class, its file name and a provider's function and data, all set before
// the item is stored (its checksum is not: an embedded coloration's changes
// with the text a notification brings). Equal resources have equal keys, so
// the items a resource may be shared with are those filed under its key.
std::string resourceKey(const NRObject* object)
{
    const NRuntimeClass* kind = object->GetRuntimeClass();
    std::string key(reinterpret_cast<const char*>(&kind), sizeof(kind));
    if (const auto* callback = dynamic_cast<const NRImageCallback*>(object)) {
        const auto function = reinterpret_cast<uintptr_t>(callback->GetProviderFunction());
        const auto data = reinterpret_cast<uintptr_t>(callback->GetProviderData());
        key.append(reinterpret_cast<const char*>(&function), sizeof(function));
        key.append(reinterpret_cast<const char*>(&data), sizeof(data));
    }
    if (const auto* url = dynamic_cast<const NRUrl*>(object))
        key += url->GetFileName().ToString();
    return key;
}

// Nested jobs are images too; their class is known by name only.
bool nestedJob(const NRObject* object)
{
    for (const NRuntimeClass* kind = object->GetRuntimeClass(); kind;
         kind = kind->_pfnGetBaseClass ? kind->_pfnGetBaseClass() : nullptr)
        if (std::string(kind->_className) == "NRJob")
            return true;
    return false;
}

QelVImage* imageOf(NRObject* object)
{
    auto* image = dynamic_cast<NRImage*>(object);
    return image ? image->GetImage(nullptr) : nullptr;
}

// The source and the engine's reason, which names the file and tells a
// damaged file from one the engine does not read, in the one form every
// source that cannot be read fails with ("ID not valid: 1 (the file ...
// cannot be read: ...)").
void openOrRaise(NRImage& image, const NPath& path, const NString& id)
{
    if (image.GetImage(nullptr))
        return;
    const std::string reason = image.LoadError().empty()
                                   ? "the file " + path.Data(kUTF8) + " cannot be read"
                                   : image.LoadError();
    throw QelNotValidIDException(id.Data(kUTF8) + " (" + reason + ")", QelNotValidIDException::eCode);
}

} // namespace

NRipCache::NRipCache() : NRipPlainElement("Cache", nullptr) {}

NRipCache::NRipCache(const NPath& folder, NBaseObject* parent) : NRipPlainElement("Cache", folder, parent)
{
    _addObservers();
}

NRipCache::~NRipCache()
{
    _release();
    // A centre that cannot be reached any more has nothing to unregister.
    LoggedTeardown("NRipCache::~NRipCache", [&] { _removeObservers(); });
}

void NRipCache::_copy(const NRipCache& other)
{
    if (&other == this)
        return;
    NRipPlainElement::Clone(const_cast<NRipCache&>(other));
    _release();
    for (const NRipCacheItem& item : other._items) {
        auto* copy = dynamic_cast<NRObject*>(item.object->GetRuntimeClass()->CreateObject());
        if (!copy)
            continue;
        copy->Clone(*item.object);
        _adopt(copy);
        _items.push_back({item.id, item.source, NSharedPtr<NRObject>(copy)});
        _indexLast();
    }
}

void NRipCache::Clone(NRipBaseObject& other)
{
    try {
        if (auto* cache = dynamic_cast<NRipCache*>(&other))
            _copy(*cache);
        else
            NRipPlainElement::Clone(other);
    } catch (const std::exception& exc) {
        // A copy that cannot be made leaves what was copied so far.
        NLog::Error(std::string("NRipCache::Clone: ") + exc.what());
    }
}

NRipCache& NRipCache::operator=(const NRipCache& other)
{
    _copy(other);
    return *this;
}

// --- Queries --------------------------------------------------------------------------------

size_t NRipCache::Size(const NRuntimeClass* kind) const
{
    size_t n = 0;
    for (const NRipCacheItem& item : _items)
        n += item.object->IsKindOf(kind) ? 1 : 0;
    return n;
}

NRipCacheItem* NRipCache::ItemByID(const NString& id)
{
    const auto at = _firstById.find(foldedId(id));
    return at == _firstById.end() ? nullptr : &_items[at->second];
}

NRObject* NRipCache::ObjectCacheByID(const NString& id) const
{
    const auto at = _firstById.find(foldedId(id));
    return at == _firstById.end() ? nullptr : _items[at->second].object.get();
}

void NRipCache::_indexLast()
{
    if (_items.empty())
        return;
    _firstById.try_emplace(foldedId(_items.back().id), _items.size() - 1);
    _byResource[resourceKey(_items.back().object.get())].push_back(_items.size() - 1);
}

void NRipCache::_reindex()
{
    _firstById.clear();
    _byResource.clear();
    for (size_t i = 0; i < _items.size(); ++i) {
        _firstById.try_emplace(foldedId(_items[i].id), i);
        _byResource[resourceKey(_items[i].object.get())].push_back(i);
    }
}

NRObject* NRipCache::ObjectCacheByURL(const NPath& path) const
{
    for (const NRipCacheItem& item : _items)
        if (auto* url = dynamic_cast<NRUrl*>(item.object.get()))
            if (url->GetFileName().ToString() == path.ToString())
                return url;
    return nullptr;
}

bool NRipCache::Empty(int32_t index)
{
    return NRipPlainElement::Empty(index) && _items.empty();
}

bool NRipCache::MaxResolution(double& x, double& y)
{
    x = y = 0;
    bool found = false;
    for (const NRipCacheItem& item : _items) {
        if (!dynamic_cast<NRImage*>(item.object.get()))
            continue;
        NString automatic;
        const bool present = item.source && item.source->AttributeForKey("autoResolution", automatic, kRefactored);
        // A nested job counts only when asked to; other images unless refused.
        const bool nested = nestedJob(item.object.get());
        if (nested ? !(present && truthy(automatic)) : (present && !truthy(automatic)))
            continue;
        if (QelVImage* image = imageOf(item.object.get())) {
            x = std::max(x, image->Xres() * 25.4);
            y = std::max(y, image->Yres() * 25.4);
            found = image->Yres() != 0;
        }
    }
    return found;
}

bool NRipCache::MaxChannels(int32_t& channels)
{
    channels = 0;
    bool found = false;
    for (const NRipCacheItem& item : _items)
        if (QelVImage* image = imageOf(item.object.get())) {
            // A source's transparency is no plate: it shows the page.
            const int32_t colour = image->Bands() - (NRipUtils::_getTransparencyIndex(*image) != -1 ? 1 : 0);
            channels = std::max(channels, colour);
            found = image->Bands() != 0;
        }
    return found;
}

bool NRipCache::MaxBPC(int32_t& bits)
{
    bits = 0;
    bool found = false;
    for (const NRipCacheItem& item : _items)
        if (QelVImage* image = imageOf(item.object.get())) {
            const int32_t depth = int32_t(vips_format_sizeof(image->image()->BandFmt) * 8);
            bits = std::max(bits, depth);
            found = depth != 0;
        }
    return found;
}

bool NRipCache::MaxSpace(int32_t& code)
{
    code = -1;
    int32_t best = 0;
    for (const NRipCacheItem& item : _items) {
        QelVImage* image = imageOf(item.object.get());
        if (!image)
            continue;
        int32_t weight = 0;
        int32_t space = -1;
        switch (image->Type()) {
        case VIPS_INTERPRETATION_MULTIBAND: weight = image->Bands(), space = 0; break;
        case VIPS_INTERPRETATION_B_W:
        case VIPS_INTERPRETATION_GREY16: weight = 100, space = 1; break;
        case VIPS_INTERPRETATION_RGB:
        case VIPS_INTERPRETATION_sRGB: weight = 200, space = 6; break;
        case VIPS_INTERPRETATION_RGB16: weight = 300, space = 6; break;
        case VIPS_INTERPRETATION_CMYK: weight = 400, space = 4; break;
        case VIPS_INTERPRETATION_LABQ: weight = 500, space = 3; break;
        case VIPS_INTERPRETATION_LAB:
        case VIPS_INTERPRETATION_LABS: weight = 600, space = 3; break;
        default: continue;
        }
        if (weight > best) {
            best = weight;
            code = space;
        }
    }
    return code != -1;
}

// --- Start ----------------------------------------------------------------------------------

void NRipCache::_adopt(NRObject* object)
{
    object->SetParent(this);
    object->AddObservers();
}

int32_t NRipCache::Start(NRipSources* sources, int32_t engine, uint64_t, NRipBasePtrArray* providers,
                         const std::vector<NRipCacheFile>& held, NRipBasePtrArray* objects)
{
    if (!sources)
        return 0;
    // Each source is held open while the job runs: a job that needs more
    // files than the process may open is refused now, in words, before a
    // reader somewhere fails for want of a descriptor.
    const uint64_t count = uint64_t(std::distance(sources->Begin(), sources->End()));
    const uint64_t limit = qelre::OpenFileLimit();
    const uint64_t needed = count * qelre::kOpenFilesPerSource + qelre::kOpenFilesReserved;
    if (needed > limit) {
        NErrorHandler::handle(QelRuntimeException(
            "The job's " + std::to_string(count) + " sources need more open files than the process may open (" +
                std::to_string(limit) + ", its limit of open files): about " + std::to_string(needed) +
                "; raise the limit (ulimit -n) to run it",
            0));
        return -1;
    }
    // What the objects made of the resources before may be made of others now.
    _placed.Clear();
    const bool reuse = !_items.empty();
    // Kept by the cache centre for the job's life: the nested jobs made
    // again load later, and their caches find their files there.
    auto* centre = dynamic_cast<NRipCache*>(CacheCenter());
    NRipCache& keeper = centre ? *centre : *this;
    for (const NRipCacheFile& one : held)
        keepOnce(keeper._kept, one);
    std::vector<NRipCacheFile> files = keeper._kept;
    for (const NRipCacheFile& own : HeldFiles())
        keepOnce(files, own);
    for (auto at = sources->Begin(); at != sources->End(); ++at) {
        try {
            NRipJob::StopIfAborted(this, "source");
            _prepare(**at, providers, engine, reuse, files, objects);
        } catch (const vips::VError& exc) {
            NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
            NLog::Error(std::string("NRipCache::Start: Cache error: ") + exc.what());
            return -1;
        } catch (const NException& exc) {
            NErrorHandler::handle(exc);
            NLog::Error("NRipCache::Start: Cache error: " + exc.message());
            return -1;
        } catch (...) {
            NLog::Error("NRipCache::Start: Cache error");
            return -1;
        }
    }
    return 0;
}

void NRipCache::_prepare(NRipSource& source, NRipBasePtrArray* providers, int32_t engine, bool reuse,
                         const std::vector<NRipCacheFile>& held, NRipBasePtrArray* objects)
{
    const NString id = attribute(source, "Id");
    const NString provider = attribute(source, "Provider");
    auto* job = static_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()));

    if (!provider.Empty()) {
        auto callback = std::make_unique<NRImageCallback>();
        _adopt(callback.get());
        void* function = nullptr;
        void* user = nullptr;
        if (job && job->GetSourceProvider(provider, function, user))
            callback->SetProvider(reinterpret_cast<NRImageCallback::Provider>(function), user);
        PushBack(callback.release(), id, &source, reuse);
        return;
    }

    // A zipped container's files all come out before a source is looked at:
    // the loaders recognise, and the cached images open, what is on disk. A
    // failed extraction has been reported; the open below then fails.
    if (auto* container = dynamic_cast<NRipJobXJB*>(ParentKindOf(NRipJobXJB::GetThisClass())))
        container->ExtractXJBAllFiles();

    const NString url = attribute(source, "URL");
    const NPath path(url.Data(kUTF8), kUTF8);
    const std::string bytes = path.Data(kUTF8);
    const NString typeText = attribute(source, "type");
    const std::optional<NString> type =
        typeText.Empty() ? std::nullopt : std::optional<NString>(typeText);
    const std::optional<NPath> file = bytes.empty() ? std::nullopt : std::optional<NPath>(path);
    const bool keptAsIs = !bytes.empty() && (bytes[0] == '@' || bytes[0] == '$');
    const NPath absolute = ParentURL().ToString().empty() ? path.Absolute() : path.Absolute(ParentURL());
    // The source's file, opened once for the job: what classifies it, and
    // every reader of it after, reads this descriptor.
    NRipTicketFile::TFile opened;
    // A start after the first takes the descriptor the source's item holds:
    // a file is opened once a job.
    if (file && !keptAsIs)
        for (const NRipCacheFile& one : held)
            if (sameId(one.id, id) && one.path == absolute.ToString()) {
                opened = one.file;
                break;
            }
    if (file && !keptAsIs && !opened) {
        NString given;
        source.AttributeForKey("URL", given, NRipBaseObject::kLoaded);
        // A missing file is left to the resource, which says so when it
        // opens it.
        opened = NRipTicketFile::OpenAnew(this, absolute, given.Empty() ? url : given, true);
    }
    // Nothing else is opened to classify it, not even a file that appears
    // later at a name that was missing.
    const qelfolders::TReadFile none;
    const std::string kind = NRResourceClass::ForSource(false, type, file, opened ? opened.get() : &none);
    std::unique_ptr<NRObject> object(kind.empty() ? nullptr : makeResource(kind));
    if (!object)
        return; // no resource for this kind: skipped, as an unknown type is
    _adopt(object.get());
    if (auto* image = dynamic_cast<NRImage*>(object.get()); image && job)
        image->SetReadsStop(job->ReadsStop());

    if (auto* resource = dynamic_cast<NRUrl*>(object.get()); resource && !bytes.empty()) {
        resource->SetFileName(keptAsIs ? path : absolute);
        resource->SetOpenedFile(opened);
    }
    // A profile or a nested ticket is its kind by its name, whatever a
    // loader says of its bytes.
    const bool byName = dynamic_cast<NRJob*>(object.get()) || dynamic_cast<NRProfile*>(object.get());
    const bool recognised = !byName && opened && NRResourceClass::LoaderSuffix(*opened).has_value();
    if (auto* nested = dynamic_cast<NRJob*>(object.get())) {
        // Loaded on first use; the arguments and the folder its relative
        // names are read against are the source's.
        NString setId = attribute(source, "SetID");
        nested->SetArguments(setId, truthy(attribute(source, "keepOutput")) ? NRJob::kKeepOutput : 0, providers);
        const NString remote = attribute(source, "RemoteURL");
        NPath folder = nested->GetFileName();
        if (!remote.Empty()) {
            const NPath remotePath(remote.Data(kUTF8), kUTF8);
            folder =
                ParentURL().ToString().empty() ? remotePath.Absolute() : remotePath.Absolute(ParentURL());
        }
        nested->SetParentURL(NPath(folder.Parent()).MakeDirectory());
    } else if (auto* tiff = dynamic_cast<NRImageTIFF*>(object.get())) {
        tiff->SetPage(0);
        if (!_heldEqual(*tiff, id, reuse))
            openOrRaise(*tiff, path, id);
    } else if (auto* pdf = dynamic_cast<NRImagePDF*>(object.get())) {
        if (!job)
            throw std::runtime_error("a PDF source needs its job");
        std::unique_ptr<NDataContainer> document(job->GetData(0));
        if (!document)
            throw std::runtime_error("the job has no document");
        NString sourceId = id;
        pdf->SetData(document.get(), sourceId, objects);
    } else if (auto* v = dynamic_cast<NRImageV*>(object.get())) {
        if (!_heldEqual(*v, id, reuse))
            openOrRaise(*v, path, id);
    } else if (!recognised) {
        if (auto* image = dynamic_cast<NRImage*>(object.get());
            image && !dynamic_cast<NRImagePSD*>(image) && !_heldEqual(*image, id, reuse))
            openOrRaise(*image, path, id);
        if (auto* profile = dynamic_cast<NRProfile*>(object.get())) {
            profile->SetEngine(engine);
            if (profile->LoadFromFile(profile->GetFileName()) != 0)
                throw QelFileCannotOpenException(bytes, QelFileCannotOpenException::eCode);
        }
        if (auto* colorations = dynamic_cast<NRColorations*>(object.get()); colorations && bytes.empty()) {
            NString text;
            if (source.DataContents(text) == 0 && !text.Empty()) {
                colorations->SetData(text.Data(kUTF8).c_str());
                _adopt(colorations);
            }
        }
    }
    PushBack(object.release(), id, &source, reuse);
}

void NRipCache::PushBack(NRObject* object, const NString& id, NRipSource* source, bool reuse)
{
    std::unique_ptr<NRObject> owned(object);
    if (reuse && _itemReuse(object, id))
        return;
    NRipCacheItem item{id, source, NSharedPtr<NRObject>(owned.release())};
    _itemByHash(item);
    _items.push_back(item);
    _indexLast();
}

std::vector<NRipCacheFile> NRipCache::HeldFiles() const
{
    std::vector<NRipCacheFile> files;
    for (const NRipCacheItem& item : _items) {
        if (const auto* resource = dynamic_cast<const NRUrl*>(item.object.get());
            resource && resource->HeldFile())
            keepOnce(files, {item.id, resource->GetFileName().ToString(), resource->HeldFile()});
        // A nested job's sources are the job's files too.
        if (const auto* nested = dynamic_cast<const NRJob*>(item.object.get()); nested && nested->GetJob())
            for (const NRipCacheFile& inner : nested->GetJob()->CacheAddr()->HeldFiles())
                keepOnce(files, inner);
    }
    return files;
}

bool NRipCache::_itemReuse(NRObject* object, const NString& id)
{
    for (auto at = _items.begin(); at != _items.end(); ++at) {
        if (!sameId(at->id, id))
            continue;
        if (sameResource(at->object.get(), object)) {
            if (auto* image = dynamic_cast<NRImage*>(at->object.get()))
                image->Close(); // it reopens on its next use
            return true;
        }
        // Destroyed once the list is whole again: a nested job that goes
        // asks its root cache to forget what its inner cache held.
        const NRipCacheItem gone = *at;
        _items.erase(at);
        _reindex();
        return false;
    }
    return false;
}

const NSharedPtr<NRObject>* NRipCache::_firstEqual(NRObject* object, const std::string& key,
                                                   uint64_t& comparisons) const
{
    const auto filed = _byResource.find(key);
    if (filed == _byResource.end())
        return nullptr;
    // The positions are in the list's order: the first equal one is the
    // first the list holds.
    for (const size_t at : filed->second) {
        ++comparisons;
        if (sameResource(_items[at].object.get(), object))
            return &_items[at].object;
    }
    return nullptr;
}

const NSharedPtr<NRObject>* NRipCache::_sharedWith(NRObject* object)
{
    const std::string key = resourceKey(object);
    if (const NSharedPtr<NRObject>* held = _firstEqual(object, key, _comparisons))
        return held;
    auto* centre = dynamic_cast<NRipCache*>(CacheCenter());
    if (!centre || centre == this)
        return nullptr;
    return centre->_firstEqual(object, key, _comparisons);
}

bool NRipCache::_heldEqual(NRImage& image, const NString& id, bool reuse)
{
    // An unchanged item that a second Start keeps is closed there and the
    // new resource goes: that case opens the new one, as it always did.
    if (reuse)
        for (const NRipCacheItem& item : _items)
            if (sameId(item.id, id))
                return false;
    // An equal resource already held (in this cache or the centre, where a
    // restarted job's sources stay) stands for this one in PushBack. It
    // opened when it was first prepared, from the same descriptor, and
    // opens again on its next use (after the images made of it before are
    // let go): this copy is not opened only to be dropped.
    const NSharedPtr<NRObject>* held = _sharedWith(&image);
    return held && dynamic_cast<NRImage*>(held->get());
}

bool NRipCache::_itemByHash(NRipCacheItem& item)
{
    if (const NSharedPtr<NRObject>* held = _sharedWith(item.object.get())) {
        item.object = *held;
        return true;
    }
    auto* centre = dynamic_cast<NRipCache*>(CacheCenter());
    if (!centre || centre == this)
        return false;
    // A nested job is never shared (its checksum is its own) and must not
    // outlive the cache that is its parent.
    if (!dynamic_cast<NRJob*>(item.object.get())) {
        centre->_items.push_back(item);
        centre->_indexLast();
    }
    return false;
}

// --- Stop, abort, clear, export ---------------------------------------------------------------

void NRipCache::Stop()
{
    _stop(false);
}

void NRipCache::StopForStart()
{
    _stop(true);
}

void NRipCache::_stop(bool restart)
{
    for (NRipCacheItem& item : _items)
        if (auto* image = dynamic_cast<NRImage*>(item.object.get());
            image && !(restart && image->StayOpenForRestart()))
            image->Close();
    _release();
}

void NRipCache::_release()
{
    // A nested job's resource that goes asks its root cache to forget the
    // inner cache's items: the list must not be in the middle of a clear.
    std::vector<NRipCacheItem> items;
    items.swap(_items);
    _firstById.clear();
    _byResource.clear();
    _placed.Clear();
    items.clear();
}

void NRipCache::Forget(const NBaseObject* owner)
{
    std::vector<NRipCacheItem> gone;
    for (auto at = _items.begin(); at != _items.end();)
        if (at->object->GetParent() == owner) {
            gone.push_back(*at);
            at = _items.erase(at);
        } else {
            ++at;
        }
    if (!gone.empty()) {
        _reindex();
        _placed.Clear();
    }
}

int32_t NRipCache::Abort()
{
    try {
        // The shared images hold the sources' pipelines: they go first, so
        // the images can close.
        _placed.Clear();
        if (_items.empty())
            return 0;
        for (NRipCacheItem& item : _items)
            if (auto* image = dynamic_cast<NRImage*>(item.object.get()))
                image->Kill();
        // Each image that no longer holds one is closed; the others are
        // closed by whoever still uses them, which the abort waits for.
        const auto closed = [this] {
            bool open = false;
            for (NRipCacheItem& item : _items)
                if (auto* image = dynamic_cast<NRImage*>(item.object.get()))
                    open = open || image->IsOpen();
            return !open;
        };
        const bool all =
            NRImage::WaitForCloses(closed, std::chrono::steady_clock::now() + std::chrono::seconds(3));
        for (NRipCacheItem& item : _items)
            if (auto* image = dynamic_cast<NRImage*>(item.object.get()); image && !image->IsOpen())
                image->Close();
        return all ? 0 : -1;
    } catch (...) {
        NLog::Error("NRipCache::Abort: Error trying to abort a job ticket");
        return -1;
    }
}

void NRipCache::Clear()
{
    NRipPlainElement::Clear();
    _release();
}

int32_t NRipCache::Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers)
{
    try {
        for (NRipCacheItem& item : _items)
            if (dynamic_cast<NRColorations*>(item.object.get()) &&
                item.object->Export(folder, name, static_cast<unsigned long>(flags), providers) != 0)
                return -1;
        return 0;
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        return -1;
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
        return -1;
    }
}

// --- Observers ----------------------------------------------------------------------------------

namespace {

int onUpdateColorations(void* observer, void* payload)
{
    auto* cache = dynamic_cast<NRipCache*>(static_cast<NBaseObject*>(observer));
    if (cache && payload)
        cache->PostNotification("UpdateColorations", payload);
    return 0;
}

} // namespace

void NRipCache::_addObservers()
{
    _removeObservers();
    if (auto* centre = dynamic_cast<NNotificationCenter*>(NotificationCenter())) {
        centre->addObserver(this, new NNotification("UpdateColorations", this), &onUpdateColorations);
        NRipBaseObject::AddObservers();
    }
    for (NRipCacheItem& item : _items)
        item.object->AddObservers();
}

void NRipCache::_removeObservers()
{
    if (ObserversAdded()) {
        if (auto* centre = dynamic_cast<NNotificationCenter*>(NotificationCenter()))
            centre->removeObserver(this, "UpdateColorations");
        NRipBaseObject::RemoveObservers();
    }
    for (NRipCacheItem& item : _items)
        item.object->RemoveObservers();
}

void NRipCache::AddObservers()
{
    _addObservers();
}

void NRipCache::RemoveObservers()
{
    _removeObservers();
}

void NRipCache::PostNotification(const std::string& name, void* payload)
{
    const auto* update = static_cast<const NRColorations::TUpdateColorations*>(payload);
    const NString id(std::to_string(update->sourceId));
    for (NRipCacheItem& item : _items)
        if (sameId(item.id, id))
            item.object->Notifications(name, payload, item.source);
}
