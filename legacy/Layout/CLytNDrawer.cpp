#include "CLytNDrawer.h"

#include "CContainerMarked.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFillData.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutHeader.h"
#include "CLayoutItem.h"
#include "CLayoutRules.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "ULayoutCells.h"

#include <cstdlib>

namespace {

constexpr int16_t kNoRoom = -108;
constexpr uint64_t kSelectedMark = 1;
constexpr uint64_t kHiddenMark = 8;

// Ends the drawer however the drawing ends.
class DrawerScope {
public:
    DrawerScope(NOffscreen& offscreen) : _offscreen(offscreen), _drawer(offscreen.BeginDrawer()) {}
    ~DrawerScope()
    {
        if (_drawer)
            _offscreen.EndDrawer(_drawer);
    }
    NDrawer* get() const { return _drawer; }

private:
    NOffscreen& _offscreen;
    NDrawer* _drawer;
};

class OriginScope {
public:
    OriginScope(NDrawer* drawer, long h, long v) : _drawer(drawer)
    {
        drawer->GetOrigin(_saved);
        drawer->SetOrigin(NPoint<long>{v, h});
    }
    ~OriginScope() { _drawer->SetOrigin(_saved); }

private:
    NDrawer* _drawer;
    NPoint<long> _saved;
};

RGBColor platformColor(const NRGBColor& color)
{
    return RGBColor{color.red, color.green, color.blue};
}

// Draws one element of a cell clipped to its own rectangle, in the cell's
// fore colour.
void drawElement(NDrawer* drawer, CLayoutElement* element, double res, double scale, const NRGBColor& fore,
                 const uint32_t* selection)
{
    NRect<long> clip;
    clip.left = element->GetLeftPix(res, scale);
    clip.top = element->GetTopPix(res, scale);
    clip.right = clip.left + element->GetWidthPix(res, scale, 0);
    clip.bottom = clip.top + element->GetHeightPix(res, scale, 0);
    NRect<long> saved;
    drawer->GetClipRect(saved);
    drawer->SetClipRect(clip);
    if (auto* item = dynamic_cast<CLayoutItem*>(element))
        item->SetForeColor(platformColor(fore));
    if (selection)
        element->DrawSelfSelected(drawer, *selection, scale);
    else
        element->DrawSelf(drawer, scale);
    drawer->SetClipRect(saved);
}

// The walk of the drawers: the cells of the layout's grid that meet a
// rectangle, from the cell that holds its top left corner.
template <class Visit>
void walkCells(const NRect<long>& rect, long cellWidth, long cellHeight, bool horizontal, Visit&& visit)
{
    const long hOffset = rect.left % cellWidth;
    const long vOffset = rect.top % cellHeight;
    const long firstColumn = rect.left / cellWidth;
    const long firstRow = rect.top / cellHeight;
    NRect<long> bounds;
    bounds.right = std::labs(rect.right - rect.left) + hOffset;
    bounds.bottom = std::labs(rect.bottom - rect.top) + vOffset;
    NRect<long> cell;
    cell.right = cellWidth < bounds.right ? cellWidth : bounds.right;
    cell.bottom = cellHeight < bounds.bottom ? cellHeight : bounds.bottom;
    long column = 0;
    long row = 0;
    if (cell.right <= 0 || cell.bottom <= 0)
        return;
    do {
        visit(firstColumn + column, firstRow + row, cell.left - hOffset, cell.top - vOffset);
    } while (bounds.IterateNext(cell, cellWidth, cellHeight, 0, 0, horizontal, column, row));
}

} // namespace

// --- The base ----------------------------------------------------------------

CLytNDrawer::CLytNDrawer()
{
    InitLytNDrawer();
}

CLytNDrawer::~CLytNDrawer()
{
    delete _offscreen;
}

int16_t CLytNDrawer::InitLytNDrawer()
{
    _offscreen = nullptr;
    return 0;
}

int16_t CLytNDrawer::DisposeLytNDrawer()
{
    delete _offscreen;
    _offscreen = nullptr;
    return 0;
}

