/*
 * Edits the method, opacity, colour, texture and comments of one coloration item at a time,
 * writing changes straight into the live coloration. Init, which needs _coloration already set,
 * takes a copy of it, builds the panes and tab pages and lets UpdateItem fill the controls. Notify
 * then turns user changes into attributes, and UpdatePreview broadcasts them to the listeners. The
 * opening copy serves Cancel, a close without OK, and switching off a for-all box. Meanwhile a
 * timer may poll the spectrophotometer, and Destroy stops it before it frees the rest.
 */
#include "ChannelOptionsDialog.h"

#include "CLayoutFilterColorItem.h"
#include "CLayoutSharedImageItem.h"
#include "CPSCMMConvertColor.h"
#include "ChannelColorItems.h"
#include "ChannelColorServices.h"
#include "ColorPixel.h"
#include "ColorationHSLDialog.h"
#include "ColorationsPrefKeys.h"
#include "GroupPane.h"
#include "ItemADMOffscreen.h"
#include "ItemPane.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NPath.h"
#include "NTexture.h"
#include "NUnitConvert.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "SliderPanes.h"
#include "TabPane.h"
#include "TogglePanes.h"
#include "UNColoration.h"
#include "UPopupMenu.h"
#include "UUnitConvert.h"
#include "qelADMList.h"

#include <wx/dialog.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using colorationsdialog::CutUTF8;
using colorationsdialog::PercentToStored;
using colorationsdialog::StoredToPercent;

// The edit fields in tab order: opacity, transparency, the two origins and the scale. Init passes
// the length 5 separately, so both must change together.
const int32 ChannelOptions_itemTab[5] = {10, 13, 41, 42, 43};

namespace {

// The three tab pages: groups that only gather item ids and move their
// title item out of sight (its text is the tab's label).
class ChannelOptionsGroup : public GroupPane {
public:
    ChannelOptionsGroup(qelADMItemSuite& items, BaseADMDialog* dialog, int groupID,
                        std::initializer_list<int> ids, int title, std::initializer_list<int> rightAligned,
                        std::initializer_list<int> after = {})
        : GroupPane(items, dialog, groupID)
    {
        for (int id : ids)
            AddID(id);
        AddID(title);
        const ADMRGBColor back = *GlobalsADMItem::ColorPart(ColorationsDialogFrame::kBackColorPart);
        // An id without a control still joins the group; only the styling is skipped.
        for (int id : rightAligned) {
            AddID(id);
            if (wxControl* item = ItemOf(id)) {
                items.SetJustify(item, 2);
                items.SetItemBackgroundColour(item, back);
            }
        }
        if (wxControl* t = ItemOf(title)) {
            items.SetItemBackgroundColour(t, back);
            items.Move(t, -30000, -30000);
        }
        for (int id : after)
            AddID(id);
    }
};

// Only the first letter counts, so "Y", "y" and "Yes" are all true; a missing or empty attribute
// is false.
bool flag(NColorationItem* item, const char* name)
{
    NString value;
    if (!item->AttributeForKey(name, value))
        return false;
    const std::string text = value.Data(NString::kEncodingUTF8);
    return !text.empty() && (text[0] == 'Y' || text[0] == 'y');
}

// The fallback stands in for a missing attribute only; one that is present goes through IntValue
// whatever its text.
int integerOf(NColorBaseXML* element, const char* name, int otherwise)
{
    NString value;
    return element->AttributeForKey(name, value) ? int(value.IntValue()) : otherwise;
}

// A missing attribute and an empty one look the same to the caller: both give an empty string.
std::string textOf(NColorBaseXML* element, const char* name)
{
    NString value;
    return element->AttributeForKey(name, value) ? value.Data(NString::kEncodingUTF8) : std::string();
}

void setText(NColorBaseXML* element, const char* name, const std::string& text)
{
    element->SetAttributeForKey(name, NString(text.c_str(), NString::kEncodingUTF8));
}

// Origin unit popup entries: unit code written and its name.
constexpr int kEntryUnitCodes[7] = {5, 6, 3, 0, 1, 7, 9};

} // namespace

ChannelOptionsDialog::ChannelOptionsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : ColorationsDialogFrame(dialogs, items), CBroadcaster(Memory()), CListener(Memory())
{
}

ChannelOptionsDialog::~ChannelOptionsDialog() = default;

// Null when there is no coloration or its parent is not an NColorations, so callers have to test
// it before they use the document.
NColorations* ChannelOptionsDialog::Colorations() const
{
    return _coloration ? dynamic_cast<NColorations*>(_coloration->Parent()) : nullptr;
}

// An entry out of range, such as the -1 of popupIndex, falls back to code 5, the same as entry 0.
int ChannelOptionsDialog::UnitCodeOfEntry(int entry)
{
    return entry >= 0 && entry < 7 ? kEntryUnitCodes[entry] : 5;
}

// Not an exact inverse of UnitCodeOfEntry, as ten codes share seven entries. Codes 2, 4 and 8 come
// back as 0, 5 and 9; the other codes from 0 to 9 survive the round trip.
int ChannelOptionsDialog::EntryOfUnitCode(int code)
{
    switch (code) {
    case 0:
        return 3;
    case 1:
        return 4;
    case 2:
        return 3; // metres are shown as millimetres
    case 3:
        return 2;
    case 4:
        return 0;
    case 5:
        return 0;
    case 6:
        return 1;
    case 7:
        return 5;
    case 8:
        return 6;
    case 9:
        return 6;
    default:
        return 0;
    }
}

// Splits a stored origin into popup entry and number. For example 0.5 in metres gives entry 3 and
// 500, which OriginText then writes with the unit of code 0.
void ChannelOptionsDialog::ReadOrigin(const NString& text, int& entry, double& value)
{
    const int code = NUnitConvert::seeUnits(text);
    entry = EntryOfUnitCode(code);
    value = NUnitConvert::getValue(text).FloatValue();
    // The popup has no metres: the number is shown converted, so the next
    // edit writes millimetres, not the metre number as another unit.
    if (code == 2)
        value *= 1000.0;
}

