#pragma once

// NRImage: the image resource of a job source, a raster file opened through
// the image engine on first use (GetImage), or a white canvas in the output's
// space for an object without a source. It answers the "Document.*" job
// variables of its image, keeps named text settings (extra data) that go
// into its checksum, and, through NRColorations, the colorations stored in
// its file. The variants choose a TIFF page or pyramid level
// (NRImageTIFF), check the image engine's own format before opening it
// (NRImageV) or take pixels from a caller's provider (NRImageCallback).
//
// Resolutions are dots per inch here and pixels per millimetre in the image
// engine. Copies start closed (no image, no extra data).
//
// A file is read through the descriptor its source was opened with once
// (NRUrl::OpenedFile): the image engine reads that descriptor, and the
// loader's options (a TIFF page, a PDF page with its render settings) go to
// the loader by name, never into a file name where a ':' or a bracket of
// the path would be taken for options.

#include "NRColorations.h"

#include "QelLoadFile.h"
#include "QelVImage.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NRipBasePtrArray;

class NBaseObject;

// Test seam, null in use: called with the file's path each time a resource
// loads its image from the descriptor its source was opened with.
extern void (*gImageLoadedForTests)(const std::string& path);

class NRImage : public NRColorations {
    NDECLARE_DYNAMIC(NRImage)
public:
    // Space codes of the white canvas: those of the job's output.
    NRImage();
    NRImage(int space, int width, int height, int channels, double xResolution, double yResolution,
            int bitsPerComponent, const char* profile);
    NRImage(const NRImage& other);
    ~NRImage() override;
    using NRColorations::Clone;
    using NRColorations::Load;
    using NRColorations::operator=;

    void UpdateChecksum() override;
    int32_t DataProvider(const char* key, char* buffer, unsigned long* size) override;
    int32_t Close() override;
    int32_t Kill() override;
    bool IsOpen() const override;
    int32_t Load(NRipBasePtrArray* providers) override;
    // Waits until `done` (asked at once, then each time an image of the
    // process closes, on any thread) answers true, or `until`: its answer
    // then. `done` runs under the lock the closes take; it must not close.
    static bool WaitForCloses(const std::function<bool()>& done, std::chrono::steady_clock::time_point until);

    virtual NRImage& operator=(const NRImage& other);
    virtual void Clone(const NRImage& other);
    virtual bool SetExtraData(const std::string& key, NString& value);
    virtual bool GetExtraData(const std::string& key, NString& value);
    // The loader's option text ("" here).
    virtual NString GetExtraData();
    // Owned by the resource; loads lazily; null when it cannot be loaded.
    virtual QelVImage* GetImage(NRipBasePtrArray* providers);
    virtual NPath GetIntermediateFileName() const { return _intermediateFileName; }

    // An image of the source's file of its own, that gives its lines once
    // from the top down to one reader: for the one placement of the source
    // that reads it so, which then holds a few of its lines instead of the
    // whole image (GetImage's image can be read in any order, any number of
    // times, and a file whose decoder gives its lines in order is decoded
    // into memory for it). Invalid where the resource has no such image: a
    // resource of another kind (a TIFF page or pyramid, a PDF page, a PSD,
    // a provider's pixels), one without a file or not open. A decoder that
    // reads its lines in order ends its read with an error at its next line
    // once `stop` is raised (from any thread); a stop of the resource
    // (Kill) stops these images too.
    QelVImage ReadOnceImage(const qelvips::TReadStop& stop = {});
    // Whether the resource is of the kind that has such images (its file
    // opened as it is, by the loader its bytes choose).
    bool GivesReadOnceImages() const;

    // Readies an open resource to serve its job's cache again after a
    // restart (NRipCache::StopForStart: the preview's pages made after the
    // page's) and answers true; false, the resource left as it is, where
    // the cache is to close it instead (the default, and an image stopped
    // by Kill). A resource whose open image holds no decoded pixels (a
    // TIFF's are in the process's pixel cache, under its budgets; a PNG's
    // never asked for pixels, its placements having read it once from the
    // top) stays open, its pages' resources too, and is read from its top
    // again as a new page's source: the preview reads each source once more,
    // never opening and parsing its file again nor holding what the page
    // decoded.
    bool StayOpenForRestart();

