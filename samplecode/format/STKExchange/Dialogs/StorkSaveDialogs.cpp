#include "StorkSaveDialogs.h"

#include "RotarySaveDialogs.h"
#include "StorkDialogCall.h"

namespace stk {
namespace {

template <class Dialog, class... Records>
long show(SPPluginRef plugin, const char* resource, Records&... records)
{
    StorkDialogCall call(plugin, resource);
    if (!call.Ready())
        return kDialogUnavailable;
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items(&dialogs);
    Dialog dialog(dialogs, items, plugin, records...);
    const long answer = dialog.Run();
    return answer == 1 || answer == 2 ? answer : kDialogUnavailable;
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

} // namespace stk
