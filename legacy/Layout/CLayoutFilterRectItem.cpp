/*
 * Renders one layer filter of a filter container for a chosen data object, on screen through
 * DrawSelf and into a pixel block through FilterSelf. Both first run
 * CalculateLayoutFilterRectItem, which turns the rate and origin settings into _source, the
 * centring offsets and _effectiveRate. FilterLayoutFilterRectItem reads that state, so it has to
 * come second. Its results land in a view of the container, found or created under a key, and are
 * taken from that view's port. FilterSelf copies the port's pixels directly when mode and profile
 * match, and otherwise passes them through a conversion buffer.
 */
#include "CLayoutFilterRectItem.h"

#include "CDummyBuffer.h"
#include "CLayoutFilterColorItem.h"
#include "CPILayerDrawer.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerPort.h"
#include "CStConvertColor.h"
#include "CStDraw.h"
#include "NBaseObject.h"
#include "NColorations.h"
#include "NDrawer.h"
#include "NErrorHandler.h"
#include "NException.h"
#include "NString.h"
#include "UCopyBits.h"
#include "UPSLayerProcs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// Half away from zero, as a 32-bit number; a rate or origin read from a
// file can be any double, so the result is held to the 32-bit range (NaN
// gives 0).
int32_t rounded(double x)
{
    // NaN has to be caught first: clamp would let it through, and converting it to an integer is
    // undefined.
    if (std::isnan(x))
        return 0;
    // Ceil for negatives keeps the rounding symmetric: -2.5 becomes ceil(-3.0) = -3, just as 2.5
    // becomes floor(3.0) = 3.
    const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
    return int32_t(std::clamp(r, double(INT32_MIN), double(INT32_MAX)));
}

// Toward zero, held to the 32-bit range the same way.
int32_t truncated(double x)
{
    // Differs from rounded() for fractions of a half or more: 99.7 gives 99 here and 100 there, so
    // a size cut this way does not exceed the real extent.
    return std::isnan(x) ? 0 : int32_t(std::clamp(std::trunc(x), double(INT32_MIN), double(INT32_MAX)));
}

// Result codes of the render methods: the first when the item has no data, container or filter
// index set, the second when an index is set but finds no object or filter, the third for failed
// work and caught exceptions other than thrown int16_t codes.
constexpr int16_t kNothingToRender = -50;
constexpr int16_t kMissing = -360;
constexpr int16_t kFailed = -108;

// A host image mode's colour-services space for conversion (-1: none) and
// the last plane copied back.
struct ModeSpace {
    int16_t space;
    int16_t lastPlane;
};

// The table is indexed by mode - 1 and covers modes 1 to 9. Mode 4, for instance, reads entry 3
// and gives space 2 with planes 0 to 3, while mode 1 gives space 4 with plane 0 alone. Any other
// mode gets no space.
ModeSpace modeSpace(int mode)
{
    static constexpr ModeSpace kTable[] = {{4, 0}, {-1, 2}, {0, 2}, {2, 3}, {5, 2}, {1, 2}, {-1, 2}, {-1, 2}, {3, 2}};
    return mode >= 1 && mode <= 9 ? kTable[mode - 1] : ModeSpace{-1, 2};
}

// Holds for exactly the modes whose table entry above has a space other than -1, so the two must
// be changed together.
bool convertibleMode(int mode)
{
    return mode == 1 || mode == 3 || mode == 4 || mode == 5 || mode == 6 || mode == 9;
}

// A null name and an empty one both count as having no profile and match each other, but not a
// named profile. Two names are compared byte for byte, so case matters.
bool sameProfile(const char* a, const char* b)
{
    const bool emptyA = !a || !*a, emptyB = !b || !*b;
    if (emptyA || emptyB)
        return emptyA && emptyB;
    return std::strcmp(a, b) == 0;
}

} // namespace

