/*
 * Paints the panels of a simulation into a layer view. DoPrepare brings one record per panel up to
 * date in the order of the panel list, then DoFilter refills each dirty tile from the source and
 * lets the valid records paint over it in that order. ListenToMessage changes the shared display
 * settings and dirties the view, and the records pick the settings up at the next DoPrepare. Image
 * textures come from a shared list, where a record holds at most one reference at a time.
 */
#include "CPILayerLumetra.h"

#include "CLayoutFillFromLumetra.h"
#include "CList.h"
#include "CLumetraPanel.h"
#include "CPIImageRectSharedList.h"
#include "CStConvertColor.h"
#include "NChecksum.h"
#include "LumetraFiles.h"
#include "NPath.h"
#include "UImageIterator.h"
#include "UPSDocumentInfo.h"
#include "UPSLayerProcs.h"
#include "UScale.h"
#include "UUnitConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The checksum that keys a texture: CRC-32 of the absolute path's UTF-8
// bytes after the byte-order mark.
uint32_t PathChecksum(const NString& path)
{
    // The path is brought to one encoding and made absolute first, so a relative and an absolute
    // spelling of the same file give the same key.
    NString utf8(path);
    utf8.Convert(NString::kEncodingUTF8);
    const NPath absolute = NPath(utf8).Absolute();
    NChecksum crc;
    crc.Update(absolute.DataBOM());
    return crc.Checksum();
}

int16_t Low16(int32_t v)
{
    // Keeps the low 16 bits and does not clamp: 70000 becomes 4464.
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}

} // namespace

// The document map is copied, but the shared lists and the channel infos are kept as given and
// used later. _rects is needed even by the destructor, so it must outlive this object.
CPILayerLumetra::CPILayerLumetra(CPIFileSharedList* files, CPIImageRectSharedList* rects, int32_t channels,
                                 double resolution, const TChannelMap* documentMap,
                                 const std::vector<TChannelInfo>* channelInfos, PSChannelPortsSuite1* suite,
                                 CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr), _files(files), _rects(rects), _channels(channels),
      _resolution(resolution), _documentMap(CopyMap(documentMap)), _channelInfos(channelInfos),
      _filter(std::make_unique<CLumetraFilter>())
{
}

CPILayerLumetra::~CPILayerLumetra()
{
    // Hands back the texture references that the records still hold in the shared list.
    for (auto& record : _records)
        DisposePanelFilterData(*record);
}

const TPanelFilterData* CPILayerLumetra::GetRecord(int32_t index) const
{
    return index >= 0 && index < CountRecords() ? _records[size_t(index)].get() : nullptr;
}

// Scales the distances of a rapport and narrows it to 16 bits, leaving counts and ratios alone. At
// scale 0.5 a tile from 0 to 200 becomes 0 to 100, while 3 repeats stay 3. The argument is a copy,
// so the caller's rapport is not changed.
qelTypes::TRapportInfo CPILayerLumetra::ScaledRapport16(qelTypes::TVRapportInfo v, double scale)
{
    // With a denominator of 0 the numerator is a plain distance: 40 becomes 20 at scale 0.5.
    // Otherwise the two form a ratio such as 1 over 2, which holds at any scale.
    if (v.dropDenominator == 0)
        UScale::ScaleLong(v.dropNumerator, scale);
    UScale::ScaleVRect(v.rapportRect, scale);
    UScale::ScaleVRect(v.finalRect, scale);
    qelTypes::VPoint offset{v.offsetVertical, v.offsetHorizontal};
    UScale::ScaleVPoint(offset, scale);
    qelTypes::TRapportInfo r{};
    r.horizontal = v.horizontal;
    r.dropNumerator = Low16(v.dropNumerator);
    r.dropDenominator = Low16(v.dropDenominator);
    r.showLines = v.showLines;
    r.showRepeats = v.showRepeats;
    const qelTypes::VRect& t = v.rapportRect;
    const qelTypes::VRect& f = v.finalRect;
    const int32_t tile[4] = {t.top, t.left, t.bottom, t.right}, final[4] = {f.top, f.left, f.bottom, f.right};
    for (int k = 0; k < 4; ++k) {
        r.rapportRect[k] = Low16(tile[k]);
        r.finalRect[k] = Low16(final[k]);
    }
    r.repeatsVertical = Low16(v.repeatsVertical);
    r.repeatsHorizontal = Low16(v.repeatsHorizontal);
    r.offsetVertical = Low16(offset.v);
    r.offsetHorizontal = Low16(offset.h);
    return r;
}

