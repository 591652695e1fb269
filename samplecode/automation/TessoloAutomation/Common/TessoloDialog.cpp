/*
 * Runs the plug-in's main dialog for a repeating tile: its drop, its offset, the final size and
 * the live preview. Init works out tile sizes and offset values from the shared records, builds
 * the preview, then fills the items. User changes reach Notify, while the offset buttons and the
 * preview frame reach ListenToMessage. Both paths update the records first and then broadcast the
 * new tile or offset, which the preview, the repeater and the frame listen for. Destroy saves the
 * preferences, copies the last field values into the records and takes the dialog off the frame.
 */
#include "TessoloDialog.h"

#include "CPIRapportComponent.h"
#include "OffsetPushButtonPanes.h"
#include "TessoloExports.h"
#include "TessoloPreviewGroup.h"

#include "CStPrefFileXML.h"
#include "FinalSizeDialog.h"
#include "GlobalsADMItem.h"
#include "ItemTextFormat.h"
#include "PopupPanes.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "RepeatDialogDisplays.h"
#include "TogglePanes.h"
#include "UDialogBanner.h"
#include "UPopupMenu.h"
#include "UScale.h"
#include "UUnitConvert.h"
#include "qelADMDrawer.h"

#include <wx/dialog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr long kSetOriginQuestion = 16070;
constexpr uint64_t kAllChannels = 0x1FFFFFFFFFFFFFFULL;

// Packs a four-character code with its first character in the highest byte, so K("RGBC") is
// 0x52474243. The array reference accepts exactly four characters and the terminator, and being
// constexpr lets the result serve as a case label. The casts to uint8_t keep a negative char from
// spreading its sign bits over the other bytes.
constexpr uint32_t K(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

// The preview's mode number and whether it shows the composite, by the document's mode.
int PreviewMode(uint32_t mode, bool* composite)
{
    *composite = true;
    // An unlisted mode is previewed with number 3, the same as RGBC, but without the composite.
    switch (mode) {
    case K("ECMY"):
        return 4;
    case K("Gryc"):
    case K("Grys"):
        return 1;
    case K("HSBl"):
        return 6;
    case K("HSLC"):
        return 5;
    case K("LbCl"):
        return 9;
    case K("RGBC"):
        return 3;
    case K("Mlth"):
        *composite = false;
        return 7;
    default:
        *composite = false;
        return 3;
    }
}

std::string unmarked(const char* text)
{
    // Drops a leading UTF-8 byte order mark from item text, so that it reaches neither the drop
    // parser nor the stored layer name. strncmp stops at the terminator, so a text shorter than
    // three bytes never matches and is returned whole.
    return std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
}

} // namespace

TessoloDialog::TessoloDialog(TessoloPlugin& plugin, const TTessoloPreview& preview)
    : RepeatMainDialog(plugin.DialogSuite(), plugin.ItemSuite(), plugin.PluginRef(), kDialogID,
                       plugin.DialogRecords().rapport, sImageMaxSize, plugin.DialogRecords().resolution,
                       plugin.DialogRecords().rulerUnit),
      _plugin(plugin), _records(plugin.DialogRecords()), _pipeline(preview)
{
}

// Defined here, where TessoloPreviewGroup is a complete type, which a unique_ptr needs in order to
// delete it.
TessoloDialog::~TessoloDialog() = default;

double TessoloDialog::InitialZoom(double previewWidth, double previewHeight, double tileWidth, double tileHeight)
{
    // Starting from 1 means a small tile is never enlarged. A 600 by 600 preview with a tile 400
    // wide and 100 high gives 600 / 1200 = 0.5 across and 600 / 300 = 2 down, so 0.5 goes to
    // CutZoom.
    double z = 1;
    // A tile side of zero sets no limit and is kept out of the division.
    if (tileWidth > 0)
        z = std::min(z, previewWidth / (3 * tileWidth));
    if (tileHeight > 0)
        z = std::min(z, previewHeight / (3 * tileHeight));
    return CutZoom(z);
}

