#pragma once

// TessoloDialog: the rapport plug-in's dialog (resource 16000 of
// "TessoloUI"). It covers the main display (or the main and the second
// one, the controls on the main one) with a live preview of the document
// repeated by the current tile (TessoloPreviewGroup on items 67 to 74, 83
// and 84, the tile's frame drawn and dragged by the run's frame component)
// beside the tile's settings: the drop (8, a fraction "a/b" or a length in
// the unit of popup 10) and its direction (radios 9 and 11), the alert sign
// (7) when the drop does not divide the tile evenly, the offset (17 and 18
// with their unit popups 19 and 20, the four offset buttons 23 to 26), the
// final size (33, with its texts 34 to 42), the detection (27), the
// automatic rapport (box 64, disabled without "Listener.Active", and the
// layer it follows, 65) and the set-origin button (16, asking string 16070
// first). The drop, the detection and their items are disabled while the
// tile has an offset. Every change of the tile record is broadcast (17100),
// every change of the offset too (17102); a drag of the frame reaches the
// dialog as 17102 and goes on to the preview. Results: 1 OK, 2 Cancel, 16
// set the origin; Return and Escape close nothing.
//
// Destroy stores the guide colour into the plug-in and as
// "Interface.GuidesColor.red", ".green" and ".blue", and the preview's tile
// drawing as "Interface.DrawTileEnable".

#include "RepeatMainDialog.h"
#include "TessoloPlugin.h"

#include "UDialogDisplays.h"

#include <memory>
#include <string>

class CPILayerFilterCTNR;
class CPIPreviewComponentCTNR;
class CPIRapportComponent;
class CStDraw;
class NDrawer;
class TessoloPreviewGroup;

// The preview pipeline of a run: the filter container with the reader and
// the repeater, the components with the tile's frame, the drawer.
struct TTessoloPreview {
    CPILayerFilterCTNR* filters = nullptr;
    CPIPreviewComponentCTNR* components = nullptr;
    CListener* repeater = nullptr;
    CListener* reader = nullptr;
    CListener* coloration = nullptr;
    CPIRapportComponent* frame = nullptr;
    CStDraw* draw = nullptr;
    std::string profileName;
};

class TessoloDialog : public RepeatMainDialog {
public:
    static constexpr long kDialogID = 16000;
    static constexpr int32_t kMsgRapport = 17100;
    static constexpr int32_t kMsgOffset = 17102;
    static constexpr const char* kDrawTileKey = "Interface.DrawTileEnable";

    TessoloDialog(TessoloPlugin& plugin, const TTessoloPreview& preview);
    ~TessoloDialog() override;

    // The initial zoom: about three tiles across the preview, at most 1, cut to four decimals.
    static double InitialZoom(double previewWidth, double previewHeight, double tileWidth, double tileHeight);

    virtual void UpdateValueRapport();
    virtual void UpdateTextRapport();
    virtual void UpdateTextRepeats();
    virtual void UpdateTextOffset();
    virtual void NotifyRapportMessage();
    virtual void NotifyOffsetMessage();
    void ListenToMessage(int32_t message, void* data) override;

    TessoloPreviewGroup* Preview() const { return _preview.get(); }
    double Zoom() const { return _zoom; }

protected:
    int Init() override;
    void Notify(qelADMNotifier* notifier) override;
    void Destroy() override;

private:
    void _derived();
    void _createPreview();
    qelTypes::VRect _scrollLimits() const;
    void _offsetItems();
    void _applyDrop(const qelTypes::TVRapportInfo& before);
    void _applyOffset();
    void _offsetValues();
    void _finalSize();
    double _base(bool horizontal) const { return horizontal ? _tileWidth : _tileHeight; }

    TessoloPlugin& _plugin;
    TessoloPlugin::TDialogRecords& _records;
    TTessoloPreview _pipeline;
    double _tileWidth = 0, _tileHeight = 0, _firstPercentage = 100, _secondPercentage = 100;
    double _offsetValue[2] = {0, 0}; // horizontal, vertical, in their units
    int32_t _offsetUnit[2] = {0, 0};
    double _zoom = 1;
    int _designedHeight = 0, _designedWidth = 0;
    TDialogDisplays _displays;
    qelTypes::TChannelMap _layerMap{}, _documentMap{};
    std::unique_ptr<TessoloPreviewGroup> _preview;
    std::vector<std::unique_ptr<ItemADMPane>> _offsetButtons;
};
