/*
 * Runs the main dialog: builds its previews, groups and panes, connects them as broadcasters and
 * listeners, fits them to one or two displays and takes them down again. Init works out the
 * window's bounds, has the items built and wired through InitItems, then sizes the window and
 * arranges the groups. Later, user changes come in through Notify, keys through TrackKeys and
 * ObeyCommand, and messages from components through ListenToMessage. _bounds and the laid-out size
 * record what the controls were last fitted to, so that a change of size is passed on as a
 * difference.
 */
#include "LumetraDialog.h"

#include "CFGridSelection.h"
#include "CLayout.h"
#include "CLayoutFillFromLumetra.h"
#include "CLumetraData.h"
#include "CLumetraDataMarked.h"
#include "CLumetraPanel.h"
#include "CPIGridComponent.h"
#include "CPIGridCreatorComponent.h"
#include "CPIGridSelectorComponent.h"
#include "CPIGridTextureComponent.h"
#include "CPILayerLumetra.h"
#include "CPILayerSquare.h"
#include "CPILayerVirtualTexture.h"
#include "CPIRuleComponent.h"
#include "CPIVipsFileSharedList.h"
#include "CStPrefFileXML.h"
#include "GlobalsADMItem.h"
#include "LumetraButtonDesc.h"
#include "LumetraDialogLayout.h"
#include "LumetraEditGroup.h"
#include "LumetraInfoSTextPane.h"
#include "LumetraInfoText.h"
#include "LumetraMessageInfo.h"
#include "LumetraMessages.h"
#include "LumetraNewPanel.h"
#include "LumetraOperatorBarGroup.h"
#include "LumetraPanelListPane.h"
#include "LumetraPrefBtnPane.h"
#include "LumetraPreferenceKeys.h"
#include "LumetraPreviewGroups.h"
#include "LumetraRealSizeDialog.h"
#include "LumetraRun.h"
#include "LumetraShowBarGroup.h"
#include "LumetraSimulationDialog.h"
#include "LumetraTabGroups.h"
#include "LumetraText.h"
#include "LumetraToolBarGroup.h"
#include "LumetraViewGroup.h"
#include "PictureRadioButtonPane.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "SlashVPane.h"
#include "UDialogBanner.h"
#include "UMacWindows.h"
#include "UUnitConvert.h"
#include "qelADMBasic.h"
#include "qelADMTracker.h"
#include "qelsdk/PIUSuites.h"

#include <wx/dialog.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The timer procedure is a free function that gets just the dialog and the timer, so the run it
// restores is kept here: set in Init before the timer is made, cleared in Destroy.
LumetraRun* sTimerRun = nullptr;

PSChannelPortsSuite1* Ports()
{
    return const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
}

Rect ToRect(const ADMRect& r)
{
    return Rect{r.top, r.left, r.bottom, r.right};
}

ADMRect ToADM(const Rect& r)
{
    return ADMRect{r.top, r.left, r.bottom, r.right};
}

// Both previews get this number as their mode. A mode not listed gives 4.
int LayerMode(uint32_t mode)
{
    switch (mode) {
    case 0x52474243: // 'RGBC'
        return 3;
    case 0x47727973: // 'Grys'
    case 0x47727963: // 'Gryc'
        return 1;
    default:
        return 4;
    }
}

} // namespace

// The panel list's questions and dialogs, answered by the plug-in's
// dialogs over this dialog's window.
class LumetraDialog::Ask : public LumetraPanelList::Ask {
public:
    Ask(LumetraDialog& dialog) : _d(dialog) {}
    int32_t DeleteQuestion() override { return question(16001); }
    int32_t NewPanelDialog(CLumetraPanel& panel) override
    {
        LumetraNewPanelDialog dialog(_d.Suite(), _d._items);
        // The panel and the channels have to be set before Run. Both are borrowed pointers, and
        // the dialog ends with this call.
        dialog.panel = &panel;
        dialog.channels = &_d._run.Channels();
        return int32_t(dialog.Run(_d._plugin, _d.GetDialogRef()));
    }
    void NewPanelInformation() override
    {
        LumetraMessageInfo(_d.Suite(), _d._items, _d._plugin, 16012, kLumetraNewPanelInformationStr,
                           _d.GetDialogRef());
    }
    int32_t ReplaceQuestion() override { return question(16006); }
    void Reconcile() override
    {
        _d._run.ReconcileResolution();
        _d._run.ReconcileSize();
    }
    void ShowError(int32_t id, int32_t code) override
    {
        qelADMBasicSuite4 basic;
        const std::string text = "\xEF\xBB\xBF" + LumetraText(_d._plugin, id) + " " + std::to_string(code);
        basic.MessageAlert(text.c_str(), _d.GetDialogRef());
    }

private:
    int32_t question(int32_t id)
    {
        qelADMBasicSuite4 basic;
        const std::string text = "\xEF\xBB\xBF" + LumetraText(_d._plugin, id);
        // An answer other than 1 becomes 2, so the panel list has just two cases to tell apart.
        // AskUnsaved, by contrast, hands on the raw answer.
        return basic.QuestionAlert(text.c_str(), _d.GetDialogRef()) == 1 ? 1 : 2;
    }
    LumetraDialog& _d;
};

