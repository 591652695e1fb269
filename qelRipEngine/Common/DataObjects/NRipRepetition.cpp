#include "NRipRepetition.h"

NIMPLEMENT_DYNAMIC(NRipRepetition, NRipPlainElement)

NRipRepetition::NRipRepetition() : NRipPlainElement("Repetition", nullptr) {}

NRipRepetition::NRipRepetition(NBaseObject* parent) : NRipPlainElement("Repetition", parent) {}

NRipRepetition::~NRipRepetition() = default;