// The container and the colorations are only pointed to: the destructor frees neither. The item
// owns the placeholder, the conversion buffer and the layer drawer.
CLayoutFilterRectItem::CLayoutFilterRectItem(CMemoryController* controller, CLayoutElement* parent,
                                             void* colorations, CPILayerFilterCTNR* filters,
                                             int32_t filterIndex, qelTypes::VRect selection)
    : CLayoutItem(controller, parent), _colorations(colorations), _filters(filters),
      _filterIndex(filterIndex), _selection(selection)
{
    // These are the names SetOptionValue handles itself; the trailing equals sign is part of each
    // name and is compared there too.
    for (const char* name : {"RATE=", "FILLREP=", "ORIGIN_H=", "ORIGIN_V="})
        AddOptionName(name);
    // The placeholder that FilterSelf shows when no data index is set. It is filled with an even
    // grey of 196 out of 255 in space 0, which reads three bytes, so the fourth has no effect.
    _emptyArea = new CLayoutFilterColorItem(controller, this, "");
    const unsigned char grey[4] = {0xC4, 0xC4, 0xC4, 0};
    _emptyArea->SetFieldAsFilterColor(grey, 0, "", nullptr, nullptr);
    _conversion = new CDummyBuffer();
    _createLayerDrawer();
}

// The views live in the container, so they are handed back while _filters is still at hand;
// deleting this item alone would leave them there.
CLayoutFilterRectItem::~CLayoutFilterRectItem()
{
    delete _emptyArea;
    DisposeChildView(-1);
    delete _drawer;
    delete _conversion;
}

// With the colorations cleared and the filter index at -1, PrepareLayoutFilterRectItem answers
// kNothingToRender until both are set again. The container pointer is kept, which also lets
// DisposeChildView return the views.
void CLayoutFilterRectItem::Reset()
{
    CLayoutItem::Reset();
    DisposeChildView(-1);
    delete _drawer;
    _drawer = nullptr;
    _rate = 1.0;
    _originH.SetValue(0, 1);
    _originV.SetValue(0, 1);
    _rateType = _originHType = _originVType = 0;
    _fillRepeat = true;
    _colorations = nullptr;
    _filterIndex = -1;
}

// What the views hold was rendered for the old resolution, so the filter is marked dirty in each
// of them.
void CLayoutFilterRectItem::SetResolution(double resolution)
{
    CLayoutItem::SetResolution(resolution);
    DirtySelf(1);
}

void CLayoutFilterRectItem::SetDataIndex(int32_t index)
{
    CLayoutItem::SetDataIndex(index);
    DirtySelf(1);
}

// The order matters: view numbers mean something only to the container that issued them, so they
// are disposed before _filters changes. The drawer is rebuilt because it was made with the old
// container's port suite.
void CLayoutFilterRectItem::SetFilterCTNR(CPILayerFilterCTNR* filters)
{
    DisposeChildView(-1);
    delete _drawer;
    _drawer = nullptr;
    _filters = filters;
    _createLayerDrawer();
}

void CLayoutFilterRectItem::_createLayerDrawer()
{
    delete _drawer;
    _drawer = nullptr;
    if (_filters)
        _drawer = new CPILayerDrawer(_filters->GetChannelPortsSuite(), CStDraw::Current(), GetMemoryController());
}

// Registers a new view under the key without looking for an existing one, so callers ask
// GetFilterChildViewID first. With two entries under one key, the lookup would find only the
// older. Returns -1 without a container or when the container refuses.
int CLayoutFilterRectItem::CreateChildView(CListener* listener, int key)
{
    if (!_filters)
        return -1;
    const int view = _filters->CreateView(listener, -2);
    if (view == -1)
        return -1;
    _views.push_back(ChildView{key, view});
    return view;
}

// A key of -1 selects every view. The predicate also does the disposing, which works because
// erase_if applies it exactly once to each entry.
void CLayoutFilterRectItem::DisposeChildView(int key)
{
    if (!_filters)
        return;
    std::erase_if(_views, [&](const ChildView& v) {
        if (key != -1 && v.key != key)
            return false;
        _filters->DisposeView(v.view);
        return true;
    });
}