// Refreshes the values computed from the records. It has to run again whenever the tile rectangle
// or the repeat resolutions change, and before _offsetValues or UpdateTextRepeats, which read the
// tile size it stores.
void TessoloDialog::_derived()
{
    const qelTypes::VRect& t = _records.rapport.rapportRect;
    const double resolution = _records.resolution > 0 ? _records.resolution : 72;
    // The percentages are relative to the document's resolution: 150 against 300 gives 50. The 72
    // above stands in for a resolution that is not positive, so the division never meets zero.
    _firstPercentage = _records.repeat.firstResolution * 100 / resolution;
    _secondPercentage = _records.repeat.secondResolution * 100 / resolution;
    _tileWidth = t.right - t.left;
    _tileHeight = t.bottom - t.top;
}

// Converts the stored pixel offsets into the unit chosen for each axis. Unit 0 is pixels, and the
// tile's width or height is the base for units relative to the tile.
void TessoloDialog::_offsetValues()
{
    const double resolution = _records.resolution;
    _offsetValue[0] = UUnitConvert::Convert(_records.rapport.offsetHorizontal, resolution, _tileWidth, 0,
                                            short(_offsetUnit[0]));
    _offsetValue[1] = UUnitConvert::Convert(_records.rapport.offsetVertical, resolution, _tileHeight, 0,
                                            short(_offsetUnit[1]));
}

qelTypes::VRect TessoloDialog::_scrollLimits() const
{
    // The repeater fills every pixel of the area the preview may scroll
    // over, so the area is the final rectangle and one tile around it,
    // not the unbounded plane.
    const qelTypes::VRect& f = _records.rapport.finalRect;
    const int32_t w = int32_t(_tileWidth), h = int32_t(_tileHeight);
    // The order is top, left, bottom, right. A final rectangle from 0 to 1000 across with a tile
    // 200 wide may be scrolled from -200 to 1200.
    return qelTypes::VRect{f.top - h, f.left - w, f.bottom + h, f.right + w};
}

