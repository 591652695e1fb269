#pragma once

// The element "Notifications" of a job ticket and of a print scheme: links
// that the engine keeps, passes on and copies into the job information, but
// does not interpret. Its attributes and children are saved back as loaded.
// Merge replaces the content with a copy of the other's; it does not combine
// the two.

#include "NRipPlainElement.h"

class NRipNotificationLinks : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipNotificationLinks)
public:
    NRipNotificationLinks();
    NRipNotificationLinks(NDataContainer* data, NBaseObject* parent);
    NRipNotificationLinks(const NRipNotificationLinks& other, NBaseObject* parent);
    ~NRipNotificationLinks() override;
    using NRipBaseObject::operator=;
};