    // The stop of the job that reads the resource, set before it opens: once
    // raised, every read of the image it opens fails at its next request,
    // a whole decode for random access included (qelvips::LoadFile).
    void SetReadsStop(const qelvips::TReadStop& stop) { _readsStop = stop; }

    // Holds a copy of `image` as the resource's image.
    void SetImage(const QelVImage& image);
    // Why the last load through the image engine gave no image (its own
    // message); empty after a load that worked.
    const std::string& LoadError() const { return _loadError; }

    // The page an object's "index" names, from 0: a whole number written
    // with digits only, at most kMaxPage; 0 for no index, -1 for any other
    // text.
    static constexpr int32_t kMaxPage = 1000;
    static int32_t PageIndex(const std::string& index);
    // Why `index` of the Object `object` (on `line`, 0 when not known) is
    // refused: it is no page number PageIndex takes.
    static std::string PageIndexRefusal(int32_t line, const std::string& object, const std::string& index);
    // The resource of page `page` of a source of several pages, for the
    // objects that ask for that page: made on the first ask and kept (and
    // closed, stopped and deleted) with this one, so that every object of
    // the job asking for one page shares its image. This resource itself
    // for the page it shows, for a page that is not a whole number from 0,
    // and for a kind that has no pages to choose.
    NRImage* PageResource(int32_t page);
    // The pages of a source of several pages (a PDF, a PostScript program,
    // a TIFF's directories, at most kMaxPage + 1 counted); 0 for a kind that
    // has no pages to choose or where they cannot be counted.
    virtual int32_t PageCount();

protected:
    // Opens `name` (a file of the engine's own, with the older format
    // classes' options after ":") through the image engine and reads its
    // stored information; 0 or -1.
    int32_t _open(const std::string& name);
    // The same for the source's file, with the loader and options below.
    int32_t _open(const NRipTicketFile::TFile& file);
    // The loader that reads the file (empty: the one whose probe takes its
    // bytes) and its options.
    virtual std::string _loader() { return std::string(); }
    virtual std::vector<qelvips::TLoadOption> _loadOptions() { return {}; }
    // An unopened resource like this one showing `page`; null where the
    // kind has no pages to choose (the default) or this one shows it.
    virtual std::unique_ptr<NRImage> _makePage(int32_t page);
    // _open's answer for an image, or for what went wrong.
    template <class Make> int32_t _openWith(Make make);
    // For StayOpenForRestart, with an open image: whether it stays open,
    // its next reads readied as a new page's (here: a PNG whose image has
    // decoded nothing, qelvips::PngHoldsNoPixels; no other).
    virtual bool _readsAnew();

    std::unique_ptr<QelVImage> _image;
    const void* _resourcesData = nullptr;
    uint64_t _resourcesSize = 0;
    void* _informationData = nullptr;
    NPath _intermediateFileName;
    std::string _loadError;

private:
    void _readInformation();
    int32_t _documentKey(const std::string& field, int32_t n, const std::string& sub, std::string& answer);

    std::vector<std::string> _extraKeys;
    std::vector<NString> _extraValues;
    // The file _image was opened from, and the read-once images made of it.
    NRipTicketFile::TFile _openedFrom;
    std::vector<QelVImage> _readOnce;
    qelvips::TReadStop _readsStop;
    // The resources of the other pages objects asked for, by page.
    std::mutex _pagesLock;
    std::map<int32_t, std::unique_ptr<NRImage>> _pages;
};

// The text that names a source giving no image: its Id, and the reason its
// file did not load where the source is an image resource that knows one.
std::string SourceFailureText(const std::string& id, NBaseObject* source);
