/*
 * Drives the main dialog from the run's records: Init measures, lays out and fills the controls
 * and builds the preview, Notify turns each user edit into a change of the records, and Destroy
 * hands the results back. Drop edits go through _model and reach the tile record in _dropChanged,
 * while the two sub-dialogs edit copies that are taken over only when accepted. Changes reach the
 * preview as broadcasts, so listeners must be registered before the first one is sent. The step
 * sizes cached by _steps feed the texts and the automatic minimum, and must be refreshed whenever
 * the distances or resolutions change.
 */
#include "IterelleDialog.h"

#include "IterelleExports.h"
#include "IterelleDocumentName.h"
#include "IterellePreviewGroup.h"

#include "CPILayerFilterCTNR.h"
#include "CStPrefFileXML.h"
#include "ColorSwatchPanes.h"
#include "DistanceDialog.h"
#include "FinalSizeDialog.h"
#include "GlobalsADMItem.h"
#include "ItemTextFormat.h"
#include "PSDocumentInfo.h"
#include "PopupPanes.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "RapportDialog.h"
#include "TogglePanes.h"
#include "UDialogBanner.h"
#include "RepeatDialogDisplays.h"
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

constexpr uint32_t kMultiply = 0x4D6C7470;  // 'Mltp'
constexpr int16_t kSkinDark = 2;

constexpr uint32_t K(const char (&c)[5])
{
    // The first character lands in the top byte, so "Grys" gives 0x47727973. The casts through
    // uint8_t keep a negative char from spreading its sign over the other bytes.
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

// The host's mode number of the preview for a document mode.
int PreviewMode(uint32_t mode)
{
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
    case K("Mlth"):
        return 7;
    // Any code without a case, RGBC and RGBF included, is shown as 3.
    default:
        return 3;
    }
}

} // namespace

// The plug-in and the records are held by reference and must outlive the dialog; the preview
// pipeline is copied, though the objects it points to stay with the run.
IterelleDialog::IterelleDialog(IterellePlugin& plugin, IterellePlugin::TDialogRecords& records,
                               const TIterellePreview& preview)
    : RepeatMainDialog(plugin.DialogSuite(), plugin.ItemSuite(), plugin.PluginRef(), kDialogID, records.rapport,
                       sImageMaxSize, records.resolution, records.rulerUnit),
      _plugin(plugin), _records(records), _pipeline(preview)
{
    iterelle::CopyDocumentName(_name, records.newName);
}

// Defined here, where IterellePreviewGroup is a complete type; the header only declares it, which
// is not enough for unique_ptr to delete it.
IterelleDialog::~IterelleDialog() = default;

void IterelleDialog::_steps()
{
    const qelTypes::VRect& t = _records.rapport.rapportRect;
    const qelTypes::TRepeatInfo& r = _records.repeat;
    // A missing resolution counts as 72, which also keeps the divisions below away from zero.
    const double resolution = _records.resolution > 0 ? _records.resolution : 72;
    _outputPercentage = r.firstResolution * 100 / resolution;
    _previewPercentage = r.secondResolution * 100 / resolution;
    _tileWidth = t.right - t.left;
    _tileHeight = t.bottom - t.top;
    // A step is the tile plus its gap, in output pixels. A 1000 pixel tile with a gap of 200 at
    // 300 ppi, put out at 150, gives 1200 * 150 / 300 = 600.
    _stepH = (_tileWidth + r.horizontalDistance) * r.firstResolution / resolution;
    _stepV = (_tileHeight + r.verticalDistance) * r.firstResolution / resolution;
}

std::string IterelleDialog::_length(double pixels, double resolution, double reference)
{
    const int32_t unit = _records.rulerUnit;
    // The temporary returned by String lives until the snprintf statement ends, so its c_str()
    // stays valid for the call.
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %s", UUnitConvert::Convert(pixels, resolution, reference, 0, short(unit)),
                  String(17000 + unit).c_str());
    return text;
}

void IterelleDialog::_layout()
{
    // Must run before _createPreview, which reads the main display's rectangle to work out the
    // growth.
    _displays = CoverRepeatDialogDisplays(Suite(), Items(), GetDialogRef(), 5);
}

