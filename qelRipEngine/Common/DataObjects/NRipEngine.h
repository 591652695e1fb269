#pragma once

// The per-job engine: the renderer of one job ticket and the root of its
// element tree. The job becomes its child, so every element reaches the
// engine's fonts, source cache, temporary folder and notification centre
// through its parents. The engine does not own the job (the handle deletes
// the job after the engine).
//
// Pages. Preprocessing refactors the job and walks its layout's refactored
// tree for "Page" elements in document order (the pages, and the objects
// that repetitions and conditionals make, included), each page with its
// objects and each object with its transformations (the page table); then
// every page is asked for its image, kept in page order. A page index is a
// position in that table. A preprocessing that fails leaves the engine
// flagged, so the next request runs the whole of it again; a successful one
// is not repeated until something marks the engine (DoPreprocess, Empty and
// every setting that changes the tree).
//
// Notifications. The engine observes "Reset", "Invalidate" and "Preprocess"
// and posts "RestoreDefaults" (RestoreDefaults), "InitCache" (Reset) and
// "OutputBPC" with an int32_t payload (SetOutputBPC); every notification it
// makes carries the job as its object, and is delivered synchronously on the
// posting thread.
//
// Temporary folder: made on the first TempCenter with mkdtemp (0700, a name
// nobody can predict) below the user's private temporary folder, shared by
// the job's elements and removed with its contents when the engine goes.
//
// Progress: the "eval" signal of an image being written reaches the caller's
// progress callback as a percentage capped at 100; the write's end reports
// exactly 100 once when it succeeded (EndProgress). The same signal kills
// the image being written once the job's abort was requested from another
// thread (NRipJob::RequestAbort), so the write stops at its next region.
//
// Errors: operations catch at their own level, hand the exception to the
// process's error handler and log an ERROR record naming the operation;
// nothing leaves the destructor. The engine takes no lock: the handle
// serialises the calls on it.

#include "NNotificationCenter.h"
#include "NRipBaseObject.h"
#include "NRipCache.h"
#include "NRipPageProvider.h"
#include "QelVImage.h"
#include "qelRE.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <vips/vips.h>

class NRipFonts;
class NRipJob;
class NRipPage;
class NRipObject;
class NRipTransform;
struct TProofingInfo;

struct re_TRANSFORM {
    NRipTransform* transform = nullptr;
};

struct re_OBJECT {
    NRipObject* object = nullptr;
    std::vector<re_TRANSFORM> transforms;
};

struct re_PAGE {
    NRipPage* page = nullptr;
    std::vector<re_OBJECT> objects;
};

class NRipEngine : public NRipBaseObject, public NRipPageProvider {
    NDECLARE_DYNAMIC(NRipEngine)
public:
    using NotifyFn = int (*)(double percent, void* user);
    using PageNotifyFn = int (*)(int page, int pageCount, void* user);

    // Notification names.
    static constexpr const char* kReset = "Reset";
    static constexpr const char* kInvalidate = "Invalidate";
    static constexpr const char* kPreprocess = "Preprocess";
    static constexpr const char* kRestoreDefaults = "RestoreDefaults";
    static constexpr const char* kInitCache = "InitCache";
    static constexpr const char* kOutputBPC = "OutputBPC";

    NRipEngine(NRipJob* job, NBaseObject* parent);
    ~NRipEngine() override;
    NRipEngine(const NRipEngine&) = delete;
    NRipEngine& operator=(const NRipEngine&) = delete;

    // --- Services of the tree: the parent's when there is one, else own.
    NBaseObject* FontsCenter() override;
    NBaseObject* CacheCenter() override;
    // The folder (as a folder path ending in "/"), made on the first call;
    // empty when it cannot be made (reported).
    NPath TempCenter() override;
    NBaseObject* NotificationCenter() override;
    void AddObservers() override;
    void RemoveObservers() override;

