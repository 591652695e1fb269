#include "MainDialogParts.h"

#include "CBroadcaster.h"
#include "CListener.h"
#include "PreviewPane.h"
#include "SeparationPreviewGroups.h"
#include "UDialogDisplays.h"
#include "UMacWindows.h"
#include "qelADMBasic.h"

#include <vector>

namespace maindialog {

namespace {

Rect toRect(const ADMRect& r)
{
    return Rect{short(r.top), short(r.left), short(r.bottom), short(r.right)};
}

ADMRect toADM(const Rect& r)
{
    return ADMRect{r.top, r.left, r.bottom, r.right};
}

void apply(ItemPane* pane, const TVaricompGroupChange& c)
{
    if (!pane)
        return;
    pane->DoInflate(c.dh, c.dv);
    if (c.ox != 0 || c.oy != 0)
        pane->DoOffset(c.ox, c.oy);
    if (c.move)
        pane->DoMove(c.h, c.v);
}

} // namespace

TPlacement PlaceOverDisplays(qelADMDialogSuite5& dialogs, wxDialog* dialog)
{
    ADMRect designed{};
    dialogs.GetBoundsRect(dialog, &designed);
    ADMRect main{}, second{};
    const bool haveMain = UMacWindows::GetDisplayMainRect(main);
    if (!haveMain || !UMacWindows::GetDisplay2Rect(second))
        second = ADMRect{0, 0, 0, 0};
    const Rect mainRect = toRect(main);
    const TDialogDisplays displays = DialogOverDisplays(toRect(designed), haveMain ? &mainRect : nullptr, toRect(second));
    TPlacement placed{displays.bounds, displays.main, displays.second};
    if (!haveMain) {
        // The dialog's own rectangle, relative to itself.
        placed.main = Rect{0, 0, short(designed.bottom - designed.top), short(designed.right - designed.left)};
        placed.second = Rect{0, 0, 0, 0};
        return placed;
    }
    dialogs.SetBoundsRect(dialog, toADM(placed.bounds));
    dialogs.SetMinWidth(dialog, designed.right - designed.left);
    dialogs.SetMinHeight(dialog, designed.bottom - designed.top);
    return placed;
}

TVaricompOrganize LayOut(const Rect& main, const Rect& second, ItemPane* edit,
                         SeparationPreviewGroup* const (&previews)[2])
{
    PreviewPane* panes[2] = {previews[0]->GetPreviewPane(), previews[1]->GetPreviewPane()};
    for (PreviewPane* pane : panes) {
        pane->StopListening();
        pane->SetDrawTileDelay(100);
    }
    Rect editBounds{}, original{}, separation{};
    edit->GetBounds(&editBounds);
    previews[0]->GetBounds(&original);
    previews[1]->GetBounds(&separation);
    const TVaricompOrganize organized = VaricompAutoDialogLayout::Organize(main, second, editBounds, original, separation);
    apply(edit, organized.edit);
    apply(previews[0], organized.original);
    apply(previews[1], organized.separation);
    // The pane that grew most keeps its first view; the other one's first
    // fit is followed by both.
    panes[organized.originalQuiet ? 0 : 1]->SetBroadcastInit(0);
    for (PreviewPane* pane : panes)
        pane->StartListening();
    return organized;
}

void Tell(CBroadcaster* from, std::initializer_list<CListener*> to)
{
    if (!from)
        return;
    for (CListener* listener : to)
        if (listener)
            from->AddListener(listener);
}

std::string IndexString(SPPluginRef plugin, int id, size_t capacity)
{
    std::vector<char> buffer(capacity + 4, '\0');
    qelADMBasicSuite4::GetIndexString(plugin, id, 1, buffer.data(), long(buffer.size() - 1));
    std::string text = buffer.data();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    if (text.size() > capacity)
        text.resize(capacity);
    return text;
}

} // namespace maindialog