// Stores references and makes the Ask object, which at this point merely keeps a reference to the
// unfinished dialog. The panes are made later, through Init.
LumetraDialog::LumetraDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, LumetraRun& run,
                             SPPluginRef plugin, CStDraw* draw)
    : LumetraADMDialog(dialogs, items), CBroadcaster(ItemPane::MemoryController()),
      CListener(ItemPane::MemoryController()), CCommander(ItemPane::MemoryController()), _run(run),
      _plugin(plugin), _draw(draw), _ask(std::make_unique<Ask>(*this))
{
}

// Defaulted here, after the definition of Ask, because deleting the object held by _ask needs the
// complete type.
LumetraDialog::~LumetraDialog() = default;

int LumetraDialog::Init()
{
    // Zero is the starting value, and zero is also the choice that puts the texture preview on the
    // second display when OrganizeGroups is called below.
    _previewScreen = 0;
    CStPrefFileXML::GetInt32(kLumetraPreviewScreenPrefStr, &_previewScreen);
    // Read before the window is resized, because the designed size becomes the minimum size
    // further down.
    ADMRect designed{};
    Suite().GetBoundsRect(GetDialogRef(), &designed);
    ADMRect main{}, second{};
    const bool haveMain = UMacWindows::GetDisplayMainRect(main);
    // An all-zero rectangle stands for no second display; the width test below relies on it.
    if (!UMacWindows::GetDisplay2Rect(second))
        second = ADMRect{0, 0, 0, 0};
    const Rect mainRect = ToRect(main);
    const TLumetraDisplays displays =
        LumetraDialogLayout::Displays(ToRect(designed), haveMain ? &mainRect : nullptr, ToRect(second));
    _bounds = displays.bounds;
    _main = displays.main;
    _second = displays.second;
    // The common look and the items (InitItems) come first; the window then
    // takes the displays.
    const int result = LumetraADMDialog::Init();
    Suite().SetBoundsRect(GetDialogRef(), ToADM(_bounds));
    Suite().SetMinWidth(GetDialogRef(), designed.right - designed.left);
    Suite().SetMinHeight(GetDialogRef(), designed.bottom - designed.top);
    // The bounds are read back, since the window system may grant others than those asked for, and
    // _bounds must hold the real ones for the next resize difference.
    ADMRect now{};
    Suite().GetBoundsRect(GetDialogRef(), &now);
    _bounds = ToRect(now);
    OrganizeGroups(_main, _second, _previewScreen == 0);
    // The inside the layout was made for: the main display's size on one
    // display, its height across two.
    _laidOutWidth = haveMain ? _main.right - _main.left : 0;
    _laidOutHeight = haveMain ? _main.bottom - _main.top : 0;
    // With a second display the inside is as wide as the whole window: for a window 3840 wide over
    // a main display of 1920 by 1080, the laid-out size is 3840 by 1080. Without a main display or
    // a second one the width stays 0, which makes _followInside do nothing.
    if (_second.top != _second.bottom || _second.left != _second.right)
        _laidOutWidth = _bounds.right - _bounds.left;
    // Has to follow OrganizeGroups, because the centring reads the bounds the texture pane was
    // given there.
    _startTexturePosition();
    sTimerRun = &_run;
    _timer = Suite().CreateTimer(GetDialogRef(), kAutorestoreMilliseconds, 0, LumetraAutorestoreTimerProc,
                                 nullptr, 0);
    Suite().SetTrackProc(GetDialogRef(), TrackKeys);
    // No default or cancel item: Return and Escape edit the panels.
    Suite().SetDefaultItemID(GetDialogRef(), 0);
    Suite().SetCancelItemID(GetDialogRef(), 0);
    // In Notify, 1 ends the dialog, 2 cancels it and 30 opens the simulation dialog. A button
    // whose item is missing leaves its slot in _buttons null.
    const long buttonIds[3] = {1, 2, 30};
    for (size_t i = 0; i < 3; ++i)
        if (wxControl* button = Item(buttonIds[i])) {
            _buttons[i] = std::make_unique<PushButtonPane>(_items, button);
            _items.Activate(button, false);
        }
    return result;
}

