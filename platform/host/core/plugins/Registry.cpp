// The host's registry of plug-in bundles: loading from the plug-in folders,
// look-up by name, event, import class and extension, the call stack that
// refuses re-entry, unloading and the menu runs.

#include "Runs.h"

#include "../suites/Objects.h"

#include "qelsdk/SPTypes.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qelhost {

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw HostError(kErrFileNotFound, "cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Zero means the bundle answers no event, and bundleForEvent never matches it. Four characters are
// taken as a code directly; text of any other length gets its id from the host's string table.
uint32_t eventCode(Host& h, const std::string& text)
{
    if (text.empty())
        return 0;
    if (text.size() == 4)
        return codeOf(text);
    return h.strings().id(text);
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can give for non-ASCII bytes.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

} // namespace

// The bundle joins _bundles only after its manifest, name, library and entry point have all
// passed, so a throw leaves the registry as it was. The mutex is recursive because loadPlugins and
// registerShippedPlugins call this while holding it.
Bundle& Host::addBundle(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const fs::path root(folder);
    auto b = std::make_unique<Bundle>();
    b->manifest = parseManifest(readText(root / "Contents" / "plugin.props"));
    // Normalising keeps a trailing slash, so "/p/a.plugin/" is cut to "/p/a.plugin". loadPlugins
    // compares this exact string to spot a folder it already has.
    b->folder = fs::absolute(root).lexically_normal().string();
    while (b->folder.size() > 1 && b->folder.back() == '/')
        b->folder.pop_back();
    if (bundle(b->manifest.name))
        throw HostError(kErrNotAvailable, "a bundle named " + b->manifest.name + " is registered already");
    const std::string lib = (root / "Contents" / "Linux" / b->manifest.library).string();
    // Each bundle keeps its own process-wide state: local binding, and the
    // library stays loaded for the life of the process.
    b->library = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!b->library) {
        const char* why = dlerror();
        throw HostError(kErrParam, "cannot load " + lib + ": " + (why ? why : "unknown"));
    }
    // Only one of the two entry pointers is ever set. The rest of the host code here tests
    // autoMain to tell automation bundles from the others.
    if (b->manifest.kind == BundleKind::Automation)
        b->autoMain = reinterpret_cast<SPAutoPluginMainProc>(dlsym(b->library, "AutoPluginMain"));
    else
        b->main = reinterpret_cast<PluginMainProc>(dlsym(b->library, "PluginMain"));
    if (!b->autoMain && !b->main)
        throw HostError(kErrParam, "no entry in " + lib);
    b->eventId = eventCode(*this, b->manifest.event);
    if (b->manifest.kind == BundleKind::Import)
        b->importClass = codeOf(b->manifest.importClass);
    _journal.add("bundle " + b->manifest.name);
    _bundles.push_back(std::move(b));
    return *_bundles.back();
}

// Does its work once. A missing folder throws before the flag is set, so the next call looks
// again; an empty setting means there are no shipped plug-ins and counts as done.
void Host::registerShippedPlugins()
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (_shippedRegistered)
        return;
    const std::string& folder = _config.shippedPlugins;
    if (folder.empty()) {
        _shippedRegistered = true;
        return;
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw HostError(kErrFileNotFound, "the host's own plug-ins are missing: no such folder: " + folder);
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_directory() && e.path().extension() == ".plugin")
            found.push_back(e.path());
    // Directory iteration has no defined order. Sorting makes registration order repeatable, and
    // that order decides which bundle wins a look-up and the order of shutdown.
    std::sort(found.begin(), found.end());
    // A bundle of the same name registered before (a test's or a script's
    // own copy) is the one that answers.
    std::vector<fs::path> missing;
    for (const fs::path& p : found) {
        const Manifest m = parseManifest(readText(p / "Contents" / "plugin.props"));
        if (!bundle(m.name))
            missing.push_back(p);
    }
    _shippedRegistered = true;
    for (const fs::path& p : missing)
        addBundle(p.string());
}

