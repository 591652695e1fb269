/*
 * Runs the mask dialog from its building to its teardown. Init places the window, builds the panes
 * group by group and links them through Tell, whose first argument is the broadcaster and whose
 * list holds the listeners; after that a pick or a selection travels from pane to pane and on to
 * the run's layers. The build order matters, because later steps take raw pointers to panes made
 * by earlier ones. Button presses arrive through a static callback that finds the open dialog in
 * sShown, and key commands through ObeyCommand. Destroy stops the timer, saves two preferences and
 * releases the panes.
 */
#include "VelarisDialog.h"

#include "CLayoutFillFromNMSeparation.h"
#include "CPIEyedropperComponent.h"
#include "CPILayerNMSepNColoration.h"
#include "CPILayerReader.h"
#include "CPILayerSepCurve.h"
#include "CPILayerViewCTNR.h"
#include "CPILayerVipsVelaris.h"
#include "CStPrefFileXML.h"
#include "CVelarisRun.h"
#include "GlobalsADMItem.h"
#include "MainDialogParts.h"
#include "MaskPreviewOptions.h"
#include "MaskSeparationViewGroup.h"
#include "NMSeparation.h"
#include "PSApplicationInfo.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "SepItemColorViewGroup.h"
#include "SeparationParamsViewGroup.h"
#include "SeparationPreviewGroups.h"
#include "SeparationTextGrayPane.h"
#include "StaticTextPanes.h"
#include "TogglePanes.h"
#include "UDialogBanner.h"
#include "ValuePanes.h"
#include "VaricompDialogFrame.h"
#include "VelarisPreferencesDialog.h"
#include "VelarisPreferencesTag.h"
#include "qelADMBasic.h"

#include <wx/dialog.h>

#include <cstdio>

namespace {

// Bits 0 to 56 set, 57 in all; _previews_ uses it as the layer map's extra mask.
constexpr uint64_t kAllAlpha = (uint64_t(1) << 57) - 1;

} // namespace

using maindialog::Tell;

// Only stores what it is given; the panes don't exist until Init, so the accessors return null
// before it and again after Destroy.
VelarisDialog::VelarisDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, CVelarisRun& run,
                             SPPluginRef plugin, CStDraw* draw)
    : CommanderDialog(dialogs), CBroadcaster(ItemPane::MemoryController()),
      CListener(ItemPane::MemoryController()), CCommander(ItemPane::MemoryController()), _items(items),
      _run(run), _plugin(plugin), _draw(draw)
{
}

// Covers a dialog that goes away without Destroy having run; the comparison leaves sShown alone
// when it already names another dialog.
VelarisDialog::~VelarisDialog()
{
    if (sShown == this)
        sShown = nullptr;
}

long VelarisDialog::Run(wxDialog* parent)
{
    return Modal(_plugin, nullptr, kDialogID, 8, parent);
}

wxControl* VelarisDialog::Item(long id)
{
    return Suite().GetItem(GetDialogRef(), id);
}

std::string VelarisDialog::_string(int id, size_t capacity) const
{
    return maindialog::IndexString(_plugin, id, capacity);
}

// Virtual so that a derived dialog can supply another path; Init passes the result to the banner
// lookup.
std::string VelarisDialog::PluginFile()
{
    return PluginFilePath(_plugin);
}

