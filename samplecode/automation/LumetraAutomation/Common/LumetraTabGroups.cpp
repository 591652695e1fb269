/*
 * Binds two groups of dialog items, and the tab control that shows them, to whichever panel is
 * current. A current-panel message stores the pointer in the receiving group and then goes through
 * GroupPane to the panes, so both groups and the tab control each keep their own copy of it. Panes
 * announce to their group, which keeps the radios exclusive, renews the file name or copies the
 * current panel's settings to the other panels through the data that owns them. The groups own
 * their panes through raw pointers and take them out of the group before deleting them.
 */
#include "LumetraTabGroups.h"

#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CPIFileSharedList.h"
#include "LumetraAdjustSliderPanes.h"
#include "LumetraChannelPopupPanes.h"
#include "LumetraFillImagePreviewPane.h"
#include "LumetraFillImageSliderPane.h"
#include "LumetraFillPanes.h"
#include "LumetraMessages.h"
#include "NPath.h"
#include "PushButtonPanes.h"
#include "StaticTextPanes.h"
#include "TogglePanes.h"
#include "ValuePanes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kMsgOffset = 18101, kMsgInflate = 18102;
constexpr int32 kRightJustify = 2;

// 18101 and 18102 carry the vertical, then the horizontal change.
bool moveOrGrow(GroupPane& group, int32_t message, void* data)
{
    // A move or growth without data counts as not handled; the callers then go on to their own
    // tests, which ignore it.
    if ((message != kMsgOffset && message != kMsgInflate) || !data)
        return false;
    // The array holds the vertical change first while DoOffset and DoInflate take the horizontal
    // one first, hence the swapped indices: {5, 20} becomes DoOffset(20, 5).
    const auto* change = static_cast<const int16_t*>(data);
    if (message == kMsgOffset)
        group.DoOffset(change[1], change[0]);
    else
        group.DoInflate(change[1], change[0]);
    return true;
}

// An item the dialog doesn't have is passed over.
void rightJustify(qelADMItemSuite& items, BaseADMDialog* dialog, int id)
{
    if (wxControl* item = dialog->Suite().GetItem(dialog->GetDialogRef(), id))
        items.SetJustify(item, kRightJustify);
}

wxControl* itemOf(BaseADMDialog* dialog, int id)
{
    return dialog->Suite().GetItem(dialog->GetDialogRef(), id);
}

// A field made to follow its slider: the slider's value message and range.
EditTextIntValuePane* fieldFor(qelADMItemSuite& items, wxControl* item, int32_t message, int32_t low, int32_t high,
                               int32_t value)
{
    auto* field = new EditTextIntValuePane(items, item);
    // With its own set-and-announce message replaced by the slider's, field and slider speak the
    // same message and can listen to each other directly.
    field->ChangeMessage(int(EditTextIntValuePane::kMsgSetAndAnnounce), message);
    // These three messages carry addresses of this function's parameters, which are valid only
    // until it returns.
    field->ListenToMessage(int32_t(EditTextIntValuePane::kMsgMinimum), &low);
    field->ListenToMessage(int32_t(EditTextIntValuePane::kMsgMaximum), &high);
    field->ListenToMessage(int32_t(EditTextIntValuePane::kMsgSetValue), &value);
    return field;
}

// Both directions are needed: dragging the slider must renew the field, and typing in the field
// must move the slider.
void pair(ItemPane* a, ItemPane* b)
{
    a->AddListener(b);
    b->AddListener(a);
}

} // namespace

// ---- the tab control ----

LumetraTabPane::LumetraTabPane(qelADMItemSuite& suite, IADMItem item, const TTabData& tabs, bool hidden,
                               void* userData)
    : TabPane(suite, item, hidden, userData), _tabs(tabs)
{
    // No panel is current yet, so the pages start hidden. The loop stops at kMaxTabs even if count
    // is larger, and empty page slots are skipped.
    for (int64_t i = 0; i < _tabs.count && i < TTabData::kMaxTabs; ++i)
        if (_tabs.pages[i])
            _tabs.pages[i]->DoHide();
}