void LumetraDialog::InitItems()
{
    for (long id : {91L, 92L})
        if (wxControl* item = Item(id))
            _items.SetItemBackgroundColour(item, *GlobalsADMItem::ColorPart(1));
    // The banner (16003 for a "B0" bundle) with "v8.5" 10 pixels inside its right edge.
    UpdateDialogBanner(Suite(), _items, GetDialogRef(), 3, 4, kVersion, "",
                       BannerPictureOfPluginFile(PluginFilePath(_plugin)), 10);
    if (wxControl* title = Item(32)) {
        _items.SetText(title, (std::string("\xEF\xBB\xBF") + _run.Title()).c_str());
        _items.SetJustify(title, 1);
    }
    if (CPILayerLumetra* layer = _run.SimulationLayer())
        AddListener(layer);
    if (CPILayerVirtualTexture* texture = _run.TextureLayer()) {
        // The dialog and the texture layer hear each other, so a broadcast could come back to its
        // sender. The dialog therefore stops listening around the broadcasts it makes.
        AddListener(texture);
        texture->AddListener(this);
    }
    if (CPIRuleComponent* rule = _run.RuleComponent())
        rule->AddListener(this);
    // The order matters: the groups add the texture pane as a listener, and the wiring needs both
    // previews and groups. The lengths of a stored rule are sent last, when the information pane
    // is already listening.
    _buildPreviews();
    _buildGroups();
    _wire();
    qelTypes::VPoint from{}, to{};
    if (_run.Data() && _run.Data()->GetRuleSegment(&from, &to))
        UpdateRealSizeInfo(from, to);
}

void LumetraDialog::_buildPreviews()
{
    const TDocumentInfo& doc = _run.DocumentInfo();
    const long c = LumetraSkinOffset();
    const int mode = LayerMode(doc.mode);
    std::string profile = _run.ProfileName();
    // The previews are given the addresses of these two maps, so the maps are members and have to
    // outlive the previews. They are separate copies, which keeps the change to the texture's
    // composite out of the simulation's map.
    _simulationMap = _run.ChannelMap();
    _textureMap = _run.ChannelMap();
    // Sets the 57 low bits, 0 to 56, and clears the seven above them. The shift is made on a
    // 64-bit value because it would overflow an int.
    _textureMap.composite = (uint64_t(1) << 57) - 1;
    // The three pictures are 16130 to 16132, or 17130 to 17132 when the skin offset is 1000.
    TPictureMenuButtonParams zoom{Item(19), c + 16130, c + 16131, c + 16132, nullptr};
    // Top, left, bottom, right: a document 3000 wide and 2000 high gives 0, 0, 2000, 3000.
    const qelTypes::VRect layer{0, 0, int32_t(doc.height), int32_t(doc.width)};
    const short units = short(_run.MeasureUnits());
    _simulationPreview = std::make_unique<LumetraPreviewGroup>(
        _items, this, Item(5), Item(6), Item(7), Item(8), &zoom, Item(9), Item(10), Item(11), layer,
        &_simulationMap, mode, profile.data(), doc.width, doc.height, doc.resolution, &_simulationMap, _draw,
        units, _run.SimulationChain(), _run.SimulationComponents());
    // These components work in the simulation preview, so its item 5 becomes their parent; those
    // of the texture preview get item 12 below. A component may be null and is then passed over.
    for (CPIPreviewComponent* component : std::initializer_list<CPIPreviewComponent*>{
             _run.GridSelector(), _run.GridComponent(), _run.RuleComponent(), _run.GridCreator()})
        if (component)
            component->SetParentItem(Item(5));
    if (PreviewPane* pane = _simulationPreview->GetPreviewPane()) {
        // Tiles stay off unless the preference says otherwise. Destroy writes the pane's state
        // back under the same key.
        bool tiles = false;
        CStPrefFileXML::GetBool(kLumetraDrawTileEnableStr, &tiles);
        pane->SetDrawTileEnable(tiles ? 1 : 0);
        AddListener(pane);
    }
    AddListener(_simulationPreview.get());

    TPictureMenuButtonParams textureZoom{Item(20), c + 16130, c + 16131, c + 16132, nullptr};
    // The texture has no edges of its own yet, so the layer reaches a million pixels from the
    // origin on each side. A kRapportInfo message later replaces this rectangle.
    const qelTypes::VRect endless{-1000000, -1000000, 1000000, 1000000};
    _texturePreview = std::make_unique<VirtualTexturePreviewGroup>(
        _items, this, Item(12), Item(13), Item(14), Item(15), &textureZoom, Item(16), Item(17), Item(18),
        endless, &_textureMap, mode, profile.data(), doc.width, doc.height, doc.resolution, &_textureMap,
        _draw, units, _run.TextureChain(), _run.TextureComponents());
    for (CPIPreviewComponent* component :
         std::initializer_list<CPIPreviewComponent*>{_run.TextureSelector(), _run.TextureGrid()})
        if (component)
            component->SetParentItem(Item(12));
    if (PreviewPane* pane = _texturePreview->GetPreviewPane())
        AddListener(pane);
    AddListener(_texturePreview.get());
    // The splitter comes last because it takes plain pointers to both previews; Destroy drops it
    // before them.
    if (wxControl* splitter = Item(29))
        _splitter =
            std::make_unique<SlashVPane>(_items, splitter, _simulationPreview.get(), _texturePreview.get());
}

