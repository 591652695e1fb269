#pragma once

// NRipCache: the job's source cache (element "Cache"). Start turns each entry
// of the job's "Sources" into one prepared resource (the NRObject family)
// kept under the source's Id, in the order of the entries:
//   - an entry with "Provider" becomes an NRImageCallback fed by the job's
//     provider of that name; its "URL" is not looked at;
//   - a file that an image-engine loader reads gets its class from the
//     loader's first suffix through the kind table (NRResourceClass; the
//     loader is the one qelvips::LoaderOf chooses from the file's
//     descriptor, among the foreign loaders, which libvips 8.14's older
//     vips_format_for_file does not see); no table hit
//     gives NRImage. TIFF and V images are opened at once;
//   - any other entry: "type" compared exactly with the kind names, or
//     without one the URL's extension without case (no hit: NRUrl); an
//     entry whose kind has no resource class built here is skipped. A
//     nested job (NRJob) gets its "SetID", "keepOutput" and the providers
//     as arguments and the folder of its "RemoteURL" (else of its file) as
//     its parent URL, and loads on first use; a profile (NRProfile) gets
//     the engine number and is named by its file.
// File names that begin with "@" or "$" are kept as written, others are
// made absolute against the cache's parent URL. Under a job of a zipped
// container (NRipJobXJB) the whole container is extracted before the first
// file source is prepared, so no cached image opens before its file is there.
//
// Sharing: a resource whose checksum, file name and extra data all equal
// those of one already held (in this cache, then in the root job's cache,
// the cache centre) is shared instead of prepared twice. A checksum alone
// never decides: two files can collide in CRC-32. A second Start over a
// filled cache keeps the item of an unchanged source (same Id without case,
// same resource) and closes its image so that it reopens from the file it
// holds; a changed one is dropped and the new item appended. A source whose
// item holds its file open for the same name is not opened again, nor one
// whose file the items (or their nested jobs) held before a Stop: the job's
// restart hands them on, and the cache centre keeps them while it lives, so
// that a nested job made again finds its sources' files there.
// Each file is opened once a job, however often the cache starts (the pages
// made again at a preview's scale, say). An image that an equal resource
// already held stands for is not loaded: the held one loads on its next use.
// The job's restart (StopForStart) leaves open the images that stay open for
// it (a TIFF's, a PNG's that has decoded nothing: NRImage::StayOpenForRestart),
// which the centre hands to the Start after: such a source is loaded once a
// job for its page and preview.
//
// Failure: the first entry that fails stops Start (-1), is handed to the
// error handler and logged "Cache error: %s"; items already made stay.
//
// Resolutions are in dots per inch (the image engine keeps pixels per
// millimetre). A cache is used by the thread that holds its job; the
// resources' reference counts have their own lock.
//
// The cache also holds the job's share of the PDF framework (PdfShare): the
// token under which the framework reads each of the job's PDF files once
// and keeps the job's stop. It lives exactly as long as the cache, and a
// copy of a cache starts a share of its own.
// It also holds the images the job's placed objects share
// (NRipPlacedImages), emptied whenever its items are started, stopped,
// aborted, cleared or released, so none outlives what it was made of.

#include "NRObject.h"
#include "NRipPlacedImages.h"
#include "NRipPlainElement.h"
#include "NRipTicketFile.h"
#include "NSharedPtr.h"
#include "QelPdf.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class NRImage;
class NRipBasePtrArray;
class NRipSource;
class NRipSources;

struct NRipCacheItem {
    NString id;
    NRipSource* source = nullptr; // the entry the item was made from; not owned
    NSharedPtr<NRObject> object;
};

// A source's file as an item holds it open.
struct NRipCacheFile {
    NString id;
    std::string path;
    NRipTicketFile::TFile file;
};

