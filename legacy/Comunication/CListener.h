#pragma once

// Receives the messages of the broadcasters it is registered with (see
// CBroadcaster). Each listener class supplies ListenToMessage. A listener
// with its switch off receives nothing but stays registered. Destroying a
// listener removes it from every broadcaster.

#include "CList.h"

#include <cstdint>

class CBroadcaster;
class CMemoryController;

class CListener {
public:
    explicit CListener(CMemoryController* controller);
    virtual ~CListener();
    CListener(const CListener&) = delete;
    CListener& operator=(const CListener&) = delete;

    virtual void ListenToMessage(int32_t message, void* parameter) = 0;

    bool HasBroadcaster(CBroadcaster* broadcaster);
    // No duplicate test: the broadcaster calls it only for a new pair.
    void AddBroadcaster(CBroadcaster* broadcaster);
    void RemoveBroadcaster(CBroadcaster* broadcaster);

    void StartListening() { _listening = 1; }
    void StopListening() { _listening = 0; }
    bool IsListening() const { return _listening != 0; }

private:
    CList _broadcasters;
    uint8_t _listening = 1;
};
