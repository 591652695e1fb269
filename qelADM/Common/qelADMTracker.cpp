/*
 * Reads the pointer position and the notifier type out of the borrowed records, accepting a null
 * record for either.
 */
#include "qelADMTracker.h"

#include <wx/utils.h>

#include <cstring>

void qelADMTrackerSuite::GetPoint(const qelADMTracker* tracker, ADMPoint* point) const
{
    wxPoint p = tracker && tracker->mouseState ? tracker->mouseState->GetPosition() : wxGetMousePosition();
    point->h = static_cast<int16>(p.x);
    point->v = static_cast<int16>(p.y);
}

bool qelADMNotifierSuite2::IsNotifierType(const qelADMNotifier* notifier, const char* type) const
{
    // Compares the text, not the pointers, so a plug-in's own copy of a type name matches.
    return notifier && notifier->type && type && std::strcmp(notifier->type, type) == 0;
}

void qelADMNotifierSuite2::GetNotifierType(const qelADMNotifier* notifier, char* buffer, int32 length) const
{
    if (!buffer || length <= 0)
        return;
    std::strncpy(buffer, notifier && notifier->type ? notifier->type : "", static_cast<size_t>(length));
}
