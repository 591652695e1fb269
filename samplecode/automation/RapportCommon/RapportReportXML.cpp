/*
 * Builds each property by joining strings: a convert helper wraps its value in the element for its
 * kind, and one shared function adds the property tag around it. Encoding and decoding are each a
 * single pass over the text, which is what makes them exact inverses.
 */
#include "RapportReportXML.h"

#include "NString.h"

#include <cstring>

namespace {

// The value goes in as it is because it is already mark-up; text must be encoded by the caller,
// while the id is encoded here.
std::string property(const std::string& id, const std::string& value)
{
    return "<property id = \"" + EncodeXMLText(id) + "\" >" + value + "</property>";
}

} // namespace

std::string convertBOOLToXML(bool value, const std::string& id)
{
    return property(id, value ? "<true/>" : "<false/>");
}

std::string convertINTToXML(int value, const std::string& id)
{
    return property(id, "<number>" + NString::StringWithInt(value) + "</number>");
}

std::string convertDOUBLEToXML(double value, const std::string& id)
{
    return property(id, "<number>" + NString::StringWithDoubleFP(value) + "</number>");
}

std::string convertSTRINGToXML(const std::string& value, const std::string& id)
{
    return property(id, "<string>" + EncodeXMLText(value) + "</string>");
}

std::string convertOBJECTToXML(const void*, const std::string& id)
{
    return property(id, "");
}

std::string EncodeXMLText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Going character by character keeps the "&" of an entity just written from being escaped
    // again.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string DecodeXMLText(const std::string& text)
{
    static const struct {
        const char* entity;
        char c;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    out.reserve(text.size());
    // The position moves past a decoded entity, so its result is not read twice: "&amp;lt;"
    // becomes "&lt;" and not "<". A cut-off entity at the end matches nothing and is copied.
    for (size_t i = 0; i < text.size();) {
        bool known = false;
        if (text[i] == '&')
            for (const auto& e : kEntities)
                if (text.compare(i, std::strlen(e.entity), e.entity) == 0) {
                    out += e.c;
                    i += std::strlen(e.entity);
                    known = true;
                    break;
                }
        if (!known)
            out += text[i++];
    }
    return out;
}
