/*
 * Renders one coloration of a container as a colour layout on a card, through a view that the
 * envelope keeps in a layout layer. The setters store what is shown and mark that view dirty. The
 * channel count, less what is left out, gives rows and columns, and these with the rate give the
 * bounds. FilterSelf clips the bounds to the image, hands the settings to the layer, lets it
 * filter the visible part and copies the pixels over. Without a view, which Reset takes away and
 * SetLayerLayout opens, setters only store and preparing answers -50.
 */
#include "CLayoutEnvelopItem.h"

#include "CCard.h"
#include "CContainerMarked.h"
#include "CLayoutFillData.h"
#include "CLayoutFilterColorItem.h"
#include "CPILayerLayout.h"
#include "CPILayerViewCTNR.h"
#include "ULayoutFile.h"
#include "ULayoutPaths.h"
#include "ULogFailure.h"
#include "UPSLayerProcs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

constexpr int32_t kUtf8 = 4;
// The file system's answer to a name it cannot take.
constexpr int16_t kBadPath = -37;

// The text is taken by its length, so the value needs no terminating zero. Null or a length of
// zero or less gives an empty string.
std::string textOf(const char* value, long length)
{
    return value && length > 0 ? std::string(value, size_t(length)) : std::string();
}

// "Y" or "N" (any case) into the flag; other values leave it.
bool yesNo(const std::string& text, bool& flag)
{
    // Exactly one character is accepted: "y" sets the flag, while "yes" or an empty text is
    // refused and the caller keeps its present setting.
    if (text.size() != 1)
        return false;
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char first.
    const char c = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (c != 'Y' && c != 'N')
        return false;
    flag = c == 'Y';
    return true;
}

} // namespace

// The callbacks capture nothing, so it does no harm that each new envelope registers them again.
// The virtual calls made from here run this class's versions, even while a derived object is being
// built.
CLayoutEnvelopItem::CLayoutEnvelopItem(CMemoryController* controller, CLayoutElement* parent,
                                       TContainer* container, CPILayerLayout* layer, CLayoutFillData* filler)
    : CLayout(controller, parent)
{
    // The card below knows envelopes only as layout elements: it reaches
    // their dirtying and their layer's crop through these.
    CCard::TEnvelopeOps ops;
    // An element that is not an envelope fails the cast and is passed over without a report.
    ops.dirty = [](CLayoutElement* element, unsigned char dirty) {
        if (auto* envelope = dynamic_cast<CLayoutEnvelopItem*>(element))
            envelope->Dirty(dirty);
    };
    // The layer is looked up at the time of the call, because an envelope may have changed layers
    // or have none.
    ops.cropPreview = [](CLayoutElement* element, unsigned char on) {
        if (auto* envelope = dynamic_cast<CLayoutEnvelopItem*>(element))
            if (CPILayerLayout* layer = envelope->GetLayerLayout())
                layer->SetCropPreview(on);
    };
    CCard::SetEnvelopeOps(ops);
    InitLayoutEnvelopItem(container, layer, filler);
}

// Disposal calls into the layer to close the view, so the layer has to be alive still when the
// envelope is destroyed.
CLayoutEnvelopItem::~CLayoutEnvelopItem()
{
    DisposeLayoutEnvelopItem();
}

void CLayoutEnvelopItem::InitLayoutEnvelopItem(TContainer* container, CPILayerLayout* layer,
                                               CLayoutFillData* filler)
{
    // Set before Reset so that Reset finds no view to close.
    _view = -1;
    // Reset clears the container and the filler, so both are assigned after it; the other way
    // round they would be lost.
    Reset();
    _container = container;
    _filler = filler;
    SetLayerLayout(layer);
    _showEmptyArea = 0;
    _emptyArea = new CLayoutFilterColorItem(GetMemoryController(), this, "");
    // The light grey FFC4C4C4 of an envelope that shows no coloration.
    const unsigned char grey[4] = {0xC4, 0xC4, 0xC4, 0};
    _emptyArea->SetFieldAsFilterColor(grey, 0, "", nullptr, nullptr);
    // These names have to match the strings compared in SetOptionValue exactly, including the
    // equals sign.
    for (const char* name : {"RATE=", "PATH=", "ARRANGE=", "MAX_ELEMENTS=", "COMPACT=", "HIDE_BACK="})
        AddOptionName(name);
}

// The pointers and the view number are cleared after use, so a second call does nothing. The layer
// is only let go, while the empty-area item is owned and deleted here.
void CLayoutEnvelopItem::DisposeLayoutEnvelopItem()
{
    if (_layer && _view != -1)
        _layer->DisposeView(_view);
    _view = -1;
    _layer = nullptr;
    delete _emptyArea;
    _emptyArea = nullptr;
}