// Builds the preview group, connects it with the pipeline and sets the first zoom and scroll
// position. Init calls it after _derived and after the dialog has been measured and fitted to the
// displays, because it uses the results of all three.
void TessoloDialog::_createPreview()
{
    const TDocumentInfo& doc = _plugin.DocumentInfo();
    bool composite = false;
    const int mode = PreviewMode(doc.mode, &composite);
    // Starts from the plug-in's map but clears its channel masks, then switches on just what this
    // document's mode shows: composite and transparency for a composite mode, the extra channels
    // for Mlth, nothing for the rest. _documentMap below keeps the plug-in's map unchanged.
    _layerMap = _plugin.ChannelMap();
    _layerMap.mode = -1;
    _layerMap.composite = _layerMap.transparency = _layerMap.groups[0] = _layerMap.groups[1] = _layerMap.groups[2] =
        _layerMap.extra = _layerMap.further = 0;
    if (composite) {
        _layerMap.composite = kAllChannels;
        _layerMap.transparency = kAllChannels;
    } else if (doc.mode == K("Mlth")) {
        _layerMap.extra = kAllChannels;
    }
    _documentMap = _plugin.ChannelMap();
    const uint16_t* guide = _plugin.GuideColor();
    const ADMRGBColor colour{guide[0], guide[1], guide[2]};
    // The preview receives the addresses of _layerMap and _documentMap, which are members and so
    // outlive this call.
    _preview = std::make_unique<TessoloPreviewGroup>(
        Items(), Item(67), Item(68), Item(69), Item(70), Item(71), Item(72), Item(73), Item(84), colour, Item(74),
        Item(83), _plugin.Channels(), 0, _scrollLimits(), &_layerMap, mode,
        _pipeline.profileName.c_str(), doc.width, doc.height, doc.resolution, &_documentMap, _pipeline.draw,
        short(_records.rulerUnit), _pipeline.filters, _pipeline.components);
    PreviewPane* pane = _preview->GetPreviewPane();
    if (pane) {
        // Tile drawing starts switched off; a stored preference replaces that only when one is
        // found.
        pane->SetDrawTileEnable(0);
        unsigned char tiles = 0;
        if (CStPrefFileXML::GetBoolean(kDrawTileKey, &tiles))
            pane->SetDrawTileEnable(tiles);
    }
    // From here on the preview receives what the dialog broadcasts, so this must come before the
    // growth message below.
    AddListener(_preview.get());
    if (_pipeline.reader)
        _preview->ChannelMenu()->AddListener(_pipeline.reader);
    if (_pipeline.coloration)
        _preview->ChannelMenu()->AddListener(_pipeline.coloration);
    // The pane can follow the repeater only if the repeater is also a broadcaster, hence the cast
    // at run time.
    if (pane && _pipeline.repeater)
        if (auto* broadcaster = dynamic_cast<CBroadcaster*>(_pipeline.repeater))
            broadcaster->AddListener(pane);
    if (_pipeline.frame)
        _preview->ColorButton()->AddListener(_pipeline.frame);

    if (!IsEmptyDisplay(_displays.main)) {
        // The growth is height first, then width, measured against the size Init took before the
        // dialog was fitted to the displays. A dialog designed 600 high and now 900 high sends
        // 300.
        int16_t growth[2] = {int16_t((_displays.main.bottom - _displays.main.top) - _designedHeight),
                             int16_t((_displays.main.right - _displays.main.left) - _designedWidth)};
        Broadcast(18102, growth);
    }
    KeepInside();
    // About three tiles across, the tile's centre in the middle.
    ADMRect item{};
    if (wxControl* previewItem = Item(67))
        Items().GetBoundsRect(previewItem, &item);
    // The bounds are read after the growth message has gone out, since both the zoom and the
    // centring depend on the preview's size.
    const double width = item.right - item.left, height = item.bottom - item.top;
    _zoom = InitialZoom(width, height, _tileWidth, _tileHeight);
    UScale::ZoomAjust(_zoom);
    if (pane) {
        pane->ListenToMessage(PreviewPane::kMsgRate, &_zoom);
        // The tile's centre in document pixels, moved by the offset, vertical first. With a 400
        // wide tile, no offset, a zoom of 0.5 and a 600 wide preview, the centre scales from 200
        // to 100 and the scroll position becomes 100 - 300 = -200.
        qelTypes::VPoint centre{int32_t(_tileHeight / 2) + _records.rapport.offsetVertical,
                                int32_t(_tileWidth / 2) + _records.rapport.offsetHorizontal};
        UScale::ScaleVPoint(centre, _zoom);
        // The pane takes its scroll positions as 64-bit values.
        int64_t h = centre.h - int64_t(width / 2), v = centre.v - int64_t(height / 2);
        pane->ListenToMessage(PreviewPane::kMsgValueH, &h);
        pane->ListenToMessage(PreviewPane::kMsgValueV, &v);
    }
}

