/*
 * Runs the dialog that gives a coloration a profile, an ink set or sRGB, with a preview beside the
 * choices. The dialog edits the caller's coloration directly; a copy taken at construction is the
 * base each choice starts from, and the source of the old name recorded on OK. Init works out a
 * starting choice and applies it at once, Notify applies later ones and tells the preview to
 * redraw, and Destroy tears the panes down. The opener installed at the end sets the dialog's
 * inputs before Run and reads the answer from its fields afterwards.
 */
#include "ColorationAssignProfileDialog.h"

#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPILayerReader.h"
#include "CPSCMMConvertColor.h"
#include "CStDraw.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "ChannelAssignProfileDialog.h"
#include "ColorationProfileMenus.h"
#include "ColorationsDuplicateDialog.h"
#include "GlobalsADMItem.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NInkSchemeFolder.h"
#include "NInkSetting.h"
#include "NProfile.h"
#include "PopupPanes.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "TProfileDesc.h"
#include "TogglePanes.h"
#include "UNColoration.h"
#include "qelADMList.h"

#include <qelsdk/PIUSuites.h>

#include <cstring>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr ADMJustify kCentred = 1;
constexpr ADMJustify kRight = 2;
constexpr ADMFont kBold = ADMFont(5);

// UTF-8 bytes with any encoding mark removed. Tests for an empty name and lookups by name go
// through this form.
std::string plain(const NString& text)
{
    return NString::RemoveBOMEncoding(text.Data(kUTF8));
}

} // namespace

// --- The preview ------------------------------------------------------------------------------

ColorationAssignPreview::ColorationAssignPreview(qelADMItemSuite& items, wxControl* item,
                                                 const TAssignProfilePreview& inputs, CStDraw* draw,
                                                 NColoration* coloration)
    : _items(items), _item(item)
{
    // Without one of these inputs the object stays empty: no chain and no pane, Zoom() returns 0
    // and Changed() only invalidates the item. The repeat, the colour info and the layer source
    // are not required.
    TDocumentInfo* document = inputs.documentInfo;
    if (!item || !draw || !inputs.channelMap || !inputs.rapport || !document || !coloration)
        return;
    auto* ports = const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
    _memory = std::make_unique<CNewDataController>();
    _chain =
        std::make_unique<CPILayerFilterCTNR>(ports, _memory.get(), inputs.channelMap, inputs.layerSource);
    _reader = std::make_unique<CPILayerReader>(ports, _memory.get());
    _reader->SetRapportInfo(inputs.rapport);
    if (inputs.repeat)
        _reader->SetRepeatInfo(inputs.repeat);
    if (inputs.colorInfo)
        _reader->SetColorInfo(inputs.colorInfo);
    // The reader joins the chain before the coloration layer, and each is enabled under the index
    // AddFilter has just returned. The filters stay owned by this object, so they have to outlive
    // the chain.
    _chain->EnableFilter(1, _chain->AddFilter(_reader.get()));
    _layer = std::make_unique<CPILayerNColoration>(ports, _memory.get(), nullptr, nullptr, document->width,
                                                   document->height, document->resolution);
    // The layer gets the dialog's live coloration, not the snapshot. That is why a later edit
    // needs only Changed() and no second SetColoration.
    _layer->SetColoration(coloration);
    _chain->EnableFilter(1, _chain->AddFilter(_layer.get()));

    // The pane shows one tile of the rapport, moved to the origin. VRect takes top, left, bottom,
    // right, so height comes before width: a tile from left 100 to 500 and top 50 to 350 gives {0,
    // 0, 300, 400}.
    const qelTypes::VRect& tile = inputs.rapport->rapportRect;
    const long width = tile.right - tile.left, height = tile.bottom - tile.top;
    _viewMap.mode = 3;
    _viewMap.composite = 7;
    _pane = std::make_unique<PreviewPane>(
        items, item, qelTypes::VRect{0, 0, int32(height), int32(width)}, &_viewMap, 3, "", document->width,
        document->height, document->resolution, inputs.channelMap, draw, _chain.get(), nullptr);
    ADMRect bounds{};
    items.GetLocalRect(item, &bounds);
    // The starting zoom is fitted from the item's own size and the tile's size, then handed to the
    // pane by address as a rate message.
    double zoom = ColorationsDuplicateDialog::FitZoom(bounds.right - bounds.left, bounds.bottom - bounds.top,
                                                      width, height);
    _pane->ListenToMessage(PreviewPane::kMsgRate, &zoom);
}

