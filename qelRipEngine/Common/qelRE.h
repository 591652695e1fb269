#pragma once

// The exported C interface of the RIP engine bundle `qelRipEngine`: the names
// a program binds by name at run time (the queue monitor does, never linking
// the engine). Every text is zero-terminated UTF-8 led by the UTF-8
// byte-order mark (EF BB BF). Job handles are opaque; calls on one handle
// are serialised by the engine. A call on a handle reports to that handle's
// own error callback; a report from outside any handle's call goes to the
// earliest registration of the process still present. The functions never
// throw.
//
// qelRE_GetJobOutputFileName is given each buffer's capacity in bytes (the
// terminating zero included) and never writes past it nor more than 4096
// bytes into one buffer: a value that does not fit leaves every buffer empty
// and answers kQelREValueTooLong. qelRE_GetJobOutputFileNameEx is the same
// without the 4096-byte limit: each buffer's capacity is the only bound.
//
// qelRE_ExportToDisk writes every page (-1) or one page of the job, each copy
// and, for a split output, each channel, to the path given; options may
// follow its file name after ":" (TIFF: compression, "tile,WxH" or "strip",
// extra parameters; JPEG and PNG: compression value), unless the flag
// kQelREPlainPath says the path is a name only. Several files are
// named "<name>_p<page>_c<copy>", "<name>_<title>" or "<name>_<channel>";
// an existing file is replaced whole, or kept with kQelRENeverReplace (the
// new file is "<name>-N"). Outputs get the mode 0666 less the umask.

#include <cstddef>

#define QEL_RE_API __attribute__((visibility("default")))

