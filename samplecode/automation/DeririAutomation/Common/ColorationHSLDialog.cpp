/*
 * Shifts hue, saturation and lightness of a coloration's ramps in place while the user moves
 * sliders or types values. Notify passes a changed control to valueChanged, which stores the value
 * and, with the preview on, calls UpdatePreview; that restores all items from the copy, shifts the
 * targets and announces the result. The _settled flag tells Destroy whether the coloration still
 * has to be put back.
 */
#include "ColorationHSLDialog.h"

#include "CPSCMMConvertColor.h"
#include "ColorationsPrefKeys.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "PushButtonPanes.h"
#include "SliderPanes.h"
#include "TogglePanes.h"

#include <algorithm>

// A const array at namespace scope has internal linkage by default; the extern declaration in the
// header is what makes it visible to other sources.
const int32 HSL_itemTab[3] = {6, 7, 8};

namespace {
// Ties a slider to its edit and their shared range, so Init and valueChanged treat the three
// values alike.
struct Channel {
    long slider, edit;
    int64_t minimum, maximum;
};
constexpr Channel kHue{3, 6, -180, 180};
constexpr Channel kSaturation{4, 7, -100, 100};
constexpr Channel kLightness{5, 8, -100, 100};
} // namespace

ColorationHSLDialog::ColorationHSLDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items), CBroadcaster(Memory())
{
}

ColorationHSLDialog::~ColorationHSLDialog() = default;

int ColorationHSLDialog::Init()
{
    // The copy is the starting point of every preview and of every restore, so it must exist
    // before any control can trigger one. coloration must not be null.
    _backup = std::make_unique<NColoration>(*coloration, coloration->Parent());
    _hue = _saturation = _lightness = 0;
    _preview = true;
    _allItems = allItemsStart;
    _settled = false;

    qelADMItemSuite& items = Items();
    for (long id : {9L, 10L, 11L})
        if (wxControl* text = Item(id))
            items.SetJustify(text, 2);
    for (const Channel& c : {kHue, kSaturation, kLightness}) {
        for (long id : {c.edit, c.slider}) {
            if (wxControl* control = Item(id)) {
                items.SetMinMaxIntValue(control, int32(c.minimum), int32(c.maximum));
                items.SetIntValue(control, 0);
            }
        }
    }
    _hueSlider = std::make_unique<SliderPane>(items, Item(kHue.slider));
    _saturationSlider = std::make_unique<SliderPane>(items, Item(kSaturation.slider));
    _lightnessSlider = std::make_unique<SliderPane>(items, Item(kLightness.slider));
    _allItemsBox = std::make_unique<CheckBoxPane>(items, Item(15), _allItems);
    _previewBox = std::make_unique<CheckBoxPane>(items, Item(16), _preview);
    items.SetBooleanValue(Item(15), _allItems);
    items.SetBooleanValue(Item(16), _preview);
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    _cancel = std::make_unique<PushButtonPane>(items, Item(2));

    FrameOptions frame;
    frame.positionKey = kColorationHSLDLOGPrefStr;
    frame.tabOrder = HSL_itemTab;
    frame.tabCount = 3;
    FrameInit(frame);
    return 0;
}

void ColorationHSLDialog::Destroy()
{
    // A dialog closed any other way than OK or Cancel leaves the coloration
    // as it opened, as Cancel does.
    if (!_settled && _backup) {
        RestoreColorationItems();
        announce();
    }
    _ok.reset();
    _cancel.reset();
    _hueSlider.reset();
    _saturationSlider.reset();
    _lightnessSlider.reset();
    _allItemsBox.reset();
    _previewBox.reset();
    FrameDestroy();
    _backup.reset();
}

void ColorationHSLDialog::announce()
{
    BroadcastMessage(kMsgColorationChanged, coloration);
}

void ColorationHSLDialog::RestoreColorationItems()
{
    if (!coloration || !_backup)
        return;
    auto from = _backup->Begin();
    // Items are paired in list order until either list ends. Assigning the contents keeps the item
    // objects themselves, so a pointer such as item stays valid across restores.
    for (auto it = coloration->Begin(); it != coloration->End() && from != _backup->End(); ++it, ++from) {
        auto* target = dynamic_cast<NColorationItem*>(*it);
        auto* source = dynamic_cast<NColorationItem*>(*from);
        if (target && source)
            *target = *source;
    }
}