// Builds the number, one blank and the unit's name, the form that ReadOrigin takes apart again
// when the item is next shown.
std::string ChannelOptionsDialog::OriginText(double value, int entry)
{
    NString number;
    number.InitWithDoubleFP(value);
    return number.Data(NString::kEncodingUTF8) + " " + NUnitConvert::unitName(UnitCodeOfEntry(entry));
}

// An item that is not in the list yields the list's size, not -1, so compare the result with the
// size before using it as an index.
int ChannelOptionsDialog::positionOf(const NColorationItem* item) const
{
    auto it = std::find(_items.begin(), _items.end(), item);
    return int(it - _items.begin());
}

// Gives -1 when the control, its list or an active entry is missing; callers rely on that to tell
// "nothing chosen" from entry 0.
int ChannelOptionsDialog::popupIndex(long id)
{
    wxControl* popup = Item(id);
    if (!popup)
        return -1;
    qelADMListSuite lists;
    qelADMList* list = Items().GetList(popup);
    qelADMEntry* active = list ? lists.GetActiveEntry(list) : nullptr;
    return active ? active->GetIndex() : -1;
}

// Takes the zero-based entry, which is the method less one. It addresses the popup alone and
// writes neither _method nor the item's attribute.
void ChannelOptionsDialog::SelectMethodEntry(int entry)
{
    SelectItemPopup(Items(), Item(7), entry);
}

void ChannelOptionsDialog::RedrawItem(long id)
{
    if (wxControl* item = Item(id))
        Items().Invalidate(item);
}

int ChannelOptionsDialog::Init()
{
    qelADMItemSuite& items = Items();
    wxDialog* dialog = GetDialogRef();
    // Taken before any control can change the coloration, because Cancel, Destroy and the for-all
    // boxes read the old values from this copy.
    _savedColoration = std::make_unique<NColoration>(*_coloration, _coloration->Parent());
    _opacityForAll = _transparencyForAll = _methodForAll = _lockSameNamed = false;
    // Stays false until OK or Cancel has done its work; while it is false, Destroy puts the
    // opening copy back.
    _settled = false;

    for (long id : {17, 18, 19, 20, 21, 31, 32, 33, 34, 35, 46, 47, 48, 49, 50, 51})
        if (wxControl* text = Item(id))
            items.SetJustify(text, 2);
    colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(24), Item(25));
    for (long id : {36, 53, 57})
        colorationsdialog::SetTextTitleGroupStyle(items, Item(id));

    // Keeps the pane in _panes, which Destroy clears, so the panes last as long as the dialog's
    // controls are in use.
    const auto pane = [&](ItemADMPane* p) { _panes.emplace_back(p); };
    pane(new CheckBoxPane(items, Item(5)));
    pane(new CheckBoxPane(items, Item(6)));
    pane(new CheckBoxPane(items, Item(8), _methodForAll));
    pane(new PopupPane(items, Item(7), -1));
    EmptyPopup(items, Item(7));
    // Six entries for methods 1 to 6 in this order, so a popup index is the method less one;
    // Notify and UpdateItem both count on it.
    for (int s = 16080; s <= 16085; ++s)
        AddStrResItemPopup(items, Item(7), s, -1);
    // Sliders 9 and 12 have their edit fields at the next id, 10 and 13. All four share the range
    // 0 to 100, as they show percentages.
    for (long id : {9L, 12L}) {
        pane(new SliderPane(items, Item(id)));
        items.SetMinMaxIntValue(Item(id), 0, 100);
    }
    for (long id : {10L, 13L})
        items.SetMinMaxIntValue(Item(id), 0, 100);
    pane(new CheckBoxPane(items, Item(11), _opacityForAll));
    pane(new CheckBoxPane(items, Item(14), _transparencyForAll));
    pane(new CheckBoxPane(items, Item(15)));
    pane(new CheckBoxPane(items, Item(16), _lockSameNamed));
    // The boxes must start out in step with the flags cleared above, since the flags change only
    // when the user clicks.
    items.SetBooleanValue(Item(8), false);
    items.SetBooleanValue(Item(11), false);
    items.SetBooleanValue(Item(14), false);
    items.SetBooleanValue(Item(16), false);
    pane(new PushButtonPane(items, Item(3)));

    _colorGroup.reset(
        new ChannelOptionsGroup(items, this, 37, {26, 27, 28, 29, 30, 3}, 36, {31, 32, 33, 34, 35}));
    ChannelColorItems::InstallColorItem(items, Item(26), this);

    // The spectrophotometer's polling, with the library panel's paused.
    IChannelColorServices& services = ChannelColorServices::Get();
    _spectroTimer = nullptr;
    _spectroBusy = false;
    _libraryTimerItem = nullptr;
    _libraryTimerWasOn = false;
    // Polling starts only with a device that is connected and ready at this moment; Init does not
    // look again later.
    if (services.SpectroStatus() == 1) {
        if (services.LibraryTimerInUse()) {
            // The item is remembered so that Destroy can start the library panel's timer again
            // with the same one.
            _libraryTimerItem = services.LibraryTimerItem();
            _libraryTimerWasOn = true;
            services.LibraryTimerStop();
        }
        SpectroReadStartTimer();
    }

    _colorOffscreen = std::make_unique<ItemADMOffscreen>();
    _textureOffscreen = std::make_unique<ItemADMOffscreen>();
    _colorElement = std::make_unique<CLayoutFilterColorItem>(Memory(), nullptr, nullptr);
    _textureElement = std::make_unique<CLayoutSharedImageItem>(Memory(), nullptr, nullptr);
    const std::pair<const char*, const char*> border[] = {
        {"BORDER_WIDTH=", "1"}, {"BORDER_HEIGHT=", "1"}, {"BORDER_COLOR=", "#888888"}};
    // The third argument is the length of the value, 5 for "Color" and 7 for "Texture", so it has
    // to follow any change of the text.
    _colorElement->SetOptionValue("NAME=", "Color", 5, nullptr);
    _textureElement->SetOptionValue("NAME=", "Texture", 7, nullptr);
    for (const auto& [name, value] : border) {
        _colorElement->SetOptionValue(name, value, long(std::strlen(value)), nullptr);
        _textureElement->SetOptionValue(name, value, long(std::strlen(value)), nullptr);
    }

    _textureGroup.reset(new ChannelOptionsGroup(items, this, 55, {38, 39, 54, 40, 41, 44, 42, 45, 43}, 53,
                                                {46, 47, 48, 49, 50, 51}, {52}));
    ChannelColorItems::InstallTextureItem(items, Item(38), this);
    pane(new CheckBoxPane(items, Item(54)));
    pane(new PopupPane(items, Item(40), -1));
    EmptyPopup(items, Item(40));
    for (int s = 16200; s <= 16202; ++s)
        AddStrResItemPopup(items, Item(40), s, -1);
    for (long id : {41L, 42L, 43L})
        items.SetPrecision(Item(id), 2);
    // The popup index is used directly as the unit entry, so the order of the filled units has to
    // agree with kEntryUnitCodes.
    for (long id : {44L, 45L}) {
        pane(new PopupPane(items, Item(id), -1));
        EmptyPopup(items, Item(id));
        FillPopupUnits(items, Item(id), true);
    }
    // Limits the scale to 1 to 1000; an item without a stored scale shows 100.
    items.SetMinFloatValue(Item(43), 1.0f);
    items.SetMaxFloatValue(Item(43), 1000.0f);

    _commentsGroup.reset(new ChannelOptionsGroup(items, this, 58, {56}, 57, {}));

    // The three pages, labelled by their title items.
    TTabData tabs{};
    TabPane::InitTabData(&tabs);
    tabs.count = 3;
    const std::pair<long, GroupPane*> pages[] = {
        {36, _colorGroup.get()}, {53, _textureGroup.get()}, {57, _commentsGroup.get()}};
    for (int i = 0; i < 3; ++i) {
        char label[256] = {0};
        if (wxControl* title = Item(pages[i].first))
            items.GetText(title, label, sizeof label);
        // One byte of the title stays free for the terminator, so a longer label is cut to the
        // array's size less one.
        const size_t length = strnlen(label, sizeof tabs.titles[i] - 1);
        std::memcpy(tabs.titles[i], label, length);
        tabs.titles[i][length] = '\0';
        tabs.pages[i] = pages[i].second;
    }
    // The tab data holds plain pointers to the three groups, so the groups must exist by now, and
    // Destroy frees the tab pane before them.
    _tabs = std::make_unique<TabPane>(items, Item(59), false);
    _tabs->SetTabData(&tabs, 0);

    // Has to come after the tab pane is built, since showPageForMethod does nothing without it and
    // the first item would not get its matching page.
    UpdateItem(_item);
    UpdatePreAndNextButton();

    // The dialog as wide as the tab strip with equal margins, and 6 more.
    if (wxControl* strip = Item(59)) {
        ADMRect bounds{}, tab{};
        Suite().GetBoundsRect(dialog, &bounds);
        items.GetBoundsRect(strip, &tab);
        // The strip's left offset is repeated on the right. With a strip from 10 to 400 the dialog
        // becomes 10 + 400 + 6 = 416 wide.
        bounds.right = int16(bounds.left + tab.left + tab.right + 6);
        Suite().SetBoundsRect(dialog, bounds);
    }

    pane(new PushButtonPane(items, Item(1)));
    pane(new PushButtonPane(items, Item(2)));
    pane(new PushButtonPane(items, Item(60)));
    pane(new PushButtonPane(items, Item(61)));
    FrameOptions frame;
    frame.positionKey = kChannelOptionsDLOGPrefStr;
    frame.tabOrder = ChannelOptions_itemTab;
    // Must equal the length of ChannelOptions_itemTab, as the array is passed as a bare pointer.
    frame.tabCount = 5;
    FrameInit(frame);
    return 0;
}

