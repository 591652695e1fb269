/*
 * Gives each channel of a coloration a profile, either by assigning one to its gradient or by
 * converting the gradient to generic sRGB. The coloration is edited in place from the moment Init
 * runs, which applies a first remedy to each channel and records the old name, new name and method
 * in the channel's own information. A copy taken at construction supplies the original channel
 * whenever the choice changes. Selecting a row reaches ListenToMessage, which sets up the controls
 * and the selected space; a click then reaches Notify, which calls one of the two update methods
 * and redraws the list and preview.
 */
#include "ChannelAssignProfileDialog.h"

#include "CLayout.h"
#include "CLayoutFillFromNColoration.h"
#include "CStProfileList.h"
#include "ColorationProfileMenus.h"
#include "ColorationsViewContainerPane.h"
#include "GlobalsADMItem.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationCommonMarked.h"
#include "NColorationItem.h"
#include "NDateTimeFormatter.h"
#include "NGradient.h"
#include "NInkSetting.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "SliderPanes.h"
#include "TProfileDesc.h"
#include "TogglePanes.h"
#include "UNColoration.h"

#include <cstring>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr int kTag = 19;
constexpr ADMJustify kCentred = 1;
constexpr ADMJustify kRight = 2;
constexpr int kTextureMethod = 6;

// Strips the byte order mark, because a text holding nothing else would not count as empty and a
// marked "Assign" would not compare equal to the plain word.
std::string plain(const NString& text)
{
    return NString::RemoveBOMEncoding(text.Data(kUTF8));
}

void setValue(NColorationItem* item, const char* key, const std::string& value)
{
    item->InformationAddr()->SetValueForKey(key, NString(value, kUTF8), kTag);
}

// A key that is absent and a key with an empty text both come back as an empty string, so callers
// cannot tell them apart.
std::string value(NColorationItem* item, const char* key)
{
    NString text;
    if (!item->InformationAddr()->ValueForKey(key, text, nullptr))
        return std::string();
    return plain(text);
}

// The host's number of the space of the channel's gradient.
int16_t gradientSpace(NColorationItem* item)
{
    return int16_t(NColor::SpaceNative2PS(item->GradientAddr()->Space()));
}

bool isTexture(NColorationItem* item)
{
    NString method;
    item->AttributeForKey("Method", method);
    return NColorationItem::MethodFromString(plain(method)) == kTextureMethod;
}

} // namespace

// Layout of one row, 340 wide and 24 high: a colour box of 20 at the left, then two text fields of
// 150 each. The first field runs from 26 to 176 and the second from 180 to 330, so a wider field
// needs the other positions and the body width changed with it.
const char* const ChannelAssignProfileDialog::kRowLayout =
    "<TITLE\tSTRING=\"Channel\"><BODY\tWIDTH=\"340\"\tHEIGHT=\"24\"\t<FILTERCOLOR\t\tNAME=\"Color\"\t\tTOP="
    "\"2\"\t\t"
    "LEFT=\"2\"\t\tWIDTH=\"20\"\t\tHEIGHT=\"20\"\t>\t<FIELD\t\tNAME=\"__USR_CLR_ITM_OldProfileName\"\t\tTOP="
    "\"6\"\t\t"
    "LEFT=\"26\"\t\tWIDTH=\"150\"\t\tHEIGHT=\"11\"\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"9\"\t>\t<"
    "FIELD\t\tNAME=\""
    "__USR_CLR_ITM_NewProfileName\"\t\tTOP=\"6\"\t\tLEFT=\"180\"\t\tWIDTH=\"150\"\t\tHEIGHT=\"11\"\t\tFONT_"
    "NAME="
    "\"Geneva\"\t\tFONT_SIZE=\"9\"\t>>";

// The snapshot is copied here, before Init starts changing the channels, and so keeps the
// gradients as they were given. Without a coloration it stays null, and both update methods then
// return at once.
ChannelAssignProfileDialog::ChannelAssignProfileDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                       NColoration* coloration, const std::string& message)
    : ColorationsDialogFrame(dialogs, items), CListener(Memory()), _coloration(coloration),
      _snapshot(coloration ? std::make_unique<NColoration>(*coloration, nullptr) : nullptr), _message(message)
{
}

