/*
 * Forwards the static process-event entry point to the most recently constructed suite, and drops
 * the event when no suite is current.
 */
#include "CStProcessEventSuite.h"

CStProcessEventSuite* CStProcessEventSuite::sCurrent = nullptr;

CStProcessEventSuite::CStProcessEventSuite()
{
    sCurrent = this;
}

CStProcessEventSuite::~CStProcessEventSuite()
{
    if (sCurrent == this)
        sCurrent = nullptr;
}

CStProcessEventSuite* CStProcessEventSuite::Current()
{
    return sCurrent;
}

void CStProcessEventSuite::CustomProcessEvent(void*) {}

void CStProcessEventSuite::ProcessEvent(void* event)
{
    if (sCurrent)
        sCurrent->CustomProcessEvent(event);
}
