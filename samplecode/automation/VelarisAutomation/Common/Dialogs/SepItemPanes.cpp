/*
 * Connects five dialog controls to one item of a separation, each pane through a binding of its
 * own. A selection message replaces the binding first and refreshes the control after it, since
 * the value and the enabled state are read from the bound item. Where a handler here writes the
 * item, it saves the undo state before the write and broadcasts afterwards, so listeners find the
 * new value in place. The bindings are plain pointers that own nothing and stay in use until the
 * next selection message.
 */
#include "SepItemPanes.h"

#include "MaskColorValues.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"

#include "ButtonPaneSupport.h"
#include "ColorPixel.h"
#include "UPopupMenu.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr const char* kIntermediateChanged = "ADM Intermediate Changed Notifier";

// The type is tested for null before strcmp, which may not be given a null string; such a notifier
// counts as not intermediate.
bool isIntermediate(IADMNotifier notifier)
{
    return notifier && notifier->type && std::strcmp(notifier->type, kIntermediateChanged) == 0;
}

void enable(ItemADMPane& pane, bool on)
{
    if (pane.GetItemRef())
        pane.Suite().Enable(pane.GetItemRef(), on);
}

// Gives -1 for a null item and for a failed lookup. The second assignment makes the result
// independent of what a failed lookup left in the variable.
int groupOf(const NMSeparationItem* item)
{
    int group = -1;
    if (item && !item->AttributeForKey("group", &group))
        group = -1;
    return group;
}

} // namespace

// ---- binding ----

void SepItemBinding::Bind(void* data)
{
    // The cast is unchecked, so a selection message must carry an NMSeparationItem or null.
    item = static_cast<NMSeparationItem*>(data);
    separation = maskcolor::SeparationOf(item);
}

// Unbound, nothing is saved and the result is 0, so callers need no test of their own.
int16_t SepItemBinding::SaveState(bool clearRedo) const
{
    return item ? maskcolor::SaveState(separation, clearRedo) : 0;
}

int16_t SepItemBinding::RemoveState() const
{
    return item ? maskcolor::RemoveState(separation) : 0;
}

void SepItemBinding::EmptyRedo() const
{
    if (item)
        maskcolor::EmptyRedo(separation);
}

// ---- separation colour ----

SepItemColorProfilePane::SepItemColorProfilePane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ColorProfilePane(suite, item, userData)
{
    ChangeMessage(kMsgColour, kMsgColor);
    enable(*this, false);
}

void SepItemColorProfilePane::_show()
{
    if (!_bound.item) {
        enable(*this, false);
        return;
    }
    float colour[4];
    _bound.item->SeparationRGB(colour);
    unsigned char bytes[4];
    maskcolor::Bytes(colour, bytes);
    std::string profile = maskcolor::ProfileName(_bound.separation);
    // Space 0 marks the bytes as RGB, the same value for which SetFilterColor skips the
    // conversion.
    SetColor(bytes, 0, profile.data(), nullptr, nullptr);
    enable(*this, true);
}

void SepItemColorProfilePane::SetFilterColor(const float colour[4], short space, const char* profile,
                                             bool save)
{
    if (!_bound.item || !colour)
        return;
    // A copy is needed because ToRGB converts in place and the caller's array is const.
    float rgb[4];
    std::memcpy(rgb, colour, sizeof rgb);
    if (space != 0)
        maskcolor::ToRGB(rgb, space, profile, maskcolor::ProfileName(_bound.separation));
    // The present colour has to be read before the write below replaces it. Only the three RGB
    // values are compared, exactly; a difference in the fourth alone saves no state, though the
    // colour is still written.
    float present[4];
    _bound.item->SeparationRGB(present);
    if (save && (rgb[0] != present[0] || rgb[1] != present[1] || rgb[2] != present[2]))
        SaveState(true);
    _bound.item->SetSeparationRGB(rgb);
}

void SepItemColorProfilePane::Notify(IADMNotifier notifier)
{
    // The picker opens and closes inside the control's notification: its
    // live colours after this make one undo state.
    _liveChanges = 0;
    ColorProfilePane::Notify(notifier);
    // Back to 0, so that the next live colour counts as the first of a new session.
    _liveChanges = 0;
}

