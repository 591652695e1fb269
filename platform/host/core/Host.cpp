/*
 * Runs the single host of a process: it hands out suites of functions by name and version, owns
 * the open documents and carries out the events played to it. A play goes through execute, which
 * picks the handler; play then journals the outcome, turns host errors into result codes and
 * notifies listeners. C entry points receive no host argument, so they find it through gHost. The
 * mutex is recursive because a handler or notifier may call back into the host on the same thread.
 * Dialogs are answered from the host's responders.
 */
#include "Host.h"

#include "EmbeddedProfile.h"
#include "LentMergedImage.h"

#include "ResourceBlocks.h"
#include "plugins/Bundle.h"
#include "suites/Objects.h"
#include "suites/Suites.h"

#include "qelsdk/PISuiteNames.h"
#include "qelsdk/PlugPlug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qelhost {

// Defined with the commands and queries.
std::optional<Descriptor> runCommand(Host& host, uint32_t event, const Descriptor& d, uint32_t option);
Descriptor runQuery(Host& host, const Reference& reference);
PIChannelPort makeDocumentPort(Host& host, PlanePtr plane, bool writable);
std::optional<Descriptor> runImportCommand(Host& host, const Descriptor& d, uint32_t option);

namespace {

// Not an owner: the constructor sets it as its last step and the destructor clears it as its last
// step.
Host* gHost = nullptr;

// The suite is reached through a function rather than a stored pointer, so the table can be built
// before any host exists.
struct SuiteEntry {
    const char* name;
    int32_t version;
    const void* (*suite)();
};

// Gives getters of different return types the one signature the table needs. The getter is a
// template argument, so each use is a plain function pointer with no state.
template <class T, T* (*F)()> const void* as() { return F(); }

// Name and version together form the key, so one name may appear twice, as the handle suite does,
// with a different function table for each version.
const SuiteEntry kSuites[] = {
    {kSPBasicSuite, kSPBasicSuiteVersion, [] { return static_cast<const void*>(Host::current().basic()); }},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, as<SPPluginsSuite, pluginsSuite>},
    {kASZStringSuite, kASZStringSuiteVersion1, as<ASZStringSuite, zstringSuite>},
    {kPSActionControlSuite, kPSActionControlSuiteVersion, as<PSActionControlProcs, actionControlSuite>},
    {kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion, as<PSActionDescriptorProcs, actionDescriptorSuite>},
    {kPSActionReferenceSuite, kPSActionReferenceSuiteVersion, as<PSActionReferenceProcs, actionReferenceSuite>},
    {kPSActionListSuite, kPSActionListSuiteVersion, as<PSActionListProcs, actionListSuite>},
    {kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, as<PSChannelPortsSuite1, channelPortsSuite>},
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, as<PSColorSpaceSuite1, colorSpaceSuite>},
    {kPSHandleSuite, kPSHandleSuiteVersion1, as<PSHandleSuite1, handleSuite1>},
    {kPSHandleSuite, kPSHandleSuiteVersion2, as<PSHandleSuite2, handleSuite2>},
    {kPSBufferSuite, kPSBufferSuiteVersion1, as<PSBufferSuite1, bufferSuite>},
    {kPSUIHooksSuite, kPSUIHooksSuiteVersion1, as<PSUIHooksSuite1, uiHooksSuite>},
    {kPSResourceSuite, kPSResourceSuiteVersion, as<PSResourceSuite3, resourceSuite>},
    {kPSPropertySuite, kPSPropertySuiteVersion, as<PSPropertySuite1, propertySuite>},
    {kPSGetFileListSuite, kPSGetFileListSuiteVersion4, as<PSGetFileListSuite4, getFileListSuite>},
    {kPSAliasSuite, kPSAliasSuiteVersion1, as<PSAliasSuite, aliasSuite>},
};

// Asks for the host without throwing, so that having no host reaches the C caller as an error code
// and not as an exception.
SPErr AcquireSuite(const char* name, int32 version, const void** suite)
{
    Host* h = Host::currentOrNull();
    return h ? h->acquireSuite(name, version, suite) : kSPSuiteNotFoundError;
}