// Registers everything first and sends Startup afterwards, so a starting bundle can already find
// all the others. The configured folders come before the shipped ones, which lets a user's copy
// take the name. Unlike the shipped folder, a configured folder that does not exist is skipped.
void Host::loadPlugins()
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    std::vector<Bundle*> added;
    for (const std::string& folder : _config.pluginFolders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            continue;
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.is_directory() && e.path().extension() == ".plugin")
                found.push_back(e.path());
        std::sort(found.begin(), found.end());
        for (const fs::path& p : found) {
            // A folder named again registers nothing twice.
            const std::string absolute = fs::absolute(p).lexically_normal().string();
            if (std::none_of(_bundles.begin(), _bundles.end(), [&](const auto& b) { return b->folder == absolute; }))
                added.push_back(&addBundle(p.string()));
        }
    }
    registerShippedPlugins();
    // Holds only the bundles this call added from the configured folders; shipped ones get no
    // Startup here. The pointers survive growth of _bundles because the vector owns its bundles
    // through unique_ptr.
    for (Bundle* b : added)
        if (b->manifest.startup && b->autoMain) {
            ensureReloaded(*this, *b);
            BundleCall call(*this, *b);
            failOn(automationMessage(*this, *b, kSPInterfaceCaller, kSPInterfaceStartupSelector), *b, "Startup");
            b->started = true;
        }
}

Bundle* Host::bundle(const std::string& name)
{
    for (auto& b : _bundles)
        if (b->manifest.name == name)
            return b.get();
    return nullptr;
}

Bundle* Host::bundleOf(SPPluginRef ref)
{
    for (auto& b : _bundles)
        if (b->ref() == ref)
            return b.get();
    return nullptr;
}

// Where several bundles share an event, the first registered answers.
Bundle* Host::bundleForEvent(uint32_t event)
{
    if (event == 0)
        return nullptr;
    for (auto& b : _bundles)
        if (b->eventId == event)
            return b.get();
    return nullptr;
}

Bundle* Host::bundleForImportClass(uint32_t cls)
{
    for (auto& b : _bundles)
        if (b->importClass == cls)
            return b.get();
    return nullptr;
}

// Ignores case and one leading dot of the argument: ".TIF" finds a manifest entry "tif". Manifest
// entries must be written without the dot, since theirs is not removed. A file without an
// extension finds nothing, because the manifest's word splitting yields no empty entries.
Bundle* Host::bundleForExtension(const std::string& extension)
{
    std::string ext = lower(extension);
    if (!ext.empty() && ext.front() == '.')
        ext.erase(0, 1);
    for (auto& b : _bundles)
        if (b->manifest.kind == BundleKind::Format)
            for (const std::string& e : b->manifest.extensions)
                if (lower(e) == ext)
                    return b.get();
    return nullptr;
}

// Marks the bundle as running for the life of the object. The whole stack is searched, not just
// its top, so A calling B calling A is refused too. The check comes before the push: when a
// constructor throws, its destructor does not run, and nothing would pop the entry.
Host::BundleCall::BundleCall(Host& host, Bundle& bundle) : _host(host), _caller(host.caller())
{
    // A bundle's frame keeps its current record in its globals: a second
    // call into it while it runs would overwrite them.
    if (std::find(host._callStack.begin(), host._callStack.end(), &bundle) != host._callStack.end())
        throw HostError(kErrNotAvailable, bundle.manifest.name + " is running already");
    host._callStack.push_back(&bundle);
    host.setCaller(bundle.manifest.name);
}

// Pops whatever is on top, so these objects must end in reverse order of their making. Keeping
// them as scoped locals ensures that.
Host::BundleCall::~BundleCall()
{
    _host._callStack.pop_back();
    _host.setCaller(_caller);
}

