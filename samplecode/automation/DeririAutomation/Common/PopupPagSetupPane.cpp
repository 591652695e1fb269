/*
 * Keeps a popup menu and a vector of page-size records in step, so that one index serves both.
 * FillMenu builds the two together and notes where the command entries stand. A pick in the menu
 * comes in through Notify and goes out as a record; a size received by ListenToMessage goes
 * through SearchPreset and ends as a selection. `_selected` is the entry last selected by the pane
 * itself, and `_current` the size that the add command stores. The user presets reach the
 * preference file only in the destructor.
 */
#include "PopupPagSetupPane.h"

#include "ButtonPaneSupport.h"
#include "CStPrefFileXML.h"
#include "ColorationsDialogFrame.h"
#include "PopupPagSetupPrefKeys.h"
#include "UPopupMenu.h"
#include "UUnitConvert.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kPreSelection = "ADM Pre Selection Change Notification";
constexpr const char* kMark = "\xEF\xBB\xBF";

TPagSetupDefault preset(const char* title, double width, double height)
{
    TPagSetupDefault record;
    std::strncpy(record.title, title, TPagSetupDefault::kTitleSize - 1);
    record.widthSize = width;
    record.heightSize = height;
    return record;
}

// A value brought to three decimals, halves away from zero.
double thousandths(double value)
{
    // Rounding both sides lets sizes that went through a unit conversion be compared with ==:
    // 209.9996 and 210.0004 both become 210.
    return double(int32_t(std::round(value * 1000.0))) / 1000.0;
}

std::string titleOf(const TPagSetupDefault& record)
{
    // The length is bounded by the field, so a title that fills it without a closing zero is still
    // read correctly.
    return std::string(record.title, strnlen(record.title, sizeof record.title));
}

void setTitle(TPagSetupDefault& record, const std::string& title)
{
    // Clearing the whole field leaves no tail of a longer title, and since the cut text is shorter
    // than the field, a zero always follows it.
    std::memset(record.title, 0, sizeof record.title);
    const std::string cut = PopupPagSetupPane::CutTitle(title);
    std::memcpy(record.title, cut.data(), cut.size());
}

// "General.CustomPage.<part>" or "General.CustomPage.page<N>.<part>".
std::string key(const char* part)
{
    return std::string(kPopupPagSetupCfgPrefStr) + "." + part;
}
std::string pageKey(long n)
{
    return key(kPopupPagSetupCfgPrefStr_page) + std::to_string(n);
}
std::string pageKey(long n, const char* part)
{
    return pageKey(n) + "." + part;
}

} // namespace

// The titles of A2 to A4 name the longer side first; matching ignores the
// orientation anyway.
const TPagSetupDefault PopupPagSetupPane::kStandard[5] = {
    preset("A0 840 x 1188 mm", 840, 1188), preset("A1 594 x 840 mm", 594, 840),
    preset("A2 594 x 420 mm", 420, 594),   preset("A3 420 x 297 mm", 297, 420),
    preset("A4 297 x 210 mm", 210, 297),
};

std::string PopupPagSetupPane::CutTitle(const std::string& text)
{
    return colorationsdialog::CutUTF8(text, TPagSetupDefault::kTitleSize - 1);
}

PopupPagSetupPane::PopupPagSetupPane(qelADMItemSuite& suite, IADMItem item, double referenceWidth,
                                     double referenceHeight, double resolution,
                                     const TPagSetupDefault* current, const TPagSetupDefault* presets,
                                     long count, void* userData)
    : PopupPane(suite, item, 0, userData), _referenceWidth(referenceWidth), _referenceHeight(referenceHeight),
      _resolution(resolution)
{
    // The menu comes first because the search picks from its records. Without `current` nothing is
    // selected and `_selected` stays -1.
    FillMenu(presets, count);
    if (current) {
        SearchPreset(current);
        _current = *current;
    }
}

PopupPagSetupPane::~PopupPagSetupPane()
{
    _savePresets();
}

ItemPane* PopupPagSetupPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // No size or presets are passed, since Copy replaces the menu this constructor builds.
    auto* pane = new PopupPagSetupPane(Suite(), copy, _referenceWidth, _referenceHeight, _resolution, nullptr,
                                       nullptr, 0, GetUserData());
    pane->Copy(this);
    return pane;
}

