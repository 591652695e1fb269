/*
 * Builds the plug-in's main window over one CVaricompRun, connects its panes and turns presses and
 * keys into a modal result. Init creates the panes in dependency order and then lets _wire join
 * them to the layers and eyedroppers that the run hands out, so later edits travel as broadcasts
 * without passing through the dialog. The toolkit's callbacks are static: _notify finds the dialog
 * through sShown, and the timer finds the run through sTimerRun. Destroy stores the preferences
 * while their sources still exist, then releases the panes in an order of its own.
 */
#include "VaricompAutoDialog.h"

#include "CAutoSeparation.h"
#include "CPIEyedropperComponent.h"
#include "CPILayerFilterItem.h"
#include "CPILayerPreVaricomp.h"
#include "CPILayerReader.h"
#include "CPILayerSepCurve.h"
#include "CPILayerSepNColoration.h"
#include "CPILayerVaricomp.h"
#include "CPILayerViewCTNR.h"
#include "CSeparation.h"
#include "CStPrefFileXML.h"
#include "CVaricompRun.h"
#include "GlobalsADMItem.h"
#include "PSApplicationInfo.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "CSeparationMarked.h"
#include "SepFilterColorIndexedPanes.h"
#include "SepFilterColorProfilePane.h"
#include "SepFilterCurvePanes.h"
#include "SepFilterSliderPanes.h"
#include "SepFilterViewGroups.h"
#include "SepGradientBasePanes.h"
#include "SepSpectrumPane.h"
#include "SeparationPrefBtnPane.h"
#include "SepItemViewGroup.h"
#include "SeparationPreviewGroups.h"
#include "SeparationTextGrayPane.h"
#include "SeparationViewGroup.h"
#include "StaticTextPanes.h"
#include "MainDialogParts.h"
#include "UDialogBanner.h"
#include "ValuePanes.h"
#include "VaricompDialogFrame.h"
#include "VaricompGenerateDialog.h"
#include "VaricompPreferencesTag.h"
#include "qelADMBasic.h"

#include <wx/dialog.h>


namespace {

// The low 57 bits set. The shift is done on a uint64_t because shifting a plain 32-bit int by 57
// would be undefined.
constexpr uint64_t kAllAlpha = (uint64_t(1) << 57) - 1;

} // namespace

using maindialog::Tell;

// Only stores what it is given; controls and panes come into being in Init. The item suite and the
// run are held by reference, so both must outlive the dialog.
VaricompAutoDialog::VaricompAutoDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, CVaricompRun& run,
                                       SPPluginRef plugin, CStDraw* draw)
    : CommanderDialog(dialogs), CBroadcaster(ItemPane::MemoryController()),
      CListener(ItemPane::MemoryController()), CCommander(ItemPane::MemoryController()), _items(items), _run(run),
      _plugin(plugin), _draw(draw)
{
}

VaricompAutoDialog::~VaricompAutoDialog()
{
    // Destroy clears this too. Repeating it here keeps _notify from reaching a dead object if the
    // dialog goes away without Destroy, and the comparison leaves another dialog's registration
    // alone.
    if (sShown == this)
        sShown = nullptr;
}

long VaricompAutoDialog::Run(wxDialog* parent)
{
    return Modal(_plugin, nullptr, kDialogID, 8, parent);
}

// Can yield null for an item the dialog lacks, which is why _skin and _readouts test the result
// before they use the control itself.
wxControl* VaricompAutoDialog::Item(long id)
{
    return Suite().GetItem(GetDialogRef(), id);
}

std::string VaricompAutoDialog::_string(int id, size_t capacity) const
{
    return maindialog::IndexString(_plugin, id, capacity);
}

std::string VaricompAutoDialog::PluginFile()
{
    return PluginFilePath(_plugin);
}