// An automation bundle receives a null descriptor as it is, while a filter gets an empty one in
// its place. Imports go through runImportCommand instead, and formats through opening and saving.
std::optional<Descriptor> Host::runBundle(Bundle& b, const Descriptor* d, uint32_t option)
{
    static const Descriptor empty;
    switch (b.manifest.kind) {
    case BundleKind::Automation:
        return runAutomation(*this, b, d, option);
    case BundleKind::Filter:
        return runFilter(*this, b, d ? *d : empty, option);
    default:
        throw HostError(kErrNotAvailable, b.manifest.name + " is not played by an event");
    }
}

std::optional<Descriptor> runImportCommand(Host& host, const Descriptor& d, uint32_t option)
{
    const ObjectValue* request = d.find(FourCC("Usng")) ? d.object(FourCC("Usng")) : nullptr;
    if (!request)
        throw HostError(kErrKeyMissing, "'Impr' without a 'Usng' object");
    Bundle* b = host.bundleForImportClass(request->cls);
    if (!b)
        throw HostError(kErrNotAvailable, "no import for class " + codeText(request->cls));
    return runImport(host, *b, *request, option);
}

// Does nothing for a bundle that is not an automation or is not reloaded. Shutdown goes only to a
// bundle that was started, and always before Unload. The results of both messages are ignored, so
// a complaint from the bundle does not stop the unloading. The library itself stays mapped.
void Host::unload(Bundle& b)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (!b.autoMain || !b.reloaded)
        return;
    if (std::find(_callStack.begin(), _callStack.end(), &b) != _callStack.end())
        throw HostError(kErrNotAvailable, b.manifest.name + " is running");
    BundleCall call(*this, b);
    if (b.started)
        automationMessage(*this, b, kSPInterfaceCaller, kSPInterfaceShutdownSelector);
    b.started = false;
    automationMessage(*this, b, kSPAccessCaller, kSPAccessUnloadSelector);
    b.reloaded = false;
}

void Host::start(Bundle& b)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (!b.autoMain || b.started)
        return;
    ensureReloaded(*this, b);
    BundleCall call(*this, b);
    // started is set only after this succeeds, so a failed Startup can be tried again and is not
    // followed by a Shutdown message.
    failOn(automationMessage(*this, b, kSPInterfaceCaller, kSPInterfaceStartupSelector), b, "Startup");
    b.started = true;
}

void Host::shutdown()
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // Last registered first, as a host winds down in reverse.
    for (auto it = _bundles.rbegin(); it != _bundles.rend(); ++it) {
        unload(**it);
        // The globals the host kept for a filter, import or format go with it.
        Handle globals = reinterpret_cast<Handle>((*it)->data);
        // The bundle may have disposed of the handle itself, hence the test that it is still alive
        // before it is freed.
        if (globals && _store.alive(globals))
            disposeHandle(*this, globals, "shutdown");
        (*it)->data = 0;
    }
}

// Reports failures as a result code instead of letting HostError or bad_alloc out, and journals
// the outcome either way.
int16_t Host::menu(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    Bundle* b = bundle(name);
    int32_t result = 0;
    if (!b || !b->autoMain) {
        result = failed(HostError(kErrNotAvailable,
                                  b ? name + " is not an automation plug-in" : "no plug-in is named " + name));
    } else {
        // Counts this run as a play while the bundle works. Both handlers finish before the
        // decrement below, so the depth is back in balance after a failure they catch.
        ++_playDepth;
        try {
            runAutomation(*this, *b, nullptr, 1);
        } catch (const HostError& e) {
            result = failed(e);
        } catch (const std::bad_alloc&) {
            result = failed(HostError(kErrMemory, "out of memory"));
        }
        --_playDepth;
    }
    _journal.add("menu " + name + " -> " + std::to_string(result));
    // Notifies only for a successful outermost run. Called from inside another play, the depth
    // goes 1, 2, 1 and stays above zero, so nothing is sent.
    if (result == 0 && _playDepth == 0 && b->eventId)
        notify(b->eventId, Descriptor{}, 1);
    return playResult(result);
}

} // namespace qelhost