// --- Records ------------------------------------------------------------------------

void CPILayerLumetra::InitPanelFilterData(CLumetraPanel* panel, TPanelFilterData& record)
{
    // Disposing comes first, because the reset below would wipe the key and with it the only way
    // to return a held reference.
    DisposePanelFilterData(record);
    record = TPanelFilterData{};
    record.panel = panel;
    record.fillMode = panel ? panel->GetFillMode() : 0;
    // Only an image fill gets a reader. A record is therefore tied to the fill mode it was built
    // for, which UpdatePanelFilterData checks.
    if (record.fillMode == CLumetraPanel::kFillImage) {
        record.readerChain =
            std::make_unique<CPILayerFilterCTNR>(GetChannelPortsSuite(), GetMemoryController(), &_documentMap, nullptr);
        record.reader = std::make_unique<CPILayerFileSharedReader>(GetChannelPortsSuite(), GetMemoryController(), _files);
        record.readerChain->AddFilter(record.reader.get());
        record.reader->Enable(1);
    }
}

void CPILayerLumetra::DisposePanelFilterData(TPanelFilterData& record)
{
    // The chain holds a bare pointer to the reader, which the record owns, so the chain is emptied
    // and freed before the reader. Counting down keeps the remaining indices valid during removal.
    if (record.readerChain)
        for (int i = record.readerChain->CountFilters() - 1; i >= 0; --i)
            record.readerChain->DeleteFilter(i);
    record.readerChain.reset();
    record.reader.reset();
    // keyHeld keeps a reference from being returned twice, since a record can be disposed again by
    // InitPanelFilterData.
    if (record.keyHeld && _rects)
        _rects->RemoveImageRectRef(record.key);
    record.keyHeld = false;
}

int32_t CPILayerLumetra::_channelOf(const char* name) const
{
    const int32_t n = UPSDocumentInfo::GetChannelNoFromChannelInfo(name, _channelInfos);
    // A failed lookup must leave before the shift below, or -1 would become 0 and name a real
    // channel. With transparency present, a found index of 2 becomes 3.
    if (n < 0)
        return n;
    // The channel list leaves out the transparency channel that the
    // document's channel numbers count.
    return _documentMap.transparency != 0 ? n + 1 : n;
}

// Converts a colour to the space that belongs to the document mode, changing colour and space as a
// pair. Modes 1, 3 and 4 ask for spaces 4, 0 and 2; any other mode keeps the colour's present
// space and returns at once.
void CPILayerLumetra::_toDocument(uint8_t colour[4], int16_t* space, int32_t mode) const
{
    const int16_t target = mode == 1 ? 4 : mode == 3 ? 0 : mode == 4 ? 2 : *space;
    if (target == *space)
        return;
    // The conversion runs on a copy, so a failure leaves the old colour with its old space.
    uint8_t converted[4];
    std::memcpy(converted, colour, 4);
    if (CStConvertColor::ConvertColor(converted, *space, target, nullptr, nullptr, 0, 0, nullptr, 0, 0, false, 0,
                                      nullptr)) {
        std::memcpy(colour, converted, 4);
        *space = target;
    }
}