SPErr ReleaseSuite(const char* name, int32 version)
{
    Host* h = Host::currentOrNull();
    return h ? h->releaseSuite(name, version) : kSPSuiteNotFoundError;
}

// Two null names count as equal, and a null never equals a real string; strcmp must not see
// either.
Boolean IsEqual(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// A request for 0 bytes still gets a block of one byte, so a null result can only mean that memory
// ran out.
SPErr AllocateBlock(size_t size, void** block)
{
    if (!block)
        return kSPBadParameterError;
    *block = std::malloc(size ? size : 1);
    return *block ? 0 : kSPOutOfMemoryError;
}

SPErr FreeBlock(void* block)
{
    std::free(block);
    return 0;
}

// When this fails, the old block is still valid and *out is untouched, so the caller keeps its
// data. Size 0 is raised to 1 because realloc with 0 may free the block. A null block makes this a
// plain allocation.
SPErr ReallocateBlock(void* block, size_t size, void** out)
{
    if (!out)
        return kSPBadParameterError;
    void* p = std::realloc(block, size ? size : 1);
    if (!p)
        return kSPOutOfMemoryError;
    *out = p;
    return 0;
}

SPErr Undefined() { return kSPUnimplementedError; }

} // namespace

Host::Host(HostConfig config) : _config(std::move(config))
{
    // Throwing here leaves gHost pointing at the first host, since the destructor does not run for
    // an object whose constructor threw.
    if (gHost)
        throw HostError(kErrNotAvailable, "a host exists already in this process");
    // The callback holds this host's address, so the host must stay in place while the store can
    // report.
    _store.onMisuse = [this](const std::string& what) { reportMisuse(what); };
    // Built-in services are flagged so that execute can prefer a bundle for the same event, and a
    // registered service over both.
    for (const ServiceEntry& e : builtInServices())
        _services[_strings.id(e.eventString)] = Service{e.handler, true};
    gHost = this;
}

// The order matters: shutdown runs while documents, store and gHost are all still there, each
// document's resource handles go before the store is emptied, and gHost is cleared last so that
// code called on the way can still find the host.
Host::~Host()
{
    try {
        shutdown();
    } catch (...) {
        // A destructor: a shutdown that fails leaves the process to end anyway.
    }
    for (auto& d : _documents)
        dropResourceHandles(*this, d->id, 0);
    _store.clear();
    gHost = nullptr;
}

// For callers that cannot go on without a host; those that can report its absence use
// currentOrNull.
Host& Host::current()
{
    if (!gHost)
        throw HostError(kErrNotAvailable, "no host");
    return *gHost;
}

Host* Host::currentOrNull() { return gHost; }

SPBasicSuite* Host::basic()
{
    // The entries are matched to the struct's fields by position, so their order must follow the
    // declaration of SPBasicSuite. One static table serves every caller.
    static SPBasicSuite suite = {AcquireSuite, ReleaseSuite,    IsEqual,  AllocateBlock,
                                 FreeBlock,    ReallocateBlock, Undefined};
    return &suite;
}

// Both name and version must match exactly; there is no fallback to a near version. Apart from bad
// parameters, each outcome is journaled, and a failure sets *suite to null so the caller is not
// left with an old pointer.
SPErr Host::acquireSuite(const char* name, int32_t version, const void** suite)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (!name || !suite)
        return kSPBadParameterError;
    // Compares the name alone, so a refused suite is refused in all its versions.
    if (refuseSuite && *refuseSuite == name) {
        _journal.add(std::string("acquire refused \"") + name + "\" " + std::to_string(version));
        *suite = nullptr;
        return kSPSuiteNotFoundError;
    }
    for (const auto& e : kSuites)
        if (version == e.version && std::strcmp(name, e.name) == 0) {
            *suite = e.suite();
            _journal.add(std::string("acquire \"") + name + "\" " + std::to_string(version));
            return 0;
        }
    _journal.add(std::string("acquire unknown \"") + name + "\" " + std::to_string(version));
    *suite = nullptr;
    return kSPSuiteNotFoundError;
}

// Keeps no count of acquisitions: a release only checks that the name and version are in the
// table, and repeating it gives the same answer.
SPErr Host::releaseSuite(const char* name, int32_t version)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (!name)
        return kSPBadParameterError;
    for (const auto& e : kSuites)
        if (version == e.version && std::strcmp(name, e.name) == 0)
            return 0;
    return kSPSuiteNotFoundError;
}

