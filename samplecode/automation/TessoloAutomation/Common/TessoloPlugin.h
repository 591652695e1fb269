#pragma once

// The rapport plug-in (TessoloAutomation): the one plug-in object of the
// bundle, the frame around TessoloRapport. Its reload opens the preference
// file ("Qz Rapport.xprf" in the vendor's folder, taking over the file of
// the former name "qèl Tessolo" when only that one exists) and reads the
// guide colour and "Listener.Active"; "Do It" runs one rapport run as one
// history step named after the plug-in and writes the script results. The
// questions and messages are the dialog manager's alerts under the
// plug-in's name; the rapport dialog comes through RunTessoloDialog.

#include "AutomationWXPlugin.h"
#include "RepeatPluginWindows.h"
#include "TessoloRapport.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <memory>
#include <string>

class TRepeatReloadObjects;

class TessoloPlugin : public AutomationWXPlugin, public TessoloRapport {
public:
    explicit TessoloPlugin(SPPluginRef plugin);
    ~TessoloPlugin() override;

    int32 DoIt(PSActionsPlugInMessage* message) override;
    int32 UnloadPlugin(SPInterfaceMessage* message) override;
    int32 ReloadPlugin(SPInterfaceMessage* message) override;
    int32 About(SPInterfaceMessage* message) override;

    static int32 AcquireCustomSuites();
    static void ReleaseCustomSuites();
    // The preview's process-wide objects from reload to unload, else null.
    static const TRepeatReloadObjects* ReloadObjects();

    // What the rapport dialog works with.
    SPPluginRef PluginRef() const { return fPluginRef; }
    qelADMDialogSuite5& DialogSuite() { return _windows.Dialogs(); }
    qelADMItemSuite& ItemSuite() { return _windows.Items(); }
    // A question of the plug-in's string: 1 for the first button.
    int32 Ask(int32 id) { return AskQuestion(id, Text(id), false); }
    std::string String(int32 id) { return Text(id); }

protected:
    std::string Text(int32 id) override;
    int32 AskQuestion(int32 id, const std::string& text, bool thirdButtonEmpty) override;
    void ShowMessage(int32 id, const std::string& text) override;
    int32 RunRapportDialog() override;
    int32 LoadRunResources() override;
    int32 UnloadRunResources() override;
    std::string DisplayName() const override;
    // The progress window (19102) and, covering the display, the second
    // display's cover (19150); the progress window is the sink.
    CStProgress* BeginProgress(bool coverDisplay) override;
    void EndProgress(CStProgress* progress) override;
    void SetProgressPrompt(CStProgress* progress, const std::string& prompt) override;

private:
    RepeatPluginWindows _windows;
};

// The rapport dialog over the run's records (TessoloRapport::DialogRecords):
// the item that closed it, 1 OK, 2 Cancel, 16 the set-origin button.
int32 RunTessoloDialog(TessoloPlugin& plugin);

// Appends "Qz Rapport 8.5" to the text.
void VendorGetPlugInUniqueString(std::string& text);
