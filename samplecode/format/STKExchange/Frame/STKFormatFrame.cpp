/*
 * Runs one host call from entry to exit: PluginRun takes the basic suite from the host's record,
 * acquires the bundle's suites, finds the document's globals block and calls the routine for the
 * selector. The other functions are the tools those routines use on that block. They share the
 * host's result word as an error latch: Store keeps the first error, and the file and advance
 * helpers do nothing once it is set. Buffers stay in the globals until DisposePixelBuffer drops
 * them.
 */
#include "STKFormatFrame.h"

#include "qelsdk/PIAbout.h"
#include "qelsdk/PIActions.h"
#include "qelsdk/PIUFile.h"
#include "qelsdk/PIUGlobals.h"
#include "qelsdk/PIUSuites.h"

#include "PSRsrcHandle.h"

#include <cstring>

namespace stk {
namespace {
bool Failed(TFormatGlobals& g)
{
    return *g.result != 0;
}
void Dispose(const TFormatPlugin& plugin, TFormatGlobals& g)
{
    DisposePixelBuffer(g);
    if (plugin.disposeObjects)
        plugin.disposeObjects(g);
}
void Store(TFormatGlobals& g, OSErr e)
{
    if (e && !Failed(g))
        *g.result = int16(e);
}
} // namespace

void PluginRun(const TFormatPlugin& plugin, int16 selector, void* record, intptr_t* data, int16* result)
{
    *result = 0;
    auto* format = selector == formatSelectorAbout ? nullptr : static_cast<FormatRecord*>(record);
    auto* about = selector == formatSelectorAbout ? static_cast<AboutRecord*>(record) : nullptr;
    SPBasicSuite* basic = format ? format->sSPBasic : (about ? about->sSPBasic : nullptr);
    gBasicSuite = basic;
    sSPBasic = basic;
    try {
        // The result is 16 bits wide, so 'Parm' reaches the host as its low half, 'rm': 0x726D, or
        // 29293.
        if (const int32_t code = AcquireCustomSuites(plugin.suites)) {
            *result = int16(code);
        } else if (selector != formatSelectorAbout) {
            bool fresh = false;
            auto* g = data ? static_cast<TFormatGlobals*>(
                                 PIUAllocateGlobals(data, int32(sizeof(TFormatGlobals)), &fresh))
                           : nullptr;
            if (!g) {
                *result = -108;
            } else {
                // A zeroed block means that no buffer and no object is held, which
                // DisposePixelBuffer relies on when it tests the ids.
                if (fresh)
                    std::memset(g, 0, sizeof *g);
                g->result = result;
                g->format = format;
                if (selector >= 1 && selector <= 17) {
                    try {
                        if (TFormatRoutine routine = plugin.routines[selector - 1])
                            routine(*g);
                    } catch (...) {
                        // The host ends a read or write at the first failure
                        // without its finish: its objects go now.
                        Dispose(plugin, *g);
                        // The outer handlers only set the result, so the block has to be unlocked
                        // before the exception goes on to them.
                        PIUUnlockGlobals(data);
                        throw;
                    }
                    // A routine that fails without throwing ends the sequence as well, and the 1
                    // stored after Cancel counts as a failure here.
                    if (*result)
                        Dispose(plugin, *g);
                } else {
                    *result = formatBadSelector;
                }
                PIUUnlockGlobals(data);
            }
        }
    } catch (uint16_t code) {
        *result = int16(code);
    } catch (int16_t code) {
        *result = code;
    } catch (...) {
        *result = kErrOtherException;
    }
    // Runs after a failed acquire too, to give back the rows acquired before the failure. It has
    // to come before gBasicSuite is cleared, since without that pointer the release returns at
    // once.
    ReleaseCustomSuites(plugin.suites);
    PIUSuitesRelease();
    gBasicSuite = nullptr;
}

bool CheckForServices(TFormatGlobals& g)
{
    if (g.format->bufferProcs && g.format->advanceState)
        return true;
    Store(g, kErrMissingServices);
    return false;
}

// The slot must be free, since its id is overwritten, and `index` must be 0 to 2. The memory stays
// locked, so `address` holds until DisposePixelBuffer.
bool AllocateBuffer(TFormatGlobals& g, int index, int32 size)
{
    TFormatGlobals::TBuffer& b = g.buffers[index];
    BufferProcs* procs = g.format->bufferProcs;
    if (const OSErr e = procs->allocateProc(size, &b.id)) {
        Store(g, e);
        // All three slots go, so addresses taken earlier in the same routine are no longer valid.
        DisposePixelBuffer(g);
        return false;
    }
    b.address = procs->lockProc(b.id, false);
    b.size = size;
    std::memset(b.address, 0, size_t(size));
    return true;
}

void DisposePixelBuffer(TFormatGlobals& g)
{
    for (TFormatGlobals::TBuffer& b : g.buffers)
        if (b.id) {
            g.format->bufferProcs->unlockProc(b.id);
            g.format->bufferProcs->freeProc(b.id);
            b = {};
        }
}

void ReadSome(TFormatGlobals& g, int32 count, void* buffer)
{
    if (Failed(g))
        return;
    int32 moved = count;
    const OSErr e = PIUFileRead(g.format->dataFork, &moved, buffer);
    // A short transfer without a file error still counts: 100 bytes asked for and 60 moved stores
    // eofErr.
    Store(g, e ? e : (moved == count ? 0 : eofErr));
}

void WriteSome(TFormatGlobals& g, int32 count, const void* buffer)
{
    if (Failed(g))
        return;
    int32 moved = count;
    const OSErr e = PIUFileWrite(g.format->dataFork, &moved, buffer);
    Store(g, e ? e : (moved == count ? 0 : dskFulErr));
}

void SetPosition(TFormatGlobals& g, int64 offset)
{
    if (!Failed(g))
        Store(g, PIUFileSetPosition(g.format->dataFork, fsFromStart, offset));
}

int64 FileSize(TFormatGlobals& g)
{
    int64 size = 0;
    if (Failed(g))
        return 0;
    // The size is the position at the end of the file, and the file is left there: a caller that
    // reads next must call SetPosition first.
    Store(g, PIUFileSetPosition(g.format->dataFork, fsFromLEOF, 0));
    if (!Failed(g))
        Store(g, PIUFileGetPosition(g.format->dataFork, &size));
    return Failed(g) ? 0 : size;
}

void SetEndOfFile(TFormatGlobals& g, int64 size)
{
    if (!Failed(g))
        Store(g, PIUFileSetEOF(g.format->dataFork, size));
}

void Advance(TFormatGlobals& g)
{
    if (!Failed(g))
        Store(g, g.format->advanceState());
}
// Adds a resource whose data is `bytes`; a handle that cannot be made is
// skipped, as the document opens without it.
void AddResource(TFormatGlobals& g, ResType type, int16 id, const uint8_t* bytes, int32 length)
{
    HandleProcs* procs = g.format->handleProcs;
    Handle h = procs->newProc(length);
    if (!h)
        return;
    std::memcpy(procs->lockProc(h, false), bytes, size_t(length));
    procs->unlockProc(h);
    // Worked on as copies, so the document's handle and size change together and only when the add
    // succeeds.
    Handle rsrc = g.format->imageRsrcData;
    int32 size = g.format->imageRsrcSize;
    if (AddToRsrcHandle(procs, &rsrc, &size, type, id, h, length) == 0) {
        g.format->imageRsrcData = rsrc;
        g.format->imageRsrcSize = size;
    }
    procs->disposeProc(h);
}

// The first block of a type the document carries, when it has `length` bytes.
bool FindResource(TFormatGlobals& g, ResType type, uint8_t* out, int32 length)
{
    HandleProcs* procs = g.format->handleProcs;
    Handle h = nullptr;
    int32 size = 0;
    if (!g.format->imageRsrcData ||
        GetFromRsrcHandle(procs, g.format->imageRsrcData, g.format->imageRsrcSize, type, 1, &h, &size) != 0)
        return false;
    const bool whole = size == length;
    if (whole)
        std::memcpy(out, procs->lockProc(h, false), size_t(length));
    procs->disposeProc(h);
    return whole;
}

} // namespace stk

namespace stk {

bool ShowsDialog(const TFormatGlobals& g)
{
    const PIDescriptorParameters* params = g.format ? g.format->descriptorParameters : nullptr;
    return params && params->playInfo == plugInDialogDisplay;
}

bool DialogAccepted(TFormatGlobals& g, long answer)
{
    if (answer == 1)
        return true;
    // Cancel (2) stores 1; any other answer, such as kDialogUnavailable, stores -192. An error
    // already stored stays.
    Store(g, answer == 2 ? int16(1) : int16(-192));
    return false;
}

} // namespace stk