// The constructor passes on only the three borrowed pointers; the assignment brings the layout and
// the remaining settings. It also replaces the view just opened, so the copy ends with one view of
// its own in the same layer. The caller receives a newly allocated object.
CLayoutElement* CLayoutEnvelopItem::Clone(CLayoutElement* parent) const
{
    auto* copy = new CLayoutEnvelopItem(GetMemoryController(), parent, _container, _layer, _filler);
    *copy = *this;
    return copy;
}

CLayoutEnvelopItem& CLayoutEnvelopItem::operator=(const CLayoutEnvelopItem& other)
{
    if (this != &other)
        CopyLayoutEnvelopItem(other);
    return *this;
}

// Two members are left out on purpose: the view number, because both envelopes would then close
// the same view, and the empty-area item, because both would delete it. A new field has to be
// added here or clones lose it.
void CLayoutEnvelopItem::CopyLayoutEnvelopItem(const CLayoutEnvelopItem& other)
{
    CopyLayout(other, true);
    SetLayerLayout(other._layer);
    _rate = other._rate;
    _horizontal = other._horizontal;
    _compact = other._compact;
    _hideBackground = other._hideBackground;
    _maxElements = other._maxElements;
    _exportHeader = other._exportHeader;
    _container = other._container;
    _filler = other._filler;
    _showEmptyArea = other._showEmptyArea;
}

void CLayoutEnvelopItem::SetLayout(CLayout* layout)
{
    if (layout)
        CopyLayout(*layout, false);
}

// The view is marked dirty only when a file was actually read; a failed read returns its code and
// leaves the view as it was.
int16_t CLayoutEnvelopItem::SetPath(const NString& path, bool read)
{
    const int16_t result = CLayout::SetPath(path, read);
    if (read && result == 0)
        Dirty(1);
    return result;
}

// Closes the view but keeps the layer pointer. The envelope cannot render again until
// SetLayerLayout has opened a new view and the container and filler have been set.
void CLayoutEnvelopItem::Reset()
{
    CLayout::Reset();
    if (_layer && _view != -1)
        _layer->DisposeView(_view);
    _view = -1;
    _rate = 1.0;
    _horizontal = _compact = _hideBackground = 0;
    _maxElements = 0;
    _exportHeader = 1;
    _filler = nullptr;
    _container = nullptr;
}

// With no layer or no view there is nothing to mark, so setters may be called at any time.
void CLayoutEnvelopItem::Dirty(unsigned char dirty)
{
    if (_layer && _view != -1)
        _layer->Dirty(dirty, _view, nullptr);
}

void CLayoutEnvelopItem::SetRate(double rate)
{
    _store(_rate, rate);
}

void CLayoutEnvelopItem::SetExportHeader(bool flag)
{
    _store(_exportHeader, flag);
}

void CLayoutEnvelopItem::SetHorizontal(bool flag)
{
    _store(_horizontal, flag);
}

void CLayoutEnvelopItem::SetMaxElements(int32_t count)
{
    _store(_maxElements, count);
}

void CLayoutEnvelopItem::SetCompact(bool flag)
{
    _store(_compact, flag);
}

void CLayoutEnvelopItem::SetHideBackground(bool flag)
{
    _store(_hideBackground, flag);
}

// The data index is left as it is, even if it lies beyond the end of the new container; _object
// checks it on each use.
void CLayoutEnvelopItem::SetContainer(TContainer* container)
{
    _store(_container, container);
}

void CLayoutEnvelopItem::SetLayoutFiller(CLayoutFillData* filler)
{
    _store(_filler, filler);
}

void CLayoutEnvelopItem::SetResolution(double resolution)
{
    CLayout::SetResolution(resolution);
    Dirty(1);
}

void CLayoutEnvelopItem::SetDataIndex(int32_t index)
{
    CLayout::SetDataIndex(index);
    Dirty(1);
}

// The old view is closed through the old layer before the pointer changes, since a view number
// means something only to the layer that gave it. Passing the same layer again also gives a fresh
// view, and null leaves the envelope without one. This is the only place that opens views.
void CLayoutEnvelopItem::SetLayerLayout(CPILayerLayout* layer)
{
    if (_layer && _view != -1)
        _layer->DisposeView(_view);
    _view = -1;
    _layer = layer;
    if (_layer)
        _view = _layer->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
}