bool CLayoutFilterRectItem::ExistChildView(int key) const
{
    return _filters && GetFilterChildViewID(key) != -1;
}

// Unlike DisposeChildView, this keeps the entries, so the key still leads to the same view number
// afterwards. A key of -1 selects every view.
void CLayoutFilterRectItem::FreeChildView(int key)
{
    if (!_filters)
        return;
    for (const ChildView& v : _views)
        if (key == -1 || v.key == key)
            _filters->FreeView(v.view);
}

// Passes the dirty value on for whole views, whereas DirtySelf marks just this item's filter
// within them.
void CLayoutFilterRectItem::InvalidateChildView(int key, unsigned char dirty)
{
    if (!_filters)
        return;
    for (const ChildView& v : _views)
        if (key == -1 || v.key == key)
            _filters->InvalidateView(v.view, dirty);
}

int CLayoutFilterRectItem::GetFilterChildViewID(int key) const
{
    for (const ChildView& v : _views)
        if (v.key == key)
            return v.view;
    return -1;
}

// Without a container or a filter at the current index this does nothing, so the setters may call
// it before the item is fully set up.
void CLayoutFilterRectItem::DirtySelf(unsigned char dirty)
{
    if (!_filters)
        return;
    CPILayerFilter* filter = _filters->GetFilter(_filterIndex);
    if (!filter)
        return;
    for (const ChildView& v : _views)
        _filters->DirtyFilter(dirty, filter, v.view, nullptr);
}

// Runs at the start of each render. It points the filter at the current object and records the
// image mode and profile name that the later steps use.
int16_t CLayoutFilterRectItem::PrepareLayoutFilterRectItem()
{
    if (!_colorations || !_filters || GetDataIndex() == -1 || _filterIndex == -1)
        return kNothingToRender;
    const int32_t index = GetDataIndex();
    void* object = nullptr;
    // _colorations is an untyped pointer and _dataKind alone decides how it is read, so the two
    // must be set to agree. An index past the end leaves object null and ends in kMissing.
    if (_dataKind == kColorationCollection) {
        const auto* collection = static_cast<const NColorations*>(_colorations);
        if (index >= 0 && index < collection->Size())
            object = collection->GetAt(unsigned(index));
    } else {
        const auto& objects = *static_cast<const std::vector<NBaseObject*>*>(_colorations);
        if (index >= 0 && size_t(index) < objects.size())
            object = objects[size_t(index)];
    }
    if (!object)
        return kMissing;
    CPILayerFilter* filter = _filters->GetFilter(_filterIndex);
    if (!filter)
        return kMissing;
    // The filter belongs to the container, which clones of this item share, so the object is set
    // anew for each render instead of once.
    filter->SetUserData(object);
    // The inverse of modeSpace for these four spaces: space 2 gives mode 4, and modeSpace(4) gives
    // space 2 again.
    switch (filter->GetColorSpace()) {
    case 0: _imageMode = 3; break;
    case 2: _imageMode = 4; break;
    case 3: _imageMode = 9; break;
    case 4: _imageMode = 1; break;
    default: break;
    }
    // A failed query leaves an empty name, which sameProfile treats as no profile. The last byte
    // is forced to zero in case the name filled the buffer, and all 256 bytes are copied.
    char name[256] = {};
    if (!filter->GetColorProfileName(name, int(sizeof name)))
        name[0] = 0;
    name[sizeof name - 1] = 0;
    std::memcpy(_profileName, name, sizeof name);
    return 0;
}