void LumetraDialog::_buildGroups()
{
    const long c = LumetraSkinOffset();
    const TDocumentInfo& doc = _run.DocumentInfo();
    auto list = std::make_unique<LumetraPanelListPane>(_items, Item(33), ItemPane::MemoryController(),
                                                       _run.MarkedData(), _run.PanelLayout(),
                                                       _run.LayoutFiller(), int32_t(c + 18000), *_run.Data(),
                                                       *_ask, _run.Files(), &_run.Channels(), _plugin);
    // The list is moved into the view group below, so its plain pointer is taken first. It is
    // valid as long as _viewGroup lives.
    _list = list.get();
    _list->Panels().SetTitle(_run.Title());
    _list->Panels().SetDefaultName(LumetraText(_plugin, 16090).c_str());
    _list->Panels().SetCopySuffix(LumetraText(_plugin, 16091).c_str());
    auto newButton =
        std::make_unique<LumetraNewBtnPane>(_items, Item(37), c + 16103, c + 16104, c + 16105, true);
    auto prefButton = std::make_unique<LumetraPrefBtnPane>(_items, Item(38), Suite(), _plugin, doc.resolution,
                                                           c + 16112, c + 16113, c + 16114);
    // Taken before the button is moved into the view group, for the listeners added after that.
    LumetraPrefBtnPane* pref = prefButton.get();
    TLumetraViewGroupItems ids{Item(33), Item(34), Item(37), Item(38), Item(39), Item(35)};
    _viewGroup = std::make_unique<LumetraViewGroup>(
        _items, this, _plugin, ids, ItemPane::MemoryController(), _run.MarkedData(), _run.PanelLayout(),
        _run.LayoutFiller(), std::move(newButton), std::move(prefButton), std::move(list));
    for (CListener* l : std::initializer_list<CListener*>{
             _run.SimulationLayer(), _run.TextureLayer(), _run.GridComponent(), _run.RuleComponent(),
             _run.GridCreator(), _run.GridSelector(), _run.TextureGrid(), _run.TextureSelector()})
        if (l)
            pref->AddListener(l);
    if (_texturePreview && _texturePreview->GetPreviewPane())
        pref->AddListener(_texturePreview->GetPreviewPane());
    // The information pane hears the dialog itself, which is how the lengths sent by
    // UpdateRealSizeInfo reach it.
    AddListener(_viewGroup->Information());

    const std::string noImage = LumetraText(_plugin, 16092);
    _textureTab = std::make_unique<LumetraTextureTabGroup>(_items, this, TLumetraTextureTabItems{},
                                                           _run.ProfileName().c_str(), &doc, noImage.c_str(),
                                                           _run.Files(), Ports(), _draw, _plugin);
    _settingsTab =
        std::make_unique<LumetraSettingsTabGroup>(_items, this, TLumetraSettingsTabItems{}, _run.Channels());
    // The titles start zeroed because strncpy writes no terminator when a text fills all 255
    // bytes.
    TTabData tabs{};
    tabs.count = 2;
    std::strncpy(tabs.titles[0], LumetraText(_plugin, 16060).c_str(), 255);
    std::strncpy(tabs.titles[1], LumetraText(_plugin, 16061).c_str(), 255);
    // The tab pane gets plain pointers to the pages, while the dialog keeps owning them. Destroy
    // therefore drops the tab pane before its pages.
    tabs.pages[0] = _textureTab.get();
    tabs.pages[1] = _settingsTab.get();
    _tabPane = std::make_unique<LumetraTabPane>(_items, Item(89), tabs, false);

    // The pictures of a button are numbered in a row: base 16040 gives 16040, 16041 and 16042 plus
    // the skin offset. The next base in the tool bar is thus 16043.
    auto d = [&](long id, long base) {
        return TLumetraButtonDesc{Item(id), c + base, c + base + 1, c + base + 2};
    };
    _toolBar = std::make_unique<LumetraToolBarGroup>(
        _items, this,
        std::array<TLumetraButtonDesc, 6>{d(40, 16040), d(41, 16043), d(42, 16046), d(43, 16049),
                                          d(48, 16067), d(49, 16079)},
        TLumetraToolComponents{_run.GridComponent(), _run.TextureGrid(), _run.RuleComponent(),
                               _run.GridCreator(), _run.GridSelector(), _run.TextureSelector(),
                               _run.Eyedropper()});
    // One picture serves for all three states, so these two buttons look the same pressed or
    // disabled.
    auto same = [&](long id, long picture) {
        return TLumetraButtonDesc{Item(id), c + picture, c + picture, c + picture};
    };
    _operatorBar = std::make_unique<LumetraOperatorBarGroup>(
        _items, this,
        std::array<TLumetraButtonDesc, 6>{d(44, 16052), d(45, 16055), d(46, 16052), d(47, 16055),
                                          same(93, 16058), same(94, 16059)});
    _showBar = std::make_unique<LumetraShowBarGroup>(
        _items, this, std::array<TLumetraButtonDesc, 3>{d(80, 16070), d(81, 16073), d(82, 16076)});
    // Made last because it collects plain pointers to five panes that already exist and that it
    // does not own.
    _editGroup = std::make_unique<LumetraEditGroup>(_items, this,
                                                    TLumetraEditGroupPanes{_viewGroup.get(), _tabPane.get(),
                                                                           _toolBar.get(), _operatorBar.get(),
                                                                           _showBar.get()});
}

