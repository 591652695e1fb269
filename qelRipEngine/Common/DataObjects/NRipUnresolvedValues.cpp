// The refusal of a page's or an object's value that still holds a variable
// once the job has resolved its variables.

#include "NRipUnresolvedValues.h"

#include "NRipBaseObject.h"
#include "QelRipEngineExceptions.h"

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

} // namespace

// The line break after each part keeps neighbouring Ids apart: object "23" of page "1" and object
// "3" of page "12" would otherwise share one key.
std::string PageValuesKey(const std::string& pageId)
{
    return "Page\n" + pageId;
}

std::string ObjectValuesKey(const std::string& pageId, const std::string& objectId)
{
    return "Object\n" + pageId + "\n" + objectId;
}

std::vector<std::string> VariablesIn(const std::string& text)
{
    std::vector<std::string> found;
    for (size_t at = text.find("${"); at != std::string::npos; at = text.find("${", at)) {
        size_t end = at + 2;
        // Depth counts the open "${", so an inner reference stays within its outer one: "${A${B}}"
        // reaches depth 2 at the inner "${", falls to 0 at the last "}" and is added once, whole.
        // A reference without its "}" runs to the end of the text and still counts as found.
        for (int depth = 1; end < text.size() && depth > 0; ++end)
            if (text.compare(end, 2, "${") == 0) {
                ++depth;
                ++end;
            } else if (text[end] == '}') {
                --depth;
            }
        found.push_back(text.substr(at, end - at));
        at = end;
    }
    return found;
}

void RefuseUnresolvedValues(NRipBaseObject& element, const std::string& name, const std::string& key,
                            const TVariableValues& values)
{
    const auto held = values.find(key);
    if (held == values.end())
        return;
    for (const TVariableValue& value : held->second) {
        NString text;
        // The refactored value is read, not the one the ticket gave, so a variable that the job
        // resolved passes. An attribute the element no longer answers is passed over.
        if (!element.AttributeForKey(value.attribute, text, NRipBaseObject::kRefactored))
            continue;
        const std::vector<std::string> named = VariablesIn(text.Data(kUTF8));
        if (named.empty())
            continue;
        std::string list;
        for (const std::string& variable : named)
            list += (list.empty() ? "" : ", ") + variable;
        NString id;
        element.AttributeForKey("Id", id, NRipBaseObject::kLoaded);
        // A line of 0 drops the "line n: " prefix.
        throw QelRuntimeException(
            (value.line > 0 ? "line " + std::to_string(value.line) + ": " : std::string()) + "the " + name +
                " " + id.Data(kUTF8) + ": its " + value.attribute + " " + text.Data(kUTF8) + " holds " +
                (named.size() == 1 ? "the variable " : "the variables ") + list +
                ", which the job does not define",
            0);
    }
}
