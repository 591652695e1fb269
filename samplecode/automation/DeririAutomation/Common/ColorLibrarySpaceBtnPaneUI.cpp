/*
 * Shows a library's colour space, depth and kind of colour fields as a menu and announces the
 * conversions chosen there. _update reads the table when a container arrives and stores the result
 * in _spaceEntry, _depthEntry and _kind; NotifyMenuMessage compares a choice with these, asks
 * where data would be converted, and sends a message. The conversion itself is left to the
 * listeners. Both sides address entries by fixed position, so the order built by FillMenu must
 * match the constants.
 */
#include "ColorLibrarySpaceBtnPaneUI.h"

#include "ColorLibraryTableFacts.h"
#include "ColorationsPanelMessages.h"

#include "CVDBMarked.h"
#include "NString.h"
#include "UPopupMenu.h"
#include "UStdAlerts.h"

#include "qelADMBasic.h"
#include "qelADMList.h"

#include <string>

namespace msg = colorationspanels;
namespace facts = colorlibraryfacts;

namespace {

constexpr int32_t kMsgAssignProfile = 17950, kMsgConvertProfile = 17951, kMsgConvertDepth = 17953;
// Menu positions counted from 0 with the separators included: five spaces at 0 to 4, separators at
// 5, 8 and 11, and the commands between and after them.
constexpr int kDepth8 = 6, kDepth32 = 7, kToGradient = 9, kToColor = 10, kAssign = 12, kConvert = 13;

} // namespace

ColorLibrarySpaceBtnPane::ColorLibrarySpaceBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                   int pressedID, int disabledID, void* userData)
    : PictureMenuButtonPane(suite, item, normalID, pressedID, disabledID, userData, false, false),
      _normalID(normalID), _pressedID(pressedID), _disabledID(disabledID)
{
    FillMenu();
}

ColorLibrarySpaceBtnPane::~ColorLibrarySpaceBtnPane() = default;

ItemPane* ColorLibrarySpaceBtnPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorLibrarySpaceBtnPane(Suite(), copy, _normalID, _pressedID, _disabledID, GetUserData());
    pane->Copy(this);
    return pane;
}

// Takes over the plug-in but not the space, depth or kind, which the copy learns from its own
// container message.
void ColorLibrarySpaceBtnPane::Copy(ColorLibrarySpaceBtnPane* source)
{
    PictureMenuButtonPane::Copy(source);
    mPlugin = source->mPlugin;
}

// Any entry outside 0 to 4, including the -1 of an unknown space, gives 0, the same code as entry
// 0.
int16_t ColorLibrarySpaceBtnPane::SpaceCode(int entry)
{
    static constexpr int16_t kCodes[5] = {0, 2, 3, 0x4000, 0x4002};
    return entry >= 0 && entry < 5 ? kCodes[entry] : 0;
}

// Adding, removing or moving an entry here shifts the positions that the constants and the loops
// over 0 to 4 rely on.
void ColorLibrarySpaceBtnPane::FillMenu()
{
    if (!GetItemRef())
        return;
    qelADMItemSuite& items = Suite();
    EmptyPopup(items, GetItemRef());
    for (long id : kStrSpaces)
        AddStrResItemPopup(items, GetItemRef(), int(id), -1);
    AddSeparatorPopup(items, GetItemRef(), -1);
    char bits[256] = {};
    // During construction mPlugin has not yet been assigned by Copy or an owner, so the item's own
    // plug-in reference can serve instead.
    qelADMBasicSuite4::GetIndexString(mPlugin ? mPlugin : items.GetPluginRef(GetItemRef()), int32(kStrBits), 1,
                                      bits, sizeof bits);
    const std::string unit = NString::RemoveBOMEncoding(bits);
    // The unit's own byte order mark was removed so that only one stands at the front. The literal
    // is split because "\xBF8" would be read as one longer hex escape.
    AddItemPopup(items, GetItemRef(), ("\xEF\xBB\xBF" "8 " + unit).c_str(), -1);
    AddItemPopup(items, GetItemRef(), ("\xEF\xBB\xBF" "32 " + unit).c_str(), -1);
    AddSeparatorPopup(items, GetItemRef(), -1);
    AddStrResItemPopup(items, GetItemRef(), int(kStrToGradient), -1);
    AddStrResItemPopup(items, GetItemRef(), int(kStrToColor), -1);
    AddSeparatorPopup(items, GetItemRef(), -1);
    AddStrResItemPopup(items, GetItemRef(), int(kStrAssign), -1);
    AddStrResItemPopup(items, GetItemRef(), int(kStrConvert), -1);
}

