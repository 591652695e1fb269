/*
 * Finds which panel's grid was clicked and outlines the panels that could be chosen instead of the
 * current one. The base class runs the click from mouse-down to report, while the two subclasses
 * supply the hit test, the drawing and the rule for reporting an unchanged result. Both work on
 * the panel data set through SetContainer and do nothing useful until it is there. The current
 * panel is shared by search, drawing and the reference resolution, and is set by a click or by the
 * panel message.
 */
#include "CPIGridSelectorComponent.h"

#include "CFGridSelection.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "LumetraGridTracking.h"
#include "LumetraMessages.h"
#include "UFGrid.h"
#include "UPIDrawGridComponent.h"
#include "UScale.h"

using namespace lumetragrid;
using qelTypes::FPoint;

namespace {

// The texture grid's test: turned by the panel's angle about the top-left
// of its bounding box.
bool InTexture(CLumetraPanel& panel, FPoint p)
{
    // A panel without a texture grid cannot be hit.
    CFGridSelection* grid = panel.GetImageAreaGrid();
    if (!grid)
        return false;
    qelTypes::VRect box{};
    grid->RectGrid(&box);
    return UFGrid::PtInGrid(grid, p, FPoint{float(box.top), float(box.left)}, panel.GetImageAreaAngle());
}

} // namespace

CPIPanelSelectorComponent::CPIPanelSelectorComponent(CMemoryController* controller)
    : CPIPreviewComponent(controller)
{
    InitGridComponent();
}

CPIPanelSelectorComponent::~CPIPanelSelectorComponent() = default;

void CPIPanelSelectorComponent::InitGridComponent()
{
    _data = nullptr;
    _current = nullptr;
    _colour = ADMRGBColor{65535, 65535, 65535};
    _tracking = 0;
    _changeMessage = kMsgDefaultChange;
}

void CPIPanelSelectorComponent::ChangeMessage(int32_t oldId, int32_t newId)
{
    if (_changeMessage == oldId)
        _changeMessage = newId;
}

void CPIPanelSelectorComponent::ListenToMessage(int32_t message, void* data)
{
    if (message == lumetramsg::kCurrentPanel) {
        _current = static_cast<CLumetraPanel*>(data);
        _invalidate(-1, 1);
    } else if (message == kMsgColor) {
        if (data)
            _colour = *static_cast<const ADMRGBColor*>(data);
        _invalidate(-1, 0);
    } else {
        CPIPreviewComponent::ListenToMessage(message, data);
    }
}

double CPIPanelSelectorComponent::_referenceResolution() const
{
    // 72 stands in when no panel is current, so the texture selector still has a resolution to
    // compare with.
    return _current ? _current->GetImageAreaRes() : 72.0;
}

int32_t CPIPanelSelectorComponent::Track(const VRect* area, double scale, int, unsigned char* passOn,
                                         unsigned char*, void* tracker, void*, void*)
{
    if (passOn)
        *passOn = 1;
    if (!area || CPIPreviewADM::DoTestModifier(tracker, kSpace))
        return 0;
    if (CPIPreviewADM::DoTestAction(tracker, kMouseDown)) {
        const TPointer p = ReadPointer(tracker, *area);
        // Mouse-down just notes the position and is passed on. The search at mouse-up uses this
        // noted point, not the place of release.
        _tracking = 1;
        _clickV = p.v;
        _clickH = p.h;
        UScale::UnscaleLong(_clickV, scale);
        UScale::UnscaleLong(_clickH, scale);
        return 0;
    }
    if (!CPIPreviewADM::DoTestAction(tracker, kMouseUp) || !_tracking)
        return 0;
    // Cleared ahead of the early returns below, so every way out ends the click.
    _tracking = 0;
    int32_t index = -1;
    if (!_data)
        return 0;
    const FPoint click{float(_clickV), float(_clickH)};
    // The current panel wins where grids overlap, even over a panel that comes earlier in the
    // data.
    if (_current && _inCurrent(*_current, click))
        return 0;
    // Must be read before _current is cleared below; afterwards it would be 72 whatever the
    // current panel's resolution was.
    const double reference = _referenceResolution();
    CLumetraPanel* before = _current;
    _current = nullptr;
    for (int i = 0, n = _data->CountItems(); i < n; ++i) {
        CLumetraPanel* panel = _data->PanelAt(i);
        // The search stops at the first hit, so among overlapping grids the lowest position in the
        // data is chosen.
        if (panel && panel->GetVisible() && _inOther(*panel, click, reference)) {
            _current = panel;
            index = i;
            break;
        }
    }
    // The index is still -1 if no grid was hit. Clicking empty space with no current panel
    // therefore changes nothing, and is reported only where _reportAlways says so.
    if (_current != before || _reportAlways())
        _broadcastQuietly(int32_t(_changeMessage), &index);
    if (passOn)
        *passOn = 0;
    // The click counts as handled even when nothing was hit or reported.
    return 1;
}