    // --- Pages ---------------------------------------------------------------------
    using NRipBaseObject::Empty;
    // Drop the page images and the table and mark the engine; DoPreprocess 0.
    long DoPreprocess() override;
    void Empty();
    bool NeedPreprocess() const { return _needPreprocess; }
    // Builds the table and the images when marked: 0, or -1 (flag kept),
    // the cause reported: a layout without pages, or a page without an image
    // that its making did not explain, is reported here.
    uint32_t _preprocess();
    // The page as preprocessing would make it, measured rather than composed:
    // the page table built, the page's canvas through its own steps (the same
    // size, bands and format as the composed page), the engine left marked.
    // Raises as PreprocessOrRaise with `failure`, and QelOutOfRangeException
    // for a page outside the table.
    QelVImage _measurePage(int page, const std::string& failure);
    // _preprocess, raising QelRuntimeException `failure` (code 0) when it
    // fails: a QelFailureReported when the cause was reported meanwhile.
    void PreprocessOrRaise(const std::string& failure);
    // Preprocess first; raise QelRuntimeException (code 0) when that fails.
    long PageCount() override;
    // The image of a page; QelOutOfRangeException outside the images.
    QelVImage* GetFromCollection(int page) override;
    // The page element; null outside the table.
    NRipPage* GetFromPages(int page) override;
    NRipPage* _getPageAddr(int page);
    QelVImage* _getPageImage(int page);
    // The page image carrying the output's ink names and display colours;
    // the empty image on failure (logged).
    QelVImage _doPrepareCanvas(int page);
    // The channel names of the page's widest source when its channels are
    // the page's `bands` plates one for one; empty otherwise.
    std::vector<std::string> _sourcePlateNames(int page, int bands);
    // The page table as built by the last preprocessing.
    const std::vector<re_PAGE>& Pages() const { return _pages; }

    // --- Whole-job operations --------------------------------------------------------
    int Invalidate();
    int Reset();
    long RestoreDefaults();
    // -1 without a job; else Empty and the job's Abort.
    long Abort();
    // Sets the output's bits per component through "OutputBPC" and marks the
    // engine.
    void SetOutputBPC(int32_t bits);

    // --- Export (NRipEngineExport.cpp) ---------------------------------------------------
    // Flags of Export.
    static constexpr unsigned long kExportContainer = 0x2;
    static constexpr unsigned long kExportPreview128 = 0x8;
    static constexpr unsigned long kExportPreview256 = 0x10;
    static constexpr unsigned long kExportPreview512 = 0x20;
    static constexpr unsigned long kExportNumbered = 0x40;
    static constexpr unsigned long kExportInfo = 0x80;
    static constexpr unsigned long kExportPreview1024 = 0x800;
    static constexpr unsigned long kExportPreview2048 = 0x1000;
    static constexpr unsigned long kExportDeflate = 0x2000;
    // Writes one page's canvas into folder/name.extension, the empty ones
    // completed from the output settings (the arguments are not changed; the
    // flag has no effect): 0, -1 on failure, -13 when cancelled.
    int ExportToDisk(int page, NPath& folder, NString& name, NString& extension, bool);
    // The same for a given image written as page `page`, with the progress
    // relay attached; `pageDepth` when the image is the page at the output's
    // bits a channel (1, 2 and 4 bits are written as levels, where the
    // format holds them), else it is written at its own depth (a preview).
    int ExportToDisk(const QelVImage& image, int page, NPath& folder, NString& name, NString& extension,
                     bool pageDepth);
    // The writer by extension with the option text of the output settings;
    // the file is made absolute and a link in it resolved.
    int _exportToDisk(const QelVImage& image, int page, NPath& folder, NString& name, NString& extension,
                      bool pageDepth);
    // Empty folder, name and extension taken from the output settings (then
    // the ticket's folder and name); 0, or -1 when the settings cannot be read.
    int _composeOutputFileName(NPath& folder, NString& name, NString& extension);
    // The job ticket with its data as the folder destination/name, or packed
    // as destination/name.xjb (kExportContainer); 0 or -1 (reported). With
    // `storedPreviews` a page's stored preview is copied as its preview; a
    // caller whose job changed since those were made passes false, and every
    // preview is rendered from the job as it is.
    using NRipBaseObject::Export;
    int Export(const char* destination, const char* name, unsigned long flags, bool storedPreviews);