ChannelAssignProfileDialog::~ChannelAssignProfileDialog() = default;

// The buffer starts zeroed, so the result is an empty string if the call writes nothing.
std::string ChannelAssignProfileDialog::_workingText(int16_t space)
{
    char text[256] = {0};
    ColorationWorkingProfileTextInfo(Plugin(), space, text, sizeof text);
    return text;
}

// Overwrites the whole channel, including the names and method recorded in it, so callers must
// write those again afterwards.
void ChannelAssignProfileDialog::_restore(NColorationItem* item, const NColorationItem& original)
{
    // The copy predates the opening: its date would be lost with it.
    *item = original;
    if (!_openingDate.empty())
        setValue(item, kChangeDate, _openingDate);
}

// Has no test of the colour space, unlike the assignment, so applying it to all channels converts
// each one the snapshot also holds.
void ChannelAssignProfileDialog::UpdateColorationItem_ConvertSRGB(int index)
{
    if (index < 0 || !_coloration || !_snapshot)
        return;
    NColorationItem* item = _coloration->GetAt(unsigned(index));
    NColorationItem* original = _snapshot->GetAt(unsigned(index));
    if (!item || !original)
        return;
    // Going back to the original first makes the choices independent of each other: converting
    // after an assignment starts from the gradient as it was opened, not from the one with the
    // newly assigned profile.
    _restore(item, *original);
    int16_t space = 0;
    NString profile;
    float colour[4] = {};
    // Read between the restoring and the replacing of the gradient, so the old name describes the
    // original profile. A channel without a profile shows the working space's text instead.
    UNColoration::GetChannelColor(_coloration, item, colour, &space, &profile, nullptr, false);
    setValue(item, kOldName, plain(profile).empty() ? _workingText(space) : plain(profile));
    *item->GradientAddr() = *item->GradientSRGBAddr(true);
    setValue(item, "Library", "");
    setValue(item, kNewName, ColorationAssignProfileDialog::kGenericSRGB);
    setValue(item, kNewMethod, "Convert");
}

// The popup offers profiles for one colour space, that of the selected channel, so a channel whose
// original gradient lies in another space is left as it is. Applied to all from an RGB channel,
// the profile reaches the RGB originals and passes over a CMYK one.
void ChannelAssignProfileDialog::UpdateColorationItem_AssignProfile(int index)
{
    if (index < 0 || !_coloration || !_snapshot)
        return;
    NColorationItem* item = _coloration->GetAt(unsigned(index));
    NColorationItem* original = _snapshot->GetAt(unsigned(index));
    if (!item || !original || gradientSpace(original) != _selectedSpace)
        return;
    _restore(item, *original);
    int16_t space = 0;
    NString profile;
    float colour[4] = {};
    UNColoration::GetChannelColor(_coloration, item, colour, &space, &profile, nullptr, false);
    setValue(item, kOldName, plain(profile).empty() ? _workingText(space) : plain(profile));
    // The name comes from the popup's active entry at this moment, so the popup must not be
    // refilled between the user's choice and this call. An empty name is assigned as it is, and
    // the row then shows the working space's text for it.
    const NString name = ColorationAssignProfileDialog::ActiveName(Items(), Item(5));
    item->GradientAddr()->Assign(name);
    setValue(item, "Library", "");
    setValue(item, kNewName, plain(name).empty() ? _workingText(_selectedSpace) : plain(name));
    setValue(item, kNewMethod, "Assign");
}