void LumetraDialog::_wire()
{
    AddListener(_toolBar.get());
    CListener* simulation = _run.SimulationLayer();
    CListener* texture = _run.TextureLayer();
    // Skips a missing broadcaster and missing listeners, so the calls below can name components
    // the run may not have.
    auto hear = [](CBroadcaster* from, std::initializer_list<CListener*> to) {
        if (!from)
            return;
        for (CListener* l : to)
            if (l)
                from->AddListener(l);
    };
    // The list is the hub: its messages go to the layers, the components, the dialog and the
    // groups. The selectors, the creator and the eyedropper report back to it in the next loop, so
    // messages run in both directions and a new listener here may also be a source.
    hear(_list, {simulation, texture, _run.GridComponent(), _run.TextureGrid(), _run.GridSelector(),
                 _run.TextureSelector(), _run.GridCreator(), this, _texturePreview.get(), _textureTab.get(),
                 _settingsTab.get(), _tabPane.get(), _toolBar.get(), _operatorBar.get()});
    for (CBroadcaster* from : std::initializer_list<CBroadcaster*>{
             _run.GridSelector(), _run.TextureSelector(), _run.GridCreator(), _run.Eyedropper()})
        hear(from, {_list});
    hear(_run.GridCreator(), {_toolBar.get()});
    hear(_textureTab.get(), {simulation, texture, _texturePreview.get()});
    hear(_settingsTab.get(), {simulation, _list});
    hear(_toolBar.get(), {_run.GridComponent(), _run.TextureGrid(), simulation, _run.GridCreator(), _list});
    // The count must match the six buttons given to the tool bar in _buildGroups.
    for (int i = 0; i < 6; ++i)
        hear(_toolBar->Button(i), {_run.GridComponent(), _run.TextureGrid()});
    hear(_operatorBar.get(), {_run.GridComponent(), _run.TextureGrid(), simulation});
    hear(_showBar.get(), {simulation, texture});
}

void LumetraDialog::OrganizeGroups(const Rect& main, const Rect& second, bool textureOnSecond)
{
    // A pane that was not made counts as an empty rectangle at 0, 0.
    auto bounds = [](ItemPane* pane) {
        Rect r{};
        if (pane)
            pane->GetBounds(&r);
        return r;
    };
    // All changes are worked out from the present bounds before a pane is touched, so that no
    // result depends on the order in which they are applied.
    const TLumetraOrganize o = LumetraDialogLayout::Organize(
        main, second, textureOnSecond, bounds(_editGroup.get()), bounds(_simulationPreview.get()),
        bounds(_texturePreview.get()), bounds(_splitter.get()));
    auto apply = [](ItemPane* pane, const TLumetraGroupChange& c) {
        if (!pane)
            return;
        // The size is changed first: c.h and c.v are a target position, not a distance, and the
        // move then settles where the resized pane lies.
        if (c.dh != 0 || c.dv != 0)
            pane->DoInflate(c.dh, c.dv);
        if (c.move)
            pane->DoMove(c.h, c.v);
    };
    apply(_editGroup.get(), o.edit);
    // Without a splitter the previews are placed one by one. Otherwise the change goes to the
    // splitter alone, which was given both previews when it was made.
    if (o.hideSplitter) {
        apply(_simulationPreview.get(), o.simulation);
        apply(_texturePreview.get(), o.texture);
        if (_splitter)
            _splitter->DoHide();
    } else {
        apply(_splitter.get(), o.splitter);
    }
}