// The steps depend on each other: _place sets the areas _layout needs, _skin sets the offset _list
// and _tabs_ add to picture ids, _list wires panes from _readouts and _editors, and _tabs_ needs
// both the item editor and the list.
int VelarisDialog::Init()
{
    _place();
    _skin();
    _banner = BannerPictureOfPluginFile(PluginFile());
    UpdateDialogBanner(Suite(), _items, GetDialogRef(), 3, 4, "8.5", "", _banner, 10);
    _previews_();
    _readouts();
    _editors();
    _list();
    _tabs_();
    // Raw pointers to panes the dialog owns, so every pane named here must be built already and
    // Destroy releases _edit before them.
    TMaskEditPanes panes;
    panes.profile = _colourProfile.get();
    panes.value = _colourValue.get();
    panes.grey = _grey.get();
    panes.parameters = _parameters.get();
    panes.list = _separationGroup.get();
    panes.tabs = _tabs.get();
    static constexpr int kEditIDs[7] = {3, 4, 1, 2, 36, 72, 73};
    _edit = MakeMaskEditGroup(_items, this, 161, kEditIDs, panes);
    _layout();
    // Set before the timer is created, because the timer's callback receives only the dialog and
    // the timer and no pointer to the run.
    CVelarisRun::gPluginInstance = &_run;
    _timer =
        Suite().CreateTimer(GetDialogRef(), kAutorestoreMilliseconds, 0, AutorestoreTimerProc, nullptr, 0);
    maindialog::FinishButtons(Suite(), _items, GetDialogRef(), _buttons);
    // Comes before SetNotifyProc, since _notify drops whatever arrives while sShown is null, and
    // after the panes are built, since Notify uses them.
    sShown = this;
    Suite().SetNotifyProc(GetDialogRef(), &VelarisDialog::_notify);
    return CommanderDialog::Init();
}

// ---- Init's steps ----

void VelarisDialog::_place()
{
    const maindialog::TPlacement placed = maindialog::PlaceOverDisplays(Suite(), GetDialogRef());
    _bounds = placed.bounds;
    _mainArea = placed.main;
    _secondArea = placed.second;
}

void VelarisDialog::_skin()
{
    varicompdialogs::SkinDialogItems(Suite(), _items, GetDialogRef());
    for (long id : {72L, 73L})
        if (wxControl* line = Item(id))
            _items.SetItemBackgroundColour(line, *GlobalsADMItem::ColorPart(11));
    // Added to the picture ids in _list and _tabs_, so one set of base ids serves each skin; with
    // an offset of 0 the first picture of the new button is 16103.
    _offset = VaricompAutoDialogLayout::SkinOffset(GlobalsADMItem::Skin());
}

// Both groups receive the addresses of _layerMap and _documentMap and the characters of _profile.
// These are members declared before _previews, so they outlive the groups; don't turn them into
// locals or reassign _profile while the previews exist.
void VelarisDialog::_previews_()
{
    const TDocumentInfo& doc = _run.DocumentInfo();
    // Top, left, bottom, right: a document 40 wide and 30 high gives {0, 0, 30, 40}.
    const qelTypes::VRect rect{0, 0, int32_t(doc.height), int32_t(doc.width)};
    _layerMap = qelTypes::TChannelMap{};
    _layerMap.mode = -1;
    _layerMap.composite = ~uint64_t(0);
    _layerMap.transparency = ~uint64_t(0);
    _layerMap.extra = kAllAlpha;
    _documentMap = _run.ChannelMap();
    _profile = _run.ProfileName();
    const short units = short(PSApplicationMeasureUnits());
    // One row of item ids for each preview, the original first and the separated one second; the
    // column order must match the constructor's arguments below.
    const long ids[2][8] = {{5, 6, 7, 8, 9, 10, 11, 56}, {12, 13, 14, 15, 16, 17, 18, 35}};
    for (int kind = 0; kind < 2; ++kind) {
        const long* i = ids[kind];
        _previews[kind] = std::make_unique<SeparationPreviewGroup>(
            _items, Item(i[0]), Item(i[1]), Item(i[2]), Item(i[3]), Item(i[4]), Item(i[5]), Item(i[6]),
            Item(i[7]), kind, rect, &_layerMap, 3, _profile.c_str(), doc.width, doc.height, doc.resolution,
            &_documentMap, _draw, units, _run.MainContainer(), _run.Preview(kind), &kMaskPreviewMenu);
        _previews[kind]->DoHideRules();
    }
    // Only the original preview follows the stored setting; the separated one is switched off each
    // time, which is why Destroy saves the state of preview 0 alone.
    bool tiles = false;
    CStPrefFileXML::GetBool(kVelarisDrawTileEnableStr, &tiles);
    _previews[0]->GetPreviewPane()->SetDrawTileEnable(tiles ? 1 : 0);
    _previews[1]->GetPreviewPane()->SetDrawTileEnable(0);

    CPILayerVipsVelaris* mask = _run.MaskLayer();
    CPILayerSepCurve* curve = _run.CurveLayer();
    CPILayerNMSepNColoration* coloration = _run.ColorationLayer();
    for (auto& preview : _previews) {
        Tell(preview.get(), {curve});
        Tell(preview->Options(), {mask, curve, coloration});
    }
    PreviewPane* original = _previews[0]->GetPreviewPane();
    PreviewPane* separated = _previews[1]->GetPreviewPane();
    // Linked both ways, so each preview hears what the other broadcasts.
    Tell(_previews[0].get(), {_previews[1].get()});
    Tell(_previews[1].get(), {_previews[0].get()});
    // Needs the view ids of both panes, so it can run only after the loop has built them; a run
    // without a reader or a view container skips it.
    if (CPILayerReader* reader = _run.Reader())
        if (CPILayerViewCTNR* views = reader->GetLayerViewCTNR())
            views->SyncronizeView(separated->GetViewID(), original->GetViewID());
}