// Finds the panel's texture at scale s and fills the image part of the record. A panel without a
// usable file is no error: the record is marked invalid and kNoErr returned, because an error
// would stop SyncPanelFilterData before the remaining panels.
int16_t CPILayerLumetra::_updateImage(CLumetraPanel* panel, TPanelFilterData& record, double s)
{
    // Filter 0 is the reader that InitPanelFilterData added. A record built for another fill has
    // no chain and fails here.
    CPILayerFileSharedReader* reader = record.readerChain && record.readerChain->CountFilters() > 0
                                           ? dynamic_cast<CPILayerFileSharedReader*>(record.readerChain->GetFilter(0))
                                           : nullptr;
    if (!reader || !_rects)
        return kFailedErr;
    NString path;
    // The order of the tests matters: GetImageFile fills the path that SetFilePath and the file
    // test then use.
    if (!panel->HaveImageFile() || panel->GetImageFile(&path) != 0 || reader->SetFilePath(path) != 0 ||
        !lumetrafiles::IsRegularFile(path)) {
        record.valid = 0;
        return kNoErr;
    }
    CPILayerPort* port = reader->GetFileLayerPort();
    if (!port)
        return kFailedErr;
    // The scale is part of the key, so the same file at 0.5 and at 1.0 counts as two textures.
    TImageRectSharedKey key{};
    key.identifier = PathChecksum(path);
    key.rect = port->GetBounds();
    key.map = port->GetChannelMap();
    key.value = port->GetMode();
    key.rate = s;
    // An unchanged key keeps its reference, so repeated updates do not pile up references. When
    // the key changes the old one is returned first, and keyHeld is cleared before the new one is
    // added, so a failed add leaves nothing to give back.
    if (!(record.keyHeld && key == record.key)) {
        if (record.keyHeld)
            _rects->RemoveImageRectRef(record.key);
        record.keyHeld = false;
        record.key = key;
        if (const int16_t code = _rects->AddImageRectRef(key); code != kNoErr)
            return code;
        record.keyHeld = true;
    }
    if (const int16_t code = _rects->GetImageRectItem(key, record.readerChain.get(), &record.item); code != kNoErr)
        return code;
    record.filter.alphaPlane = record.item.transparencyPlane;
    record.filter.fillImageMode = static_cast<int16_t>(key.value);
    // With s = 0.5 and a panel scale of 2 the texture scale is 0.25. A panel scale of 0 would
    // divide by zero, so s is used alone.
    record.filter.textureScale = panel->GetScale() != 0 ? s / panel->GetScale() : s;
    qelTypes::TVRapportInfo rapport{};
    if (const int16_t code = reader->GetRapportInfo(&rapport); code != kNoErr)
        return code;
    record.filter.fillRepeat = ScaledRapport16(rapport, s);
    // Set only after each step has succeeded, because DoFilter passes the image on whenever this
    // is set.
    record.loaded = 1;
    return kNoErr;
}

// Refreshes one record for scale s and document mode n. A null or invisible panel leaves the
// record invalid without an error, so DoFilter skips it.
int16_t CPILayerLumetra::UpdatePanelFilterData(CLumetraPanel* panel, TPanelFilterData& record, double s, int32_t n)
{
    record.loaded = 0;
    record.valid = panel ? panel->GetVisible() : 0;
    if (!record.valid)
        return kNoErr;
    // A record built for another panel or fill mode has the wrong reader set-up. The error is a
    // signal to SyncPanelFilterData, which builds the record anew and tries again.
    if (record.panel != panel || record.fillMode != panel->GetFillMode()) {
        record.valid = 0;
        return kFailedErr;
    }
    int16_t code = kNoErr;
    // Mode 0 paints nothing, mode 1 paints without loading the panel's own fill, and mode 2 loads
    // that fill. In mode 1 loaded therefore stays 0 and DoFilter passes no image.
    switch (_visibleMode) {
    case 1:
        record.filter.textureScale = 1;
        record.valid = 1;
        break;
    case 0:
        record.valid = 0;
        return kNoErr;
    case 2:
        if (record.fillMode == CLumetraPanel::kFillImage) {
            // Both failures leave the switch here. An error clears the record below, while a
            // missing file keeps kNoErr and merely skips UpdateFilterFilterData.
            code = _updateImage(panel, record, s);
            if (code != kNoErr || !record.valid)
                break;
        } else if (record.fillMode == CLumetraPanel::kFillColor) {
            panel->GetColor(record.filter.fillColor, &record.filter.fillColorSpace);
            _toDocument(record.filter.fillColor, &record.filter.fillColorSpace, n);
        } else {
            record.valid = 0;
            return kNoErr;
        }
        break;
    default:
        break;
    }
    if (code == kNoErr && record.valid)
        code = UpdateFilterFilterData(record, s, n);
    if (code != kNoErr) {
        // A record that failed half-way is never painted.
        record.valid = 0;
        record.loaded = 0;
    }
    return code;
}