void ChannelOptionsDialog::Destroy()
{
    // The timer goes first so that no tick works on a dialog being taken apart. SpectroEnd has
    // then run as well before the library panel's timer starts again below.
    SpectroReadStopTimer();
    ChannelColorItems::Forget(this);
    if (_libraryTimerWasOn)
        ChannelColorServices::Get().LibraryTimerStart(_libraryTimerItem);
    // Closed any other way than OK or Cancel: back to the opening copy, as Cancel.
    if (!_settled && _savedColoration) {
        // Needs the saved copy and the live items, and the listeners must hear of the restored
        // values, so this comes before anything is released.
        RestoreColoration();
        UpdatePreview();
    }
    FrameDestroy();
    // The tab pane points to the groups, so it is released before them.
    _tabs.reset();
    _colorGroup.reset();
    _textureGroup.reset();
    _commentsGroup.reset();
    _panes.clear();
    _colorElement.reset();
    _textureElement.reset();
    _colorOffscreen.reset();
    _textureOffscreen.reset();
    _savedColoration.reset();
}

// Puts the opening values back into the live coloration. Does nothing without a coloration or a
// copy, so it can be called before Init has run.
void ChannelOptionsDialog::RestoreColoration()
{
    if (!_coloration || !_savedColoration)
        return;
    // Item by item while the items are the same in number, so that the
    // opener's item pointers stay valid; else the whole coloration.
    if (_coloration->Size(NColoration::kSizeAll) == _savedColoration->Size(NColoration::kSizeAll)) {
        // Pairs the items by position and assigns contents into the existing objects, so their
        // addresses do not change. A pair in which either element is no NColorationItem is
        // skipped.
        auto from = _savedColoration->Begin();
        for (auto it = _coloration->Begin(); it != _coloration->End(); ++it, ++from) {
            auto* target = dynamic_cast<NColorationItem*>(*it);
            auto* source = dynamic_cast<NColorationItem*>(*from);
            if (target && source)
                *target = *source;
        }
        return;
    }
    // The position is read before the assignment, because the old item pointers must not be relied
    // on once the whole coloration has been replaced.
    const int position = positionOf(_item);
    NColorBaseXML* parent = _coloration->Parent();
    *_coloration = *_savedColoration;
    // Sets the remembered parent again after the assignment, since Colorations() finds the
    // document through it.
    _coloration->SetParent(parent);
    _items.clear();
    for (auto it = _coloration->Begin(); it != _coloration->End(); ++it)
        if (auto* item = dynamic_cast<NColorationItem*>(*it))
            _items.push_back(item);
    // If the position is beyond the restored list, no item is current, and code that follows has
    // to cope with null.
    _item = position < int(_items.size()) ? _items[size_t(position)] : nullptr;
}

