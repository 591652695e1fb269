#pragma once

// What the button panes share: the pressed flag's tracking, the skin's
// matrix around painting, the one-pixel frame and the first-notification
// step of items whose Init has not run yet.

#include "BaseADMItem.h"
#include "qelADMTracker.h"

#include <cairo.h>

namespace buttonpane {

constexpr int32 kButtonDownAction = 2;
constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kPreSelection = "ADM Pre Selection Change Notification";

// Sets the pressed flag from the tracker's action, invalidating the item
// when it changes; answers the default tracking.
bool TrackPressed(BaseADMItem& pane, IADMTracker tracker, bool& pressed);
// Paints with the skin's matrix installed on the context (removed after).
template <class Paint> void WithSkinMatrix(IADMDrawer drawer, Paint paint);
void InstallSkinMatrix(IADMDrawer drawer);
void RemoveSkinMatrix(IADMDrawer drawer);
// Outlines the item's local rectangle in skin part 0, one pixel wide.
void DrawFrame(const BaseADMItem& pane, IADMDrawer drawer);
ADMRect LocalRect(const BaseADMItem& pane);
// The first pre-selection notification before Init clears the needs-init
// flag and deactivates the item.
void PreSelection(BaseADMItem& pane, IADMNotifier notifier, bool& needsInit);
bool IsUserChange(IADMNotifier notifier);

template <class Paint> void WithSkinMatrix(IADMDrawer drawer, Paint paint)
{
    InstallSkinMatrix(drawer);
    paint();
    RemoveSkinMatrix(drawer);
}

} // namespace buttonpane