void VelarisDialog::_readouts()
{
    _colourProfile = std::make_unique<ColorProfilePane>(_items, Item(30));
    if (Item(30))
        _items.Enable(Item(30), false);
    _colourProfile->ChangeMessage(18250, 16240);
    _colourValue = std::make_unique<StaticTextColorValuePane>(_items, Item(25));
    _colourValue->SetColorSpace(0);
    _colourValue->ChangeMessage(18250, 16240);
    _grey = std::make_unique<SeparationTextGrayPane>(_items, Item(81), _run.Separation());
    // The run's four droppers come in pairs, colour then grey: p = 0 takes droppers 0 and 1, p = 1
    // takes 2 and 3. The read-outs are also broadcasters here, so a change made in them goes back
    // to the droppers.
    for (int p = 0; p < 2; ++p) {
        CPIEyedropperComponent* colour = _run.Dropper(2 * p);
        CPIEyedropperComponent* grey = _run.Dropper(2 * p + 1);
        Tell(colour, {_colourProfile.get(), _colourValue.get()});
        Tell(grey, {_grey.get()});
        Tell(_colourValue.get(), {colour});
        Tell(_grey.get(), {grey, colour});
    }
    // One size is shared by the four droppers and the grey read-out. Destroy therefore needs to
    // save only dropper 0's.
    int32_t size = 1;
    CStPrefFileXML::GetInt32(kVelarisDropperSizeStr, &size);
    for (int d = 0; d < 4; ++d)
        if (CPIEyedropperComponent* dropper = _run.Dropper(d))
            dropper->SetDropperSize(size);
    _grey->SetDropperSize(size);
}

void VelarisDialog::_editors()
{
    CPILayerVipsVelaris* mask = _run.MaskLayer();
    TSeparationParamsItems params;
    params.frame = Item(115);
    params.quality = Item(51);
    params.label1 = Item(50);
    params.twoColours = Item(52);
    params.threeColours = Item(53);
    params.label2 = Item(54);
    params.exportRGB = Item(114);
    params.label3 = Item(80);
    _parameters = std::make_unique<SeparationParamsViewGroup>(_items, params, _run.Separation());
    // Quality and RGB export listen to each other as well as informing the mask layer, so both
    // must exist before either line runs.
    Tell(_parameters->Quality(), {mask, _parameters->ExportRGB()});
    Tell(_parameters->ExportRGB(), {mask, _parameters->Quality()});
    Tell(_parameters->TwoColours(), {mask});
    Tell(_parameters->ThreeColours(), {mask});

    TSepItemColorViewItems editor;
    editor.frame = Item(148);
    editor.label1 = Item(142);
    editor.slider = Item(143);
    editor.editText = Item(144);
    editor.label2 = Item(145);
    editor.colour = Item(146);
    editor.plainInk = Item(147);
    editor.label3 = Item(140);
    editor.group = Item(141);
    _itemEditor = std::make_unique<SepItemColorViewGroup>(_items, editor);
    // Hidden and moved far off screen because the editor is the tab's page and has nothing to show
    // until an item is selected in the list.
    _itemEditor->DoHide();
    _itemEditor->DoMove(-30000, -30000);
    Tell(_itemEditor.get(), {mask});
    Tell(_itemEditor->Slider(), {mask});
    Tell(_itemEditor->Text(), {mask});
    Tell(_itemEditor->PlainInk(), {mask});
    Tell(_itemEditor->Colour(), {mask});
    Tell(_itemEditor->Group(), {mask});
    // Droppers 0 and 2 are the colour droppers of the two previews; the grey ones don't reach the
    // item's colour.
    for (int p = 0; p < 2; ++p)
        Tell(_run.Dropper(2 * p), {_itemEditor->Colour()});
}