void LumetraTabPane::ListenToMessage(int32_t message, void* data)
{
    if (message != lumetramsg::kCurrentPanel) {
        TabPane::ListenToMessage(message, data);
        return;
    }
    auto* panel = static_cast<CLumetraPanel*>(data);
    // The tabs are put back only on the step from no panel to a panel. Going from one panel to
    // another leaves the tab control untouched, so the user stays on the chosen tab.
    if (panel && !_panel) {
        // A copy is handed over, so _tabs remains the full set for the next time a panel arrives.
        TTabData tabs = _tabs;
        SetTabData(&tabs, GetTabIndex());
    } else if (!panel) {
        // Zeroed tab data with index 0 leaves the control without pages while no panel is current.
        TTabData none{};
        SetTabData(&none, 0);
    }
    // Stored last, because the test above compares the new panel with the previous one.
    _panel = panel;
}

// ---- the texture tab ----

LumetraTextureTabGroup::LumetraTextureTabGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                               const TLumetraTextureTabItems& ids, const char* profileName,
                                               const TDocumentInfo* document, const char* noImageText,
                                               CPIFileSharedList* files, PSChannelPortsSuite1* ports, CStDraw* draw,
                                               SPPluginRef plugin)
    : GroupPane(items, dialog, ids.group), _files(files)
{
    _none = new LumetraFillNoneRadioBPane(items, itemOf(dialog, ids.none), true);
    _colour = new LumetraFillColorRadioBPane(items, itemOf(dialog, ids.colour), false);
    _image = new LumetraFillImageRadioBPane(items, itemOf(dialog, ids.image), false);
    _swatch = new LumetraFillColorPreviewPane(items, itemOf(dialog, ids.swatch), profileName);
    _imageButton = new LumetraFillImagePreviewPane(items, itemOf(dialog, ids.imageButton), files, ports, draw,
                                                   document, true, noImageText, plugin);
    _slider = new LumetraFillImageSliderPane(items, itemOf(dialog, ids.slider));
    _fileName = new StaticTextPane(items, itemOf(dialog, ids.fileName), 2, 1, false);
    // The field takes its limits from the slider's own constants, so the two can't disagree on the
    // range; both the minimum and the starting value are kMinimum.
    _field = fieldFor(items, itemOf(dialog, ids.field), LumetraFillImageSliderPane::kMsgValue,
                      LumetraFillImageSliderPane::kMinimum, LumetraFillImageSliderPane::kMaximum,
                      LumetraFillImageSliderPane::kMinimum);
    _copy = new PushButtonPane(items, itemOf(dialog, ids.copy));
    // The push message is renamed so that ListenToMessage can tell this button by its number.
    _copy->ChangeMessage(int(PushButtonPane::kMsgPush), kMsgCopyTexture);
    // Needs _fileName, so it can't come before that pane is made.
    UpdateImageFileName({});
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_none, _colour, _image, _swatch, _imageButton, _slider,
                                                           _fileName, _field, _copy})
        AddItem(pane);
    rightJustify(items, dialog, ids.label1);
    // The labels have no pane objects; the group knows them by item number only, and the
    // destructor has nothing to delete for them.
    AddID(ids.label1);
    AddID(ids.label2);
    // The field isn't in this list: it talks to the slider alone, through the pairing below.
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_none, _colour, _image, _swatch, _imageButton, _fileName,
                                                           _copy, _slider})
        pane->AddListener(this);
    pair(_slider, _field);
}

// GroupPane's destructor runs after this body, so each pane leaves the group before it is deleted;
// otherwise the base would still hold pointers to freed panes.
LumetraTextureTabGroup::~LumetraTextureTabGroup()
{
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_none, _colour, _image, _swatch, _imageButton, _slider,
                                                           _fileName, _field, _copy}) {
        RemoveItem(pane);
        delete pane;
    }
}

// Shows only the last part of the path; an empty path clears the text.
void LumetraTextureTabGroup::UpdateImageFileName(const std::string& path)
{
    std::string name;
    if (!path.empty())
        name = NPath(path).GetFileName().DataBOM(NString::kEncodingUTF8);
    // The pointer belongs to the local string and is good only during this call.
    _fileName->ListenToMessage(StaticTextPane::kMsgSetText, name.data());
}

