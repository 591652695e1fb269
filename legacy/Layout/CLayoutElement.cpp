/*
 * Keeps the state that layout elements share and turns it into drawing positions. Option texts run
 * from LoadOptionsFromStream through SetOptionValue into the setters, which store points at scale
 * 1. An element without a fixed position gets one during drawing: the CalculateDrawing methods
 * take the container's running offset, advance it and remember the result, which GetTopPt and
 * GetLeftPt report afterwards. They must therefore run in drawing order before those getters are
 * used for such elements. Data index changes spread along the linked elements, with the linking
 * flag stopping circular links.
 */
#include "CLayoutElement.h"

#include "CLayoutContainer.h"
#include "CList.h"
#include "CListIterator.h"
#include "CScopeSearch.h"
#include "NString.h"
#include "UUnitConvert.h"
#include "UWordSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

CScaledDouble CLayoutElement::sGlobalFilterOriginH;
CScaledDouble CLayoutElement::sGlobalFilterOriginV;

namespace {

// A negative length gives an empty string instead of wrapping to a huge size_t.
NString utf8(const char* value, long length)
{
    return NString(value, length > 0 ? size_t(length) : 0, 4);
}

} // namespace

// While this constructor runs, virtual calls resolve to this class, so an override of
// InitLayoutElement in a derived class is not reached from here.
CLayoutElement::CLayoutElement(CMemoryController* controller, CLayoutElement* parent)
{
    InitLayoutElement(controller, parent);
}

CLayoutElement::CLayoutElement(const CLayoutElement& other, CLayoutElement* parent)
{
    // The lists must exist before CopyLayoutElement empties and fills them. The parent comes from
    // the argument, never from other.
    InitLayoutElement(other._controller, parent);
    CopyLayoutElement(other, true);
}

CLayoutElement::~CLayoutElement()
{
    DisposeLayoutElement();
}

// Overwrites both list pointers, so on an element already initialised DisposeLayoutElement has to
// run first.
void CLayoutElement::InitLayoutElement(CMemoryController* controller, CLayoutElement* parent)
{
    _controller = controller;
    _parent = parent;
    _optionNames = new CList(controller, kOptionNameSize);
    _linked = new CList(controller, sizeof(CLayoutElement*));
    _linking = false;
    // Follows the creation of _linked, which Reset empties. The qualified call keeps derived
    // overrides out.
    CLayoutElement::Reset();
    // Each name registered here needs a branch in SetOptionValue; LoadOptionsFromStream looks only
    // for registered names.
    for (const char* name : {"TOP=", "LEFT=", "WIDTH=", "HEIGHT=", "INDEX="})
        AddOptionName(name);
}

// Deletes the two lists but not the linked elements, which are not owned. The null pointers make a
// second call harmless.
void CLayoutElement::DisposeLayoutElement()
{
    delete _optionNames;
    _optionNames = nullptr;
    delete _linked;
    _linked = nullptr;
}

void CLayoutElement::AddOptionName(const char* name)
{
    // List entries have a fixed size, so the name is first copied to a zero-filled buffer of that
    // size; a short literal passed directly would be read past its end.
    char entry[kOptionNameSize] = {};
    std::strncpy(entry, name, kOptionNameSize - 1);
    _optionNames->AddItems(entry, 1);
}

// Both codes are reduced to their family, so a body "LCB " or a header "LCH " counts as kContainer
// "LC  ". Without a parent the answer is false.
bool CLayoutElement::ParentIs(uint32_t family) const
{
    return _parent && layoutcodes::Family(_parent->GetClassID()) == layoutcodes::Family(family);
}

CLayoutElement* CLayoutElement::GetSuper() const
{
    return _parent;
}

// Changes only this element's link; neither the old nor the new parent is told.
void CLayoutElement::SetSuper(CLayoutElement* parent)
{
    _parent = parent;
}

