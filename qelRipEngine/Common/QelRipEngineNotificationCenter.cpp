/*
 * Limits the delivery of notifications by a per-thread filter object: SaveFilter and RestoreFilter
 * move the filter, and _delivers compares each observer's sender with it.
 */
#include "QelRipEngineNotificationCenter.h"

#include <vector>

NIMPLEMENT_DYNAMIC(QelRipEngineNotificationCenter, NNotificationCenter)

namespace {

struct TFilterStack {
    NBaseObject* filter = nullptr;
    std::vector<NBaseObject*> saved;
};

TFilterStack& stack()
{
    // One instance a thread, built at the thread's first use, so no lock is needed.
    thread_local TFilterStack filters;
    return filters;
}

} // namespace

QelRipEngineNotificationCenter::QelRipEngineNotificationCenter() = default;

QelRipEngineNotificationCenter::~QelRipEngineNotificationCenter() = default;

NBaseObject* QelRipEngineNotificationCenter::SaveFilter(NBaseObject* object)
{
    TFilterStack& filters = stack();
    NBaseObject* previous = filters.filter;
    // A null filter is pushed too, keeping saves and restores paired: after saving A then B, the
    // restores give A, then null.
    filters.saved.push_back(previous);
    filters.filter = object;
    return previous;
}

NBaseObject* QelRipEngineNotificationCenter::RestoreFilter()
{
    TFilterStack& filters = stack();
    filters.filter = nullptr;
    if (!filters.saved.empty()) {
        filters.filter = filters.saved.back();
        filters.saved.pop_back();
    }
    return filters.filter;
}

NBaseObject* QelRipEngineNotificationCenter::Filter()
{
    return stack().filter;
}

bool QelRipEngineNotificationCenter::_delivers(const NObserver& observer) const
{
    NBaseObject* filter = Filter();
    // Compared by address, so an observer with a null sender is passed over while a filter is set.
    return !filter || observer.Sender() == filter;
}
