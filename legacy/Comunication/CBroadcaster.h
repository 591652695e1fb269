#pragma once

// Sends numbered messages with one untyped parameter to the listeners that
// registered with it, in the order of registration, each listener at most
// once. A broadcaster with its switch off sends nothing; a listener with its
// switch off is skipped and stays registered. A listener removed (or
// destroyed) while a broadcast runs is not called after its removal, and
// one added during a broadcast first hears the next one. Destroying either
// side dissolves all of its pairs. Host thread only.

#include "CList.h"

#include <cstdint>

class CListener;
class CMemoryController;

class CBroadcaster {
public:
    explicit CBroadcaster(CMemoryController* controller);
    virtual ~CBroadcaster();
    CBroadcaster(const CBroadcaster&) = delete;
    CBroadcaster& operator=(const CBroadcaster&) = delete;

    void AddListener(CListener* listener);
    bool HasListener(CListener* listener);
    void RemoveListener(CListener* listener);
    void BroadcastMessage(int32_t message, void* parameter);

    void StartBroadcasting() { _broadcasting = 1; }
    void StopBroadcasting() { _broadcasting = 0; }
    bool IsBroadcasting() const { return _broadcasting != 0; }

private:
    CList _listeners;
    uint8_t _broadcasting = 1;
};
