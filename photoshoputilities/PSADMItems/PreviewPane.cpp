// The preview pane's data, construction, geometry, zoom and scrolling.

#include "PreviewPane.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerFilterDrawerSwapGW.h"
#include "CPIPreviewComponentCTNR.h"
#include "NOffscreen.h"
#include "UMacWindows.h"
#include "UScale.h"
#include "qelADMDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

PreviewPane* PreviewPane::sTarget = nullptr;

namespace {

bool sameRect(const qelTypes::VRect& a, const qelTypes::VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Stores a profile name that fits the field with its terminator, else an
// empty text; a null name counts as empty.
void storeProfile(char* field, const char* name)
{
    field[0] = 0;
    if (!name)
        return;
    const size_t n = strnlen(name, PreviewPane::kProfileChars + 1);
    if (n > size_t(PreviewPane::kProfileChars))
        return;
    std::memcpy(field, name, n);
    field[n] = 0;
}

bool sameMap(const qelTypes::TChannelMap& a, const qelTypes::TChannelMap& b)
{
    return a.mode == b.mode && a.composite == b.composite && a.transparency == b.transparency &&
           a.groups[0] == b.groups[0] && a.groups[1] == b.groups[1] && a.groups[2] == b.groups[2] &&
           a.extra == b.extra && a.further == b.further &&
           std::memcmp(a.reserved, b.reserved, sizeof a.reserved) == 0;
}

} // namespace

PreviewPane::PreviewPane(qelADMItemSuite& suite, IADMItem item, VRect layerRect, TChannelMap* layerMap,
                         int layerMode, const char* profileName, double documentWidth, double documentHeight,
                         double documentResolution, TChannelMap* documentMap, CStDraw* draw,
                         CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components, void* userData)
    : ItemADMPane(suite, item, userData), CCommander(filters->GetMemoryController()), _draw(draw),
      _filters(filters), _components(components), _layerRect(layerRect),
      _layerMap(layerMap ? *layerMap : TChannelMap{}), _layerMode(layerMode), _documentWidth(documentWidth),
      _documentHeight(documentHeight), _documentResolution(documentResolution),
      _documentMap(documentMap ? *documentMap : TChannelMap{})
{
    sTarget = nullptr;
    // The components take their parent item as the preview's control (their
    // cursors are set on it): the item, not the pane.
    if (_components)
        _components->SetParentItem(item);
    _viewID = _filters->CreateView(this, -2);
    _drawer = new CPILayerFilterDrawerSwapGW(_filters->GetChannelPortsSuite(), _draw,
                                             _filters->GetMemoryController(), 1);
    storeProfile(_layerProfile, profileName);
    double h = 0, v = 0;
    if (UMacWindows::GetDisplayDPI(0, h, v) == 0 && h > 0 && v > 0)
        _displayResolution = (h + v) / 2;
    if (item) {
        Suite().SetMask(item, -1);
        Suite().SetCustomData(item, this);
    }
}

PreviewPane::~PreviewPane()
{
    if (sTarget == this)
        sTarget = nullptr;
    if (_timer && GetItemRef())
        Suite().AbortTimer(GetItemRef(), _timer);
    _timer = nullptr;
    if (GetItemRef())
        Suite().SetCustomData(GetItemRef(), nullptr);
    _filters->DisposeView(_viewID);
    delete _drawer;
    delete _picture;
}

ItemPane* PreviewPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new PreviewPane(Suite(), copy, _layerRect, &_layerMap, _layerMode, _layerProfile,
                                 _documentWidth, _documentHeight, _documentResolution, &_documentMap, _draw,
                                 _filters, _components, nullptr);
    pane->_forceTransparency = _forceTransparency;
    return pane;
}

// ---- geometry ----

Rect PreviewPane::GetViewRect()
{
    Rect b{};
    GetBounds(&b);
    return Rect{int16_t(b.top + _marginTop), int16_t(b.left + _marginLeft), int16_t(b.bottom - _marginBottom),
                int16_t(b.right - _marginRight)};
}

Rect PreviewPane::GetViewLocalRect()
{
    Rect b{};
    GetBounds(&b);
    return Rect{_marginTop, _marginLeft, int16_t(b.bottom - b.top - _marginBottom),
                int16_t(b.right - b.left - _marginRight)};
}

Point PreviewPane::GetPreviewPos()
{
    const Rect view = GetViewRect();
    const long vw = view.right - view.left, vh = view.bottom - view.top;
    const long w = _visible.right - _visible.left, hgt = _visible.bottom - _visible.top;
    Point p{};
    p.h = int16_t(view.left + vw / 2 - w / 2);
    p.v = int16_t(view.top + vh / 2 - hgt / 2);
    return p;
}