// The order of the steps matters. _skin sets the picture offset that _editors, _lists and _tabs_
// add to their IDs, _lists uses the run's containers, _tabs_ needs the editor groups and the item
// list, and the edit group needs the panes of all these. _wire dereferences nearly everything, so
// it comes after them, and _layout needs both the edit group and the previews.
int VaricompAutoDialog::Init()
{
    _place();
    _skin();
    _banner_();
    _previews_();
    _readouts();
    _editors();
    _lists();
    _tabs_();
    // Matched by index with kEditIDs below, so _colourProfile goes with 3 and _tabs with 73; a
    // change to one array needs the same change in the other. These are raw pointers to panes the
    // dialog owns, and Destroy therefore drops _edit before the panes.
    ItemPane* const members[SeparationEditGroup::kMembers] = {
        _colourProfile.get(), _colourValue.get(), _grey.get(), _groups[kIntensity].get(), _itemGroup.get(),
        _separationGroup.get(), _tabs.get()};
    static constexpr int kEditIDs[SeparationEditGroup::kMembers] = {3, 4, 1, 2, 36, 72, 73};
    _edit = std::make_unique<SeparationEditGroup>(_items, this, 141, kEditIDs, members);
    _wire();
    _layout();
    // Set before the timer exists, because the callback is static and has no other way to the run.
    sTimerRun = &_run;
    _timer = Suite().CreateTimer(GetDialogRef(), kAutorestoreMilliseconds, 0, AutorestoreTimerProc, nullptr, 0);
    maindialog::FinishButtons(Suite(), _items, GetDialogRef(), _buttons);
    // Set before the notify procedure is installed, since _notify drops whatever arrives while
    // sShown is null.
    sShown = this;
    Suite().SetNotifyProc(GetDialogRef(), &VaricompAutoDialog::_notify);
    return CommanderDialog::Init();
}

// ---- Init's steps ----

void VaricompAutoDialog::_place()
{
    const maindialog::TPlacement placed = maindialog::PlaceOverDisplays(Suite(), GetDialogRef());
    _bounds = placed.bounds;
    _mainArea = placed.main;
    _secondArea = placed.second;
}

void VaricompAutoDialog::_skin()
{
    varicompdialogs::SkinDialogItems(Suite(), _items, GetDialogRef());
    // These two items get their own colour after the general skinning has gone over the whole
    // dialog. An item that is not there is skipped.
    for (long id : {72L, 73L})
        if (wxControl* line = Item(id))
            _items.SetItemBackgroundColour(line, *GlobalsADMItem::ColorPart(11));
    // Added to the picture IDs of the level editor, both lists and the tabs, so a skin selects a
    // whole set of pictures through this one number.
    _offset = VaricompAutoDialogLayout::SkinOffset(GlobalsADMItem::Skin());
}

void VaricompAutoDialog::_banner_()
{
    _banner = BannerPictureOfPluginFile(PluginFile());
    UpdateDialogBanner(Suite(), _items, GetDialogRef(), 3, 4, "8.5", "", _banner, 10);
}

void VaricompAutoDialog::_previews_()
{
    const TDocumentInfo& doc = _run.DocumentInfo();
    // The order is top, left, bottom, right, hence height before width.
    const qelTypes::VRect rect{0, 0, int32_t(doc.height), int32_t(doc.width)};
    // The two channel maps and the profile name are members, not locals, because the preview
    // groups receive pointers to them that must still be valid after this method returns.
    // Reassigning _profile later could invalidate the pointer from c_str().
    _layerMap = qelTypes::TChannelMap{};
    _layerMap.mode = -1;
    _layerMap.composite = ~uint64_t(0);
    _layerMap.transparency = ~uint64_t(0);
    _layerMap.extra = kAllAlpha;
    _documentMap = _run.ChannelMap();
    _profile = _run.ProfileName();
    const short units = short(PSApplicationMeasureUnits());
    // One row of item IDs for each preview: row 0 is the original, row 1 the separation. The last
    // ID in each row, 56 and 35, does not continue the run of the first seven.
    const long ids[2][8] = {{5, 6, 7, 8, 9, 10, 11, 56}, {12, 13, 14, 15, 16, 17, 18, 35}};
    for (int kind = 0; kind < 2; ++kind) {
        const long* i = ids[kind];
        _previews[kind] = std::make_unique<SeparationPreviewGroup>(
            _items, Item(i[0]), Item(i[1]), Item(i[2]), Item(i[3]), Item(i[4]), Item(i[5]), Item(i[6]), Item(i[7]),
            kind, rect, &_layerMap, 3, _profile.c_str(), doc.width, doc.height, doc.resolution, &_documentMap, _draw,
            units, _run.MainContainer(), _run.Preview(kind));
        _previews[kind]->DoHideRules();
    }
    // False is the starting value for the case where the preference read leaves the variable
    // untouched. The stored choice applies to the original preview alone; the separation preview
    // is switched off below whatever the preference says.
    bool tiles = false;
    CStPrefFileXML::GetBool(kVaricompAutoDrawTileEnableStr, &tiles);
    _previews[0]->GetPreviewPane()->SetDrawTileEnable(tiles ? 1 : 0);
    _previews[1]->GetPreviewPane()->SetDrawTileEnable(0);
}

