#pragma once

// The repeat plug-in (IterelleAutomation): the one plug-in object of the
// bundle, the frame around IterelleRepeat. Its reload reads the rapport
// plug-in's "Listener.Active", opens its own preference file ("Qz
// Repeat.xprf" in the vendor's folder, taking over the file of the former
// name "qèl Iterandor" when only that one exists) and the profile list;
// "Do It" runs one repeat run as one history step named after the plug-in
// and writes the script results. The questions and messages are the dialog
// manager's alerts under the plug-in's name; the repeat dialog comes
// through RunIterelleDialog.

#include "AutomationWXPlugin.h"
#include "IterelleRepeat.h"
#include "RepeatPluginWindows.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <memory>
#include <string>

class TRepeatReloadObjects;

class IterellePlugin : public AutomationWXPlugin, public IterelleRepeat {
public:
    explicit IterellePlugin(SPPluginRef plugin);
    ~IterellePlugin() override;

    int32 DoIt(PSActionsPlugInMessage* message) override;
    int32 UnloadPlugin(SPInterfaceMessage* message) override;
    int32 ReloadPlugin(SPInterfaceMessage* message) override;
    int32 About(SPInterfaceMessage* message) override;

    static int32 AcquireCustomSuites();
    static void ReleaseCustomSuites();
    // The preview's process-wide objects from reload to unload, else null.
    static const TRepeatReloadObjects* ReloadObjects();

    // Records the dialog edits while it is open.
    using IterelleRepeat::TDialogRecords;

    // What the repeat dialog works with.
    SPPluginRef PluginRef() const { return fPluginRef; }
    qelADMDialogSuite5& DialogSuite() { return _windows.Dialogs(); }
    qelADMItemSuite& ItemSuite() { return _windows.Items(); }
    // A question of the plug-in's string: 1 for the first button.
    int32 Ask(int32 id) { return AskQuestion(id, Text(id)); }
    // The plug-in's text of a string id.
    std::string String(int32 id) { return Text(id); }

protected:
    std::string Text(int32 id) override;
    int32 AskQuestion(int32 id, const std::string& text) override;
    void ShowMessage(int32 id, const std::string& text) override;
    int32 RunRepeatDialog(TDialogRecords& records) override;
    CStProgress* BeginProgress() override;
    void EndProgress(CStProgress* progress) override;
    void SetProgressPrompt(CStProgress* progress, const std::string& prompt) override;

private:
    RepeatPluginWindows _windows;
};

// The repeat dialog over the run's records: the item that closed it, 1 OK,
// 2 Cancel, 3 build the repeated document.
int32 RunIterelleDialog(IterellePlugin& plugin, IterellePlugin::TDialogRecords& records);