void LumetraDialog::_startTexturePosition()
{
    PreviewPane* pane = _texturePreview ? _texturePreview->GetPreviewPane() : nullptr;
    CPILayerVirtualTexture* texture = _run.TextureLayer();
    if (!pane)
        return;
    double zoom = 0.25;
    // When no preference can be read, 0.25 is set again, whatever the call left in zoom.
    if (!CStPrefFileXML::GetDouble(kLumetraDefautScaleValuePrefStr, &zoom))
        zoom = 0.25;
    // The zoom goes to the pane before the scroll positions, as these are worked out for that
    // zoom.
    pane->ListenToMessage(lumetramsg::kZoom, &zoom);
    // Stays 0 when there is no texture layer or its first filter is not a square layer; an empty
    // rectangle at the origin is then centred.
    int32_t size = 0;
    if (texture)
        if (auto* squares = dynamic_cast<CPILayerSquare*>(texture->GetFilter(0))) {
            const TMeasure measure = squares->GetSquareSize();
            // Converts the square's side from its own unit to pixels and cuts off the fraction:
            // 118.9 becomes 118.
            size = int32_t(
                UUnitConvert::Convert(measure.value, _run.DocumentInfo().resolution, 0, measure.unit, 0));
        }
    Rect r{};
    pane->GetBounds(&r);
    const qelTypes::VPoint origin = LumetraDialogLayout::CentreOrigin(qelTypes::VRect{0, 0, size, size}, zoom,
                                                                      r.right - r.left, r.bottom - r.top);
    // The scroll messages carry pointers to 64-bit values, so the origin is copied into variables
    // of that width.
    int64_t h = origin.h, v = origin.v;
    pane->ListenToMessage(lumetramsg::kScrollH, &h);
    pane->ListenToMessage(lumetramsg::kScrollV, &v);
}

unsigned char LumetraDialog::TrackKeys(wxDialog* dialog, qelADMTracker* tracker)
{
    constexpr int32 kKeyStroke = -15;
    if (!dialog || !tracker || tracker->action != kKeyStroke)
        return 0;
    // Key and modifiers are packed into one command number, which ObeyCommand takes apart again.
    // Just the low 16 bits of the modifiers are kept. The return value is 1 if a commander took
    // the key, and 0 leaves it unhandled.
    const int32_t command =
        CCommander::CompactCommand(tracker->virtualKey, static_cast<uint16_t>(tracker->modifiers & 0xFFFF));
    return CCommander::ProcessCommand(command, nullptr) ? 1 : 0;
}

void LumetraDialog::Destroy()
{
    // The key procedure and the timer go first, so that neither is called while the panes are
    // being taken down.
    Suite().SetTrackProc(GetDialogRef(), nullptr);
    if (_timer)
        Suite().AbortTimer(GetDialogRef(), _timer);
    _timer = nullptr;
    // The tile state is read from the pane, so it has to be saved before the preview is dropped.
    if (_simulationPreview && _simulationPreview->GetPreviewPane())
        CStPrefFileXML::SetBool(kLumetraDrawTileEnableStr,
                                _simulationPreview->GetPreviewPane()->GetDrawTileEnable() != 0);
    for (auto& button : _buttons)
        button.reset();
    // The panes go in roughly the reverse order of their making: a holder of plain pointers, such
    // as the edit group, the tab pane or the splitter, goes before the panes it points to.
    _editGroup.reset();
    _showBar.reset();
    _operatorBar.reset();
    _toolBar.reset();
    _tabPane.reset();
    _settingsTab.reset();
    _textureTab.reset();
    // The view group owns the list, so the pointer is cleared just before its target goes.
    _list = nullptr;
    _viewGroup.reset();
    _splitter.reset();
    _texturePreview.reset();
    _simulationPreview.reset();
    // Cleared only if it is still this dialog's run, so that a run set by another dialog in the
    // meantime keeps its timer.
    if (sTimerRun == &_run)
        sTimerRun = nullptr;
    LumetraADMDialog::Destroy();
}

int32_t LumetraDialog::AskUnsaved()
{
    qelADMBasicSuite4 basic;
    const std::string text = "\xEF\xBB\xBF" + LumetraText(_plugin, 16040);
    return basic.QuestionAlert(text.c_str(), GetDialogRef());
}

