#pragma once

// The element "RapportInfo" of a placed object or a page: how the source
// repeats. Attributes "direction", "fraction_high", "fraction_low",
// "distanceX", "distanceY" and "default" (a yes word: nothing was given
// explicitly and the repeat is the default one).
//
// The refactor replaces variables (the last provider must know its names),
// then completes the refactored copy: direction "H" or "horizontal" becomes
// "1", "V" or "vertical" "0" (exact words, case counts), other text stays;
// an empty direction becomes "1" and an empty fraction "1", and either makes
// "default" "yes" (else "no"). The distances are carried unchanged.
// Unrefactoring also unrefactors the holder.

#include "NRipObjectMember.h"

class NRipRapportInfo : public NRipObjectMember {
    NDECLARE_DYNAMIC(NRipRapportInfo)
public:
    NRipRapportInfo();
    explicit NRipRapportInfo(NBaseObject* parent);
    NRipRapportInfo(NDataContainer* container, NBaseObject* parent);
    NRipRapportInfo(const NRipRapportInfo& other, NBaseObject* parent);
    ~NRipRapportInfo() override;
    using NRipBaseObject::operator=;

protected:
    // Direction, fractions and "default" as above. An empty record's are
    // always "1", "1", "1" and "yes": its refactored copy is left unmade in
    // that completed form, which the three below read and make.
    int32_t _complete() override;
    NDataContainer* _makeUnmade(int32_t index) const override;
    bool _unmadeAttribute(int32_t index, const std::string& key, NString& value) const override;
    bool _unmadeEmpty(int32_t index) const override;
};