CLayoutElement& CLayoutElement::operator=(const CLayoutElement& other)
{
    // Self-assignment has to be caught, because the copy empties _optionNames before reading the
    // names of other. The parent is kept.
    if (this != &other)
        CopyLayoutElement(other, true);
    return *this;
}

// Copies settings and option names but neither the parent nor the last drawing position, so an
// automatic copy needs its own CalculateDrawing call.
void CLayoutElement::CopyLayoutElement(const CLayoutElement& other, bool copyAll)
{
    _controller = other._controller;
    _resolution = other._resolution;
    _scale = other._scale;
    _enable = other._enable;
    _visible = other._visible;
    _top = other._top;
    _left = other._left;
    _width = other._width;
    _height = other._height;
    _optionNames->Empty();
    char entry[kOptionNameSize];
    for (int i = 0; i < other._optionNames->CountItems(); ++i)
        if (other._optionNames->GetItem(i, entry))
            _optionNames->AddItems(entry, 1);
    // With copyAll the data index is taken over and the links are dropped: the copy does not drive
    // the elements that follow the original. Without it, index and links stay as they were.
    if (copyAll) {
        _dataIndex = other._dataIndex;
        _linked->Empty();
        _linking = false;
    }
}

// The base ignores the selection and draws as usual.
void CLayoutElement::DrawSelfSelected(void* drawer, uint32_t, double scale)
{
    DrawSelf(drawer, scale);
}

int16_t CLayoutElement::FilterSelf(qelTypes::VRect*, qelTypes::TImageRect*, int, int, double, const char*,
                                   uint8_t, int, char)
{
    return 0;
}

int CLayoutElement::GetMaxOptions() const
{
    return _optionNames->CountItems();
}

// The buffer must hold kOptionNameSize bytes, as a whole list entry is copied.
bool CLayoutElement::GetOptionName(int index, char* buffer) const
{
    if (!buffer || index < 0 || index >= _optionNames->CountItems())
        return false;
    return _optionNames->GetItem(index, buffer);
}

// The value need not be terminated, since length bounds it. Geometry is stored at scale 1, while
// "INDEX=" goes through SetDataIndex and so reaches linked elements too. An unknown name returns 0
// and changes nothing.
int CLayoutElement::SetOptionValue(const char* name, const char* value, long length, const char*)
{
    const NString text = utf8(value, length);
    if (std::strcmp(name, "TOP=") == 0)
        SetTopPt(text.DoubleValue(), 1);
    else if (std::strcmp(name, "LEFT=") == 0)
        SetLeftPt(text.DoubleValue(), 1);
    else if (std::strcmp(name, "WIDTH=") == 0)
        SetWidthPt(text.DoubleValue(), 1);
    else if (std::strcmp(name, "HEIGHT=") == 0)
        SetHeightPt(text.DoubleValue(), 1);
    else if (std::strcmp(name, "INDEX=") == 0)
        SetDataIndex(text.IntValue());
    else
        return 0;
    return 1;
}

// Loops over the registered names, not over the text, so options apply in registration order
// whatever their order in the text. An option that is missing or has no quoted value keeps its
// current setting. The result is 0 in every case.
int16_t CLayoutElement::LoadOptionsFromStream(const char* text, long length, const char* basePath)
{
    if (!text || length <= 0)
        return 0;
    const auto bounded = int32_t(length > INT32_MAX ? INT32_MAX : length);
    char name[kOptionNameSize];
    for (int i = 0; i < GetMaxOptions(); ++i) {
        if (!GetOptionName(i, name))
            continue;
        name[kOptionNameSize - 1] = 0;
        int32_t position = 0;
        if (!UWordSearch::SearchWord(name, text, bounded, &position))
            continue;
        CScopeSearch quotes;
        quotes.SetBuffer(text, bounded);
        quotes.SetScopeChars('"', '"');
        quotes.SetMarker(position);
        int32_t open = 0, close = 0;
        if (!quotes.SearchFromMarker(&open, &close))
            continue;
        // Passes only what lies between the quotes. For TOP="12", open is 4 and close is 7, so the
        // value starts at 5 and has length 2.
        SetOptionValue(name, text + open + 1, close - open - 1, basePath);
    }
    return 0;
}