void ChannelOptionsDialog::UpdatePreview()
{
    BroadcastMessage(kMsgColorationChanged, _coloration);
}

// Clears the old selection first, then sends the new position. The message carries the address of
// a local, so a listener must read the number during the call.
void ChannelOptionsDialog::UpdateChannelSelection()
{
    BroadcastMessage(kMsgClearSelection, nullptr);
    int position = positionOf(_item);
    BroadcastMessage(kMsgSelectChannel, &position);
}

// Previous needs a position above 0, next one below the last. With three items and position 2,
// previous is on and next is off; with an empty list both are off.
void ChannelOptionsDialog::UpdatePreAndNextButton()
{
    const int count = int(_items.size());
    const int p = _items.empty() ? 0 : positionOf(_item);
    qelADMItemSuite& items = Items();
    const bool previous = p > 0;
    const bool next = p < count - 1;
    // Notes whether a button that was enabled is being switched off, which happens when the user
    // clicks his way to either end of the list.
    bool disabledNow = false;
    if (wxControl* button = Item(61)) {
        disabledNow |= !previous && items.IsEnabled(button);
        items.Enable(button, previous);
    }
    if (wxControl* button = Item(60)) {
        disabledNow |= !next && items.IsEnabled(button);
        items.Enable(button, next);
    }
    // The button just switched off may have had the keyboard focus, so OK takes it over.
    if (disabledNow)
        if (wxControl* ok = Item(1))
            items.Activate(ok, true);
}

// Stops at the last item and does not wrap round. It also does nothing when the current item is
// not in the list.
void ChannelOptionsDialog::SelectNextChannel()
{
    auto it = std::find(_items.begin(), _items.end(), _item);
    if (it == _items.end() || it + 1 == _items.end() || !*(it + 1))
        return;
    // UpdateItem has to be first, because the two calls after it work out the position from _item.
    UpdateItem(*(it + 1));
    UpdateChannelSelection();
    UpdatePreAndNextButton();
}

void ChannelOptionsDialog::SelectPreviousChannel()
{
    if (_items.empty())
        return;
    auto it = std::find(_items.begin(), _items.end(), _item);
    NColorationItem* chosen = nullptr;
    // A current item that is not in the list leads to the last one, which fits
    // UpdatePreAndNextButton: such a position equals the count, so previous is enabled.
    if (it == _items.end())
        chosen = _items.back();
    else if (it != _items.begin())
        chosen = *(it - 1);
    if (!chosen)
        return;
    UpdateItem(chosen);
    UpdateChannelSelection();
    UpdatePreAndNextButton();
}

// Methods 1 to 5 go with the colour page and 6 with the texture page. The switch happens only from
// the opposite page, so a user on the comments page stays there while stepping through channels.
void ChannelOptionsDialog::showPageForMethod()
{
    if (!_tabs)
        return;
    const long page = _tabs->GetTabIndex();
    if (_method >= 1 && _method <= 5 && page == 1)
        _tabs->SetTabIndex(0);
    else if (_method == 6 && page == 0)
        _tabs->SetTabIndex(1);
}

// Makes the item current: first its attributes are read into the members, then the controls are
// set from them. Nothing is written to the item. Null leaves the former item in place.
void ChannelOptionsDialog::UpdateItem(NColorationItem* item)
{
    if (!item)
        return;
    _item = item;
    qelADMItemSuite& items = Items();
    // An item without these attributes counts as fully opaque, 255 stored, and not transparent, 0
    // stored.
    _opacity = StoredToPercent(integerOf(item, "Opacity", 255));
    _transparency = StoredToPercent(integerOf(item, "Transparency", 0));
    _method = NColorationItem::MethodFromString(textOf(item, "Method"));
    _lockEdit = flag(item, "LockEdit");
    bool ink = false;
    UNColoration::GetChannelColor(_coloration, _item, _color, &_colorSpace, &_profileName, &ink, false);

    NTexture* texture = item->TextureAddr();
    const std::string path = textOf(texture, "Path");
    NColorations* document = Colorations();
    _relativePath = !path.empty() && NPath(NString(path.c_str(), NString::kEncodingUTF8)).IsRelative();
    // A relative path needs something to be relative to, so the box counts as off when the
    // document has no path of its own, even if the stored path is relative.
    const bool relativeUsable =
        !path.empty() && document && !document->RelativePath().Data(NString::kEncodingUTF8).empty();
    if (!relativeUsable)
        _relativePath = false;
    // Number and unit are held apart so that changeUnit can convert the number when only the unit
    // changes.
    ReadOrigin(NString(textOf(texture, "OriginH").c_str(), NString::kEncodingUTF8), _originHUnit, _originH);
    ReadOrigin(NString(textOf(texture, "OriginV").c_str(), NString::kEncodingUTF8), _originVUnit, _originV);
    const int repeat = NTexture::RepeatFromString(textOf(texture, "RepeatMode"));
    NString scaleText;
    const float scale = texture->AttributeForKey("Scale", scaleText) ? scaleText.FloatValue() : 100.0f;

    items.SetText(Item(4), textOf(item, "ChannelName").c_str());
    items.SetBooleanValue(Item(5), flag(item, "Visible"));
    // Methods count from 1 and popup entries from 0, so method 6 selects entry 5.
    SelectItemPopup(items, Item(7), _method - 1);
    items.SetIntValue(Item(9), _opacity);
    items.SetIntValue(Item(10), _opacity);
    items.SetIntValue(Item(12), _transparency);
    items.SetIntValue(Item(13), _transparency);
    items.SetBooleanValue(Item(15), _lockEdit);
    RedrawItem(26);
    UpdateColorInfo();
    items.SetBooleanValue(Item(54), _relativePath);
    SelectItemPopup(items, Item(40), repeat);
    items.SetFloatValue(Item(41), float(_originH));
    SelectItemPopup(items, Item(44), _originHUnit);
    items.SetFloatValue(Item(42), float(_originV));
    SelectItemPopup(items, Item(45), _originVUnit);
    items.SetFloatValue(Item(43), scale);
    RedrawItem(38);
    UpdateTextureInfo();
    items.SetText(Item(56), textOf(item, "Comments").c_str());
    showPageForMethod();
}

