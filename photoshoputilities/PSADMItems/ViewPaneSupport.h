#pragma once

// What the two layout view panes (ViewItemPane, ViewContainerPaneDD) do
// alike: stopping their timers, following the offset and inflate messages,
// renaming their messages, copying the colours set on another pane,
// finding the next field the user may step to and announcing a double
// click to an editor.

#include "NDrawerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class BaseADMItem;
class CLayoutBody;
class ItemPane;
class wxTimer;

namespace viewpane {

// Aborts the pane's timer, if it has one, without its tick and forgets it;
// true when there was one.
bool StopTimer(BaseADMItem& pane, wxTimer*& timer);

// The offset (true) or inflate message's point, vertical first, applied to the pane.
void MoveBy(ItemPane& pane, const void* data, bool offset);

// Every message id equal to the old one becomes the new one.
void RenameMessage(std::span<int64_t> ids, int oldMessage, int newMessage);

// The colours set on the source pane replace the pane's; the others stay.
template <size_t N>
void CopySetColors(std::array<NRGBColor, N>& colors, std::array<bool, N>& set,
                   const std::array<NRGBColor, N>& sourceColors, const std::array<bool, N>& sourceSet)
{
    for (size_t i = 0; i < N; ++i)
        if (sourceSet[i]) {
            colors[i] = sourceColors[i];
            set[i] = true;
        }
}

// The field set of a stored field name (cut to the element's name size).
int16_t FieldSetOf(const char* fieldName);

// The next field element of the body after the layout index, going round;
// with userOnly the fields of the reserved sets 0 to 3 are passed over. -1 for none.
long NextField(CLayoutBody& body, long layoutIndex, bool userOnly);

// A double click on a field, announced when editing is on and the field's
// value was read. Listening stays on: an editor opened by a listener answers
// at once. The pane is editing while it is announced and after it only when
// a listener opened an editor.
template <class Pane, class Info>
void AnnounceDoubleClick(Pane& pane, bool editEnabled, bool& editing, int32_t message, Info* info)
{
    if (!editEnabled || !pane.FillDataItemInfo(info))
        return;
    editing = true;
    pane.BroadcastMessage(message, info);
    if (!info->handled)
        editing = false;
}

} // namespace viewpane
