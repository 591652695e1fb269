#pragma once

// Setting one of the dialog manager's process-wide responders (message
// boxes, popup menus, questions, dialogs without a display): each kind
// lives in a slot of its own, made on first use so that a setter called
// from another file's static initialiser finds it; the setter puts the new
// responder in (an empty one empties the slot) and answers the one before.
// Host thread only.

#include <utility>

namespace qeladm {

template <class Responder> Responder ExchangeResponder(Responder& slot, Responder responder)
{
    Responder previous = std::move(slot);
    slot = std::move(responder);
    return previous;
}

} // namespace qeladm