void IterelleDialog::_style()
{
    for (long id : {4L, 35L, 44L, 61L, 73L})
        if (wxControl* line = Item(id))
            Items().SetItemBackgroundColour(line, *GlobalsADMItem::ColorPart(11));
    for (long id : {34L, 43L, 60L, 72L})
        if (wxControl* title = Item(id))
            SetTextTitleGroupStyleWithSeparator(Items(), title, Item(id + 1));
    if (wxControl* small = Item(63))
        Items().SetFont(small, 6);
    UpdateDialogBanner(Suite(), Items(), GetDialogRef(), 5, 6, "8.5", "",
                       BannerPictureOfPluginFile(PluginFilePath(Plugin())), 10);
}

void IterelleDialog::_createPreview()
{
    const TDocumentInfo& doc = _plugin.DocumentInfo();
    // Starts from the plug-in's channel map, then clears its selection so that it names whole
    // sets: multichannel documents use the extra entry, all others the second and third groups.
    _layerMap = _plugin.ChannelMap();
    _layerMap.mode = -1;
    _layerMap.composite = _layerMap.transparency = _layerMap.groups[0] = _layerMap.groups[1] =
        _layerMap.groups[2] = _layerMap.extra = _layerMap.further = 0;
    if (doc.mode == K("Mlth")) {
        _layerMap.extra = IterelleRepeat::kAllChannels;
    } else {
        _layerMap.groups[1] = IterelleRepeat::kAllChannels;
        _layerMap.groups[2] = IterelleRepeat::kAllChannels;
    }
    // This map stays as the plug-in gives it. The preview group receives the address of both maps;
    // they are declared before _preview and therefore destroyed after it.
    _documentMap = _plugin.ChannelMap();
    // The final rectangle is at the output resolution; the preview counts document pixels.
    qelTypes::VRect limits = _records.rapport.finalRect;
    // A document at 300 ppi put out at 150 scales by 2, so a final width of 600 becomes 1200
    // document pixels. Without both resolutions the rectangle is left as it is.
    if (_records.repeat.firstResolution > 0 && _records.resolution > 0)
        UScale::ScaleVRect(limits, _records.resolution / _records.repeat.firstResolution);
    _preview = std::make_unique<IterellePreviewGroup>(
        Items(), Item(64), Item(65), Item(66), Item(67), Item(68), Item(69), Item(70), Item(71), Item(81),
        _plugin.Channels(), 0, limits, &_layerMap, PreviewMode(doc.mode), _pipeline.profileDescription.c_str(),
        doc.width, doc.height, doc.resolution, &_documentMap, _pipeline.draw, short(_records.rulerUnit),
        _pipeline.filters, _pipeline.components);
    PreviewPane* pane = _preview->GetPreviewPane();
    unsigned char tiles = 0;
    CStPrefFileXML::GetBoolean(kDrawTileKey, &tiles);
    if (pane)
        pane->SetDrawTileEnable(tiles);
    AddListener(_preview.get());
    // The reader and the coloration follow the preview's channel menu, not the dialog's own
    // broadcasts.
    if (_pipeline.reader)
        _preview->ChannelMenu()->AddListener(_pipeline.reader);
    if (_pipeline.coloration)
        _preview->ChannelMenu()->AddListener(_pipeline.coloration);
    ADMRect designed{};
    Suite().GetBoundsRect(GetDialogRef(), &designed);
    // A main display whose bottom and right are both 0 counts as not set, and no growth is sent.
    // Otherwise the height difference comes first, then the width: a display 1080 high over a
    // dialog designed at 700 gives 380.
    if (!(_displays.main.bottom == 0 && _displays.main.right == 0)) {
        // The growth of the main display over the designed dialog.
        int16_t growth[2] = {int16_t((_displays.main.bottom - _displays.main.top) - _designedHeight),
                             int16_t((_displays.main.right - _displays.main.left) - _designedWidth)};
        Broadcast(kMsgGrowth, growth);
    }
    KeepInside();
    // The pane joins after the growth message, so it does not receive that one from this dialog.
    if (pane)
        AddListener(pane);
}