void Host::reportMisuse(const std::string& what)
{
    // Recorded before the abort, so both the list and the journal have the entry by the time a
    // strict host stops.
    _misuse.push_back(what);
    _journal.add("misuse " + what);
    if (_config.strictOwnership)
        std::abort();
}

// Falls back to the last document in the list when the target id matches none, so the result is
// null only when no document is open.
Document* Host::target()
{
    if (Document* d = documentById(_targetId))
        return d;
    return _documents.empty() ? nullptr : _documents.back().get();
}

Document& Host::requireTarget()
{
    if (Document* d = target())
        return *d;
    throw HostError(kErrNoSuchObject, "no document");
}

// The pointer is borrowed from the list and is valid only until that document is closed.
Document* Host::documentById(uint32_t id)
{
    for (auto& d : _documents)
        if (d->id == id)
            return d.get();
    return nullptr;
}

Document& Host::newDocument(const std::string& title, ImageMode mode, int32_t depth, int32_t width, int32_t height,
                            double resolution, bool transparent)
{
    // Written as !(resolution > 0) so that a NaN is refused along with zero and negative values.
    if (width < 1 || height < 1 || width > 300000 || height > 300000 || !(resolution > 0))
        throw HostError(kErrParam, "bad document size");
    if (depth != 1 && depth != 8 && depth != 16)
        throw HostError(kErrParam,
                        "bad depth " + std::to_string(depth) + ": a document's depth is 1, 8 or 16");
    // Compares two truths, so it refuses both a bitmap of depth 8 and an RGB document of depth 1.
    if ((mode == ImageMode::Bitmap) != (depth == 1))
        throw HostError(kErrParam, "bitmap documents have depth 1, and only they");
    // The document is made whole at once: one the machine cannot hold is
    // refused with its size before any of it is allocated.
    {
        // A throwaway document, used only to ask how many channels the mode has.
        Document shape;
        shape.mode = mode;
        const uint64_t channels = uint64_t(shape.modeChannelCount());
        // Rows are rounded up to whole bytes: at depth 1 a width of 10 gives (10 + 7) / 8 = 2
        // bytes a row, at depth 16 it gives 167 / 8 = 20. The 64-bit factors keep the largest
        // allowed sides from overflowing.
        const uint64_t planeBytes = (uint64_t(width) * uint64_t(depth) + 7) / 8 * uint64_t(height);
        // One byte a pixel, or two at depth 16. It is counted even for a document that will be
        // opaque, so the limit does not depend on the transparent argument.
        const uint64_t transparencyBytes = uint64_t(width) * uint64_t(height) * (depth == 16 ? 2 : 1);
        // Multichannel counts as 0 because no layer is made for it below. With three channels,
        // 1000 x 1000 at depth 8 comes to 3,000,000 + 1,000,000 bytes.
        const uint64_t bytes =
            mode == ImageMode::Multichannel ? 0 : channels * planeBytes + transparencyBytes;
        if (bytes > kLargestDocumentBytes)
            throw HostError(kErrParam, "\"" + title + "\" is " + std::to_string(width) + " x " +
                                           std::to_string(height) + " pixels of " + std::to_string(channels) +
                                           (channels == 1 ? " channel" : " channels") + " at " +
                                           std::to_string(depth) + (depth == 1 ? " bit" : " bits") +
                                           " and their transparency (" + std::to_string(bytes) +
                                           " bytes): more than the limit of " +
                                           std::to_string(kLargestDocumentBytes) + " bytes a document");
    }
    auto doc = std::make_unique<Document>();
    doc->title = title;
    doc->width = width;
    doc->height = height;
    doc->resolution = resolution;
    doc->mode = mode;
    doc->depth = depth;
    const int32_t n = doc->modeChannelCount();
    doc->modeVisible.assign(size_t(n), true);
    doc->modeTargeted.assign(size_t(n), true);
    // The starting palette is a grey ramp of 256 entries of three equal bytes: entry 128 is 128,
    // 128, 128.
    if (mode == ImageMode::Indexed) {
        for (int i = 0; i < 256; ++i)
            doc->palette.append(3, char(i));
    }
    if (mode != ImageMode::Multichannel) {
        // Bitmap and indexed documents get a background even when transparency was asked for; the
        // request is dropped without an error.
        const bool canBeTransparent = mode != ImageMode::Bitmap && mode != ImageMode::Indexed;
        Layer& first = transparent && canBeTransparent ? doc->addLayer("Layer 1", true) : doc->addBackground(255);
        doc->targetLayers = {first.id};
    }
    if (mode == ImageMode::RGB)
        doc->profileName = _config.workingRGB;
    else if (mode == ImageMode::CMYK)
        doc->profileName = _config.workingCMYK;
    // Must follow the lines that set mode and profileName, as it chooses the profile from both.
    EmbedWorkingProfile(*doc);
    return adopt(std::move(doc));
}