void PopupPagSetupPane::Copy(PopupPagSetupPane* source)
{
    if (!source || source == this)
        return;
    _notifyMessage = source->_notifyMessage;
    _setMessage = source->_setMessage;
    _referenceWidth = source->_referenceWidth;
    _referenceHeight = source->_referenceHeight;
    _resolution = source->_resolution;
    // The source's menu as it stands, entry for entry. Rebuilding it with
    // the source's records as presets would show its separators and
    // commands as sizes and read the user presets a second time, which the
    // copy would then save twice.
    CopyPopup(Suite(), GetItemRef(), source->GetItemRef());
    _records = source->_records;
    _custom = source->_custom;
    _add = source->_add;
    _remove = source->_remove;
    _hasUserPresets = source->_hasUserPresets;
    SelectMenuItem(int(source->_selected));
    if (_selected >= 0 && size_t(_selected) < _records.size())
        _current = _records[size_t(_selected)];
}

void PopupPagSetupPane::_append(const char* title, const TPagSetupDefault& record)
{
    // The entry and its record are added together, both at the end. An entry without a record
    // would shift the lookup of those after it.
    AddItemPopup(Suite(), GetItemRef(), title, -1);
    _records.push_back(record);
}

void PopupPagSetupPane::_separator()
{
    AddSeparatorPopup(Suite(), GetItemRef(), -1);
    _records.push_back(kPagSetupNULL);
}

void PopupPagSetupPane::_removeAt(long index)
{
    if (index < 0 || size_t(index) >= _records.size())
        return;
    // Later entries move down by one in both lists, but `_custom`, `_add` and `_remove` are not
    // adjusted, so only entries behind them may be removed.
    RemoveItemPopup(Suite(), GetItemRef(), int(index));
    _records.erase(_records.begin() + index);
}

std::string PopupPagSetupPane::_string(int id)
{
    char text[256] = {};
    qelADMBasicSuite4::GetIndexString(Suite().GetPluginRef(GetItemRef()), id, 1, text, sizeof text);
    // The leading mark is dropped so that the text can be joined to others without a mark in the
    // middle.
    return std::strncmp(text, kMark, 3) == 0 ? text + 3 : text;
}

void PopupPagSetupPane::FillMenu(const TPagSetupDefault* presets, long count)
{
    EmptyPopup(Suite(), GetItemRef());
    _records.clear();
    if (presets && count > 0) {
        for (long i = 0; i < count; ++i) {
            TPagSetupDefault p = presets[i];
            // Storing the title again cuts it and closes it with a zero before the menu takes it
            // as a C string.
            setTitle(p, titleOf(p));
            _append(p.title, p);
        }
        _separator();
    }
    for (const TPagSetupDefault& p : kStandard)
        _append(p.title, p);
    _separator();
    AddStrResItemPopup(Suite(), GetItemRef(), kCustomString, -1);
    _records.push_back(kPagSetupNULL);
    // The position depends on how many presets came before. With none, custom is entry 6, add 8
    // and remove 9; with two presets and their separator they are 9, 11 and 12.
    _custom = long(_records.size()) - 1;
    _separator();
    AddStrResItemPopup(Suite(), GetItemRef(), kAddString, -1);
    _records.push_back(kPagSetupNULL);
    _add = long(_records.size()) - 1;
    AddStrResItemPopup(Suite(), GetItemRef(), kRemoveString, -1);
    _records.push_back(kPagSetupNULL);
    _remove = long(_records.size()) - 1;
    // Added before it is known whether user presets follow; the end of the method takes it out
    // again when none do.
    _separator();
    _hasUserPresets = false;

    int32_t stored = 0;
    if (CStPrefFileXML::GetInt32(key(kPopupPagSetupCfgPrefStr_count).c_str(), &stored) && stored > 0) {
        for (long n = 0; n < stored; ++n) {
            TPagSetupDefault record = kPagSetupNULL;
            record.widthUnits = record.heightUnits = 0;
            std::string title;
            CStPrefFileXML::GetString(pageKey(n, kPopupPagSetupCfgPrefStr_title).c_str(), title);
            setTitle(record, title);
            CStPrefFileXML::GetDouble(pageKey(n, kPopupPagSetupCfgPrefStr_widthSize).c_str(), &record.widthSize);
            CStPrefFileXML::GetDouble(pageKey(n, kPopupPagSetupCfgPrefStr_heightSize).c_str(),
                                      &record.heightSize);
            CStPrefFileXML::GetInt32(pageKey(n, kPopupPagSetupCfgPrefStr_widthUnits).c_str(),
                                     &record.widthUnits);
            CStPrefFileXML::GetInt32(pageKey(n, kPopupPagSetupCfgPrefStr_heightUnits).c_str(),
                                     &record.heightUnits);
            // This flag alone decides which records _savePresets writes; sizes from the dialog
            // pass through with the flag they came with.
            record.userPreset = 1;
            _append(record.title, record);
            _hasUserPresets = true;
        }
    }
    if (!_hasUserPresets)
        _removeAt(long(_records.size()) - 1);
}