NOffscreen* CLytNDrawer::GetOffscreen()
{
    return _offscreen;
}

int16_t CLytNDrawer::UpdateOffscreen(const NRect<long>& rect, void* context, const NRGBColor* background,
                                     float resolution)
{
    try {
        const long width = std::labs(rect.right - rect.left);
        const long height = std::labs(rect.bottom - rect.top);
        if (!_offscreen || width != _width || height != _height || _offscreen->GetResolution() != resolution) {
            delete _offscreen;
            _offscreen = nullptr;
            _offscreen = new NOffscreen(width, height, resolution, 0);
            _width = width;
            _height = height;
        }
        DrawerScope scope(*_offscreen);
        NDrawer* drawer = scope.get();
        if (!drawer)
            return kNoRoom;
        drawer->Clear();
        if (background) {
            drawer->SetRGBColor(*background);
            drawer->FillRect(NRect<long>{0, 0, height, width});
        }
        return UpdateDraw(rect, drawer, context);
    } catch (int code) {
        return int16_t(code);
    } catch (long code) {
        return int16_t(code);
    } catch (short code) {
        return code;
    } catch (...) {
        return kNoRoom;
    }
}

int16_t CLytNDrawer::DrawOffscreen(long h, long v, NDrawer* drawer)
{
    if (!_offscreen || !drawer)
        return 0;
    try {
        drawer->DrawImage(*_offscreen, NPoint<long>{v, h});
        return 0;
    } catch (int code) {
        return int16_t(code);
    } catch (...) {
        return kNoRoom;
    }
}

void CLytNDrawer::DrawCellEdges(NDrawer* drawer, long cellWidth, long cellHeight, const NRGBColor& color)
{
    drawer->SetRGBColor(color);
    drawer->DrawLine(NPoint<long>{cellHeight - 1, cellWidth - 1}, NPoint<long>{0, cellWidth - 1}, 1, 0);
    drawer->DrawLine(NPoint<long>{cellHeight - 1, 0}, NPoint<long>{cellHeight - 1, cellWidth - 1}, 1, 0);
}

// --- Header ---------------------------------------------------------------------

int16_t CLytHeaderNDrawer::UpdateDraw(const NRect<long>& rect, NDrawer* drawer, void* context)
{
    const auto& c = *static_cast<const TLytHeaderContext*>(context);
    CLayoutHeader* header = c.layout ? c.layout->GetHeader() : nullptr;
    if (!header || header->CountItems() == 0)
        return 0;
    OriginScope origin(drawer, -rect.left, -rect.top);
    if (!c.filler || c.filler->FillData(-1, header, 0))
        for (int i = 0; i < header->CountItems(); ++i)
            if (CLayoutElement* element = header->GetItem(i))
                element->DrawSelf(drawer, c.scale);
    return 0;
}

// --- Rules ------------------------------------------------------------------------

CLytRulesContainerNDrawer::CLytRulesContainerNDrawer(const NRGBColor* line, const NRGBColor* second,
                                                     const NRGBColor* fore)
{
    if (line)
        _line = *line;
    if (second)
        _second = *second;
    if (fore)
        _fore = *fore;
}

int16_t CLytRulesContainerNDrawer::UpdateDraw(const NRect<long>& rect, NDrawer* drawer, void* context)
{
    const auto& c = *static_cast<const TLytRulesContext*>(context);
    if (!c.layout)
        return 0;
    const double res = c.layout->GetResolution();
    CLayoutRules* rules = c.layout->GetRules();
    if (!rules || rules->CountItems() == 0)
        return 0;
    const long cellWidth = rules->GetWidthPix(res, c.scale, double(c.hLineWidth));
    const long cellHeight = rules->GetHeightPix(res, c.scale, double(c.vLineWidth));
    if (cellWidth <= 0 || cellHeight <= 0)
        return 0;
    walkCells(rect, cellWidth, cellHeight, true, [&](long column, long, long h, long v) {
        if (column >= c.columns)
            return;
        OriginScope origin(drawer, h, v);
        for (int i = 0; i < rules->CountItems(); ++i)
            if (CLayoutElement* element = rules->GetItem(i))
                drawElement(drawer, element, res, c.scale, _fore, nullptr);
        if (c.hLineWidth != 0 || c.vLineWidth != 0)
            DrawCellEdges(drawer, cellWidth, cellHeight, _line);
    });
    return 0;
}