void VaricompAutoDialog::_readouts()
{
    _colourProfile = std::make_unique<ColorProfilePane>(_items, Item(30));
    if (Item(30))
        _items.Enable(Item(30), false);
    _colourProfile->ChangeMessage(18250, 16240);
    _colourValue = std::make_unique<StaticTextColorValuePane>(_items, Item(25));
    _colourValue->SetColorSpace(0);
    _colourValue->ChangeMessage(18250, 16240);
    _grey = std::make_unique<SeparationTextGrayPane>(_items, Item(81), _run.Separation());
    _grey->ChangeMessage(18250, 16245);
    // A size of 1 stands unless the preference supplies another. The same value goes to every
    // dropper present and to the grey text, so they start in agreement, and Destroy can save the
    // size from dropper 0 alone.
    int32_t size = 1;
    CStPrefFileXML::GetInt32(kVaricompAutoDropperSizeStr, &size);
    for (int d = 0; d < 4; ++d)
        if (CPIEyedropperComponent* dropper = _run.Dropper(d))
            dropper->SetDropperSize(size);
    _grey->SetDropperSize(size);
}

void VaricompAutoDialog::_editors()
{
    const THistogramHSLB& h = _run.Histograms();
    // The histograms belong to the run and are handed on as arrays, not copied here. The cast lets
    // them be passed where the editor groups do not take const data.
    auto* histogram = const_cast<THistogramHSLB*>(&h);
    // The pixel count goes to every group that receives histogram data, next to the arrays it
    // belongs to.
    const unsigned long pixels = (unsigned long)(h.count);
    auto at = [&](long id) { return Item(id); };
    auto* locked = static_cast<ADMIconRef>(_run.LockedIcon());
    auto* unlocked = static_cast<ADMIconRef>(_run.UnlockedIcon());
    _groups[kIntensity] = std::make_unique<SepFilterIntensityViewGroup>(_items, at(115), at(52), at(53), at(54),
                                                                        at(55), at(114), at(80));
    _groups[kHSL] = std::make_unique<SepFilterHSLViewGroup>(
        _items, at(69), at(31), at(32), 16010, at(33), at(34), at(57), at(59), at(58), at(60), at(61), at(63), at(62),
        at(64), locked, unlocked, pixels, histogram->hue, histogram->lightness);
    _groups[kHSB] = std::make_unique<SepFilterHSBViewGroup>(
        _items, at(113), at(101), at(102), 16010, at(103), at(104), at(105), at(107), at(106), at(108), at(109),
        at(111), at(110), at(112), locked, unlocked, pixels, histogram->hue, histogram->brightness);
    _groups[kCMY] = std::make_unique<SepFilterCMYViewGroup>(_items, at(71), at(40), at(41), at(42), at(46), at(47),
                                                            at(48), at(43), at(44), at(45), at(49), at(50), at(51));
    _groups[kK] = std::make_unique<SepFilterKViewGroup>(_items, at(88), at(74), at(75), at(82), at(83), at(79),
                                                        at(77), at(78), at(76), at(87), at(85), at(86), at(84),
                                                        locked, unlocked, pixels, histogram->lightness,
                                                        histogram->saturation);
    _groups[kW] = std::make_unique<SepFilterWViewGroup>(_items, at(95), at(89), at(90), at(94), at(92), at(93),
                                                        at(91), locked, unlocked, pixels, histogram->lightness);
    _groups[kChannel] = std::make_unique<SepFilterChannelViewGroup>(_items, at(100), at(96), at(97), &_run.Channels(),
                                                                    _run.TransparencyPosition());
    _groups[kSeparation] =
        std::make_unique<SepFilterSeparationViewGroup>(_items, at(118), at(116), at(117), _run.Separation());
    _groups[kSaturation] = std::make_unique<SepFilterSaturationViewGroup>(
        _items, at(126), at(120), at(121), at(125), at(123), at(124), at(122), locked, unlocked, pixels,
        histogram->saturation);
    _groups[kLevel] = std::make_unique<SepFilterLevelViewGroup>(_items, at(70), at(37), at(38), _offset + 16011,
                                                                at(39), _offset + 16012, at(65), at(67), at(66), at(68));
    // The run's layout and filler slots are fixed by number: 0 for the separation list, 1 for the
    // item list, 2 for this grid and 3 for the intensity grid. IndexedUndo(0) is also the palette
    // that _lists gives to both lists, so the grid and the lists work on the same container.
    TViewContainerDDParams indexed{at(127), _run.Memory(), _run.IndexedUndo(0), _run.Layout(2), _run.Filler(2), nullptr};
    _groups[kIndexed] = std::make_unique<SepFilterColorIndexedViewGroup>(_items, indexed, at(128));
    TViewContainerDDParams intensities{at(129), _run.Memory(), _run.IndexedUndo(1), _run.Layout(3), _run.Filler(3),
                                       nullptr};
    _groups[kIndexedIntensity] = std::make_unique<SepFilterColorIndexedIntensityViewGroup>(
        _items, intensities, at(134), at(130), at(131), at(132), at(133));
    _groups[kMedian] = std::make_unique<SepFilterMedianViewGroup>(_items, at(138), at(135), at(136), at(137),
                                                                  _run.Separation());
    _groups[kLAB] = std::make_unique<SepFilterLABViewGroup>(_items, at(147), at(142), at(143), at(144), at(145),
                                                            at(146), _run.Separation());
    // Every group starts hidden, and all but the intensity group are also moved far outside the
    // window. The intensity group stays put because it is a fixed member of the edit group, while
    // the other thirteen are pages of the options tab.
    for (int g = 0; g < kGroups; ++g) {
        _groups[g]->DoHide();
        if (g != kIntensity)
            _groups[g]->DoMove(-30000, -30000);
    }
}