int16_t CPIGridSelectorComponent::Draw(const VRect* area, double scale, int view, void* drawer, void* item,
                                       void* data)
{
    if (!_data || !area)
        return 0;
    const ADMRGBColor light = LightColor(_colour);
    for (int i = 0, n = _data->CountItems(); i < n; ++i) {
        CLumetraPanel* panel = _data->PanelAt(i);
        if (panel && panel->GetVisible() && panel != _current)
            UPIDrawGridComponent::FrameGrid(panel->GetGrid(), light, *area, scale, view,
                                            static_cast<NDrawer*>(drawer), item, data);
    }
    return 0;
}

bool CPIGridSelectorComponent::_inCurrent(CLumetraPanel& panel, FPoint click)
{
    return panel.GetGrid() && UFGrid::PtInGrid(panel.GetGrid(), click);
}

bool CPIGridSelectorComponent::_inOther(CLumetraPanel& panel, FPoint click, double)
{
    // The reference resolution plays no part here: all panels are tested with the click as it is.
    return _inCurrent(panel, click);
}

int16_t CPIGridTextureSelectorComponent::Draw(const VRect* area, double scale, int view, void* drawer,
                                              void* item, void* data)
{
    if (!_data || !area)
        return 0;
    const double reference = _referenceResolution();
    const ADMRGBColor light = LightColor(_colour);
    for (int i = 0, n = _data->CountItems(); i < n; ++i) {
        CLumetraPanel* panel = _data->PanelAt(i);
        // Leaves out panels without a positive resolution, which _inOther also refuses, and keeps
        // the division below from dividing by zero.
        if (!panel || !panel->GetVisible() || panel == _current || panel->GetImageAreaRes() <= 0)
            continue;
        // The rate brings a panel to the current panel's resolution. With a reference of 144, a
        // panel at 72 and a view scale of 0.5, it is drawn at 144 / 72 * 0.5 = 1.0.
        UPIDrawGridComponent::FrameTextureGrid(panel->GetImageAreaGrid(), panel->GetImageAreaAngle(), light,
                                               *area, reference / panel->GetImageAreaRes() * scale, view,
                                               static_cast<NDrawer*>(drawer), item, data);
    }
    return 0;
}

bool CPIGridTextureSelectorComponent::_inCurrent(CLumetraPanel& panel, FPoint click)
{
    // No conversion is needed: the reference is this panel's own resolution, so the rate would be
    // 1.
    return InTexture(panel, click);
}

bool CPIGridTextureSelectorComponent::_inOther(CLumetraPanel& panel, FPoint click, double reference)
{
    if (panel.GetImageAreaRes() <= 0)
        return false;
    // The inverse of the drawing rate: with a reference of 144 and a panel at 72 the rate is 2,
    // and a click at 200 is tested at 100. The click is passed by value, so changing it does not
    // affect the test of the next panel.
    const double rate = reference / panel.GetImageAreaRes();
    UScale::UnscaleFloat(click.v, rate);
    UScale::UnscaleFloat(click.h, rate);
    return InTexture(panel, click);
}
