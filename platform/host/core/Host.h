#pragma once

// The in-process stand-in of the image editor that runs the plug-ins: its
// suites, its documents, the commands it executes and the queries it
// answers. One host exists in a process at a time; the suites' C entries
// reach it through Host::current(). Every suite entry holds the host's
// (recursive) mutex, so calls from band threads are serialised.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Descriptor.h"
#include "Document.h"
#include "HostConfig.h"
#include "HostError.h"
#include "Journal.h"
#include "ObjectStore.h"
#include "Responders.h"
#include "StringIds.h"
#include "TickClock.h"
#include "services/Services.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIChannelPorts.h"
#include "qelsdk/PIColorSpace.h"
#include "qelsdk/PIUIHooks.h"
#include "qelsdk/SPBasic.h"

namespace qelhost {

// The most bytes a new document's planes may hold (8 GiB): the host makes a
// document whole in memory, so one beyond what a machine holds is refused.
constexpr uint64_t kLargestDocumentBytes = uint64_t(8) << 30;

// A failed play that still answers a reply (a service's error message under
// 'Msge', as a real plug-in's failing play carries it): the play's result is
// the code and the caller gets the reply.
class HostFailureWithReply : public HostError {
public:
    HostFailureWithReply(int32_t code, const std::string& what, Descriptor reply)
        : HostError(code, what), _reply(std::move(reply))
    {
    }
    const Descriptor& reply() const { return _reply; }

private:
    Descriptor _reply;
};

struct Bundle;
class LentMergedImage;

struct Notifier {
    SPPluginRef plugin = nullptr;
    uint32_t event = 0; // 'All ' for every event
    PIActionNotifyProc proc = nullptr;
    void* data = nullptr;
};

// An event dispatched through the extension event framework, as recorded.
struct ExtensionEvent {
    std::string type;
    int32_t scope = 0;
    std::string appId;
    std::optional<std::string> extensionId;
    std::string data;
};

// The last pixel map drawn through DisplayPixels, as RGB.
struct DisplayedImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    int32_t row = 0, col = 0;
};