void VaricompAutoDialog::_lists()
{
    SepItemViewListPane::TTexts itemTexts;
    // The ten names come from consecutive strings, 16080 to 16089. The automatic separation below
    // reuses the first nine of them, so the string order must match the item kinds in both places.
    for (int k = 0; k < 10; ++k)
        itemTexts.names[size_t(k)] = _string(16080 + k, 64);
    itemTexts.copyWord = _string(16060, 64);
    TSepItemViewGroupItems itemIds;
    itemIds.list = Item(26);
    itemIds.scrollBar = Item(27);
    itemIds.newButton = Item(29);
    itemIds.nameEditor = Item(99);
    for (int p = 0; p < 3; ++p)
        itemIds.newPictures[p] = _offset + 16109 + p;
    TSepItemListParams itemList;
    itemList.controller = ItemPane::MemoryController();
    itemList.layout = _run.Layout(1);
    itemList.fill = _run.Filler(1);
    itemList.checkPicture = int32_t(_offset + 18002);
    itemList.texts = itemTexts;
    itemList.palette = _run.IndexedUndo(0);
    itemList.plugin = _plugin;
    _itemGroup = std::make_unique<SepItemViewGroup>(_items, itemIds, itemList);

    CAutoSeparation::TTexts automaticTexts;
    automaticTexts.automatic = _string(16061, 64);
    automaticTexts.lightGroup = _string(16066, 32);
    automaticTexts.darkGroup = _string(16067, 32);
    automaticTexts.greyGroup = _string(16068, 32);
    for (int k = 0; k < 9; ++k)
        automaticTexts.kinds[k] = itemTexts.names[size_t(k)];
    // Must exist before the separation list is described, because that list receives a raw pointer
    // to it. The dialog keeps ownership, and Destroy releases it after the separation group.
    _automatic = _run.NewAutoSeparation(automaticTexts);

    TSeparationViewGroupItems ids;
    ids.list = Item(20);
    ids.scrollBar = Item(21);
    ids.newButton = Item(23);
    ids.contrastButton = Item(24);
    ids.preferencesButton = Item(119);
    ids.nameEditor = Item(98);
    // Each button has three consecutive pictures. With an offset of 0 the new button uses 16103 to
    // 16105, the contrast button 16106 to 16108 and the preferences button 16112 to 16114; the
    // gap, 16109 to 16111, belongs to the item list's new button.
    for (int p = 0; p < 3; ++p) {
        ids.newPictures[p] = _offset + 16103 + p;
        ids.contrastPictures[p] = _offset + 16106 + p;
        ids.preferencesPictures[p] = _offset + 16112 + p;
    }
    TSeparationListParams list;
    list.controller = ItemPane::MemoryController();
    list.container = _run.SeparationUndo();
    list.layout = _run.Layout(0);
    list.fill = _run.Filler(0);
    list.checkPicture = int32_t(_offset + 18000);
    list.contrastDialogID = 16011;
    list.texts.baseName = _string(16070, 64);
    list.texts.copyWord = _string(16060, 64);
    // An empty vector's data() need not be null, so the empty case is spelled out. Otherwise the
    // pointer leads into the run's own vector and holds only while that vector is not resized.
    list.channels = _run.Channels().empty() ? nullptr : _run.Channels().data();
    list.channelCount = int(_run.Channels().size());
    list.channelPosition = int(_run.TransparencyPosition());
    list.automatic = _automatic.get();
    list.palette = _run.IndexedUndo(0);
    list.plugin = _plugin;
    _separationGroup = std::make_unique<SeparationViewGroup>(_items, ids, list);
}

