#include "CLytBodyItemNDrawer.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFillData.h"
#include "CLayoutItem.h"
#include "NDrawer.h"

CLytBodyItemNDrawer::CLytBodyItemNDrawer(const NRGBColor* first, const NRGBColor* frame, const NRGBColor* item,
                                         const NRGBColor* disabled)
{
    if (disabled) {
        _keepsDisabled = true;
        _disabled = *disabled;
    }
    if (first)
        _first = *first;
    if (frame)
        _frame = *frame;
    if (item)
        _item = *item;
}

int16_t CLytBodyItemNDrawer::UpdateDraw(const NRect<long>& rect, NDrawer* drawer, void* context)
{
    const auto* c = static_cast<const TLytBodyItemContext*>(context);
    if (!c || !c->layout || !drawer)
        return 0;
    const double res = c->layout->GetResolution();
    CLayoutBody* body = c->layout->GetBody();
    if (!body || body->CountItems() == 0)
        return 0;
    const long width = body->GetWidthPix(res, c->scale, 0);
    const long height = body->GetHeightPix(res, c->scale, 0);
    NPoint<long> saved;
    drawer->GetOrigin(saved);
    if (width > 0 && height > 0)
        drawer->SetOrigin(NPoint<long>{-(rect.top % height), -(rect.left % width)});
    const bool filled = !c->filler || c->filler->FillData(0, body, 0);
    if (filled) {
        for (int i = 0; i < body->CountItems(); ++i) {
            CLayoutElement* element = body->GetItem(i);
            if (!element)
                continue;
            NRect<long> clip;
            clip.top = element->GetTopPix(res, c->scale);
            clip.left = element->GetLeftPix(res, c->scale);
            clip.bottom = clip.top + element->GetHeightPix(res, c->scale, 0);
            clip.right = clip.left + element->GetWidthPix(res, c->scale, 0);
            NRect<long> previous;
            drawer->GetClipRect(previous);
            drawer->SetClipRect(clip);
            if (auto* item = dynamic_cast<CLayoutItem*>(element)) {
                RGBColor fore{};
                item->GetForeColor(fore);
                const bool disabled = _keepsDisabled && fore.red == _disabled.red &&
                                      fore.green == _disabled.green && fore.blue == _disabled.blue;
                if (!disabled)
                    item->SetForeColor(RGBColor{_item.red, _item.green, _item.blue});
            }
            element->DrawSelf(drawer, c->scale);
            drawer->SetClipRect(previous);
        }
    }
    drawer->SetOrigin(saved);
    drawer->SetRGBColor(_frame);
    drawer->DrawRect(filled ? NRect<long>{-1, -1, height, width} : NRect<long>{-1, -1, 0, 0}, 1.0, 0);
    return 0;
}