// Reads the colour again from the item and not from _color, so it is also right after another
// dialog has changed the item.
void ChannelOptionsDialog::UpdateColorInfo()
{
    qelADMItemSuite& items = Items();
    float colour[4] = {};
    int16_t space = 0;
    NString profile;
    bool ink = false;
    UNColoration::GetChannelColor(_coloration, _item, colour, &space, &profile, &ink, false);
    NString name, library;
    _item->InformationAddr()->AttributeForKey("Name", name);
    _item->InformationAddr()->AttributeForKey("Library", library);
    const std::string nameText = name.Data(NString::kEncodingUTF8);
    const std::string libraryText = library.Data(NString::kEncodingUTF8);
    // An empty name or library is shown as a text from the resources, 16040 or 16039, so the line
    // is not left blank.
    items.SetText(Item(27), (nameText.empty() ? String(16040) : nameText).c_str());
    colorationsdialog::SetTextRightCrop(items, Item(28), libraryText.empty() ? String(16039) : libraryText);
    long kind = 16103;
    // Ink colours have texts of their own for spaces 0 and 2 only; with ink, space 3 gets the
    // general 16103, while without ink it gets 16102.
    if (ink)
        kind = space == 0 ? 16235 : space == 2 ? 16236 : 16103;
    else
        kind = space == 0 ? 16100 : space == 2 ? 16101 : space == 3 ? 16102 : 16103;
    items.SetText(Item(29), String(kind).c_str());
    const std::string profileText = profile.Data(NString::kEncodingUTF8);
    colorationsdialog::SetTextRightCrop(items, Item(30), profileText.empty() ? String(16205) : profileText);
}

void ChannelOptionsDialog::UpdateColorOpacity()
{
    Items().SetIntValue(Item(10), _opacity);
    Items().SetIntValue(Item(9), _opacity);
    RedrawItem(10);
    RedrawItem(9);
}

void ChannelOptionsDialog::UpdateTextureInfo()
{
    qelADMItemSuite& items = Items();
    std::string path = textOf(_item->TextureAddr(), "Path");
    NColorations* document = Colorations();
    // The path is converted for display alone; the texture's attribute is changed only when the
    // user clicks box 54.
    if (!path.empty() && document) {
        NPath shown(NString(path.c_str(), NString::kEncodingUTF8));
        if (_relativePath)
            document->MakeRelativePath(shown);
        else
            document->MakeAbsolutePath(shown);
        path = shown.Data(NString::kEncodingUTF8);
    }
    colorationsdialog::SetTextMiddleCrop(items, Item(39), path.empty() ? String(16040) : path);
    const bool relativeUsable =
        !path.empty() && document && !document->RelativePath().Data(NString::kEncodingUTF8).empty();
    items.Enable(Item(54), relativeUsable);
    // Repeat mode, origins, units and scale mean nothing without a texture, so an empty path
    // disables them all.
    for (long id : {40L, 41L, 44L, 42L, 45L, 43L})
        if (wxControl* item = Item(id))
            items.Enable(item, !path.empty());
}

// Gives the current item a new colour from the picker or the spectrophotometer, together with its
// profile and ink levels. The steps that reset name and opacity run only if something really
// differs.
void ChannelOptionsDialog::ChangeChannelColor(const float* colour, int16_t space, const NString& profile,
                                              const qelTypes::TRipInkLevels& levels, bool hasLevels)
{
    float current[4] = {};
    int16_t currentSpace = 0;
    NString currentProfile;
    bool currentInk = false;
    UNColoration::GetChannelColor(_coloration, _item, current, &currentSpace, &currentProfile, &currentInk,
                                  true);
    int16_t ownSpace = 0;
    NString ownProfile;
    UNColoration::GetColorationSpace(_coloration, ownSpace, ownProfile);

    // The same colour again must not clear the name and reset the opacity, so it ends here. The
    // components are compared exactly, four for space 2, one for space 4 and three otherwise.
    if (space == currentSpace && space <= 6) {
        const int count = space == 2 ? 4 : space == 4 ? 1 : 3;
        bool same = std::equal(colour, colour + count, current) && profile.Compare(currentProfile) == 0 &&
                    hasLevels == currentInk;
        // Equal components are not enough for an ink colour: the amounts of the inks have to agree
        // too.
        if (same && hasLevels) {
            qelTypes::TRipInkLevels held{};
            _item->InkLevelsAddr()->InkLevels(&held);
            same = NInkLevels(&held) == NInkLevels(&levels);
        }
        if (same)
            return;
    }

    // The same space keeps the current profile and the gradient's profile
    // use; another space takes the given profile and the current engine.
    const bool sameSpace = space == currentSpace;
    const NString used = sameSpace ? currentProfile : profile;
    const int engine =
        sameSpace ? (_item->GradientAddr()->UseProfile() ? 1 : 0) : CPSCMMConvertColor::GetCurrentEngine();
    UNColoration::SetChannelColor(_item, colour, space, used, engine, true);
    _item->GradientAddr()->SetUseProfile(true);
    const int count = space == 2 ? 4 : space == 4 ? 1 : 3;
    // Unused components are zeroed first, so for a colour in space 4 only the first can differ
    // from 0 and nothing is left of an earlier four-part colour.
    std::fill(_color, _color + 4, 0.0f);
    std::copy(colour, colour + count, _color);
    _colorSpace = space;
    _profileName = used;
    // Overrides the true set above: a colour in the coloration's own space and profile needs no
    // profile of its own in the gradient.
    if (space == ownSpace && profile.Compare(ownProfile) == 0)
        _item->GradientAddr()->SetUseProfile(false);
    if (hasLevels)
        *_item->InkLevelsAddr() = NInkLevels(&levels);
    else
        _item->InkLevelsAddr()->Clear();
    // The name and library belonged to the old colour, so they go before UpdateColorInfo, which
    // then shows the texts for an empty name and library.
    _item->InformationAddr()->Clear();
    UpdateColorInfo();
    // A new colour starts out opaque: 100 in the controls and 255 in the attribute, for all
    // channels if the opacity box is on.
    _opacity = 100;
    UpdateColorOpacity();
    setForAll("Opacity", _opacityForAll, 255);
    UpdatePreview();
}

