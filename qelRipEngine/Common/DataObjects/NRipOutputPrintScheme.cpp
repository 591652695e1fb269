#include "NRipOutputPrintScheme.h"

NIMPLEMENT_DYNAMIC(NRipOutputPrintScheme, NRipPlainElement)

NRipOutputPrintScheme::NRipOutputPrintScheme() : NRipPlainElement("OutputPrintScheme", nullptr) {}

NRipOutputPrintScheme::NRipOutputPrintScheme(const NPath& folder, NBaseObject* parent)
    : NRipPlainElement("OutputPrintScheme", folder, parent)
{
}

NRipOutputPrintScheme::~NRipOutputPrintScheme() = default;