// Expects CalculateLayoutFilterRectItem to have run for the same scale, and source must not be
// null because it is dereferenced. A nonzero code from preparing is returned before anything is
// filtered.
int16_t CLayoutFilterRectItem::FilterLayoutFilterRectItem(qelTypes::VRect destination,
                                                          const qelTypes::VRect* source, int depth, int view,
                                                          double scale)
{
    if (const int16_t code = PrepareLayoutFilterRectItem(); code != 0)
        return code;
    try {
        qelTypes::TChannelMap map{};
        map.mode = -1;
        map.composite = 15;
        if (_imageMode == 1 || _imageMode == 3 || _imageMode == 4 || _imageMode == 9)
            map.mode = _imageMode;
        unsigned char changed = 0;
        // The rate is multiplied by scale here, which is why the fitting rate types store r /
        // scale: a fit of 0.25 at scale 2 is kept as 0.125 and becomes 0.25 again. The changed
        // flag filled here is handed on to DoFilter.
        if (const int16_t code = _filters->DoPrepare(destination, *source, &map, _imageMode,
                                                     _effectiveRate * scale, _filters->GetSrcChannelMap(), depth,
                                                     &changed, view);
            code != 0)
            return code;
        // Exceptions stop in the handlers below and become codes. A thrown int16_t is already a
        // result code and is returned as it is, without being reported to NErrorHandler.
        return _filters->DoFilter(nullptr, source, _filters->GetSrcChannelMap(), &changed, nullptr, nullptr, view);
    } catch (int16_t code) {
        return code;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
        return kFailed;
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
        return kFailed;
    } catch (...) {
        NErrorHandler::handle();
        return kFailed;
    }
}

// Prepares a block of four planes whatever the mode, so the same memory can hold the pixels both
// before and after a conversion that changes the number of components.
int16_t CLayoutFilterRectItem::UpdateConversionBuffer(const qelTypes::VRect* rect, int depth)
{
    const int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (_conversionRect.top == 0 && _conversionRect.left == 0 && _conversionRect.bottom == h &&
        _conversionRect.right == w && _conversionImage.depth == depth && _conversionImage.data)
        return 0;
    // Rows are rounded up to whole bytes. A 100 by 50 area at depth 16 takes 200 bytes a row,
    // 10000 a plane and 40000 in all. The sums are done in 64 bits because SetSize takes a 32-bit
    // count, and larger totals are refused.
    const int64_t rowBytes = (int64_t(w) * depth + 7) / 8;
    const int64_t bytes = int64_t(h) * rowBytes * 4;
    if (w < 0 || h < 0 || bytes > int64_t(UINT32_MAX))
        return kFailed;
    if (const int16_t code = _conversion->SetSize(uint32_t(bytes)); code != 0)
        return code;
    // The planes lie one after another, each planeBytes long, and colBytes is the step from one
    // sample to the next within a row.
    qelTypes::TImageRect image{};
    image.version = 3;
    image.bounds = *rect;
    image.loPlane = 0;
    image.hiPlane = 3;
    image.colBytes = depth / 8;
    image.rowBytes = rowBytes;
    image.planeBytes = int64_t(h) * rowBytes;
    for (int16_t k = 0; k < int16_t(qelTypes::kMaxPlanes); ++k)
        image.planeMap[k] = k;
    image.data = _conversion->GetPtr();
    image.depth = int16_t(depth);
    _conversionImage = image;
    _conversionRect = qelTypes::VRect{0, 0, h, w};
    return 0;
}

uint32_t CLayoutFilterRectItem::ConversionBufferBytes() const
{
    return _conversion->GetSize();
}

uint32_t CLayoutFilterRectItem::GetClassID() const
{
    return kClassID;
}

// The copy shares the container and colorations but starts with no views; it makes its own when
// first drawn or filtered.
CLayoutElement* CLayoutFilterRectItem::Clone(CLayoutElement* parent) const
{
    auto* copy =
        new CLayoutFilterRectItem(GetMemoryController(), parent, _colorations, _filters, _filterIndex);
    *copy = *this;
    return copy;
}

CLayoutFilterRectItem& CLayoutFilterRectItem::operator=(const CLayoutFilterRectItem& other)
{
    if (this != &other)
        CopyLayoutFilterRectItem(other);
    return *this;
}