long PopupPagSetupPane::SearchPreset(const TPagSetupDefault* size)
{
    long found = -1;
    if (size) {
        const double width = thousandths(size->widthSize), height = thousandths(size->heightSize);
        for (size_t i = 0; i < _records.size() && found < 0; ++i) {
            const TPagSetupDefault& r = _records[i];
            // Separators and command entries hold the empty record; a 0 by 0
            // size must not select one of them.
            if (long(i) == _custom || long(i) == _add || long(i) == _remove ||
                std::memcmp(&r, &kPagSetupNULL, sizeof r) == 0)
                continue;
            // The record is converted to the units of the size asked for, then rounded like that
            // size, so both sides of == are in the same unit and precision.
            const auto convert = [&](double value, double reference, int32_t from, int32_t to) {
                return thousandths(
                    UUnitConvert::Convert(value, _resolution, reference, short(from), short(to)));
            };
            const bool straight =
                convert(r.widthSize, _referenceWidth, r.widthUnits, size->widthUnits) == width &&
                convert(r.heightSize, _referenceHeight, r.heightUnits, size->heightUnits) == height;
            // The record's width is held against the height asked for and its height against the
            // width, each still converted with its own reference. With equal units, a record of
            // 210 by 297 thus matches 297 by 210.
            const bool turned =
                convert(r.widthSize, _referenceWidth, r.widthUnits, size->heightUnits) == height &&
                convert(r.heightSize, _referenceHeight, r.heightUnits, size->widthUnits) == width;
            if (straight || turned)
                found = long(i);
        }
    }
    // A null size ends here too, on the custom entry.
    SelectMenuItem(int(found >= 0 ? found : _custom));
    return _selected;
}

void PopupPagSetupPane::SelectMenuItem(int index)
{
    // Nothing is broadcast and `_current` is not touched; callers that need either do it
    // themselves.
    _selected = index;
    SelectItemPopup(Suite(), GetItemRef(), index);
    Suite().Enable(GetItemRef(), true);
}

void PopupPagSetupPane::NotifyMenuMessage(int index)
{
    if (index < 0 || size_t(index) >= _records.size())
        return;
    // Set before the broadcast, because listeners are given a pointer to `_current`. An index of
    // -1, nothing selected, has already been turned away.
    _current = _records[size_t(index)];
    Announce(_notifyMessage, &_current);
}

void PopupPagSetupPane::ChangeMessage(int oldMessage, int newMessage)
{
    // One call changes one message: if both had the same number, only the silent one would be
    // replaced.
    if (_setMessage == oldMessage)
        _setMessage = newMessage;
    else if (_notifyMessage == oldMessage)
        _notifyMessage = newMessage;
}

void PopupPagSetupPane::ListenToMessage(int32_t message, void* data)
{
    if (!data || (message != _setMessage && message != _notifyMessage))
        return;
    const auto* record = static_cast<const TPagSetupDefault*>(data);
    SearchPreset(record);
    // Kept even when no entry matches, so the add command can store a size the menu does not have.
    _current = *record;
    // The preset's own record now replaces the one received: a size of 297 by 210 that matched a
    // record of 210 by 297 goes out as 210 by 297.
    if (message == _notifyMessage && _selected != _custom)
        NotifyMenuMessage(int(_selected));
}

std::string PopupPagSetupPane::_sizeText(double value, int32_t unit)
{
    char number[32] = {};
    Suite().DefaultFloatToText(GetItemRef(), float(value), number, sizeof number);
    std::string text = strncmp(number, kMark, 3) == 0 ? number + 3 : number;
    // The unit is an offset into the strings: unit 0 reads string 17000, unit 2 string 17002.
    return text + " " + _string(kUnitNames + unit);
}