class NRipCache : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipCache)
public:
    NRipCache();
    NRipCache(const NPath& folder, NBaseObject* parent);
    ~NRipCache() override;
    void Clone(NRipBaseObject& other) override;
    NRipCache& operator=(const NRipCache& other);
    using NRipBaseObject::operator=;

    // --- Queries ---------------------------------------------------------------------
    size_t Size() const { return _items.size(); }
    size_t Size(const NRuntimeClass* kind) const;
    NRObject* operator[](size_t index) const
    {
        return index < _items.size() ? _items[index].object.get() : nullptr;
    }
    std::vector<NRipCacheItem>::const_iterator Begin() const { return _items.begin(); }
    std::vector<NRipCacheItem>::const_iterator End() const { return _items.end(); }
    // The first item's object whose Id equals `id` without case; null when none.
    NRObject* ObjectCacheByID(const NString& id) const;
    // The first URL resource whose file name equals `path` byte for byte.
    NRObject* ObjectCacheByURL(const NPath& path) const;
    NRipCacheItem* ItemByID(const NString& id);
    // How many held resources this cache has compared with one it was
    // given, to share an equal one (see _sharedWith), since it was made.
    uint64_t SharingComparisons() const { return _comparisons; }
    bool Empty(int32_t index) override;

    // The largest resolution (dots per inch), band count, depth and space
    // among the images; each answers whether one was found (see the .cpp).
    bool MaxResolution(double& x, double& y);
    bool MaxChannels(int32_t& channels);
    bool MaxBPC(int32_t& bits);
    bool MaxSpace(int32_t& code);

    // --- Changes ----------------------------------------------------------------------
    // 0, or -1 when an entry failed (reported and logged). A source that
    // `held` (or an item of this cache) holds open under the same Id and
    // file name takes that file, opened no more. `objects` resolve the
    // values of the objects a PDF or PostScript source's render settings are
    // gathered from, as the objects' refactor resolves them (none: the
    // values as written).
    int32_t Start(NRipSources* sources, int32_t engine, uint64_t flags, NRipBasePtrArray* providers,
                  const std::vector<NRipCacheFile>& held = {}, NRipBasePtrArray* objects = nullptr);
    // The files the items (and their nested jobs) hold open, for a Start
    // after a Stop.
    std::vector<NRipCacheFile> HeldFiles() const;
    // Takes ownership of `object`.
    void PushBack(NRObject* object, const NString& id, NRipSource* source, bool reuse);
    virtual void Stop();
    // Stop before a Start of the same job's sources: the images that stay
    // open for a restart (NRImage::StayOpenForRestart) are left open, so
    // the Start takes them, shared from the cache centre, as they are.
    void StopForStart();
    // Stops the images' work and waits, up to 3 s, until whoever still uses
    // them has closed them (NRImage::WaitForCloses): 0, or -1 when one stayed
    // open or on error.
    int32_t Abort();
    void Clear() override;
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;
    void AddObservers() override;
    void RemoveObservers() override;
    // Delivers a notification to the objects of the items whose Id is the
    // payload's source Id (an NRColorations::TUpdateColorations).
    void PostNotification(const std::string& name, void* payload);
    // Drops the items whose resource belongs to `owner` (a nested job's
    // cache that goes away while this one shares its resources).
    void Forget(const NBaseObject* owner);
    // The job's share of the PDF framework; its Stop may come from any
    // thread.
    qelvips::PdfJob& PdfShare() { return _pdfShare; }
    // The images the job's placed objects share.
    NRipPlacedImages& PlacedImages() { return _placed; }

private:
    void _copy(const NRipCache& other);
    void _stop(bool restart);
    // Empties the list before its items are destroyed.
    void _release();
    void _prepare(NRipSource& source, NRipBasePtrArray* providers, int32_t engine, bool reuse,
                  const std::vector<NRipCacheFile>& held, NRipBasePtrArray* objects);
    bool _itemReuse(NRObject* object, const NString& id);
    bool _itemByHash(NRipCacheItem& item);
    // The first resource held here, else in the cache centre, equal to
    // `object`; null when none.
    const NSharedPtr<NRObject>* _sharedWith(NRObject* object);
    // The first item's resource of this cache equal to `object`, whose
    // resource key is `key`; counts each comparison in `comparisons`.
    const NSharedPtr<NRObject>* _firstEqual(NRObject* object, const std::string& key,
                                            uint64_t& comparisons) const;
    // Whether PushBack(`image`, `id`, ..., `reuse`) will keep an equal image
    // already held in its place, so that `image` need not be opened.
    bool _heldEqual(NRImage& image, const NString& id, bool reuse);
    void _adopt(NRObject* object);
    // Notes the item just appended to the list in _firstById; _reindex
    // makes the whole index again after items were taken out.
    void _indexLast();
    void _reindex();
    void _addObservers();
    void _removeObservers();

    std::vector<NRipCacheItem> _items;
    // The position of the first item of each Id (folded as the Ids are
    // compared, without regard to case), kept with the list on every
    // change: the look-ups by Id that every object of a page makes cost the
    // same however many sources the job has.
    std::unordered_map<std::string, size_t> _firstById;
    // The positions of the items under each resource key (what sharing
    // compares that a held resource keeps: its class, file name and
    // provider; not its checksum, which may change while it is held), in
    // the list's order, kept with the list as _firstById is: a resource is
    // compared only with those it may be shared with, so a start costs the
    // same per source however many distinct sources the job has.
    std::unordered_map<std::string, std::vector<size_t>> _byResource;
    uint64_t _comparisons = 0;
    // In the cache centre: the files its job's caches held before a Stop,
    // given to the next Start, kept until the centre goes for the nested
    // jobs made again after it.
    std::vector<NRipCacheFile> _kept;
    qelvips::PdfJob _pdfShare;
    NRipPlacedImages _placed;
};
