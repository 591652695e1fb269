#pragma once

// ColorationEnableChannelsDialog (resource 16009): switches each channel
// (item) of a card's coloration on or off, apart for the card's design
// area and for its colour layout, with the card following live. The
// choices are two bits of each item's user mark: 0x100 set, the channel is
// off in the design area; 0x200 set, off in the layout; every other bit
// stays as it is. Each change is applied at once and announced as 16009
// (no data). With the all-colorations box the rows apply, position by
// position, to every coloration of the card; the box keeps its state from
// one opening to the next while the plug-in is loaded (mAll). Cancel puts
// every coloration's marks back from the copy taken when the dialog
// opened, and announces it.
//
// One row per item of the shown coloration, at most 56: colour swatch,
// name and the two check boxes, created below the resource's templates
// (items 5 to 8) with the ids n + 1 + 4r to n + 4 + 4r (n the number of
// items of the resource); the dialog grows 16 pixels per row beyond the
// first. Items past the 56th, and items of other colorations past the
// shown coloration's count, are left unchanged.
//
// Items: 1 OK, 2 Cancel, 3 all colorations, 5 to 8 the row templates and
// column headings (5 hidden), 9 separator.

#include "CBroadcaster.h"
#include "ColorationsDialogFrame.h"

#include <array>
#include <memory>

class CheckBoxPane;
class ColorPane;
class NColoration;
class NColorations;
class PushButtonPane;
class StaticTextPane;

class ColorationEnableChannelsDialog : public ColorationsDialogFrame, public CBroadcaster {
public:
    static constexpr long kResourceID = 16009;
    static constexpr int kRows = 56;
    static constexpr int32_t kMsgChanged = 16009;
    static constexpr int kDesignOff = 0x100;
    static constexpr int kLayoutOff = 0x200;

    ColorationEnableChannelsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationEnableChannelsDialog() override;

    // Inputs, borrowed: the card's colorations and the one it shows.
    NColorations* colorations = nullptr;
    NColoration* coloration = nullptr;

    // The all-colorations box, kept between openings.
    static bool mAll;

    // Every coloration's item marks back from the copy taken at opening.
    void RestoreColorations();
    // The rows applied to every coloration, or to one.
    void UpdateColorations();
    void UpdateColoration(NColoration* target);

    void Notify(qelADMNotifier* notifier) override;

protected:
    int Init() override;
    void Destroy() override;

private:
    struct Row {
        bool design = true, layout = true;
        std::unique_ptr<ColorPane> swatch;
        std::unique_ptr<StaticTextPane> name;
        std::unique_ptr<CheckBoxPane> designBox, layoutBox;
    };
    void applyRows();

    std::unique_ptr<NColorations> _backup;
    long _firstRowID = 0;
    int _rowCount = 0;
    std::array<Row, kRows> _rows;
    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<CheckBoxPane> _allBox;
};