void VaricompAutoDialog::_tabs_()
{
    struct Entry {
        int name;
        int group;
        int first, last;
    };
    // One row for each tab record, and each entry gives a title string, the group shown as its
    // page and the first and last string of its menu. Groups may be shared: kLevel appears in nine
    // of the ten rows and kSaturation in two. _tabRecords has exactly ten elements and is indexed
    // without a check, so an added row needs a larger array.
    const std::vector<std::vector<Entry>> tabs = {
        {{16100, kHSL, 16300, 16306}, {16101, kSaturation, 16380, 16381}, {16102, kLevel, 16330, 16330}},
        {{16103, kHSB, 16360, 16366}, {16101, kSaturation, 16380, 16381}, {16105, kLevel, 16330, 16330}},
        {{16106, kCMY, 16310, 16310}, {16107, kLevel, 16330, 16330}},
        {{16108, kK, 16320, 16324}, {16109, kLevel, 16330, 16330}},
        {{16110, kW, 16340, 16341}, {16111, kLevel, 16330, 16330}},
        {{16112, kChannel, 16350, 16350}, {16113, kLevel, 16330, 16330}},
        {{16114, kSeparation, 16370, 16370}, {16115, kLevel, 16330, 16330}},
        {{16116, kIndexed, 16370, 16370}, {16117, kIndexedIntensity, 16370, 16370}, {16118, kLevel, 16330, 16330}},
        {{16119, kLAB, 16370, 16370}, {16120, kLevel, 16330, 16330}},
        {{16121, kMedian, 16370, 16370}},
    };
    for (size_t t = 0; t < tabs.size(); ++t) {
        TTabData& record = _tabRecords[t];
        TabPane::InitTabData(&record);
        record.count = int64_t(tabs[t].size());
        for (size_t e = 0; e < tabs[t].size(); ++e) {
            const Entry& entry = tabs[t][e];
            const std::string name = _string(entry.name, 255);
            // Cuts a title that is too long for the record and still ends it with a null.
            std::snprintf(record.titles[e], sizeof record.titles[e], "%s", name.c_str());
            // The record borrows the group; ownership stays with _groups.
            record.pages[e] = _groups[entry.group].get();
            record.values[e] = PictureMenuButtonPane::PackMenuStrID(entry.first, entry.last);
        }
    }
    _tabs = std::make_unique<SepOptionsTabPane>(_items, Item(140), Item(139), _tabRecords.data(), _offset + 16300,
                                                _offset + 16301, _offset + 16302, true);
    // Possible only because _lists ran earlier. Through this the tab hears of changes in the item
    // list.
    _itemGroup->List()->AddListener(_tabs.get());
}