// Restores the defaults and forgets the linked elements without passing the index -1 on to them.
// The parent and the option names survive.
void CLayoutElement::Reset()
{
    _resolution = 72.0;
    _scale = 1.0;
    _enable = true;
    _visible = true;
    _top = kAutomatic;
    _left = kAutomatic;
    _width = kAutomatic;
    _height = kAutomatic;
    _drawingTop = 0.0;
    _drawingLeft = 0.0;
    _dataIndex = -1;
    _linked->Empty();
}

bool CLayoutElement::IsEnable() const
{
    return _enable;
}

void CLayoutElement::Enable(bool flag)
{
    _enable = flag;
}

void CLayoutElement::Show(bool flag)
{
    _visible = flag;
}

void CLayoutElement::Hide()
{
    _visible = false;
}

bool CLayoutElement::IsVisible() const
{
    return _visible;
}

// Climbs to the root, so a resolution set on an element with a parent has no effect while it stays
// attached.
double CLayoutElement::GetResolution() const
{
    return _parent ? _parent->GetResolution() : _resolution;
}

void CLayoutElement::SetResolution(double resolution)
{
    _resolution = resolution;
}

double CLayoutElement::PointsToPixels(double points, double res)
{
    return UUnitConvert::Convert(points, res, 0, UUnitConvert::kPoints, UUnitConvert::kPixels);
}

long CLayoutElement::PointsToWholePixels(double points, double res)
{
    // WholePoints is used on a pixel count here, for its handling of NaN and of the range.
    return WholePoints(PointsToPixels(points, res));
}

long CLayoutElement::WholePoints(double points)
{
    // NaN must be caught first: clamp would let it through, and casting it is undefined. Otherwise
    // 1e12 gives 2147483647 and -7.9 gives -7.
    if (std::isnan(points))
        return 0;
    return long(std::clamp(points, double(INT32_MIN), double(INT32_MAX)));
}

double CLayoutElement::PixelsToPoints(double pixels, double res)
{
    return UUnitConvert::Convert(pixels, res, 0, UUnitConvert::kPixels, UUnitConvert::kPoints);
}

// An automatic top is answered from _drawingTop, which is 0 after Reset until
// CalculateDrawingTopPt stores a position.
double CLayoutElement::GetTopPt(double scale) const
{
    if (!IsAutoTop())
        return _top.GetValue(scale);
    return PixelsToPoints(_drawingTop.GetValue(scale), GetResolution());
}

void CLayoutElement::SetTopPt(double value, double scale)
{
    _top.SetValue(value, scale);
}

double CLayoutElement::GetLeftPt(double scale) const
{
    if (!IsAutoLeft())
        return _left.GetValue(scale);
    return PixelsToPoints(_drawingLeft.GetValue(scale), GetResolution());
}

void CLayoutElement::SetLeftPt(double value, double scale)
{
    _left.SetValue(value, scale);
}

// Unlike top and left, an automatic width has no substitute: the marker itself comes back, so
// check IsAutoWidth before computing with it. The same holds for the height.
double CLayoutElement::GetWidthPt(double scale) const
{
    return _width.GetValue(scale);
}

void CLayoutElement::SetWidthPt(double value, double scale)
{
    _width.SetValue(value, scale);
}

double CLayoutElement::GetHeightPt(double scale) const
{
    return _height.GetValue(scale);
}

void CLayoutElement::SetHeightPt(double value, double scale)
{
    _height.SetValue(value, scale);
}

long CLayoutElement::GetTopPix(double res, double scale) const
{
    return PointsToWholePixels(GetTopPt(scale), res);
}