// Besides the controls this sets _selectedSpace, against which the assignment compares each
// channel, so it has to run whenever the selection changes. With no channel or a texture channel
// the controls are disabled and the space becomes -1.
void ChannelAssignProfileDialog::UpdateColorationItemControls(int index)
{
    qelADMItemSuite& items = Items();
    NColorationItem* item = index >= 0 && _coloration ? _coloration->GetAt(unsigned(index)) : nullptr;
    if (item && !isTexture(item)) {
        items.Enable(Item(5), true);
        _selectedSpace = gradientSpace(item);
        NString current;
        item->GradientAddr()->PromisedProfileAddr()->ProfileName(current);
        // The menu is rebuilt for each selection because its entries depend on the channel's
        // space; the gradient's present profile is passed along as the current one.
        if (wxControl* popup = Item(5))
            ColorationFillColorProfileMenu(items.GetList(popup), Plugin(), _selectedSpace, current);
        const std::string method = value(item, kNewMethod);
        // The radio buttons mirror the method recorded by Init or by the last remedy. Another
        // text, or none, leaves them as they stood.
        if (method == "Assign" || method == "Convert") {
            items.SetBooleanValue(Item(3), method == "Assign");
            items.SetBooleanValue(Item(4), method == "Convert");
        }
        for (long id : {3L, 4L, 10L, 6L})
            items.Enable(Item(id), true);
    } else {
        for (long id : {5L, 3L, 4L, 10L, 6L})
            items.Enable(Item(id), false);
        _selectedSpace = -1;
    }
}

void ChannelAssignProfileDialog::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgRowSelected) {
        // The data is the address of a 32-bit row index. A null address or an index below -1 is
        // brought to -1, the one value that stands for no selection in the rest of the class.
        _selected = data ? int(*static_cast<int32_t*>(data)) : -1;
        if (_selected < -1)
            _selected = -1;
    } else if (message == kMsgSelectionCleared) {
        _selected = -1;
    } else {
        // Other messages leave here, so they do not rebuild the popup or reset the radio buttons.
        return;
    }
    UpdateColorationItemControls(_selected);
}

void ChannelAssignProfileDialog::_refresh()
{
    if (wxControl* list = Item(14))
        Items().Invalidate(list);
    if (_preview)
        _preview->Changed();
}