void VaricompAutoDialog::_layout()
{
    SeparationPreviewGroup* const previews[2] = {_previews[0].get(), _previews[1].get()};
    _organized = maindialog::LayOut(_mainArea, _secondArea, _edit.get(), previews);
}

// Sets up all the lasting connections in one place. Tell(a, {b, c}) makes b and c listeners of a,
// so direction matters, and a two-way link needs two calls. Every pane and preview must already
// exist, whereas the reader and the droppers may be missing.
void VaricompAutoDialog::_wire()
{
    CPILayerPreVaricomp* pre = _run.PreLayer();
    CPILayerVaricomp* sep = _run.SeparationLayer();
    CPILayerSepCurve* curve = _run.CurveLayer();
    CPILayerSepNColoration* coloration = _run.ColorationLayer();
    PreviewPane* original = _previews[0]->GetPreviewPane();
    PreviewPane* separated = _previews[1]->GetPreviewPane();
    for (auto& preview : _previews) {
        Tell(preview->Options(), {pre, sep, curve, coloration});
        Tell(preview.get(), {curve});
    }
    // Linked both ways, so that either preview can follow the other.
    Tell(original, {separated});
    Tell(separated, {original});
    if (CPILayerReader* reader = _run.Reader())
        if (CPILayerViewCTNR* views = reader->GetLayerViewCTNR())
            views->SyncronizeView(separated->GetViewID(), original->GetViewID());

    // The panes of every editor group.
    std::vector<CListener*> editorPanes;
    for (auto& group : _groups)
        for (ItemPane* pane : group->Panes())
            editorPanes.push_back(pane);
    // These static casts are not checked at run time. They are right only as long as _editors puts
    // the matching class into each slot, so a change of class there must be repeated here.
    auto* hsl = static_cast<SepFilterHSLViewGroup*>(_groups[kHSL].get());
    auto* hsb = static_cast<SepFilterHSBViewGroup*>(_groups[kHSB].get());
    auto* k = static_cast<SepFilterKViewGroup*>(_groups[kK].get());
    auto* w = static_cast<SepFilterWViewGroup*>(_groups[kW].get());
    auto* saturation = static_cast<SepFilterSaturationViewGroup*>(_groups[kSaturation].get());
    auto* level = static_cast<SepFilterLevelViewGroup*>(_groups[kLevel].get());
    auto* indexed = static_cast<SepFilterColorIndexedViewGroup*>(_groups[kIndexed].get());
    auto* indexedIntensity = static_cast<SepFilterColorIndexedIntensityViewGroup*>(_groups[kIndexedIntensity].get());
    auto* lab = static_cast<SepFilterLABViewGroup*>(_groups[kLAB].get());
    // The nine panes that receive a picked colour from the droppers and also follow the separation
    // list. Eight of them edit curves; the ninth is the level pane.
    const std::vector<CListener*> colourPanes = {hsl->Hue(), hsl->Second(), hsb->Hue(), hsb->Second(), k->Light(),
                                                 k->Saturation(), w->Light(), saturation->Saturation(), level->Level()};
    // The strips beside the curves follow the selected separation's base
    // colour.
    const std::vector<CListener*> strips = {hsl->Spectrum(),    hsl->SecondBase(),       hsb->Spectrum(),
                                            hsb->SecondBase(),  k->LightBase(),          k->SaturationBase(),
                                            w->LightBase(),     saturation->SaturationBase()};

    // The eyedroppers: on the reader (colour) and on the separation layer
    // (grey) of each preview.
    SeparationViewListPane* separationList = _separationGroup->List();
    for (int p = 0; p < 2; ++p) {
        // Droppers come in pairs, colour first and then grey: preview 0 has 0 and 1, preview 1 has
        // 2 and 3.
        CPIEyedropperComponent* colour = _run.Dropper(2 * p);
        CPIEyedropperComponent* grey = _run.Dropper(2 * p + 1);
        if (colour) {
            Tell(colour, {_colourProfile.get(), _colourValue.get(), separationList});
            for (CListener* pane : colourPanes)
                colour->AddListener(pane);
            Tell(colour, {lab->Colour(), indexed->Grid(), indexedIntensity->Grid()});
            // The text panes also talk back to the droppers. The colour text reaches the two
            // colour droppers, while the grey text is connected to the colour and grey ones alike,
            // so a message from it goes to all four.
            _colourValue->AddListener(colour);
            _grey->AddListener(colour);
        }
        if (grey) {
            Tell(grey, {_grey.get(), level->Level()});
            _grey->AddListener(grey);
        }
    }

    // Every value pane tells the separation layer; the indexed-colour
    // intensities also the curve and coloration layers.
    for (CListener* pane : editorPanes)
        dynamic_cast<CBroadcaster*>(pane)->AddListener(sep);
    for (auto* group : {static_cast<SepFilterViewGroup*>(indexed), static_cast<SepFilterViewGroup*>(indexedIntensity)})
        for (ItemPane* pane : group->Panes())
            Tell(pane, {curve, coloration});
    // Each grid listens to the other, so the colours and their intensities can stay in step.
    Tell(indexed->Grid(), {indexedIntensity->Grid()});
    Tell(indexedIntensity->Grid(), {indexed->Grid()});
    // The filter's intensity is copied to every palette entry.
    auto* intensity = static_cast<SepFilterIntensityViewGroup*>(_groups[kIntensity].get());
    Tell(intensity->Slider(), {indexedIntensity->Grid()});

    // The item list tells the editors, the intensity group, the options
    // tab, the separation list and the layers; the curve editors tell it
    // back.
    SepItemViewListPane* itemList = _itemGroup->List();
    for (CListener* pane : editorPanes)
        itemList->AddListener(pane);
    Tell(itemList, {intensity, separationList, sep, curve, coloration});
    // The same panes as in colourPanes but without the level pane, which hears the item list and
    // does not report back to it. The casts give the braced list a single element type.
    for (CListener* pane : {static_cast<CListener*>(hsl->Hue()), static_cast<CListener*>(hsl->Second()),
                            static_cast<CListener*>(hsb->Hue()), static_cast<CListener*>(hsb->Second()),
                            static_cast<CListener*>(k->Light()), static_cast<CListener*>(k->Saturation()),
                            static_cast<CListener*>(w->Light()), static_cast<CListener*>(saturation->Saturation())})
        dynamic_cast<CBroadcaster*>(pane)->AddListener(itemList);

    // The separation list tells the item list, the curve editors, the
    // intensities of the indexed colours, the grey text and the layers.
    Tell(separationList, {itemList, _grey.get(), sep, curve, coloration});
    for (CListener* pane : colourPanes)
        separationList->AddListener(pane);
    for (CListener* pane : strips)
        separationList->AddListener(pane);
    for (ItemPane* pane : indexedIntensity->Panes())
        separationList->AddListener(pane);
    // The button is optional; without it the curve layer simply gets no message from that source.
    if (auto* preferences = _separationGroup->PreferencesButton())
        Tell(preferences, {curve});
}