int ColorLibrarySpaceBtnPane::Init()
{
    const int result = PictureMenuButtonPane::Init();
    // Puts the check mark back after the base class has set up the button.
    if (_spaceEntry != -1)
        _checkEntry(_spaceEntry, true);
    return result;
}

// Callers go on only when the answer is 1.
int ColorLibrarySpaceBtnPane::Ask(long stringID)
{
    return AlertQuestionStrRes(mPlugin, stringID);
}

void ColorLibrarySpaceBtnPane::_enableButton(bool on)
{
    _enabled = on;
    if (GetItemRef())
        Suite().Enable(GetItemRef(), on);
}

// Only the upper end is tested, so the index must not be negative; _checkEntry tests both ends.
void ColorLibrarySpaceBtnPane::_enableEntry(int index, bool on)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    if (qelADMEntry* entry = list && index < list->NumberOfEntries() ? list->IndexEntry(index) : nullptr)
        entry->Enable(on);
}

void ColorLibrarySpaceBtnPane::_checkEntry(int index, bool on)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    if (qelADMEntry* entry = list && index >= 0 && index < list->NumberOfEntries() ? list->IndexEntry(index) : nullptr)
        entry->Check(on);
}

bool ColorLibrarySpaceBtnPane::EntryEnabled(int index)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    qelADMEntry* entry = list && index >= 0 && index < list->NumberOfEntries() ? list->IndexEntry(index) : nullptr;
    return entry && !entry->IsSeparator() && entry->IsEnabled();
}

bool ColorLibrarySpaceBtnPane::EntryChecked(int index)
{
    qelADMList* list = GetItemRef() ? Suite().GetList(GetItemRef()) : nullptr;
    qelADMEntry* entry = list && index >= 0 && index < list->NumberOfEntries() ? list->IndexEntry(index) : nullptr;
    return entry && entry->IsChecked();
}

// With a known space exactly one of the five entries ends up checked. With -1 nothing is touched,
// so callers have to remove an old mark themselves.
void ColorLibrarySpaceBtnPane::_checkSpace()
{
    if (_spaceEntry == -1)
        return;
    for (int i = 0; i < 5; ++i)
        _checkEntry(i, i == _spaceEntry);
}

void ColorLibrarySpaceBtnPane::ListenToMessage(int32_t message, void* data)
{
    if (message == msg::kMsgLibraryContainer)
        _update(data);
    else
        PictureMenuButtonPane::ListenToMessage(message, data);
}

