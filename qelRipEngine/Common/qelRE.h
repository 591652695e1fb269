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
// extra parameters; JPEG and PNG: compression value). Several files are
// named "<name>_p<page>_c<copy>", "<name>_<title>" or "<name>_<channel>";
// an existing file is replaced whole, or kept with kQelRENeverReplace (the
// new file is "<name>-N"). Outputs get the mode 0666 less the umask.

#include <cstddef>

#define QEL_RE_API __attribute__((visibility("default")))

extern "C" {

typedef int (*qelRE_ErrorHandlerCB)(int code, const char* text, void* userData);
// The source handler is handed to the job, which calls it with a source's
// name and path and takes a C-allocated resolved path from it.
typedef int (*qelRE_SourceHandlerCB)(const char* name, const char* path, char** resolved, void* userData);
typedef int (*qelRE_ColorSubstitutionCB)(int code, void* values, void* userData);
typedef int (*qelRE_ProgressCB)(double percent, void* userData);
typedef int (*qelRE_PageProgressCB)(int page, int pageCount, void* userData);

// qelRE_GetJobFormat's answers.
constexpr int kQelREJobFormatTicket = 0;    // xml or tjb file whose root is Job
constexpr int kQelREJobFormatContainer = 1; // xjb container
constexpr int kQelREJobFormatText = 2;      // the argument is the ticket's XML text
constexpr int kQelREJobFormatNone = 255;
// qelRE_GetJobOutputFileName: a value longer than its buffer.
constexpr int kQelREValueTooLong = -2;

// Flags of qelRE_PreviewToDiskEx and qelRE_ExportToDisk.
constexpr unsigned kQelREPreviewRender = 0x1;
constexpr unsigned kQelREWriteInPlace = 0x20;
constexpr unsigned kQelREThinStrip = 0x100000;
constexpr unsigned kQelRETrace = 0x10;
constexpr unsigned kQelREStraightMove = 0x1000000;
constexpr unsigned kQelRENeverReplace = 0x2000000;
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
QEL_RE_API void* qelRE_CreateJob(const char* job, const char* settings, const char* printScheme,
                                 unsigned flags, qelRE_ErrorHandlerCB errorCallback,
                                 qelRE_SourceHandlerCB sourceResolver,
                                 qelRE_ColorSubstitutionCB colourSubstitution, void* userData);
QEL_RE_API void qelRE_CloseJob(void** job);
QEL_RE_API int qelRE_ExportToDisk(void* job, const char* path, int page, unsigned flags);
QEL_RE_API int qelRE_SetProgressCB(void* job, qelRE_ProgressCB callback, void* userData);
QEL_RE_API int qelRE_SetPageProgressCB(void* job, qelRE_PageProgressCB callback, void* userData);
QEL_RE_API int qelRE_GetImageInfo(const char* path, char* info, size_t capacity);
QEL_RE_API int qelRE_Abort(void* job);
QEL_RE_API int qelRE_GetJobOutputFileName(void* job, char* fileName, size_t fileNameCapacity, char* folder,
                                          size_t folderCapacity, char* format, size_t formatCapacity);
QEL_RE_API int qelRE_GetIsSupportedWriteEncoder(const char* extension);
QEL_RE_API const char* qelRE_GetJobInfo(void* job);
QEL_RE_API int qelRE_GetJobFormat(const char* path);
QEL_RE_API int qelRE_PreviewToDiskEx(void* job, int width, int height, const char* path, unsigned flags,
                                     int page);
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
// The job ticket with its data as the folder path/name, or path/name.xjb
// with kQelREExportContainer; 0 or -1.
QEL_RE_API int qelRE_ExportJob(void* job, const char* path, const char* name, unsigned long flags);
// The refactored ticket saved as XML; 0 or -1.
QEL_RE_API int qelRE_SaveRefactoredJob(void* job, const char* path);

} // extern "C"
