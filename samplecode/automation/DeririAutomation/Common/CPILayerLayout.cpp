/*
 * Renders one page of a layout into a view's port, tile by tile. Messages and setters only store
 * state; DoParameters loads it into the conversion filter and DoPrepare turns the colour space
 * into the view's channel map. DoFilter then works out the page's part rectangles once for the run
 * and walks the tiles, handing each one whose status bit is clear to _tile. There the filters and
 * drawers write to the same port one after another, so their order decides the result. A tile's
 * bit is set only when all its steps succeeded, and a failed tile starts again from the paper.
 */
#include "CPILayerLayout.h"

#include "CBitMap2D.h"
#include "CLayout.h"
#include "CLayoutElement.h"
#include "CLayoutIF.h"
#include "CLytNDrawer.h"
#include "CPILayerFilterCTNR.h"
#include "CStProfileList.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "CVDBMarked.h"
#include "TUnlockScope.h"
#include "UImageIterator.h"
#include "UPSLayerProcs.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VRect;

const NRGBColor kWhite{65535, 65535, 65535};

// Zero-sized and inverted rectangles both count as empty, so a raw overlap of two disjoint
// rectangles can be tested directly.
bool empty(const VRect& r)
{
    return r.top >= r.bottom || r.left >= r.right;
}
VRect intersect(const VRect& a, const VRect& b)
{
    VRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
    // Disjoint inputs give inverted sides, such as top 300 and bottom 200; they are replaced by
    // zeros so that no caller computes with a negative size.
    return empty(r) ? VRect{} : r;
}
// Subtracts the point rather than adding it: a page position becomes one relative to a part's
// corner. Left 256 with h 100 gives 156.
VRect offset(const VRect& r, int32_t h, int32_t v)
{
    return VRect{r.top - v, r.left - h, r.bottom - v, r.right - h};
}
NRect<long> nrect(const VRect& r)
{
    NRect<long> out;
    out.top = r.top, out.left = r.left, out.bottom = r.bottom, out.right = r.right;
    return out;
}

// The drawer's offscreen of the clip into the port at (h, v); nothing when
// the drawer made none.
int16_t copyDrawn(CLytNDrawer& drawer, PSChannelPortsSuite1* suite, CMemoryController* controller,
                  CPILayerPort* port, const TChannelMap& map, const VRect& clip, int32_t h, int32_t v)
{
    NOffscreen* offscreen = drawer.GetOffscreen();
    if (!offscreen)
        return 0;
    // The offscreen is addressed from its own corner and covers just the clip, so a clip of 156 to
    // 412 is read as 0 to 256; h and v alone say where it lands in the port.
    const VRect source{0, 0, clip.bottom - clip.top, clip.right - clip.left};
    return UPSLayerProcs::PSCopyPixelsGW(suite, controller, offscreen, port, map, source, h, v);
}

// Puts the layout elements' filter origin back however a run ends.
class TFilterOriginScope {
public:
    // The current origin is read in the initializers, before the body moves it by h and v. The
    // shift is therefore relative to whatever origin was set, and the destructor can put back
    // exactly those pixels with the same resolution and scale.
    TFilterOriginScope(double res, double scale, int32_t h, int32_t v)
        : _res(res), _scale(scale), _h(CLayoutElement::GetGlobalFilterOriginHPix(res, scale)),
          _v(CLayoutElement::GetGlobalFilterOriginVPix(res, scale))
    {
        CLayoutElement::SetGlobalFilterOriginPix(res, _h + h, _v + v, scale);
    }
    ~TFilterOriginScope() { CLayoutElement::SetGlobalFilterOriginPix(_res, _h, _v, _scale); }
    // A copy would restore the origin a second time, possibly over a value set in between.
    TFilterOriginScope(const TFilterOriginScope&) = delete;
    TFilterOriginScope& operator=(const TFilterOriginScope&) = delete;

private:
    double _res, _scale;
    long _h, _v;
};

} // namespace

CPILayerLayout::CPILayerLayout(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, new CFillColorIF)
{
    // The fill filter sits in the item's image-filter slot; the layer owns it.
    _fill.reset(static_cast<CFillColorIF*>(GetLayerImageFilter()));
    InitLayerLayout();
}