Point PreviewPane::GetPreviewLocalPos()
{
    Rect b{};
    GetBounds(&b);
    Point p = GetPreviewPos();
    p.h = int16_t(p.h - b.left);
    p.v = int16_t(p.v - b.top);
    return p;
}

long PreviewPane::_viewWidth()
{
    const Rect r = GetViewRect();
    return r.right - r.left;
}

long PreviewPane::_viewHeight()
{
    const Rect r = GetViewRect();
    return r.bottom - r.top;
}

qelTypes::VRect PreviewPane::_scaledLayer(double rate) const
{
    VRect l = _layerRect;
    UScale::ScaleVRect(l, rate);
    return l;
}

void PreviewPane::AdjustPreviewRect(VRect* r, double rate)
{
    const VRect l = _scaledLayer(rate);
    if (l.left > r->left) {
        r->right = std::min(r->right + (l.left - r->left), l.right);
        r->left = l.left;
    }
    if (l.top > r->top) {
        r->bottom = std::min(r->bottom + (l.top - r->top), l.bottom);
        r->top = l.top;
    }
    if (l.right < r->right) {
        r->left = std::max(r->left - (r->right - l.right), l.left);
        r->right = l.right;
    }
    if (l.bottom < r->bottom) {
        r->top = std::max(r->top - (r->bottom - l.bottom), l.top);
        r->bottom = l.bottom;
    }
}

// ---- initialisation ----

double PreviewPane::_fitRate(double width, double height, double layerWidth, double layerHeight)
{
    double rate = std::min(width / layerWidth, height / layerHeight);
    rate = rate >= 0 ? std::floor(rate * 10000) / 10000 : std::ceil(rate * 10000) / 10000;
    UScale::ZoomAjust(rate);
    return rate;
}

void PreviewPane::_makePicture()
{
    qelADMImageSuite2 images;
    if (_picture)
        images.Destroy(_picture);
    Rect b{};
    GetBounds(&b);
    _picture = images.CreateOffscreen(std::max(1, b.right - b.left), std::max(1, b.bottom - b.top), 1);
}

int PreviewPane::Init()
{
    _initialising = false;
    const long vw = _viewWidth(), vh = _viewHeight();
    if (_pendingRate != 0) {
        _rate = _pendingRate;
        _rate = _rate >= 0 ? std::floor(_rate * 10000) / 10000 : std::ceil(_rate * 10000) / 10000;
        UScale::ZoomAjust(_rate);
    } else {
        _rate = _fitRate(double(vw), double(vh), double(_layerRect.right - _layerRect.left),
                         double(_layerRect.bottom - _layerRect.top));
    }
    _drawScale = std::min(_rate, 1.0);
    if (_pendingH != kNoOrigin && _pendingV != kNoOrigin) {
        _visible =
            VRect{int32_t(_pendingV), int32_t(_pendingH), int32_t(_pendingV + vh), int32_t(_pendingH + vw)};
        AdjustPreviewRect(&_visible, _rate);
    } else {
        _visible = _scaledLayer(_rate);
    }
    _drawRect = _scaledLayer(_drawScale);
    _makePicture();
    if (_broadcastInit) {
        Announce(kMsgRate, &_rate);
        BroadcastSizeMessage();
    }
    return 0;
}

// ---- setters of what is shown ----

void PreviewPane::GetLayerProfileName(char* buffer, long size)
{
    if (!buffer || size <= 0)
        return;
    const size_t n = std::strlen(_layerProfile);
    if (n < size_t(size)) {
        std::memcpy(buffer, _layerProfile, n + 1);
    } else {
        buffer[0] = 0;
    }
}

int16_t PreviewPane::SetLayerRect(VRect rect)
{
    if (sameRect(rect, _layerRect))
        return 0;
    _layerRect = rect;
    _drawRect = _scaledLayer(_drawScale);
    const long vw = _viewWidth(), vh = _viewHeight();
    const int32_t ch = (_visible.left + _visible.right) / 2, cv = (_visible.top + _visible.bottom) / 2;
    _visible.left = int32_t(ch - vw / 2);
    _visible.right = int32_t(_visible.left + vw);
    _visible.top = int32_t(cv - vh / 2);
    _visible.bottom = int32_t(_visible.top + vh);
    AdjustPreviewRect(&_visible, _rate);
    _dirty = true;
    Suite().Invalidate(GetItemRef());
    BroadcastSizeMessage();
    return 0;
}

int16_t PreviewPane::SetLayerMap(TChannelMap* map)
{
    if (!map || sameMap(*map, _layerMap))
        return 0;
    _layerMap = *map;
    _dirty = true;
    Suite().Invalidate(GetItemRef());
    return 0;
}

