#pragma once

// What the repeat and rapport plug-ins' main dialogs share over the small
// dialogs' base: a broadcaster and listener of their own (their listening
// off while they broadcast), the drop's decisions (RapportDialogModel) with
// its text, unit popup and direction radios, the alert sign (picture 16200
// at the item's corner while the drop does not divide the tile evenly), the
// tile size and document resolution texts, the resolutions, percentages
// and tile lines texts, the script data's unit codes, and the end of Init
// without a default or cancel item (Return and Escape close nothing).

#include "RapportDialogModel.h"
#include "RepeatDialogBase.h"

#include "CBroadcaster.h"
#include "CListener.h"
#include "qelRapport.h"

#include <initializer_list>

class NDrawer;

class RepeatMainDialog : public RepeatDialogBase, public CBroadcaster, public CListener {
public:
    static constexpr long kAlertPicture = 16200;

    RepeatMainDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, long dialogID,
                     const qelTypes::TVRapportInfo& tile, int32_t limit, double resolution, int32_t unit);
    ~RepeatMainDialog() override;

    // The script data's unit code of a measure unit (0 pixels gives 5).
    static int32_t ScriptUnit(int32_t unit);
    // A zoom cut down to four decimals (never rounded up).
    static double CutZoom(double zoom);

    const RapportDialogModel& Model() const { return _model; }

protected:
    void Broadcast(int32_t message, void* data);
    // The item draws the alert sign over its default drawing.
    void InstallAlert(long item);
    // The drop's text, its unit in the popup and the direction in the radios.
    void ShowDrop(long text, long popup, long horizontalRadio, long verticalRadio);
    // The tile's width and height as whole pixels (and in the unit), the resolution.
    void ShowTileSize(long widthItem, long heightItem, long resolutionItem, double width, double height,
                      double resolution, int32_t unit);
    // Items first to first + 4: both resolutions with their percentages, then the tile lines.
    void ShowResolutions(long first, const qelTypes::TRepeatInfo& repeat, double firstPercentage,
                         double secondPercentage, uint8_t showLines);
    void FinishMain(std::initializer_list<int> tabOrder);
    // The dialog's inside as the items were grown for (at Init the window
    // system has not framed the window yet: the inside is the whole
    // rectangle). FollowInside answers a change of the window's size: the
    // growth message (18102: vertical, horizontal) gives the listeners the
    // difference from the inside kept, unless the window is smaller than
    // its minimum (a window between two sizes); true for such a change,
    // which needs nothing more.
    void KeepInside();
    bool FollowInside(qelADMNotifier* notifier);

    RapportDialogModel _model;

private:
    static void _alertDrawProc(wxControl* item, NDrawer* drawer);

    int _insideWidth = 0, _insideHeight = 0;
};
