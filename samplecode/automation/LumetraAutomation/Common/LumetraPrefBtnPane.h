#pragma once

// LumetraPrefBtnPane: the picture button beside the panel list that opens
// the simulation preferences (LumetraPreferencesDialog, 16010), also by
// Command-K. Only after OK does it broadcast the values the dialog holds,
// with its listening off, in this order: 17307 the square size (TMeasure),
// 17308 and 17309 the square colours (TLumetraColorMessage), 18042 the
// selection colour (ADMRGBColor*), 18001 the default zoom (double*). It
// writes nothing itself; Cancel sends nothing.

#include "CCommander.h"
#include "LumetraMessages.h"
#include "PushButtonPanes.h"

#include <qelsdk/SPPlugins.h>

class qelADMDialogSuite5;
class LumetraPreferencesDialog;

class LumetraPrefBtnPane : public PicturePushButtonPane, public CCommander {
public:
    static constexpr int32_t kMsgSelectionColour = lumetramsg::kSelectionColour, kMsgZoom = lumetramsg::kZoom;

    LumetraPrefBtnPane(qelADMItemSuite& items, IADMItem item, qelADMDialogSuite5& dialogs, SPPluginRef plugin,
                       double resolution, long normalID, long pressedID, long disabledID);

    void NotifyPushMessage() override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    // Broadcasts the dialog's values as after OK.
    void Tell(const LumetraPreferencesDialog& dialog);

private:
    qelADMDialogSuite5& _dialogs;
    SPPluginRef _plugin;
    double _resolution;
};