int16_t CPILayerLumetra::UpdateFilterFilterData(TPanelFilterData& record, double s, int32_t n)
{
    CLumetraPanel* panel = record.panel;
    if (!panel || !panel->GetGrid() || !panel->GetImageAreaGrid())
        return kNoErr;
    TLumetraFilterData& d = record.filter;
    d.panel = panel;
    d.visibleMode = _visibleMode;
    d.highQuality = _highQuality;
    d.blendOverDestination = 1;

    char name[256] = {};
    panel->GetMask(name, sizeof name);
    record.maskChannel = _channelOf(name);
    // Cleared between the two names, so the mask's name cannot be taken for the shadows' should
    // the next call write nothing.
    std::memset(name, 0, sizeof name);
    panel->GetShadows(name, sizeof name);
    // The shadow channel has two special values: -1 for this reserved name and -2 for no shadows.
    // A failed lookup is turned into -2 because -1 is already taken, and DoFilter relies on the
    // difference.
    if (std::strcmp(name, "ShadowsImage") == 0) {
        record.shadowChannel = -1;
    } else {
        const int32_t c = _channelOf(name);
        record.shadowChannel = c >= 0 ? c : -2;
    }
    d.shadowSource = static_cast<int16_t>(record.shadowChannel);

    // Left null here: DoFilter sets both for each tile, since they point into blocks that live
    // only that long.
    d.mask = nullptr;
    d.shadows = nullptr;
    d.angleOffset = 0;
    d.viewScale = s;
    d.channels = static_cast<int16_t>(_channels);
    d.fillMode = panel->GetFillMode();

    // A panel in a group shows the group's colour, given in space 0, instead of colour 1. Colour
    // and space are local to the record, so _colour1 and _space1 stay as the last message set
    // them.
    int16_t space1 = _space1;
    if (const int32_t group = panel->GetGroupID(); group != 0) {
        std::memcpy(d.color1, CLayoutFillFromLumetra::GroupColor(group), 4);
        space1 = 0;
    } else {
        std::memcpy(d.color1, _colour1, 4);
    }
    _toDocument(d.color1, &space1, n);
    // Colour 2 is converted in the member itself, being the same for each panel. Once that has
    // succeeded, later calls in the same mode find the space already right and return at once.
    _toDocument(_colour2, &_space2, n);
    std::memcpy(d.color2, _colour2, 4);

    const double side = UUnitConvert::Convert(_squareSize.value, panel->GetImageAreaRes(), 0, _squareSize.unit, 0);
    // The side must fit 16 bits: 40000 is cut to 32767 and -5 to 0. The finite test comes first
    // because clamp lets a NaN through, and casting that to an integer is undefined.
    d.squareSize = std::isfinite(side) ? static_cast<int16_t>(std::clamp(side, 0.0, 32767.0)) : 0;
    return kNoErr;
}

// Makes _records match the panel list, so that record i belongs to panel i. Records are found by
// panel pointer and reused, so a reordered list keeps its texture references. The first lasting
// error ends the pass, leaving later records as they were.
int16_t CPILayerLumetra::SyncPanelFilterData(double s, int32_t n)
{
    if (!_panels)
        return kMissingErr;
    const int count = _panels->CountItems();
    for (int i = 0; i < count; ++i) {
        CLumetraPanel* panel = nullptr;
        if (!_panels->GetItem(i, &panel) || !panel)
            return kFailedErr;
        auto found = std::find_if(_records.begin(), _records.end(),
                                  [&](const std::unique_ptr<TPanelFilterData>& r) { return r->panel == panel; });
        if (found != _records.end()) {
            TPanelFilterData& record = **found;
            int16_t code = UpdatePanelFilterData(panel, record, s, n);
            if (code != kNoErr) {
                // One second try with a fresh record. This is how a panel that went from a colour
                // to an image gets its reader; if it fails again, the error is returned.
                InitPanelFilterData(panel, record);
                code = UpdatePanelFilterData(panel, record, s, n);
            }
            if (code != kNoErr)
                return code;
            const auto k = size_t(found - _records.begin());
            // Moves the record to the panel's place. For records A, B, C and panels C, A, B, the
            // first pass takes C from place 2 and gives C, A, B. The pointer is moved out before
            // the erase, which would otherwise delete the record. From here on, found is no longer
            // valid.
            if (k != size_t(i)) {
                auto moved = std::move(_records[k]);
                _records.erase(_records.begin() + long(k));
                _records.insert(_records.begin() + std::min<long>(i, long(_records.size())), std::move(moved));
            }
        } else {
            auto record = std::make_unique<TPanelFilterData>();
            InitPanelFilterData(panel, *record);
            if (const int16_t code = UpdatePanelFilterData(panel, *record, s, n); code != kNoErr) {
                // The record is not in _records yet, so the destructor would not reach it and its
                // texture reference has to be returned here.
                DisposePanelFilterData(*record);
                return code;
            }
            _records.insert(_records.begin() + std::min<long>(i, long(_records.size())), std::move(record));
        }
    }
    // Matched records have been moved to the front, so what lies beyond count belongs to panels no
    // longer in the list.
    while (int(_records.size()) > count) {
        DisposePanelFilterData(*_records.back());
        _records.pop_back();
    }
    return kNoErr;
}