// ---- the buttons and keys ----

void VaricompAutoDialog::_notify(wxDialog*, qelADMNotifier* notifier)
{
    if (sShown)
        sShown->Notify(notifier);
}

int32_t VaricompAutoDialog::AskChanges()
{
    qelADMBasicSuite4 basic;
    // The three leading bytes are the UTF-8 byte order mark, which marks the encoding of the text
    // that follows.
    const std::string text = "\xEF\xBB\xBF" + _string(kQuestionChanges, 255);
    // The alert answers 1 yes, 0 no and 2 cancel; an alert that could not
    // be shown keeps the dialog open.
    switch (basic.QuestionAlert(text.c_str(), GetDialogRef())) {
    case 1:
        return 1;
    case 0:
        return 2;
    default:
        return 3;
    }
}

void VaricompAutoDialog::Notify(qelADMNotifier* notifier)
{
    SeparationPreviewGroup* const previews[2] = {_previews[0].get(), _previews[1].get()};
    // Comes before the control tests because a change of the window's inside is not tied to a
    // button. When it has been dealt with here, nothing below may treat it as a press.
    if (maindialog::FollowInside(GetDialogRef(), notifier, _mainArea, _secondArea, _laidOutInside, _edit.get(),
                                 previews))
        return;
    if (!notifier || !notifier->control || !varicompdialogs::IsNotifier(notifier, varicompdialogs::kUserChanged))
        return;
    const long id = _items.GetID(notifier->control);
    // The set is asked for changes only when item 2 was pressed, thanks to the short circuit. The
    // question and the generate step are passed as callables, so neither runs unless the press
    // calls for it.
    maindialog::EndOnPress(Suite(), GetDialogRef(), id, [this] { Generate(); }, id == 2 && _run.SeparationHaveChanges(),
                           [this] { return AskChanges(); });
}

