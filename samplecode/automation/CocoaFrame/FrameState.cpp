// The bundle's process-wide frame state and its own host suites.

#include "AutomationPlugin.h"

#include "qelsdk/PIColorSpace.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/SPFileSpec.h"

#include <climits>
#include <dlfcn.h>

namespace cocoaframe {

namespace {

SPBasicSuite* gBasic = nullptr;
bool gLoaded = false;
std::filesystem::path gPluginFile;
SPPluginRef gStoredPlugin = nullptr;
int32_t gError = 0;

// One suite the bundle acquires by itself; a null pointer means it is not held, and acquire and
// release both rely on that.
struct ImportSuite {
    const char* name;
    int32_t version;
    const void* suite;
};

// ImportedPluginsSuite reads the second row by its index, so the order must stay and new rows
// belong at the end.
ImportSuite gImportSuites[] = {
    {"Photoshop ColorSpace Suite for Plug-ins", 1, nullptr},
    {"SP Plug-ins Suite", 5, nullptr},
};

} // namespace

SPBasicSuite* Basic() { return gBasic; }
void SetBasic(SPBasicSuite* basic)
{
    // Two copies of one pointer: this file works through gBasic, the SDK's suite holders through
    // sSPBasic. Setting them together keeps both on the same host.
    gBasic = basic;
    sSPBasic = basic; // the suite holders acquire through it
}
bool Loaded() { return gLoaded; }
void SetLoaded(bool loaded) { gLoaded = loaded; }
const std::filesystem::path& PluginFile() { return gPluginFile; }
SPPluginRef StoredPlugin() { return gStoredPlugin; }
void StorePlugin(SPPluginRef plugin) { gStoredPlugin = plugin; }
int32_t& LastRunError() { return gError; }

SPErr AcquireImportSuites()
{
    if (!gBasic)
        return AutomationPlugin::kSuiteParam;
    // The whole table is checked before anything is acquired, so a repeated call cannot overwrite
    // a held pointer or acquire a suite twice.
    for (const ImportSuite& s : gImportSuites)
        if (s.suite)
            return AutomationPlugin::kSuiteParam;
    for (ImportSuite& s : gImportSuites) {
        const SPErr err = gBasic->AcquireSuite(s.name, s.version, &s.suite);
        if (err) {
            // Clears whatever the failed call may have written, so that this row is not released
            // later. Rows acquired before it stay held: if the second fails, the first must go
            // back through ReleaseImportSuites before another try, which would otherwise answer
            // 'Parm'.
            s.suite = nullptr;
            return err;
        }
    }
    return 0;
}

void ReleaseImportSuites()
{
    // Releasing needs the basic suite, so this has to run before SetBasic(nullptr); afterwards the
    // rows would stay marked as held.
    if (!gBasic)
        return;
    for (ImportSuite& s : gImportSuites)
        if (s.suite) {
            gBasic->ReleaseSuite(s.name, s.version);
            s.suite = nullptr;
        }
}

// Null until AcquireImportSuites has succeeded for this row, so callers have to test it.
const SPPluginsSuite* ImportedPluginsSuite() { return static_cast<const SPPluginsSuite*>(gImportSuites[1].suite); }

void SetPluginFile(const std::filesystem::path& bundle) { gPluginFile = bundle; }

void FetchPluginFile(SPPluginRef plugin)
{
    // Needs the import suites acquired first. On each early return, and when no path is found, the
    // previously stored path stays.
    const SPPluginsSuite* plugins = ImportedPluginsSuite();
    if (!plugins || !plugins->GetPluginFileSpecification)
        return;
    SPPlatformFileSpecification spec{};
    if (plugins->GetPluginFileSpecification(plugin, &spec) != 0)
        return;
    char path[PATH_MAX];
    // The reference is the host's: its table of paths answers it (the
    // bundle's own copy of the support routines keeps another table).
    using PathProc = SPErr (*)(const SPPlatformFileSpecification*, char*, uint32);
    auto hostPath = reinterpret_cast<PathProc>(dlsym(RTLD_DEFAULT, "qelhost_FileSpecPath"));
    if ((hostPath ? hostPath : qelhost_FileSpecPath)(&spec, path, sizeof path) == 0)
        gPluginFile = path;
}

void WriteNoReply(PSActionsPlugInMessage* message)
{
    PIActionParameters* params = ParametersOf(message);
    if (!params)
        return;
    // Asked only to learn whether the suite can be had; the holder throws an integer when it
    // cannot, and the reply is then left untouched.
    try {
        (void)sPSActionDescriptor.get();
    } catch (int32) {
        return; // no descriptor suite: nothing to answer with
    }
    params->descriptor = nullptr;
    params->recordInfo = 0;
}

} // namespace cocoaframe
