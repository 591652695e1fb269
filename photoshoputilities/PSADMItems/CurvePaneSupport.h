#pragma once

// What the curve editor panes share: the curve area of their item (2 pixels
// in at the top and left, 3 at the bottom and right), the points of the
// curve by index (an index outside the curve reads an empty point and
// writes nothing), the frame in skin part 11 (with the inside cleared when
// there is no curve), the cursors from the plug-in's PNG resources, and the
// renaming and moving by message number.

#include "CCurveBezier.h"
#include "GlobalsADMItem.h"
#include "ItemADMPane.h"
#include "PreviewPane.h"
#include "qelADMDrawer.h"

#include <cstdint>

namespace curvepane {

inline qelTypes::VRect CurveArea(ItemADMPane& pane)
{
    ADMRect r{0, 0, 0, 0};
    if (pane.GetItemRef())
        pane.Suite().GetLocalRect(pane.GetItemRef(), &r);
    return qelTypes::VRect{r.top + 2, r.left + 2, r.bottom - 3, r.right - 3};
}

inline TCB2Point PointAt(CCurveBezier* curve, int index)
{
    TCB2Point p{};
    if (curve)
        curve->GetItem(index, &p);
    return p;
}

inline void SetPointAt(CCurveBezier* curve, int index, const TCB2Point& point)
{
    if (curve && index >= 0 && index < curve->CountItems())
        curve->SetItem(index, &point);
}

// The frame; false (the inside cleared) when there is no curve to draw.
inline bool DrawFrame(ItemADMPane& pane, IADMDrawer drawer, bool hasCurve)
{
    qelADMDrawerSuite5 d;
    ADMRect local{0, 0, 0, 0};
    pane.Suite().GetLocalRect(pane.GetItemRef(), &local);
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(11));
    d.DrawRect(drawer, local, 1, 0);
    if (!hasCurve)
        d.ClearRect(drawer, ADMRect{short(local.top + 1), short(local.left + 1), short(local.bottom - 1),
                                    short(local.right - 1)});
    return hasCurve;
}

inline void SetCursor(ItemADMPane& pane, const char* name, int hotH, int hotV)
{
    IADMItem item = pane.GetItemRef();
    if (item)
        PreviewPane::CursorSuite().SetCursor(item, pane.Suite().GetPluginRef(item), name, "png", hotH, hotV);
}

template <size_t N> void Rename(int64_t (&messages)[N], int oldMessage, int newMessage)
{
    for (int64_t& m : messages)
        if (m == oldMessage)
            m = newMessage;
}

// Offset (first number) or inflate (second) by a point, v then h.
inline void Move(ItemPane& pane, int64_t id, int64_t offset, int64_t inflate, const void* data)
{
    if (!data || (id != offset && id != inflate))
        return;
    const auto* p = static_cast<const int16_t*>(data);
    if (id == offset)
        pane.DoOffset(p[1], p[0]);
    else
        pane.DoInflate(p[1], p[0]);
}

} // namespace curvepane
