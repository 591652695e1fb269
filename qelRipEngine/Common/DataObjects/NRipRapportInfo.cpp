#include "NRipRapportInfo.h"

#include "NRipErrorBoundary.h"

NIMPLEMENT_DYNAMIC(NRipRapportInfo, NRipBaseObject)

NRipRapportInfo::NRipRapportInfo() : NRipBaseObject("RapportInfo", nullptr) {}

NRipRapportInfo::NRipRapportInfo(NBaseObject* parent) : NRipBaseObject("RapportInfo", parent) {}

NRipRapportInfo::NRipRapportInfo(NDataContainer* container, NBaseObject* parent)
    : NRipBaseObject("RapportInfo", container, parent)
{
}

NRipRapportInfo::NRipRapportInfo(const NRipRapportInfo& other, NBaseObject* parent)
    : NRipBaseObject("RapportInfo", other, parent)
{
}

NRipRapportInfo::~NRipRapportInfo() = default;

int32_t NRipRapportInfo::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipRapportInfo::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&] {
        if (providers && _replaceProvidedVariables(providers, true) != 0)
            return -1;
        bool defaulted = false;
        auto read = [&](const char* name) {
            NString value;
            AttributeForKey(name, value, kRefactored);
            return value.Data(NString::kEncodingUTF8);
        };
        std::string direction = read("direction");
        // Exact words: "Horizontal" is not one of them and stays as written.
        if (direction == "H" || direction == "horizontal")
            direction = "1";
        else if (direction == "V" || direction == "vertical")
            direction = "0";
        else if (direction.empty())
            direction = "1", defaulted = true;
        std::string high = read("fraction_high");
        if (high.empty())
            high = "1", defaulted = true;
        std::string low = read("fraction_low");
        if (low.empty())
            low = "1", defaulted = true;
        const bool written = SetAttributeForKey("direction", direction.c_str(), kRefactored) &&
                             SetAttributeForKey("fraction_high", high.c_str(), kRefactored) &&
                             SetAttributeForKey("fraction_low", low.c_str(), kRefactored) &&
                             SetAttributeForKey("default", defaulted ? "yes" : "no", kRefactored);
        return written ? 0 : -1;
    });
}

void NRipRapportInfo::Unrefactor(uint64_t flags)
{
    if (!_getById(kRefactored))
        return;
    NRipBaseObject::Unrefactor(flags);
    if (auto* holder = dynamic_cast<NRipBaseObject*>(Parent()))
        holder->Unrefactor(flags);
}
