// The trapping plug-in (MarginisAutomation): the one plug-in object of the
// bundle, on the frame of the plug-ins whose work is a run without windows.
// A host call runs MarginisRun on the target document as one history step
// named after the plug-in, with the run's progress pair shown, its alerts
// the dialog manager's and its dialog the trapping window (MarginisDialog),
// whose preview draws through the host's pixel display. The plug-in records
// no action parameters.
#include "CNewDataController.h"
#include "CPSCMMDraw.h"
#include "ItemPane.h"
#include "MarginisDialog.h"
#include "MarginisRun.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "RunAutomationPlugin.h"

#include <qelsdk/PIUSuites.h>

#include <string>

namespace {

class MarginisPlugin : public qelframe::RunPluginFrame {
public:
    explicit MarginisPlugin(SPPluginRef plugin) : RunPluginFrame(plugin, "Marginis", "MarginisUI") {}

    int32 DoIt(PSActionsPlugInMessage* message) override
    {
        _playOption = 1;
        if (message && message->actionParameters)
            _playOption = message->actionParameters->playInfo;
        const int32 result =
            qelframe::RunInTargetHistory(fPluginRef, &MarginisPlugin::Execute, this, sRunError);
        fErrorCode = result;
        if (result == 0 && message && message->actionParameters) {
            if (message->actionParameters->descriptor && sPSActionDescriptor.get())
                sPSActionDescriptor->Free(message->actionParameters->descriptor);
            message->actionParameters->descriptor = nullptr;
            message->actionParameters->recordInfo = 0;
        }
        return result;
    }

    static SPErr Execute(void* data)
    {
        if (!data) {
            sRunError = kParmError;
            return kParmError;
        }
        sRunError = static_cast<MarginisPlugin*>(data)->_execute();
        return 0;
    }

private:
    std::string _text(int32_t id) const
    {
        const std::string text = IndexString(int16_t(id));
        return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
    }

    int32 _execute()
    {
        MarginisRun::THooks hooks;
        hooks.alert = [this](int32_t message) { ShowErrorAlert(int16_t(message), ""); };
        hooks.writeFailed = [this](int32_t code) {
            ShowErrorAlert(int16_t(MarginisRun::kMsgWriteFailed), std::to_string(code));
        };
        hooks.text = [this](int32_t id) { return _text(id); };
        hooks.prompt = [this](int32_t id) { RunProgress().Prompt(IndexString(int16_t(id)).c_str()); };
        hooks.progress = [this](bool running) {
            if (running)
                RunProgress().Start();
            else
                RunProgress().Stop();
        };
        hooks.dialog = [this](MarginisRun& run) {
            CPSCMMDraw draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, ItemPane::MemoryController(),
                            nullptr, false);
            qelADMDialogSuite5 dialogs;
            qelADMItemSuite items{&dialogs};
            MarginisDialog dialog(dialogs, items, run, fPluginRef, &draw);
            return int32_t(dialog.Run());
        };
        ShowRunProgress(_playOption);
        MarginisRun run(&_memory, hooks);
        const int32 result = run.Execute(_playOption);
        RunProgress().Close();
        return result;
    }

    CNewDataController _memory;
    int32 _playOption = 1;
};

} // namespace

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new MarginisPlugin(plugin);
}

// --- Identity ----------------------------------------------------------------------------------

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz Marginis");
}

void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "Qz Marginis");
}

void VendorGetPlugInVendor(std::string& vendor)
{
    qelSetIdentityValue(vendor, "Quorvex Software");
}

void VendorGetPlugInFamily(std::string& family)
{
    qelSetIdentityValue(family, "Pavona");
}

void VendorGetPlugInVendorURL(std::string& url)
{
    qelSetIdentityValue(url, qelproduct::VendorURL().c_str());
}
