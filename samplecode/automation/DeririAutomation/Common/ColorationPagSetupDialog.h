#pragma once

// ColorationPagSetupDialog (resource 16010): the page of the colorations'
// export configuration: its origin (items 4, 5), width and height (6, 7),
// each with two decimals in its own unit (popups 10 to 13: 0 pixels,
// 1 points, 2 inches, 3 millimetres, 4 centimetres, 5 picas, 6 percent of
// the document, which converts with the percent pixels of its direction),
// the orientation (radio buttons 8 rotated, 9 not: rotated, the width runs
// vertically), the presets popup (3) and the guides' colour (swatch 21,
// through the host's colour picker) and visibility (22).
//
// Ranges follow every change: the width from 1 pixel to the largest width
// (the largest height when rotated), the height likewise, the origin from
// its minimum to its maximum less the page's extent in that direction
// (never below the minimum); a value is read back from its item after its
// range is set. Width, height, their units and the orientation are sent to
// the presets popup as 18201 with a TPagSetupDefault; a preset the popup
// sends as 18201 is converted into the dialog's units, shown, and sent
// back. The dialog's own listening is off while it sends.
//
// OK stores the guides (16-bit components under
// "Interface.Guides.Color.red", ".green", ".blue"; "Interface.Guides.Visible")
// and ends with 1; Cancel ends with 2 and stores nothing. A guides colour
// with any component missing from the preferences starts as the plug-in's
// default guides colour.

#include "CBroadcaster.h"
#include "CListener.h"
#include "ColorationsDialogFrame.h"
#include "TExportColorationConfig.h"
#include "TPagSetupDefault.h"

#include <array>
#include <memory>

class CheckBoxPane;
class PopupPagSetupPane;
class PopupPane;
class PushButtonPane;
class RadioButtonPane;

class ColorationPagSetupDialog : public ColorationsDialogFrame, public CBroadcaster, public CListener {
public:
    static constexpr long kResourceID = 16010;
    static constexpr int32_t kMsgPreset = 18201;

    ColorationPagSetupDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationPagSetupDialog() override;

    // Inputs before Modal; the configuration and the guides are the results.
    TExportColorationConfig config;
    double resolution = 72;
    double percentPixelsH = 1, percentPixelsV = 1;
    int32_t originHMin = -1000000, originHMax = 1000000;
    int32_t originVMin = -1000000, originVMax = 1000000;
    int32_t largestWidth = 30000, largestHeight = 30000;
    std::array<uint16_t, 3> guidesColor{};
    bool guidesVisible = true;

    void ListenToMessage(int32_t message, void* data) override;
    void UpdatePagSetupMenu();
    void UpdateMagins();
    void GetWidthPixMargins(double* minimum, double* maximum) const;
    void GetHeightPixMargins(double* minimum, double* maximum) const;
    void GetOriginHPixMargins(double* minimum, double* maximum) const;
    void GetOriginVPixMargins(double* minimum, double* maximum) const;

    void Notify(qelADMNotifier* notifier) override;
    // The swatch's click, given the tracker's action and modifiers; true
    // when it ran the picker.
    bool PickGuidesColor(int32 action, uint32_t modifiers);

protected:
    int Init() override;
    void Destroy() override;

private:
    struct Field {
        long item, popup;
        double TExportColorationConfig::*value;
        int32_t TExportColorationConfig::*unit;
        bool horizontal;
    };
    static const Field* _fields();
    double _toPixels(const Field& f, double value) const;
    double _fromPixels(const Field& f, double pixels) const;
    void _setRange(const Field& f, double minimumPixels, double maximumPixels);
    void _margins(const Field& f, double* minimum, double* maximum) const;
    void _unitChanged(const Field& f);
    void _send();

    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<PopupPagSetupPane> _presets;
    std::array<std::unique_ptr<PopupPane>, 4> _units;
    std::unique_ptr<RadioButtonPane> _rotated, _upright;
    std::unique_ptr<CheckBoxPane> _guidesBox;
};

// The Tab order of the dialog's edits.
extern const int32 ColorationPagSetup_itemTab[4];