void SepItemColorProfilePane::NotifyPushMessage()
{
    unsigned char bytes[5] = {};
    short space = 0;
    char profile[TPixel::kProfileSize] = {};
    GetColor(bytes, &space, profile, int(sizeof profile));
    float colour[4];
    // Bytes 0 to 255 become 0 to 1; 128 gives about 0.502.
    for (int i = 0; i < 4; ++i)
        colour[i] = float(bytes[i]) / 255.0f;
    // Passing false keeps this final write from adding a second undo state to the one the live
    // colours may have saved.
    SetFilterColor(colour, space, profile, false);
    TPixel record{};
    record.version = 4;
    // The record points to the local array, so listeners must copy what they want to keep before
    // Announce returns.
    record.colour = colour;
    record.space = space;
    record.depth = 32;
    for (int i = 0; i < 4; ++i)
        record.channels[i] = uint8_t(i + 1); // the normal plane map
    // A name of 257 characters or more is left out and the field stays empty from the zero
    // initialisation; a shorter one is cut to the field and terminated.
    if (std::strlen(profile) < 257) {
        const size_t length = strnlen(profile, sizeof record.profile - 1);
        std::memcpy(record.profile, profile, length);
        record.profile[length] = '\0';
    }
    Announce(kMsgColor, &record);
}

void SepItemColorProfilePane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case SepItemBinding::kMsgSelected:
        _bound.Bind(data);
        _show();
        return;
    case kMsgPickerColor: {
        if (!data)
            return;
        const auto& pixel = *static_cast<const TPixel*>(data);
        float colour[4];
        maskcolor::FromPixel(pixel, colour);
        char profile[TPixel::kProfileSize] = {};
        UColorPixel::ProfileOf(pixel, profile);
        // The first live colour finds the count at 0 and may save a state; the second finds 1 and
        // only writes.
        SetFilterColor(colour, pixel.space, profile, _liveChanges == 0);
        ++_liveChanges;
        Announce(kMsgColor, data);
        return;
    }
    case kMsgPick: {
        const auto* pick = static_cast<const CPIEyedropperComponent::TSample*>(data);
        // Both modifier bits are required: 0x60 passes, while 0x20 or 0x40 alone is ignored here,
        // those picks being the separation list's.
        if (!pick || !_bound.item || (pick->modifiers & kShift) == 0 || (pick->modifiers & kCommand) == 0)
            return;
        float colour[4];
        maskcolor::FromPick(*pick, colour);
        char profile[256] = {};
        // One byte less than the buffer is copied, so the last zero stays and the name is
        // terminated even when the source field is full.
        std::memcpy(profile, pick->profile, sizeof profile - 1);
        unsigned char bytes[4];
        maskcolor::Bytes(colour, bytes);
        // The swatch takes the pick in its own space and profile, whereas the item is given the
        // colour converted to RGB.
        SetColor(bytes, pick->colorSpace, profile, nullptr, nullptr);
        SetFilterColor(colour, pick->colorSpace, profile, true);
        Announce(kMsgColor, data);
        return;
    }
    default:
        ColorProfilePane::ListenToMessage(message, data);
    }
}

// ---- tolerance slider ----

SepItemSliderTolerancePane::SepItemSliderTolerancePane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SliderPartsPane(suite, item, userData)
{
    ChangeMessage(int(AnnounceMessage()), kMsgTolerance);
    SetParts(1);
    if (!item)
        return;
    suite.SetMinIntValue(item, 0);
    suite.SetMaxIntValue(item, 255);
    suite.Enable(item, false);
}

void SepItemSliderTolerancePane::_show()
{
    if (!GetItemRef())
        return;
    // Unbound, the slider keeps its last position and is only disabled.
    if (_bound.item)
        Suite().SetFloatValue(GetItemRef(), float(_bound.item->Tolerance()));
    Suite().Enable(GetItemRef(), _bound.item != nullptr);
}

void SepItemSliderTolerancePane::Notify(IADMNotifier notifier)
{
    if (!GetItemRef()) {
        SliderPartsPane::Notify(notifier);
        return;
    }
    // A drag only announces the running value, leaving the item and the undo stack untouched; the
    // pointer is to a local and is good for this call only. The final user change takes the other
    // branch, which writes the item. Other notifications are dropped without reaching the base
    // class.
    if (isIntermediate(notifier)) {
        int32_t value = Suite().GetIntValue(GetItemRef());
        Announce(kMsgDrag, &value);
    } else if (buttonpane::IsUserChange(notifier)) {
        NotifyValueMessage(long(Suite().GetIntValue(GetItemRef())));
    }
}

void SepItemSliderTolerancePane::NotifyValueMessage(long value)
{
    if (_bound.item) {
        // The state must hold the old tolerance, so it is saved before the write.
        _bound.SaveState(true);
        _bound.item->SetTolerance(double(value));
    }
    SliderPartsPane::NotifyValueMessage(value);
}

void SepItemSliderTolerancePane::ListenToMessage(int32_t message, void* data)
{
    if (message == SepItemBinding::kMsgSelected) {
        _bound.Bind(data);
        _show();
    } else if (message == SepItemBinding::kMsgChanged) {
        _show();
    } else {
        SliderPartsPane::ListenToMessage(message, data);
    }
}

// ---- tolerance text ----