// The layout covers the displays with the window's outer bounds; the frame
// the window system adds afterwards (a title bar) takes its share of them.
// Once the window is framed, what the inside lacks of the size the layout
// was made for is taken from the edit column and the previews (the
// splitter on one display, the two previews on two), so their bottom rows
// stay inside the window. The kept bounds follow, so the resize broadcast
// does not grow the previews a second time.
void LumetraDialog::_followInside()
{
    wxDialog* dialog = GetDialogRef();
    if (!dialog || _laidOutWidth == 0)
        return;
    const wxSize inside = dialog->GetClientSize();
    // A window without an inside, for instance one not yet shown, must not overwrite the laid-out
    // size.
    if (inside.GetWidth() <= 0 || inside.GetHeight() <= 0)
        return;
    // If the layout was made for 1920 by 1080 and the framed window has 1920 by 1052 inside, dh is
    // 0 and dv is -28, so the edit column and the previews lose 28 in height. The new size is kept
    // at once, so a second notice of the same size changes nothing.
    const int dh = inside.GetWidth() - _laidOutWidth, dv = inside.GetHeight() - _laidOutHeight;
    _laidOutWidth = inside.GetWidth();
    _laidOutHeight = inside.GetHeight();
    if (dh != 0 || dv != 0) {
        if (_editGroup && dv != 0)
            _editGroup->DoInflate(0, dv);
        // A visible splitter takes both differences. With the splitter hidden the previews follow
        // in height alone and a change of width is left out.
        if (_splitter && _splitter->Visible()) {
            _splitter->DoInflate(dh, dv);
        } else if (dv != 0) {
            for (ItemPane* preview :
                 std::initializer_list<ItemPane*>{_simulationPreview.get(), _texturePreview.get()})
                if (preview)
                    preview->DoInflate(0, dv);
        }
    }
    ADMRect now{};
    Suite().GetBoundsRect(dialog, &now);
    _bounds = ToRect(now);
}

void LumetraDialog::_tellResize()
{
    ADMRect now{};
    Suite().GetBoundsRect(GetDialogRef(), &now);
    int16_t delta[2] = {};
    // The difference is broadcast as two 16-bit numbers in a local array, valid during the
    // broadcast only.
    if (LumetraDialogLayout::ResizeDelta(_bounds, ToRect(now), delta)) {
        StopListening();
        BroadcastMessage(lumetramsg::kGrow, delta);
        StartListening();
    }
    _bounds = ToRect(now);
}

void LumetraDialog::Notify(qelADMNotifier* notifier)
{
    // A change of bounds with no control belongs to the window itself. It returns before
    // _tellResize, because _followInside has already fitted the panes and renewed _bounds.
    if (notifier && notifier->type && !notifier->control &&
        std::strcmp(notifier->type, "ADM Bounds Changed Notifier") == 0) {
        _followInside();
        return;
    }
    if (!notifier || !notifier->type || std::strcmp(notifier->type, "ADM User Changed Notifier") != 0)
        return;
    if (notifier->control) {
        const long id = _items.GetID(notifier->control);
        if (id == 1) {
            Suite().EndModal(GetDialogRef(), 1, 0);
        } else if (id == 30) {
            MakeSimulation();
        } else if (id == 2) {
            const bool changes = _run.LumetraDataHaveChanges();
            // The question is asked only if there are changes; otherwise 0 goes in as the answer.
            // With kStay the dialog remains open, and another result becomes the result of the
            // dialog.
            const int32_t result = LumetraDialogLayout::CancelResult(changes, changes ? AskUnsaved() : 0);
            if (result != LumetraDialogLayout::kStay)
                Suite().EndModal(GetDialogRef(), result, 1);
        } else {
            Changed(id);
        }
    }
    // Also reached by a user change that names no control, which lets the panes grow with the
    // window.
    _tellResize();
}

void LumetraDialog::MakeSimulation()
{
    LumetraSimulationDialog dialog(Suite(), _items, _run, _plugin, ItemPane::MemoryController(), _draw);
    dialog.Run(_plugin, GetDialogRef());
}

void LumetraDialog::UpdateRealSizeInfo(const qelTypes::VPoint& from, const qelTypes::VPoint& to)
{
    // The rule's length is in pixels, unit 0, and is converted to the document's units. The second
    // length is the first times the original rate: 4 with a rate of 2.5 gives 10. Without data the
    // rate is 1, so both lengths are equal.
    const float length = LumetraRealSize::RuleLength(from, to);
    const double resolution = _run.DocumentInfo().resolution;
    const short units = short(_run.MeasureUnits());
    TLumetraLengths info{};
    info.first = UUnitConvert::Convert(length, resolution, 0, 0, units);
    info.firstUnit = units;
    info.second = info.first * (_run.Data() ? _run.Data()->GetOriginalRate() : 1.0);
    info.secondUnit = units;
    info.resolution = resolution;
    StopListening();
    BroadcastMessage(lumetramsg::kMeasuredLengths, &info);
    StartListening();
}

