#pragma once

// Small helpers the colorations file reader and writer share: element
// children and attributes found without regard to case, and the texts of the
// model (Mac Roman) to and from the file's UTF-8.

#include "NDataContainer.h"
#include "NPath.h"
#include "NString.h"
#include "NXML.h"

#include <memory>
#include <string>
#include <vector>

namespace qelxcm {

inline bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The element children of a document's root, in document order.
class TChildren {
public:
    explicit TChildren(NXML& document) { document.GetObjectsForKey(document.GetMainKey(), _list); }
    size_t size() const { return _list.size(); }
    NXML* at(size_t i) const { return static_cast<NXML*>(_list[i]); }
    // The first child of that name, null when none.
    NXML* first(const std::string& name) const
    {
        for (NDataContainer* entry : _list)
            if (entry && SameName(entry->GetMainKey(), name))
                return static_cast<NXML*>(entry);
        return nullptr;
    }

private:
    NDataContainerArray _list;
};

// The root's attribute of that name, false when it has none.
inline bool Attribute(NXML& element, const std::string& name, std::string& value)
{
    NDataContainerAttributesList* list = element.GetMainAttributesPtr();
    if (!list)
        return false;
    for (const NDataContainerAttributes& entry : *list)
        if (SameName(entry.name, name)) {
            value = entry.value;
            return true;
        }
    return false;
}

inline void SetAttribute(NXML& element, const std::string& name, const std::string& value)
{
    element.SetAttributeForKey(element.GetMainKey(), name, value);
}

// The folder of a colorations file's UTF-8 path, led by its byte-order
// mark; empty for no path.
inline std::string FolderOf(const std::string& loadPath)
{
    if (loadPath.empty())
        return std::string();
    return NPath(loadPath, NString::kEncodingUTF8).Parent().DataBOM(NString::kEncodingUTF8);
}

// File text to the model's Mac Roman; characters Mac Roman has no form for
// make the whole text empty rather than garbled.
inline std::string ToModel(const std::string& utf8)
{
    NString text(utf8, NString::kEncodingUTF8);
    if (!text.Convert(NString::kEncodingMacRoman))
        return std::string();
    return text.Data();
}

inline std::string ToFile(const std::string& macRoman)
{
    NString text(macRoman, NString::kEncodingMacRoman);
    if (!text.Convert(NString::kEncodingUTF8))
        return std::string();
    return text.Data();
}

inline std::string FromPascal(const unsigned char* pascal)
{
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// A length-prefixed string of at most 255 bytes.
inline void ToPascal(const std::string& text, unsigned char* pascal)
{
    const size_t n = text.size() > 255 ? 255 : text.size();
    pascal[0] = static_cast<unsigned char>(n);
    for (size_t i = 0; i < n; ++i)
        pascal[1 + i] = static_cast<unsigned char>(text[i]);
}

inline std::string IntText(long value)
{
    NString text;
    text.InitWithLong(value);
    return text.Data();
}

inline int32_t IntOf(const std::string& text)
{
    return NString(text).IntValue();
}

inline std::string DoubleText(double value, int decimals)
{
    NString text;
    text.InitWithDouble(value, decimals);
    return text.Data();
}

// The child document named by the element's first child of that name; false
// when there is none.
inline bool AppendChild(NXML& parent, NXML& child)
{
    NDataContainerArray list;
    list.push_back(new NXML(child));
    return parent.InsertObjectsIntoKey(parent.GetMainKey(), list);
}

// One "[name|type|value]" entry of an entries text; without a second "|"
// the type is 19 (text) and the value follows the first.
struct TEntry {
    std::string name;
    int32_t type;
    std::string value;
};

// Takes the text between the first "[" and the first "]" of what remains,
// again and again, until a bracket is missing; entries without "|" are
// skipped. Stops at the first non-zero answer of `take` and returns it.
template <class Take> int16_t ForEachEntry(std::string rest, Take take)
{
    for (;;) {
        const size_t open = rest.find('[');
        const size_t close = rest.find(']');
        if (open == std::string::npos || close == std::string::npos)
            return 0;
        if (close < open) {
            rest.erase(0, close + 1);
            continue;
        }
        const std::string entry = rest.substr(open + 1, close - open - 1);
        rest.erase(open, close - open + 1);
        const size_t bar = entry.find('|');
        if (bar == std::string::npos)
            continue;
        const size_t second = entry.find('|', bar + 1);
        TEntry parsed{entry.substr(0, bar),
                      second == std::string::npos ? 19 : IntOf(entry.substr(bar + 1, second - bar - 1)),
                      entry.substr(second == std::string::npos ? bar + 1 : second + 1)};
        if (const int16_t result = take(parsed); result != 0)
            return result;
    }
}

} // namespace qelxcm