CPILayerLayout::~CPILayerLayout()
{
    DisposeLayerLayout();
}

void CPILayerLayout::InitLayerLayout()
{
    // The library, layout and filler are borrowed. They are cleared here and never deleted, so
    // whoever sends them has to keep them alive while the layer may render.
    _library = nullptr;
    _layout = nullptr;
    _filler = nullptr;
    _scale = 1.0;
    _header = 1;
    _rows = -1;
    _columns = 1;
    _horizontal = _compact = _hideBackground = 0;
    _page = 1;
    _space = 0;
    _profile = NString("");
    _preserve = 0;
    // -1 for the intent and 255 for the black point mean that nothing was chosen; the two Reset
    // methods return to these same values.
    _intent = -1;
    _blackPoint = 255;
    _headerDrawer = std::make_unique<CLytHeaderNDrawer>();
    // The drawers receive the address of kWhite, which has static storage and so outlives them.
    _rulesDrawer = std::make_unique<CLytRulesContainerNDrawer>(&kWhite, &kWhite);
    _bodyDrawer = std::make_unique<CLytBodyContainerNDrawer>(&kWhite, &kWhite, nullptr, nullptr, nullptr);
    _convert = std::make_unique<CConvertColorProfileIF>();
    _layoutFilter = std::make_unique<CLayoutIF>();
    _post = std::make_unique<CAtomicIF>();
}

// Releases what InitLayerLayout made. The fill filter comes from the constructor instead and goes
// when the members are destroyed, after the destructor's body.
void CPILayerLayout::DisposeLayerLayout()
{
    _headerDrawer.reset();
    _rulesDrawer.reset();
    _bodyDrawer.reset();
    _convert.reset();
    _layoutFilter.reset();
    _post.reset();
}

bool CPILayerLayout::GetColorProfileName(char* name, int length)
{
    if (!name || length <= 0)
        return false;
    const std::string& bytes = _profile.DataBOM();
    // The length has to cover the terminator too: a name of 10 bytes needs a buffer of at least
    // 11. The test comes before the copy, so a short buffer is left untouched.
    if (bytes.size() + 1 > size_t(length))
        return false;
    std::memcpy(name, bytes.c_str(), bytes.size() + 1);
    return true;
}

bool CPILayerLayout::GetColorProfileName(NString& name)
{
    name = _profile;
    return true;
}

int16_t CPILayerLayout::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                     double* cost, const VRect* dstRect, const TChannelMap*, int, double dstRate,
                                     const TChannelMap*, int)
{
    // No source: an empty rectangle and map, no mode; the cost is the area.
    TChannelMap none{};
    ClearMap(none);
    // Each side is widened to double before the product, so a large rectangle cannot overflow an
    // integer multiplication. A null rectangle costs 0.
    const double area =
        dstRect ? double(dstRect->right - dstRect->left) * double(dstRect->bottom - dstRect->top) : 0;
    AnswerSource(srcRect, srcMap, srcMode, srcRate, cost, VRect{}, none, -1, dstRate, area);
    return kNoErr;
}

int16_t CPILayerLayout::DoParameters(const TChannelMap*, int)
{
    char* paper = _fill->GetFilterDataAddr();
    // The same five leading bytes that PaperFill gives for transparent RGB paper at 8 bits. They
    // stay in use for a space PaperFill doesn't know; for the others _tile writes the right values
    // before each fill.
    std::memset(paper, 0xFF, 4);
    paper[4] = 0;

    TConvertProfileData data;
    data.srcSpace = 0;
    data.dstSpace = _space;
    const std::string& name = _profile.DataBOM();
    // The strict comparison leaves room for the terminator. An empty or too long name skips both
    // copies, the monitor's as well as the layer's.
    if (!_profile.Empty() && name.size() < sizeof data.dstProfile) {
        // Read into a roomier buffer first and copied only when it is shorter than 256 bytes. If
        // the monitor's name can't be had, the layer's own name is still passed on.
        char monitor[512] = {};
        if (CStProfileList::GetMonitorProfileName(monitor, sizeof monitor) && std::strlen(monitor) < 256)
            std::strcpy(data.srcProfile, monitor);
        std::strcpy(data.dstProfile, name.c_str());
    }
    data.intent = int16_t(_intent);
    // The stored byte is unsigned, so its unset mark 255 is handed over as -1, while 0 and 1 pass
    // unchanged.
    data.blackPointComp = int8_t(_blackPoint == 255 ? -1 : _blackPoint);
    _convert->SetFilterData(reinterpret_cast<char*>(&data));
    return kNoErr;
}