// The order matters: tile sizes come before offset values, the designed size is taken before the
// dialog is fitted to the displays, and the preview exists before the items that act on it are
// filled.
int TessoloDialog::Init()
{
    _derived();
    _offsetUnit[0] = _offsetUnit[1] = _records.rulerUnit;
    _offsetValues();
    // Taken before CoverRepeatDialogDisplays, because _createPreview compares the fitted size with
    // this one.
    ADMRect designed{};
    Suite().GetBoundsRect(GetDialogRef(), &designed);
    _designedHeight = designed.bottom - designed.top;
    _designedWidth = designed.right - designed.left;
    Style({12, 13, 21, 22, 51, 52, 53, 54, 55, 56, 57, 58, 59, 66, 80, 81, 82});
    _displays = CoverRepeatDialogDisplays(Suite(), Items(), GetDialogRef(), -1);
    if (_pipeline.repeater)
        AddListener(_pipeline.repeater);
    if (_pipeline.frame) {
        AddListener(_pipeline.frame);
        // The frame also reports back, so that an offset set in the preview arrives in
        // ListenToMessage. Destroy undoes this link.
        _pipeline.frame->AddListener(this);
    }
    for (long id : {15L, 32L, 61L, 76L, 63L})
        if (wxControl* line = Item(id))
            Items().SetItemBackgroundColour(line, *GlobalsADMItem::ColorPart(11));
    // Each title is paired with the separator line whose id is one higher, such as 14 with 15.
    for (long id : {14L, 31L, 60L, 75L})
        if (wxControl* title = Item(id))
            SetTextTitleGroupStyleWithSeparator(Items(), title, Item(id + 1));
    UpdateDialogBanner(Suite(), Items(), GetDialogRef(), 3, 4, "8.5", "",
                       BannerPictureOfPluginFile(PluginFilePath(Plugin())), 10);
    _createPreview();

    if (wxControl* box = Item(64)) {
        // The box shows as ticked only while the plug-in's listener is active, and is disabled
        // otherwise. The stored choice itself is left as it was.
        const bool on = _records.automatic.enabled && _plugin.ListenerActive();
        Keep(std::make_unique<CheckBoxPane>(Items(), box, on));
        Items().SetBooleanValue(box, on);
        Items().Enable(box, _plugin.ListenerActive() != 0);
    }
    if (wxControl* layers = Item(65)) {
        FillPopupLayers(Items(), layers, _plugin.Layers());
        Keep(std::make_unique<PopupPane>(Items(), layers, -1));
        if (_records.automatic.referenceLayer[0])
            SelectTextPopup(Items(), layers, _records.automatic.referenceLayer);
        char text[256] = {};
        // Reads back what the popup really shows, so the record agrees with the visible entry even
        // if no name was stored. snprintf cuts a name that is too long for the record and still
        // terminates it.
        Items().GetText(layers, text, sizeof text);
        std::snprintf(_records.automatic.referenceLayer, sizeof _records.automatic.referenceLayer, "%s",
                      unmarked(text).c_str());
    }
    UpdateTextRepeats();
    if (wxControl* units = Item(10)) {
        FillPopupUnits(Items(), units, true);
        Keep(std::make_unique<PopupPane>(Items(), units, -1));
    }
    UpdateTextRapport();
    // Clearing the lowest bit makes skins 2 and 3 both match; they use pictures numbered 100
    // higher, for example 16110 instead of 16010.
    const int16_t skin = (GlobalsADMItem::Skin() & ~1) == 2 ? 100 : 0;
    const bool noOffset = _records.rapport.offsetHorizontal == 0 && _records.rapport.offsetVertical == 0;
    if (wxControl* detect = Item(27)) {
        Keep(std::make_unique<IconPushButtonPane>(Items(), detect, 16121 + skin, 16122 + skin, 16123 + skin, nullptr,
                                                  noOffset));
        Items().Enable(detect, noOffset);
    }
    // The drop and the detection are edited only for a tile without offset.
    if (!noOffset)
        for (long id : {8L, 9L, 10L, 11L, 27L})
            if (wxControl* item = Item(id))
                Items().Enable(item, false);
    InstallAlert(7);
    _offsetItems();
    const long pictures[4] = {16010, 16012, 16014, 16016};
    for (int i = 0; i < 4; ++i) {
        // Items 23 to 26 are, in order, no offset, half a tile across, half a tile down, and half
        // a tile both ways.
        wxControl* item = Item(23 + i);
        if (!item)
            continue;
        const long picture = pictures[i] + skin;
        std::unique_ptr<OffsetPushButtonPane> pane;
        switch (i) {
        case 0:
            pane = std::make_unique<OffsetZeroPushButtonPane>(Items(), item, picture);
            break;
        case 1:
            pane = std::make_unique<OffsetHalfHPushButtonPane>(Items(), item, picture);
            break;
        case 2:
            pane = std::make_unique<OffsetHalfVPushButtonPane>(Items(), item, picture);
            break;
        default:
            pane = std::make_unique<OffsetHalfHVPushButtonPane>(Items(), item, picture);
            break;
        }
        // The buttons report to ListenToMessage and not to Notify. They are held in
        // _offsetButtons, which Destroy empties itself.
        pane->AddListener(this);
        _offsetButtons.push_back(std::move(pane));
    }
    ShowTileSize(77, 78, 79, _tileWidth, _tileHeight, _records.resolution, _records.rulerUnit);

    ButtonPanes({1, 2, 16, 33});
    FinishMain({8, 17, 18, 70});
    return 0;
}

