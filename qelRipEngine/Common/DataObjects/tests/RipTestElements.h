// Elements the job element tests stand in place of a job: an element made
// from XML text, a provider that answers names from a table, a variable set
// and a resource cache that record what they are asked.
#pragma once

#include "CapturedErrors.h"
#include "NErrorHandler.h"
#include "NRipBaseObject.h"
#include "NRipVariableProvider.h"
#include "NXML.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace riptest {

inline std::unique_ptr<NXML> Xml(const std::string& text)
{
    auto xml = std::make_unique<NXML>();
    EXPECT_TRUE(xml->SetAsString(text)) << text;
    return xml;
}

// An element loaded from `text`, named by its root.
inline std::unique_ptr<NRipBaseObject> Element(const std::string& text, NBaseObject* parent = nullptr)
{
    auto xml = Xml(text);
    return std::make_unique<NRipBaseObject>(xml->GetMainKey(), xml.get(), parent);
}

// The text of a saved copy without its trailing line break ("(null)" for
// none); the container is freed.
inline std::string SavedText(NDataContainer* container)
{
    std::unique_ptr<NDataContainer> owned(container);
    if (!owned)
        return "(null)";
    std::string text = owned->GetAsString(0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The same, refactored (copy 1 exists).
inline std::unique_ptr<NRipBaseObject> Refactored(const std::string& text, NBaseObject* parent = nullptr)
{
    auto element = Element(text, parent);
    EXPECT_EQ(element->Refactor(0, nullptr), 0);
    return element;
}

// Answers the names of its table; other names are unresolved (1), or raise
// under kReplaceFailIfUnknown.
class TTableProvider : public NRipVariableProvider {
public:
    TTableProvider() : NRipVariableProvider("Variables", nullptr) {}
    std::map<std::string, std::string> values;
    std::vector<std::string> asked;
    int32_t ReplaceValue(const std::string& name, NString& value, int32_t, uint64_t flags) override
    {
        asked.push_back(name);
        auto found = values.find(name);
        if (found != values.end()) {
            value.Assign(found->second, NString::kEncodingUTF8);
            return 0;
        }
        if (flags & kReplaceFailIfUnknown)
            throw QelRuntimeException("Unknown variable " + name);
        if (flags & kReplaceEmptyIfUnknown) {
            value.Assign(std::string(), NString::kEncodingUTF8);
            return 0;
        }
        return 1;
    }
};

// A variable set over a table, with a parent folder; ChangeVariable writes
// into the table.
class TVariableSet : public NRipVariableSet {
public:
    TVariableSet() : NRipVariableSet("Variables", nullptr) {}
    std::map<std::string, std::string> values;
    NPath parentURL;
    bool ValueVariable(const NString& name, NString& value, int32_t) override
    {
        auto found = values.find(name.Data(NString::kEncodingUTF8));
        if (found == values.end())
            return false;
        value.Assign(found->second, NString::kEncodingUTF8);
        return true;
    }
    bool ChangeVariable(const NString& name, const NString& value, int32_t) override
    {
        auto found = values.find(name.Data(NString::kEncodingUTF8));
        if (found == values.end())
            return false;
        found->second = value.Data(NString::kEncodingUTF8);
        return true;
    }
    NPath GetParentURL() override { return parentURL; }
    // "Variables.<name>" from the table; others unresolved, or empty under
    // kReplaceEmptyIfUnknown.
    int32_t ReplaceValue(const std::string& name, NString& value, int32_t, uint64_t flags) override
    {
        const std::string prefix = "Variables.";
        if (name.rfind(prefix, 0) == 0) {
            auto found = values.find(name.substr(prefix.size()));
            if (found != values.end()) {
                value.Assign(found->second, NString::kEncodingUTF8);
                return 0;
            }
        }
        if (flags & kReplaceEmptyIfUnknown) {
            value.Assign(std::string(), NString::kEncodingUTF8);
            return 0;
        }
        return 1;
    }
};

// Collects the texts of what reaches the error handler.
using TCapturedErrors = qeltest::CapturedErrors;

} // namespace riptest
