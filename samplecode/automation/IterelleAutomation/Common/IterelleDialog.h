#pragma once

// IterelleDialog: the repeat plug-in's main dialog (resource 16000 of
// "IterelleUI"). It covers the main display, or the main and the second
// display together (the controls stay on the main one), with a live
// preview of the repeated design (IterellePreviewGroup on items 64 to 71 and
// 81) beside the repeat's settings: the name of the document to build (37,
// at most 63 bytes), the drop (62, a fraction "a/b" or a length in the unit
// of popup 39, 6 the fraction unit) with its direction (radios 38 and 40),
// the automatic minimum (17: the final size made the smallest whole repeat),
// the final size, resolutions and distances (8 to 16, 46 to 51) with their
// sub-dialogs (7 final size, 45 distance), the detection (80) and the alert
// sign (36) when the drop does not divide the tile evenly. Every change of
// the tile record is broadcast to the preview (17100, 18007 the final
// rectangle in document pixels, 18001 the zoom that fits it), every change
// of the repeat record too (17101). It works on the run's copies; 1 stores
// the settings, 2 cancels, 3 builds the repeated document (asking first,
// string 16000, when a document of that name is open). Return and Escape
// close nothing.
//
// Preferences: "Interface.DrawTileEnable" (the preview's tile drawing,
// false by default) read at Init and stored with
// "Interface.AuroRapportMinimum" at Destroy.

#include "IterellePlugin.h"
#include "RepeatMainDialog.h"

#include "UDialogDisplays.h"

#include <memory>

class CPILayerFilterCTNR;
class CPIPreviewComponentCTNR;
class CStDraw;
class CheckBoxPane;
class IterellePreviewGroup;
class NDrawer;

// The preview pipeline the dialog shows and feeds: the filter container
// with the document reader and the repeater, the components over the
// preview and the preview's drawer (all the run's).
struct TIterellePreview {
    CPILayerFilterCTNR* filters = nullptr;
    CPIPreviewComponentCTNR* components = nullptr;
    CListener* repeater = nullptr;
    CListener* reader = nullptr;
    CListener* coloration = nullptr;
    CStDraw* draw = nullptr;
    std::string profileDescription;
};

class IterelleDialog : public RepeatMainDialog {
public:
    static constexpr long kDialogID = 16000;
    static constexpr int32_t kMsgRapport = 17100;
    static constexpr int32_t kMsgRepeat = 17101;
    static constexpr int32_t kMsgFinalRect = 18007;
    static constexpr int32_t kMsgZoom = 18001;
    static constexpr int32_t kMsgGrowth = 18102;
    static constexpr const char* kDrawTileKey = "Interface.DrawTileEnable";
    static constexpr const char* kMinimumKey = "Interface.AuroRapportMinimum";

    IterelleDialog(IterellePlugin& plugin, IterellePlugin::TDialogRecords& records, const TIterellePreview& preview);
    ~IterelleDialog() override;

    virtual void CalculateRapportMinimum();
    virtual void UpdateValueRapport();
    virtual void UpdateTextRapport();
    virtual void UpdateTextRepeats();
    virtual void UpdateTextDistance();
    virtual void NotifyRapportMessage();
    virtual void NotifyDistanceMessage();
    void ListenToMessage(int32_t, void*) override {}

    IterellePreviewGroup* Preview() const { return _preview.get(); }
    const TDialogDisplays& Displays() const { return _displays; }
    bool AutomaticMinimum() const { return _minimum; }
    double Zoom() const { return _zoom; }

protected:
    int Init() override;
    void Notify(qelADMNotifier* notifier) override;
    void Destroy() override;

private:
    void _steps();
    void _layout();
    void _style();
    void _createPreview();
    std::string _length(double pixels, double resolution, double reference);
    void _dropChanged(const qelTypes::TVRapportInfo& before, bool always);
    void _finalSize();
    void _distance();

    IterellePlugin& _plugin;
    IterellePlugin::TDialogRecords& _records;
    TIterellePreview _pipeline;
    char _name[64] = {};
    bool _minimum = false;
    double _tileWidth = 0, _tileHeight = 0, _stepH = 0, _stepV = 0;
    double _outputPercentage = 100, _previewPercentage = 100;
    double _zoom = 1;
    TDialogDisplays _displays;
    qelTypes::TChannelMap _layerMap{}, _documentMap{};
    std::unique_ptr<IterellePreviewGroup> _preview;
    CheckBoxPane* _minimumBox = nullptr;
    int _designedHeight = 0, _designedWidth = 0;
};
