#pragma once

// The separation plug-in (VaricompAutomation): the bundle's one plug-in
// object, also its toolkit application. "Do It" reads the play option and
// the mode ('kGnM': 'MSep', 'MHyb' or 'MCol') from the action descriptor,
// runs once inside the host's history suspension (one history step named
// after the plug-in) and, when the run succeeded, records the mode under
// 'kGnM' of type 'tGnM'. Reload acquires its extra suites, loads its dialog
// resources ("VaricompAutoUI.xrc", first item 16000), the colour-management
// profile list ("TvexProfiles_8.5.xml" in the vendor's preferences folder,
// saved there first when missing) and the preference file "<name>.xprf"
// (taking over the file of the former name when only that one exists),
// and makes the process-wide services; unload takes them down in order.

#include "AutomationWXPlugin.h"
#include "CLogMessages.h"
#include "CVaricompRun.h"
#include "RunProgressDialogs.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <memory>

class VaricompAutoPlugin : public AutomationWXPlugin, public CVaricompRun {
public:
    static constexpr uint32_t kKeyMode = 0x6B476E4D;  // 'kGnM'
    static constexpr uint32_t kTypeMode = 0x74476E4D; // 'tGnM'

    explicit VaricompAutoPlugin(SPPluginRef plugin);
    ~VaricompAutoPlugin() override;

    int32 DoIt(PSActionsPlugInMessage* message) override;
    int32 ReloadPlugin(SPInterfaceMessage* message) override;
    int32 UnloadPlugin(SPInterfaceMessage* message) override;

    int32 DoInitParams();
    int32 DoReadScriptParams(void* message);
    int32 DoWriteScriptParams(void* message);
    static SPErr Execute(void* data);

    static int32 AcquireCustomSuites();
    static void ReleaseCustomSuites();

    static VaricompAutoPlugin* gInstance;

protected:
    std::string String(int16_t id) const override;
    void Alert(int16_t id, const std::string& suffix) override;
    int Ask(int16_t id, void* parentWindow) override;
    void* ShowProgressDialogs() override;
    void CloseProgressDialogs() override;
    void Prompt(const std::string& text) override;
    void StartProgress() override;
    void StopProgress() override;
    std::string PluginFile() const override;
    std::string PluginName() const override;

private:
    qelADMDialogSuite5 mDialogs;
    qelADMItemSuite mItems{&mDialogs};
    RunProgressDialogs mRunProgress;
    // The closed and open padlocks of the dialog's lists (skin grey).
    void* mPadlocks[2] = {nullptr, nullptr};
    // The process-wide log from reload to unload: started without a file
    // or name, it writes its messages to the standard output.
    std::unique_ptr<CLogMessages> mLog;
};

// The bundle's picture of that name and type ("png", any case), decoded;
// null when the plug-in's file, its bundle or the picture is missing, and
// for any other type. The caller releases it.
void* LoadResourceImage(SPPluginRef plugin, const char* name, const char* type);
