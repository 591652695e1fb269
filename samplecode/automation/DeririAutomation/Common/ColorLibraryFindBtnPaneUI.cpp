/*
 * Keeps a popup menu of searchable fields in step with the open libraries and turns a choice in it
 * into a broadcast. Library messages reach ListenToMessage, which picks the single or the common
 * fill by the search-all flag; both fills run _startMenu, then _addField for each name, then
 * _finishMenu, in that order. A user's choice comes in through NotifyMenuMessage, which goes from
 * the entry's text through _menuMap to the field name. Marks and lookups both match by translated
 * text without its byte-order mark, so _translate has to produce the same text for both.
 */
#include "ColorLibraryFindBtnPaneUI.h"

#include "ColorationsDialogFrame.h"
#include "ColorLibrarySearchList.h"
#include "ColorationsPanelMessages.h"

#include "CVDBMarked.h"
#include "NString.h"
#include "UPopupMenu.h"
#include "UVDBTable_v3.h"

#include "qelADMBasic.h"
#include "qelADMList.h"

#include <cstring>
#include <vector>

namespace msg = colorationspanels;

namespace {


// The field names of the table's non-private fields, each the part of the
// stored name before a "|".
std::vector<std::string> PublicFieldNames(const fbl::smart_ptr<fbl::I_Table>& table)
{
    std::vector<std::string> names;
    const int count = int(table->get_FieldCount());
    // Fields count from 1, which leaves 0 free as the "not found" result of FindFieldByName.
    for (int i = 1; i <= count; ++i) {
        if (UVDBTable_v3::IsPrivateField(table, i))
            continue;
        // The name arrives as a Pascal string: byte 0 holds the length and the text follows it, so
        // 256 bytes hold the longest possible name.
        unsigned char pascal[256] = {};
        UVDBTable_v3::GetFieldName(table, i, pascal);
        std::string name(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
        // Without a "|" find returns npos and substr keeps the whole name; "Name|abc" gives
        // "Name".
        names.push_back(name.substr(0, name.find('|')));
    }
    return names;
}

// Accepts a "Gradient" field when asked for "Color", to match the renaming in FillCommonMenu.
// Without this a library that has gradients alone would fail the test for its own renamed field.
bool HasField(const fbl::smart_ptr<fbl::I_Table>& table, const std::string& name)
{
    if (UVDBTable_v3::FindFieldByName(table, name.c_str(), 0) != 0)
        return true;
    return name == "Color" && UVDBTable_v3::FindFieldByName(table, "Gradient", 0) != 0;
}

} // namespace

// Starts on the single-library pictures, in agreement with _searchAll being 0, and keeps both sets
// so that SetSearchAll can swap them.
ColorLibraryFindBtnPane::ColorLibraryFindBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                 int pressedID, int disabledID, int allNormalID, int allPressedID,
                                                 int allDisabledID, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false),
      _single{normalID, pressedID, disabledID}, _all{allNormalID, allPressedID, allDisabledID}
{
}

ColorLibraryFindBtnPane::~ColorLibraryFindBtnPane() = default;

std::string ColorLibraryFindBtnPane::_translate(const std::string& name) const
{
    // Translated into room enough, then held to 255 bytes at a character
    // boundary, as the menu's 256-byte texts are.
    char text[1024] = {};
    qelADMBasicSuite4::TranslateString(name.c_str(), text, int32(sizeof text));
    text[sizeof text - 1] = 0;
    return colorationsdialog::CutUTF8(NString::RemoveBOMEncoding(text), 255);
}

// Stores the flag as 0 or 1 whatever nonzero value comes in, and swaps the pictures. It neither
// announces the change nor touches entry 0's mark; NotifyMenuMessage does both after calling it,
// and _finishMenu sets the mark on a fill.
void ColorLibraryFindBtnPane::SetSearchAll(unsigned char on)
{
    _searchAll = on ? 1 : 0;
    const int* pictures = _searchAll ? _all : _single;
    SetPictures(pictures[0], pictures[1], pictures[2]);
}

void ColorLibraryFindBtnPane::PicturesInUse(long* normal, long* pressed, long* disabled)
{
    GetPictID(normal, pressed, disabled);
}

