#pragma once

#include "STKCustomSuites.h"

#include "qelsdk/PIFormat.h"

#include <cstdint>

// The frame the three Vodiv format bundles share: it receives every call of
// the host's format interface, acquires the bundle's suites for the call,
// keeps the per-document globals block the host stores between calls, and
// hands each selector (1 to 17) to the bundle's routine. Results: -30500 for
// a selector out of range, -108 when the globals cannot be made, the low 16
// bits of a thrown 16-bit number, 21069 for any other exception, -128 when
// the host lacks the buffer suite or the advance callback, -39 / -34 for a
// short read or write.
struct TFormatGlobals {
    int16* result;
    FormatRecord* format;
    struct TBuffer {
        BufferID id;
        char* address;
        int32 size;
    } buffers[3];
    int32 rowBytes;
    void* objects[3]; // the format's record objects of a read or a write
};

using TFormatRoutine = void (*)(TFormatGlobals&);

struct TFormatPlugin {
    // Routines by selector - 1; null does nothing.
    TFormatRoutine routines[17];
    TCustomSuiteRow* suites;
    // Releases the record objects a call left (called by DisposeFormatObjects).
    void (*disposeObjects)(TFormatGlobals&);
};

namespace stk {
constexpr int16 kErrNoTranspose = 1099;
constexpr int16 kErrOtherException = 21069;
constexpr int16 kErrMissingServices = -128;

void PluginRun(const TFormatPlugin& plugin, int16 selector, void* record, intptr_t* data, int16* result);

// True when the host offers the buffer suite and the advance callback;
// otherwise stores -128.
bool CheckForServices(TFormatGlobals& g);
// Takes host buffer `index` of `size` bytes (zeroed); false with the host's
// code stored when it cannot be had.
bool AllocateBuffer(TFormatGlobals& g, int index, int32 size);
void DisposePixelBuffer(TFormatGlobals& g);
// File routines at the current position; nothing when the result is already
// set, the file's error (-39 short read, -34 short write) stored otherwise.
void ReadSome(TFormatGlobals& g, int32 count, void* buffer);
void WriteSome(TFormatGlobals& g, int32 count, const void* buffer);
void SetPosition(TFormatGlobals& g, int64 offset);
// The size of the open file (0 with the error stored when it fails).
int64 FileSize(TFormatGlobals& g);
void SetEndOfFile(TFormatGlobals& g, int64 size);
// Hands the buffer over through the advance callback; its error stored.
void Advance(TFormatGlobals& g);
// True when the host asks for the format's dialog (its play option is to
// display it); a scripted save without it writes the records the document
// carries.
bool ShowsDialog(const TFormatGlobals& g);
// The writers' answer to their save dialog: true to go on; after Cancel the
// result is 1, and -192 when the dialog could not be shown.
bool DialogAccepted(TFormatGlobals& g, long answer);

constexpr ResType K(const char (&s)[5])
{
    return ResType(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
                   uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]));
}
// Adds one of the plug-in's resources (its data beginning with the type) to
// the document's resource blocks; a handle that cannot be made is skipped,
// as the document opens without it.
void AddResource(TFormatGlobals& g, ResType type, int16 id, const uint8_t* bytes, int32 length);
// The first resource of a type the document carries, when it holds exactly
// `length` bytes.
bool FindResource(TFormatGlobals& g, ResType type, uint8_t* out, int32 length);
} // namespace stk