int16_t CPILayerLayout::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap*, int mode, double rate,
                                  const TChannelMap* srcMap, int depth, unsigned char* changed, int view)
{
    // The caller's destination map is ignored; the base class is given one built from the layer's
    // own space. An unknown space keeps mode -1 and no composite bits.
    TChannelMap map{};
    map.mode = -1;
    switch (_space) {
    case 0:
        map.mode = 3;
        // One bit a channel and one more: three channels and one make four bits, 15. CMYK has four
        // and one, five bits, hence 31.
        map.composite = 15;
        break;
    case 2:
        map.mode = 4;
        map.composite = 31;
        break;
    case 3:
        map.mode = 9;
        map.composite = 15;
        break;
    default:
        break;
    }
    map.transparency = 1;
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &map, mode, rate, srcMap, depth, changed, view);
}

bool CPILayerLayout::PaperFill(int16_t space, int depth, bool opaque, char (&data)[kFillBytes])
{
    // Paper by space at 8 and at 16 bits (the host's 16-bit scale ends at
    // 0x8000); the entry after them is the transparency value.
    static constexpr uint8_t kRGB8[] = {0xFF, 0xFF, 0xFF, 0xFF}, kLab8[] = {0xFF, 0x80, 0x80, 0xFF},
                             kCMYK8[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    static constexpr uint16_t kRGB16[] = {0x8000, 0x8000, 0x8000, 0x8000},
                              kLab16[] = {0x8000, 0x3FC0, 0x3FC0, 0x8000},
                              kCMYK16[] = {0x8000, 0x8000, 0x8000, 0x8000, 0x8000};
    const uint8_t* bytes = space == 0 ? kRGB8 : space == 3 ? kLab8 : space == 2 ? kCMYK8 : nullptr;
    const uint16_t* words = space == 0 ? kRGB16 : space == 3 ? kLab16 : space == 2 ? kCMYK16 : nullptr;
    if (!bytes)
        return false;
    // Counts the paper values before the transparency value, which then lands at index 4 for RGB
    // and Lab and at index 5 for CMYK.
    const int count = space == 2 ? 5 : 4;
    std::memset(data, 0, sizeof data);
    // Only 16 selects words; any other depth gets the byte form.
    if (depth == 16) {
        // Six words is the largest case, CMYK's five and the transparency value. That makes 12
        // bytes, exactly kFillBytes, so another channel would need a larger buffer.
        uint16_t out[6] = {};
        std::memcpy(out, words, size_t(count) * 2);
        out[count] = opaque ? 0x8000 : 0;
        std::memcpy(data, out, sizeof out);
    } else {
        std::memcpy(data, bytes, size_t(count));
        data[count] = char(opaque ? 0xFF : 0x00);
    }
    return true;
}

void CPILayerLayout::InvertCMYK16(const uint16_t* src, int64_t srcPlaneBytes, uint16_t* dst,
                                  int64_t dstPlaneBytes, int32_t, void*)
{
    // The plane steps are in bytes, so the pointers are moved as char and cast back. Each value is
    // read before its result is written, which lets source and destination be the same pixel.
    // Values from 0 to 0x8000 stay in that range, and a second pass would restore them, so a tile
    // must go through this once.
    for (int i = 0; i < 4; ++i) {
        const uint16_t value =
            *reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(src) + i * srcPlaneBytes);
        *reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(dst) + i * dstPlaneBytes) =
            uint16_t(0x8000 - value);
    }
}

