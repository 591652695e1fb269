/*
 * Stateless helpers that work on the pane, timer pointer, message ids or body the caller passes
 * in. NextField relies on FieldSetOf to tell reserved fields from the others.
 */
#include "ViewPaneSupport.h"

#include "BaseADMItem.h"
#include "CLayoutBody.h"
#include "ItemPane.h"
#include "TLayoutItemInfo.h"
#include "ULayoutFiller.h"

#include <cstring>

namespace viewpane {

bool StopTimer(BaseADMItem& pane, wxTimer*& timer)
{
    if (!timer)
        return false;
    wxTimer* running = timer;
    // Cleared before the abort, so code reached from AbortTimer already finds no timer here.
    timer = nullptr;
    pane.Suite().AbortTimer(pane.GetItemRef(), running);
    return true;
}

void MoveBy(ItemPane& pane, const void* data, bool offset)
{
    const auto* point = static_cast<const int16_t*>(data); // vertical, horizontal
    if (offset)
        pane.DoOffset(point[1], point[0]);
    else
        pane.DoInflate(point[1], point[0]);
}

void RenameMessage(std::span<int64_t> ids, int oldMessage, int newMessage)
{
    for (int64_t& id : ids)
        if (id == oldMessage)
            id = newMessage;
}

int16_t FieldSetOf(const char* fieldName)
{
    char name[TLayoutItemInfo::kNameSize];
    std::strncpy(name, fieldName, sizeof name - 1);
    // strncpy writes no terminator when the name fills the buffer.
    name[sizeof name - 1] = 0;
    return ULayoutFillerIData::FieldSet(name, false);
}

long NextField(CLayoutBody& body, long layoutIndex, bool userOnly)
{
    const long count = body.CountItems();
    for (long step = 1; step <= count; ++step) {
        // Adding count keeps a negative index in range: -3 among 5 elements gives -2, then 3. The
        // last step returns to the starting element.
        const long candidate = ((layoutIndex + step) % count + count) % count;
        TLayoutItemInfo element{};
        body.GetItemInfoByIndex(int32_t(candidate), element, nullptr);
        if (element.classID != layoutcodes::kFieldItem)
            continue;
        // The cast turns a negative set number into a large one, so such a field is accepted.
        if (!userOnly || uint16_t(FieldSetOf(element.fieldName)) > 3)
            return candidate;
    }
    return -1;
}

} // namespace viewpane