// Takes ownership, gives the next id and makes the document the target. The returned reference
// survives later additions, because the list holds pointers and growing it does not move the
// documents.
Document& Host::adopt(std::unique_ptr<Document> doc)
{
    doc->id = _nextDocumentId++;
    _targetId = doc->id;
    _documents.push_back(std::move(doc));
    return *_documents.back();
}

void Host::select(uint32_t id)
{
    auto it = std::find_if(_documents.begin(), _documents.end(), [&](const auto& d) { return d->id == id; });
    // An unknown id throws before the target changes.
    if (it == _documents.end())
        throw HostError(kErrNoSuchObject, "no such document");
    _targetId = id;
}

void Host::close(uint32_t id)
{
    auto it = std::find_if(_documents.begin(), _documents.end(), [&](const auto& d) { return d->id == id; });
    if (it == _documents.end())
        throw HostError(kErrNoSuchObject, "no such document");
    // Handles are dropped while the document is still in the list, before the erase destroys it.
    dropResourceHandles(*this, id, 0);
    _documents.erase(it);
    // Closing the target passes the role to the last document left: with 1, 2 and 3 open and 2 the
    // target, closing 2 makes 3 the target. Closing any other document leaves the target alone.
    if (_targetId == id)
        _targetId = _documents.empty() ? 0 : _documents.back()->id;
}

// The order of choice is a registered service, then a bundle for the event, then a built-in
// service, then the import command or the general commands. An entry registered with an empty
// handler skips the bundle and goes straight to the last step.
std::optional<Descriptor> Host::execute(uint32_t event, const Descriptor& d, uint32_t option)
{
    // Event 0 switches this off. The throw comes before any handler is chosen, so a play failed
    // this way has run no command.
    if (failEvent.event != 0 && failEvent.event == event)
        throw HostError(failEvent.code, "the play was failed on purpose");
    // A play may change any document, in ways no write into a plane shows.
    makeLentMergedImages(nullptr);
    registerShippedPlugins();
    auto service = _services.find(event);
    if (service != _services.end() && !service->second.builtIn) {
        if (service->second.handler)
            return service->second.handler(*this, d, option);
    } else if (Bundle* b = bundleForEvent(event)) {
        return runBundle(*b, &d, option);
    } else if (service != _services.end() && service->second.handler) {
        return service->second.handler(*this, d, option);
    }
    if (event == FourCC("Impr"))
        return runImportCommand(*this, d, option);
    return runCommand(*this, event, d, option);
}

// Replaces whatever answers the event, built-in or registered, and clears the built-in flag so
// that execute puts it ahead of bundles.
void Host::registerService(const std::string& eventString, ServiceHandler handler)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _services[_strings.id(eventString)] = Service{std::move(handler), false};
}

void Host::unregisterService(const std::string& eventString)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _services.erase(_strings.id(eventString));
    // The built-in stand-in of the event, if any, answers again.
    for (const ServiceEntry& e : builtInServices())
        if (eventString == e.eventString)
            _services[_strings.id(eventString)] = Service{e.handler, true};
}

// Looks only at services: an event that just a bundle or a command would answer gives false, and
// so does an entry with an empty handler.
bool Host::hasService(uint32_t event) const
{
    auto it = _services.find(event);
    return it != _services.end() && it->second.handler;
}