int16_t CPILayerLayout::DoFilter(CPILayerPort*, const VRect* dstRect, const TChannelMap*,
                                 unsigned char* changed, double* done, double* total, int view)
{
    TViewRun run;
    if (const int16_t code = _viewRun(view, run); code != kNoErr)
        return code;
    const int depth = run.view->GetViewDepth();
    BusyScope busy(*this);
    // Cleared only once _viewRun has succeeded; an earlier return leaves the caller's flag as it
    // was.
    if (changed)
        *changed = 0;
    // Without a rectangle the whole view is taken. A status bit stands for a whole tile, so the
    // area is brought to tile bounds before the walk; a partly rendered tile must not be marked as
    // done.
    const VRect area = SnapToTiles(dstRect ? *dstRect : run.rect, run.size, run.origin, run.rect);
    try {
        // Zeroed so that without a layout all the part rectangles are empty: _tile then paints no
        // opaque page and skips the drawers and the body filter.
        TPage page{};
        // The layer's scale and the view's rate multiply: 0.5 at a rate of 0.5 lays the page out
        // at 0.25. The same product goes to the drawers and to the body filter, so that their
        // positions agree with these rectangles.
        page.scale = _scale * run.rate;
        if (_layout) {
            page.res = _layout->GetResolution();
            page.page = _layout->GetBoundsPix(_header != 0, _rows, _columns, page.res, page.scale,
                                              &page.header, &page.rules, &page.body);
        }
        TUnlockScope<CBitMap2D> statusLock(run.status, true);
        // The loop below runs its body before testing, so an empty area has to leave here.
        if (empty(area))
            return kNoErr;
        VRect tile{};
        UImageIterator::InitialVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v);
        do {
            // Indices count from the tile origin: with origin 0 and width 256, a left side of 512
            // is column 2. The division truncates, so a tile cut off to start at 600 still finds
            // column 2.
            const int column = (tile.left - run.origin.h) / run.size.h;
            const int row = (tile.top - run.origin.v) / run.size.v;
            if (!run.status->GetBit(row, column)) {
                if (const int16_t code = _tile(run, depth, page, tile); code != kNoErr)
                    return code;
                // Set after success only. When _tile fails, the bit stays clear and the next run
                // renders the tile again.
                run.status->SetBit(row, column, 1);
                if (changed)
                    *changed = 1;
            }
            // Tiles skipped as already rendered count as well, so the progress covers the whole
            // area whatever was still valid.
            if (done && total) {
                *done += double(tile.right - tile.left) * double(tile.bottom - tile.top);
                CStProgress::DoUpdateProgress(*done, *total);
            }
            // Tested after the tile is finished and marked, so a stop loses no completed work and
            // a later run goes on with the remaining tiles.
            if (CStTestAbort::DoTest() != 0)
                return kAbortRaised;
        } while (
            UImageIterator::NextVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v, true));
        return kNoErr;
    } catch (int16_t code) {
        // Numeric codes thrown during the walk become the return value, as if returned. The locals
        // of the try block, the status lock among them, are gone before a handler runs.
        return code;
    } catch (int code) {
        return int16_t(code);
    } catch (...) {
        return kFailedErr;
    }
}

