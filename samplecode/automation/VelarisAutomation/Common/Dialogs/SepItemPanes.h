#pragma once

// The panes that edit the mask colour selected in the mask list: its
// separation colour (a swatch), its tolerance (a slider and a number, 0 to
// 255), its group (a popup) and whether it is a plain ink (a check box).
//
// Every pane binds to the item 16113 brings (null unbinds and disables it)
// and to that item's separation. A change made by the user saves one undo
// state of the separation (sSeparationUndo, redo cleared), writes the item
// and broadcasts the pane's message: 16691 the tolerance (the slider only
// sends 18030 while it is dragged and writes on release), 16692 a colour,
// 16693 the plain-ink state (a byte), 16694 the group entry chosen. 16115
// (the separation changed: undo, reset) makes the tolerance and plain-ink
// panes show the bound item again.
//
// The swatch shows the separation colour as three bytes in the
// separation's "ProfileName". A picker session (its live colours, 18302)
// makes one undo state, the first one's, and only when the RGB differs; a
// Shift+Command eyedropper pick (16243) sets the colour with one step.

#include "CPIEyedropperComponent.h"
#include "PopupPanes.h"
#include "SliderPartsPane.h"
#include "TogglePanes.h"
#include "ValuePanes.h"

#include <cstdint>

class NMSeparation;
class NMSeparationItem;

// The item a pane is bound to and its separation.
struct SepItemBinding {
    static constexpr int32_t kMsgSelected = 16113, kMsgChanged = 16115;
    NMSeparationItem* item = nullptr;
    NMSeparation* separation = nullptr;
    void Bind(void* data);
    int16_t SaveState(bool clearRedo) const;
    int16_t RemoveState() const;
    void EmptyRedo() const;
};

class SepItemColorProfilePane : public ColorProfilePane {
public:
    static constexpr int32_t kMsgColor = 16692, kMsgPickerColor = 18302, kMsgPick = 16243;
    static constexpr uint64_t kShift = 0x20, kCommand = 0x40;

    SepItemColorProfilePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;
    // Stores the colour (of `space` and `profile`) as the bound item's
    // separation colour, in RGB of its separation; with `save` one undo
    // state when the RGB differs.
    void SetFilterColor(const float colour[4], short space, const char* profile, bool save);
    int16_t SaveState(bool clearRedo) { return _bound.SaveState(clearRedo); }
    int16_t RemoveState() { return _bound.RemoveState(); }
    void EmptyRedo() { _bound.EmptyRedo(); }
    NMSeparationItem* Item() const { return _bound.item; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    void _show();

    SepItemBinding _bound;
    int _liveChanges = 0;
};

class SepItemSliderTolerancePane : public SliderPartsPane {
public:
    static constexpr int32_t kMsgTolerance = 16691, kMsgDrag = 18030;

    SepItemSliderTolerancePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    void NotifyValueMessage(long value) override;
    void ListenToMessage(int32_t message, void* data) override;
    NMSeparationItem* Item() const { return _bound.item; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    void _show();

    SepItemBinding _bound;
};

class SepItemETextTolerancePane : public EditTextIntValuePane {
public:
    static constexpr int32_t kMsgTolerance = 16691;

    SepItemETextTolerancePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    void ListenToMessage(int32_t message, void* data) override;

private:
    void _show();

    SepItemBinding _bound;
};

class SepItemGroupPopupPane : public PopupPane {
public:
    static constexpr int32_t kMsgGroup = 16694;
    static constexpr int kNoGroupString = 16096;

    SepItemGroupPopupPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    void FillMenu() override;
    void NotifyMenuMessage(int position) override;
    void ListenToMessage(int32_t message, void* data) override;
    // The highest group the menu offers for a separation: 2 below a
    // MaxGroup of 1, else MaxGroup + 1.
    static int HighestOffered(const NMSeparation* separation);

private:
    SepItemBinding _bound;
};

class SepItemPlainInkPane : public CheckBoxPane {
public:
    static constexpr int32_t kMsgPlainInk = 16693;

    SepItemPlainInkPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    void NotifyCheckMessage(bool state) override;
    void ListenToMessage(int32_t message, void* data) override;

private:
    void _show();

    SepItemBinding _bound;
};
