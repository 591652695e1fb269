// The variable helpers over arbitrary text: the bytes up to the first NUL
// are the text, the rest one variable's value; the names of the last
// references of the text as an element, and both replacements.
#include "NException.h"
#include "NRipUtils.h"
#include "NXML.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    std::string text = input.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : input.substr(split + 1);

    NDataContainerArray variables;
    auto plain = std::make_unique<NXML>();
    plain->Create("Variable");
    plain->SetAttributesForKey("Variable", {{"name", "a"}, {"value", value}});
    variables.push_back(plain.release());
    auto set = std::make_unique<NXML>();
    set->Create("Set");
    set->SetAttributeForKey("Set", "Id", "7");
    NDataContainerArray members;
    auto member = std::make_unique<NXML>();
    member->Create("Variable");
    member->SetAttributesForKey("Variable", {{"name", "x"}, {"value", text.substr(0, 16)}});
    members.push_back(member.release());
    set->InsertObjectsIntoKey("Set", members);
    variables.push_back(set.release());

    try {
        std::string copy = text;
        NRipUtils::_replaceObjectNames(copy, "a", value);
        NRipUtils::_replaceVariables(text, variables);

        NXML element;
        element.Create("T");
        element.SetValueForKey("T", input.substr(0, split));
        NRipUtils::_getVariableName(&element);
        NRipUtils::_getVariableID(&element);
        NRipUtils::_replaceVariables(element, variables);
        NRipUtils::_replaceVariablesEmptyNotFound(element, variables);
    } catch (const NException&) {
        // Text past the replacement limit, or a value that breaks the XML:
        // refused by design.
    }
    return 0;
}
