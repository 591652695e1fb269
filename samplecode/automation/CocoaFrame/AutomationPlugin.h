#pragma once

// The frame of the automation plug-ins that show their few windows through
// the Cocoa services (platform/macos/cocoa) and create no toolkit
// application: the plug-in object's base class with its message dispatch,
// the process-wide state of the bundle, the result codes and the host
// error map, the bundle's own host suites, the interface language and its
// localisation bundle, the alert and the one modal window.
//
// Result codes are 32-bit: 0 success, host OS errors (negative) and
// four-character codes alike. A failure inside a message is thrown: the
// plug-in object itself (its last result is the answer and the object is
// released), an unsigned 32-bit code, a 16-bit host error (mapped through
// the error map) or anything else ('PARM'); see AutoPluginMain.
//
// Host thread only: the process-wide state has no lock.

#include "qelsdk/PIActions.h"
#include "qelsdk/SPBasic.h"
#include "qelsdk/SPMessages.h"
#include "qelsdk/SPPlugins.h"

#include <cstdint>
#include <filesystem>
#include <string>

class AutomationPlugin {
public:
    explicit AutomationPlugin(SPPluginRef plugin) : fPluginRef(plugin) {}
    // Releases every host suite the SDK's suite holders still hold.
    virtual ~AutomationPlugin();
    AutomationPlugin(const AutomationPlugin&) = delete;
    AutomationPlugin& operator=(const AutomationPlugin&) = delete;

    virtual SPErr DoIt(PSActionsPlugInMessage* message);
    virtual SPErr StartupPlugin(SPInterfaceMessage* message);
    virtual SPErr ShutdownPlugin(SPInterfaceMessage* message);
    virtual SPErr UnloadPlugin(SPInterfaceMessage* message);
    virtual SPErr ReloadPlugin(SPInterfaceMessage* message);
    virtual SPErr About(SPInterfaceMessage* message);
    // Passes the message to the operation its caller and selector name; '!MSG' for any other.
    virtual SPErr Message(const char* caller, const char* selector, void* message);

    bool IsReloadMsg(const char* caller, const char* selector) const;
    bool IsUnloadMsg(const char* caller, const char* selector) const;
    void ReleaseSuites();

    SPPluginRef PluginRef() const { return fPluginRef; }
    int32_t LastResult() const { return fLastResult; }
    void SetLastResult(int32_t result) { fLastResult = result; }

    // Result codes.
    static constexpr int32_t kOutOfMemory = 0x214D454D;  // '!MEM'
    static constexpr int32_t kBadParameter = 0x5041524D; // 'PARM'
    static constexpr int32_t kUnknownMessage = 0x214D5347; // '!MSG'
    static constexpr int32_t kNotImplemented = 0x21494D50; // '!IMP'
    static constexpr int32_t kSuiteParam = 0x5061726D;   // 'Parm'
    static constexpr int32_t kCancelled = -128;
    static constexpr int32_t kFailedBar = 0x66626172;    // 'fbar'

protected:
    SPPluginRef fPluginRef;
    int32_t fLastResult = 0;
};

// The plug-in's one object for the reference; null when it cannot be made.
// Each plug-in defines it.
AutomationPlugin* AllocatePlugin(SPPluginRef plugin);

namespace cocoaframe {

// A four-character code as the host's integer.
constexpr uint32_t Code(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The result of a thrown 16-bit host error: the last pair of the map whose
// host error matches, 'PARM' when none does.
int32_t HostErrorResult(int16_t error);

// Process-wide state of the bundle.
SPBasicSuite* Basic();
void SetBasic(SPBasicSuite* basic);
bool Loaded();
void SetLoaded(bool loaded);
// The plug-in's bundle folder, fetched at reload (empty until then).
const std::filesystem::path& PluginFile();
void FetchPluginFile(SPPluginRef plugin);
void SetPluginFile(const std::filesystem::path& bundle);
// The plug-in reference stored when a run starts.
SPPluginRef StoredPlugin();
void StorePlugin(SPPluginRef plugin);
int32_t& LastRunError(); // gError

// The bundle's own host suites ("Photoshop ColorSpace Suite for Plug-ins"
// 1, "SP Plug-ins Suite" 5). Acquiring: 'Parm' when one is held already or
// there is no basic suite, else each in order up to the first failure,
// whose code is the result. Releasing: every held one.
SPErr AcquireImportSuites();
void ReleaseImportSuites();
const SPPluginsSuite* ImportedPluginsSuite();

// The run trampoline: 'PARM' for a null object, else its Execute's result,
// kept as the last run's error.
template <class P> int32_t Execute(void* plugin)
{
    if (!plugin)
        return AutomationPlugin::kBadParameter;
    return LastRunError() = static_cast<P*>(plugin)->Execute();
}

// The run of a "Do It" message: the run parameters reset, the action
// descriptor read, the run (a non-zero result is answered at once), the reply.
template <class P> SPErr RunDoIt(P& plugin, PSActionsPlugInMessage* message)
{
    plugin.DoInitParams();
    plugin.DoReadScriptParams(message);
    plugin.SetLastResult(Execute<P>(&plugin));
    if (plugin.LastResult() != 0)
        return plugin.LastResult();
    return plugin.DoWriteScriptParams(message);
}

// The action parameters of a "Do It" message (null when it has none).
inline PIActionParameters* ParametersOf(PSActionsPlugInMessage* message)
{
    return message ? message->actionParameters : nullptr;
}
// Fills the reply when the descriptor suite can be had: no descriptor and
// the record option 0.
void WriteNoReply(PSActionsPlugInMessage* message);

} // namespace cocoaframe
