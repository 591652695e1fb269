#include "NRipRapportInfo.h"

#include "NRipErrorBoundary.h"

NIMPLEMENT_DYNAMIC(NRipRapportInfo, NRipObjectMember)

NRipRapportInfo::NRipRapportInfo() : NRipObjectMember("RapportInfo", nullptr, nullptr) {}

NRipRapportInfo::NRipRapportInfo(NBaseObject* parent) : NRipObjectMember("RapportInfo", nullptr, parent) {}

NRipRapportInfo::NRipRapportInfo(NDataContainer* container, NBaseObject* parent)
    : NRipObjectMember("RapportInfo", nullptr, container, parent)
{
}

NRipRapportInfo::NRipRapportInfo(const NRipRapportInfo& other, NBaseObject* parent)
    : NRipObjectMember("RapportInfo", nullptr, other, parent)
{
}

NRipRapportInfo::~NRipRapportInfo() = default;

int32_t NRipRapportInfo::_complete()
{
    return HandledOr<int32_t>(-1, [&] {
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