// Copies the settings only. Views, the layer drawer and the conversion buffer stay with the item
// that made them, as two owners would release them twice.
void CLayoutFilterRectItem::CopyLayoutFilterRectItem(const CLayoutFilterRectItem& other)
{
    CopyLayoutItem(other);
    _colorations = other._colorations;
    _dataKind = other._dataKind;
    _filters = other._filters;
    _filterIndex = other._filterIndex;
    _rateType = other._rateType;
    _rate = other._rate;
    _originH = other._originH;
    _originV = other._originV;
    _originHType = other._originHType;
    _originVType = other._originVType;
    _fillRepeat = other._fillRepeat;
    _selection = other._selection;
    _showEmptyArea = other._showEmptyArea;
}

// Draws the whole _source rectangle at depth 8, then the frame on top. A failed render is not
// reported.
void CLayoutFilterRectItem::DrawSelf(void* drawer, double scale)
{
    const double res = GetResolution();
    const long top = CalculateDrawingTopPix(res, scale), left = CalculateDrawingLeftPix(res, scale);
    const long width = GetWidthPix(res, scale, 0), height = GetHeightPix(res, scale, 0);
    const long border = GetBorderHeightPix(res, scale);
    // Has to precede the render and the destination below, since it sets _source, the offsets and
    // _effectiveRate for this scale.
    CalculateLayoutFilterRectItem(scale, _sourceWidth, _sourceHeight);
    // The screen view has its own key, -2, and is created with the item's listener, while
    // FilterSelf keys its views by flags and passes none.
    int view = GetFilterChildViewID(-2);
    if (view == -1)
        view = CreateChildView(_listener, -2);
    // The preview shows the frame even where the design cannot be drawn.
    if (view != -1 && FilterLayoutFilterRectItem(_source, &_source, 8, view, scale) == 0) {
        CPILayerPort* port = _filters->GetLayerPort(view);
        if (port && drawer && _drawer) {
            qelTypes::TChannelMap map = port->GetChannelMap();
            // The shift from source to drawing coordinates. With top 100, _offsetV 10 and
            // _source.top 40 it is 70, so source row 40 lands on row 110.
            const int32_t dy = int32_t(top + _offsetV - _source.top), dx = int32_t(left + _offsetH - _source.left);
            const qelTypes::VRect destination{_source.top + dy, _source.left + dx, _source.bottom + dy,
                                              _source.right + dx};
            _drawer->DrawLayerT(port, &map, port->GetMode(), &_source, &destination,
                                static_cast<NDrawer*>(drawer)->GetPortRef(), _profileName);
        }
    }
    DrawFrame(drawer, MakeRect(top + border, left + border, top + height - border, left + width - border),
              scale);
}