void LumetraTextureTabGroup::ListenToMessage(int32_t message, void* data)
{
    if (moveOrGrow(*this, message, data))
        return;
    switch (message) {
    case lumetramsg::kCurrentPanel: {
        _panel = static_cast<CLumetraPanel*>(data);
        NString path;
        if (_panel)
            _panel->GetImageFile(&path);
        // Without a panel the name is cleared, so the file of the panel shown before doesn't
        // linger.
        UpdateImageFileName(_panel ? path.Data() : std::string());
        GroupPane::ListenToMessage(message, data); // the panes show the panel too
        break;
    }
    case LumetraFillNoneRadioBPane::kMsg:
    case LumetraFillColorRadioBPane::kMsg:
    case LumetraFillImageRadioBPane::kMsg: {
        // The radio that spoke is told 1 first, the two others 0; what they
        // answer meanwhile is not heard again.
        uint8_t on = 1, off = 0;
        LumetraFillRadioBPane* radios[] = {_none, _colour, _image};
        // Brings the radio that spoke to the front and keeps the order of the others: for the
        // colour message the array becomes colour, none, image.
        std::stable_partition(std::begin(radios), std::end(radios),
                              [&](LumetraFillRadioBPane* r) { return r->Message() == message; });
        // The previous state is restored rather than listening simply being turned on, so a group
        // that was already deaf stays deaf.
        const bool was = IsListening();
        StopListening();
        for (LumetraFillRadioBPane* radio : radios)
            radio->ListenToMessage(radio->Message(), radio->Message() == message ? &on : &off);
        if (was)
            StartListening();
        break;
    }
    // The data is the path of the newly chosen image as a std::string; without data the shown name
    // stays.
    case LumetraFillImagePreviewPane::kMsgImage:
        if (data)
            UpdateImageFileName(*static_cast<const std::string*>(data));
        break;
    case kMsgCopyTexture:
        _copyTexture();
        break;
    default:
        break;
    }
}

// Reads everything from the current panel once, then writes it to the others. Without a current
// panel, or without an owner for it, nothing is changed or announced.
void LumetraTextureTabGroup::_copyTexture()
{
    auto* data = _panel ? static_cast<CLumetraData*>(_panel->GetOwner()) : nullptr;
    if (!data)
        return;
    const int16_t mode = _panel->GetFillMode();
    uint8_t colour[4] = {};
    int16_t space = 0;
    _panel->GetColor(colour, &space);
    NString image;
    _panel->GetImageFile(&image);
    const double resolution = _panel->GetImageAreaRes();
    const double scale = _panel->GetScale();
    for (int i = 0, n = data->CountItems(); i < n; ++i) {
        CLumetraPanel* other = data->PanelAt(i);
        // The source panel is skipped, so its own image reference is neither added nor removed.
        if (!other || other == _panel)
            continue;
        other->SetColor(colour, space);
        NString previous;
        other->GetImageFile(&previous);
        // References change only when the file does. If the current panel uses A and two others
        // use B and A, the first gains a reference to A and drops one to B, while the second
        // leaves the counts alone. Empty names are never counted.
        if (previous.Data() != image.Data()) {
            // The copied file's reference is taken before the old one goes.
            if (_files && !image.Empty())
                _files->AddFileRef(image);
            if (_files && !previous.Empty())
                _files->RemoveFileRef(previous);
        }
        other->SetImageFile(image);
        other->SetImageAreaRes(resolution, true);
        other->SetFillMode(mode);
        other->SetScale(scale);
    }
    // Announced once after the loop, so listeners redraw with all panels already changed.
    Announce(lumetramsg::kRedraw, data);
}

// ---- the settings tab ----