// A known option answers 1 even when its value is unusable, for example "ARRANGE=X", which leaves
// the arrangement unchanged.
int CLayoutEnvelopItem::SetOptionValue(const char* name, const char* value, long length, const char* basePath)
{
    if (!name)
        return 0;
    const std::string text = textOf(value, length);
    const auto is = [name](const char* option) { return std::strcmp(name, option) == 0; };
    if (is("RATE=")) {
        // The value is a percentage: "50" is stored as 0.5. strtod stops at the first character
        // that is not part of the number, so "50%" gives the same.
        SetRate(std::strtod(text.c_str(), nullptr) / 100.0);
        return 1;
    }
    if (is("PATH=")) {
        _loadPath(value, length, basePath);
        return 1;
    }
    if (is("ARRANGE=")) {
        if (text.size() == 1 && (text[0] == 'H' || text[0] == 'h'))
            SetHorizontal(true);
        else if (text.size() == 1 && (text[0] == 'V' || text[0] == 'v'))
            SetHorizontal(false);
        return 1;
    }
    if (is("MAX_ELEMENTS=")) {
        // Text without a number gives 0, which GetOrganization treats as no limit, as it does a
        // negative count.
        SetMaxElements(int32_t(std::strtol(text.c_str(), nullptr, 10)));
        return 1;
    }
    if (is("COMPACT=")) {
        if (bool flag = false; yesNo(text, flag))
            SetCompact(flag);
        return 1;
    }
    if (is("HIDE_BACK=")) {
        if (bool flag = false; yesNo(text, flag))
            SetHideBackground(flag);
        return 1;
    }
    // The envelope takes no layout or item options of its own.
    return CLayoutElement::SetOptionValue(name, value, length, basePath);
}

void CLayoutEnvelopItem::_loadPath(const char* value, long length, const char* basePath)
{
    // A path that names no file, or a file that cannot be read, is not the
    // card's failure: the envelope keeps what the reader left, the card goes
    // on, and the log says why.
    NPath path;
    if (!ULayoutPaths::FromColonPath(textOf(value, length), kUtf8, path)) {
        ULogFailure("card envelope: no layout path in PATH=", kBadPath);
        return;
    }
    try {
        // A relative path without a base folder is dropped without a log entry, because there is
        // no folder to look in.
        if (path.IsRelative()) {
            const std::string base = basePath ? NString::RemoveBOMEncoding(basePath) : std::string();
            if (base.empty())
                return;
            // The encoding mark is taken off both parts before they are joined; otherwise it could
            // end up in the middle of the path and no file would match.
            path = NPath(NPath(base, kUtf8), NString::RemoveBOMEncoding(path.Data(kUtf8)), kUtf8);
        }
        const std::string file = NString::RemoveBOMEncoding(path.Data(kUtf8));
        // The reader gets the envelope itself as its target, since the envelope is the layout
        // being filled.
        if (const int16_t code = ULayoutFile::ReadFile(GetMemoryController(), this, file.c_str()); code != 0)
            ULogFailure("card envelope: layout file not read", code);
    } catch (const std::exception& e) {
        ULogFailure("card envelope: layout path", e);
    }
}

double CLayoutEnvelopItem::GetWidthPt(double scale) const
{
    const qelTypes::DRect bounds = GetBoundsPt(scale);
    return bounds.right - bounds.left;
}

double CLayoutEnvelopItem::GetHeightPt(double scale) const
{
    const qelTypes::DRect bounds = GetBoundsPt(scale);
    return bounds.bottom - bounds.top;
}

void CLayoutEnvelopItem::SetWidthPt(double, double)
{
    // The size follows from the layout, its organization and the rate.
}

void CLayoutEnvelopItem::SetHeightPt(double, double) {}

// Null covers a missing container, an index outside it (the -1 of "no coloration" included) and an
// empty slot, so callers need just one test.
CContainerMarked* CLayoutEnvelopItem::_object() const
{
    if (!_container)
        return nullptr;
    const int32_t index = GetDataIndex();
    if (index < 0 || size_t(index) >= _container->size())
        return nullptr;
    return (*_container)[size_t(index)];
}

int32_t CLayoutEnvelopItem::BodyCountLayoutEnvelopItem() const
{
    if (!_container)
        return 0;
    // With no coloration chosen, the first one in the container supplies the count, so that the
    // empty envelope still has a size. Compact and hide background are not applied here.
    if (GetDataIndex() == -1) {
        CContainerMarked* first = _container->empty() ? nullptr : _container->front();
        return first ? first->CountItems() : 0;
    }
    CContainerMarked* object = _object();
    if (!object)
        return 0;
    int32_t count = object->CountItems();
    // A document that hides its background itself has already left it out.
    const bool hideBackground = _hideBackground && !(object->GetFlags() & 0x1000000u);
    if (!_compact)
        return hideBackground ? count - 1 : count;
    // The background may be among the hidden channels already subtracted, so it is taken off only
    // when it is not hidden. With 5 items, 2 of them hidden, the count is 3 if the background is
    // one of the two, and 2 if it is visible and to be left out.
    count -= object->CountItemsBit(kHiddenBit);
    if (hideBackground && !object->TestItemBit(0, kHiddenBit))
        --count;
    return count;
}