// Renders only the part of the item that falls inside the block. A missing block or no overlap
// returns 0, leaving the block untouched. The rect argument is used only by the placeholder.
int16_t CLayoutFilterRectItem::FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode,
                                          int flags, double scale, const char* profileName, uint8_t preserve,
                                          int intent, char blackPoint)
{
    if (!image)
        return 0;
    const int depth = image->Depth();
    const double res = GetResolution();
    const long top = CalculateDrawingTopPix(res, scale), left = CalculateDrawingLeftPix(res, scale);
    const long width = GetWidthPix(res, scale, 0), height = GetHeightPix(res, scale, 0);
    const long border = GetBorderHeightPix(res, scale);
    if (GetDataIndex() == -1) {
        if (!_showEmptyArea)
            return 0;
        // Inset by one pixel on each side: starting at +1 with a size smaller by 2 leaves the
        // outermost row and column free.
        _emptyArea->SetTopPix(res, top + 1, scale);
        _emptyArea->SetLeftPix(res, left + 1, scale);
        _emptyArea->SetWidthPix(res, width - 2, scale);
        _emptyArea->SetHeightPix(res, height - 2, scale);
        return _emptyArea->FilterSelf(rect, image, mode, flags, scale, profileName, preserve, intent, blackPoint);
    }
    // Two rectangles that do not meet give crossed edges here, such as top 50 with bottom 20, so
    // each result is tested with empty() before use.
    const auto clip = [](qelTypes::VRect a, const qelTypes::VRect& b) {
        return qelTypes::VRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                               std::min(a.right, b.right)};
    };
    const auto empty = [](const qelTypes::VRect& r) { return r.top >= r.bottom || r.left >= r.right; };
    const qelTypes::VRect inner = clip(qelTypes::VRect{int32_t(top + border), int32_t(left + border),
                                                       int32_t(top + height - border), int32_t(left + width - border)},
                                       image->bounds);
    if (empty(inner))
        return 0;
    CalculateLayoutFilterRectItem(scale, _sourceWidth, _sourceHeight);
    // The same shift as in DrawSelf, so that the block and the screen show the design in the same
    // place.
    const int32_t dy = int32_t(top + _offsetV - _source.top), dx = int32_t(left + _offsetH - _source.left);
    const qelTypes::VRect area = clip(qelTypes::VRect{_source.top + dy, _source.left + dx, _source.bottom + dy,
                                                      _source.right + dx},
                                      inner);
    if (empty(area))
        return 0;
    // Shifting the clipped area back gives the source pixels that are really needed; a block
    // covering half the item renders just that half.
    const qelTypes::VRect source{area.top - dy, area.left - dx, area.bottom - dy, area.right - dx};
    // Nothing to render is not a failure: without a container no view can
    // be made, and the card must not stop at such an item.
    if (!_colorations || !_filters || _filterIndex == -1)
        return kNothingToRender;
    // Each flags value keeps a view of its own, so calls with different flags do not overwrite
    // each other's rendered result.
    int view = GetFilterChildViewID(flags);
    if (view == -1)
        view = CreateChildView(nullptr, flags);
    if (view == -1)
        return kFailed;
    // Relative to the item's top left corner, unlike area, which is in the coordinates of the
    // block's bounds.
    const qelTypes::VRect destination{int32_t(area.top - top), int32_t(area.left - left), int32_t(area.bottom - top),
                                      int32_t(area.right - left)};
    if (const int16_t code = FilterLayoutFilterRectItem(destination, &source, depth, view, scale); code != 0)
        return code;
    try {
        CPILayerPort* port = _filters->GetLayerPort(view);
        if (!port)
            return 0;
        const qelTypes::TChannelMap map = port->GetChannelMap();
        const int portMode = port->GetMode();
        PSChannelPortsSuite1* suite = _filters->GetChannelPortsSuite();
        // Where the area starts within the block. Neither can be negative, because area was
        // clipped to the block's bounds.
        const int32_t h = area.left - image->bounds.left, v = area.top - image->bounds.top;
        // Both must match for the direct copy. With equal modes but different profiles the numbers
        // mean different colours, so the pixels still go through the conversion.
        if (portMode == mode && sameProfile(_profileName, profileName))
            return UPSLayerProcs::PSGetImageRect(suite, GetMemoryController(), port, map, image, source, h, v);
        if (!convertibleMode(mode))
            return kFailed;
        // The planes copied back must exist in the block; the card takes
        // -50 for nothing to render, so this is a failure.
        if (image->hiPlane - image->loPlane < modeSpace(mode).lastPlane)
            return kFailed;
        // From here the pixels are fetched in the port's own mode, converted within the buffer,
        // and only then copied to the block, so a failed conversion leaves the block as it was.
        if (const int16_t code = UpdateConversionBuffer(&source, depth); code != 0)
            return code;
        if (const int16_t code = UPSLayerProcs::PSGetImageRect(suite, GetMemoryController(), port, map,
                                                               &_conversionImage, source, 0, 0);
            code != 0)
            return code;
        // A copy of the description with bounds starting at 0, 0, matching the _conversionRect
        // that the copy below reads from. The pixel memory is shared, not duplicated.
        qelTypes::TImageRect converted = _conversionImage;
        converted.bounds = _conversionRect;
        if (!CStConvertColor::ConvertImage(&converted, modeSpace(portMode).space, modeSpace(mode).space, _profileName,
                                           profileName, int16_t(intent), blackPoint, nullptr, -1, -1, false, -1,
                                           nullptr))
            return kFailed;
        // Rectangles list top and left first, so v comes before h. Only the planes the target mode
        // uses are written, planes 0 to 2 for mode 3, for example.
        const qelTypes::VRect at{v, h, v + (area.bottom - area.top), h + (area.right - area.left)};
        return UCopyBits::Copy(converted, *image, _conversionRect, at, 0, modeSpace(mode).lastPlane, 0,
                               modeSpace(mode).lastPlane);
    } catch (int16_t code) {
        return code;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
        return kFailed;
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
        return kFailed;
    } catch (...) {
        NErrorHandler::handle();
        return kFailed;
    }
}

