#pragma once

// The runners that call a bundle's entry for a play, a file read or write:
// they build the record the bundle's kind expects, call its selectors in
// the host's order and turn what the bundle left behind into the reply.
// Every runner throws HostError with the bundle's result when it fails.

#include <optional>

#include "Bundle.h"
#include "Host.h"

#include "qelsdk/PIFormat.h"
#include "qelsdk/PIImport.h"

#include "../suites/CallbackRecords.h"

namespace qelhost {

// Sends one message to an automation bundle (the host keeps its globals);
// answers the bundle's result.
SPErr automationMessage(Host& host, Bundle& bundle, const char* caller, const char* selector, void* message = nullptr);
// "Reload" once, before the first other message.
void ensureReloaded(Host& host, Bundle& bundle);

std::optional<Descriptor> runAutomation(Host& host, Bundle& bundle, const Descriptor* descriptor, uint32_t option);
std::optional<Descriptor> runFilter(Host& host, Bundle& bundle, const Descriptor& descriptor, uint32_t option);
// `request` is the 'Usng' object of an 'Impr' play.
std::optional<Descriptor> runImport(Host& host, Bundle& bundle, const ObjectValue& request, uint32_t option);
Document& runFormatRead(Host& host, Bundle& bundle, const std::string& path);
void runFormatWrite(Host& host, Bundle& bundle, Document& doc, const std::string& path, const Descriptor& options);

// Calls a filter, import or format entry with one selector; answers its result.
int16_t callSelector(Host& host, Bundle& bundle, int16_t selector, void* record);
// A plug-in's 32-bit code as a failure of the play (HostError), or nothing for 0.
void failOn(int32_t result, const Bundle& bundle, const char* what);
// A dialog the plug-in asked for since `mark` (the count of the host's
// unshown dialogs when the call began) that had no display to be shown on
// fails the call (HostError -30900 naming the first), whatever the plug-in
// answered: a play that asked for its dialog did not do what it was asked.
void failOnUnshownDialog(Host& host, size_t mark);

} // namespace qelhost

namespace qelhost {

TestAbortProc uiHooksSuiteTestAbort();

// One exchange of pixels between a record's buffer and a document's
// channels: the rectangle and planes in the plug-in's frame (rows and
// columns swapped when `transposed`), steps in bytes, 8 or 16 bits.
struct PixelExchange {
    void* data = nullptr;
    Rect rect{};
    int16 loPlane = 0, hiPlane = 0;
    int32 colBytes = 0, rowBytes = 0, planeBytes = 0;
    bool transposed = false;
    bool toDocument = true;
};
void exchangePixels(Document& doc, const PixelExchange& x);

// A document for a plug-in's mode number (0 bitmap ... 13 CMYK64), size, planes and resolution.
Document& documentForPlugin(Host& host, int32_t mode, int32_t depth, int32_t width, int32_t height, int32_t planes,
                            double resolution, const std::string& title);
// The plug-in mode number of a document.
int16 pluginMode(const Document& doc);
// A code from four characters of text.
uint32_t codeOf(const std::string& text);

// Frees the descriptor handle sent in a record and the one the bundle left
// there; answers the bytes of the one left when it is alive (and, unless
// `sentIsReply`, other than the one sent). `sentSerial` is the store's serial
// of the handle sent, taken when it was made.
std::optional<std::string> takeDescriptorHandle(Host& host, Handle sent, uint64_t sentSerial, Handle left,
                                                bool sentIsReply);

// The host procedures every filter, import and format record carries.
template <class R> void fillHostProcs(Host& host, Bundle& bundle, R& r)
{
    r.abortProc = uiHooksSuiteTestAbort();
    r.progressProc = [](int32, int32) {};
    r.bufferProcs = bufferProcs();
    r.resourceProcs = resourceProcs();
    r.handleProcs = handleProcs();
    r.propertyProcs = propertyProcs();
    r.sSPBasic = host.basic();
    r.plugInRef = bundle.ref();
}

// The exchange an import or format record asks for.
template <class R> PixelExchange exchangeOf(const R& r)
{
    PixelExchange x;
    x.data = r.data;
    x.rect = r.theRect;
    x.loPlane = r.loPlane;
    x.hiPlane = r.hiPlane;
    x.colBytes = r.colBytes;
    x.rowBytes = r.rowBytes;
    x.planeBytes = r.planeBytes;
    return x;
}

} // namespace qelhost
