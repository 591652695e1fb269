#include "MainDialogParts.h"

#include "CBroadcaster.h"
#include "CListener.h"
#include "GlobalsADMItem.h"
#include "PreviewPane.h"
#include "PushButtonPanes.h"
#include "SeparationPreviewGroups.h"
#include "UDialogDisplays.h"
#include "UMacWindows.h"
#include "qelADMBasic.h"
#include "qelADMTracker.h"

#include <wx/dialog.h>

#include <algorithm>
#include <cstring>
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
    const TDialogDisplays displays =
        DialogOverDisplays(toRect(designed), haveMain ? &mainRect : nullptr, toRect(second));
    TPlacement placed{displays.bounds, displays.main, displays.second};
    if (!haveMain) {
        // The dialog's own rectangle, relative to itself.
        placed.main =
            Rect{0, 0, short(designed.bottom - designed.top), short(designed.right - designed.left)};
        placed.second = Rect{0, 0, 0, 0};
        return placed;
    }
    dialogs.SetBoundsRect(dialog, toADM(placed.bounds));
    dialogs.SetMinWidth(dialog, designed.right - designed.left);
    dialogs.SetMinHeight(dialog, designed.bottom - designed.top);
    return placed;
}

bool FollowInside(wxDialog* dialog, const qelADMNotifier* notifier, const Rect& main, const Rect& second,
                  wxSize& inside, ItemPane* edit, SeparationPreviewGroup* const (&previews)[2])
{
    if (!notifier || !notifier->type || std::strcmp(notifier->type, "ADM Bounds Changed Notifier") != 0)
        return false;
    const wxSize now = dialog->GetClientSize();
    if (now.GetWidth() < dialog->GetMinWidth() || now.GetHeight() < dialog->GetMinHeight() || now == inside)
        return true;
    inside = now;
    const auto cut = [&](const Rect& r) {
        if (r.bottom <= r.top || r.right <= r.left)
            return r;
        Rect c = r;
        c.bottom = short(std::min<int>(c.bottom, now.GetHeight()));
        c.right = short(std::min<int>(c.right, now.GetWidth()));
        return c;
    };
    LayOut(cut(main), cut(second), edit, previews);
    return true;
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
    const TVaricompOrganize organized =
        VaricompAutoDialogLayout::Organize(main, second, editBounds, original, separation);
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

void FinishButtons(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, wxDialog* dialog,
                   std::vector<std::unique_ptr<PushButtonPane>>& buttons)
{
    dialogs.SetDefaultItemID(dialog, 0);
    dialogs.SetCancelItemID(dialog, 0);
    for (long id : {1L, 2L, 36L})
        if (wxControl* button = dialogs.GetItem(dialog, id))
            buttons.push_back(std::make_unique<PushButtonPane>(items, button));
    dialogs.SetDialogBackgroundColour(dialog, *GlobalsADMItem::ColorPart(1));
}

void EndOnPress(qelADMDialogSuite5& dialogs, wxDialog* dialog, long id, const std::function<void()>& generate,
                bool hasChanges, const std::function<int32_t()>& askChanges)
{
    switch (id) {
    case 36:
        generate();
        break;
    case 1:
        dialogs.EndModal(dialog, 1, 1);
        break;
    case 2: {
        const int32_t result =
            VaricompAutoDialogLayout::CancelResult(hasChanges, hasChanges ? askChanges() : 0);
        if (result != VaricompAutoDialogLayout::kStay)
            dialogs.EndModal(dialog, result, 0);
        break;
    }
    default:
        break;
    }
}

bool ObeyMainCommand(int32_t command, const std::function<void()>& generate, CListener* list)
{
    switch (VaricompAutoDialogLayout::CommandOf(command)) {
    case VaricompAutoDialogLayout::Command::kGenerate:
        generate();
        return true;
    case VaricompAutoDialogLayout::Command::kUndo:
    case VaricompAutoDialogLayout::Command::kRedo: {
        int32_t code =
            VaricompAutoDialogLayout::CommandOf(command) == VaricompAutoDialogLayout::Command::kUndo ? 4 : 5;
        list->ListenToMessage(16111, &code);
        return true;
    }
    default:
        return false;
    }
}

} // namespace maindialog