// Returns 1 for its four own names even when the value is not recognised, and passes other names
// to the base class. The name must not be null; a null value or a negative length is read as empty
// text.
int CLayoutFilterRectItem::SetOptionValue(const char* name, const char* value, long length,
                                          const char* basePath)
{
    const NString text(value ? value : "", size_t(length > 0 ? length : 0), NString::kEncodingUTF8);
    if (std::strcmp(name, "RATE=") == 0) {
        if (text.CompareNoCase("S") == 0) {
            _rateType = 1;
        } else if (text.CompareNoCase("R") == 0) {
            _rateType = 2;
        } else if (text.CompareNoCase("F") == 0) {
            _rateType = 3;
        } else {
            // A number is a percentage: "50" gives a rate of 0.5. The letters change only the type
            // and leave _rate as it was, and it still serves as the fallback when there is nothing
            // to fit.
            _rate = text.DoubleValue() / 100.0;
            _rateType = 0;
        }
        return 1;
    }
    if (std::strcmp(name, "FILLREP=") == 0) {
        if (text.CompareNoCase("Y") == 0)
            _fillRepeat = true;
        else if (text.CompareNoCase("N") == 0)
            _fillRepeat = false;
        return 1;
    }
    if (std::strcmp(name, "ORIGIN_H=") == 0 || std::strcmp(name, "ORIGIN_V=") == 0) {
        // Index 7 is the one character in which the two names differ.
        const bool h = name[7] == 'H';
        if (text.CompareNoCase("S") == 0) {
            (h ? _originHType : _originVType) = 1;
        } else {
            (h ? _originH : _originV).SetValue(text.IntValue(), 1);
            (h ? _originHType : _originVType) = 0;
        }
        return 1;
    }
    return CLayoutItem::SetOptionValue(name, value, length, basePath);
}

// Rate type 1 overrides the origin's own type, because fitting the selection only makes sense from
// its corner. An empty selection gives 0, as does an origin type other than 0 or 1.
long CLayoutFilterRectItem::GetFilterOriginH(double scale) const
{
    const int32_t type = _rateType == 1 ? 1 : _originHType;
    if (type == 1) {
        const bool valid = _selection.left < _selection.right && _selection.top < _selection.bottom;
        return valid ? rounded(_selection.left * scale) : 0;
    }
    return type == 0 ? long(_originH.GetValue(scale)) : 0;
}

long CLayoutFilterRectItem::GetFilterOriginV(double scale) const
{
    const int32_t type = _rateType == 1 ? 1 : _originVType;
    if (type == 1) {
        const bool valid = _selection.left < _selection.right && _selection.top < _selection.bottom;
        return valid ? rounded(_selection.top * scale) : 0;
    }
    return type == 0 ? long(_originV.GetValue(scale)) : 0;
}