int IterelleDialog::Init()
{
    // Comes first because the repeat texts, the distance texts and the tile size all read the
    // values it caches.
    _steps();
    ADMRect designed{};
    Suite().GetBoundsRect(GetDialogRef(), &designed);
    // The designed size has to be taken before _layout spreads the dialog over the display;
    // afterwards the growth could no longer be calculated.
    _designedHeight = designed.bottom - designed.top;
    _designedWidth = designed.right - designed.left;
    Style({25, 26, 27, 28, 29, 30, 31, 32, 33, 41, 42, 54, 55, 56, 57, 58, 59, 77, 78, 79});
    _layout();
    // Registered before _createPreview, which may already broadcast the growth.
    if (_pipeline.repeater)
        AddListener(_pipeline.repeater);
    _style();
    _createPreview();

    SetText(37, _name);
    if (wxControl* units = Item(39)) {
        FillPopupUnits(Items(), units, true);
        Keep(std::make_unique<PopupPane>(Items(), units, -1));
    }
    UpdateTextRapport();
    if (wxControl* box = Item(17)) {
        auto pane = std::make_unique<CheckBoxPane>(Items(), box, _minimum);
        // Keep takes over the pane, so _minimumBox is only a borrowed pointer.
        _minimumBox = pane.get();
        Keep(std::move(pane));
        Items().SetBooleanValue(box, _minimum);
    }
    // Clearing the lowest bit makes skins 2 and 3 both count as dark; their icons are numbered 100
    // higher, so 16121 becomes 16221.
    const int16_t skinOffset = (GlobalsADMItem::Skin() & ~1) == kSkinDark ? 100 : 0;
    // Detection is offered only for a tile that has not been moved in either direction.
    const bool noOffset = _records.rapport.offsetHorizontal == 0 && _records.rapport.offsetVertical == 0;
    if (wxControl* detect = Item(80)) {
        Keep(std::make_unique<IconPushButtonPane>(Items(), detect, 16121 + skinOffset, 16122 + skinOffset,
                                                  16123 + skinOffset, nullptr, noOffset));
        Items().Enable(detect, noOffset);
    }
    // The drop of a tile moved off its origin is not edited here.
    if (_records.rapport.offsetHorizontal != 0)
        for (long id : {62L, 39L, 38L, 40L, 80L})
            if (wxControl* item = Item(id))
                Items().Enable(item, false);
    InstallAlert(36);
    if (wxControl* colour = Item(51)) {
        auto pane = std::make_unique<ColorPane>(Items(), colour);
        unsigned char bytes[4] = {_records.repeat.color[0], _records.repeat.color[1], _records.repeat.color[2],
                                  _records.repeat.color[3]};
        char profile[256] = {};
        // A description longer than 255 bytes is cut to fit, with its terminator kept.
        std::snprintf(profile, sizeof profile, "%s", _pipeline.profileDescription.c_str());
        pane->SetColor(bytes, _records.repeat.colorSpace, profile, nullptr, nullptr);
        Keep(std::move(pane));
        // The swatch only displays the colour; a new one arrives through _distance.
        Items().Enable(colour, false);
    }
    UpdateTextRepeats();
    UpdateTextDistance();
    ShowTileSize(74, 75, 76, _tileWidth, _tileHeight, _records.resolution, _records.rulerUnit);

    ButtonPanes({1, 2, 3, 7, 45});
    FinishMain({37, 62, 67});
    // The first full broadcast waits until the listeners are registered and the controls are
    // filled.
    NotifyRapportMessage();
    return 0;
}

void IterelleDialog::UpdateValueRapport()
{
    // Brings the model's drop into the tile record. Code that compares the record with an earlier
    // copy must call this first.
    _model.Accept(_records.rapport);
}

void IterelleDialog::UpdateTextRapport()
{
    ShowDrop(62, 39, 38, 40);
}

void IterelleDialog::CalculateRapportMinimum()
{
    qelTypes::TVRapportInfo& t = _records.rapport;
    // Without a denominator there is no drop to work from, and the final rectangle keeps its
    // earlier value.
    if (t.dropDenominator == 0)
        return;
    // The factors are widened to 64 bits before multiplying, so large values cannot overflow an
    // int32.
    const double k = double(int64_t(t.dropNumerator) * int64_t(t.dropDenominator));
    // The side that grows depends on the drop's direction. With steps of 600 by 400 and a drop of
    // 1/2, a horizontal drop gives 600 by 800 and a vertical one 1200 by 400.
    const double width = t.horizontal ? _stepH : _stepH * k;
    const double height = t.horizontal ? _stepV * k : _stepV;
    // The rectangle is listed top, left, bottom, right, so the height precedes the width;
    // fractions of a pixel are dropped.
    t.finalRect = qelTypes::VRect{0, 0, int32_t(height), int32_t(width)};
}