// Finds the entry by its translated text and marks or unmarks the first match. An empty name, a
// missing item or a text that is not in the menu changes nothing.
void ColorLibraryFindBtnPane::_check(const char* name, bool on)
{
    if (!name || !*name || !GetItemRef())
        return;
    // Entries keep their texts with the byte-order mark: compare without.
    const std::string wanted = _translate(name);
    qelADMList* list = Suite().GetList(GetItemRef());
    for (int i = 0; list && i < list->NumberOfEntries(); ++i) {
        qelADMEntry* entry = list->IndexEntry(i);
        char text[256] = {};
        if (entry->IsSeparator())
            continue;
        entry->GetText(text, int32(sizeof text));
        if (NString::RemoveBOMEncoding(text) == wanted) {
            entry->Check(on);
            return;
        }
    }
}

void ColorLibraryFindBtnPane::SetField(const char* name)
{
    // The old entry has to be unmarked before _field is overwritten, because the old name is what
    // finds it. A null name becomes empty, which leaves no field entry marked.
    _check(_field, false);
    const std::string cut = colorationsdialog::CutUTF8(name ? name : "", sizeof _field - 1);
    std::memcpy(_field, cut.c_str(), cut.size() + 1);
    _check(_field, true);
}

// No length is passed, so the caller's buffer must have room for 256 bytes, the longest field name
// and its terminator.
void ColorLibraryFindBtnPane::GetField(char* name)
{
    std::memcpy(name, _field, std::strlen(_field) + 1);
}

// Empties the field and then fills without a library, which leaves the search-all entry alone in
// the menu.
void ColorLibraryFindBtnPane::ClearValue()
{
    _field[0] = 0;
    FillSingleMenu(nullptr);
}

// The search-all entry has to go in first: _finishMenu and NotifyMenuMessage address it as index
// 0.
void ColorLibraryFindBtnPane::_startMenu()
{
    if (!GetItemRef())
        return;
    EmptyPopup(Suite(), GetItemRef());
    AddStrResItemPopup(Suite(), GetItemRef(), int(kStrSearchAll), -1);
}

void ColorLibraryFindBtnPane::_addField(const std::string& name, bool& separated)
{
    if (!GetItemRef())
        return;
    // The separator waits for the first field, so a menu without fields does not end in one. The
    // caller keeps the flag for the length of one fill.
    if (!separated) {
        AddSeparatorPopup(Suite(), GetItemRef(), -1);
        separated = true;
    }
    const std::string text = _translate(name);
    AddItemPopup(Suite(), GetItemRef(), text.c_str(), -1);
    // Assigning replaces an earlier name under the same text, so if two fields translate alike,
    // the one added last is the one a choice selects.
    _menuMap[text] = name;
}

void ColorLibraryFindBtnPane::_finishMenu()
{
    // The refilled entries carry no marks yet, so setting the current field again marks its new
    // entry. A field the new menu lacks stays current with no entry marked.
    SetField(std::string(_field).c_str());
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    if (qelADMEntry* first = list && list->NumberOfEntries() > 0 ? list->IndexEntry(0) : nullptr)
        first->Check(_searchAll != 0);
}

// A null library or one without a table still gets the search-all entry, as the start and finish
// steps run regardless.
void ColorLibraryFindBtnPane::FillSingleMenu(CVDBMarked* library)
{
    _startMenu();
    auto table = library ? library->GetBaseObject() : nullptr;
    if (table) {
        bool separated = false;
        for (const std::string& name : PublicFieldNames(table)) {
            // Sets the default directly, without a broadcast; _finishMenu then marks its entry.
            if (!_field[0] && name == "Name")
                std::strcpy(_field, "Name");
            _addField(name, separated);
        }
    }
    _finishMenu();
}