void PopupPagSetupPane::_addCurrent()
{
    TPagSetupDefault record = _current;
    // The mark is put in front once, as _sizeText leaves it out of its parts. It counts towards
    // the bytes a title can hold.
    setTitle(record, std::string(kMark) + _sizeText(_current.widthSize, _current.widthUnits) + " x " +
                         _sizeText(_current.heightSize, _current.heightUnits));
    record.userPreset = 1;
    std::memset(record.reserved, 0, sizeof record.reserved);
    _current = record;
    // Only the first user preset needs the separator; _removeSelected takes it out with the last
    // one.
    if (!_hasUserPresets) {
        _separator();
        _hasUserPresets = true;
    }
    // Equal sizes are not looked for, so adding one twice gives two entries, of which SearchPreset
    // finds the earlier. Nothing is broadcast, as the size itself has not changed.
    _append(record.title, record);
    SelectMenuItem(int(_records.size()) - 1);
}

void PopupPagSetupPane::_removeSelected(long previous)
{
    // User presets stand only behind the remove entry. For any other selection, or none, the menu
    // just goes back from the command to what was selected before.
    if (previous <= _remove || size_t(previous) >= _records.size()) {
        SelectMenuItem(int(previous));
        return;
    }
    qelADMBasicSuite4 basic;
    basic.SetAlertButtonText(nullptr, nullptr, "");
    // Any answer but 1 keeps the preset and restores the selection.
    if (basic.QuestionAlert(_string(kRemoveQuestion).c_str()) != 1) {
        SelectMenuItem(int(previous));
        return;
    }
    _removeAt(previous);
    SelectMenuItem(int(_custom));
    // Only the user presets' separator left after the remove entry: it goes too.
    if (_remove == long(_records.size()) - 2) {
        // For example, with remove at 9, the separator at 10 and one preset at 11, erasing the
        // preset leaves 11 records, and 9 is 11 - 2.
        _removeAt(long(_records.size()) - 1);
        _hasUserPresets = false;
    }
}

void PopupPagSetupPane::Notify(IADMNotifier notifier)
{
    // Only the first notification of this type is swallowed; later ones are judged by IsUserChange
    // like the rest.
    if (_firstNotification && notifier && notifier->type && std::strcmp(notifier->type, kPreSelection) == 0)
        _firstNotification = false;
    else if (buttonpane::IsUserChange(notifier)) {
        qelADMList* list = Suite().GetList(GetItemRef());
        qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
        const long index = entry ? entry->GetIndex() : -1;
        if (index < 0 || index == _custom) {
            // The custom entry is only shown, never chosen for a size.
        } else if (index == _add) {
            _addCurrent();
        } else if (index == _remove) {
            // The pick has moved the menu to the remove entry but not `_selected`, which still
            // names the entry to remove.
            _removeSelected(_selected);
        } else {
            SelectMenuItem(int(index));
            NotifyMenuMessage(int(_selected));
        }
    }
    Suite().Activate(GetItemRef(), false);
}

void PopupPagSetupPane::_savePresets()
{
    // Failed writes are left: the preference file is the plug-in's and a
    // lost preset is no lost document.
    int32_t old = 0;
    // The old pages go first because there may be fewer now: with three stored and one removed,
    // pages 0 and 1 are written again and page 2 would otherwise stay behind.
    if (CStPrefFileXML::GetInt32(key(kPopupPagSetupCfgPrefStr_count).c_str(), &old) && old > 0)
        for (long i = 0; i < old; ++i)
            CStPrefFileXML::RemoveKey(pageKey(i).c_str());
    long n = 0;
    for (const TPagSetupDefault& r : _records) {
        if (!r.userPreset)
            continue;
        // The preference file takes a text led by the mark as UTF-8.
        std::string title = titleOf(r);
        // A title that already starts with the mark is kept as it is. Otherwise the mark takes
        // three bytes, and a title too long for the rest loses its end.
        if (title.rfind(kMark, 0) != 0)
            title = CutTitle(kMark + title);
        CStPrefFileXML::SetString(pageKey(n, kPopupPagSetupCfgPrefStr_title).c_str(), title);
        CStPrefFileXML::SetDouble(pageKey(n, kPopupPagSetupCfgPrefStr_widthSize).c_str(), r.widthSize);
        CStPrefFileXML::SetDouble(pageKey(n, kPopupPagSetupCfgPrefStr_heightSize).c_str(), r.heightSize);
        CStPrefFileXML::SetInt32(pageKey(n, kPopupPagSetupCfgPrefStr_widthUnits).c_str(), r.widthUnits);
        CStPrefFileXML::SetInt32(pageKey(n, kPopupPagSetupCfgPrefStr_heightUnits).c_str(), r.heightUnits);
        ++n;
    }
    // Written even when it is 0, so that the next FillMenu does not go by the old count.
    CStPrefFileXML::SetInt32(key(kPopupPagSetupCfgPrefStr_count).c_str(), int32_t(n));
}