// Builds up one tile from the bottom: paper, header, rules, body, conversion, colour items,
// inversion. The first failing step ends it and leaves the port partly painted, which is harmless
// to a retry because the paper covers the tile anew.
int16_t CPILayerLayout::_tile(const TViewRun& run, int depth, const TPage& page, const VRect& tile)
{
    PSChannelPortsSuite1* suite = GetChannelPortsSuite();
    CMemoryController* controller = GetMemoryController();
    CPILayerPort* port = run.port;
    const TChannelMap& map = run.map;
    const auto filter = [&](CImageFilter* f, const VRect& rect) {
        return UPSLayerProcs::PSFilterPixels(suite, controller, port, map, rect, false, f);
    };

    // Paper: transparent over the tile, opaque inside the page.
    char fill[kFillBytes];
    const bool known = PaperFill(_space, depth, false, fill);
    // For an unknown space the filter keeps the data that DoParameters gave it, and both fills
    // below use that.
    if (known)
        std::memcpy(_fill->GetFilterDataAddr(), fill, sizeof fill);
    VRect srcRect{};
    TChannelMap srcMap{};
    int srcMode = 0;
    // The answers are not read afterwards; the call is made to give the filter this tile, map and
    // mode before it runs.
    _fill->CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &tile, &map, run.mode);
    if (const int16_t code = filter(_fill.get(), tile); code != kNoErr)
        return code;
    if (known) {
        PaperFill(_space, depth, true, fill);
        std::memcpy(_fill->GetFilterDataAddr(), fill, sizeof fill);
    }
    // The second fill changes only the transparency value, and only within the page. With a tile
    // from 0 to 256 and a page ending at 200, the strip from 200 on stays transparent.
    if (const VRect inside = intersect(tile, page.page); !empty(inside))
        if (const int16_t code = filter(_fill.get(), inside); code != kNoErr)
            return code;

    // The header needs no records.
    if (_header && !empty(page.header)) {
        // The header's clip stays in page coordinates, for drawing and for copying alike. The
        // clips of rules and body below are relative to their own part.
        if (const VRect clip = intersect(page.header, tile); !empty(clip)) {
            TLytHeaderContext context{_layout, _filler, page.scale};
            if (const int16_t code = _headerDrawer->UpdateOffscreen(nrect(clip), &context, &kWhite, 72);
                code != kNoErr)
                return code;
            if (const int16_t code =
                    copyDrawn(*_headerDrawer, suite, controller, port, map, clip, clip.left, clip.top);
                code != kNoErr)
                return code;
        }
    }

    if (_library) {
        // Rules and body are both drawn before either is copied.
        const VRect rulesClip = empty(page.rules)
                                    ? VRect{}
                                    : offset(intersect(tile, page.rules), page.rules.left, page.rules.top);
        const VRect bodyClip =
            empty(page.body) ? VRect{} : offset(intersect(tile, page.body), page.body.left, page.body.top);
        const bool rules = !empty(page.rules) && !empty(intersect(tile, page.rules));
        const bool body = !empty(page.body) && !empty(intersect(tile, page.body));
        if (rules) {
            TLytRulesContext context{_layout, 0, 0, page.scale, _columns};
            if (const int16_t code = _rulesDrawer->UpdateOffscreen(nrect(rulesClip), &context, &kWhite, 72);
                code != kNoErr)
                return code;
        }
        if (body) {
            TLytBodyContext context{};
            context.container = _library;
            context.layout = _layout;
            context.filler = _filler;
            context.rows = _rows;
            context.columns = _columns;
            context.page = _page;
            context.horizontal = _horizontal != 0;
            context.activeOnly = _compact != 0;
            context.hideBackground = _hideBackground != 0;
            context.scale = page.scale;
            if (const int16_t code = _bodyDrawer->UpdateOffscreen(nrect(bodyClip), &context, &kWhite, 72);
                code != kNoErr)
                return code;
        }
        // A failed drawing has returned by now, so the port gets neither part in that case. The
        // body is copied after the rules and so lands over them where they overlap.
        if (rules)
            if (const int16_t code =
                    copyDrawn(*_rulesDrawer, suite, controller, port, map, rulesClip,
                              page.rules.left + rulesClip.left, page.rules.top + rulesClip.top);
                code != kNoErr)
                return code;
        if (body)
            if (const int16_t code = copyDrawn(*_bodyDrawer, suite, controller, port, map, bodyClip,
                                               page.body.left + bodyClip.left, page.body.top + bodyClip.top);
                code != kNoErr)
                return code;

        // From the monitor's RGB into the layer's space and profile.
        if (_space != 0 || !_profile.Empty())
            if (const int16_t code = filter(_convert.get(), tile); code != kNoErr)
                return code;

        // The body's colour items write their pixels in the layer's space.
        if (!empty(page.body)) {
            TLayoutFilterData data;
            data.container = _library;
            data.layout = _layout;
            data.filler = _filler;
            data.rows = _rows;
            data.columns = _columns;
            data.page = _page;
            data.rowMajor = _horizontal;
            data.markedOnly = _compact;
            data.skipBackground = _hideBackground;
            data.scale = page.scale;
            // The same mode numbers as in DoPrepare for the three known spaces; any other space is
            // treated as RGB here.
            data.mode = int16_t(_space == 2 ? 4 : _space == 3 ? 9 : 3);
            data.text = _profile;
            data.elementOption1 = 0;
            data.elementOption2 = 2;
            data.elementOption3 = 1;
            // The filter is given the address of a local, which stays alive until the run below
            // has ended.
            _layoutFilter->SetFilterData(reinterpret_cast<char*>(&data));
            _layoutFilter->CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &tile, &map, run.mode);
            // The origin is state shared by all layout elements, so it is moved to the body's
            // corner just for this run. The scope needs its name: an unnamed one would end at
            // once, before the filter runs. It also restores the origin when the filter fails.
            TFilterOriginScope origin(page.res, page.scale, page.body.left, page.body.top);
            if (const int16_t code = filter(_layoutFilter.get(), tile); code != kNoErr)
                return code;
        }
    }

    // The host keeps 16-bit CMYK as ink.
    if (depth != 8 && _space == 2) {
        CAtomicIF::TFilterData data;
        data.operation16 = &InvertCMYK16;
        data.count = 4;
        _post->SetFilterData(reinterpret_cast<char*>(&data));
        if (const int16_t code = filter(_post.get(), tile); code != kNoErr)
            return code;
    }
    return kNoErr;
}