// --- Body -------------------------------------------------------------------------

CLytBodyContainerNDrawer::CLytBodyContainerNDrawer(const NRGBColor* line, const NRGBColor* second,
                                                   const NRGBColor* background, const NRGBColor* selection,
                                                   const NRGBColor* fore)
{
    if (line)
        _line = *line;
    if (second)
        _second = *second;
    if (background) {
        _background = *background;
        _hasBackground = true;
    }
    if (selection)
        _selection = *selection;
    if (fore)
        _fore = *fore;
}

long CLytBodyContainerNDrawer::ItemOfCell(const TLytBodyContext& c, long column, long row)
{
    CLayoutBody* body = c.layout ? c.layout->GetBody() : nullptr;
    if (!body || !c.container)
        return -1;
    return ULayoutCells::ItemOfCell(*c.container, *body, c.rows, c.columns, c.page, c.horizontal, c.activeOnly,
                                    c.hideBackground, column, row);
}

int16_t CLytBodyContainerNDrawer::UpdateDraw(const NRect<long>& rect, NDrawer* drawer, void* context)
{
    const auto& c = *static_cast<const TLytBodyContext*>(context);
    if (!c.layout || !c.container)
        return 0;
    const double res = c.layout->GetResolution();
    CLayoutBody* body = c.layout->GetBody();
    if (!body || body->CountItems() == 0)
        return 0;
    NRGBColor selection = _selection;
    if (!c.color) {
        const auto grey = uint16_t(selection.red * 0.299 + 0.5 + selection.green * 0.587 + selection.blue * 0.114);
        selection = NRGBColor(grey, grey, grey);
    }
    const uint32_t packed = uint32_t(selection.red >> 8) << 24 | uint32_t(selection.green >> 8) << 16 |
                            uint32_t(selection.blue >> 8) << 8;
    const long cellWidth = body->GetWidthPix(res, c.scale, double(c.hLineWidth));
    const long cellHeight = body->GetHeightPix(res, c.scale, double(c.vLineWidth));
    if (cellWidth <= 0 || cellHeight <= 0)
        return 0;
    c.container->Lock();
    if (c.filler)
        c.filler->FillPrepareData(body);
    walkCells(rect, cellWidth, cellHeight, c.horizontal, [&](long column, long row, long h, long v) {
        const long item = ItemOfCell(c, column, row);
        if (item < 0)
            return;
        OriginScope origin(drawer, h, v);
        if (c.container->TestItemBit(int(item), kHiddenMark))
            for (int i = 0; i < body->CountItems(); ++i)
                if (auto* colour = dynamic_cast<CLayoutFilterColorItem*>(body->GetItem(i)))
                    colour->DisableTemporalDraw();
        if (c.filler && !c.filler->FillData(int32_t(item), body, 0))
            return;
        bool selected = false;
        if (c.highlightSelected) {
            selected = c.container->TestItemBit(int(item), kSelectedMark);
            if (selected || _hasBackground) {
                drawer->SetRGBColor(selected ? selection : _background);
                drawer->FillRect(NRect<long>{0, 0, cellHeight - c.vLineWidth, cellWidth - c.hLineWidth});
            }
        }
        for (int i = 0; i < body->CountItems(); ++i) {
            CLayoutElement* element = body->GetItem(i);
            if (element && element->IsVisible())
                drawElement(drawer, element, res, c.scale, _fore, selected ? &packed : nullptr);
        }
        if (c.hLineWidth != 0 || c.vLineWidth != 0)
            DrawCellEdges(drawer, cellWidth, cellHeight, _line);
    });
    if (c.filler)
        c.filler->FillDisposeData();
    c.container->Unlock();
    return 0;
}
