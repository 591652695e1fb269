#pragma once

// The element "RapportInfo" of a page: the repeat of the page image, its
// attributes "direction", "fraction_high", "fraction_low", "width", "height"
// and "default" (a yes word: the repeat is the default one and is not
// reported with the page).

#include "NRipPlainElement.h"

class NRipRapportInfo : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipRapportInfo)
public:
    NRipRapportInfo();
    explicit NRipRapportInfo(NBaseObject* parent);
    ~NRipRapportInfo() override;
    using NRipBaseObject::operator=;
};
