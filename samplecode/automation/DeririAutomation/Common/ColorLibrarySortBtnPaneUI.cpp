/*
 * Turns a library's table into a menu of sortable fields and a menu choice back into a field
 * number. A container message makes _fill rebuild the menu and _fields side by side;
 * NotifyMenuMessage later looks the chosen position up in _fields and announces the number found.
 * The two must keep the same order and length, or a choice would sort by the wrong field.
 */
#include "ColorLibrarySortBtnPaneUI.h"

#include "ColorationsDialogFrame.h"
#include "ColorationsPanelMessages.h"

#include "CVDBMarked.h"
#include "UPopupMenu.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"

#include "qelADMBasic.h"
#include "qelADMList.h"

#include <cstring>

namespace msg = colorationspanels;

// The three picture numbers are kept because Clone needs them to construct its copy.
ColorLibrarySortBtnPane::ColorLibrarySortBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                 int pressedID, int disabledID, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, false, false),
      _normalID(normalID), _pressedID(pressedID), _disabledID(disabledID)
{
}

ColorLibrarySortBtnPane::~ColorLibrarySortBtnPane() = default;

// Returns null when the item cannot be cloned; otherwise the caller receives a newly allocated
// pane. The copy gets no user data, and its field list is not copied here, so it ignores menu
// choices until it receives a container itself.
ItemPane* ColorLibrarySortBtnPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorLibrarySortBtnPane(Suite(), copy, _normalID, _pressedID, _disabledID, nullptr);
    pane->Copy(this);
    return pane;
}

void ColorLibrarySortBtnPane::Copy(ColorLibrarySortBtnPane* source)
{
    PictureMenuButtonPane::Copy(source);
}

// Positions outside the list are ignored. If fields 1 and 2 are private and 3 and 4 are not,
// _fields is {3, 4} and position 1 sends 4. The pointer sent refers to a local variable, valid
// only during the call.
void ColorLibrarySortBtnPane::NotifyMenuMessage(int index)
{
    if (index < 0 || size_t(index) >= _fields.size())
        return;
    int32_t field = _fields[size_t(index)];
    Announce(msg::kMsgSortByField, &field);
}

void ColorLibrarySortBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message == msg::kMsgLibraryContainer)
        _fill(static_cast<CVDBMarked*>(data));
    else
        PictureMenuButtonPane::ListenToMessage(message, data);
}

void ColorLibrarySortBtnPane::_enableButton(bool on)
{
    _enabled = on;
    if (GetItemRef())
        Suite().Enable(GetItemRef(), on);
}

void ColorLibrarySortBtnPane::_fill(CVDBMarked* library)
{
    // Both the numbers and the entries are dropped before any early return, so no old entry can
    // outlive its library.
    _fields.clear();
    if (GetItemRef())
        EmptyPopup(Suite(), GetItemRef());
    if (!library) {
        _enableButton(false);
        return;
    }
    _enableButton(true);
    auto table = library->GetBaseObject();
    if (!table)
        return;
    _privateFields = 0;
    const int count = int(table->get_FieldCount());
    // Field numbers start at 1, while menu positions start at 0.
    for (int i = 1; i <= count; ++i) {
        if (UVDBTable_v3::IsPrivateField(table, i)) {
            ++_privateFields;
            continue;
        }
        unsigned char name[256] = {};
        UVDBTable_v3::GetFieldName(table, i, name);
        // The name carries its length in the first byte: {3, 'R', 'e', 'd'} becomes "Red".
        const std::string source(reinterpret_cast<const char*>(name + 1), name[0]);
        char translated[1024] = {};
        qelADMBasicSuite4::TranslateString(source.c_str(), translated, int32(sizeof translated));
        translated[sizeof translated - 1] = 0;
        // The entry's text holds 255 bytes; a translation too long for the
        // dots loses its end at a character boundary, never its dots.
        std::string text = colorationsdialog::CutUTF8(translated, 255);
        // Cutting to 252 bytes leaves room for the three dots within the 255.
        if (UVDBTable_v3::GetColorSpace(UVDBTable_v3::GetFieldType(table, i)) >= 0)
            text = colorationsdialog::CutUTF8(text, 252) + "...";
        if (GetItemRef())
            AddItemPopup(Suite(), GetItemRef(), text.c_str(), -1);
        // Recorded even when there is no item to show the entry, so EntryFields still describes
        // the table.
        _fields.push_back(i);
    }
    auto database = fbl::smart_ptr<fbl::I_Database>(table->get_Database());
    if (!database || !GetItemRef())
        return;
    const bool locked = UVDBDataBase_v3::HavePassword(database) != 0;
    // Locks the entries one by one and leaves the button itself enabled.
    if (qelADMList* list = Suite().GetList(GetItemRef()))
        for (int i = 0; i < list->NumberOfEntries(); ++i)
            list->IndexEntry(i)->Enable(!locked);
}
