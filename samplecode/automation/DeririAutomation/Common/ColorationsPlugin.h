#pragma once

// The colorations plug-in (DeririAutomation): the one plug-in object of the
// bundle, which is also its toolkit application. Reload acquires its extra
// suites, loads its dialog resources ("ColorationsUI.xrc", first item
// 16000), loads the colour-management profile list ("TvexProfiles_8.5.xml"
// in the vendor's preferences folder; saved there first when missing),
// starts the log "Colorations.log" in the vendor's logs folder, makes the
// process-wide service objects and opens the preference file "<display
// name>.xprf" (taking over the file of the former display name when only
// that one exists). Unload deletes them in order (the preference file is
// written), stops the log, saves the profile list to the file reload read
// and releases the suites. "Do It" runs the plug-in once inside the host's
// history suspension, so that one run is one history step; a successful run
// records an empty descriptor, a failed one nothing.

#include "AutomationWXPlugin.h"
#include "CColorationsRun.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/SPPlugins.h>

#include <memory>

class CColorationsPreviewStage;
class CDataContainer;
class CLogMessages;
class CNewDataController;
class ProgressDialog;
class ProgressDisplay2Dialog;

class ColorationsPlugin : public AutomationWXPlugin, public CColorationsRun {
public:
    explicit ColorationsPlugin(SPPluginRef plugin);
    ~ColorationsPlugin() override;

    int32 DoIt(PSActionsPlugInMessage* message) override;
    int32 UnloadPlugin(SPInterfaceMessage* message) override;
    int32 ReloadPlugin(SPInterfaceMessage* message) override;

    virtual int32 DoInitParams();
    virtual int32 DoReadScriptParams(void* message);
    virtual int32 DoWriteScriptParams(void* message);

    // One run on the current document (inside the history suspension).
    int32 Execute();
    // The history suspension's callback: 'Parm' without data; else the run,
    // its code kept in gError.
    static SPErr Execute(void* data);

    static int32 AcquireCustomSuites();
    static void ReleaseCustomSuites();

    static ColorationsPlugin* gInstance;

    // Fits one coloration to the document (the run's fitting; the dialogs call it).
    void UpdateColorationHybrid(NColoration* coloration, bool apply, bool setProfile);

protected:
    void RunStarted() override;
    int AskUnreadablePreferences() override;
    bool AskAutorestore(void* parentWindow) override;
    void TellAutorestoreFailed(const std::string& path, int32_t code) override;
    // The automatic data update question in its dialog with the
    // do-not-show-again box (16012).
    int AskAutoUpdate() override;
    // The run's progress dialog (19102) and the second display's (19150),
    // modeless and shown; the first is the parent of the later alerts.
    ProgressUI* ShowProgressDialogs() override;
    void FreeStageObjects() override;
    // The run's third stage: the preview pipeline, then the main colorations
    // dialog (16000); 0 when the user accepted it, -128 when cancelled.
    int32_t PreviewAndMainDialog() override;
    // The run's second stage, shown: the duplicate question of the merge
    // (dialog 16028) and the coloration files that did not load (16013).
    int AskDuplicate(NColoration* existing, NColoration* incoming, bool& applyToAll) override;
    void TellUnreadableFiles(int16_t message, const std::vector<std::string>& files) override;

private:
    void _openPreferences();
    std::string _profileListPath() const;

    CLogMessages* mLog = nullptr;
    qelADMDialogSuite5 mDialogs;
    qelADMItemSuite mItems{&mDialogs};
    std::unique_ptr<ProgressDialog> mProgressDialog;
    std::unique_ptr<ProgressDisplay2Dialog> mDisplay2;
    std::unique_ptr<CColorationsPreviewStage> mPreviewStage;
};

// The process-wide objects the plug-in owns from reload to unload.
extern CNewDataController* sMemCTRL;
extern CDataContainer* sIDataDocument;
extern CDataContainer* sIDataSystem;
extern SPPluginRef sPluginRef;
extern char sPluginPath[512];
extern PSColorSpaceSuite1* sPSColorSpaceSuite;
extern SPPluginsSuite* sSPPluginsSuite;
