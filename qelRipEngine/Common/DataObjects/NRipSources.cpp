#include "NRipSources.h"

NIMPLEMENT_DYNAMIC(NRipSources, NRipPlainElement)

NRipSources::NRipSources() : NRipPlainElement("Sources", nullptr) {}

NRipSources::NRipSources(const NPath& folder, NBaseObject* parent)
    : NRipPlainElement("Sources", folder, parent)
{
}

NRipSources::~NRipSources() = default;