// Sets up the two offset fields and their unit popups once, from Init. Later refreshes go through
// UpdateTextOffset, which leaves the popups alone and so adds no second pane for them.
void TessoloDialog::_offsetItems()
{
    for (int axis = 0; axis < 2; ++axis) {
        const long field = axis == 0 ? 17 : 18, popup = axis == 0 ? 19 : 20;
        // The largest image size, converted from pixels to the field's unit, bounds the offset in
        // both directions, so negative offsets can be typed.
        const double limit = UUnitConvert::Convert(sImageMaxSize, _records.resolution, _base(axis == 0), 0,
                                                   short(_offsetUnit[axis]));
        if (wxControl* item = Item(field))
            Items().ShowUnits(item, false);
        SetNumber(field, _offsetValue[axis], -limit, limit, 3);
        if (wxControl* units = Item(popup)) {
            FillPopupUnits(Items(), units, true);
            Keep(std::make_unique<PopupPane>(Items(), units, -1));
            SelectItemPopup(Items(), units, _offsetUnit[axis]);
        }
    }
}

void TessoloDialog::UpdateValueRapport()
{
    // The model holds the drop while it is edited; this writes it into the tile record, and
    // _applyDrop relies on that to detect a change.
    _model.Accept(_records.rapport);
}

void TessoloDialog::UpdateTextRapport()
{
    ShowDrop(8, 10, 9, 11);
}

void TessoloDialog::UpdateTextRepeats()
{
    const qelTypes::VRect& f = _records.rapport.finalRect;
    // Lengths are shown at the first repeat resolution, or at the document's own when none is set.
    // The tile is scaled to match: 400 pixels at 300 become 200 at 150, so a final width of 1000
    // pixels counts as 5.00 repeats.
    const double first = _records.repeat.firstResolution > 0 ? _records.repeat.firstResolution : _records.resolution;
    const double scale = _records.resolution > 0 ? first / _records.resolution : 1;
    const double tileW = _tileWidth * scale, tileH = _tileHeight * scale;
    const int32_t unit = _records.rulerUnit;
    const auto length = [&](double pixels, double base) {
        char text[96];
        std::snprintf(text, sizeof text, "%.3f %s", UUnitConvert::Convert(pixels, first, base, 0, short(unit)),
                      String(17000 + unit).c_str());
        return std::string(text);
    };
    SetText(34, length(f.left, tileW));
    SetText(35, length(f.top, tileH));
    const auto size = [&](double pixels, double base) {
        char repeats[64];
        // A tile side that is not positive shows 0.00 repeats instead of dividing by it.
        std::snprintf(repeats, sizeof repeats, " (%.2f)", base > 0 ? pixels / base : 0.0);
        return length(pixels, base) + repeats;
    };
    SetText(36, size(f.right - f.left, tileW));
    SetText(37, size(f.bottom - f.top, tileH));
    ShowResolutions(38, _records.repeat, _firstPercentage, _secondPercentage, _records.rapport.showLines);
}

void TessoloDialog::UpdateTextOffset()
{
    for (int axis = 0; axis < 2; ++axis) {
        const long field = axis == 0 ? 17 : 18;
        const double limit = UUnitConvert::Convert(sImageMaxSize, _records.resolution, _base(axis == 0), 0,
                                                   short(_offsetUnit[axis]));
        SetNumber(field, _offsetValue[axis], -limit, limit, 3);
        if (wxControl* item = Item(field))
            Items().Activate(item, false);
    }
}

void TessoloDialog::NotifyRapportMessage()
{
    // Listeners get a copy, so one that writes to the data does not alter the record. The copy
    // lives only for the broadcast, and a listener must not keep the pointer.
    qelTypes::TVRapportInfo tile = _records.rapport;
    Broadcast(kMsgRapport, &tile);
}

