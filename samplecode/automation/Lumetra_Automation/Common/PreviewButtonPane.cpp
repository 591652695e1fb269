/*
 * Separates the costly drawing from the repainting: SetLayerPort scales the port and renders it
 * into the offscreen, and Draw only places that result in the button. The two share _previewRect,
 * which holds the scaled size, and _clear, which asks the next Draw to erase the old content. The
 * port is borrowed, so it must outlive its use here.
 */
#include "PreviewButtonPane.h"

#include "ButtonPaneSupport.h"
#include "CPILayerPort.h"
#include "GlobalsADMItem.h"
#include "UScale.h"
#include "qelADMDrawer.h"
#include "qelADMItem.h"

#include <cstring>

namespace {

// A text of at most `chars` characters, cut at a character boundary.
std::string CutChars(const char* text, size_t chars)
{
    // Counts the bytes that start a UTF-8 character and stops at the first one past the limit.
    // With a limit of 2, "a", a two-byte letter and "b" keep 3 bytes: the loop stops at "b". A
    // null text gives an empty string.
    std::string s = text ? text : "";
    size_t count = 0, i = 0;
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++count > chars)
            break;
    s.resize(i);
    return s;
}

qelTypes::VRect ToVRect(const ADMRect& r)
{
    return qelTypes::VRect{r.top, r.left, r.bottom, r.right};
}

} // namespace

PreviewButtonPane::PreviewButtonPane(qelADMItemSuite& suite, IADMItem item, PSChannelPortsSuite1* ports, CStDraw* draw,
                                     CMemoryController* controller, bool framed, const char* caption, void* userData)
    : ItemADMPane(suite, item, userData), _framed(framed), _caption(CutChars(caption, kCaptionChars)), _draw(draw),
      _ports(ports), _controller(controller),
      _drawer(std::make_unique<CPILayerDrawerSwapGW>(ports, draw, controller, 0))
{
}

PreviewButtonPane::~PreviewButtonPane() = default;

int PreviewButtonPane::Init()
{
    _firstDraw = false;
    return 0;
}

// For a target of 40 x 40, bounds 200 wide and 100 high take the width branch: 40 / 200 = 0.2, a
// preview of 40 x 20. Equal sides take the height branch. Empty bounds keep the scale 1 and so
// avoid a division by zero.
double PreviewButtonPane::PreviewScale(const qelTypes::VRect& target, const qelTypes::VRect& bounds)
{
    const double w = double(bounds.right) - bounds.left, h = double(bounds.bottom) - bounds.top;
    const double tw = double(target.right) - target.left, th = double(target.bottom) - target.top;
    double scale = 1;
    if (h >= w && h > 0)
        scale = th / h;
    else if (w > 0)
        scale = tw / w;
    // A port 4 pixels wide in a 60-pixel target would need 15, so it is shown at its own size
    // instead.
    return scale > 10 ? 1 : scale;
}

void PreviewButtonPane::SetLayerPort(CPILayerPort* port, const char* text)
{
    _port = port;
    if (port) {
        // The record points at the map, so the map is kept in a member that lives as long as the
        // record.
        _map = port->GetChannelMap();
        _record.port = port;
        _record.map = &_map;
        _record.mode = port->GetMode();
        const std::string cut = CutChars(text, kTextChars);
        std::memset(_record.text, 0, sizeof _record.text);
        // A character may take several bytes, so the byte size is limited as well; the last byte
        // stays zero and ends the text.
        std::memcpy(_record.text, cut.data(), std::min(cut.size(), sizeof _record.text - 1));
        ADMRect local{};
        Suite().GetLocalRect(GetItemRef(), &local);
        qelTypes::VRect target = ToVRect(local);
        if (_framed)
            target = qelTypes::VRect{target.top + _inset, target.left + _inset, target.bottom - _inset,
                                     target.right - _inset};
        qelTypes::VRect bounds = port->GetBounds();
        // bounds keeps the port's own coordinates, while _previewRect becomes the scaled copy.
        _previewRect = bounds;
        UScale::ScaleVRect(_previewRect, PreviewScale(target, bounds));
        _drawer->UpdateOffscreen(&bounds, &_previewRect, &_previewRect, 0, &_record);
    } else {
        // Resetting the record drops its pointers to the former port and map.
        _record = TLayerPortDrawRecord{};
        _previewRect = qelTypes::VRect{};
    }
    // The new preview may be smaller than the old one, so the button is erased before the next
    // drawing.
    _clear = true;
    Suite().Invalidate(GetItemRef());
}

void PreviewButtonPane::Draw(IADMDrawer drawer)
{
    if (_firstDraw)
        Init();
    if (!Visible())
        return;
    qelADMDrawerSuite5 d;
    ADMRect local = buttonpane::LocalRect(*this);
    if (_clear) {
        d.ClearRect(drawer, local);
        _clear = false;
    }
    if (_framed) {
        d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(11));
        d.DrawRect(drawer, local, 1, 0);
        // The same inset as in SetLayerPort, so the area centred in is the one the preview was
        // scaled for.
        local = ADMRect{short(local.top + _inset), short(local.left + _inset), short(local.bottom - _inset),
                        short(local.right - _inset)};
    }
    if (_port) {
        const int w = local.right - local.left, h = local.bottom - local.top;
        const int pw = _previewRect.right - _previewRect.left, ph = _previewRect.bottom - _previewRect.top;
        // In a framed 40 x 40 button the inner area runs from 2 to 38. A 36 x 18 preview then
        // starts at left 2 + 18 - 18 = 2 and top 2 + 18 - 9 = 11.
        _drawer->DrawOffscreen(int16_t(local.left + w / 2 - pw / 2), int16_t(local.top + h / 2 - ph / 2), drawer);
    } else if (!_caption.empty()) {
        d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(11));
        d.DrawTextCentered(drawer, _caption.c_str(), local);
    }
}

void PreviewButtonPane::Notify(IADMNotifier notifier)
{
    buttonpane::PreSelection(*this, notifier, _firstDraw);
    // Notifications that do not come from a user change stop here, without a broadcast.
    if (buttonpane::IsUserChange(notifier))
        NotifyPushMessage();
}

void PreviewButtonPane::NotifyPushMessage()
{
    Announce(kMsgPush, _port);
}

void PreviewButtonPane::Copy(PreviewButtonPane* source)
{
    ItemADMPane::Copy(source);
    _framed = source->_framed;
    _caption = source->_caption;
    _port = source->_port;
    _map = source->_map;
    _record = source->_record;
    // The copied record still points at the source's map; it must point at this pane's own, or it
    // would dangle once the source is gone.
    _record.map = &_map;
    _previewRect = source->_previewRect;
    _inset = source->_inset;
}

ItemPane* PreviewButtonPane::Clone()
{
    // Without a copied dialog item there is nothing to attach a pane to, so the answer is null.
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new PreviewButtonPane(Suite(), copy, _ports, _draw, _controller, _framed, _caption.c_str(),
                                       GetUserData());
    pane->Copy(this);
    return pane;
}
