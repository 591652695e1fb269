#pragma once

// The rip-CMM engine module's interface: the operations the RIP engine binds
// by name (dlsym) from the module "qelRCMM", and the output information
// record the module fills for its current settings file. The module is an
// outside engine; ours (qelRCMM.cpp) reads an XML settings file (root
// "RipCmmSettings") and stands in for it in the tests and the reference
// settings.
//
// Texts are handed out by the caller-buffer protocol: with a null buffer
// and size 0 the operation answers the text's length; with a buffer it
// writes the text, NUL-terminated, into at most `size` bytes.

#include <cstddef>
#include <cstdint>

namespace qelrcmm {

// The output information record: 18 082 bytes.
constexpr size_t kInfoSize = 18082;
constexpr size_t kSpaceOffset = 0;        // int32: 2 GRAY, 3 RGB, 4 CMYK, 5 LAB, 6 MULTICHANNEL
constexpr size_t kChannelsOffset = 4;     // int32
constexpr size_t kBitsOffset = 8;         // int32
constexpr size_t kEntriesOffset = 12;     // channel entries
constexpr size_t kEntrySize = 266;        // int32 colour index, then a NUL-terminated ink name
constexpr size_t kEntryNameSize = kEntrySize - 4;
constexpr size_t kProfileOffset = 17549;  // NUL-terminated output profile name
constexpr size_t kProfileSize = kInfoSize - kProfileOffset;
// The entries that fit before the profile name.
constexpr int32_t kMaxChannels = int32_t((kProfileOffset - kEntriesOffset) / kEntrySize);

} // namespace qelrcmm

extern "C" {

typedef void* (*qelRCMM_CreateCMMObjProc)(const char* settingsPath, uint64_t flags, void* reserved);
typedef void* (*qelRCMM_GetCMMCallbackProc)(void* handle);
typedef void (*qelRCMM_DeleteCMMObjProc)(void** handle);
typedef double (*qelRCMM_GetOutputDpiProc)(void* handle);
typedef int32_t (*qelRCMM_GetOutputIntProc)(void* handle);
typedef void* (*qelRCMM_GetHalftoneObjProc)(void* handle);
typedef int32_t (*qelRCMM_GetTextProc)(void* handle, char* buffer, int32_t size);
typedef int32_t (*qelRCMM_HalftoneLineProc)(void* halftone, const void* in, void* out, int32_t width);
typedef void (*qelRCMM_DeleteHalftoneObjProc)(void** halftone);
typedef int32_t (*qelRCMM_GetOutputInfoProc)(void* handle, void* record, uint64_t size);
// One line of `width` 8-bit RGB pixels into `width` pixels of the output's
// channel count, 8 bits a sample; 0, or -1 when the engine cannot.
typedef int32_t (*qelRCMM_ProcessMCProc)(void* handle, const void* in, void* out, int32_t width);

} // extern "C"
