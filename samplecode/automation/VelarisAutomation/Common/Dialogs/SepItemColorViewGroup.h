#pragma once

// SepItemColorViewGroup: the item editor of the mask dialog, one block of
// the selected mask colour's panes over the dialog items frame, label,
// tolerance slider, tolerance text, label, separation colour, plain ink,
// label, group popup (in that order). The frame only gives the bounds
// (hidden); the labels are right-justified; the block moves, shows and
// hides as one (the filter editor groups' geometry).
//
// The five panes hear the group; the slider and the text hear each other.
// The group keeps the item 16113 brings. Its reset (18201, the tab menu's
// entry) on a bound item is one undo step: tolerance 255 and plain ink
// off (256 gradient steps), then 16115 with the separation so that every
// pane shows the values again.
//
// MakeMaskEditGroup: the dialog's edit column as the separation plug-in
// builds it, with the six panes of the mask dialog (colour profile, colour
// value, grey value, parameters, separation list, option tabs) and no
// fifth pane.

#include "SepFilterViewGroups.h"
#include "SepItemPanes.h"

#include <memory>

class BaseADMDialog;
class SeparationEditGroup;

struct TSepItemColorViewItems {
    IADMItem frame = nullptr, label1 = nullptr, slider = nullptr, editText = nullptr, label2 = nullptr,
             colour = nullptr, plainInk = nullptr, label3 = nullptr, group = nullptr;
};

class SepItemColorViewGroup : public SepFilterViewGroup {
public:
    static constexpr int32_t kMsgSelected = 16113, kMsgChanged = 16115;

    SepItemColorViewGroup(qelADMItemSuite& items, const TSepItemColorViewItems& ids);

    void ListenToMessage(int32_t message, void* data) override;

    SepItemColorProfilePane* Colour() const { return _colour; }
    SepItemSliderTolerancePane* Slider() const { return _slider; }
    SepItemETextTolerancePane* Text() const { return _text; }
    SepItemGroupPopupPane* Group() const { return _group; }
    SepItemPlainInkPane* PlainInk() const { return _plain; }
    NMSeparationItem* Item() const { return _bound.item; }

protected:
    bool MenuChoice(int32_t entry) override;

private:
    SepItemBinding _bound;
    SepItemSliderTolerancePane* _slider;
    SepItemETextTolerancePane* _text;
    SepItemColorProfilePane* _colour;
    SepItemGroupPopupPane* _group;
    SepItemPlainInkPane* _plain;
};

// The panes in the mask dialog's order: colour profile, colour value, grey
// value, parameters group, separation view group, option tabs.
struct TMaskEditPanes {
    ItemPane* profile = nullptr;
    ItemPane* value = nullptr;
    ItemPane* grey = nullptr;
    ItemPane* parameters = nullptr;
    ItemPane* list = nullptr;
    ItemPane* tabs = nullptr;
};

std::unique_ptr<SeparationEditGroup> MakeMaskEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                                       int groupID, const int (&ids)[7],
                                                       const TMaskEditPanes& panes);