// Lets a catch block store the error and obtain its code in one step.
int32_t Host::failed(const HostError& error)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _lastError = error;
    return error.code();
}

int16_t Host::play(uint32_t event, const Descriptor& d, uint32_t option, std::optional<Descriptor>* reply)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // Built before the event runs, so the line shows the depth and caller the play started with.
    // The line itself is added afterwards, so nested plays stand in the journal ahead of the play
    // that caused them.
    const std::string head = "play " + std::to_string(_playDepth) + " " + _caller + " " +
                             codeText(event) + " " + std::to_string(option) + " ";
    int32_t result = 0;
    std::optional<Descriptor> answer;
    ++_playDepth;
    try {
        answer = execute(event, d, option);
    } catch (const HostFailureWithReply& e) {
        result = failed(e);
        answer = e.reply();
    } catch (const HostError& e) {
        result = failed(e);
    } catch (const std::bad_alloc&) {
        result = failed(HostError(kErrMemory, "out of memory"));
    }
    --_playDepth;
    std::string line = head + toText(d) + " -> " + std::to_string(result);
    if (answer) {
        line += ' ';
        line += toText(*answer);
    }
    _journal.add(std::move(line));
    // Only a successful play is announced. The depth is already lowered here, so 0 means the
    // outermost play; inner ones are announced only when the configuration asks for it. Listeners
    // get the descriptor that was played, not the answer.
    if (result == 0 && (_playDepth == 0 || _config.nestedNotification))
        notify(event, d, option);
    // Overwritten on failure too: the caller then finds either the reply carried by the error or
    // nothing.
    if (reply)
        *reply = std::move(answer);
    return playResult(result);
}

} // namespace qelhost

// The extension event framework's stand-in records what plug-ins dispatch
// here; it finds this entry in the running program.
extern "C" __attribute__((visibility("default"))) void qelhost_RecordExtensionEvent(const PlugPlugEvent* e)
{
    qelhost::Host* h = qelhost::Host::currentOrNull();
    // An event without a type is dropped; a missing appId or data is kept as an empty string.
    if (!h || !e || !e->type)
        return;
    std::lock_guard<std::recursive_mutex> lock(h->mutex());
    qelhost::ExtensionEvent x;
    x.type = e->type;
    x.scope = e->scope;
    x.appId = e->appId ? e->appId : "";
    if (e->extensionId)
        x.extensionId = e->extensionId;
    x.data = e->data ? e->data : "";
    // The journal line must be written first, since the next statement moves the strings out of x.
    h->journal().add("extension " + x.type + " " + std::to_string(x.scope) + " " + x.appId + " \"" + x.data + "\"");
    h->extensionEvents.push_back(std::move(x));
}

namespace qelhost {

int16_t playResult(int32_t result)
{
    // 16-bit results: 32-bit codes by their low bits, never 0 for a failure.
    if (result != int16_t(result))
        return int16_t(result) ? int16_t(result) : int16_t(-1);
    return int16_t(result);
}

// Tells the notifiers without executing anything, as if the event had already happened.
void Host::simulateUserEvent(uint32_t event, const Descriptor& d)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _journal.add("user " + fourCCText(event) + " " + toText(d));
    notify(event, d, 0);
}

// Takes no lock itself; play and simulateUserEvent hold it when they call. A notifier added during
// the walk is first called for a later event.
void Host::notify(uint32_t event, const Descriptor& d, uint32_t option)
{
    // A notifier may add or remove notifiers: walk a copy.
    const std::vector<Notifier> notifiers = _notifiers;
    for (const Notifier& n : notifiers)
        if (n.event == event || n.event == FourCC("All ")) {
            // The notifier's descriptor is the host's, freed after the call.
            auto o = std::make_unique<DescriptorObject>();
            // Each notifier gets its own copy, so what one does to its descriptor does not reach
            // the next.
            o->value = d;
            void* p = _store.add(ObjectKind::Descriptor, std::move(o), "host");
            _journal.add("notify " + fourCCText(event));
            n.proc(event, static_cast<PIActionDescriptor>(p), option, n.data);
            _store.remove(p, ObjectKind::Descriptor, "notify");
        }
}

