#pragma once

// TrappingParamsDialog (resource 16001): every element of the trapping
// settings in a square grid, one row per trapping item (the channel that is
// trapped), one column per channel. The cell where a row meets another
// channel's column edits the row item's element for that channel: its
// radius (0 to 50 pixels, shown in the units of pop-up 14), hardness,
// shape and method, and a fill button with the two copy commands; a
// diagonal cell is only a filled frame. The grid holds at most 56 items.
//
// The settings are edited in place. While the live box (3) is on, every
// edit goes on to the trapping stage through the main dialog's broadcaster
// (16153 with the settings, 16154 with the item that changed), so that the
// preview follows; with it off the stage hears the settings once, on OK.
// Cancel puts back the copy taken at opening (and tells the stage when the
// box is on). The dialog grows by the grid, opens centred on the second
// display (the main one without it) and then at its stored position,
// "Interface.DialogPosition.Trapping", where its bounds go at every close.

#include "BaseADMDialog.h"
#include "CBroadcaster.h"
#include "CListener.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <memory>
#include <vector>

class CTrapping;
class CheckBoxPane;
class ChannelColorPane;
class ChannelFillMenuButtonPane;
class ChannelHardnessSTextPane;
class ChannelHardnessSliderPane;
class ChannelMethodMenuButtonPane;
class ChannelShapeMenuButtonPane;
class ChannelSizeETextPane;
class NColoration;
class PopupPane;
class PushButtonPane;
class UserFramePane;
class qelADMItemSuite;
class wxControl;

class TrappingParamsDialog : public BaseADMDialog, public CBroadcaster, public CListener {
public:
    static constexpr long kDialogID = 16001;
    static constexpr int kMaxItems = 56;
    static constexpr const char* kPositionKey = "Interface.DialogPosition.Trapping";

    TrappingParamsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin);
    ~TrappingParamsDialog() override;

    // Set before Run.
    void SetTrapping(CTrapping* trapping) { _trapping = trapping; }
    void SetColoration(NColoration* coloration) { _coloration = coloration; }
    void SetDisplayUnits(int32_t units) { _units = units; }
    void SetResolution(double resolution) { _resolution = resolution; }
    void SetMainListener(CListener* listener) { _mainListener = listener; }
    void SetMainBroadcaster(CBroadcaster* broadcaster) { _mainBroadcaster = broadcaster; }

    long Run(wxDialog* parent = nullptr);
    void ListenToMessage(int32_t message, void* data) override;

    // One cell of the grid (row r, column c); empty parts stay null.
    struct TCell {
        std::unique_ptr<UserFramePane> frame;
        std::unique_ptr<ChannelSizeETextPane> size;
        std::unique_ptr<ChannelHardnessSTextPane> hardnessText;
        std::unique_ptr<ChannelHardnessSliderPane> hardness;
        std::unique_ptr<ChannelShapeMenuButtonPane> shape;
        std::unique_ptr<ChannelMethodMenuButtonPane> method;
        std::unique_ptr<ChannelFillMenuButtonPane> fill;
    };
    int Rows() const { return _rows; }
    TCell& Cell(int r, int c) { return _cells[size_t(r * _rows + c)]; }
    ChannelColorPane* ColumnHeader(int r) const { return _columnHeaders[size_t(r)].get(); }
    wxControl* RowName(int r) const { return _rowNames[size_t(r)]; }
    bool Live() const { return _live != 0; }

protected:
    int Init() override;
    void Destroy() override;
    virtual void Notify(qelADMNotifier* notifier);

private:
    static void _notify(wxDialog* dialog, qelADMNotifier* notifier);
    void _makeHeaders(long& nextID, int pitchX, int pitchY);
    void _makeCells(long& nextID, int pitchX, int pitchY);
    // Broadcasts through the main dialog's broadcaster with its listener
    // (the main dialog) muted.
    void _tellStage(int32_t message, void* data);

    qelADMItemSuite& _items;
    SPPluginRef _plugin;
    CTrapping* _trapping = nullptr;
    NColoration* _coloration = nullptr;
    int32_t _units = 0;
    double _resolution = 72;
    CListener* _mainListener = nullptr;
    CBroadcaster* _mainBroadcaster = nullptr;

    std::unique_ptr<CTrapping> _saved;
    uint8_t _live = 1;
    bool _boundsSaved = false;
    int _rows = 0;
    std::vector<std::unique_ptr<ChannelColorPane>> _columnHeaders, _rowHeaders;
    std::vector<wxControl*> _rowNames;
    std::vector<TCell> _cells;
    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    std::unique_ptr<CheckBoxPane> _liveBox;
    std::unique_ptr<PopupPane> _unitsPopup;
    static inline TrappingParamsDialog* s_shown = nullptr;
};
