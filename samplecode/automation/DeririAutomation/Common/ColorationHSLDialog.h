#pragma once

// ColorationHSLDialog (resource 16025): shifts the hue (degrees, -180 to
// 180), saturation and lightness (percent, -100 to 100) of the colour
// ramps of a coloration's items, applied to the coloration itself at once
// and announced as 17123 (data the coloration) so that the opener's
// preview follows. Every preview starts again from the copy taken when the
// dialog opened, so changes never accumulate; Cancel, switching the
// preview off and any end but OK put every item back from that copy, item
// by item in list order.
//
// Targets: every item with the all-items box; otherwise the given item
// when there is one; otherwise the items whose selection flag is set. The
// selection has one flag for each of the first 56 positions: items beyond
// the 56th take no part and stay as they are.
//
// Items: sliders 3, 4, 5 with their edits 6, 7, 8 (hue, saturation,
// lightness; a slider acts when released, its edit following while it is
// dragged), 15 all items, 16 preview, 1 OK, 2 Cancel.

#include "CBroadcaster.h"
#include "ColorationsDialogFrame.h"

#include <array>
#include <memory>

class CheckBoxPane;
class NColoration;
class NColorationItem;
class PushButtonPane;
class SliderPane;

class ColorationHSLDialog : public ColorationsDialogFrame, public CBroadcaster {
public:
    static constexpr long kResourceID = 16025;
    static constexpr int kSelectionSize = 56;
    static constexpr int32_t kMsgColorationChanged = 17123;

    ColorationHSLDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationHSLDialog() override;

    // Inputs: the coloration (borrowed), one item or null, the selection
    // and the all-items box's start.
    NColoration* coloration = nullptr;
    NColorationItem* item = nullptr;
    std::array<bool, kSelectionSize> selected{};
    bool allItemsStart = true;

    int64_t Hue() const { return _hue; }
    int64_t Saturation() const { return _saturation; }
    int64_t Lightness() const { return _lightness; }

    // Every item back from the copy taken at opening.
    virtual void RestoreColorationItems();
    // Restores, applies the current shift to the targets and announces it.
    virtual void UpdatePreview();

    void Notify(qelADMNotifier* notifier) override;

protected:
    int Init() override;
    void Destroy() override;

private:
    void valueChanged(long id);
    void announce();

    std::unique_ptr<NColoration> _backup;
    int64_t _hue = 0, _saturation = 0, _lightness = 0;
    bool _allItems = true;
    bool _preview = true;
    bool _settled = false; // ended by OK or Cancel
    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<SliderPane> _hueSlider, _saturationSlider, _lightnessSlider;
    std::unique_ptr<CheckBoxPane> _allItemsBox, _previewBox;
};

// The Tab order of the dialog's edits.
extern const int32 HSL_itemTab[3];
