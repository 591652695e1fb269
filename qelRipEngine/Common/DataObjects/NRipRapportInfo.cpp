#include "NRipRapportInfo.h"

NIMPLEMENT_DYNAMIC(NRipRapportInfo, NRipPlainElement)

NRipRapportInfo::NRipRapportInfo() : NRipPlainElement("RapportInfo", nullptr) {}

NRipRapportInfo::NRipRapportInfo(NBaseObject* parent) : NRipPlainElement("RapportInfo", parent) {}

NRipRapportInfo::~NRipRapportInfo() = default;
