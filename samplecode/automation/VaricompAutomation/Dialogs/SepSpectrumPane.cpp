/*
 * Draws a hue picture rolled by the base colour's hue and keeps that roll up to date from
 * messages. ListenToMessage stores the offset and invalidates the item; the next Draw turns the
 * offset into two start places through PicturePlaces and paints one copy at each. The frame comes
 * first and the padlock last, so the lock lies over the picture.
 */
#include "SepSpectrumPane.h"

#include "ButtonPaneSupport.h"
#include "CSeparationItem.h"
#include "SepFilterCurvePanes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

SepSpectrumPane::SepSpectrumPane(qelADMItemSuite& suite, IADMItem item, long pictureID, ADMIconRef locked,
                                 ADMIconRef unlocked, void* userData)
    : SepCurveLockPane(suite, item, locked, unlocked, userData), _picture(pictureID)
{
}

SepSpectrumPane::~SepSpectrumPane() = default;

void SepSpectrumPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgSeparationSelected:
    case kMsgColorBaseChanged:
        if (auto* item = static_cast<CSeparationItem*>(data)) {
            uint8_t rgb[3];
            sepfiltercurve::BaseRGB(item, rgb);
            // A grey has no hue: the hue of red, at the centre.
            _offset = std::max({rgb[0], rgb[1], rgb[2]}) == std::min({rgb[0], rgb[1], rgb[2]})
                          ? 128
                          : int(sepfiltercurve::MarkOf(sepfiltercurve::Quantity::kHue, rgb));
        }
        if (GetItemRef())
            Suite().Invalidate(GetItemRef());
        return;
    case kMsgFilterSelected:
        SetCurve(
            sepfiltercurve::CurveOf(sepfiltercurve::Quantity::kHue, static_cast<CSeparationFilter*>(data)));
        return;
    default:
        ItemADMPane::ListenToMessage(message, data);
    }
}

// With left 0, right 128 and offset 128 the scale is 0.5: first is trunc(127 x 0.5) = 63 and
// second is trunc(-128 x 0.5) = -64. The second copy then covers -64 to 64 and the first goes on
// from 63, so the two fill the strip with one unit of overlap.
void SepSpectrumPane::PicturePlaces(int left, int right, int offset, int& first, int& second)
{
    const double scale = (right - left) * (1.0 / 256.0);
    first = int(std::trunc((left + 255 - offset) * scale));
    second = int(std::trunc((left - offset) * scale));
}

void SepSpectrumPane::Draw(IADMDrawer drawer)
{
    buttonpane::WithSkinMatrix(drawer, [&] {
        qelADMDrawerSuite5 d;
        const ADMRect local = Local();
        const ADMRect inner = DrawFrame(drawer, local);
        int first = 0, second = 0;
        PicturePlaces(inner.left, inner.right, _offset, first, second);
        ADMRect saved{};
        d.GetClipRect(drawer, &saved);
        d.SetClipRect(drawer, inner);
        SPPluginRef plugin = GetItemRef() ? Suite().GetPluginRef(GetItemRef()) : nullptr;
        // The picture's 256 hue units span the inner width, so that the
        // copy 255 units on takes over where the other one ends.
        auto* cr = static_cast<cairo_t*>(drawer->GetPortRef());
        const double scale = (inner.right - inner.left) * (1.0 / 256.0);
        for (int h : {first, second}) {
            cairo_save(cr);
            // The move comes before the scaling, so h stays in the drawer's own units; save and
            // restore keep one copy's transform from adding to the next.
            cairo_translate(cr, h, inner.top);
            cairo_scale(cr, scale, 1.0);
            d.DrawRecoloredResPicture(drawer, plugin, int32(_picture), ADMPoint{0, 0}, 0);
            cairo_restore(cr);
        }
        DrawLock(drawer, local);
        d.SetClipRect(drawer, saved);
    });
}
