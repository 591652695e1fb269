#include "StorkSaveDialogs.h"

#include "RotarySaveDialogs.h"
#include "StorkDialogCall.h"
#include "qelADMBasic.h"
#include "qelADMDisplay.h"

#include <iterator>
#include <string>

namespace stk {
namespace {

template <class Dialog, class... Records>
long show(SPPluginRef plugin, const char* resource, Records&... records)
{
    StorkDialogCall call(plugin, resource);
    if (!call.Ready()) {
        // Without a display no toolkit runs to show it: the host is told, as
        // of any dialog the dialog manager cannot show.
        if (!qeladm::DisplayOpen())
            qeladm::ReportUnshownDialog(std::to_string(Dialog::kDialogID));
        return kDialogUnavailable;
    }
    // The suites outlive the call: the toolkit may still deliver their
    // dialogs' last events after the dialog has gone, and a running toolkit
    // outlives the call too. Kept for the life of the bundle.
    static auto* dialogs = new qelADMDialogSuite5;
    static auto* items = new qelADMItemSuite(dialogs);
    Dialog dialog(*dialogs, *items, plugin, records...);
    const long answer = dialog.Run();
    return answer == 1 || answer == 2 ? answer : kDialogUnavailable;
}

// The host image mode's name as the user knows it.
std::string ModeName(int mode)
{
    static const char* const kNames[] = {"Bitmap",    "Grayscale", "Indexed Color", "RGB Color", "CMYK Color",
                                         "HSL Color", "HSB Color", "Multichannel",  "Duotone",   "Lab Color",
                                         "Grayscale", "RGB Color", "Lab Color",     "CMYK Color"};
    return mode >= 0 && size_t(mode) < std::size(kNames) ? kNames[mode] : "of mode " + std::to_string(mode);
}

} // namespace

long ShowPubSaveDialog(SPPluginRef plugin, CPUB_Header& header, CPUB_Outputdata& output)
{
    return show<RotaryPubDialog>(plugin, "RotaryPubUI", header, output);
}

long ShowGrtSaveDialog(SPPluginRef plugin, CSTK_SEP_Header& record, CGRT_Rasterdata& raster)
{
    CGRT_Rasterdata* pointer = &raster;
    return show<RotaryGrtDialog>(plugin, "RotaryGrtUI", record, pointer);
}

long ShowSepSaveDialog(SPPluginRef plugin, CSTK_SEP_Header& record)
{
    return show<RotarySepDialog>(plugin, "RotarySepUI", record);
}

void ShowModeRefusal(SPPluginRef plugin, const char* resource, int mode, int depth, const char* writes)
{
    StorkDialogCall call(plugin, resource);
    // Without a toolkit the strings are read for the words alone.
    if (!call.Ready())
        RegisterPluginStrings(plugin);
    char text[512] = {};
    qelADMBasicSuite4::GetIndexString(plugin, kStringModeRefused, 1, text, int32(sizeof text));
    const std::string words = std::string(text) + " The document is " + ModeName(mode) + ", " +
                              std::to_string(depth) + (depth == 1 ? " bit" : " bits") + " a channel; " +
                              writes;
    qelADMBasicSuite4().MessageAlert(words.c_str());
}

} // namespace stk
