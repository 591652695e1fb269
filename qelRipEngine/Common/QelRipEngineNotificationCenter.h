#pragma once

// The engine's process-wide notification centre: a post reaches only the
// observers whose registered notification carries the job that the calling
// thread's running call works on (the filter), or every observer of the name
// when no call runs on the thread.
//
// The filter is a stack per thread: each call on a job handle saves the
// filter and sets its job at the start (SaveFilter) and restores the saved
// one at the end (RestoreFilter), so nested calls come back to their own job
// and two jobs served on two threads never see each other's filter.
// RestoreFilter without a matching SaveFilter leaves the thread without a
// filter.

#include "NNotificationCenter.h"

class QelRipEngineNotificationCenter : public NNotificationCenter {
    NDECLARE_DYNAMIC(QelRipEngineNotificationCenter)
public:
    QelRipEngineNotificationCenter();
    ~QelRipEngineNotificationCenter() override;

    // The calling thread's filter becomes `object`; the previous one is
    // kept and returned.
    static NBaseObject* SaveFilter(NBaseObject* object);
    // The calling thread's filter becomes the one the last SaveFilter kept
    // (null when none is kept); returns it.
    static NBaseObject* RestoreFilter();
    // The calling thread's filter; null when no call runs on it.
    static NBaseObject* Filter();

protected:
    bool _delivers(const NObserver& observer) const override;
};
