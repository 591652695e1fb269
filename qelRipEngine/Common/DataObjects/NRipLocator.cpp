/*
 * Carries four plain numbers between elements during a refactor, found by class in the provider
 * list, so no element needs to know who supplied them.
 */
#include "NRipLocator.h"

#include "NRipBasePtr.h"

NIMPLEMENT_DYNAMIC(NRipLocator, NRipBaseObject)

NRipLocator::NRipLocator() : NRipBaseObject("Locator", nullptr)
{
    _init();
}

NRipLocator::NRipLocator(const NRipLocator& other) : NRipBaseObject(other, nullptr)
{
    *this = other;
}

NRipLocator::~NRipLocator() = default;

void NRipLocator::_init()
{
    x = y = width = height = 0;
}

void NRipLocator::Clone(NRipBaseObject& other)
{
    if (auto* locator = dynamic_cast<NRipLocator*>(&other))
        *this = *locator;
}

NRipLocator& NRipLocator::operator=(const NRipLocator& other)
{
    // The base class part is not assigned, so this object's own parent stays.
    x = other.x;
    y = other.y;
    width = other.width;
    height = other.height;
    return *this;
}

NRipLocator* NRipLocator::Find(NRipBasePtrArray* providers)
{
    if (!providers)
        return nullptr;
    // Null entries are skipped, and with several locators the earliest in the list wins.
    for (NRipBasePtr* entry : *providers)
        if (auto* locator = entry ? dynamic_cast<NRipLocator*>(entry->Ptr()) : nullptr)
            return locator;
    return nullptr;
}