void ColorationHSLDialog::UpdatePreview()
{
    // Starting from the copy makes the shift absolute: hue 10 followed by hue 20 gives 20, not 30.
    // It also clears the shift from items that are no longer targets.
    RestoreColorationItems();
    // With all three at zero the items stay exactly as copied, without conversion and with their
    // ink levels and information kept.
    if (_hue != 0 || _saturation != 0 || _lightness != 0) {
        std::vector<NColorationItem*> targets;
        const int count = coloration->Size(NColoration::kSizeVisible);
        if (_allItems) {
            for (int p = 0; p < count; ++p)
                targets.push_back(coloration->GetAt(unsigned(p)));
        } else if (item) {
            targets.push_back(item);
        } else {
            // The limit keeps the index inside the flag array: with 70 visible items only
            // positions 0 to 55 are looked at.
            for (int p = 0; p < std::min(count, kSelectionSize); ++p)
                if (selected[size_t(p)])
                    targets.push_back(coloration->GetAt(unsigned(p)));
        }
        NProfile* profile = coloration->ProfileAddr();
        const int engine = CPSCMMConvertColor::GetCurrentEngine();
        for (NColorationItem* target : targets) {
            if (!target)
                continue;
            NGradient* gradient = target->GradientAddr();
            // A failed conversion still shifts the ramp as it is.
            gradient->Convert(&profile, 1, engine);
            gradient->SetUseProfile(false);
            gradient->ChangeHSL(double(_hue), double(_saturation), double(_lightness));
            // Both describe the colours the item had.
            target->InkLevelsAddr()->Clear();
            target->InformationAddr()->Clear();
        }
    }
    // Announced even when nothing was shifted, because the restore alone may have changed the
    // items.
    announce();
}

void ColorationHSLDialog::valueChanged(long id)
{
    const Channel* c = nullptr;
    int64_t* stored = nullptr;
    // Either control of a pair finds its channel; c and stored are set together, so the null test
    // on c covers both.
    for (auto [channel, value] : {std::pair{&kHue, &_hue}, std::pair{&kSaturation, &_saturation},
                                  std::pair{&kLightness, &_lightness}})
        if (id == channel->slider || id == channel->edit)
            c = channel, stored = value;
    if (!c)
        return;
    qelADMItemSuite& items = Items();
    // A hue of 200 is clamped to 180, and the partner control and the stored value both receive
    // 180.
    const int64_t value = std::clamp<int64_t>(items.GetIntValue(Item(id)), c->minimum, c->maximum);
    items.SetIntValue(Item(id == c->slider ? c->edit : c->slider), int32(value));
    // An unchanged value ends here, which spares a restore, a conversion and an announcement.
    if (value == *stored)
        return;
    *stored = value;
    // With the preview off the value is only stored; switching the preview on applies it.
    if (_preview)
        UpdatePreview();
}

void ColorationHSLDialog::Notify(qelADMNotifier* notifier)
{
    const long id = ItemID(notifier->control);
    qelADMItemSuite& items = Items();
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* hue = Item(kHue.edit)) {
            items.Activate(hue, true);
            items.SelectAll(hue);
        }
    } else if (IsNotifier(notifier, kIntermediateChanged)) {
        // While a slider is dragged only its edit follows. The stored value stays, so the ramps
        // are not recalculated until the kUserChanged notification.
        for (const Channel& c : {kHue, kSaturation, kLightness})
            if (id == c.slider) {
                items.SetIntValue(Item(c.edit), items.GetIntValue(Item(c.slider)));
                items.SelectAll(Item(c.edit));
            }
    } else if (IsNotifier(notifier, kUserChanged)) {
        switch (id) {
        case 1:
            // The flag takes End's result, so if End returns false, a later close by other means
            // still restores the coloration in Destroy.
            _settled = End(1);
            break;
        case 2:
            RestoreColorationItems();
            announce();
            // Set before End so that Destroy finds the dialog settled and doesn't restore and
            // announce a second time.
            _settled = true;
            End(2);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            valueChanged(id);
            break;
        case 15:
            // Acts only on a real change of the box; UpdatePreview then picks its targets anew
            // with the same shift.
            if (bool all = items.GetBooleanValue(Item(15)) != 0; all != _allItems) {
                _allItems = all;
                if (_preview)
                    UpdatePreview();
            }
            break;
        case 16:
            if (bool preview = items.GetBooleanValue(Item(16)) != 0; preview != _preview) {
                _preview = preview;
                if (_preview) {
                    UpdatePreview();
                } else {
                    // The coloration goes back to the copy, but the stored values remain, so
                    // switching the preview on again brings the same shift back.
                    RestoreColorationItems();
                    announce();
                }
            }
            break;
        default:
            break;
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}