void CLayoutElement::SetTopPix(double res, long pixels, double scale)
{
    // A point is 1/72 inch: 150 pixels at 144 give 75 points. res must not be 0.
    SetTopPt(double(pixels) * 72.0 / res, scale);
}

long CLayoutElement::GetLeftPix(double res, double scale) const
{
    return PointsToWholePixels(GetLeftPt(scale), res);
}

void CLayoutElement::SetLeftPix(double res, long pixels, double scale)
{
    SetLeftPt(double(pixels) * 72.0 / res, scale);
}

// Subtracts the left pixel edge from the right one instead of converting the width alone. At
// resolution 72 and scale 1, left 10.4 and width 10.4 give edges 10 and 21, so 11 pixels, and a
// neighbour starting at 20.8 begins at 21. The extra is in points before scaling.
long CLayoutElement::GetWidthPix(double res, double scale, double extra) const
{
    const double right = (GetLeftPt(1) + GetWidthPt(1) + extra) * scale;
    return PointsToWholePixels(right, res) - GetLeftPix(res, scale);
}

void CLayoutElement::SetWidthPix(double res, long pixels, double scale)
{
    SetWidthPt(double(pixels) * 72.0 / res, scale);
}

long CLayoutElement::GetHeightPix(double res, double scale, double extra) const
{
    const double bottom = (GetTopPt(1) + GetHeightPt(1) + extra) * scale;
    return PointsToWholePixels(bottom, res) - GetTopPix(res, scale);
}

void CLayoutElement::SetHeightPix(double res, long pixels, double scale)
{
    SetHeightPt(double(pixels) * 72.0 / res, scale);
}

// The exact comparison works because -1 is stored unscaled and Scale skips automatic values. A
// position of exactly -1 therefore cannot be told from an automatic one.
bool CLayoutElement::IsAutoTop() const
{
    return _top.GetValue(1) == kAutomatic;
}

bool CLayoutElement::IsAutoLeft() const
{
    return _left.GetValue(1) == kAutomatic;
}

bool CLayoutElement::IsAutoWidth() const
{
    return _width.GetValue(1) == kAutomatic;
}

bool CLayoutElement::IsAutoHeight() const
{
    return _height.GetValue(1) == kAutomatic;
}

double CLayoutElement::GetScale() const
{
    return _scale;
}

void CLayoutElement::Scale(double newScale)
{
    // A scale of 0 (or below) would make every later ratio infinite and the
    // geometry with it: such a scale is ignored.
    if (!(newScale > 0) || !std::isfinite(newScale))
        return;
    // The stored geometry is rewritten, so only the change since the last scale applies: going
    // from 1 to 2 and then to 3 multiplies by 2 and then by 1.5.
    const double ratio = newScale / _scale;
    _scale = newScale;
    if (ratio == 1.0)
        return;
    // The old origin is read first, as the extents are computed from it. Top 10 and height 20 at
    // ratio 2 give 60 - 20 = 40. An automatic top of -1 cancels out: 38 + 2 = 40.
    const double top = _top.GetValue(1), left = _left.GetValue(1);
    if (!IsAutoHeight())
        _height = (top + _height.GetValue(1)) * ratio - top * ratio;
    if (!IsAutoWidth())
        _width = (left + _width.GetValue(1)) * ratio - left * ratio;
    if (!IsAutoTop())
        _top = top * ratio;
    if (!IsAutoLeft())
        _left = left * ratio;
}

// Does nothing at this level; subclasses with text can override it.
void CLayoutElement::TextScale(double) {}

int32_t CLayoutElement::GetDataIndex() const
{
    return _dataIndex;
}

