// Helpers of the colour model's tests: a small colour object with defaults,
// XML from text, and the attributes of a saved element in their order.
#pragma once

#include "NColorBaseXML.h"
#include "NXML.h"

#include <string>
#include <utility>
#include <vector>

namespace colourtest {

// A colour object of its own kind, "Swatch", with two defaults, built the way
// every colour class of the model is built.
class TSwatch : public NColorBaseXML {
public:
    TSwatch() { _init(); }
    explicit TSwatch(NXML& element) : NColorBaseXML(element) { _init(); }
    TSwatch(const char* text, unsigned length) : NColorBaseXML(text, length) { _init(); }
    TSwatch(const TSwatch& other) : NColorBaseXML()
    {
        _init();
        _copy(other);
    }
    TSwatch& operator=(const TSwatch& other)
    {
        NColorBaseXML::operator=(other);
        return *this;
    }

    std::string MainKey() const override { return "Swatch"; }

    void _init()
    {
        _defaults.Create(MainKey());
        _defaults.SetAttributeForKey(MainKey(), "Mode", "Normal");
        _defaults.SetAttributeForKey(MainKey(), "Opacity", "1");
    }
};

inline NXML XmlOf(const std::string& text)
{
    NXML xml;
    xml.SetAsString(text);
    return xml;
}

using TAttributes = std::vector<std::pair<std::string, std::string>>;

// The root attributes of a document in their order.
inline TAttributes AttributesOf(NXML& xml)
{
    TAttributes out;
    if (const NDataContainerAttributesList* list = xml.GetMainAttributesPtr())
        for (const NDataContainerAttributes& a : *list)
            out.emplace_back(a.name, a.value);
    return out;
}

inline std::string RootName(NXML& xml)
{
    std::string name;
    return xml.GetDocumentName(name) ? name : std::string("<none>");
}

} // namespace colourtest