int16_t PreviewPane::SetLayerForceTransparency(bool force)
{
    if (force == _forceTransparency)
        return 0;
    _forceTransparency = force;
    _dirty = true;
    Suite().Invalidate(GetItemRef());
    return 0;
}

int16_t PreviewPane::SetLayerMode(int mode)
{
    if (mode == _layerMode)
        return 0;
    _layerMode = mode;
    _dirty = true;
    Suite().Invalidate(GetItemRef());
    return 0;
}

int16_t PreviewPane::SetLayerProfileName(const char* name)
{
    const char* given = name ? name : "";
    if (std::strcmp(given, _layerProfile) == 0)
        return 0;
    storeProfile(_layerProfile, given);
    _dirty = true;
    Suite().Invalidate(GetItemRef());
    return 0;
}

void PreviewPane::SetLayerResoution(double resolution)
{
    _documentResolution = resolution;
    Announce(kMsgResolution, &_documentResolution);
}

bool PreviewPane::IsBusy()
{
    return _busy || _filters->IsBusy();
}

// ---- zoom and scrolling ----

bool PreviewPane::DoHand(long dh, long dv)
{
    VRect r{int32_t(_visible.top + dv), int32_t(_visible.left + dh), int32_t(_visible.bottom + dv),
            int32_t(_visible.right + dh)};
    AdjustPreviewRect(&r, _rate);
    if (sameRect(r, _visible))
        return false;
    _visible = r;
    UpdateLayerPreview();
    const Point pos = GetPreviewLocalPos();
    Announce(kMsgVisibleRect, &_visible);
    int32_t originH = _visible.left - pos.h, originV = _visible.top - pos.v;
    Announce(kMsgOriginH, &originH);
    Announce(kMsgOriginV, &originV);
    return true;
}

bool PreviewPane::DoZoom(long h, long v, double rate, bool inZoomed)
{
    if (!inZoomed) {
        const Point pos = GetPreviewLocalPos();
        h = std::max<long>(h, pos.h);
        v = std::max<long>(v, pos.v);
        h = h - pos.h + _visible.left;
        v = v - pos.v + _visible.top;
    }
    qelTypes::VPoint p{int32_t(v), int32_t(h)};
    UScale::UnscaleVPoint(p, _rate);
    UScale::ScaleVPoint(p, rate);
    const long vw = _viewWidth(), vh = _viewHeight();
    VRect r{};
    r.left = int32_t(p.h - vw / 2);
    r.right = int32_t(r.left + vw);
    r.top = int32_t(p.v - vh / 2);
    r.bottom = int32_t(r.top + vh);
    AdjustPreviewRect(&r, rate);
    if (sameRect(r, _visible) && rate == _rate)
        return false;
    _rate = rate;
    _drawScale = std::min(rate, 1.0);
    _visible = r;
    _drawRect = _scaledLayer(_drawScale);
    UpdateLayerPreview();
    Announce(kMsgRate, &_rate);
    BroadcastSizeMessage();
    return true;
}

void PreviewPane::DoInflate(int dw, int dh)
{
    ItemADMPane::DoInflate(dw, dh);
    const long vw = _viewWidth(), vh = _viewHeight();
    _visible.right = int32_t(_visible.left + vw);
    _visible.bottom = int32_t(_visible.top + vh);
    AdjustPreviewRect(&_visible, _rate);
    _makePicture();
    BroadcastSizeMessage();
}

void PreviewPane::BroadcastSizeMessage()
{
    const VRect l = _scaledLayer(_rate);
    const long vw = _viewWidth(), vh = _viewHeight();
    const Point pos = GetPreviewLocalPos();
    const double product = _rate * 10;
    int32_t step = int32_t(product >= 0 ? std::ceil(product) : std::ceil(product - 0.99999));
    int32_t value = 0;
    auto send = [&](int32_t message, int32_t v) {
        value = v;
        Announce(message, &value);
    };
    send(kMsgMinH, l.left);
    send(kMsgMaxH, int32_t(l.right - vw));
    send(kMsgStepH, step);
    send(kMsgPageH, int32_t(vw));
    send(kMsgOriginH, int32_t(_visible.left - (pos.h - _marginLeft)));
    send(kMsgMinV, l.top);
    send(kMsgMaxV, int32_t(l.bottom - vh));
    send(kMsgStepV, step);
    send(kMsgPageV, int32_t(vh));
    send(kMsgOriginV, int32_t(_visible.top - (pos.v - _marginTop)));
    Announce(kMsgVisibleRect, &_visible);
}