// Expects the value on the stored scale, 0 to 255, not as a percentage. Without the for-all flag
// just the current item is written.
void ChannelOptionsDialog::setForAll(const char* attribute, bool forAll, int stored)
{
    NString value;
    value.InitWithInt(stored);
    if (forAll) {
        for (NColorationItem* item : _items)
            if (item)
                item->SetAttributeForKey(attribute, value);
    } else if (_item) {
        _item->SetAttributeForKey(attribute, value);
    }
}

void ChannelOptionsDialog::ListenToMessage(int32_t message, void* data)
{
    // The data is a TPixel that is read only during this call; a message without data is ignored.
    if (message == kMsgPickedColor && data) {
        const TPixel& pixel = *static_cast<const TPixel*>(data);
        float colour[4] = {};
        NString profile;
        qelTypes::TRipInkLevels levels{};
        bool hasLevels = false;
        ChannelColorItems::DecodePickedColor(pixel, colour, profile, levels, hasLevels);
        ChangeChannelColor(colour, pixel.space, profile, levels, hasLevels);
        UpdateColorInfo();
        RedrawItem(26);
    } else if (message == kMsgColorationChanged) {
        // Comes from the HSL dialog opened by button 3, which edits the same coloration. This
        // dialog's listeners do not hear that one, so the message is passed on to them.
        Rebroadcast(*this, *this, kMsgColorationChanged, data);
        UpdateColorInfo();
        RedrawItem(26);
    }
}

// Converts the number so that the origin keeps its place while the unit changes. The texture's
// text is left alone; the next edit of the number writes it with the new unit.
void ChannelOptionsDialog::changeUnit(long editID, long popupID, int& unit, double& value, double size)
{
    const int entry = popupIndex(popupID);
    // Choosing the same unit again must not convert, and -1 means that the popup has no active
    // entry.
    if (entry < 0 || entry == unit)
        return;
    // A percent is a hundredth of the document's width or height.
    value = UUnitConvert::Convert(value, _resolution, size / 100.0, short(unit), short(entry));
    unit = entry;
    Items().SetFloatValue(Item(editID), float(value));
    Items().Activate(Item(editID), true);
    Items().SelectAll(Item(editID));
}

// Takes the number from the edit field and stores it with the unit's name, so the texture keeps
// the unit the user chose.
void ChannelOptionsDialog::changeOrigin(long editID, const char* attribute, double& value, int unit)
{
    value = double(Items().GetFloatValue(Item(editID)));
    setText(_item->TextureAddr(), attribute, OriginText(value, unit));
    UpdatePreview();
}

