#pragma once

// The process-wide critical region of the platform's thread services: while
// one thread is inside, every other thread that enters waits. The region is
// recursive: a thread may enter it again, and leaves it after as many ends
// as begins. Each begin must be paired with an end on the same thread.
// Both answer 0 (the platform's noErr); an end without a begin answers -1
// and changes nothing.

#include <cstdint>

int16_t ThreadBeginCritical();
int16_t ThreadEndCritical();

// Holds the critical region for a scope.
class QelCriticalRegion {
public:
    QelCriticalRegion() { ThreadBeginCritical(); }
    ~QelCriticalRegion() { ThreadEndCritical(); }
    QelCriticalRegion(const QelCriticalRegion&) = delete;
    QelCriticalRegion& operator=(const QelCriticalRegion&) = delete;
};
