#pragma once

// MarginisDialog (resource 16000): the trapping plug-in's working window.
// A zoomable preview of the document as the run's filter container renders
// it (the trapped channels drawn in their colours by the coloration stage),
// the list of the channels (12, with its scroll bar 13) whose boxes show or
// hide a channel in the preview and whose swatches open the colour editor,
// the tolerance in percent (slider 15 and field 16), the document's title
// (21) and the buttons that end it: 1 stores the settings, 2 cancels, 14
// traps the document; 19 opens the parameters grid (TrappingParamsDialog).
// The dialog computes nothing: it changes the settings in place and tells
// the trapping stage, the listener of its broadcaster, which marks the
// preview's tiles dirty; the coloration stage hears the list's and the
// editor's changes; the preview then renders again what is dirty. The
// left column (frame 22) takes the dialog's height, the preview the rest of
// its width. Return and Escape end nothing; Command with a digit selects a
// channel row.

#include "CBroadcaster.h"
#include "CListener.h"
#include "CommanderDialog.h"
#include "ItemPane.h"
#include "PreviewSPRGroup.h"
#include "qelTypes.h"

#include <qelsdk/SPBasic.h>

#include <memory>
#include <vector>

class CPIPreviewComponentCTNR;
class CStDraw;
class EditLayoutColor;
class TrappingEditGroup;
class TrappingViewContainerPane;
class MarginisRun;
class PushButtonPane;
class TrappingETextTolerancePane;
class TrappingSliderTolerancePane;
class qelADMItemSuite;
class wxControl;

// The preview group of the trapping dialog.
class TrappingPreviewGroup : public PreviewSPRGroup {
public:
    using PreviewSPRGroup::PreviewSPRGroup;
    ~TrappingPreviewGroup() override;
};

// The tolerance: a hidden frame, the slider and field pair and three
// further items (label, unit, the parameters button), moved and shown as one.
class TrappingParamsViewGroup : public ItemPane {
public:
    TrappingParamsViewGroup(qelADMItemSuite& items, wxControl* frame, int32_t tolerance, wxControl* slider,
                            wxControl* edit, wxControl* text, wxControl* second, wxControl* third);
    ~TrappingParamsViewGroup() override;
    ItemPane* Clone() override { return nullptr; }
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dx, int dy) override;
    void DoInflate(int, int) override {}
    void DoMove(int x, int y) override;
    void DoSize(int, int) override {}
    void DoShow(unsigned char show) override;
    void DoHide() override { DoShow(0); }
    bool Visible() override { return _visible != 0; }
    TrappingSliderTolerancePane* Slider() const { return _slider.get(); }
    TrappingETextTolerancePane* Edit() const { return _edit.get(); }

private:
    qelADMItemSuite& _items;
    wxControl* _frame;
    std::unique_ptr<TrappingSliderTolerancePane> _slider;
    std::unique_ptr<TrappingETextTolerancePane> _edit;
    wxControl* _others[3];
    uint8_t _visible = 1;
};

class MarginisDialog : public CommanderDialog, public CBroadcaster, public CListener {
public:
    static constexpr long kDialogID = 16000;
    static constexpr long kParamsButton = 19;

    MarginisDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, MarginisRun& run, SPPluginRef plugin,
                   CStDraw* draw);
    ~MarginisDialog() override;

    long Run();
    void ListenToMessage(int32_t, void*) override {}

    TrappingPreviewGroup* Preview() const { return _preview.get(); }
    TrappingParamsViewGroup* Tolerance() const { return _tolerance.get(); }
    TrappingViewContainerPane* ChannelList() const { return _list.get(); }
    EditLayoutColor* ColorEditor() const { return _editor.get(); }
    TrappingEditGroup* EditGroup() const { return _editGroup.get(); }
    double Zoom() const { return _zoom; }

    // The preview's channel map for the coloration's colour space (host
    // numbering: 0 RGB, 2 CMYK, 3 Lab; another space has no mode).
    static qelTypes::TChannelMap PreviewMap(int16_t space);

protected:
    int Init() override;
    void Destroy() override;
    virtual void Notify(qelADMNotifier* notifier);

private:
    static void _notify(wxDialog* dialog, qelADMNotifier* notifier);
    wxControl* _item(long id);
    void _zoomToRepeat();
    void _buildChannelList();
    // Lays the column and the preview out over the window's inside; an
    // inside smaller than the designed size (a window between two sizes)
    // is left as it is.
    void _layOut();

    qelADMItemSuite& _items;
    MarginisRun& _run;
    SPPluginRef _plugin;
    CStDraw* _draw;
    qelTypes::TChannelMap _layerMap{}, _documentMap{};
    double _zoom = 1;
    int _designedWidth = 0, _designedHeight = 0;
    std::unique_ptr<CPIPreviewComponentCTNR> _components;
    std::unique_ptr<TrappingPreviewGroup> _preview;
    std::unique_ptr<TrappingParamsViewGroup> _tolerance;
    std::unique_ptr<TrappingViewContainerPane> _list;
    std::unique_ptr<EditLayoutColor> _editor;
    std::unique_ptr<TrappingEditGroup> _editGroup;
    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    static inline MarginisDialog* s_shown = nullptr;
};