// --- The pipeline ---------------------------------------------------------------------

int16_t CPILayerLumetra::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                          double* cost, const VRect* dstRect, const TChannelMap* dstMap, int dstMode,
                                          double dstRate, const TChannelMap* layerMap, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    VRect area = dstRect ? *dstRect : v->GetViewRect();
    area = SnapToTiles(area, v->GetTileSize(), v->GetTileOrigin(), v->GetViewRect());
    TChannelMap map = CopyMap(layerMap ? layerMap : dstMap);
    // Only the copy of the map is changed; the caller's map keeps these words.
    for (int word : {2, 3, 4, 6})
        *ChannelWord(map, word) = 0;
    // The cost is the number of pixels, so a tile of 256 by 128 costs 32768. Widening to 64 bits
    // before the subtraction keeps large coordinates from overflowing.
    AnswerSource(srcRect, srcMap, srcMode, srcRate, cost, area, map, dstMode, dstRate,
                 double(int64_t(area.right) - area.left) * (int64_t(area.bottom) - area.top));
    return kNoErr;
}

int16_t CPILayerLumetra::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                                   const TChannelMap* srcMap, int depth, unsigned char* changed, int view)
{
    // The records are synchronised only after the base class has prepared successfully; otherwise
    // its error is returned and they stay untouched.
    int16_t code = CPILayerFilterItem::DoPrepare(filterRect, dstRect, dstMap, mode, rate, srcMap, depth, changed, view);
    if (code == kNoErr)
        code = SyncPanelFilterData(rate, mode);
    // Stored even after a failure, since _invalidatePanel needs the rate to place panel areas in
    // the view.
    _scale = rate;
    return code;
}