long VaricompAutoDialog::RunGenerateDialog()
{
    // The generate dialog works on a local copy. The run receives it only after a result of 1, so
    // cancelling leaves the earlier mode in force.
    uint32_t mode = _run.Mode();
    VaricompGenerateDialog generate(Suite(), _items, _plugin, mode);
    const long result = generate.Run();
    if (result == 1)
        _run.SetMode(mode);
    return result;
}

void VaricompAutoDialog::Generate()
{
    CSeparation* set = _run.Separation();
    // A missing or empty set ends here without a message, before the generate dialog opens. The
    // button and the keyboard command share this method and so the same test.
    if (!set || set->CountItems() == 0)
        return;
    // Any result but 1 returns to the main dialog, which stays open with its set unchanged by this
    // method.
    if (RunGenerateDialog() == 1)
        Suite().EndModal(GetDialogRef(), kGenerate, 1);
}

bool VaricompAutoDialog::ObeyCommand(int32_t command, void*)
{
    return maindialog::ObeyMainCommand(command, [this] { Generate(); }, _separationGroup->List());
}

unsigned char VaricompAutoDialog::AutorestoreTimerProc(wxDialog*, wxTimer*)
{
    // The pointer is null once Destroy has run, and a late tick then does nothing.
    if (sTimerRun)
        sTimerRun->DoAutorestore();
    return 1;
}

void VaricompAutoDialog::Destroy()
{
    _buttons.clear();
    // The timer is stopped before sTimerRun is cleared, and _timer is set to null so that a second
    // call does not abort it again.
    if (_timer) {
        Suite().AbortTimer(GetDialogRef(), _timer);
        _timer = nullptr;
    }
    sTimerRun = nullptr;
    // Has to be read before the previews are released below. The test covers a dialog whose
    // previews were never built.
    if (_previews[0])
        CStPrefFileXML::SetBool(kVaricompAutoDrawTileEnableStr, _previews[0]->GetPreviewPane()->GetDrawTileEnable() != 0);
    if (CPIEyedropperComponent* dropper = _run.Dropper(0))
        CStPrefFileXML::SetInt32(kVaricompAutoDropperSizeStr, int32_t(dropper->GetDropperSize()));
    // Goes first among the panes because it was built from raw pointers to several of them.
    _edit.reset();
    for (auto& preview : _previews)
        preview.reset();
    _colourProfile.reset();
    _colourValue.reset();
    _grey.reset();
    _separationGroup.reset();
    _itemGroup.reset();
    // Lists thirteen of the fourteen groups; kIndexedIntensity follows after the tabs. A newly
    // added group has to be entered here, or it will live on until the dialog object itself is
    // destroyed.
    for (int g : {kIntensity, kHSL, kHSB, kCMY, kK, kW, kChannel, kSeparation, kLevel, kSaturation, kIndexed, kMedian,
                  kLAB})
        _groups[g].reset();
    _tabs.reset();
    _groups[kIndexedIntensity].reset();
    // Released only now because the separation list, already gone, was given a raw pointer to it.
    _automatic.reset();
    if (sShown == this)
        sShown = nullptr;
}