void TessoloDialog::NotifyOffsetMessage()
{
    qelTypes::VPoint offset{_records.rapport.offsetVertical, _records.rapport.offsetHorizontal};
    Broadcast(kMsgOffset, &offset);
}

// Commits an edit of the drop. The caller passes the tile as it was before the edit; if the model
// yields the same tile, nothing is redrawn or broadcast and the script data does not mark the drop
// as given.
void TessoloDialog::_applyDrop(const qelTypes::TVRapportInfo& before)
{
    UpdateValueRapport();
    if (std::memcmp(&before, &_records.rapport, sizeof before) == 0)
        return;
    if (wxControl* alert = Item(7))
        Items().Invalidate(alert);
    NotifyRapportMessage();
    _plugin.ScriptData().dropGiven = 1;
}

// Expects the new pixel offset to be in the record already. It makes no comparison, so callers
// that want to skip an unchanged offset check for that first.
void TessoloDialog::_applyOffset()
{
    NotifyOffsetMessage();
    _plugin.ScriptData().offsetGiven = 1;
}

// Takes offsets that come from outside the number fields. Each handled message stores whole
// pixels, then the field values are derived from them, shown and broadcast; an unknown message
// returns before any of this.
void TessoloDialog::ListenToMessage(int32_t message, void* data)
{
    qelTypes::TVRapportInfo& t = _records.rapport;
    switch (message) {
    case kMsgOffset: {
        if (!data)
            return;
        const auto* p = static_cast<const qelTypes::VPoint*>(data);
        t.offsetVertical = p->v;
        t.offsetHorizontal = p->h;
        break;
    }
    case OffsetZeroPushButtonPane::kMessage:
        t.offsetVertical = t.offsetHorizontal = 0;
        break;
    case OffsetHalfHPushButtonPane::kMessage:
        t.offsetVertical = 0;
        // The cast drops the fraction, so a tile 401 wide is offset by 200.
        t.offsetHorizontal = int32_t(_tileWidth * 0.5);
        break;
    case OffsetHalfVPushButtonPane::kMessage:
        t.offsetVertical = int32_t(_tileHeight * 0.5);
        t.offsetHorizontal = 0;
        break;
    case OffsetHalfHVPushButtonPane::kMessage:
        t.offsetVertical = int32_t(_tileHeight * 0.5);
        t.offsetHorizontal = int32_t(_tileWidth * 0.5);
        break;
    default:
        return;
    }
    _offsetValues();
    UpdateTextOffset();
    _applyOffset();
}

void TessoloDialog::_finalSize()
{
    // The sub-dialog works on copies, so leaving it with anything but 1 changes neither the
    // records nor the script data.
    qelTypes::TVRapportInfo tile = _records.rapport;
    qelTypes::TRepeatInfo repeat = _records.repeat;
    FinalSizeDialog sub(Suite(), Items(), Plugin(), tile, repeat, _records.resolution, _records.rulerUnit,
                        _records.resolutionUnit, sImageMaxSize);
    if (sub.Run(GetDialogRef()) == 1) {
        if (std::memcmp(&tile, &_records.rapport, sizeof tile) != 0 ||
            std::memcmp(&repeat, &_records.repeat, sizeof repeat) != 0) {
            _records.rapport = tile;
            _records.repeat = repeat;
            // The tile size and the percentages must be renewed before the texts that show them.
            _derived();
            UpdateTextRepeats();
            NotifyRapportMessage();
        }
        using M = FinalSizeDialogModel;
        const M& m = sub.Model();
        // The script data is filled on every confirmation, even if the tile and the repeat stayed
        // the same, because it records the values and units as entered.
        TRapportScriptData& s = _plugin.ScriptData();
        s.finalOriginHorizontal = m.Value(M::kLeft);
        s.finalOriginVertical = m.Value(M::kTop);
        s.finalOriginHorizontalUnit = ScriptUnit(m.Unit(M::kLeft));
        s.finalOriginVerticalUnit = ScriptUnit(m.Unit(M::kTop));
        s.finalWidth = m.Value(M::kWidth);
        s.finalHeight = m.Value(M::kHeight);
        s.finalWidthUnit = ScriptUnit(m.Unit(M::kWidth));
        s.finalHeightUnit = ScriptUnit(m.Unit(M::kHeight));
        // Fitting to the minimum repeat counts as giving a final size, just like typing one.
        s.finalGiven = m.sizeEdited ? 1 : (m.fitted ? 1 : 0);
        s.minimumRepeat = m.fitted ? 1 : 0;
        s.percentagesGiven = m.resolutionEdited ? 1 : 0;
        s.rapportPercentage = m.Percentage(M::kFirst);
        s.previewPercentage = m.Percentage(M::kSecond);
    }
    if (wxControl* banner = Item(3))
        Items().Activate(banner, true);
}