class Host {
public:
    explicit Host(HostConfig config = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host of this process; throws HostError -30900 when there is none.
    static Host& current();
    static Host* currentOrNull();

    std::recursive_mutex& mutex() { return _mutex; }
    HostConfig& config() { return _config; }
    Journal& journal() { return _journal; }
    ObjectStore& store() { return _store; }
    StringIds& strings() { return _strings; }
    Responders& responders() { return _responders; }

    // The basic suite handed to plug-ins.
    SPBasicSuite* basic();
    SPErr acquireSuite(const char* name, int32_t version, const void** suite);
    SPErr releaseSuite(const char* name, int32_t version);

    // Who objects made now are made for (a bundle's name; "plug-in" by default).
    const std::string& caller() const { return _caller; }
    void setCaller(std::string caller) { _caller = std::move(caller); }

    // Objects made for callers and still alive; misuse seen so far.
    std::vector<std::string> leaks() const { return _store.leaks(); }
    const std::vector<std::string>& misuse() const { return _misuse; }
    void reportMisuse(const std::string& what);

    // Open documents in the order they were opened; one of them is the target.
    std::vector<std::unique_ptr<Document>>& documents() { return _documents; }
    Document* target();
    Document& requireTarget();
    Document* documentById(uint32_t id);
    // A new document of the mode, with a white background (or a transparent
    // first layer when `transparent`), made the target. Sides from 1 to
    // 300 000 pixels; a document of more than kLargestDocumentBytes (its
    // channels and transparency, all made at once) is refused with its size.
    Document& newDocument(const std::string& title, ImageMode mode, int32_t depth, int32_t width, int32_t height,
                          double resolution, bool transparent = false);
    // Takes a document in (from a file or a test) and makes it the target.
    Document& adopt(std::unique_ptr<Document> doc);
    void select(uint32_t documentId);
    void close(uint32_t documentId);

    // Plays an event as a plug-in would (the reply is the caller's when
    // asked for). Answers the 16-bit result.
    int16_t play(uint32_t event, const Descriptor& descriptor, uint32_t option, std::optional<Descriptor>* reply);
    // The error the last play, menu run or suite entry that failed failed
    // with: its code and the host's text of why; none before any failed.
    // lastFailure is its text, empty before any failed. A caller that sees
    // a failed result reads here why.
    const std::optional<HostError>& lastError() const { return _lastError; }
    std::string lastFailure() const { return _lastError ? _lastError->what() : std::string(); }
    // Internal: keeps the error a play, menu run or suite entry failed
    // with; answers its code.
    int32_t failed(const HostError& error);
    int16_t get(const Reference& reference, Descriptor& reply);
    // Calls the notifiers of the event without executing it.
    void simulateUserEvent(uint32_t event, const Descriptor& descriptor);

    // A port over channel `index` (1-based, as the channel queries count) of
    // a document; the port is the caller's until disposed.
    PIChannelPort documentPort(Document& doc, int32_t channelIndex, bool writable);

    // Merged images lent to the filter calls under way (LentMergedImage.h),
    // from lendMerged to endMergedLoan. Before a document changes, each not
    // yet made is made, so that its call still reads the document as it was
    // at its start: before a write into `written` those made of that plane,
    // before any other change (a play; `written` null) all of them.
    void lendMerged(LentMergedImage& image);
    void endMergedLoan(LentMergedImage& image);
    void makeLentMergedImages(const Plane* written);

    // Plug-in bundles. loadPlugins registers every *.plugin folder of the
    // configured plug-in folders (in name order) and starts the start-up
    // bundles; addBundle registers one folder. HostError -50 for a bad
    // manifest or library, -30900 for a name registered twice.
    void loadPlugins();
    // Registers the bundles of the configured shipped-plug-ins folder
    // (HostConfig::shippedPlugins) once: loadPlugins does so after the
    // plug-in folders, the first play otherwise. A bundle of the same name
    // registered before stays the one that answers. HostError -43 when the
    // folder is missing.
    void registerShippedPlugins();
    Bundle& addBundle(const std::string& folder);
    Bundle* bundle(const std::string& name);
    const std::vector<std::unique_ptr<Bundle>>& bundles() const { return _bundles; }
    Bundle* bundleOf(SPPluginRef ref);
    Bundle* bundleForEvent(uint32_t event);
    Bundle* bundleForImportClass(uint32_t cls);
    Bundle* bundleForExtension(const std::string& extension);
    // Tells an automation bundle to shut down (if started) and unload; the
    // next use reloads it. shutdown() does so for every bundle.
    void unload(Bundle& bundle);
    void shutdown();
    // Starts an automation bundle of the start-up kind again after unload
    // (reload and "Startup"), as a host that is restarted would: tests of a
    // start-up under another configuration (the host's version, say).
    void start(Bundle& bundle);
    // Runs an automation bundle as its menu item does: "Do It" with option 1
    // and no descriptor, as a top-level play. Answers the 16-bit result.
    int16_t menu(const std::string& name);
    // Reads a file through a format bundle (by extension unless named) into
    // a new target document, or writes a document through one.
    Document& openWithFormat(const std::string& path, Bundle* format = nullptr);
    void saveWithFormat(Document& doc, const std::string& path, Bundle* format = nullptr,
                        const Descriptor& options = {});
    // The bundles being called, outermost first.
    const std::vector<Bundle*>& callStack() const { return _callStack; }
    // Internal: runs a bundle for a play; refuses a bundle already on the stack.
    std::optional<Descriptor> runBundle(Bundle& bundle, const Descriptor* descriptor, uint32_t option);
    // Internal: marks a call into a bundle (caller name, call stack) for its lifetime.
    class BundleCall {
    public:
        BundleCall(Host& host, Bundle& bundle);
        ~BundleCall();
        BundleCall(const BundleCall&) = delete;
        BundleCall& operator=(const BundleCall&) = delete;

    private:
        Host& _host;
        std::string _caller;
    };

    // Services answered in process for event strings (see services/Services.h).
    // A registered service is the test's seam in front of the bundles: it
    // answers its event before any bundle of the same event string, and a
    // registered empty handler makes the event's plays fail as for a missing
    // plug-in. Unregistering gives the event back to its bundle, or to the
    // built-in stand-in of an event no bundle serves.
    void registerService(const std::string& eventString, ServiceHandler handler);
    void unregisterService(const std::string& eventString);
    bool hasService(uint32_t event) const;
    RepeatWatchState repeatWatch;     // the repeat watcher stand-in's records

    // Called before every message to an automation bundle (caller and
    // selector strings), for drivers that act while the bundle runs, and
    // before a format's write start (kFormatCaller, kFormatWriteStart).
    static constexpr const char* kFormatCaller = "Host Format";
    static constexpr const char* kFormatWriteStart = "Write Start";
    std::vector<std::function<void(Bundle&, const char* caller, const char* selector)>> beforeCall;

    // Suite state.
    std::vector<Notifier>& notifiers() { return _notifiers; }
    TickClock ticks;                 // the test clock behind TickCount, shared with the platform's
    std::vector<bool> abortScript;   // TestAbort answers these in turn, then false
    DisplayedImage displayed;
    // Told of every pixel map drawn, as it is kept in `displayed` (tests of
    // a preview that draws part by part).
    std::function<void(const DisplayedImage&)> displayObserver;
    std::vector<ExtensionEvent> extensionEvents; // recorded by the framework stand-in, in order
    bool watchCursor = false;
    std::string cursor;
    // The handle suites' New refuses every allocation while set (tests of allocation failures).
    bool refuseNewHandles = false;
    // While set, a new document given a profile name keeps its mode's
    // working profile, as when the colour settings know no such profile
    // (tests of a document that does not carry the profile asked).
    bool newDocumentsIgnoreProfileNames = false;
    // Added to the profile size a filter record carries, so a filter meets a
    // size its profile handle does not hold (tests of the readers' checks).
    int32_t profileSizeSkew = 0;
    // Every resource added to a document (by a plug-in's resource suite or
    // a service) is refused with this code while set.
    std::optional<int32_t> refuseResourceAdd;
    // The plug-ins suite refuses every bundle's file reference with this
    // code while set (tests of a host that cannot give a plug-in its file).
    std::optional<int32_t> refusePluginFile;
    // The plug-ins suite hands out file references that its path lookup
    // does not know while set (tests of a reference that names no folder).
    bool unknownPluginFile = false;
    // The alias suite refuses every new alias with this code while set (tests
    // of a document copy whose alias cannot be made).
    std::optional<int32_t> refuseAlias;
    // acquireSuite refuses the suite of this name (any version) with
    // kSPSuiteNotFoundError while set, as a host that lacks it would.
    std::optional<std::string> refuseSuite;
    // Fails one suite call with `code`: the `countdown`-th counted call from
    // now (0 fails none). Calls that free or release an object are not
    // counted, so that a caller's clean-up can always be checked for leaks.
    // `fired` tells whether the failure was given.
    struct FailCall {
        uint64_t countdown = 0;
        int32_t code = -108;
        bool fired = false;
    } failCall;
    // Every play of this event (a command's four characters) fails with
    // the code while set, as a host that cannot carry the command out.
    struct FailEvent {
        uint32_t event = 0;
        int32_t code = -1;
    } failEvent;

    // Internal: runs the command of an event; throws HostError.
    std::optional<Descriptor> execute(uint32_t event, const Descriptor& descriptor, uint32_t option);
    int32_t playDepth() const { return _playDepth; }

private:
    void notify(uint32_t event, const Descriptor& descriptor, uint32_t option);

    HostConfig _config;
    Journal _journal;
    ObjectStore _store;
    StringIds _strings;
    Responders _responders;
    std::recursive_mutex _mutex;
    std::string _caller = "plug-in";
    std::vector<std::string> _misuse;
    std::vector<std::unique_ptr<Document>> _documents; // the target is the last
    std::vector<Notifier> _notifiers;
    struct Service {
        ServiceHandler handler;
        bool builtIn = false;
    };
    std::map<uint32_t, Service> _services;
    bool _shippedRegistered = false;
    uint32_t _nextDocumentId = 1;
    uint32_t _targetId = 0;
    int32_t _playDepth = 0;
    std::vector<std::unique_ptr<Bundle>> _bundles;
    std::vector<Bundle*> _callStack;
    std::vector<LentMergedImage*> _lentMerged;
    bool _shutDown = false;
    std::optional<HostError> _lastError;
};

// A play's 16-bit result for a 32-bit code: its low bits, never 0 for a failure.
int16_t playResult(int32_t result);

// The mode's document class ('RGBM', ...) and colour-space enumeration ('RGBC', ...).
std::optional<ImageMode> modeFromClass(uint32_t cls);
uint32_t modeEnumeration(ImageMode mode);

// How many suite entries the calling thread is inside (0: it runs the
// plug-ins' own code). A test that watches what the plug-ins allocate
// leaves the host's own work out by it.
inline int32_t& hostEntryDepth()
{
    thread_local int32_t depth = 0;
    return depth;
}

// Runs a suite entry: the host's mutex held, HostError and allocation
// failures turned into the entry's result code, the error kept as the
// host's last (Host::lastError), so the caller that sees the code can tell
// why. A counted entry can be failed on purpose (Host::failCall); entries
// that free are not counted.
template <bool Counted = true, class F> int32_t guarded(F&& body)
{
    Host* host = Host::currentOrNull();
    if (!host)
        return kErrNotAvailable;
    struct Inside {
        Inside() { ++hostEntryDepth(); }
        ~Inside() { --hostEntryDepth(); }
    } inside;
    std::lock_guard<std::recursive_mutex> lock(host->mutex());
    if (Counted && host->failCall.countdown && --host->failCall.countdown == 0) {
        host->failCall.fired = true;
        return host->failed(HostError(host->failCall.code, "the call was failed on purpose"));
    }
    try {
        body(*host);
        return 0;
    } catch (const HostError& e) {
        return host->failed(e);
    } catch (const std::bad_alloc&) {
        return host->failed(HostError(kErrMemory, "out of memory"));
    } catch (const std::exception& e) {
        return host->failed(HostError(kErrParam, e.what()));
    } catch (...) {
        return host->failed(HostError(kErrParam, "an exception that is no error the host knows"));
    }
}

} // namespace qelhost