void VelarisDialog::_list()
{
    TMaskSeparationViewGroupItems ids;
    ids.list = Item(20);
    ids.scrollBar = Item(21);
    ids.nameEditor = Item(98);
    ids.newButton = Item(23);
    ids.preferencesButton = Item(24);
    // Three consecutive picture ids for each button: with an offset of 0, 16103 to 16105 for the
    // new button and 16112 to 16114 for the preferences button.
    for (int p = 0; p < 3; ++p) {
        ids.newPictures[p] = _offset + 16103 + p;
        ids.preferencesPictures[p] = _offset + 16112 + p;
    }
    TMaskSeparationListParams list;
    list.controller = ItemPane::MemoryController();
    list.container = _run.MarkedSeparation();
    list.layout = _run.CardLayout();
    list.fill = _run.CardFiller();
    list.checkPicture = int32_t(_offset + 18000);
    list.texts.baseName = _string(16070, 64);
    list.texts.copyWord = _string(16060, 64);
    list.plugin = _plugin;
    _separationGroup = std::make_unique<MaskSeparationViewGroup>(_items, ids, list);

    // The list is the hub: its messages reach the item editor's controls, the parameters, the grey
    // read-out and the run's layers. The editor and the parameters must therefore be built before
    // this step.
    MaskSeparationViewListPane* pane = _separationGroup->List();
    Tell(pane,
         {_itemEditor.get(), _itemEditor->Slider(), _itemEditor->Text(), _itemEditor->Colour(),
          _itemEditor->PlainInk(), _itemEditor->Group(), _parameters->Quality(), _parameters->ExportRGB(),
          _grey.get(), _run.MaskLayer(), _run.CurveLayer(), _run.ColorationLayer()});
    if (VelarisPrefBtnPane* preferences = _separationGroup->PreferencesButton())
        Tell(preferences, {_run.CurveLayer()});
    Tell(_itemEditor->Group(), {pane});
    // This link lets a pick in either preview reach the list, which is how a picked colour becomes
    // a new item.
    for (int p = 0; p < 2; ++p)
        Tell(_run.Dropper(2 * p), {pane});
}

void VelarisDialog::_tabs_()
{
    TabPane::InitTabData(&_tabRecord);
    _tabRecord.count = 1;
    // The title goes into a fixed array; snprintf cuts a longer string to fit and still ends it
    // with a null.
    std::snprintf(_tabRecord.titles[0], sizeof _tabRecord.titles[0], "%s", _string(16119, 255).c_str());
    // A plain pointer, so _tabs must be released before _itemEditor, as Destroy does.
    _tabRecord.pages[0] = _itemEditor.get();
    _tabRecord.values[0] = PictureMenuButtonPane::PackMenuStrID(16370, 16370);
    _tabs = std::make_unique<MaskOptionsTabPane>(_items, Item(160), Item(159), _tabRecord, _offset + 16300,
                                                 _offset + 16301, _offset + 16302, true);
    // Lets the tab follow the selection: with an item chosen it shows its one block, with none it
    // shows zero.
    _separationGroup->List()->AddListener(_tabs.get());
}