// Decides which source pixels are shown, at what rate and where in the item. The results stay in
// members until the next call, so another scale or size needs a new call before rendering.
void CLayoutFilterRectItem::CalculateLayoutFilterRectItem(double scale, double sourceWidth,
                                                          double sourceHeight)
{
    const double res = GetResolution();
    const long oh = GetFilterOriginH(scale), ov = GetFilterOriginV(scale);
    const long width = GetWidthPix(res, scale, 0), height = GetHeightPix(res, scale, 0);
    const long border = GetBorderHeightPix(res, scale);
    const long innerW = width - 2 * border, innerH = height - 2 * border;
    long left = 0, top = 0, shownW = innerW, shownH = innerH;
    // The plain case: the origins are already scaled, so only the rate is applied. A selection
    // starting at 100 with scale 2 and rate 0.5 gives 200 x 0.5 = 100.
    const auto fixed = [&] {
        left = rounded(double(oh) * _rate);
        top = rounded(double(ov) * _rate);
        shownW = innerW;
        shownH = innerH;
        _effectiveRate = _rate;
    };
    switch (_rateType) {
    case 1: {
        const double sw = _selection.right - _selection.left, sh = _selection.bottom - _selection.top;
        if (sw > 0 && sh > 0) {
            // The tighter side decides and 1 is the ceiling, so a small selection is not enlarged.
            // A 400 by 200 selection in a 100 by 100 interior gives min(1, 0.25, 0.5) = 0.25 and
            // is shown as 100 by 50.
            const double r = std::min({1.0, double(innerW) / sw, double(innerH) / sh});
            left = rounded(_selection.left * r);
            top = rounded(_selection.top * r);
            shownW = rounded(sw * r);
            shownH = rounded(sh * r);
            _effectiveRate = r / scale;
        } else {
            fixed();
        }
        break;
    }
    case 2:
        _effectiveRate = 1;
        left = oh;
        top = ov;
        // With repetition on, the whole interior is filled even when the source is smaller;
        // otherwise the shown size stops at the source's own.
        if (sourceWidth != 0 && sourceHeight != 0 && !_fillRepeat) {
            shownW = truncated(std::min(double(innerW), sourceWidth));
            shownH = truncated(std::min(double(innerH), sourceHeight));
        }
        break;
    case 3:
        if (sourceWidth != 0 && sourceHeight != 0) {
            const double r = std::min({1.0, double(innerW) / sourceWidth, double(innerH) / sourceHeight});
            _effectiveRate = r / scale;
            // The origins are read at scale 1 because r already leads from source size to output
            // pixels; using the scaled values would count the scale twice.
            left = rounded(double(_originH.GetValue(1)) * r);
            top = rounded(double(_originV.GetValue(1)) * r);
            if (!_fillRepeat) {
                shownW = rounded(sourceWidth * r);
                shownH = rounded(sourceHeight * r);
            }
        } else {
            _effectiveRate = _rate;
            left = oh;
            top = ov;
        }
        break;
    default:
        fixed();
        break;
    }
    _source = qelTypes::VRect{int32_t(top), int32_t(left), int32_t(top + shownH), int32_t(left + shownW)};
    // Centres the shown part in the whole item, border included. With width 100 and border 5, a
    // full interior of 90 gives an offset of 5, exactly the border.
    _offsetH = int32_t((width - shownW) / 2);
    _offsetV = int32_t((height - shownH) / 2);
}

// Converts the last calculated _source to points at the design's own size by dividing the rate
// out. At resolution 144 and rate 0.5 a pixel is 0.5 / 0.5 = 1 point. A resolution or rate that is
// not positive counts as a factor of 1.
qelTypes::DRect CLayoutFilterRectItem::GetFilterSourceRectPt() const
{
    const double resolution = GetResolution();
    const double perPixel = (resolution > 0 ? 72.0 / resolution : 1.0) / (_effectiveRate > 0 ? _effectiveRate : 1.0);
    return qelTypes::DRect{_source.top * perPixel, _source.left * perPixel, _source.bottom * perPixel,
                           _source.right * perPixel};
}
