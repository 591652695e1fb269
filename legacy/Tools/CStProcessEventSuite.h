#pragma once

// The process-event procedure made by the plug-in itself: a static entry
// point forwarding to the current suite (the last constructed; a destructor
// gives up the place only when it holds it; with none nothing is done). The
// base does nothing with the platform event.

class CStProcessEventSuite {
public:
    CStProcessEventSuite();
    virtual ~CStProcessEventSuite();
    CStProcessEventSuite(const CStProcessEventSuite&) = delete;
    CStProcessEventSuite& operator=(const CStProcessEventSuite&) = delete;

    virtual void CustomProcessEvent(void* event);

    static void ProcessEvent(void* event);
    static CStProcessEventSuite* Current();

private:
    static CStProcessEventSuite* sCurrent;
};
