#pragma once

// RapportPreviewGroup: the preview group of the repeat and rapport dialogs:
// the shared PreviewSPRGroup with a few panes of its own beside it (the
// channel text and menu, and in the rapport dialog the guide colour
// button). Those panes follow the group: an offset moves them as far; a
// growth keeps their column and moves them down by the growth in height; a
// move shifts them by the preview's own displacement; they are shown and
// hidden with it. The extra panes are owned by the subclass that adds them.

#include "PreviewSPRGroup.h"

#include <vector>

class RapportPreviewGroup : public PreviewSPRGroup {
public:
    using PreviewSPRGroup::PreviewSPRGroup;

    void DoOffset(int dx, int dy) override;
    void DoInflate(int dx, int dy) override;
    void DoMove(int x, int y) override;
    void DoShow(unsigned char show) override;
    void DoHide() override;

protected:
    // A pane that follows the group, in the order added.
    void Follow(ItemPane* pane) { _extras.push_back(pane); }

private:
    std::vector<ItemPane*> _extras;
};