extern "C" {

typedef int (*qelRE_ErrorHandlerCB)(int code, const char* text, void* userData);
// The source handler is handed to the job, which calls it with a source's
// name and path and takes a C-allocated resolved path from it. It is asked
// about every file the ticket names, at every level (sources, nested
// tickets, the files of output settings and transforms), when the name is
// resolved and again, with the path the engine is about to read (links
// resolved), when the file is opened: a negative answer then refuses the
// file, and a path given then is not used. A container job's own extracted
// files are not asked about. The ticket file of qelRE_CreateJob is opened
// once, the same way, and the handler asked about the path opened; the
// job's check, load, warnings and a container's entries read that open
// file only, never the ticket's name again.
typedef int (*qelRE_SourceHandlerCB)(const char* name, const char* path, char** resolved, void* userData);
typedef int (*qelRE_ColorSubstitutionCB)(int code, void* values, void* userData);
typedef int (*qelRE_ProgressCB)(double percent, void* userData);
typedef int (*qelRE_PageProgressCB)(int page, int pageCount, void* userData);
// Asked on the loading thread at every element while qelRE_CreateJobStoppable
// (or qelRE_CreateJobCapped) reads the ticket: a non-zero answer stops the
// load. It must be cheap.
typedef int (*qelRE_StopCB)(void* userData);
// Tiles of an asynchronous read, in image coordinates clipped to the image;
// a non-zero answer stops the read. Memory tiles: the pixels are valid only
// during the call, rowBytes is the stride between their rows (samples
// unpacked, one byte a sample for 1-bit images), bitsPerSample the image's
// mark. File tiles: the path is UTF-8 led by its byte-order mark.
typedef int (*qelRE_RectCB)(int left, int top, int width, int height, void* pixels, int rowBytes, int bands,
                            int bitsPerSample, void* userData);
typedef int (*qelRE_RectFileCB)(int left, int top, int width, int height, const char* path);
typedef void (*qelRE_RectEndCB)(void* userData);

// qelRE_GetJobFormat's answers.
constexpr int kQelREJobFormatTicket = 0;    // xml or tjb file whose root is Job
constexpr int kQelREJobFormatContainer = 1; // xjb container
constexpr int kQelREJobFormatText = 2;      // the argument is the ticket's XML text
constexpr int kQelREJobFormatNone = 255;
// qelRE_GetJobOutputFileName: a value longer than its buffer.
constexpr int kQelREValueTooLong = -2;
// The error callback's code of a warning, no error: the job goes on (a
// ticket element the engine does not read, named with its line). A job
// tells its first kQelREShownWarnings; the number of those after them comes
// in one more warning as the call that found them ends.
constexpr int kQelREWarning = 1000;
constexpr int kQelREShownWarnings = 100;

// Flags of qelRE_PreviewToDiskEx and qelRE_ExportToDisk.
constexpr unsigned kQelREPreviewRender = 0x1;
constexpr unsigned kQelREWriteInPlace = 0x20;
constexpr unsigned kQelREThinStrip = 0x100000;
constexpr unsigned kQelRETrace = 0x10;
constexpr unsigned kQelREStraightMove = 0x1000000;
constexpr unsigned kQelRENeverReplace = 0x2000000;
// The path is a file name and nothing else: a ":" in it is part of the name,
// never the start of writer options. A caller whose path comes from a ticket
// (the queue monitor, qelRipTicket) passes it, so the file written is the one
// it names.
constexpr unsigned kQelREPlainPath = 0x4000000;
// With kQelRENeverReplace: the one file the caller names (a job of one page,
// one copy, not split) takes that very name or the export fails, saying the
// name was taken, and nothing is written under another; so a caller that
// shows the name shows the file written. The files the engine names itself
// (pages, copies, plates) still go beside a taken name.
constexpr unsigned kQelREOnlyThisName = 0x10000000;
// With kQelRENeverReplace: each file goes into its folder by the folder's
// descriptor, the folder opened with no link followed in any part of its
// path; a folder replaced by a link while the job ran fails the export, and
// nothing is written where the link leads. The caller names the output with
// its links resolved.
constexpr unsigned kQelRENoLinkInFolder = 0x20000000;
// Flags of qelRE_ExportJob.
constexpr unsigned long kQelREExportContainer = 0x2;
constexpr unsigned long kQelREExportPreview128 = 0x8;
constexpr unsigned long kQelREExportNumbered = 0x40;
constexpr unsigned long kQelREExportInfo = 0x80;
constexpr unsigned long kQelREExportDeflate = 0x2000;

QEL_RE_API int qelRE_InitLibrary();
QEL_RE_API int qelRE_InitLibraryWithCache(int cacheMiB);
QEL_RE_API int qelRE_DoneLibrary();
QEL_RE_API void qelRE_SetActiveThreads(int count);
// qelRE_SetJobLimits: the caps every job made after it holds for its life.
// A page beyond maxPagePixels (width x height at the output's resolution) or
// maxPageBytes (its uncompressed output: pixels x bands x bytes a sample) is
// refused before any of it is rendered; a ticket with more than
// maxTicketObjects objects (its pages' "Object" elements, those in
// conditionals and repetitions included) is refused before they are built.
// A program sets them once at start, after qelRE_InitLibraryWithCache and
// before it makes any job or thread; without the call the defaults hold. A
// value that is not a positive number keeps its default, and the answer is
// then -1 (else 0).
constexpr double kQelREDefaultMaxPagePixels = 2e10;
constexpr double kQelREDefaultMaxPageBytes = 1.6e11;
constexpr long long kQelREDefaultMaxTicketObjects = 100000;
QEL_RE_API int qelRE_SetJobLimits(double maxPagePixels, double maxPageBytes, long long maxTicketObjects);
QEL_RE_API void* qelRE_CreateJob(const char* job, const char* settings, const char* printScheme,
                                 unsigned flags, qelRE_ErrorHandlerCB errorCallback,
                                 qelRE_SourceHandlerCB sourceResolver,
                                 qelRE_ColorSubstitutionCB colourSubstitution, void* userData);
// The same, the load stopped once `stop` answers non-zero: within an
// element, the call then answers null with the cancellation ("Process
// cancelled") reported, as an abort of a job's later call is. A program
// that may have to stop a job while it loads (a queue's Cancel, a signal)
// makes its jobs through it; a null `stop` is qelRE_CreateJob.
QEL_RE_API void* qelRE_CreateJobStoppable(const char* job, const char* settings, const char* printScheme,
                                          unsigned flags, qelRE_ErrorHandlerCB errorCallback,
                                          qelRE_SourceHandlerCB sourceResolver,
                                          qelRE_ColorSubstitutionCB colourSubstitution, void* userData,
                                          qelRE_StopCB stop);
// The most a ticket file (xml, tjb) may hold that the engine reads whole;
// a larger one fails its job, the report naming the file and the cap.
constexpr long long kQelREDefaultMaxTicketBytes = 1LL << 30;
// The same again, the ticket file (or container) read only while it holds
// at most maxTicketBytes bytes as its job reads it: a larger one fails the
// load, reported as "<file>: it is <size> bytes, over the ticket size cap
// of <cap> bytes (MaxTicketSize)". A caller that admits tickets up to a cap
// of its own (the queue monitor's hot folder) passes it, so a ticket that
// grew past it after it was admitted is never read whole. A value that is
// not a positive number, or is above kQelREDefaultMaxTicketBytes, leaves
// the engine's own cap.
QEL_RE_API void* qelRE_CreateJobCapped(const char* job, const char* settings, const char* printScheme,
                                       unsigned flags, qelRE_ErrorHandlerCB errorCallback,
                                       qelRE_SourceHandlerCB sourceResolver,
                                       qelRE_ColorSubstitutionCB colourSubstitution, void* userData,
                                       qelRE_StopCB stop, long long maxTicketBytes);
QEL_RE_API void qelRE_CloseJob(void** job);
QEL_RE_API int qelRE_ExportToDisk(void* job, const char* path, int page, unsigned flags);
QEL_RE_API int qelRE_SetProgressCB(void* job, qelRE_ProgressCB callback, void* userData);
QEL_RE_API int qelRE_SetPageProgressCB(void* job, qelRE_PageProgressCB callback, void* userData);
QEL_RE_API int qelRE_GetImageInfo(const char* path, char* info, size_t capacity);
QEL_RE_API int qelRE_Abort(void* job);
QEL_RE_API int qelRE_GetJobOutputFileName(void* job, char* fileName, size_t fileNameCapacity, char* folder,
                                          size_t folderCapacity, char* format, size_t formatCapacity);
QEL_RE_API int qelRE_GetIsSupportedWriteEncoder(const char* extension);
// The job's information XML (stored, or built anew when the job changed or
// flag 0x4000000 asks for ink coverage); answers the size a buffer needs and
// copies only into a buffer that holds it.
QEL_RE_API int qelRE_GetJobInfo(void* job, char* buffer, size_t size, unsigned long flags);
QEL_RE_API int qelRE_GetJobFormat(const char* path);
// A preview fitted into width by height: the job's stored preview, or with
// kQelREPreviewRender a rendering; page -1 writes every page. Either goes
// to the path as an export does, under kQelRENeverReplace and
// kQelREStraightMove (a file there is kept with kQelRENeverReplace, the
// preview taking "<name>-N"). 0 or -1.
QEL_RE_API int qelRE_PreviewToDiskEx(void* job, int width, int height, const char* path, unsigned flags,
                                     int page);
QEL_RE_API int qelRE_PreviewToDisk(void* job, int width, int height, const char* path, unsigned flags);
QEL_RE_API const char* qelRE_VersionLibrary();

// The library's life and its handle-free calls.
QEL_RE_API int qelRE_InitLibraryWithCacheEx(int cacheMiB, unsigned flags);
QEL_RE_API int qelRE_Flush();
QEL_RE_API int qelRE_FlushJob(const char* containerPath);
// The libvips interpretation for a source provider's space code; -1 for a
// code without one.
QEL_RE_API int qelRE_ImageProviderSpace(int space);
QEL_RE_API int qelRE_GetPages();
QEL_RE_API int qelRE_GetPrintRect();
QEL_RE_API int qelRE_GetPrintInfo();
// 0 ticket file, 1 container, 2 ticket text, -1 anything else; the callback
// (may be null) receives why a text or file is not a ticket.
QEL_RE_API int qelRE_GetJobFormatEx(const char* job, qelRE_ErrorHandlerCB errorCallback);
QEL_RE_API int qelRE_Reset(void* job);
QEL_RE_API int qelRE_SetErrorHandlerCB(void* job, qelRE_ErrorHandlerCB callback, void* userData);
QEL_RE_API int qelRE_SetSourceProviderCB(void* job, const char* sourceId, void* callback, void* userData);

// Output files.
QEL_RE_API int qelRE_GetJobOutputFileNameEx(void* job, char* fileName, size_t fileNameCapacity, char* folder,
                                            size_t folderCapacity, char* format, size_t formatCapacity);
// 1 when the whole text is an extension the engine writes (reads), with
// regard to case ("tif", "TIF"; not "Tif"), else 0.
QEL_RE_API int qelRE_IsSupportedWriteEncoder(const char* extension);
QEL_RE_API int qelRE_IsSupportedReadEncoder(const char* extension);
// The file the job's last qelRE_ExportToDisk delivered at `index` (from 0,
// in the order written: every page, copy or plate under the name it took),
// as UTF-8 led by the byte-order mark with its zero: 0; 1 when it delivered
// fewer files (none after a failure before its first); kQelREValueTooLong
// when the buffer cannot hold it (then an empty text); -1 for no handle.
QEL_RE_API int qelRE_GetExportedFile(void* job, int index, char* buffer, size_t capacity);
// The job ticket with its data as the folder path/name, or path/name.xjb
// with kQelREExportContainer; 0 or -1.
QEL_RE_API int qelRE_ExportJob(void* job, const char* path, const char* name, unsigned long flags);
// The refactored ticket saved as XML; 0 or -1.
QEL_RE_API int qelRE_SaveRefactoredJob(void* job, const char* path);


// Settings of an open job and information read from it. Settings that
// change the output (zoom, output profile, resize, post transformations) make
// the job's stored previews and information files stale. The information
// functions answer the size a buffer needs (its terminating zero included) and
// copy only into a buffer that holds it; a short buffer is left untouched.
QEL_RE_API int qelRE_SetZoom(void* job, double zoom);
// A zoom of 0 or less on either axis is refused (-1, one report, code 0).
QEL_RE_API int qelRE_SetZoomEx(void* job, double zoomX, double zoomY);
QEL_RE_API int qelRE_SetProofingProfile(void* job, const char* profile, const char* cmm, const char* intent,
                                        bool blackPoint);
QEL_RE_API int qelRE_SetProofingProfileEx(void* job, const char* proofingProfile, const char* outputProfile,
                                          const char* cmm, const char* intent, bool blackPoint, bool whiteProof,
                                          bool blackProof);
// Always -1 with one report: the RIP colour engine cannot be set here.
QEL_RE_API int qelRE_SetOutputRipCMM(void* job, const char* engine, const char* file, const char* curve);
QEL_RE_API int qelRE_SetOutputRipCMMEx(void* job, const char* engine, const char* file, const char* curve,
                                       unsigned long flags);
QEL_RE_API int qelRE_SetOutputProfile(void* job, const char* profile);
// cmm 0 lcms, 1 adobe, 2 native (else none); intent 0 perceptual,
// 1 saturation, 2 relative, 3 absolute, 4 match (else relative); quality
// 0 draft, 1 normal, 2 hq (else normal).
QEL_RE_API int qelRE_SetOutputProfileEx(void* job, const char* profile, unsigned long cmm, const char* space,
                                        unsigned long intent, bool blackPoint, bool whiteProof, bool blackProof,
                                        bool hiResPreCalc, bool loResPreCalc, unsigned long quality,
                                        bool gamutCheck);
QEL_RE_API int qelRE_UpdateRipSettings(void* job, const char* settings);
QEL_RE_API int qelRE_SetOutputPrintScheme(void* job, const char* path);
// page -1: every page.
QEL_RE_API int qelRE_ResizePage(void* job, int page, const char* width, const char* height);
QEL_RE_API int qelRE_ResizePageEx(void* job, int page, const char* width, const char* height,
                                  unsigned long flags);
QEL_RE_API int qelRE_SetPagePostTransform(void* job, int page, const char* transforms);
// Posts the message to the job's observers of that name with the address of
// a record { int value; void* userData; }.
QEL_RE_API int qelRE_SendMessage(void* job, const char* message, int value, void* userData);
// The key "Page@1.Object@0.angle" addresses one element; always 0.
QEL_RE_API int qelRE_SendObjectMessage(void* job, const char* message, const char* key, const char* value);
QEL_RE_API int qelRE_PageInfo(void* job, char* buffer, size_t size, unsigned page, unsigned flags);
// The output profile's bytes; its size, 0 without one, -1 on failure.
QEL_RE_API int qelRE_GetJobProfile(void* job, char* buffer, size_t size, int page);
// The page's coverage and histogram text; -1 for a buffer too small for it.
QEL_RE_API int qelRE_PageHistogram(void* job, char* buffer, size_t size, int page);
// The output channels of a colour-engine transform file: 0 no file, -1 no
// transform, -2 a failure.
QEL_RE_API int qelRE_ChromundCMM_GetChannels(const char* transformFile, const char* parameters);


// Reads of rendered pixels. A rectangle is left, top, right, bottom in pixels
// of the page image, right and bottom exclusive; -1 in left or top means 0,
// in right or bottom the image's width or height; right and bottom beyond
// the image are cut to it. The buffer receives the rows top to bottom, each
// width x bands samples of the image's format, no padding; a 1-bit image's
// rows are packed eight samples a byte, most significant bit first (a
// non-zero sample is a 1), each row ending on a byte. A 2-bit image cannot be
// read. *size: in, the buffer's length; out, the bytes the rectangle needs.
// A buffer shorter than that is refused (-1, one report) and left untouched.
// A negative page reads page 0.
typedef struct re_RECT {
    int left;
    int top;
    int right;
    int bottom;
} re_RECT;
QEL_RE_API int qelRE_GetRect(void* job, const re_RECT* rect, unsigned char* buffer, long* size, int* width,
                             int* height, int page);
// flags 0x40000, 0x80000, 0x100000: the image library's demand style 0, 1
// or 2 for this and later reads (the highest bit set wins).
QEL_RE_API int qelRE_GetRectEx(void* job, const re_RECT* rect, unsigned char* buffer, long* size, int* width,
                               int* height, int page, unsigned flags);


// The image before (after 0) or after one transformation of one object of
// the page, with its libvips interpretation, bands and bits per sample.
QEL_RE_API int qelRE_GetRectTransform(void* job, const re_RECT* rect, unsigned char* buffer, long* size,
                                      int* width, int* height, int* interpretation, int* bands, int* bits,
                                      int page, int object, int transform, int after);
// Asynchronous reads: the rectangle tile by tile (memory tiles of 128 x 128;
// tile files "<name>_<column>_<row>.<extension>" of the given size in the
// folder, a partial last column or row on a white tile). They return when
// the read has ended; every callback runs on the calling thread, the end
// callback once after the last tile (not after a callback that stopped it).
QEL_RE_API int qelRE_GetRectAsync(void* job, const re_RECT* rect, qelRE_RectCB tile, qelRE_RectEndCB end,
                                  int page, void* userData);
QEL_RE_API int qelRE_GetRectAsyncToDisk(void* job, const re_RECT* rect, qelRE_RectFileCB tile,
                                        qelRE_RectEndCB end, int page, void* userData, const char* folder,
                                        const char* name, const char* extension, int tileWidth, int tileHeight);

// A preview of a page in memory (8-bit sRGB rows without padding): the
// job's stored preview fitted into width x height unless the job changed
// since, else with kQelREPreviewRender the page rendered to fit; the real
// width and height are written back. The size in bytes; -1 ("Preview not
// found", a short buffer), reported only when the preprocessing fails.
QEL_RE_API int qelRE_PreviewToMem(void* job, int* width, int* height, char* buffer, size_t size,
                                  unsigned long flags);
QEL_RE_API int qelRE_PreviewToMemEx(void* job, int* width, int* height, char* buffer, size_t size,
                                    unsigned long flags, unsigned page);

// Image utilities without a job; they never raise. Compare: 1 when the two
// files hold the same pixels and embedded profile, else 0 (a failure too).
QEL_RE_API int qelRE_ImageCompare(const char* first, const char* second);
// The same, writing the difference image under a name made from the given one.
QEL_RE_API int qelRE_ImageCompareEx(const char* first, const char* second, const char* difference);
// The image information document of a file: the text length + 1, -1 on
// failure or for a buffer without room for the text and its zero ("Size
// error"). The callback (may be null) hears this call's errors only.
QEL_RE_API int qelRE_GetImageInformation(const char* file, unsigned long flags, char* buffer, int size,
                                         qelRE_ErrorHandlerCB callback, int* options);
QEL_RE_API int qelRE_GetImageInfoEx(const char* file, unsigned long flags, char* buffer, int size,
                                    qelRE_ErrorHandlerCB callback);
// Resources stored in an image file by kind (0 all colorations, 1 the
// coloration of the id, 2 ICC profile, 3 thumbnail, 4 channel names,
// 5 channel colours, 6 repeat, 7 fabric simulation) or by name
// ("Colorations": kind 1, or 0 for the id 0xFFFF; "Lumetra": 7; any other
// name -1): the resource's size, copied when the buffer holds it; -1.
QEL_RE_API int qelRE_GetImageResource(const char* file, const char* name, int id, void* buffer, int size);
QEL_RE_API int qelRE_GetImageResourceEx(const char* file, int kind, int id, void* buffer, unsigned long size);
// With *block null the reader allocates the block (the caller frees it).
QEL_RE_API int qelRE_GetImageResourcePtr(const char* file, const char* name, int id, void** block, int size);
QEL_RE_API int qelRE_GetImageResourcePtrEx(const char* file, int kind, int id, void** block,
                                           unsigned long size);
// Updates the resource in the file (saved beside it, then renamed): 0, or
// with a buffer the resource read back; -1 ("Update resource failed").
QEL_RE_API int qelRE_UpdateImageResource(const char* file, const char* name, int id, void* buffer, int size);
QEL_RE_API int qelRE_UpdateImageResourceEx(const char* file, int kind, int id, void* buffer,
                                           unsigned long size);
// The texture point of a point of a simulation panel stored in the file:
// 0, or -1 ("Texture is not valid").
QEL_RE_API int qelRE_CalculateVirtualTexturePt(const char* file, int panel, int x, int y, long* textureX,
                                               long* textureY);

} // extern "C"
