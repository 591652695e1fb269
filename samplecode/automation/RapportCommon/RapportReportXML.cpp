#include "RapportReportXML.h"

#include "NString.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::string property(const std::string& id, const std::string& value)
{
    return "<property id = \"" + EncodeXMLText(id) + "\" >" + value + "</property>";
}

// The UTF-8 bytes of a code point; false for one that is not a character.
bool appendUtf8(std::string& out, unsigned long c)
{
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return true;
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
        const char* name;
        char c;
    } kEntities[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t end = text[i] == '&' ? text.find(';', i + 1) : std::string::npos;
        if (end == std::string::npos || end - i > 12) {
            out += text[i++];
            continue;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        bool known = false;
        for (const auto& e : kEntities)
            if (name == e.name) {
                out += e.c;
                known = true;
            }
        if (!known && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            char* stop = nullptr;
            const unsigned long c = digits.empty() ? 0 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            known = !digits.empty() && stop && *stop == '\0' && digits[0] != '-' && digits[0] != '+' &&
                    appendUtf8(out, c);
        }
        if (!known) {
            out += text[i++];
            continue;
        }
        i = end + 1;
    }
    return out;
}