ColorationAssignPreview::~ColorationAssignPreview()
{
    // The pane draws through the chain, which reads through its filters.
    _pane.reset();
    // _memory was given to the chain, the reader and the layer. It is not reset here, so it goes
    // as a member after this body, when all three are already gone.
    _chain.reset();
    _reader.reset();
    _layer.reset();
}

// Call this after the coloration has been changed. The layer is marked dirty before the item is
// invalidated, so that the repaint does not meet a layer still taken as current.
void ColorationAssignPreview::Changed()
{
    if (_layer)
        _layer->Dirty(1, nullptr);
    if (_item)
        _items.Invalidate(_item);
}

// 0 means that there is no pane, not a real rate.
double ColorationAssignPreview::Zoom() const
{
    return _pane ? _pane->GetRate() : 0;
}

// --- The dialog -------------------------------------------------------------------------------

ColorationAssignProfileDialog::ColorationAssignProfileDialog(qelADMDialogSuite5& dialogs,
                                                             qelADMItemSuite& items, NColoration* coloration,
                                                             const std::string& message)
    : ColorationsDialogFrame(dialogs, items), _coloration(coloration),
      _snapshot(coloration ? std::make_unique<NColoration>(*coloration, nullptr) : nullptr), _message(message)
{
}

ColorationAssignProfileDialog::~ColorationAssignProfileDialog() = default;

void ColorationAssignProfileDialog::UpdateIDataOldColorationPofile(NColoration* coloration)
{
    UpdateIDataOldColorationProfile(coloration);
}

void ColorationAssignProfileDialog::UpdateIDataNewColorationPofile(NColoration* coloration, int32_t method)
{
    UpdateIDataNewColorationProfile(coloration, method);
}

// The chosen entry's text, or an empty name when there is no popup, no list, no active entry, or
// when the first entry (index 0) is active. Callers therefore have to handle the empty name. The
// text is read through a 512-byte buffer.
NString ColorationAssignProfileDialog::ActiveName(qelADMItemSuite& items, wxControl* popup)
{
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    if (!entry || entry->GetIndex() == 0)
        return NString();
    char text[512] = {0};
    entry->GetText(text, sizeof text);
    return NString(NString::RemoveBOMEncoding(text), kUTF8);
}

// The reset from the snapshot keeps choices from piling up: picking profile A, then B, then sRGB
// gives sRGB on the original coloration, not on the result of B. The other two update methods
// start the same way, and all three need a non-null coloration.
void ColorationAssignProfileDialog::UpdateColorationProfileSRGB()
{
    *_coloration = *_snapshot;
    _coloration->UseEnmbededSRGB();
}

// The name may be empty, as when the popup's first entry is active or Init found nothing to
// propose; it is passed to NProfile as it is.
void ColorationAssignProfileDialog::UpdateColorationProfile(const NString& name)
{
    *_coloration = *_snapshot;
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    NProfile profile(name, engine, nullptr);
    _coloration->AssignProfile(&profile, engine, nullptr);
}

// An ink set is applied by converting the coloration, where a profile is assigned. Without a
// settings folder the coloration is left as the snapshot had it.
void ColorationAssignProfileDialog::UpdateColorationInkset(const NString& name)
{
    *_coloration = *_snapshot;
    if (NInkSchemeFolder* folder = CStRipSettings::Settings())
        _coloration->ConvertColoration(folder->GetAsName(plain(name), true), true,
                                       CPSCMMConvertColor::GetCurrentEngine());
}

