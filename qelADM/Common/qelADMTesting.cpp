/*
 * Holds the test hooks' state in process-wide statics: the dialog manager's code writes the counts
 * and notes timers, and tests read them back. The fixed text advance and the held keys run the
 * other way, set by a test and consulted by the code under test. SendTrackerEvent keeps no state
 * and calls the item's track procedure directly. Nothing here locks, so the calls belong on one
 * thread, and a setting lasts until a test sets it back to 0.
 */
#include "qelADMTesting.h"

#include "qelADMDialogTimer.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace qeladm {

namespace {

// Keyed by address alone; the windows are not dereferenced here.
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
    // The tracker keeps only a pointer to this state, so it has to live until the procedure
    // returns.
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
    // Looks up with find, so that asking about an uncounted window adds no entry.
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

namespace {
int sAdvance = 0;
}

void SetFixedTextAdvance(int advance)
{
    sAdvance = advance > 0 ? advance : 0;
}

int FixedTextAdvance()
{
    return sAdvance;
}

namespace {
ADMModifiers sHeldKeys = 0;
}

void SetHeldKeys(ADMModifiers keys)
{
    sHeldKeys = keys & (kADMSpaceKeyModifier | kADMTabKeyModifier | kADMCapsLockOnModifier);
}

ADMModifiers HeldKeys()
{
    return sHeldKeys;
}

int FixedTextWidth(const char* text)
{
    if (sAdvance == 0 || !text)
        return 0;
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0)
        text += 3;
    int characters = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped: 61 C3 A9 is three bytes but two characters,
    // 14 wide at an advance of 7.
    for (const char* c = text; *c; ++c)
        characters += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
    return characters * sAdvance;
}

namespace {
std::map<wxDialog*, std::vector<wxTimer*>>& madeTimers()
{
    static std::map<wxDialog*, std::vector<wxTimer*>> made;
    return made;
}
} // namespace

void NoteDialogTimer(wxDialog* dialog, wxTimer* timer)
{
    madeTimers()[dialog].push_back(timer);
}

std::vector<wxTimer*> DialogTimers(wxDialog* dialog)
{
    auto it = madeTimers().find(dialog);
    if (it == madeTimers().end())
        return {};
    // Timers that ended are forgotten; an address reused by a later timer
    // of the same dialog is that live timer.
    std::vector<wxTimer*> live;
    for (wxTimer* t : it->second)
        if (qelADMDialogTimer::IsTimerOf(dialog, t) && std::find(live.begin(), live.end(), t) == live.end())
            live.push_back(t);
    // The pruned list replaces the noted one, so ended timers are not tested again.
    it->second = live;
    if (live.empty())
        madeTimers().erase(it);
    return live;
}

} // namespace qeladm
