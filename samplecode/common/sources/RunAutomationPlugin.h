#pragma once

// The plug-in object of a bundle whose work is a run without windows (the
// separation and the mask plug-ins): the bundle's one plug-in object, also
// its toolkit application, over the bundle's run class `Run`.
//
// "Do It" reads the play option and the mode ('kGnM') from the action
// descriptor, runs once inside the host's history suspension (one history
// step named after the plug-in) and, when the run succeeded, records the
// mode under 'kGnM' of type 'tGnM'. For the length of a run the plug-in
// holds the pictures of the dialog's lists: the selected-entry icon "16020"
// and the closed and open padlocks in the skin's grey.
//
// Reload acquires the extra suites (colour space, plug-ins), loads the
// dialog resources ("<resources>.xrc", first item 16000), the
// colour-management profile list ("TvexProfiles_8.5.xml" in the vendor's
// preferences folder, saved to the same file at unload and there first when
// missing), starts the process-wide log, makes the process-wide services and
// opens the preference file "<name>.xprf" (taking over the file of the
// former name when only that one exists); unload takes them down in order.
// What goes wrong there is written to the standard error behind the
// plug-in's tag ("Varicomp: ...") and the plug-in goes on.
//
// The run's texts are the bundle's indexed strings (UTF-8, with the byte
// order mark in front); its alerts, progress window and second-display
// picture are the dialog manager's. A bundle supplies the identity
// functions of PlugInIdentity.h and its own question alert (Ask).

#include "AutomationWXPlugin.h"
#include "CLogMessages.h"
#include "RunProgressDialogs.h"
#include "ScriptEnumParameter.h"
#include "TargetHistoryStep.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qelframe {

// The frame's part that does not depend on the run class.
class RunPluginFrame : public AutomationWXPlugin {
public:
    static constexpr uint32_t kKeyMode = 0x6B476E4D;  // 'kGnM'
    static constexpr uint32_t kTypeMode = 0x74476E4D; // 'tGnM'
    static constexpr int32_t kParmError = 0x5061726D; // 'Parm'

    // `tag` leads the plug-in's standard-error lines; `resources` names its
    // dialog resource file without the ".xrc".
    RunPluginFrame(SPPluginRef plugin, const char* tag, const char* resources);
    ~RunPluginFrame() override;

    int32 ReloadPlugin(SPInterfaceMessage* message) override;
    int32 UnloadPlugin(SPInterfaceMessage* message) override;

    static int32 AcquireCustomSuites();
    static void ReleaseCustomSuites();

protected:
    // The bundle's indexed string `id`, with the UTF-8 byte order mark.
    std::string IndexString(int16_t id) const;
    void ShowErrorAlert(int16_t id, const std::string& suffix);
    // Titles the alerts with the plug-in's name and shows the progress pair
    // (none for a silent play).
    void* ShowRunProgress(int32 playOption);
    RunProgressDialogs& RunProgress() { return mRunProgress; }
    // The bundle's file on disk; empty when the host does not answer.
    std::string BundleFile() const;
    // The plug-in's name without its byte order mark.
    std::string BundleName() const;

    // Loads and gives back the list pictures; ListPicturesChanged follows each.
    void LoadListPictures();
    void ReleaseListPictures();
    // The selected-entry icon, then the closed and the open padlock; null
    // outside a run.
    void* ListPicture(int index) const { return mListPictures[index]; }
    virtual void ListPicturesChanged() {}

    // The run's code, kept by the history suspension's callback.
    inline static int32 sRunError = 0;

private:
    std::string _tag;
    std::string _resources;
    qelADMDialogSuite5 mDialogs;
    qelADMItemSuite mItems{&mDialogs};
    RunProgressDialogs mRunProgress;
    void* mListPictures[3] = {nullptr, nullptr, nullptr};
    // The process-wide log from reload to unload: started without a file
    // or name, it writes its messages to the standard output.
    std::unique_ptr<CLogMessages> mLog;
};

template <class Run> class RunAutomationPlugin : public RunPluginFrame, public Run {
public:
    RunAutomationPlugin(SPPluginRef plugin, const char* tag, const char* resources)
        : RunPluginFrame(plugin, tag, resources)
    {
    }

    int32 DoIt(PSActionsPlugInMessage* message) override
    {
        DoInitParams();
        DoReadScriptParams(message);
        const int32 result = RunInTargetHistory(fPluginRef, &RunAutomationPlugin::Execute, this, sRunError);
        fErrorCode = result;
        if (result == 0)
            DoWriteScriptParams(message);
        return result;
    }

    int32 DoInitParams()
    {
        this->SetPlayOption(1);
        this->SetMode(Run::kModeSeparation);
        return 0;
    }

    int32 DoReadScriptParams(void* message)
    {
        int32 play = this->PlayOption();
        DescriptorEnumID mode = this->Mode();
        ReadScriptEnum(static_cast<PSActionsPlugInMessage*>(message), kKeyMode, play, mode);
        this->SetPlayOption(play);
        this->SetMode(mode);
        return 0;
    }

    int32 DoWriteScriptParams(void* message)
    {
        return WriteScriptEnum(static_cast<PSActionsPlugInMessage*>(message), kKeyMode, kTypeMode,
                               this->Mode());
    }

    static SPErr Execute(void* data)
    {
        if (!data) {
            sRunError = kParmError;
            return kParmError;
        }
        auto* plugin = static_cast<RunAutomationPlugin*>(data);
        plugin->LoadListPictures();
        sRunError = plugin->Run::Execute();
        plugin->ReleaseListPictures();
        return 0;
    }

protected:
    std::string String(int16_t id) const override { return IndexString(id); }
    void Alert(int16_t id, const std::string& suffix) override { ShowErrorAlert(id, suffix); }
    void* ShowProgressDialogs() override { return ShowRunProgress(this->PlayOption()); }
    void CloseProgressDialogs() override { RunProgress().Close(); }
    void Prompt(const std::string& text) override { RunProgress().Prompt(text.c_str()); }
    void StartProgress() override { RunProgress().Start(); }
    void StopProgress() override { RunProgress().Stop(); }
    std::string PluginName() const override { return BundleName(); }
};

// The bundle's picture of that name and type ("png", any case), decoded;
// null when the plug-in's file, its bundle or the picture is missing, and
// for any other type. The caller releases it.
void* LoadResourceImage(SPPluginRef plugin, const char* name, const char* type);

} // namespace qelframe