bool LumetraDialog::AskRealSize(const qelTypes::VPoint& from, const qelTypes::VPoint& to)
{
    CLumetraData* data = _run.Data();
    // Made before the checks because Prepare fills it in.
    LumetraRealSizeDialog dialog(Suite(), _items, _plugin);
    // A rule shorter than a pixel gives no rate: the dialog is not opened.
    if (!data || !LumetraRealSize::Prepare(*data, from, to, _run.MeasureUnits(),
                                           _run.DocumentInfo().resolution, dialog))
        return false;
    // A result other than 1 leaves the data unchanged, and the caller then neither redraws nor
    // updates the lengths.
    if (dialog.Run(_plugin, GetDialogRef()) != 1)
        return false;
    return LumetraRealSize::Apply(*data, from, to, dialog);
}

void LumetraDialog::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case lumetramsg::kRapportInfo: {
        if (!data || !_texturePreview || !_texturePreview->GetPreviewPane())
            break;
        int32_t tilerun = 0;
        CStPrefFileXML::GetInt32(kLumetraTilerunPrefStr, &tilerun);
        // Replaces the endless rectangle set when the preview was built. The tile run stays 0 if
        // no preference is stored.
        _texturePreview->GetPreviewPane()->SetLayerRect(LumetraDialogLayout::TextureLayerRect(
            tilerun, *static_cast<const qelTypes::TVRapportInfo*>(data)));
        break;
    }
    case lumetramsg::kCurrentPanel: {
        auto* panel = static_cast<CLumetraPanel*>(data);
        PreviewPane* pane = _texturePreview ? _texturePreview->GetPreviewPane() : nullptr;
        // The message may carry null when no panel is current, and a panel may lack an image area
        // grid. The texture then stays where it is.
        if (!panel || !pane || !panel->GetImageAreaGrid())
            break;
        qelTypes::VRect area{};
        panel->GetImageAreaGrid()->RectGrid(&area);
        Rect r{};
        pane->GetBounds(&r);
        // Centres the panel's image area at the zoom the pane has now, not at the preferred one
        // used when the dialog opened.
        const qelTypes::VPoint origin =
            LumetraDialogLayout::CentreOrigin(area, pane->GetRate(), r.right - r.left, r.bottom - r.top);
        int64_t h = origin.h, v = origin.v;
        pane->ListenToMessage(lumetramsg::kScrollH, &h);
        pane->ListenToMessage(lumetramsg::kScrollV, &v);
        break;
    }
    case lumetramsg::kNewPanel:
        if (_simulationPreview && _simulationPreview->GetPreviewPane())
            _items.Activate(_simulationPreview->GetPreviewPane()->GetItemRef(), true);
        break;
    case lumetramsg::kRuleDrawn:
        if (data) {
            // The data is an array of two points, the start and the end of the rule.
            const auto* points = static_cast<const qelTypes::VPoint*>(data);
            if (AskRealSize(points[0], points[1])) {
                StopListening();
                // The new rate is already in the data here, so the redraw and the lengths sent
                // after it both use it.
                BroadcastMessage(lumetramsg::kRedraw, _run.Data());
                StartListening();
                UpdateRealSizeInfo(points[0], points[1]);
            }
        }
        break;
    case lumetramsg::kRuleDragged:
        if (data) {
            // While the rule is being dragged just the lengths are renewed; the dialog for the
            // real size waits for kRuleDrawn.
            const auto* points = static_cast<const qelTypes::VPoint*>(data);
            UpdateRealSizeInfo(points[0], points[1]);
        }
        break;
    default:
        break;
    }
}

bool LumetraDialog::ObeyCommand(int32_t command, void*)
{
    // Takes z in either case if modifier bit 0x40 is set, and bit 0x20 then chooses redo: 0x40
    // undoes, 0x60 redoes. For other keys false leaves the command to others.
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    if ((key != 'z' && key != 'Z') || !(modifiers & 0x40))
        return false;
    CLumetraDataMarked* marks = _run.MarkedData();
    // The command counts as handled even when there are no marks to undo.
    if (!marks)
        return true;
    const int16_t result = (modifiers & 0x20) ? marks->DoRedo() : marks->DoUndo();
    // After a successful step, result 0, the panels that are now selected are announced as
    // changed. Marks number their items from BaseItem and the data from 0, so with a base of 1
    // panel 0 is item 1.
    if (result == 0)
        for (int i = 0; i < _run.Data()->CountItems(); ++i)
            if (marks->TestItemBit(marks->BaseItem() + i, LumetraPanelList::kSelected)) {
                StopListening();
                BroadcastMessage(lumetramsg::kPanelChanged, _run.Data()->PanelAt(i));
                StartListening();
            }
    return true;
}

unsigned char LumetraAutorestoreTimerProc(wxDialog*, wxTimer*)
{
    // Null before the first dialog has started and after Destroy; a late tick then does nothing.
    if (sTimerRun)
        sTimerRun->DoAutorestore();
    return 1;
}