void IterelleDialog::UpdateTextRepeats()
{
    const qelTypes::VRect& f = _records.rapport.finalRect;
    // The final rectangle counts output pixels, so its lengths are converted at the output
    // resolution and not at the document's.
    const double output = _records.repeat.firstResolution;
    SetText(8, _length(f.left, output, _stepH));
    SetText(9, _length(f.top, output, _stepV));
    const auto size = [&](double pixels, double step) {
        std::string text = _length(pixels, output, step);
        char repeats[64];
        // Adds how many steps fit into the size: 1500 pixels over a step of 600 show as (2.50). A
        // step of zero shows 0.00 instead of dividing.
        std::snprintf(repeats, sizeof repeats, " (%.2f)", step > 0 ? pixels / step : 0.0);
        return text + repeats;
    };
    SetText(10, size(f.right - f.left, _stepH));
    SetText(11, size(f.bottom - f.top, _stepV));
    ShowResolutions(12, _records.repeat, _outputPercentage, _previewPercentage, _records.rapport.showLines);
}

void IterelleDialog::UpdateTextDistance()
{
    const qelTypes::TRepeatInfo& r = _records.repeat;
    const bool relative = r.gapFlag != 0;
    // With gapFlag set the gap itself is shown, otherwise the distance from one tile to the next:
    // a 1000 pixel tile with a gap of 200 shows 200 or 1200.
    SetText(46, _length(relative ? r.horizontalDistance : _tileWidth + r.horizontalDistance, _records.resolution,
                        _tileWidth));
    SetText(47, _length(relative ? r.verticalDistance : _tileHeight + r.verticalDistance, _records.resolution,
                        _tileHeight));
    SetText(48, String(relative ? 17040 : 17041));
    SetText(50, String(17020 + r.direction));
    SetText(49, String(r.blendMode == kMultiply ? 17031 : 17030));
    if (wxControl* colour = Item(51))
        Items().Invalidate(colour);
}

void IterelleDialog::NotifyRapportMessage()
{
    // Listeners receive pointers to local copies. They cannot alter the records through them, and
    // must copy whatever they need after the call.
    qelTypes::TVRapportInfo tile = _records.rapport;
    qelTypes::VRect final = tile.finalRect;
    if (_records.repeat.firstResolution > 0 && _records.resolution > 0)
        UScale::ScaleVRect(final, _records.resolution / _records.repeat.firstResolution);
    double zoom = 1;
    ADMRect preview{};
    if (wxControl* item = Item(64))
        Items().GetBoundsRect(item, &preview);
    const double fw = final.right - final.left, fh = final.bottom - final.top;
    // Fits the final rectangle into the preview less 4 pixels each way and never enlarges it. A
    // preview of 804 by 604 and a design of 1600 by 1000 give 0.5 and 0.6, so 0.5 is taken.
    if (fw > 0 && fh > 0)
        zoom = std::min({(preview.right - preview.left - 4) / fw, (preview.bottom - preview.top - 4) / fh, 1.0});
    zoom = CutZoom(zoom);
    UScale::ZoomAjust(zoom);
    // Stored after both adjustments, so Zoom() returns the same value that is handed to the
    // broadcast.
    _zoom = zoom;
    Broadcast(kMsgRapport, &tile);
    Broadcast(kMsgFinalRect, &final);
    Broadcast(kMsgZoom, &zoom);
}

void IterelleDialog::NotifyDistanceMessage()
{
    // Only the repeat record is sent, again as a copy; the tile, final rectangle and zoom messages
    // belong to NotifyRapportMessage.
    qelTypes::TRepeatInfo repeat = _records.repeat;
    Broadcast(kMsgRepeat, &repeat);
}

void IterelleDialog::_dropChanged(const qelTypes::TVRapportInfo& before, bool always)
{
    UpdateValueRapport();
    // The minimum is recalculated before the comparison below, so a final size that changed with
    // the drop also counts as a change.
    if (_minimum) {
        CalculateRapportMinimum();
        UpdateTextRepeats();
    }
    // An edit that leaves the record byte for byte the same sends nothing and does not mark the
    // drop as given, unless the caller forces it with always.
    if (!always && std::memcmp(&before, &_records.rapport, sizeof before) == 0)
        return;
    if (wxControl* alert = Item(36))
        Items().Invalidate(alert);
    NotifyRapportMessage();
    _plugin.ScriptData().dropGiven = 1;
}