void CLayoutEnvelopItem::GetOrganization(int32_t* rows, int32_t* columns) const
{
    const int32_t n = BodyCountLayoutEnvelopItem();
    const int32_t m = _maxElements;
    int32_t across = 0, down = 0;
    // Without a limit everything goes in a single row or a single column.
    if (m <= 0) {
        across = _horizontal ? n : 1;
        down = _horizontal ? 1 : n;
    } else {
        // The division is rounded up so that a partly filled line still counts. With 7 entries and
        // a limit of 4 there are 2 lines: 4 columns by 2 rows when horizontal, 2 columns by 4 rows
        // otherwise. The full limit is reserved even if fewer entries exist, so 2 entries still
        // take 4 columns.
        const int32_t lines = n / m + (n % m != 0 ? 1 : 0);
        across = _horizontal ? m : lines;
        down = _horizontal ? lines : m;
    }
    if (rows)
        *rows = down;
    if (columns)
        *columns = across;
}

qelTypes::DRect CLayoutEnvelopItem::GetBoundsPt(double scale) const
{
    int32_t rows = 0, columns = 0;
    GetOrganization(&rows, &columns);
    // The rate is multiplied into the scale, so a scale of 2 at a rate of 0.5 measures like 1.
    // GetBoundsPix does the same, which keeps points and pixels in step.
    return CLayout::GetBoundsPt(_exportHeader != 0, rows, columns, scale * _rate, nullptr, nullptr, nullptr);
}

qelTypes::VRect CLayoutEnvelopItem::GetBoundsPix(double res, double scale) const
{
    int32_t rows = 0, columns = 0;
    GetOrganization(&rows, &columns);
    return CLayout::GetBoundsPix(_exportHeader != 0, rows, columns, res, scale * _rate, nullptr, nullptr,
                                 nullptr);
}

// Must run before each FilterLayoutEnvelopItem. The messages name no view, and clones share their
// layer, so the settings of another envelope may have been sent to it in between.
int16_t CLayoutEnvelopItem::PrepareLayoutEnvelopItem()
{
    if (!_container || !_filler || !_layer || _view == -1 || GetDataIndex() == -1)
        return kNothingToRender;
    CContainerMarked* object = _object();
    if (!object)
        return kNothingToRender;
    _filler->SetDataContainer(object->GetContainer());
    int32_t rows = 0, columns = 0;
    GetOrganization(&rows, &columns);
    // The layer reads rows and columns as 64-bit integers.
    int64_t down = rows, across = columns;
    // The messages carry addresses, not values. Those of the rows and columns point to locals and
    // are valid only until this method returns.
    _layer->ListenToMessage(kMsgObject, object);
    _layer->ListenToMessage(kMsgRows, &down);
    _layer->ListenToMessage(kMsgColumns, &across);
    _layer->ListenToMessage(kMsgLayout, static_cast<CLayout*>(this));
    _layer->ListenToMessage(kMsgFiller, _filler);
    _layer->ListenToMessage(kMsgRate, &_rate);
    _layer->ListenToMessage(kMsgHorizontal, &_horizontal);
    _layer->ListenToMessage(kMsgCompact, &_compact);
    _layer->ListenToMessage(kMsgHideBackground, &_hideBackground);
    return 0;
}