void VelarisDialog::_layout()
{
    SeparationPreviewGroup* const previews[2] = {_previews[0].get(), _previews[1].get()};
    _organized = maindialog::LayOut(_mainArea, _secondArea, _edit.get(), previews);
}

// ---- the buttons and keys ----

void VelarisDialog::_notify(wxDialog*, qelADMNotifier* notifier)
{
    if (sShown)
        sShown->Notify(notifier);
}

int32_t VelarisDialog::AskChanges()
{
    qelADMBasicSuite4 basic;
    // The text starts with the three bytes of the UTF-8 byte order mark, which the path strings of
    // the run carry as well.
    const std::string text = "\xEF\xBB\xBF" + _string(kQuestionChanges, 255);
    return basic.QuestionAlert(text.c_str(), GetDialogRef());
}

void VelarisDialog::Notify(qelADMNotifier* notifier)
{
    SeparationPreviewGroup* const previews[2] = {_previews[0].get(), _previews[1].get()};
    // A notification that led to a new layout of the window ends here and is not examined as a
    // button press. The call also receives _laidOutInside, the size last laid out for.
    if (maindialog::FollowInside(GetDialogRef(), notifier, _mainArea, _secondArea, _laidOutInside, _edit.get(),
                                 previews))
        return;
    if (!notifier || !notifier->control ||
        !varicompdialogs::IsNotifier(notifier, varicompdialogs::kUserChanged))
        return;
    const long id = _items.GetID(notifier->control);
    // The fifth argument is true only for Cancel over a changed separation, and the && keeps the
    // run from being asked for any other id. An answer of 3 leaves the dialog open, 1 ends it as
    // OK does and 2 as Cancel does.
    maindialog::EndOnPress(
        Suite(), GetDialogRef(), id, [this] { Generate(); }, id == 2 && _run.SeparationHaveChanges(),
        [this] { return AskChanges(); });
}

// Reached from button 36 and from Command-M. With no separation or an empty one it returns before
// EndModal, so the dialog stays open and the mode is unchanged.
void VelarisDialog::Generate()
{
    NMSeparation* separation = _run.Separation();
    if (!separation || separation->Size() == 0)
        return;
    // The mode is settled before the loop ends, so the run already has it when Run returns 36.
    _run.SetMode(separation->ExportRGB() != 0 ? CVelarisRun::kModeHybrid : CVelarisRun::kModeSeparation);
    Suite().EndModal(GetDialogRef(), kGenerate, 1);
}

// Returns whether the command was handled. It reads the list, so it may be called only between
// Init and Destroy.
bool VelarisDialog::ObeyCommand(int32_t command, void*)
{
    return maindialog::ObeyMainCommand(
        command, [this] { Generate(); }, _separationGroup->List());
}

unsigned char VelarisDialog::AutorestoreTimerProc(wxDialog* dialog, wxTimer* timer)
{
    return CVelarisRun::AutorestoreTimerProc(dialog, timer) ? 1 : 0;
}

// The timer goes before the panes, and the preferences are saved while the preview that holds the
// tile setting still exists.
void VelarisDialog::Destroy()
{
    _buttons.clear();
    if (_timer) {
        Suite().AbortTimer(GetDialogRef(), _timer);
        _timer = nullptr;
    }
    if (_previews[0])
        CStPrefFileXML::SetBool(kVelarisDrawTileEnableStr,
                                _previews[0]->GetPreviewPane()->GetDrawTileEnable() != 0);
    // The dropper belongs to the run and not to the dialog, so its size can be read here whatever
    // happened to the panes.
    if (CPIEyedropperComponent* dropper = _run.Dropper(0))
        CStPrefFileXML::SetInt32(kVelarisDropperSizeStr, int32_t(dropper->GetDropperSize()));
    // Released first because it was made from raw pointers to the panes that follow.
    _edit.reset();
    for (auto& preview : _previews)
        preview.reset();
    _colourProfile.reset();
    _colourValue.reset();
    _grey.reset();
    _separationGroup.reset();
    _parameters.reset();
    _tabs.reset();
    _itemEditor.reset();
    if (sShown == this)
        sShown = nullptr;
}
