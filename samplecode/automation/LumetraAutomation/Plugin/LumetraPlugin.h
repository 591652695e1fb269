#pragma once

// The fabric simulation plug-in (LumetraAutomation): the one plug-in object
// of the bundle, the toolkit frame around LumetraRun. Its reload opens the
// preference file ("Qz Lumetra.xprf" in the vendor's folder) and the
// profile list; "Do It" reads the play option, runs the simulation as one
// history step named after the plug-in and records nothing. Questions and
// messages are the dialog manager's alerts under the plug-in's name; the
// resolution and size alerts are the simulation's own dialogs (16020,
// 16021); the main dialog is LumetraDialog (16000) over this run.

#include "AutomationWXPlugin.h"
#include "LumetraRun.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <memory>
#include <string>

class ProgressDialog;
class ProgressDisplay2Dialog;

class LumetraPlugin : public AutomationWXPlugin, public LumetraRun {
public:
    explicit LumetraPlugin(SPPluginRef plugin);
    ~LumetraPlugin() override;

    int32 DoIt(PSActionsPlugInMessage* message) override;
    int32 UnloadPlugin(SPInterfaceMessage* message) override;
    int32 ReloadPlugin(SPInterfaceMessage* message) override;
    int32 About(SPInterfaceMessage* message) override;

    int32 DoInitParams();
    int32 DoReadScriptParams(PSActionsPlugInMessage* message);
    int32 DoWriteScriptParams(PSActionsPlugInMessage* message);

    static int32 AcquireCustomSuites();
    static void ReleaseCustomSuites();

protected:
    std::string Text(int32 id) override;
    int32 AskQuestion(int32 id, bool thirdButtonEmpty) override;
    void ShowMessage(int32 id) override;
    int32 RunResolutionAlert() override;
    int32 RunSizeAlert(TLumetraSizeAlertValues& values) override;
    int32 RunMainDialog() override;
    void* BeginCovers() override;
    void EndCovers() override;
    CStProgress* BeginOutputProgress() override;
    void EndOutputProgress(CStProgress* progress) override;
    void SetProgressPrompt(int32 id) override;

private:
    qelADMDialogSuite5 _dialogs;
    qelADMItemSuite _items{&_dialogs};
    std::unique_ptr<ProgressDialog> _cover;
    std::unique_ptr<ProgressDisplay2Dialog> _secondCover;
    std::unique_ptr<ProgressDialog> _output;
};