// Sets the index here and in all elements reachable through links. If A and B link to each other,
// A is flagged while B is updated, so B skips A and the recursion ends.
void CLayoutElement::SetDataIndex(int32_t index)
{
    _dataIndex = index;
    StartLinking();
    {
        CLockedListIterator it(_linked, CListIterator::kBeforeFirst);
        CLayoutElement* element = nullptr;
        while (it.Next(&element))
            if (element && !element->IsLinking())
                element->SetDataIndex(index);
    }
    StopLinking();
}

// Stores the bare pointer, so the element must outlive the link; its destructor does not remove it
// from this list.
void CLayoutElement::LinkDataIndex(CLayoutElement* element)
{
    _linked->AddItems(&element, 1);
}

CList* CLayoutElement::GetLinkDataIndexList() const
{
    return _linked;
}

void CLayoutElement::StartLinking()
{
    _linking = true;
}

void CLayoutElement::StopLinking()
{
    _linking = false;
}

bool CLayoutElement::IsLinking() const
{
    return _linking;
}

// Has a side effect: an automatic element takes the container's offset and moves it on by its own
// height, so call it once per element and pass. With offset 30 and height 20 it returns 30 and the
// next automatic element gets 50. A fixed top leaves the offset alone.
double CLayoutElement::CalculateDrawingTopPt(double scale)
{
    if (!IsAutoTop())
        return GetTopPt(scale);
    // The family check also justifies the cast below. Without a container parent the result is 0
    // and _drawingTop keeps its old value.
    if (!ParentIs(layoutcodes::kContainer))
        return 0;
    auto* container = static_cast<CLayoutContainer*>(_parent);
    const double offset = container->GetCurrOffsetVPt(scale);
    container->SetCurrOffsetVPt(offset + GetHeightPt(scale), scale);
    _drawingTop.SetValue(offset, scale);
    return offset;
}

// The horizontal counterpart, advancing by the width. The two offsets are independent, so an
// element automatic on both axes moves both.
double CLayoutElement::CalculateDrawingLeftPt(double scale)
{
    if (!IsAutoLeft())
        return GetLeftPt(scale);
    if (!ParentIs(layoutcodes::kContainer))
        return 0;
    auto* container = static_cast<CLayoutContainer*>(_parent);
    const double offset = container->GetCurrOffsetHPt(scale);
    container->SetCurrOffsetHPt(offset + GetWidthPt(scale), scale);
    _drawingLeft.SetValue(offset, scale);
    return offset;
}

// Runs the same calculation and so advances the offset too; calling it after the point version
// would place the element twice.
long CLayoutElement::CalculateDrawingTopPix(double res, double scale)
{
    return PointsToWholePixels(CalculateDrawingTopPt(scale), res);
}

long CLayoutElement::CalculateDrawingLeftPix(double res, double scale)
{
    return PointsToWholePixels(CalculateDrawingLeftPt(scale), res);
}

void CLayoutElement::SetGlobalFilterOriginPt(double h, double v, double scale)
{
    sGlobalFilterOriginH.SetValue(h, scale);
    sGlobalFilterOriginV.SetValue(v, scale);
}

double CLayoutElement::GetGlobalFilterOriginHPt(double scale)
{
    return sGlobalFilterOriginH.GetValue(scale);
}

double CLayoutElement::GetGlobalFilterOriginVPt(double scale)
{
    return sGlobalFilterOriginV.GetValue(scale);
}

long CLayoutElement::GetGlobalFilterOriginHPix(double res, double scale)
{
    return PointsToWholePixels(GetGlobalFilterOriginHPt(scale), res);
}

long CLayoutElement::GetGlobalFilterOriginVPix(double res, double scale)
{
    return PointsToWholePixels(GetGlobalFilterOriginVPt(scale), res);
}

// Stored in points, so the origin can be read back later at another resolution.
void CLayoutElement::SetGlobalFilterOriginPix(double res, long h, long v, double scale)
{
    SetGlobalFilterOriginPt(PixelsToPoints(double(h), res), PixelsToPoints(double(v), res), scale);
}
