#pragma once

// ColorLibrarySortBtnPane: the sort button of a colour library view group, a
// picture button whose menu lists the non-private fields of the shown
// library's colour table (translated through the plug-in's catalogue;
// colour and gradient fields end in "...", as a dialog follows). Choosing
// an entry sends 17423 with the 32-bit number of that entry's field.
//
// The menu follows the list's 17435 (the record container, or null): null
// disables the button and empties the menu; a container enables it and
// refills the menu (empty without a colour table), with every entry
// disabled while the library is locked by a password.
//
// Each entry keeps the number of its own field, so the field sent is right
// wherever the table's private fields ("__Code", "__Status", ...) lie.

#include "MenuButtonPanes.h"

#include <cstdint>
#include <vector>

class CVDBMarked;

class ColorLibrarySortBtnPane : public PictureMenuButtonPane {
public:
    ColorLibrarySortBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                            void* userData = nullptr);
    ~ColorLibrarySortBtnPane() override;

    ItemPane* Clone() override;
    using PictureMenuButtonPane::Copy;
    virtual void Copy(ColorLibrarySortBtnPane* source);
    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;

    int32_t PrivateFieldCount() const { return _privateFields; }
    bool ButtonEnabled() const { return _enabled; }
    // The field number of each menu entry, in menu order.
    const std::vector<int32_t>& EntryFields() const { return _fields; }

private:
    void _fill(CVDBMarked* library);
    void _enableButton(bool on);

    int32_t _privateFields = 0;
    std::vector<int32_t> _fields;
    bool _enabled = false;
    int _normalID, _pressedID, _disabledID;
};