    // --- Settings (NRipEngineSettings.cpp) ------------------------------------------------
    // Each setting but the demand style leaves the engine marked, so the next
    // page request rebuilds the pages with it.
    static constexpr const char* kZoom = "Zoom";
    static constexpr const char* kRestoreDefaultMatrix = "RestoreDefaultMatrix";
    static constexpr const char* kOutputProfile = "OutputProfile";
    static constexpr const char* kOutputRipCMM = "OutputRipCMM";
    static constexpr const char* kProofingProfile = "ProofingProfile";
    // Pages and objects back to the identity matrix, then "Zoom" (two
    // doubles) and "Preprocess"; 0.
    long SetZoom(double x, double y);
    void RestoreDefaultMatrix();
    // "OutputProfile" / "OutputRipCMM" with the arguments in order, then
    // Empty; 0. What an observer raises (the output refusing the profile)
    // reaches the caller and the engine is not emptied.
    long SetOutputProfile(const NString& filename, const NString& cmm, const NString& space,
                          const NString& intent, bool blackPoint, bool whiteProof, bool blackProof,
                          bool hiResPreCalc, bool loResPreCalc, const NString& quality, bool gamutCheck);
    long SetOutputRipCMM(const NString& engine, const NString& fileName, const NString& curve,
                         unsigned long flags);
    // "ProofingProfile", then Empty; a failure is reported and logged and the
    // engine not emptied.
    void SetProofing(const TProofingInfo& proofing);
    // Replaces the post transformations of one page or of every page (-1)
    // with the XML text; 0, or -1 (a page below -1, no pages, an index not
    // below the count; a failure reported and logged, the engine not marked).
    int SetPagePostTransforms(int page, const NString& transformations);
    // Resizes one page or every page (-1) as NRipPage::Resize; 0 or -1 as
    // SetPagePostTransforms, a refused page resize included.
    int ResizePage(int page, const NString& width, const NString& height, unsigned long flags);
    // The key "Page@1.Object@0.Transformation@2.name" walks from the job to
    // the element and hands it the rest; the element's answer, 0 when nothing
    // was addressed, -1 on failure (reported, logged).
    using NRipBaseObject::SendMessage;
    int SendMessage(const char* message, const char* key, const char* value);
    static int _sendMessageByKey(NRipBaseObject* element, const char* message, const char* key,
                                 const char* value);

    // --- Reads (NRipEngineReads.cpp) -------------------------------------------------------
    // The rectangle of the image in the buffer layout of qelRE_GetRect (with
    // the engine's demand style): 0, or -1 (reported, logged) for a short
    // buffer or a failed rendering. Without a buffer, or for a 2-bit image
    // (size -1), only the size, width and height are written.
    int ReadRect(const QelVImage& image, const re_RECT* rect, long* size, unsigned char* buffer, int* width,
                 int* height);
    // The same of a page image, preprocessing first; -1 for a page outside.
    int ReadRect(int page, const re_RECT* rect, long* size, unsigned char* buffer, int* width, int* height);
    // The image before (post 0) or after one transformation of one object of
    // the page, with its interpretation, bands and bits-per-sample mark; -1
    // when there is no such transformation or image.
    int ReadRect(int page, int object, int transformation, int post, const re_RECT* rect, long* size,
                 unsigned char* buffer, int* width, int* height, int* interpretation, int* bands, int* bits);
    // The transformation at those positions of the page table; null outside.
    NRipTransform* _getTransformAddr(int page, int object, int transformation);
    int ReadLine(const QelVImage& image, long line, long count, long* size, unsigned char* buffer, int* width,
                 int* height);
    int ReadLine(int page, long line, long count, long* size, unsigned char* buffer, int* width, int* height);

    // Asynchronous reads (NVImageArea): memory tiles of 128 x 128, or tile
    // files of the given size in the folder; they return when the read has
    // ended, every callback run on the calling thread. 0, or -1 (logged).
    int ReadRectAsync(const QelVImage& image, const re_RECT* rect, qelRE_RectCB tile, qelRE_RectEndCB end,
                      void* userData);
    int ReadRectAsync(int page, const re_RECT* rect, qelRE_RectCB tile, qelRE_RectEndCB end, void* userData);
    int ReadRectAsyncToDisk(const QelVImage& image, const re_RECT* rect, qelRE_RectFileCB tile,
                            qelRE_RectEndCB end, const NPath& folder, const NPath& name, const NString& extension,
                            int tileWidth, int tileHeight, void* userData);
    int ReadRectAsyncToDisk(int page, const re_RECT* rect, qelRE_RectFileCB tile, qelRE_RectEndCB end,
                            const NPath& folder, const NPath& name, const NString& extension, int tileWidth,
                            int tileHeight, void* userData);