void CPILayerLayout::_dirtyAll()
{
    Dirty(1, nullptr);
    // A layer outside a container has no following filters to tell. The cast is unchecked and
    // relies on the container being a CPILayerFilterCTNR.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyNextFilter(1, this, nullptr);
}

void CPILayerLayout::ListenToMessage(int32_t message, void* parameter)
{
    // Compares before storing, so a repeated value costs no rendering. Pointers are compared by
    // address: sending the same layout again after editing it in place does not mark anything
    // dirty.
    const auto changed = [this](auto& field, auto value) {
        if (field == value)
            return;
        field = value;
        _dirtyAll();
    };
    // The casts keep the low half and read it as signed: 0x100000002 gives 2, and a 64-bit -1
    // stays -1, the initial row count.
    const auto low32 = [](void* p) { return int32_t(uint32_t(uint64_t(*static_cast<int64_t*>(p)))); };
    switch (message) {
    case kMsgColorSpace:
        // A null parameter leaves the space alone but still dirties, so the message also serves as
        // a plain request to render again.
        if (parameter)
            SetColorSpace(*static_cast<int16_t*>(parameter));
        _dirtyAll();
        return;
    case kMsgLibrary:
        // For the three pointer messages null is a value in its own right and detaches the object;
        // the value messages below ignore null.
        changed(_library, static_cast<CVDBMarked*>(parameter));
        return;
    case kMsgLayout:
        changed(_layout, static_cast<CLayout*>(parameter));
        return;
    case kMsgFiller:
        changed(_filler, static_cast<CLayoutFillData*>(parameter));
        return;
    case kMsgScale:
        if (parameter)
            changed(_scale, *static_cast<double*>(parameter));
        return;
    case kMsgDirection:
        // The raw byte is compared, so going from 1 to 2 dirties although both mean true.
        if (parameter)
            changed(_horizontal, *static_cast<uint8_t*>(parameter));
        return;
    case kMsgCompact:
        if (parameter)
            changed(_compact, *static_cast<uint8_t*>(parameter));
        return;
    case kMsgHideBackground:
        if (parameter)
            changed(_hideBackground, *static_cast<uint8_t*>(parameter));
        return;
    case kMsgCellsAcross:
        if (parameter)
            changed(_columns, low32(parameter));
        return;
    case kMsgCellsDown:
        if (parameter)
            changed(_rows, low32(parameter));
        return;
    case kMsgPageNumber:
        if (parameter)
            changed(_page, low32(parameter));
        return;
    default:
        CPILayerFilterItem::ListenToMessage(message, parameter);
    }
}