void ChannelOptionsDialog::Notify(qelADMNotifier* notifier)
{
    qelADMItemSuite& items = Items();
    const long id = ItemID(notifier->control);
    if (IsNotifier(notifier, kShowWindow)) {
        // The opacity field is ready for typing as soon as the window appears.
        items.Activate(Item(10), true);
        items.SelectAll(Item(10));
    } else if (IsNotifier(notifier, kIntermediateChanged)) {
        // While a slider is being dragged only the number beside it follows; the attribute and the
        // preview wait for the final change below.
        if (id == 9 || id == 12) {
            const long edit = id + 1;
            items.SetIntValue(Item(edit), items.GetIntValue(Item(id)));
            items.SelectAll(Item(edit));
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        switch (id) {
        case 1:
            // Done at OK only, so a cancelled dialog never touches other colorations, which the
            // opening copy does not cover. The lock goes to the items of the same name in all
            // colorations of the document.
            if (_lockSameNamed && Colorations()) {
                const std::string name = textOf(_item, "ChannelName");
                NColorations* document = Colorations();
                for (auto c = document->Begin(); c != document->End(); ++c)
                    if (auto* coloration = dynamic_cast<NColoration*>(*c))
                        for (auto it = coloration->Begin(); it != coloration->End(); ++it)
                            if (auto* other = dynamic_cast<NColorationItem*>(*it);
                                other && textOf(other, "ChannelName") == name)
                                setText(other, "LockEdit", _lockEdit ? "Y" : "N");
            }
            // Takes the result of End, so if the dialog does not accept the close, a later Destroy
            // still restores the opening copy.
            _settled = End(1);
            break;
        case 2:
            RestoreColoration();
            UpdatePreview();
            // Set before End, so that a Destroy following from it does not restore and broadcast a
            // second time.
            _settled = true;
            End(2);
            break;
        case 3: {
            ColorationHSLDialog hsl(Suite(), items);
            hsl.coloration = _coloration;
            hsl.item = _item;
            hsl.allItemsStart = false;
            // Has to listen before Run starts, so that changes made in the HSL dialog arrive in
            // ListenToMessage and reach the preview.
            hsl.AddListener(this);
            hsl.Run(Plugin(), kHSLResourceID);
            break;
        }
        case 5:
            setText(_item, "Visible", items.GetBooleanValue(Item(5)) ? "Y" : "N");
            UpdatePreview();
            break;
        case 6: {
            // Ticking the box hides all other channels, and clearing it shows them all, whatever
            // their state was before. The current channel's own flag is not changed.
            const bool only = items.GetBooleanValue(Item(6)) != 0;
            for (NColorationItem* other : _items)
                if (other && other != _item)
                    setText(other, "Visible", only ? "N" : "Y");
            UpdatePreview();
            break;
        }
        case 7: {
            _method = popupIndex(7) + 1;
            const std::string method = NColorationItem::MethodToString(_method);
            if (_methodForAll) {
                for (NColorationItem* item : _items)
                    if (item)
                        setText(item, "Method", method);
            } else {
                setText(_item, "Method", method);
            }
            // Unlike showPageForMethod this also leaves the comments page, because here the user
            // has just picked a method and wants its settings.
            if (_tabs)
                _tabs->SetTabIndex(_method == 6 ? 1 : 0);
            UpdatePreview();
            break;
        }
        case 8:
        case 11:
        case 14: {
            // The three for-all boxes differ only in flag and attribute, so one branch serves them
            // all.
            bool& forAll = id == 8 ? _methodForAll : id == 11 ? _opacityForAll : _transparencyForAll;
            const char* attribute = id == 8 ? "Method" : id == 11 ? "Opacity" : "Transparency";
            forAll = items.GetBooleanValue(Item(id)) != 0;
            // The value to spread, in the form in which it is stored: the method's text or the
            // percentage turned back into 0 to 255.
            const std::string current =
                id == 8 ? NColorationItem::MethodToString(_method)
                        : std::to_string(PercentToStored(id == 11 ? _opacity : _transparency));
            if (forAll) {
                for (NColorationItem* item : _items)
                    if (item)
                        setText(item, attribute, current);
            } else {
                // Each channel gets back its own value from the opening copy.
                auto saved = _savedColoration->Begin();
                // Walks the list and the copy in step, so the two must have the same order. The
                // loop ends early if the copy is shorter.
                for (NColorationItem* item : _items) {
                    if (saved == _savedColoration->End())
                        break;
                    if (auto* source = dynamic_cast<NColorationItem*>(*saved); item && source) {
                        NString value;
                        if (source->AttributeForKey(attribute, value))
                            item->SetAttributeForKey(attribute, value);
                    }
                    ++saved;
                }
                // The channel on show keeps the value its controls display, so it is written again
                // after the loop has put the old one back.
                setText(_item, attribute, current);
            }
            UpdatePreview();
            break;
        }
        case 9:
        case 10:
        case 12:
        case 13: {
            const bool opacity = id == 9 || id == 10;
            int& value = opacity ? _opacity : _transparency;
            // A typed number can lie outside the range, so 150 counts as 100 and -5 as 0 before it
            // is stored.
            value = std::clamp(int(items.GetIntValue(Item(id))), 0, 100);
            // Slider and edit field show the same value, so a change in either is copied to the
            // other: 9 with 10 and 12 with 13.
            const long partner = id == 9 ? 10 : id == 10 ? 9 : id == 12 ? 13 : 12;
            items.SetIntValue(Item(partner), value);
            setForAll(opacity ? "Opacity" : "Transparency", opacity ? _opacityForAll : _transparencyForAll,
                      PercentToStored(value));
            RedrawItem(26);
            UpdatePreview();
            break;
        }
        case 15:
            _lockEdit = items.GetBooleanValue(Item(15)) != 0;
            setText(_item, "LockEdit", _lockEdit ? "Y" : "N");
            UpdatePreview();
            break;
        case 16:
            // Just remembered here; the lock is copied to the other items when the user confirms
            // with OK.
            _lockSameNamed = items.GetBooleanValue(Item(16)) != 0;
            break;
        case 40:
            setText(_item->TextureAddr(), "RepeatMode", NTexture::RepeatToString(popupIndex(40)));
            UpdatePreview();
            break;
        case 41:
            changeOrigin(41, "OriginH", _originH, _originHUnit);
            break;
        case 42:
            changeOrigin(42, "OriginV", _originV, _originVUnit);
            break;
        case 43: {
            NString scale;
            scale.InitWithDoubleFP(double(items.GetFloatValue(Item(43))));
            _item->TextureAddr()->SetAttributeForKey("Scale", scale);
            UpdatePreview();
            break;
        }
        case 44:
            changeUnit(41, 44, _originHUnit, _originH, _docWidth);
            break;
        case 45:
            changeUnit(42, 45, _originVUnit, _originV, _docHeight);
            break;
        case 54:
            _relativePath = items.GetBooleanValue(Item(54)) != 0;
            // Rewrites the stored path itself in the chosen form. Without a document there is no
            // base to convert against, so the path stays and only the flag changes.
            if (NColorations* document = Colorations()) {
                const std::string path = textOf(_item->TextureAddr(), "Path");
                NPath rewritten(NString(path.c_str(), NString::kEncodingUTF8));
                if (_relativePath)
                    document->MakeRelativePath(rewritten);
                else
                    document->MakeAbsolutePath(rewritten);
                setText(_item->TextureAddr(), "Path", rewritten.Data(NString::kEncodingUTF8));
            }
            UpdateTextureInfo();
            break;
        case 56: {
            char text[4096] = {0};
            items.GetText(Item(56), text, sizeof text);
            // The control's text can start with the UTF-8 byte order mark, which is no part of the
            // comment and would otherwise be stored with it.
            const char* start = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
            // The limit is applied by CutUTF8 because a plain cut at a byte count could split a
            // character.
            setText(_item, "Comments", CutUTF8(start, kTextLimit));
            break;
        }
        case 60:
            SelectNextChannel();
            break;
        case 61:
            SelectPreviousChannel();
            break;
        default:
            break;
        }
    }
    // The frame gets the notifier too, after the dialog's own handling, whatever the control was.
    ColorationsDialogFrame::Notify(notifier);
}

// A running timer makes a second call do nothing, so SpectroStart and SpectroEnd stay in pairs.
void ChannelOptionsDialog::SpectroReadStartTimer()
{
    if (_spectroTimer || !GetDialogRef())
        return;
    ChannelColorServices::Get().SpectroStart();
    _spectroTimer = Suite().CreateTimer(GetDialogRef(), 500, 0, spectroTimerProc, nullptr, 0);
}

// Does nothing without a timer, so Destroy may call it even if polling never started or an error
// has already stopped it.
void ChannelOptionsDialog::SpectroReadStopTimer()
{
    if (!_spectroTimer)
        return;
    Suite().AbortTimer(GetDialogRef(), _spectroTimer);
    _spectroTimer = nullptr;
    ChannelColorServices::Get().SpectroEnd();
}

// A static callback that gets just the window, so the dialog object has to be looked up. If none
// is found, the tick does nothing.
unsigned char ChannelOptionsDialog::spectroTimerProc(wxDialog* dialog, wxTimer*)
{
    auto* self = ChannelColorItems::DialogOfSwatch(dialog);
    if (!self)
        return 1;
    IChannelColorServices& services = ChannelColorServices::Get();
    // A measurement can take longer than the time between ticks, so a tick that arrives during
    // one, or while a spectrophotometer dialog works, is dropped.
    if (services.SpectroTimerBusy() || self->_spectroBusy)
        return 1;
    self->_spectroBusy = true;
    try {
        if (services.SpectroKeyPressed())
            ChannelColorItems::MeasureFromTimer(self);
    } catch (const std::exception& e) {
        wxLogError("The spectrophotometer's reading failed: %s", e.what());
        // Ends the polling after the first failure; otherwise the same error could be logged again
        // at the following ticks. The exception itself must not leave the timer callback.
        self->SpectroReadStopTimer();
    }
    // Reached after a caught exception as well, so the flag does not stay set.
    self->_spectroBusy = false;
    return 1;
}

namespace {
// The image mode's colour channels that the extra-channel walk leaves out
// (modes 1 to 11).
int modeColourChannels(int mode)
{
    // Mode 3 leaves out three channels and mode 4 four; a mode outside 1 to 11 leaves out none.
    static const int counts[11] = {1, 1, 3, 4, 3, 3, 0, 0, 3, 1, 3};
    return mode >= 1 && mode <= 11 ? counts[mode - 1] : 0;
}
// Channel numbers up to the highest bit set of the mask, at most 56.
int channelsOf(uint64_t mask)
{
    // Gaps count as well: a mask with bits 0 and 2 set gives 3, not 2. An empty mask gives 0.
    int count = 0;
    for (int bit = 0; bit < 56; ++bit)
        if (mask & (uint64_t(1) << bit))
            count = bit + 1;
    return count;
}
// The channels the popup lists, as indexes of the descriptions: the colour
// channels (all of them, or none of the image mode's), then the extra ones.
std::vector<size_t> listedChannels(const qelTypes::TChannelMap& map, bool colourChannels)
{
    // With three composite bits, two extra bits and mode 3, the list is 0, 1, 2, 3, 4 with the
    // colour channels and 3, 4 without them.
    std::vector<size_t> out;
    const int colour = channelsOf(map.composite);
    if (colourChannels)
        for (int c = 0; c < colour; ++c)
            out.push_back(size_t(c));
    const size_t first = size_t(colourChannels ? colour : modeColourChannels(map.mode));
    for (int e = 0; e < channelsOf(map.extra); ++e)
        out.push_back(first + size_t(e));
    return out;
}
} // namespace

// Appends a first entry for "no channel", a separator and then the channels, so a popup index is
// not a channel index. The popup is not emptied here, and without a map it gets just the first
// two.
void ChannelOptionsDialog::FillChannelsPopup(wxControl* popup, qelTypes::TChannelMap* map,
                                             const std::vector<TChannelInfo>& channels, bool colourChannels)
{
    qelADMItemSuite& items = Items();
    AddStrResItemPopup(items, popup, 16040, -1);
    AddSeparatorPopup(items, popup, -1);
    if (!map)
        return;
    // at() throws if the map names more channels than there are descriptions, so the two must come
    // from the same document state.
    for (size_t index : listedChannels(*map, colourChannels))
        AddItemPopup(items, popup, channels.at(index).name, -1);
}

// Returns the index within the popup, counted over all its entries, or -1. The search runs to the
// end, so with equal names the last one wins.
int ChannelOptionsDialog::FindEntryFromChannelName(wxControl* popup, const NString& name)
{
    qelADMListSuite lists;
    qelADMList* list = popup ? Items().GetList(popup) : nullptr;
    if (!list)
        return -1;
    const std::string wanted = name.Data(NString::kEncodingUTF8);
    int found = -1;
    for (int i = 0; i < lists.NumberOfEntries(list); ++i) {
        char text[512] = {0};
        if (qelADMEntry* entry = lists.IndexEntry(list, i)) {
            entry->GetText(text, sizeof text);
            // A byte order mark is skipped in the entry's text but not in the wanted name, which
            // has to come without one.
            const char* start = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
            if (wanted == start)
                found = i;
        }
    }
    return found;
}

// Returns an index into the channel descriptions, not a popup entry. For mode 3 without colour
// channels the first extra channel gives 3. With equal names the first one wins.
int ChannelOptionsDialog::FindChannelNoFromChannelName(const NString& name, qelTypes::TChannelMap* map,
                                                       const std::vector<TChannelInfo>& channels,
                                                       bool colourChannels)
{
    if (!map)
        return -1;
    const std::string wanted = name.Data(NString::kEncodingUTF8);
    // Goes through the same list that fills the popup, so it finds only channels that the user
    // could have chosen there.
    for (size_t index : listedChannels(*map, colourChannels)) {
        const char* stored = channels.at(index).name;
        const char* start = std::strncmp(stored, "\xEF\xBB\xBF", 3) == 0 ? stored + 3 : stored;
        if (wanted == start)
            return int(index);
    }
    return -1;
}