// Reads the space and name back from the coloration, so it has to run after an assignment to show
// its result.
void ColorationAssignProfileDialog::UpdateColorProfileMenu()
{
    int16_t space = 0;
    bool inkSet = false;
    NString profileName, inkSetName;
    UNColoration::GetColorationSpace(_coloration, space, profileName);
    UNColoration::GetColorationInkset(_coloration, inkSet, inkSetName);
    // Ink sets have menu codes of their own: 0x4000 for space 0 and 0x4002 for any other, while a
    // profile uses the space itself. A space 2 coloration thus gives 2 with a profile and 0x4002
    // with an ink set.
    const int16_t code = inkSet ? (space == 0 ? 0x4000 : 0x4002) : space;
    const NString& name = inkSet ? inkSetName : profileName;
    wxControl* popup = Item(5);
    const bool listed = popup && ColorationFillColorProfileMenu(Items().GetList(popup), Plugin(), code, name);
    if (!listed && !inkSet) {
        // A profile the menu does not offer: the coloration keeps only its space.
        const int engine = CPSCMMConvertColor::GetCurrentEngine();
        // Space 0 is RGB and 2 is CMYK; every other value is taken as Lab. Colorations with an ink
        // set do not get here, so an unlisted ink set is kept.
        const unsigned native = space == 0   ? NColor::kSpaceRGB
                                : space == 2 ? NColor::kSpaceCMYK
                                             : NColor::kSpaceLab;
        NProfile bySpace(native, engine, nullptr);
        _coloration->AssignProfile(&bySpace, engine, nullptr);
    }
}

// Stands in when the popup yields no ink set name. It depends on _space, which Init reads from the
// coloration before the first use.
NString ColorationAssignProfileDialog::_genericInkset() const
{
    return NString(_space == 2 ? kGenericCMYKInkset : kGenericRGBInkset, kUTF8);
}

// Method 0 is the chosen profile or ink set, 1 is sRGB. Both radios are written each time, so one
// goes off as the other goes on.
void ColorationAssignProfileDialog::_setRadios(int32_t method)
{
    Items().SetBooleanValue(Item(3), method == 0);
    Items().SetBooleanValue(Item(4), method == 1);
}

