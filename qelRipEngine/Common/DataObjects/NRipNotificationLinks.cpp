/*
 * Each constructor fixes the element name "Notifications"; data goes in through SetData, a copy
 * through Clone, and the plain element base does the reading, keeping and saving behind both.
 */
#include "NRipNotificationLinks.h"

NIMPLEMENT_DYNAMIC(NRipNotificationLinks, NRipPlainElement)

NRipNotificationLinks::NRipNotificationLinks() : NRipPlainElement("Notifications", nullptr) {}

NRipNotificationLinks::NRipNotificationLinks(NDataContainer* data, NBaseObject* parent)
    : NRipPlainElement("Notifications", parent)
{
    SetData(data);
}

NRipNotificationLinks::NRipNotificationLinks(const NRipNotificationLinks& other, NBaseObject* parent)
    : NRipPlainElement("Notifications", parent)
{
    Clone(const_cast<NRipNotificationLinks&>(other));
}

NRipNotificationLinks::~NRipNotificationLinks() = default;