void TessoloDialog::Notify(qelADMNotifier* notifier)
{
    if (FollowInside(notifier))
        return;
    if (!IsUserChanged(notifier))
        return;
    // Copied before any case edits the model or the record, as _applyDrop needs the earlier tile
    // to compare with.
    const qelTypes::TVRapportInfo before = _records.rapport;
    const long id = ItemOf(notifier);
    switch (id) {
    case 1:
        End(1);
        break;
    case 2:
        End(2);
        break;
    case 8: {
        char text[256] = {};
        if (wxControl* item = Item(8))
            Items().GetText(item, text, sizeof text);
        _model.Parse(unmarked(text));
        // A drop typed as a fraction moves the unit popup to entry 6, so that the popup agrees
        // with the text.
        if (_model.IsFraction())
            if (wxControl* popup = Item(10))
                SelectItemPopup(Items(), popup, 6);
        _applyDrop(before);
        break;
    }
    case 9:
    case 11: {
        const bool horizontal = id == 9;
        if (horizontal != _model.horizontal()) {
            _model.SetHorizontal(horizontal);
            _applyDrop(before);
        }
        // Runs even if the direction already chosen was clicked again, so that the two buttons
        // show the model's state.
        UpdateTextRapport();
        break;
    }
    case 10:
        _model.SetUnit(Selection(10));
        UpdateTextRapport();
        ActivateAndSelect(8);
        _applyDrop(before);
        break;
    case 16:
        // Any answer but 1 leaves the dialog open and the origin unset.
        if (_plugin.Ask(int32(kSetOriginQuestion)) == 1) {
            _records.setOrigin = 1;
            End(16);
        }
        break;
    case 17:
    case 18: {
        const int axis = id == 17 ? 0 : 1;
        const double value = Number(id);
        if (value == _offsetValue[axis])
            break;
        _offsetValue[axis] = value;
        // The record takes the nearest whole pixel while _offsetValue keeps the number as typed.
        // An entry that works out at 10.6 pixels stores 11, and the field does not jump to a
        // rounded value.
        const int32_t pixels = int32_t(std::lround(UUnitConvert::Convert(value, _records.resolution,
                                                                         _base(axis == 0), short(_offsetUnit[axis]), 0)));
        (axis == 0 ? _records.rapport.offsetHorizontal : _records.rapport.offsetVertical) = pixels;
        _applyOffset();
        break;
    }
    case 19:
    case 20: {
        const int axis = id == 19 ? 0 : 1;
        const int32_t unit = Selection(id);
        // Must run before _offsetUnit is overwritten, since it converts from the old unit. The
        // offset itself stays put: 1 inch at 300 pixels per inch becomes 2.54 cm.
        _offsetValue[axis] = UUnitConvert::Convert(_offsetValue[axis], _records.resolution, _base(axis == 0),
                                                   short(_offsetUnit[axis]), short(unit));
        _offsetUnit[axis] = unit;
        const long field = axis == 0 ? 17 : 18;
        const double limit =
            UUnitConvert::Convert(sImageMaxSize, _records.resolution, _base(axis == 0), 0, short(unit));
        SetNumber(field, _offsetValue[axis], -limit, limit, 3);
        ActivateAndSelect(field);
        const int32_t pixels = int32_t(std::lround(
            UUnitConvert::Convert(_offsetValue[axis], _records.resolution, _base(axis == 0), short(unit), 0)));
        int32_t& stored = axis == 0 ? _records.rapport.offsetHorizontal : _records.rapport.offsetVertical;
        // A change of unit normally gives the same pixels, 300 in that example, and then nothing
        // is broadcast. Only a difference from rounding is stored and passed on.
        if (pixels != stored) {
            stored = pixels;
            _applyOffset();
        }
        break;
    }
    case 27: {
        // Detection fills a copy, from which only the direction and the drop fraction are used.
        // The model is rebuilt from them in the unit now selected, and _applyDrop then carries the
        // result into the record.
        qelTypes::TVRapportInfo detected = _records.rapport;
        if (_plugin.ExecuteRappDetection(detected, GetDialogRef())) {
            qelTypes::TVRapportInfo drop = _records.rapport;
            drop.horizontal = detected.horizontal;
            drop.dropNumerator = detected.dropNumerator;
            drop.dropDenominator = detected.dropDenominator;
            _model = RapportDialogModel(drop, sImageMaxSize, _records.resolution, _model.unit());
            UpdateTextRapport();
            _applyDrop(before);
        }
        break;
    }
    case 33:
        _finalSize();
        break;
    case 64:
        // The record is toggled and the box is set from it, so the record decides what is shown.
        _records.automatic.enabled = _records.automatic.enabled ? 0 : 1;
        if (wxControl* box = Item(64))
            Items().SetBooleanValue(box, _records.automatic.enabled != 0);
        break;
    case 65: {
        char text[256] = {};
        if (wxControl* layers = Item(65))
            Items().GetText(layers, text, sizeof text);
        std::snprintf(_records.automatic.referenceLayer, sizeof _records.automatic.referenceLayer, "%s",
                      unmarked(text).c_str());
        break;
    }
    default:
        break;
    }
}