    // --- Previews (NRipEnginePreview.cpp) ----------------------------------------------------
    // Flag: ignore the stored preview and render.
    static constexpr unsigned long kPreviewRender = 0x1000000;
    // The page rendered to fit the box, proofed to sRGB, in 8 bits; the
    // empty image on failure (reported, logged). The pages keep the zoom.
    QelVImage _preview(int page, int maxWidth, int maxHeight, const NString& space);
    // The stored preview of the page (unless kPreviewRender; read only as
    // NRipJob::OpenPreviewFile opens it), else the rendered one, in the
    // buffer layout of ReadRect. Without a buffer the size, width and
    // height; 0 or -1. The pages' matrix and proofing are as before the call
    // afterwards.
    int PreviewToMem(int page, int maxWidth, int maxHeight, long* size, unsigned char* buffer, int* width,
                     int* height, const NString& space, unsigned long flags);
    // The preview written as folder/name.extension: the stored preview's
    // bytes copied from NRipJob::OpenPreviewFile's descriptor (a JPEG
    // whatever the extension says, logged when it says otherwise) unless
    // kPreviewRender or there is none, else the page rendered and written by
    // the image export. 0, -1, or the export's result (-13 when cancelled).
    // The pages' matrix and proofing are as before the call afterwards.
    int PreviewToDisk(int page, int maxWidth, int maxHeight, NPath& folder, NString& name, NString& extension,
                      const NString& space, unsigned long flags);

    // --- Callbacks ----------------------------------------------------------------------
    void SetNotifyFn(NotifyFn fn, void* user);
    void SetPageNotifyFn(PageNotifyFn fn, void* user);
    NotifyFn GetNotifyFn() const { return _notify; }
    void* GetNotifyFnUserData() const { return _notifyUser; }
    PageNotifyFn GetPageNotifyFn() const { return _pageNotify; }
    void* GetPageNotifyFnUserData() const { return _pageNotifyUser; }
    // The relay of an image's "eval" progress: the percentage done, capped
    // at 100; nothing without an engine, a callback or a progress record. 0.
    static int Notify_CallBack(VipsImage* image, NRipEngine* engine);
    // Connects the relay to the image's "eval" signal (progress turned on).
    void ConnectProgress(VipsImage* image);
    // Starts a new write's reports; EndProgress(true) then reports exactly
    // 100 unless the last report already was 100; a failed write reports
    // nothing more.
    void BeginProgress() { _lastPercent = -1; }
    void EndProgress(bool succeeded);

    int32_t DemandStyle() const { return _demandStyle; }
    // -1 (no hint) to 3; any other value stores -1.
    void SetDemandStyle(int32_t style) { _demandStyle = style >= -1 && style <= 3 ? style : -1; }
    NRipJob* Job() const { return _job; }
    // The file the caller's export delivers its pages to, as the caller
    // named it (its pages are written into work files first, under other
    // names): what a refusal of a page names. Empty: the written file
    // itself names it.
    void SetDeliveredName(const std::string& file) { _deliveredName = file; }
    const std::string& DeliveredName() const { return _deliveredName; }

    // Observer handlers: (the engine, the payload).
    static int OnResetNotification(void* engine, void* payload);
    static int OnInvalidateNotification(void* engine, void* payload);
    static int OnPreprocessNotification(void* engine, void* payload);

    // Walking callbacks: the element and the list it is appended to.
    static int32_t _iteratePages(NRipBaseObject* page, void* table);
    static int32_t _iterateObjects(NRipBaseObject* object, void* list);
    static int32_t _iterateTransformations(NRipBaseObject* transform, void* list);

private:
    // _preprocess's steps; without `compose` only the page table is built
    // and the engine stays marked.
    uint32_t _prepare(bool compose);
    void _init();
    void _dispose();
    void _post(const char* name, void* payload);
    void _report(double percent);
    NNotificationCenter* _centreOf();

    NRipJob* _job = nullptr;
    NNotificationCenter _centre;
    bool _needPreprocess = true;
    NotifyFn _notify = nullptr;
    void* _notifyUser = nullptr;
    PageNotifyFn _pageNotify = nullptr;
    void* _pageNotifyUser = nullptr;
    std::vector<QelVImage> _images;
    std::vector<re_PAGE> _pages;
    std::unique_ptr<NRipFonts> _fonts;
    NRipCache _cache;
    NPath _tempFolder;
    int32_t _demandStyle = -1;
    std::string _deliveredName;
    double _lastPercent = -1;
};
