#pragma once

// The exported function interface of the utilities: file tests, events,
// threads, hot folders, checksums, logs, named events and shared memory,
// through opaque handles and zero-terminated texts. A text that begins with
// the UTF-8 byte-order mark is taken as UTF-8, any other as Mac Roman. Paths
// handed to callbacks are UTF-8 led by the mark. The functions never throw;
// every destroy function accepts null. QEL_UT_API marks the ones the
// utilities library exports; QEL_UT_FRAMEWORK_API the further ones the image
// framework exports as well (its build defines QEL_UT_FRAMEWORK_EXPORTS); the
// text conversions and the notification function no deliverable exports.

#include <cstddef>
#include <cstdint>

#define QEL_UT_API __attribute__((visibility("default")))
#ifdef QEL_UT_FRAMEWORK_EXPORTS
#define QEL_UT_FRAMEWORK_API QEL_UT_API
#else
#define QEL_UT_FRAMEWORK_API
#endif

extern "C" {

typedef int (*qelUT_HotFolderCB)(const char* path, int length, void* data);
typedef int (*qelUT_ThreadFn)(void* data);

// Hot-folder flags of qelUT_CreateHotFolderEx.
constexpr uint32_t kQelUTHotFolderStart = 1;
constexpr uint32_t kQelUTHotFolderRecursive = 2;
constexpr uint32_t kQelUTHotFolderGroupFolders = 4;

QEL_UT_API int qelUT_IsFileAvailable(const char* path);
QEL_UT_API int qelUT_IsFile(const char* path);
// Valid until the same thread calls it again.
QEL_UT_API const char* qelUT_Path_CStr(const char* path);

QEL_UT_API void* qelUT_EventCreate();
QEL_UT_API void qelUT_EventWait(void* event);
QEL_UT_API void qelUT_EventSet(void* event);
QEL_UT_API void qelUT_EventReset(void* event);
QEL_UT_API void qelUT_EventDestroy(void* event);

QEL_UT_API void* qelUT_ThreadCreate();
QEL_UT_API void qelUT_ThreadSetData(void* thread, void* data);
QEL_UT_API void* qelUT_ThreadGetData(void* thread);
QEL_UT_API void qelUT_ThreadStart(void* thread, qelUT_ThreadFn function);
QEL_UT_API void qelUT_ThreadDestroy(void* thread);

QEL_UT_API void* qelUT_CreateHotFolder(const char* folder, long milliseconds, int start, int recursive,
                                       qelUT_HotFolderCB callback, void* data);
QEL_UT_FRAMEWORK_API void* qelUT_CreateHotFolderEx(const char* folder, long milliseconds, uint32_t flags,
                                                   qelUT_HotFolderCB callback, void* data);
QEL_UT_API void qelUT_ActivateHotFolder(void* hotFolder, int on);
QEL_UT_API void qelUT_DisposeHotFolder(void* hotFolder);
// The result of the removal (0, or -1 after a failure); 0 for a null hot folder.
QEL_UT_API int qelUT_DeleteFileFromHotFolder(void* hotFolder, const char* path, int keep);

QEL_UT_API void qelUT_GetCRC(const char* text, uint64_t* result);
QEL_UT_API void qelUT_GetCRCEx(const void* bytes, long length, uint64_t* result);
QEL_UT_API void qelUT_GetFileInfo(const char* path, uint64_t* result);

QEL_UT_FRAMEWORK_API void* qelUT_CreateLogEx(const char* name, const char* folder, int priority,
                                             long rotationCount, int rotationUnit, int nameCreation,
                                             long purgeCount, int purgeUnit, int makeCurrent);
QEL_UT_API void* qelUT_CreateLog(const char* name, const char* folder, int priority, long rotationCount,
                                 int rotationUnit, int nameCreation, long purgeCount, int purgeUnit);
QEL_UT_API int qelUT_LogMessage(void* log, int level, const char* text);
QEL_UT_API void qelUT_DeleteLog(void** log);
QEL_UT_FRAMEWORK_API void* qelUT_GetCurrentLog();

QEL_UT_FRAMEWORK_API void* qelUT_NamedEventCreate(const char* name);
QEL_UT_FRAMEWORK_API void qelUT_NamedEventSet(void* event);
QEL_UT_FRAMEWORK_API void qelUT_NamedEventWait(void* event);
QEL_UT_FRAMEWORK_API void qelUT_NamedEventDestroy(void* event);

QEL_UT_FRAMEWORK_API void* qelUT_SharedMemoryCreate(const char* name, size_t size);
QEL_UT_FRAMEWORK_API char* qelUT_SharedMemoryBeginData(void* memory);
QEL_UT_FRAMEWORK_API char* qelUT_SharedMemoryEndData(void* memory);
QEL_UT_FRAMEWORK_API void qelUT_SharedMemoryDestroy(void* memory);

int qelUT_NotifyFn(const char* text, void* data);

// Writes at most `capacity` bytes, the terminating zero included, cutting the
// text at a character boundary when it does not fit (a capacity of 0 writes
// nothing). Answers the length of the whole result without its zero, so a
// call with no buffer asks for the size.
size_t qelUT_ToUTF8(const wchar_t* text, char* output, size_t capacity, int withMark);
// The same in the platform's wide characters (one code point an element),
// the capacity counted in elements; without `withoutMark` the wide mark the
// strings of the system use (the element 0xFFFE) leads.
size_t qelUT_ToUTF16(const char* text, wchar_t* output, size_t capacity, int withoutMark);
}
