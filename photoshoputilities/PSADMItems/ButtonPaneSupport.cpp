#include "ButtonPaneSupport.h"

#include "GlobalsADMItem.h"
#include "qelADMDrawer.h"

#include <cstring>

namespace buttonpane {

namespace {
// One saved state a nesting level: the panes never nest their painting.
thread_local int sSaved = 0;
} // namespace

bool TrackPressed(BaseADMItem& pane, IADMTracker tracker, bool& pressed)
{
    const bool down = tracker && tracker->action == kButtonDownAction;
    if (down != pressed) {
        pressed = down;
        pane.Suite().Invalidate(pane.GetItemRef());
    }
    return pane.Suite().DefaultTrack(pane.GetItemRef(), tracker) != 0;
}

void InstallSkinMatrix(IADMDrawer drawer)
{
    auto* cr = static_cast<cairo_t*>(drawer->GetPortRef());
    cairo_save(cr);
    ++sSaved;
    const ADMRealMatrix& m = GlobalsADMItem::Matrix();
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_transform(cr, &matrix);
}

void RemoveSkinMatrix(IADMDrawer drawer)
{
    if (sSaved == 0)
        return;
    --sSaved;
    cairo_restore(static_cast<cairo_t*>(drawer->GetPortRef()));
}

ADMRect LocalRect(const BaseADMItem& pane)
{
    ADMRect r{0, 0, 0, 0};
    pane.Suite().GetLocalRect(pane.GetItemRef(), &r);
    return r;
}

void DrawFrame(const BaseADMItem& pane, IADMDrawer drawer)
{
    qelADMDrawerSuite5 d;
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(0));
    d.DrawRect(drawer, LocalRect(pane), 1, 0);
}

void PreSelection(BaseADMItem& pane, IADMNotifier notifier, bool& needsInit)
{
    if (needsInit && notifier && notifier->type && std::strcmp(notifier->type, kPreSelection) == 0) {
        needsInit = false;
        pane.Suite().Activate(pane.GetItemRef(), false);
    }
}

bool IsUserChange(IADMNotifier notifier)
{
    return notifier && notifier->type && std::strcmp(notifier->type, kUserChanged) == 0;
}

} // namespace buttonpane
