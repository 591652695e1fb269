/*
 * Serves queued answers to prompts and keeps a table of timers that run only on request. The
 * prompt methods take their answer through next, which pops the front of a queue or gives nullopt,
 * and each then supplies its own fallback. Queue order therefore has to match the order in which
 * the prompts come up.
 */
#include "Responders.h"

#include "ByteOrderMarks.h"
#include "HostError.h"

namespace qelhost {

namespace {

template <class T> std::optional<T> next(std::deque<T>& q)
{
    if (q.empty())
        return std::nullopt;
    T v = std::move(q.front());
    q.pop_front();
    return v;
}

} // namespace

int32_t Responders::alert(int32_t defaultButton) { return next(alertButtons).value_or(defaultButton); }

void Responders::recordAlert(ShownAlert::Kind kind, const std::string& text)
{
    shownAlerts.push_back({kind, withoutByteOrderMarks(text)});
}

int32_t Responders::popup() { return next(popupChoices).value_or(-1); }

std::optional<std::string> Responders::fileDialog(const std::string& proposed)
{
    proposedPaths.push_back(proposed);
    auto answer = next(fileAnswers);
    // Two layers of optional: the outer is empty when the queue ran out, the inner when a cancel
    // was queued. Only the first counts as unanswered, though both return nullopt.
    if (!answer) {
        unansweredFiles.push_back(proposed);
        if (unansweredFile)
            unansweredFile();
    }
    return answer ? *answer : std::nullopt;
}

bool Responders::commandDialog()
{
    const auto answer = next(commandDialogs);
    return answer ? *answer : true;
}

std::optional<Responders::TrackStep> Responders::track() { return next(tracker); }

int32_t Responders::addTimer(std::function<void()> callback)
{
    const int32_t id = _nextTimer++;
    _timers[id] = std::move(callback);
    return id;
}

void Responders::removeTimer(int32_t id) { _timers.erase(id); }

int Responders::fireTimers()
{
    // A timer may arm or remove timers: fire those armed now.
    std::vector<int32_t> ids;
    for (const auto& [id, f] : _timers)
        ids.push_back(id);
    int fired = 0;
    for (int32_t id : ids) {
        auto it = _timers.find(id);
        if (it == _timers.end())
            continue;
        // Runs a copy, because the callback may remove its own timer and so destroy the stored
        // function during the call.
        auto f = it->second;
        f();
        ++fired;
    }
    return fired;
}

uint32_t modifierBit(const std::string& name)
{
    if (name == "shift")
        return 1;
    if (name == "control")
        return 2;
    if (name == "option")
        return 4;
    if (name == "command")
        return 8;
    throw HostError(kErrParam, "unknown modifier " + name);
}

} // namespace qelhost