SepItemETextTolerancePane::SepItemETextTolerancePane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : EditTextIntValuePane(suite, item, userData)
{
    if (item) {
        suite.SetMinIntValue(item, 0);
        suite.SetMaxIntValue(item, 255);
        suite.SetText(item, "");
        suite.Activate(item, false);
        suite.Enable(item, false);
    }
    ChangeMessage(int(AnnounceMessage()), kMsgTolerance);
}

void SepItemETextTolerancePane::_show()
{
    if (!GetItemRef())
        return;
    // Unlike the slider, the text is emptied when nothing is bound, so no number of an earlier
    // item stays visible.
    if (_bound.item)
        Suite().SetFloatValue(GetItemRef(), float(_bound.item->Tolerance()));
    else
        Suite().SetText(GetItemRef(), "");
    Suite().Enable(GetItemRef(), _bound.item != nullptr);
}

void SepItemETextTolerancePane::ListenToMessage(int32_t message, void* data)
{
    if (message == SepItemBinding::kMsgSelected) {
        _bound.Bind(data);
        _show();
    } else if (message == SepItemBinding::kMsgChanged) {
        _show();
    } else {
        EditTextIntValuePane::ListenToMessage(message, data);
    }
}

// ---- group ----

SepItemGroupPopupPane::SepItemGroupPopupPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : PopupPane(suite, item, 0, userData)
{
    ChangeMessage(int(AnnounceMessage()), kMsgGroup);
    FillMenu();
    enable(*this, false);
}

// A MaxGroup of 0 or 1 gives 2, and 5 gives 6, so from 1 upwards there is one group above the
// present highest to choose.
int SepItemGroupPopupPane::HighestOffered(const NMSeparation* separation)
{
    const int most = separation ? separation->MaxGroup() : 0;
    return most < 1 ? 2 : most + 1;
}

void SepItemGroupPopupPane::FillMenu()
{
    if (!GetItemRef())
        return;
    EmptyPopup(Suite(), GetItemRef());
    // The no-group entry must stay first: it makes a position the group plus 1, which the
    // selection and NotifyMenuMessage rely on. With a highest group of 2 the menu has four
    // entries.
    AddStrResItemPopup(Suite(), GetItemRef(), kNoGroupString, -1);
    const int highest = _bound.item ? HighestOffered(_bound.separation) : 2;
    for (int n = 0; n <= highest; ++n)
        AddItemPopup(Suite(), GetItemRef(), std::to_string(n).c_str(), -1);
}

void SepItemGroupPopupPane::NotifyMenuMessage(int position)
{
    if (_bound.item && position >= 0) {
        _bound.SaveState(true);
        // Position 0 stores -1, no group, and position 3 stores group 2.
        _bound.item->SetAttributeForKey("group", position - 1);
        // Refilled after the write because the new group may have changed MaxGroup and with it the
        // menu's length. Refilling empties the popup, so the entry has to be selected again.
        FillMenu();
        SelectItemPopup(Suite(), GetItemRef(), position);
    }
    PopupPane::NotifyMenuMessage(position);
}

void SepItemGroupPopupPane::ListenToMessage(int32_t message, void* data)
{
    if (message != SepItemBinding::kMsgSelected) {
        PopupPane::ListenToMessage(message, data);
        return;
    }
    _bound.Bind(data);
    // Filled after Bind, whose separation sets the range, and before the selection, whose entry
    // must exist. A group of -1 selects entry 0.
    FillMenu();
    if (_bound.item && GetItemRef())
        SelectItemPopup(Suite(), GetItemRef(), groupOf(_bound.item) + 1);
    enable(*this, _bound.item != nullptr);
}

// ---- plain ink ----

SepItemPlainInkPane::SepItemPlainInkPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : CheckBoxPane(suite, item, false, userData)
{
    ChangeMessage(int(CheckMessage()), kMsgPlainInk);
    enable(*this, false);
}

void SepItemPlainInkPane::_show()
{
    if (!GetItemRef())
        return;
    if (_bound.item)
        Suite().SetBooleanValue(GetItemRef(), _bound.item->PainInk());
    Suite().Enable(GetItemRef(), _bound.item != nullptr);
}

void SepItemPlainInkPane::NotifyCheckMessage(bool state)
{
    if (_bound.item) {
        // Saved first, so that undo finds the old plain-ink state; the base class is called last,
        // when the item is up to date.
        _bound.SaveState(true);
        _bound.item->SetPainInk(state);
    }
    CheckBoxPane::NotifyCheckMessage(state);
}

void SepItemPlainInkPane::ListenToMessage(int32_t message, void* data)
{
    if (message == SepItemBinding::kMsgSelected) {
        _bound.Bind(data);
        _show();
    } else if (message == SepItemBinding::kMsgChanged) {
        _show();
    } else {
        CheckBoxPane::ListenToMessage(message, data);
    }
}
