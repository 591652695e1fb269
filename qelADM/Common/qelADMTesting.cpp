#include "qelADMTesting.h"

#include <map>

namespace qeladm {

namespace {

std::map<const wxWindow*, int>& counts()
{
    static std::map<const wxWindow*, int> c;
    return c;
}

} // namespace

bool SendTrackerEvent(qelADMItemSuite& suite, wxControl* item, const TrackerEvent& event)
{
    ADMItemTrackProc proc = item ? suite.GetTrackProc(item) : nullptr;
    if (!proc)
        return false;
    wxMouseState mouse;
    mouse.SetPosition(wxPoint(event.point.h, event.point.v));
    qelADMTracker tracker(item, &mouse);
    tracker.action = event.action;
    tracker.modifiers = event.modifiers;
    tracker.virtualKey = event.virtualKey;
    tracker.character = event.character;
    return proc(item, &tracker) != 0;
}

int InvalidationCount(const wxWindow* window)
{
    auto it = counts().find(window);
    return it == counts().end() ? 0 : it->second;
}

void ResetInvalidationCounts()
{
    counts().clear();
}

void CountInvalidation(const wxWindow* window)
{
    ++counts()[window];
}

namespace {
int sBeeps = 0;
}

int BeepCount()
{
    return sBeeps;
}

void CountBeep()
{
    ++sBeeps;
}

} // namespace qeladm
