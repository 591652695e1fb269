// Variable references in the XML text of any container: the name of the
// last reference, and replacement by a list of plain variables and sets.
//
// A reference is "${name}"; a name holding references ends at the "}" that
// balances them. After a replacement the scan resumes after the inserted
// value, so a value is never expanded again in the same pass (a value that
// names itself ends). A result above the engine's replacement limit throws
// QelOutOfRangeException and leaves the text as it was.

#include "NRipUtils.h"

#include "NRipBaseObject.h"
#include "QelRipEngineExceptions.h"
#include "NXML.h"

#include <functional>
#include <optional>
#include <sstream>

namespace {

const std::string kOpen = "${";
const std::string kClose = "}";

struct TReference {
    std::string name;
    size_t end; // one past the reference
};

// The reference that starts at `p` with the opening mark `open`.
TReference referenceAt(const std::string& text, size_t p, const std::string& open)
{
    const size_t start = p + open.size();
    size_t end = text.find(kClose, start);
    if (end == std::string::npos)
        end = text.size();
    size_t nested = 0;
    for (size_t at = text.find(open, start); at != std::string::npos && at < end;
         at = text.find(open, at + open.size()))
        ++nested;
    for (size_t k = 0; k < nested && end < text.size(); ++k) {
        const size_t next = text.find(kClose, end + 1);
        end = next == std::string::npos ? text.size() : next;
    }
    return {text.substr(start, end - start), std::min(text.size(), end + kClose.size())};
}

// One pass: every reference `answer` gives a value for is replaced by it.
void replacePass(std::string& text, const std::function<std::optional<std::string>(const std::string&)>& answer)
{
    std::string out;
    size_t done = 0;
    for (size_t p = text.find(kOpen); p != std::string::npos;) {
        const TReference ref = referenceAt(text, p, kOpen);
        size_t next = p + kOpen.size();
        if (const std::optional<std::string> value = answer(ref.name)) {
            if (out.size() + (p - done) + value->size() > NRipBaseObject::kMaxReplacedText)
                throw QelOutOfRangeException("Variable replacement exceeds its text limit");
            out.append(text, done, p - done);
            out += *value;
            done = next = ref.end;
        }
        p = text.find(kOpen, next);
    }
    if (done == 0)
        return;
    if (out.size() + (text.size() - done) > NRipBaseObject::kMaxReplacedText)
        throw QelOutOfRangeException("Variable replacement exceeds its text limit");
    out.append(text, done, std::string::npos);
    text.swap(out);
}

bool serialise(NDataContainer& container, std::string& text)
{
    std::ostringstream out;
    if (!container.SaveToStream(out, ~uint64_t(0)))
        return false;
    text = out.str();
    return true;
}

// The container takes the changed text only when it is still XML (a value
// may hold markup characters); otherwise it keeps its document.
void reload(NDataContainer& container, const std::string& text)
{
    NXML parsed;
    std::istringstream check(text);
    if (!parsed.LoadFromStream(check))
        throw QelXMLParseErrorException("Variable replacement gives text that is not XML");
    std::istringstream in(text);
    container.LoadFromStream(in);
}

// The name of the last reference opened by `open`.
std::string lastName(NDataContainer* container, const std::string& open)
{
    std::string text, name;
    if (!container || !serialise(*container, text))
        return name;
    for (size_t p = text.find(open); p != std::string::npos; p = text.find(open, p + open.size()))
        name = referenceAt(text, p, open).name;
    return name;
}

bool attribute(NDataContainer& element, const char* name, std::string& value)
{
    return element.GetMainAttributeByName(name, value);
}

bool isSet(NDataContainer& element)
{
    auto* xml = dynamic_cast<NXML*>(&element);
    std::string name;
    return xml && xml->GetDocumentName(name) && name == "Set";
}

struct TVariable {
    std::string key, value;
};

// The variables of the list in the order they answer: the sets' first,
// then the plain ones.
std::vector<TVariable> variablesOf(NDataContainerArray& variables)
{
    std::vector<TVariable> sets, plain;
    for (NDataContainer* element : variables) {
        if (!element)
            continue;
        std::string name, value;
        if (isSet(*element)) {
            std::string id;
            attribute(*element, "Id", id);
            NDataContainerArray members;
            element->GetObjectsForKey("Set", members);
            for (NDataContainer* member : members)
                if (member && attribute(*member, "name", name) && attribute(*member, "value", value))
                    sets.push_back({id.empty() ? name : name + "@" + id, value});
        } else if (attribute(*element, "name", name) && attribute(*element, "value", value)) {
            plain.push_back({name, value});
        }
    }
    sets.insert(sets.end(), plain.begin(), plain.end());
    return sets;
}

} // namespace

NString NRipUtils::_getVariableName(NDataContainer* container)
{
    return NString(lastName(container, kOpen), NString::kEncodingUTF8);
}

NString NRipUtils::_getVariableID(NDataContainer* container)
{
    return NString(lastName(container, "@"), NString::kEncodingUTF8);
}

void NRipUtils::_replaceObjectNames(std::string& text, const std::string& name, const std::string& value)
{
    replacePass(text, [&](const std::string& found) -> std::optional<std::string> {
        if (found == name)
            return value;
        return std::nullopt;
    });
}

void NRipUtils::_replaceVariables(std::string& text, NDataContainerArray& variables)
{
    std::string work = text;
    for (const TVariable& v : variablesOf(variables))
        _replaceObjectNames(work, v.key, v.value);
    text.swap(work);
}

void NRipUtils::_replaceVariables(NDataContainer& container, NDataContainerArray& variables)
{
    std::string text;
    if (!serialise(container, text))
        return;
    _replaceVariables(text, variables);
    reload(container, text);
}

void NRipUtils::_replaceVariablesEmptyNotFound(NDataContainer& container, NDataContainerArray& variables)
{
    std::string text;
    if (!serialise(container, text))
        return;
    const std::vector<TVariable> known = variablesOf(variables);
    replacePass(text, [&](const std::string& name) -> std::optional<std::string> {
        for (const TVariable& v : known)
            if (v.key == name)
                return v.value;
        return std::string();
    });
    reload(container, text);
}

void NRipUtils::_replaceObjectVars(std::string&, NDataContainer*) {}
