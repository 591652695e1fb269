#pragma once

// The repeat preview plug-in (TilerunAutomation): the one plug-in object of
// the bundle, the frame around TilerunPreview. Its reload acquires the
// suites, loads the dialog resources "TilerunUI" and the profile list, and
// opens its preference file ("Qz Repeat View.xprf" in the vendor's folder,
// taking over the file of the former name "qèl Orvanti" when only that one
// exists); "Do It" runs one preview run as one history step named after
// the plug-in. The questions and messages are the dialog manager's alerts
// under the plug-in's name; the settings dialog comes through
// RunTilerunSettings.

#include "AutomationWXPlugin.h"
#include "RepeatPluginWindows.h"
#include "TilerunPreview.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <memory>
#include <string>

class TilerunPlugin : public AutomationWXPlugin, public TilerunPreview {
public:
    explicit TilerunPlugin(SPPluginRef plugin);
    ~TilerunPlugin() override;

    int32 DoIt(PSActionsPlugInMessage* message) override;
    int32 UnloadPlugin(SPInterfaceMessage* message) override;
    int32 ReloadPlugin(SPInterfaceMessage* message) override;
    int32 About(SPInterfaceMessage* message) override;

    static int32 AcquireCustomSuites();
    static void ReleaseCustomSuites();

    SPPluginRef PluginRef() const { return fPluginRef; }
    qelADMDialogSuite5& DialogSuite() { return _windows.Dialogs(); }
    qelADMItemSuite& ItemSuite() { return _windows.Items(); }

protected:
    std::string Text(int32 id) override;
    int32 AskQuestion(int32 id, const std::string& text) override;
    void ShowMessage(int32 id, const std::string& text) override;
    int32 RunTilerunDialog(TTilerunDialogRecords& records) override;
    CStProgress* BeginProgress() override;
    void EndProgress(CStProgress* progress) override;
    void SetProgressPrompt(CStProgress* progress, const std::string& prompt) override;

private:
    RepeatPluginWindows _windows;
};

// The settings dialog over the run's copies: the item that closed it, 1 OK, 2 Cancel.
int32 RunTilerunSettings(TilerunPlugin& plugin, TTilerunDialogRecords& records);
