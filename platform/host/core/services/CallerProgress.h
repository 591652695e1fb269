#pragma once

// The caller's progress object (the CStProgress a service request carries
// under 'Prgs', checked live before) made the current progress while a
// service runs, and the one current before put back when the service ends,
// however it ends. Reports reach the caller's object through the progress
// statics; with no object sent they go nowhere. Counts are channels.

#include <cstdint>

namespace qelhost {

class CallerProgress {
public:
    explicit CallerProgress(void* progress);
    ~CallerProgress();
    CallerProgress(const CallerProgress&) = delete;
    CallerProgress& operator=(const CallerProgress&) = delete;

    void report(int32_t done, int32_t total) const;
};

} // namespace qelhost