int16_t CPILayerLumetra::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                                  unsigned char* changed, double* done, double* total, int view)
{
    // Cleared before the first return, so an early failure reports no change.
    if (changed)
        *changed = 0;
    TViewRun run;
    if (const int16_t code = _viewRun(view, run); code != kNoErr)
        return code;
    if (!srcPort)
        return kMissingErr;
    try {
        BusyScope busy(*this);
        const VRect area = SnapToTiles(dstRect ? *dstRect : run.rect, run.size, run.origin, run.rect);
        if (EmptyRect(area))
            return kNoErr;
        return _computeDirtyTiles(run, area, changed, done, total, [&](const VRect& tile) -> int16_t {
            VRect srcRect{};
            TChannelMap srcMap{};
            int srcMode = 0;
            double srcRate = 0, cost = 0;
            if (const int16_t code = CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &srcRate, &cost, &tile, &run.map,
                                                      run.mode, run.rate, layerMap, view);
                code != kNoErr)
                return code;
            // The tile is refilled from the source before any painting. The filter below reads and
            // writes the same port, so without this copy a repeated pass would blend over its own
            // earlier result.
            if (const int16_t code = UPSLayerProcs::PSCopyPixels(GetChannelPortsSuite(), GetMemoryController(),
                                                                 srcPort, srcMap, run.port, run.map, srcRect, tile.left,
                                                                 tile.top);
                code != kNoErr)
                return code;
            // The order of the records decides overlaps: a later panel paints over an earlier one.
            for (const auto& r : _records) {
                TPanelFilterData& record = *r;
                if (!record.valid || record.filter.visibleMode == 0)
                    continue;
                qelTypes::TImageRect blocks[2]{};
                // Translates the channel codes into planes. A shadow channel of -1 reads plane 0
                // and -2 reads none, so mask channel 4 with shadows -2 gives planes 4 and -1.
                const int16_t planes[2] = {
                    static_cast<int16_t>(record.maskChannel),
                    static_cast<int16_t>(record.shadowChannel == -2   ? -1
                                         : record.shadowChannel == -1 ? 0
                                                                      : record.shadowChannel)};
                // The pointers are set again for each tile and record because blocks goes out of
                // scope after each pass. They must be in place before the record is handed to the
                // filter.
                record.filter.fillImage = record.loaded ? &record.item.imageRect : nullptr;
                record.filter.mask = record.maskChannel != -1 ? &blocks[0] : nullptr;
                record.filter.shadows = record.shadowChannel != -2 ? &blocks[1] : nullptr;
                _filter->SetFilterData(reinterpret_cast<char*>(&record.filter));
                if (const int16_t code = UPSLayerProcs::PSFilterPixelsAlpha(
                        GetChannelPortsSuite(), GetMemoryController(), run.port, run.map, run.port, run.map, tile,
                        tile.left, tile.top, 2, planes, blocks, _filter.get());
                    code != kNoErr)
                    return code;
            }
            return kNoErr;
        });
    } catch (int16_t code) {
        // A thrown code is returned as it is, and anything else becomes kFailedErr, so exceptions
        // do not leave the method.
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

// --- Messages -------------------------------------------------------------------------

void CPILayerLumetra::_invalidate(const VRect* rect)
{
    // Inside a container the dirtying goes through it and names this filter. Callers pass a null
    // rect when the whole view is meant.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyFilter(1, this, rect);
    else
        Dirty(1, rect);
}

void CPILayerLumetra::_invalidatePanel(CLumetraPanel* panel)
{
    // The panel's rectangle is scaled by the rate of the last DoPrepare: an edge at 300 lies at
    // 150 at a rate of 0.5.
    VRect r = panel->GetRect();
    UScale::ScaleVRect(r, _scale);
    _invalidate(&r);
}

void CPILayerLumetra::ListenToMessage(int32_t message, void* parameter)
{
    using namespace lumetramsg;
    // The cast is made before the message is known. Only the cases that carry a panel may use it;
    // others read the same parameter as a rectangle, a measure or a colour.
    auto* panel = static_cast<CLumetraPanel*>(parameter);
    switch (message) {
    case kCurrentPanel:
        _current = panel;
        return;
    case 17216:
    case 17217:
    case kPanelChanged:
        // Without a panel the whole view is redrawn, and an invisible panel causes no redraw.
        if (!panel)
            _invalidate(nullptr);
        else if (panel->GetVisible())
            _invalidatePanel(panel);
        return;
    case 17401:
    case 17402:
        // Here visibility is not tested, so a panel that is now invisible still gets its area
        // redrawn, which removes what it painted before.
        if (!panel)
            _invalidate(nullptr);
        else
            _invalidatePanel(panel);
        return;
    case 17403:
        // A null rectangle does nothing here; it is not taken to mean the whole view.
        if (parameter)
            _invalidate(static_cast<const VRect*>(parameter));
        return;
    case kRedraw:
        _invalidate(nullptr);
        return;
    case kShowChecker:
        if (_visibleMode != 1) {
            _visibleMode = 1;
            _invalidate(nullptr);
        }
        return;
    case kShowFill:
    case kShowFillHiQuality: {
        const uint8_t quality = message == kShowFillHiQuality ? 1 : 0;
        // A change of quality alone is enough for a redraw, while repeating the present state
        // costs nothing.
        if (_visibleMode != 2 || _highQuality != quality) {
            _visibleMode = 2;
            _highQuality = quality;
            _invalidate(nullptr);
        }
        return;
    }
    case kSquareSize:
        // The size is stored in any mode and used when the squares are next shown. Only mode 1
        // shows them, so only then is a redraw needed.
        if (parameter)
            _squareSize = *static_cast<const TMeasure*>(parameter);
        if (_visibleMode == 1)
            _invalidate(nullptr);
        return;
    case kSquareColor1:
    case kSquareColor2:
        // Colour and space are replaced together, because _toDocument reads the colour in terms of
        // its space.
        if (auto* m = static_cast<const TLumetraColorMessage*>(parameter); m && m->colour) {
            std::memcpy(message == kSquareColor1 ? _colour1 : _colour2, m->colour, 4);
            (message == kSquareColor1 ? _space1 : _space2) = m->space;
        }
        if (_visibleMode == 1)
            _invalidate(nullptr);
        return;
    default:
        // For these messages the parameter is not read. They concern the panel last announced by
        // kCurrentPanel, and without one the whole view is redrawn.
        if (message >= 17404 && message <= 17414) {
            if (!_current)
                _invalidate(nullptr);
            else if (_current->GetVisible())
                _invalidatePanel(_current);
            return;
        }
        CPILayerFilterItem::ListenToMessage(message, parameter);
    }
}