int16_t CLayoutEnvelopItem::FilterLayoutEnvelopItem(const qelTypes::VRect* area, int depth, int mode,
                                                    double scale, const char* profileName, uint8_t preserve,
                                                    int intent, char blackPoint)
{
    // Unlike the preparing step, this one checks only the layer and the view; the container and
    // filler are expected to have been handed over already.
    if (!_layer || _view == -1)
        return kNothingToRender;
    try {
        const qelTypes::VRect bounds = GetBoundsPix(GetResolution(), scale);
        const int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
        qelTypes::TChannelMap map{};
        map.mode = -1;
        map.composite = 15;
        map.transparency = 1;
        // Other modes keep the layer's space; the mode goes on unchanged.
        int16_t space = _layer->GetColorSpace();
        // Modes 3 and 4 set both the colour space and the map's mode, whereas mode 9 sets only the
        // space and leaves the map's mode at -1.
        if (mode == 3) {
            space = 0;
            map.mode = 3;
        } else if (mode == 4) {
            space = 2;
            map.mode = 4;
        } else if (mode == 9) {
            space = 3;
        }
        _layer->SetColorSpace(space);
        _layer->SetColorProfileName(NString(std::string(profileName ? profileName : "")));
        _layer->SetPreserveColors(preserve);
        _layer->SetRenderingIntent(intent);
        _layer->SetBlackPointCompensation(static_cast<unsigned char>(blackPoint));
        unsigned char changed = 0;
        // The layer is prepared for the whole envelope, with its origin at 0, 0; only the final
        // filter call is limited to the requested area.
        const qelTypes::VRect whole{0, 0, h, w};
        if (const int16_t code =
                _layer->DoPrepare(whole, whole, &map, mode, scale, &map, depth, &changed, _view);
            code != 0)
            return code;
        // Preparing, parameters and filtering run in this order on the same view, and the first
        // code other than 0 ends the sequence and is returned.
        if (const int16_t code = _layer->DoParameters(&map, _view); code != 0)
            return code;
        return _layer->DoFilter(nullptr, area, &map, &changed, nullptr, nullptr, _view);
    } catch (int16_t code) {
        // A thrown 16-bit code is passed on like a returned one; anything else becomes -108, so no
        // exception leaves this method.
        return code;
    } catch (...) {
        return kFailed;
    }
}

void CLayoutEnvelopItem::DrawSelf(void*, double)
{
    // The envelope's pixels come from its layer.
}

int16_t CLayoutEnvelopItem::FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode,
                                       int flags, double scale, const char* profileName, uint8_t preserve,
                                       int intent, char blackPoint)
{
    if (!image)
        return 0;
    try {
        const int depth = image->Depth();
        const double res = GetResolution();
        const long top = CalculateDrawingTopPix(res, scale), left = CalculateDrawingLeftPix(res, scale);
        const qelTypes::VRect bounds = GetBoundsPix(res, scale);
        const long width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
        // The part of the envelope that lies in the image. An envelope 200 high and 300 wide at
        // top 100, left 50, in an image covering rows 150 to 400 and columns 0 to 200, is clipped
        // to rows 150 to 300 and columns 50 to 200.
        qelTypes::VRect clipped{int32_t(std::max<long>(top, image->bounds.top)),
                                int32_t(std::max<long>(left, image->bounds.left)),
                                int32_t(std::min<long>(top + height, image->bounds.bottom)),
                                int32_t(std::min<long>(left + width, image->bounds.right))};
        // An envelope wholly outside the image counts as success, and the layer is not touched.
        if (clipped.top >= clipped.bottom || clipped.left >= clipped.right)
            return 0;
        if (GetDataIndex() != -1) {
            // The layer counts from the envelope's own corner, so the offset is subtracted: the
            // clipped part above becomes rows 50 to 200 and columns 0 to 150. The copy below puts
            // it back at left 50, top 150 of the image.
            const qelTypes::VRect area{int32_t(clipped.top - top), int32_t(clipped.left - left),
                                       int32_t(clipped.bottom - top), int32_t(clipped.right - left)};
            if (const int16_t code = PrepareLayoutEnvelopItem(); code != 0)
                return code;
            if (const int16_t code = FilterLayoutEnvelopItem(&area, depth, mode, scale, profileName, preserve,
                                                             intent, blackPoint);
                code != 0)
                return code;
            // Without a port there are no pixels to fetch; the image stays as it is and the result
            // is 0.
            if (CPILayerPort* port = _layer->GetLayerPort(_view)) {
                qelTypes::TChannelMap map{};
                map.mode = int16_t(mode);
                map.composite = 15;
                map.transparency = 1;
                return UPSLayerProcs::PSGetImageRect(_layer->GetChannelPortsSuite(), GetMemoryController(),
                                                     port, map, image, area, clipped.left, clipped.top);
            }
            return 0;
        }
        if (_showEmptyArea) {
            // The grey area is inset by one pixel on each side, hence the shift by 1 and the
            // reduction by 2: an envelope 100 wide gets an area 98 wide.
            _emptyArea->SetTopPix(res, top + 1, scale);
            _emptyArea->SetLeftPix(res, left + 1, scale);
            _emptyArea->SetWidthPix(res, width - 2, scale);
            _emptyArea->SetHeightPix(res, height - 2, scale);
            return _emptyArea->FilterSelf(rect, image, mode, flags, scale, profileName, preserve, intent,
                                          blackPoint);
        }
        return 0;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailed;
    }
}