int ChannelAssignProfileDialog::Init()
{
    qelADMItemSuite& items = Items();
    const std::string date =
        NDateTimeFormatter::Format(NDateTimeFormatter::RFC1123_FORMAT, NDateTimeFormatter::kUTC);
    // Kept because _restore copies the snapshot over a channel and has to write this date back
    // afterwards.
    _openingDate = date;
    mZoom = 0;
    const int count = _coloration ? _coloration->Size() : 0;
    for (int i = 0; i < count; ++i) {
        NColorationItem* item = _coloration->GetAt(unsigned(i));
        if (!item)
            continue;
        int16_t space = 0;
        NString profile;
        float colour[4] = {};
        UNColoration::GetChannelColor(_coloration, item, colour, &space, &profile, nullptr, false);
        const std::string name = plain(profile);
        setValue(item, kOldName, name.empty() ? _workingText(space) : name);
        // Three cases. A channel without a profile is recorded as assigned to the working space,
        // and its gradient is not touched. A named profile found in the list is recorded as
        // assigned under its own name, again without a change. A named profile that is not found
        // has its gradient converted to generic sRGB, so the coloration may already differ from
        // the snapshot before the user has done anything.
        if (name.empty()) {
            setValue(item, kNewName, _workingText(space));
            setValue(item, kNewMethod, "Assign");
        } else {
            TProfileDesc found;
            if (!CStProfileList::GetProfileItemByName(name, found, true, uint64_t(-1))) {
                *item->GradientAddr() = *item->GradientSRGBAddr(true);
                setValue(item, "Library", "");
                setValue(item, kNewName, ColorationAssignProfileDialog::kGenericSRGB);
                setValue(item, kNewMethod, "Convert");
            } else {
                setValue(item, kNewName, name);
                setValue(item, kNewMethod, "Assign");
            }
        }
        // Written in all three cases, and the same text for each channel, as the time was taken
        // once before the loop.
        setValue(item, kChangeDate, date);
    }

    mApplyToAll = false;
    colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(18), Item(19));
    for (long id : {19L, 20L})
        if (wxControl* separator = Item(id))
            items.SetItemBackgroundColour(separator, *GlobalsADMItem::ColorPart(kSeparatorColorPart));
    for (long id : {12L, 13L})
        if (wxControl* label = Item(id))
            items.SetJustify(label, kRight);
    if (wxControl* message = Item(11)) {
        items.SetText(message, _message.c_str());
        items.SetJustify(message, kCentred);
    }
    if (wxControl* title = Item(2)) {
        NString name;
        if (_coloration)
            _coloration->AttributeForKey("Name", name);
        items.SetText(title, name.DataBOM(kUTF8).c_str());
        items.SetJustify(title, kCentred);
    }

    // The popup starts without an entry and disabled, like the radio buttons and the check box
    // below: there is no channel to act on until a row is selected, and
    // UpdateColorationItemControls then fills and enables them.
    _popup = std::make_unique<PopupPane>(items, Item(5), -1);
    items.Enable(Item(5), false);
    _assignButton = std::make_unique<RadioButtonPane>(items, Item(3));
    _srgbButton = std::make_unique<RadioButtonPane>(items, Item(4));
    for (long id : {3L, 4L}) {
        if (wxControl* radio = Item(id)) {
            items.SetJustify(radio, kRight);
            items.Enable(radio, false);
        }
    }

    _preview = std::make_unique<ColorationAssignPreview>(items, Item(7), mPreview, mPreviewDraw, _coloration);

    // The coloration as a whole.
    if (_coloration) {
        int16_t space = 0;
        bool inkSet = false;
        NString profile, inkSetName;
        UNColoration::GetColorationSpace(_coloration, space, profile);
        // An ink set takes precedence over the profile: when there is one, both the label and the
        // name describe it. Otherwise the label follows the colour space. An empty name gets a
        // substitute text either way, so the field is not left blank.
        UNColoration::GetColorationInkset(_coloration, inkSet, inkSetName);
        std::string label, current;
        if (inkSet) {
            label = String(space == 0 ? 16235 : 16236);
            current = plain(inkSetName).empty() ? String(16040) : inkSetName.DataBOM(kUTF8);
        } else {
            label = String(space == 3 ? 16102 : space == 2 ? 16101 : 16100);
            current = plain(profile).empty() ? _workingText(space) : profile.DataBOM(kUTF8);
        }
        if (wxControl* item = Item(8))
            items.SetText(item, label.c_str());
        if (wxControl* item = Item(9))
            items.SetText(item, current.c_str());
    }

    // The list of the channels.
    _layout = std::make_unique<CLayout>(Memory(), nullptr);
    // The length counts the closing zero, hence the 1 added to strlen.
    _layout->LoadFromStream(kRowLayout, long(std::strlen(kRowLayout) + 1), nullptr);
    if (_coloration) {
        // These two wrap the coloration for the list, which receives them and the layout as bare
        // pointers, so they must outlive it; Destroy releases them in that order.
        _marked = std::make_unique<NColorationCommonMarked>(Memory(), _coloration);
        _filler = std::make_unique<CLayoutFillFromNColoration>(_coloration);
    }
    // Without a coloration there is no _marked and therefore neither list nor scroll bar, which is
    // why later code tests _list and _scroll before use.
    if (wxControl* listItem = Item(14); listItem && _marked) {
        TDocumentInfo* document = mPreview.documentInfo;
        _list = std::make_unique<ColorationsViewContainerPane>(
            items, listItem, Memory(), _marked.get(), _layout.get(), _filler.get(),
            document ? document->width : 0, document ? document->height : 0,
            document ? document->resolution : 0, mPreview.channelMap, mPreview.channels);
        RGBColor white{65535, 65535, 65535}, separator{45000, 45000, 45000};
        _list->SetBackColor(&white);
        _list->SetItemSeparatorColor(&separator);
        _list->SetDirHorizontal(false);
        _list->SetColumns(1);
        _list->SetRows(-1);
        _list->SetLayout(_layout.get());
        // The dialog listens for the row messages, while the list and the scroll bar listen to
        // each other so that each can follow the other's movement. Every link made here is taken
        // apart in Destroy.
        _list->AddListener(this);
        if (wxControl* scrollItem = Item(15)) {
            _scroll = std::make_unique<ScrollBarVPane>(items, scrollItem);
            _list->AddListener(_scroll.get());
            _scroll->AddListener(_list.get());
        }
        _list->AdjustScrollBars();
    }
    _selected = -1;
    _selectedSpace = -1;

    if (wxControl* item = Item(10)) {
        items.SetText(item, ColorationAssignProfileDialog::kGenericSRGB);
        items.Enable(item, false);
    }
    _box = std::make_unique<CheckBoxPane>(items, Item(6), false);
    items.SetBooleanValue(Item(6), false);
    items.Enable(Item(6), false);
    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    FrameOptions frame;
    frame.defaultID = 0;
    frame.cancelID = 0;
    FrameInit(frame);
    if (wxControl* title = Item(2))
        items.SetFont(title, ADMFont(5));
    return 0;
}

void ChannelAssignProfileDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* edit = Item(21)) {
            Items().Activate(edit, true);
            Items().SelectAll(edit);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        const long id = ItemID(notifier->control);
        const int count = _coloration ? _coloration->Size() : 0;
        if (id == 1) {
            End(1);
        } else if (id == 3 || id == 5 || id == 4) {
            // Picking a profile in the popup counts as an assignment, even if the convert button
            // was the active one; the radio buttons are corrected below from the recorded method.
            const bool assign = id != 4;
            auto remedy = [&](int i) {
                if (assign)
                    UpdateColorationItem_AssignProfile(i);
                else
                    UpdateColorationItem_ConvertSRGB(i);
            };
            // The selected channel goes first and is skipped in the loop, so it is not handled
            // twice. With no selection the index is -1, which both update methods ignore.
            remedy(_selected);
            if (mApplyToAll)
                for (int i = 0; i < count; ++i)
                    if (i != _selected)
                        remedy(i);
            // Has to wait until all channels are done: it rebuilds the popup and may change
            // _selectedSpace, and the assignments above read both.
            UpdateColorationItemControls(_selected);
            _refresh();
        } else if (id == 6) {
            mApplyToAll = Items().GetBooleanValue(Item(6)) != 0;
            // Ticking the box spreads the selected channel's recorded method over all channels at
            // once. The selected one is redone as well, which gives the same result because each
            // remedy starts from the snapshot. Clearing the box undoes nothing; it limits later
            // choices to the selected channel.
            if (mApplyToAll) {
                NColorationItem* item =
                    _selected >= 0 && _coloration ? _coloration->GetAt(unsigned(_selected)) : nullptr;
                if (item && !isTexture(item)) {
                    const std::string method = value(item, kNewMethod);
                    for (int i = 0; i < count; ++i) {
                        if (method == "Assign")
                            UpdateColorationItem_AssignProfile(i);
                        else if (method == "Convert")
                            UpdateColorationItem_ConvertSRGB(i);
                    }
                }
                _refresh();
            }
        }
    }
    // The frame sees each notifier, also those already handled above.
    ColorationsDialogFrame::Notify(notifier);
}

void ChannelAssignProfileDialog::Destroy()
{
    // The zoom must be read while the preview still exists; it is released further down.
    mZoom = _preview ? _preview->Zoom() : 0;
    _ok.reset();
    _assignButton.reset();
    _srgbButton.reset();
    _popup.reset();
    _box.reset();
    // The list and the scroll bar hold each other as listeners, so both links are cut before
    // either object goes; otherwise the one left would keep a pointer to a destroyed listener.
    if (_list && _scroll) {
        _list->RemoveListener(_scroll.get());
        _scroll->RemoveListener(_list.get());
    }
    _scroll.reset();
    if (_list)
        _list->RemoveListener(this);
    // The list goes before the layout, the marked coloration and the filler, since it was built on
    // pointers to them. The frame is taken down last because the preview was constructed from its
    // members.
    _list.reset();
    _layout.reset();
    _marked.reset();
    _filler.reset();
    _preview.reset();
    FrameDestroy();
}
