#include "CPICheckViewContainerDrawerGW.h"

#include "CContainerMarked.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMPlatform.h"

#include <cairo.h>

#include <cmath>
#include <string>

namespace {

ADMRGBColor adm(const RGBColor& c)
{
    return ADMRGBColor{c.red, c.green, c.blue};
}

} // namespace

CPICheckViewContainerDrawerGW::CPICheckViewContainerDrawerGW(int64_t pictureBase) : _pictureBase(pictureBase)
{
    // The dialog manager's colour 2 until the pane sets its own.
    ADMRGBColor selected{0, 0, 0};
    qelADMBasicSuite4().ADMColorToRGBColor(2, &selected);
    _selected = RGBColor{selected.red, selected.green, selected.blue};
}

void CPICheckViewContainerDrawerGW::SetColors(const RGBColor& line, const RGBColor& second,
                                              const RGBColor* unselectedFill, const RGBColor& selectedFill)
{
    _line = line;
    _second = second;
    _selected = selectedFill;
    _fillUnselected = unselectedFill != nullptr;
    if (unselectedFill)
        _unselected = *unselectedFill;
}

// The picture centred in the cell: its own size decides its corner. It is
// read at the column's scale, so that a column drawn for a finer screen
// shows the box at its own size, as the cells around it are.
void CPICheckViewContainerDrawerGW::_drawBox(NDrawer* drawer, SPPluginRef plugin, int32_t id, double scale, long top,
                                             long left, long bottom, long right)
{
    ADMImageRef picture = GetImageResourcePlatform(qelADMBasicSuite4::GetPluginFileSpec(plugin),
                                                   std::to_string(id).c_str(), "png", 72.0 * scale);
    if (!picture)
        return;
    const long w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    const ADMPoint corner{short(top + (bottom - top - h) / 2), short(left + (right - left - w) / 2)};
    qelADMDrawerSuite5().DrawIcon(drawer, picture, corner);
    ReleaseImageResourcePlatform(picture);
}

int16_t CPICheckViewContainerDrawerGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    const auto* context = static_cast<const TCheckColumnContext*>(data);
    if (!rect || !drawer || !context || !context->container)
        return -108;
    const double scale = context->scale > 0 ? context->scale : 1.0;
    const long cellW = std::lround((context->checkWidth + context->spacingH) * scale);
    const long cellH = std::lround((context->itemHeight + context->spacingV) * scale);
    if (cellW <= 0 || cellH <= 0)
        return 0;
    qelADMDrawerSuite5 d;
    const int count = context->container->CountItems();
    const int base = context->container->BaseItem();
    const bool lines = context->spacingH != 0 || context->spacingV != 0;
    // Rows that meet the update rectangle, drawn in the picture's own
    // coordinates (the rectangle's top-left at 0, 0).
    const long firstRow = std::max<long>(0, rect->top / cellH);
    const long lastRow = (rect->bottom + cellH - 1) / cellH;
    for (long row = firstRow; row < lastRow; ++row) {
        const int index = base + int(row);
        if (row >= count)
            break;
        const short top = short(row * cellH - rect->top), left = short(-rect->left);
        const ADMRect cell{top, left, short(top + cellH), short(left + cellW)};
        if (context->container->TestItemBit(index, kSelected)) {
            d.SetRGBColor(drawer, adm(_selected));
            d.FillRect(drawer, cell);
        } else if (_fillUnselected) {
            d.SetRGBColor(drawer, adm(_unselected));
            d.FillRect(drawer, cell);
        }
        const bool checked = context->container->TestItemBit(index, kChecked);
        _drawBox(drawer, context->plugin, int32(_pictureBase + (checked ? 1 : 0)), scale, cell.top, cell.left,
                 cell.bottom, cell.right);
        if (lines) {
            d.SetRGBColor(drawer, adm(_line));
            d.FillRect(drawer, ADMRect{short(cell.bottom - 1), cell.left, cell.bottom, cell.right});
        }
    }
    return 0;
}