// The order matters: the coloration's present state is read first, since the labels and the
// proposal come from it, then the starting choice is applied, and only then is the menu filled
// from the result.
int ColorationAssignProfileDialog::Init()
{
    qelADMItemSuite& items = Items();
    NString profileName, inkSetName;
    UNColoration::GetColorationSpace(_coloration, _space, profileName);
    UNColoration::GetColorationInkset(_coloration, _inkSet, inkSetName);
    mApplyToAll = false;
    // Only a first guess: without an ink set it is sRGB, until a profile found in the profile
    // list, or sRGB not being allowed, turns it to 0 below.
    mMethod = _inkSet ? 0 : 1;
    mZoom = 0;

    colorationsdialog::SetTextTitleGroupStyleWithSeparator(items, Item(14), Item(15));
    for (long id : {15L, 16L})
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
        _coloration->AttributeForKey("Name", name);
        items.SetText(title, name.DataBOM(kUTF8).c_str());
        items.SetJustify(title, kCentred);
    }

    // Built from mPreview and mPreviewDraw, which therefore have to be set before Run.
    _preview = std::make_unique<ColorationAssignPreview>(items, Item(7), mPreview, mPreviewDraw, _coloration);

    // What the coloration has now, or what it is proposed.
    NString proposed;
    std::string label, current;
    if (_inkSet) {
        label = String(_space == 0 ? 16235 : 16236);
        current = plain(inkSetName).empty() ? String(16040) : inkSetName.DataBOM(kUTF8);
    } else {
        label = String(_space == 0 ? 16100 : _space == 2 ? 16101 : 16102);
        NString name = profileName;
        // A coloration without a profile name shows the working profile instead. For RGB and CMYK
        // the parent collection is asked first, if the parent is one, and the colour settings only
        // when that gives no name; Lab goes straight to the colour settings.
        if (plain(name).empty()) {
            if (_space == 0 || _space == 2) {
                auto* collection = dynamic_cast<NColorations*>(_coloration->Parent());
                NProfile working(_coloration->Engine(), nullptr);
                if (collection && collection->WorkingProfileBySpace(
                                      working, _space == 0 ? NColor::kSpaceRGB : NColor::kSpaceCMYK))
                    working.ProfileName(name);
                if (plain(name).empty()) {
                    if (_space == 0)
                        CStPrefColorSettings::GetRGBWorkingProfile(name);
                    else
                        CStPrefColorSettings::GetCMYKWorkingProfile(name);
                }
            } else {
                CStPrefColorSettings::GetLabWorkingProfile(name);
            }
        }
        current = name.DataBOM(kUTF8);
        TProfileDesc found;
        // The name is displayed either way, but proposed only if the profile list knows it. An RGB
        // coloration naming an unlisted profile shows that name, keeps method 1 and starts with
        // sRGB where that is allowed.
        if (!plain(name).empty() &&
            CStProfileList::GetProfileItemByName(plain(name), found, true, uint64_t(-1))) {
            proposed = name;
            mMethod = 0;
        }
    }
    if (wxControl* item = Item(8))
        items.SetText(item, label.c_str());
    if (wxControl* item = Item(9))
        items.SetText(item, current.c_str());

    _box = std::make_unique<CheckBoxPane>(items, Item(6), false);
    items.SetBooleanValue(Item(6), false);
    _assignButton = std::make_unique<RadioButtonPane>(items, Item(3));
    _srgbButton = std::make_unique<RadioButtonPane>(items, Item(4));
    for (long id : {3L, 4L})
        if (wxControl* radio = Item(id))
            items.SetJustify(radio, kRight);
    if (wxControl* item = Item(10))
        items.SetText(item, kGenericSRGB);
    _popup = std::make_unique<PopupPane>(items, Item(5), -1);

    // Has to come after the proposal, because it overrides the method chosen there. The proposed
    // name may then still be empty.
    if (!mAllowSRGB) {
        items.Enable(Item(4), false);
        mMethod = 0;
    }
    // The starting choice changes the coloration right away, so pressing OK without touching
    // anything keeps it. An ink set coloration starts from the generic ink set of its space, not
    // from the one it has.
    if (mAllowSRGB && mMethod == 1) {
        _setRadios(1);
        UpdateColorationProfileSRGB();
    } else {
        _setRadios(0);
        if (_inkSet)
            UpdateColorationInkset(_genericInkset());
        else
            UpdateColorationProfile(proposed);
    }
    // An ink set started with method 0; with this radio disabled, the user cannot switch it to
    // sRGB.
    if (_inkSet)
        items.Enable(Item(4), false);
    UpdateColorProfileMenu();

    _ok = std::make_unique<PushButtonPane>(items, Item(1));
    FrameOptions frame;
    frame.cancelID = 0;
    FrameInit(frame);
    // The name in the bold font, after the frame gave every item its font.
    if (wxControl* title = Item(2))
        items.SetFont(title, kBold);
    return 0;
}

void ColorationAssignProfileDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kShowWindow)) {
        // Where the dialog has item 17, it gets the focus with its text selected once the window
        // is shown.
        if (wxControl* edit = Item(17)) {
            Items().Activate(edit, true);
            Items().SelectAll(edit);
        }
    } else if (IsNotifier(notifier, kUserChanged)) {
        switch (ItemID(notifier->control)) {
        case 1: {
            // The name at opening, from the copy taken then.
            NIData* information = _coloration->InformationAddr();
            NString old;
            // The snapshot decides which key is written, because the live coloration has already
            // been changed by the starting choice. An enabled ink setting gives OldInksetName,
            // otherwise OldProfileName is recorded.
            if (_snapshot->InkSettingAddr()->IsEnable()) {
                _snapshot->InkSettingAddr()->AttributeForKey("Name", old);
                information->SetValueForKey("OldInksetName", old, 19);
            } else {
                _snapshot->ProfileAddr()->AttributeForKey("ProfileName", old);
                information->SetValueForKey("OldProfileName", old, 19);
            }
            // A profile fills in its name attribute when it is first asked.
            NString filled;
            // Called for its effect on the profile; the text returned in filled is not used.
            _coloration->ProfileAddr()->ProfileName(filled);
            UpdateIDataNewColorationPofile(_coloration, mMethod);
            End(1);
            break;
        }
        // Picking a popup entry also selects the assign radio, and clicking the radio applies
        // whatever the popup shows. With a CMYK ink set, the first entry gives an empty name and
        // so the generic CMYK ink set.
        case 3:
        case 5: {
            mMethod = 0;
            _setRadios(0);
            NString name = ActiveName(Items(), Item(5));
            if (_inkSet) {
                if (plain(name).empty())
                    name = _genericInkset();
                UpdateColorationInkset(name);
            } else {
                UpdateColorationProfile(name);
            }
            if (_preview)
                _preview->Changed();
            break;
        }
        case 4:
            // The popup keeps its entry, so going back to the assign radio applies that entry
            // again.
            mMethod = 1;
            _setRadios(1);
            UpdateColorationProfileSRGB();
            if (_preview)
                _preview->Changed();
            break;
        case 6:
            // Only remembered here; the opener hands it to its caller.
            mApplyToAll = Items().GetBooleanValue(Item(6)) != 0;
            break;
        default:
            break;
        }
    }
    ColorationsDialogFrame::Notify(notifier);
}

void ColorationAssignProfileDialog::Destroy()
{
    // The zoom has to be read while the preview still exists. The panes were built on the dialog's
    // items, so they are released before FrameDestroy.
    mZoom = _preview ? _preview->Zoom() : 0;
    _ok.reset();
    _assignButton.reset();
    _srgbButton.reset();
    _popup.reset();
    _box.reset();
    _preview.reset();
    FrameDestroy();
}

void InstallAssignProfileDialogs(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, CStDraw* (*draw)())
{
    // The opener keeps references to both suites, so they have to outlive it. The draw function is
    // called at each opening, not at installation, and may be null, in which case the dialog runs
    // without a preview drawer.
    SetAssignProfileOpener([&dialogs, &items, draw](int32_t resource, SPPluginRef plugin,
                                                    NColoration* coloration, const std::string& message,
                                                    const TAssignProfilePreview& preview, wxDialog* parent) {
        TAssignProfileAnswer answer;
        CStDraw* drawer = draw ? draw() : nullptr;
        // The channel dialog reports no choice, so its caller gets the default answer.
        if (resource == kAssignChannelProfileDialog) {
            ChannelAssignProfileDialog dialog(dialogs, items, coloration, message);
            dialog.mPreview = preview;
            dialog.mPreviewDraw = drawer;
            dialog.Run(plugin, resource, parent);
            return answer;
        }
        ColorationAssignProfileDialog dialog(dialogs, items, coloration, message);
        dialog.mPreview = preview;
        dialog.mPreviewDraw = drawer;
        // Has to be set before Run, since Init uses it to enable the sRGB radio and to settle the
        // starting method.
        dialog.mAllowSRGB = preview.allowSRGB;
        dialog.Run(plugin, resource, parent);
        // The mode is the dialog's method: 0 for a profile or ink set, 1 for sRGB.
        answer.mode = dialog.mMethod;
        answer.applyToAll = dialog.mApplyToAll;
        return answer;
    });
}
