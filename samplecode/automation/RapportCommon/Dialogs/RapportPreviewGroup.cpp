#include "RapportPreviewGroup.h"

void RapportPreviewGroup::DoOffset(int dx, int dy)
{
    PreviewSPRGroup::DoOffset(dx, dy);
    for (ItemPane* pane : _extras)
        pane->DoOffset(dx, dy);
}

void RapportPreviewGroup::DoInflate(int dx, int dy)
{
    PreviewSPRGroup::DoInflate(dx, dy);
    for (ItemPane* pane : _extras)
        pane->DoOffset(0, dy);
}

void RapportPreviewGroup::DoMove(int x, int y)
{
    const Point moved = MovePreview(x, y);
    OffsetControls(moved.h, moved.v);
    for (ItemPane* pane : _extras)
        pane->DoOffset(moved.h, moved.v);
}

void RapportPreviewGroup::DoShow(unsigned char show)
{
    PreviewSPRGroup::DoShow(show);
    for (ItemPane* pane : _extras)
        pane->DoShow(show);
}

void RapportPreviewGroup::DoHide()
{
    PreviewSPRGroup::DoHide();
    for (ItemPane* pane : _extras)
        pane->DoHide();
}