// Saves and hands back the dialog's state before anything is torn down. It does not look at which
// button ended the dialog.
void TessoloDialog::Destroy()
{
    if (_preview && _preview->ColorButton()) {
        ADMRGBColor colour{};
        // The guide colour is read from the button, so this has to happen while the preview still
        // exists. It goes both to the plug-in and to the preferences.
        _preview->ColorButton()->GetColor(&colour);
        const uint16_t rgb[3] = {colour.red, colour.green, colour.blue};
        _plugin.SetGuideColor(rgb);
        CStPrefFileXML::SetUInt16("Interface.GuidesColor.red", rgb[0]);
        CStPrefFileXML::SetUInt16("Interface.GuidesColor.green", rgb[1]);
        CStPrefFileXML::SetUInt16("Interface.GuidesColor.blue", rgb[2]);
    }
    PreviewPane* pane = _preview ? _preview->GetPreviewPane() : nullptr;
    // Without a preview pane the stored choice becomes false.
    CStPrefFileXML::SetBool(kDrawTileKey, pane && pane->GetDrawTileEnable());
    // Written now: the file is otherwise written only when the plug-in
    // unloads, and a session that ends without an unload loses the choice.
    if (const int16_t err = CStPrefFileXML::Save())
        std::fprintf(stderr, "Rapport: the preferences were not saved (%d)\n", int(err));
    // What the run reads back.
    _records.dropUnit = ScriptUnit(_model.unit());
    _records.dropNumerator = _model.value();
    _records.dropDenominator = _model.denominator();
    _records.horizontal = _model.horizontal() ? 1 : 0;
    // These are the field values in the units chosen in the popups, not the pixel offsets kept in
    // the tile record.
    _records.offsetHorizontal = _offsetValue[0];
    _records.offsetVertical = _offsetValue[1];
    _records.offsetHorizontalPopup = _offsetUnit[0];
    _records.offsetVerticalPopup = _offsetUnit[1];
    if (_pipeline.frame)
        _pipeline.frame->RemoveListener(this);
    // The offset buttons are released before the base class tears down its part, and the preview
    // after it.
    _offsetButtons.clear();
    RepeatDialogBase::Destroy();
    _preview.reset();
}