LumetraSettingsTabGroup::LumetraSettingsTabGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                                 const TLumetraSettingsTabItems& ids,
                                                 const std::vector<TChannelInfo>& channels)
    : GroupPane(items, dialog, ids.group)
{
    _mask = new LumetraMaskPopupPane(items, itemOf(dialog, ids.mask), channels);
    _shadows = new LumetraShadowsPopupPane(items, itemOf(dialog, ids.shadows), channels);
    _brightness = new LumetraBrightnessSliderPane(items, itemOf(dialog, ids.brightness));
    _contrast = new LumetraContrastSliderPane(items, itemOf(dialog, ids.contrast));
    _light = new LumetraLightSliderPane(items, itemOf(dialog, ids.light));
    _brightnessField =
        fieldFor(items, itemOf(dialog, ids.brightnessField), LumetraBrightnessSliderPane::kMsgValue, -100, 100, 0);
    // Contrast and brightness run from -100 to 100 around 0, whereas light below starts at its
    // lower limit, 0.
    _contrastField =
        fieldFor(items, itemOf(dialog, ids.contrastField), LumetraContrastSliderPane::kMsgValue, -100, 100, 0);
    _lightField = fieldFor(items, itemOf(dialog, ids.lightField), LumetraLightSliderPane::kMsgValue, 0, 100, 0);
    _maskCopy = new PushButtonPane(items, itemOf(dialog, ids.maskCopy));
    _maskCopy->ChangeMessage(int(PushButtonPane::kMsgPush), kMsgCopyMask);
    _shadowsCopy = new PushButtonPane(items, itemOf(dialog, ids.shadowsCopy));
    _shadowsCopy->ChangeMessage(int(PushButtonPane::kMsgPush), kMsgCopyShadows);
    _allPanels = new CheckBoxPane(items, itemOf(dialog, ids.allPanels), false);
    _allPanels->ChangeMessage(int(CheckBoxPane::kMsgCheck), kMsgAllPanels);
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_mask, _shadows, _brightness, _contrast, _light,
                                                           _brightnessField, _contrastField, _lightField, _maskCopy,
                                                           _shadowsCopy, _allPanels})
        AddItem(pane);
    // Eight consecutive item numbers are taken as labels. With firstLabel 69, items 69 to 73 are
    // right-justified and 74 to 76 only join the group, so renumbering the items must keep them in
    // one run.
    for (int label = ids.firstLabel; label < ids.firstLabel + 8; ++label) {
        if (label < ids.firstLabel + 5)
            rightJustify(items, dialog, label);
        AddID(label);
    }
    pair(_brightness, _brightnessField);
    pair(_contrast, _contrastField);
    pair(_light, _lightField);
    // The group hears only the two copy buttons.
    _maskCopy->AddListener(this);
    _shadowsCopy->AddListener(this);
    // The sliders hear the box directly, without the group passing its message on.
    for (ItemPane* slider : std::initializer_list<ItemPane*>{_brightness, _contrast, _light})
        _allPanels->AddListener(slider);
}

// As in the texture group, each pane is removed before deletion because the base destructor still
// runs afterwards.
LumetraSettingsTabGroup::~LumetraSettingsTabGroup()
{
    for (ItemPane* pane : std::initializer_list<ItemPane*>{_mask, _shadows, _brightness, _contrast, _light,
                                                           _brightnessField, _contrastField, _lightField, _maskCopy,
                                                           _shadowsCopy, _allPanels}) {
        RemoveItem(pane);
        delete pane;
    }
}

void LumetraSettingsTabGroup::ListenToMessage(int32_t message, void* data)
{
    if (moveOrGrow(*this, message, data))
        return;
    if (message == lumetramsg::kCurrentPanel) {
        _panel = static_cast<CLumetraPanel*>(data);
        GroupPane::ListenToMessage(message, data); // the panes show the panel too
    } else if (message == kMsgCopyMask || message == kMsgCopyShadows) {
        _copy(message == kMsgCopyMask);
    }
}

// Serves both copy buttons: true copies the mask, false the shadows. It does nothing without a
// current panel that has an owner.
void LumetraSettingsTabGroup::_copy(bool mask)
{
    auto* data = _panel ? static_cast<CLumetraData*>(_panel->GetOwner()) : nullptr;
    if (!data)
        return;
    // One byte longer than the 256 passed below, so a name that fills the limit still ends in the
    // zero set here.
    char name[257] = {};
    int16_t number;
    if (mask) {
        number = _panel->GetMaskNo();
        _panel->GetMask(name, 256);
    } else {
        _panel->GetShadows(name, 256);
        number = _panel->GetShadowsNo();
    }
    // The current panel is written too, which is harmless because name and number were read into
    // locals before the loop.
    for (int i = 0, n = data->CountItems(); i < n; ++i)
        if (CLumetraPanel* panel = data->PanelAt(i)) {
            if (mask) {
                panel->SetMask(name);
                panel->SetMaskNo(number);
            } else {
                panel->SetShadows(name);
                panel->SetShadowsNo(number);
            }
        }
    // The same message number serves mask and shadows, so it doesn't tell listeners which was
    // copied. The name lives in the local buffer and must be used during the call.
    Announce(LumetraMaskPopupPane::kMsgMask, name);
}