void ColorLibrarySpaceBtnPane::_update(void* container)
{
    auto* library = static_cast<CVDBMarked*>(container);
    if (!library) {
        _enableButton(false);
        return;
    }
    _enableButton(true);
    auto table = library->GetBaseObject();
    if (!table)
        return;
    // Must come before _spaceEntry changes: if the new space is unknown, _checkSpace does nothing
    // and the old mark would remain.
    if (_spaceEntry != -1)
        _checkEntry(_spaceEntry, false);
    // Every depth other than 32 is shown as 8.
    _depthEntry = UVDBTable_v3::GetColorDepth(table) == 32 ? kDepth32 : kDepth8;
    // Becomes 1 when all fields with a colour space are plain colours, 2 when none of them is, -2
    // for a mixture and stays -1 without such fields. Colour, gradient, colour runs -1, 1, -2, -2:
    // once mixed, it stays mixed.
    _kind = -1;
    const int fields = int(table->get_FieldCount());
    for (int i = 1; i <= fields; ++i) {
        const int type = UVDBTable_v3::GetFieldType(table, i);
        const int space = UVDBTable_v3::GetColorSpace(type);
        if (space < 0)
            continue;
        // Each such field overwrites the entry, so the last one decides; a space other than 0, 2
        // or 3 gives -1.
        _spaceEntry = space == 0 ? 0 : space == 2 ? 1 : space == 3 ? 2 : -1;
        if (UVDBTable_v3::IsColorType(type))
            _kind = _kind == -1 ? 1 : _kind == 2 ? -2 : _kind;
        else
            _kind = _kind == -1 ? 2 : _kind == 1 ? -2 : _kind;
    }
    // An ink setting of 0 or 2 takes precedence over the space found in the fields.
    const int ink = facts::InkSettingMode(table);
    if (ink == 0)
        _spaceEntry = 3;
    else if (ink == 2)
        _spaceEntry = 4;
    _checkSpace();
    _checkEntry(kDepth8, false);
    _checkEntry(kDepth32, false);
    _checkEntry(_depthEntry, true);

    if (facts::DatabaseOf(table)) {
        const bool locked = facts::Locked(table);
        for (int i : {0, 1, 2, 3, 4, kDepth8, kDepth32, kAssign, kConvert})
            _enableEntry(i, !locked);
        // Only the direction that fits the table is offered; a mixed table gets neither.
        _enableEntry(kToGradient, !locked && _kind == 1);
        _enableEntry(kToColor, !locked && _kind == 2);
    }
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

void ColorLibrarySpaceBtnPane::NotifyMenuMessage(int index)
{
    if (index >= 0 && index <= 4) {
        // Choosing the current space asks nothing and sends nothing.
        if (index != _spaceEntry && Ask(kStrAskSpace) == 1) {
            // The current code sits in the lower 16 bits and the wanted one in the upper: from
            // entry 1 to entry 3 this is 0x40000002.
            int32_t codes = int32_t(uint32_t(uint16_t(SpaceCode(_spaceEntry))) |
                                    (uint32_t(uint16_t(SpaceCode(index))) << 16));
            Announce(kMsgConvertProfile, &codes);
        }
        // _spaceEntry is not changed here, so the mark returns to the current space, after a
        // refusal as well as after the message. The loop also clears the clicked entry when the
        // space is -1, where _checkSpace does nothing.
        for (int i = 0; i < 5; ++i)
            _checkEntry(i, false);
        _checkSpace();
    } else if (index == kDepth8 || index == kDepth32) {
        if (index != _depthEntry && Ask(kStrAskSpace) == 1) {
            // Unlike the space, the depth is taken over at once, so the mark below moves to the
            // new entry.
            _depthEntry = index;
            int16_t depth = index == kDepth32 ? 32 : 8;
            Announce(kMsgConvertDepth, &depth);
        }
        _checkEntry(kDepth8, false);
        _checkEntry(kDepth32, false);
        _checkEntry(_depthEntry, true);
    } else if (index == kToGradient || index == kToColor) {
        if (Ask(kStrAskKind) == 1) {
            // The direction follows _kind and not the entry clicked. Flipping _kind afterwards
            // swaps which of the two entries is enabled.
            if (_kind == 1) {
                Announce(msg::kMsgColorToGradient, nullptr);
                _kind = 2;
            } else {
                Announce(msg::kMsgGradientToColor, nullptr);
                _kind = 1;
            }
            _enableEntry(kToGradient, _kind == 1);
            _enableEntry(kToColor, _kind == 2);
        }
    } else if (index == kAssign) {
        int16_t code = SpaceCode(_spaceEntry);
        Announce(kMsgAssignProfile, &code);
    } else if (index == kConvert) {
        // The same code in both halves asks for a conversion within one space: entry 2 sends
        // 0x00030003. No question is asked here.
        const uint32_t code = uint16_t(SpaceCode(_spaceEntry));
        int32_t codes = int32_t(code | (code << 16));
        Announce(kMsgConvertProfile, &codes);
    }
}