void IterelleDialog::_finalSize()
{
    qelTypes::TVRapportInfo tile = _records.rapport;
    qelTypes::TRepeatInfo repeat = _records.repeat;
    FinalSizeDialog sub(Suite(), Items(), Plugin(), tile, repeat, _records.resolution, _records.rulerUnit, 0,
                        sImageMaxSize);
    // Any result but 1 drops the copies and leaves the records and the script data untouched.
    if (sub.Run(GetDialogRef()) != 1)
        return;
    // The display and the preview are refreshed only for a real difference; the script values
    // further down are written after every accepted run.
    if (std::memcmp(&tile, &_records.rapport, sizeof tile) != 0 ||
        std::memcmp(&repeat, &_records.repeat, sizeof repeat) != 0) {
        _records.rapport = tile;
        _records.repeat = repeat;
        // The resolutions may have changed, so the steps must be renewed before the texts that
        // divide by them.
        _steps();
        UpdateTextRepeats();
        NotifyRapportMessage();
    }
    using M = FinalSizeDialogModel;
    const M& m = sub.Model();
    TIterelleScriptData& s = _plugin.ScriptData();
    s.finalOriginHorizontal = m.Value(M::kLeft);
    s.finalOriginVertical = m.Value(M::kTop);
    s.finalOriginHorizontalUnit = ScriptUnit(m.Unit(M::kLeft));
    s.finalOriginVerticalUnit = ScriptUnit(m.Unit(M::kTop));
    s.finalWidth = m.Value(M::kWidth);
    s.finalHeight = m.Value(M::kHeight);
    s.finalWidthUnit = ScriptUnit(m.Unit(M::kWidth));
    s.finalHeightUnit = ScriptUnit(m.Unit(M::kHeight));
    s.minimumRepeat = m.fitted ? 1 : 0;
    // The size counts as given when it was edited or fitted; the resolution has its own mark, so
    // accepting without an edit sets neither.
    if (m.sizeEdited || m.fitted)
        s.finalGiven = 1;
    if (m.resolutionEdited)
        s.resolutionGiven = 1;
    s.outputPercentage = m.Percentage(M::kFirst);
    s.previewPercentage = m.Percentage(M::kSecond);
}

void IterelleDialog::_distance()
{
    qelTypes::TRepeatInfo repeat = _records.repeat;
    // A description of more than 256 bytes is not passed on to the sub-dialog.
    const std::string profile =
        _pipeline.profileDescription.size() > 256 ? std::string() : _pipeline.profileDescription;
    DistanceDialog sub(Suite(), Items(), Plugin(), repeat, _records.rapport.rapportRect, _records.resolution,
                       _records.rulerUnit, 0, profile);
    if (sub.Run(GetDialogRef()) != 1)
        return;
    if (std::memcmp(&repeat, &_records.repeat, sizeof repeat) != 0) {
        _records.repeat = repeat;
        // New distances change the step sizes, which the repeat counts in UpdateTextRepeats depend
        // on.
        _steps();
        UpdateTextRepeats();
        UpdateTextDistance();
        NotifyDistanceMessage();
    }
    using M = DistanceDialogModel;
    const M& m = sub.Model();
    TIterelleScriptData& s = _plugin.ScriptData();
    s.distanceHorizontal = m.Value(M::kHorizontal);
    s.distanceVertical = m.Value(M::kVertical);
    s.distanceHorizontalUnit = ScriptUnit(m.Unit(M::kHorizontal));
    s.distanceVerticalUnit = ScriptUnit(m.Unit(M::kVertical));
    s.relative = repeat.gapFlag ? 1 : 0;
    s.blend = repeat.blendMode;
    static constexpr uint32_t kDirections[] = {0x44725244, 0x44725255, 0x44724C44, 0x44724C55}; // DrRD DrRU DrLD DrLU
    // Guards the table index: direction 2 stores DrLD, and a value outside 0 to 3 leaves the
    // recorded direction as it was.
    if (repeat.direction >= 0 && repeat.direction <= 3)
        s.direction = kDirections[repeat.direction];
    s.colorSpace = repeat.colorSpace;
    std::memcpy(s.color, repeat.color, sizeof s.color);
    s.distanceGiven = 1;
}

