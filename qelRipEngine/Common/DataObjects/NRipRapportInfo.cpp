#include "NRipRapportInfo.h"

#include "NRipErrorBoundary.h"

#include <strings.h>

#include <memory>
#include <utility>

NIMPLEMENT_DYNAMIC(NRipRapportInfo, NRipObjectMember)

namespace {

// What the completion writes on an empty record, in its order.
const std::pair<const char*, const char*> kCompletedEmpty[] = {
    {"direction", "1"}, {"fraction_high", "1"}, {"fraction_low", "1"}, {"default", "yes"}};

} // namespace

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

NDataContainer* NRipRapportInfo::_makeUnmade(int32_t index) const
{
    std::unique_ptr<NDataContainer> made(NRipObjectMember::_makeUnmade(index));
    if (_unmadeCompleted(index)) {
        const std::string root = made->GetMainKey();
        for (const auto& [name, value] : kCompletedEmpty)
            made->SetAttributeForKey(root, name, value);
    }
    return made.release();
}

bool NRipRapportInfo::_unmadeAttribute(int32_t index, const std::string& key, NString& value) const
{
    if (!_unmadeCompleted(index))
        return NRipObjectMember::_unmadeAttribute(index, key, value);
    for (const auto& [name, text] : kCompletedEmpty)
        if (strcasecmp(key.c_str(), name) == 0) {
            value.Assign(text, NString::kEncodingUTF8);
            return true;
        }
    return false;
}

bool NRipRapportInfo::_unmadeEmpty(int32_t index) const
{
    return !_unmadeCompleted(index) && NRipObjectMember::_unmadeEmpty(index);
}

int32_t NRipRapportInfo::_complete()
{
    // An empty record completes to the defaults, the same for every object
    // of a page: its copy stays unmade until something else needs it.
    if (_unmade(kRefactored)) {
        _markUnmadeCompleted(kRefactored);
        return 0;
    }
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