void ColorLibraryFindBtnPane::FillCommonMenu(CVDBMarked** libraries, int count)
{
    _startMenu();
    std::vector<fbl::smart_ptr<fbl::I_Table>> tables;
    for (int i = 0; libraries && i < count; ++i)
        if (auto table = libraries[i] ? libraries[i]->GetBaseObject() : nullptr)
            tables.push_back(table);
    // Names of all tables go into one list, and each distinct name is tested once against all
    // tables. With tables {Name, Color} and {Name, Gradient, Note} the list is Name, Color, Name,
    // Color, Note: Name passes, Color passes through HasField's gradient rule, and Note fails on
    // the first table.
    std::vector<std::string> remaining;
    for (const auto& table : tables)
        for (std::string name : PublicFieldNames(table))
            remaining.push_back(name == "Gradient" ? "Color" : name);
    bool separated = false;
    while (!remaining.empty()) {
        // This must be a copy, since the erase at the end of the round would leave a reference
        // into the list dangling.
        const std::string name = remaining.front();
        bool everywhere = true;
        for (const auto& table : tables) {
            if (!HasField(table, name)) {
                everywhere = false;
                break;
            }
            if (!_field[0] && name == "Name")
                std::strcpy(_field, "Name");
        }
        if (everywhere)
            _addField(name, separated);
        // Removes all copies of the name, at least the front one, so a field is offered once and
        // the loop is sure to end.
        std::erase(remaining, name);
    }
    _finishMenu();
}

void ColorLibraryFindBtnPane::NotifyMenuMessage(int index)
{
    if (!GetItemRef())
        return;
    if (index == 0) {
        // The field entries are not rebuilt here; the next library message fills them by the new
        // mode.
        SetSearchAll(!_searchAll);
        qelADMList* list = Suite().GetList(GetItemRef());
        if (qelADMEntry* first = list ? list->IndexEntry(0) : nullptr)
            first->Check(_searchAll != 0);
        // Listeners get a pointer to this local, so they must read the flag before the broadcast
        // returns and not keep the pointer.
        unsigned char flag = _searchAll;
        Announce(msg::kMsgSearchAll, &flag);
        return;
    }
    qelADMList* list = Suite().GetList(GetItemRef());
    qelADMEntry* entry = list && index < list->NumberOfEntries() ? list->IndexEntry(index) : nullptr;
    if (!entry || entry->IsSeparator())
        return;
    char text[256] = {};
    entry->GetText(text, int32(sizeof text));
    // Entries hold their texts with the byte-order mark; the map without.
    const auto found = _menuMap.find(NString::RemoveBOMEncoding(text));
    // A text missing from the map ends here too, so entries that did not come from _addField
    // cannot change the field.
    if (found == _menuMap.end() || found->second == _field)
        return;
    // The field is stored before the broadcast, which passes the pane's own buffer; listeners that
    // ask GetField meanwhile see the new name.
    SetField(found->second.c_str());
    Announce(msg::kMsgSearchFieldChosen, _field);
}

void ColorLibraryFindBtnPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case msg::kMsgSearchField:
        SetField(static_cast<const char*>(data));
        break;
    case msg::kMsgSearchAllLibraries: {
        const auto* list = static_cast<const TColorLibrarySearchList*>(data);
        // A null list becomes no libraries, and the menu shrinks to its search-all entry.
        if (_searchAll)
            FillCommonMenu(list ? list->libraries : nullptr, list ? list->count : 0);
        else
            FillSingleMenu(FirstSearchLibrary(data));
        break;
    }
    case msg::kMsgActiveLibrary: {
        auto* library = static_cast<CVDBMarked*>(data);
        if (_searchAll)
            FillCommonMenu(&library, 1);
        else
            FillSingleMenu(library);
        break;
    }
    default:
        PictureMenuButtonPane::ListenToMessage(message, data);
        break;
    }
}

std::string ColorLibraryFindBtnPane::MenuTexts()
{
    std::string out;
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    for (int i = 0; list && i < list->NumberOfEntries(); ++i) {
        qelADMEntry* entry = list->IndexEntry(i);
        char text[256] = {};
        if (!entry->IsSeparator())
            entry->GetText(text, int32(sizeof text));
        // Joins with "|", so a menu with two fields reads as the search-all text followed by
        // "|-|Name|Color".
        out += (out.empty() ? "" : "|") +
               (entry->IsSeparator() ? std::string("-") : NString::RemoveBOMEncoding(text));
    }
    return out;
}

// In search-all mode the list begins with entry 0's text, followed by the marked field if there is
// one.
std::string ColorLibraryFindBtnPane::CheckedTexts()
{
    std::string out;
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    for (int i = 0; list && i < list->NumberOfEntries(); ++i) {
        qelADMEntry* entry = list->IndexEntry(i);
        if (entry->IsSeparator() || !entry->IsChecked())
            continue;
        char text[256] = {};
        entry->GetText(text, int32(sizeof text));
        out += (out.empty() ? "" : "|") + NString::RemoveBOMEncoding(text);
    }
    return out;
}