// When the query throws, reply keeps its earlier value and only the code tells of the failure.
// Unlike play, this leaves the last error as it was.
int16_t Host::get(const Reference& reference, Descriptor& reply)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    int32_t result = 0;
    try {
        reply = runQuery(*this, reference);
    } catch (const HostError& e) {
        result = e.code();
    }
    _journal.add("get " + _caller + " " + toText(reference) + " -> " + std::to_string(result));
    return int16_t(result);
}

// Stores the address only, so the image must stay alive and in place until endMergedLoan is called
// for it.
void Host::lendMerged(LentMergedImage& image)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _lentMerged.push_back(&image);
}

void Host::endMergedLoan(LentMergedImage& image)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // Ending a loan that is not in the list changes nothing.
    _lentMerged.erase(std::remove(_lentMerged.begin(), _lentMerged.end(), &image), _lentMerged.end());
}

void Host::makeLentMergedImages(const Plane* written)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // Walks the list itself, not a copy, so makeBefore must not begin or end a loan.
    for (LentMergedImage* image : _lentMerged)
        image->makeBefore(written);
}

PIChannelPort Host::documentPort(Document& doc, int32_t channelIndex, bool writable)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    PlanePtr plane = doc.channelPlane(channelIndex);
    // Reported by exception and not by a null port, so callers need to catch HostError.
    if (!plane)
        throw HostError(kErrNoSuchObject, "no such channel");
    return makeDocumentPort(*this, plane, writable);
}

} // namespace qelhost

// A file dialog asked inside a bundle (which keeps its own copy of the
// host's statics) is answered by the running program's host: 0 with the
// answer in out (cut to size), 1 when the script cancels, -1 without a host.
extern "C" __attribute__((visibility("default"))) int qelhost_AnswerFileDialog(const char* proposed, char* out,
                                                                              size_t size)
{
    qelhost::Host* h = qelhost::Host::currentOrNull();
    if (!h || !out || size == 0)
        return -1;
    std::lock_guard<std::recursive_mutex> lock(h->mutex());
    const std::optional<std::string> answer = h->responders().fileDialog(proposed ? proposed : "");
    if (!answer)
        return 1;
    // At most size - 1 characters and a terminator are written: with size 5, "photo" arrives as
    // "phot". The answer is an argument and not the format, so percent signs in a path stay as
    // they are.
    std::snprintf(out, size, "%s", answer->c_str());
    return 0;
}

// A Cocoa alert or window shown inside a bundle is answered by the running
// program's host (see platform/macos/cocoa): an alert by the next alert
// button (1-based), a window by the next command dialog answer (1
// confirmed, 0 cancelled) with the next window choice, when one is queued,
// as its radio tag. What was shown goes to the journal, texts quoted; an
// alert is recorded as a message among the alerts shown.
extern "C" __attribute__((visibility("default"))) int qelhost_AnswerCocoa(const char* kind, const char* const* texts,
                                                                         int count, int* choice)
{
    qelhost::Host* h = qelhost::Host::currentOrNull();
    if (!h || !kind)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(h->mutex());
    std::string line = std::string("cocoa ") + kind;
    // A null list adds no texts, and a null entry is written as an empty quoted string, so the
    // positions still line up.
    for (int i = 0; texts && i < count; ++i)
        line += std::string(" \"") + (texts[i] ? texts[i] : "") + "\"";
    h->journal().add(line);
    if (std::string(kind) == "alert") {
        // Its message and informative text; the host is not told its style.
        std::string text = count > 0 && texts && texts[0] ? texts[0] : "";
        // The two texts are joined by one space, with none in front when the first is empty.
        if (count > 1 && texts && texts[1] && *texts[1])
            text += (text.empty() ? "" : " ") + std::string(texts[1]);
        h->responders().recordAlert(qelhost::Responders::ShownAlert::Kind::Message, text);
        return h->responders().alert(1);
    }
    const bool confirmed = h->responders().commandDialog();
    auto& choices = h->responders().windowChoices;
    // A choice is used up only when the window is confirmed and the caller can receive it; a
    // cancelled window leaves the queue for the next one.
    if (confirmed && choice && !choices.empty()) {
        *choice = choices.front();
        choices.pop_front();
    }
    return confirmed ? 1 : 0;
}