void IterelleDialog::Notify(qelADMNotifier* notifier)
{
    // Notifications handled by FollowInside end here, before the test for a user change.
    if (FollowInside(notifier))
        return;
    if (!IsUserChanged(notifier))
        return;
    // Taken before any case runs, so that _dropChanged can compare the record with its state
    // before this edit.
    const qelTypes::TVRapportInfo before = _records.rapport;
    switch (ItemOf(notifier)) {
    case 1:
        End(1);
        break;
    case 2:
        End(2);
        break;
    case 3:
        // The question comes up only when the name is found among the open documents; any answer
        // but 1 leaves the dialog open.
        if (PSGetDocumentIndexByName(_name) < 0 || _plugin.Ask(16000) == 1)
            End(3);
        break;
    case 7:
        _finalSize();
        break;
    case 17:
        _minimum = !_minimum;
        // Switching the minimum on recalculates the size at once; switching it off keeps the last
        // calculated rectangle.
        if (_minimum) {
            CalculateRapportMinimum();
            UpdateTextRepeats();
            NotifyRapportMessage();
        }
        _plugin.ScriptData().minimumRepeat = _minimum ? 1 : 0;
        _plugin.ScriptData().finalGiven = 1;
        if (wxControl* box = Item(17))
            Items().SetBooleanValue(box, _minimum);
        break;
    case 37: {
        char text[256] = {};
        if (wxControl* item = Item(37))
            Items().GetText(item, text, sizeof text);
        // Steps over a UTF-8 byte order mark, which would otherwise become the first three bytes
        // of the document name.
        const char* name = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
        iterelle::CopyDocumentName(_name, name);
        break;
    }
    case 38:
    case 40: {
        const bool horizontal = ItemOf(notifier) == 38;
        // Choosing the direction already in force only redraws the controls, with no broadcast and
        // no script mark.
        if (horizontal == _model.horizontal()) {
            UpdateTextRapport();
            break;
        }
        _model.SetHorizontal(horizontal);
        UpdateTextRapport();
        // Forced, so a change of direction is announced even if the record compares equal.
        _dropChanged(before, true);
        break;
    }
    case 39: {
        _model.SetUnit(Selection(39));
        UpdateTextRapport();
        ActivateAndSelect(62);
        // A change of unit alone need not alter the record; it is announced regardless only while
        // the automatic minimum is on.
        _dropChanged(before, _minimum);
        break;
    }
    case 62: {
        char text[256] = {};
        if (wxControl* item = Item(62))
            Items().GetText(item, text, sizeof text);
        const char* entered = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
        _model.Parse(entered);
        // A typed fraction moves the popup to the fraction unit, whatever unit was selected
        // before.
        if (_model.IsFraction())
            if (wxControl* popup = Item(39))
                SelectItemPopup(Items(), popup, 6);
        _dropChanged(before, false);
        break;
    }
    case 45:
        _distance();
        break;
    case 80: {
        qelTypes::TVRapportInfo detected = _records.rapport;
        if (_plugin.ExecuteRappDetection(detected, GetDialogRef())) {
            // Only the direction and the fraction are taken from the detection; all other fields
            // keep the record's values.
            qelTypes::TVRapportInfo drop = _records.rapport;
            drop.horizontal = detected.horizontal;
            drop.dropNumerator = detected.dropNumerator;
            drop.dropDenominator = detected.dropDenominator;
            // The model is rebuilt, not just the record, because _dropChanged refreshes the record
            // from the model.
            _model = RapportDialogModel(drop, sImageMaxSize, _records.resolution, _records.rulerUnit);
            UpdateTextRapport();
            _dropChanged(before, false);
        }
        break;
    }
    default:
        break;
    }
}

void IterelleDialog::Destroy()
{
    CStPrefFileXML::SetBool(kMinimumKey, _minimum);
    PreviewPane* pane = _preview ? _preview->GetPreviewPane() : nullptr;
    // Without a preview pane the preference is stored as false.
    CStPrefFileXML::SetBool(kDrawTileKey, pane && pane->GetDrawTileEnable());
    // Written now: the file is otherwise written only when the plug-in
    // unloads, and a session that ends without an unload loses the choice.
    if (const int16_t err = CStPrefFileXML::Save())
        std::fprintf(stderr, "Repeat: the preferences were not saved (%d)\n", int(err));
    // The results the run reads back.
    std::memcpy(_records.newName, _name, sizeof _name);
    // Copied out while the model still holds the last accepted entry.
    _records.dropUnitPopup = _model.unit();
    _records.dropValue = _model.value();
    _records.dropDenominator = _model.denominator();
    _records.horizontal = _model.horizontal() ? 1 : 0;
    RepeatDialogBase::Destroy();
    // Released only after the base class has finished its own teardown, so the group still exists
    // while that runs.
    _preview.reset();
}
