// The text form of descriptors: readable, exact (floats that a decimal
// cannot carry go as their bit patterns, bytes outside printable ASCII as
// \xHH) and readable back.

#include "Descriptor.h"
#include "HostError.h"
#include "qelsdk/SPTypes.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qelhost {

namespace {


// The first character is the top byte: 'long' is 0x6C6F6E67. A quote or backslash also forces the
// hex spelling, so the quoted spelling needs no escapes and Parser::fourcc() can take its four
// bytes by position.
std::string code(uint32_t c)
{
    bool printable = true;
    for (int i = 0; i < 4; ++i) {
        const int ch = int((c >> (24 - 8 * i)) & 0xFF);
        if (ch < 0x20 || ch > 0x7E || ch == '\'' || ch == '\\')
            printable = false;
    }
    if (printable) {
        std::string quoted(1, '\'');
        quoted += fourCCText(c);
        quoted += '\'';
        return quoted;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08" PRIx32, c);
    return buf;
}

// The loop variable is unsigned so that bytes from 0x80 up compare as greater than 0x7E and print
// as two hex digits. The two UTF-8 bytes C3 A9 become \xC3\xA9, and Parser::string() turns them
// back into the same two bytes.
std::string quoted(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char ch : bytes) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += char(ch);
        } else if (ch < 0x20 || ch > 0x7E) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", ch);
            out += buf;
        } else {
            out += char(ch);
        }
    }
    return out + "\"";
}

std::string real(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Infinities, NaNs, subnormals and negative zero go as bits, which also keeps a NaN's payload.
    // Negative zero, for one, is bits(0x8000000000000000).
    if (!std::isfinite(v) || (v != 0 && std::fpclassify(v) == FP_SUBNORMAL) || (v == 0 && std::signbit(v))) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "bits(0x%016" PRIx64 ")", bits);
        return buf;
    }
    char buf[40];
    // Seventeen significant digits are enough to tell any two doubles apart, so strtod gives the
    // same value back; 0.1 is written as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    // A bare run of digits reads back as a 32-bit integer, so a whole value needs a mark: 255
    // prints as "255" and becomes "255.0", while 1e+20 already has its "e".
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

// The words "class" and "enum" also name plain items, and "enum" takes three codes here but two
// there. The enclosing ref[...] tells the reader which is meant.
std::string element(const Reference::Element& e)
{
    const std::string cls = code(e.cls);
    switch (e.form) {
    case FourCC("Clss"):
        return "class(" + cls + ")";
    case FourCC("indx"):
        return "index(" + cls + "," + std::to_string(e.a) + ")";
    case FourCC("Idnt"):
        return "id(" + cls + "," + std::to_string(e.a) + ")";
    case FourCC("name"):
        return "name(" + cls + "," + quoted(e.name) + ")";
    case FourCC("Enmr"):
        return "enum(" + cls + "," + code(e.a) + "," + code(e.b) + ")";
    case FourCC("prop"):
        return "prop(" + cls + "," + code(e.a) + ")";
    case FourCC("rele"):
        // The offset is kept as unsigned bits and shown signed: 0xFFFFFFFF prints as -1. An index
        // or identifier with the same bits prints as 4294967295.
        return "offset(" + cls + "," + std::to_string(int32_t(e.a)) + ")";
    default:
        return "form(" + cls + "," + code(e.form) + ")";
    }
}

} // namespace

std::string codeText(uint32_t c) { return code(c); }

// The type code picks the spelling and std::get then demands the matching alternative, throwing
// std::bad_variant_access if type and value disagree. Objects and lists recurse through the other
// overloads.
std::string toText(const Item& item)
{
    switch (item.type) {
    case FourCC("long"):
        return std::to_string(std::get<int32_t>(item.value));
    case FourCC("comp"):
        // The wrapper carries the width: 720 alone reads back as 'long', int64(720) as 'comp'.
        return "int64(" + std::to_string(std::get<int64_t>(item.value)) + ")";
    case FourCC("doub"):
        return real(std::get<double>(item.value));
    case FourCC("UntF"): {
        const auto& u = std::get<UnitValue>(item.value);
        return "unit(" + code(u.unit) + "," + real(u.value) + ")";
    }
    case FourCC("bool"):
        return std::get<bool>(item.value) ? "true" : "false";
    case FourCC("enum"): {
        const auto& e = std::get<EnumValue>(item.value);
        return "enum(" + code(e.type) + "," + code(e.value) + ")";
    }
    case FourCC("type"):
        return "class(" + code(std::get<uint32_t>(item.value)) + ")";
    case FourCC("GlbC"):
        return "gclass(" + code(std::get<uint32_t>(item.value)) + ")";
    case FourCC("Objc"):
    case FourCC("GlbO"): {
        // The nested descriptor follows the closing parenthesis, as in object('RGBC'){'Rd  ':
        // 255.0}; Parser::item() relies on that order.
        const auto& o = std::get<ObjectValue>(item.value);
        return std::string(item.type == FourCC("Objc") ? "object(" : "gobject(") + code(o.cls) + ")" +
               toText(*o.descriptor);
    }
    case FourCC("VlLs"):
        return toText(*std::get<std::shared_ptr<const List>>(item.value));
    case FourCC("obj "):
        return toText(*std::get<std::shared_ptr<const Reference>>(item.value));
    case FourCC("TEXT"):
        return quoted(std::get<std::string>(item.value));
    case FourCC("alis"):
        return "alias(" + quoted(std::get<std::string>(item.value)) + ")";
    case FourCC("tdta"):
        return "data(" + quoted(std::get<std::string>(item.value)) + ")";
    default:
        return "?";
    }
}

// Items keep their stored order, and an empty descriptor gives "{}".
std::string toText(const Descriptor& d)
{
    std::string out = "{";
    bool first = true;
    for (const auto& [key, item] : d.items) {
        if (!first)
            out += "; ";
        first = false;
        out += code(key) + ": " + toText(item);
    }
    return out + "}";
}

std::string toText(const List& l)
{
    std::string out = "list[";
    for (size_t i = 0; i < l.items.size(); ++i)
        out += (i ? ", " : "") + toText(l.items[i]);
    return out + "]";
}

std::string toText(const Reference& r)
{
    std::string out = "ref[";
    for (size_t i = 0; i < r.elements.size(); ++i)
        out += (i ? ", " : "") + element(r.elements[i]);
    return out + "]";
}

namespace {

// A recursive-descent reader with one cursor, _p. Each reading method starts at the cursor and
// leaves it just past what it took; failures throw, so no method returns a partial value.
class Parser {
public:
    explicit Parser(const std::string& t) : _t(t) {}

    Descriptor descriptor()
    {
        Nesting nesting(*this);
        Descriptor d;
        expect('{');
        skip();
        if (peek() == '}') {
            ++_p;
            return d;
        }
        for (;;) {
            const uint32_t key = fourcc();
            expect(':');
            // A repeated key goes through put(), so {'Wdth': 1; 'Wdth': 2} gives one item with the
            // value 2, in the place of the first.
            d.put(key, item());
            skip();
            if (peek() == ';') {
                // After a semicolon another key must follow: "{'Wdth': 1;}" fails in fourcc() at
                // the brace.
                ++_p;
                continue;
            }
            expect('}');
            return d;
        }
    }

    void end()
    {
        skip();
        if (_p != _t.size())
            fail("text after the descriptor");
    }

private:
    // Outside text sets the nesting; a limit keeps the reader's stack bounded.
    struct Nesting {
        // Counts a level for as long as the object lives, so every return path gives it back. If
        // the constructor throws, the destructor does not run and the count stays one high; that
        // has no effect, since the exception ends the whole parse.
        explicit Nesting(Parser& p) : _parser(p)
        {
            if (++_parser._depth > kMaxDepth)
                _parser.fail("nested too deeply");
        }
        ~Nesting() { --_parser._depth; }
        Parser& _parser;
    };
    static constexpr int kMaxDepth = 64;
    int _depth = 0;

    // The position is the cursor's byte offset from 0, which is often past the token at fault,
    // because number() and word() move it before their result is checked.
    [[noreturn]] void fail(const std::string& why)
    {
        throw HostError(kErrParam, "descriptor text at " + std::to_string(_p) + ": " + why);
    }
    void skip()
    {
        // The cast matters: isspace is undefined for the negative values a plain char can have.
        while (_p < _t.size() && std::isspace(static_cast<unsigned char>(_t[_p])))
            ++_p;
    }
    // Skips whitespace but does not consume the character. The end of the text gives '\0', which
    // none of the callers looks for, so a cut-off text ends in a failed expect().
    char peek()
    {
        skip();
        return _p < _t.size() ? _t[_p] : '\0';
    }
    void expect(char c)
    {
        if (peek() != c)
            fail(std::string("expected '") + c + "'");
        ++_p;
    }
    // May return an empty string, when the cursor is at punctuation or the end; callers then fail
    // on it as an unknown word.
    std::string word()
    {
        skip();
        const size_t start = _p;
        while (_p < _t.size() && (std::isalnum(static_cast<unsigned char>(_t[_p])) || _t[_p] == '_'))
            ++_p;
        return _t.substr(start, _p - start);
    }
    uint32_t fourcc()
    {
        skip();
        if (peek() == '\'') {
            // The closing quote must be exactly five bytes after the opening one. Reading by
            // position keeps spaces that belong to the code, as in 'obj '.
            if (_p + 5 >= _t.size() || _t[_p + 5] != '\'')
                fail("a four-character code");
            uint32_t v = 0;
            for (int i = 1; i <= 4; ++i)
                v = (v << 8) | uint8_t(_t[_p + i]);
            _p += 6;
            return v;
        }
        const std::string w = word();
        if (w.size() < 3 || w.compare(0, 2, "0x") != 0)
            fail("a four-character code");
        return uint32_t(std::strtoul(w.c_str() + 2, nullptr, 16));
    }
    std::string string()
    {
        expect('"');
        std::string out;
        // Only the opening quote is preceded by a whitespace skip. From here bytes are taken raw,
        // so leading and trailing spaces of the text survive.
        while (_p < _t.size() && _t[_p] != '"') {
            char c = _t[_p++];
            if (c == '\\') {
                if (_p >= _t.size())
                    fail("an escape");
                c = _t[_p++];
                if (c == 'x') {
                    if (_p + 2 > _t.size())
                        fail("an escape");
                    // The two digits are cut out first so that strtoul cannot run on into the
                    // text: "\x412" is the byte 0x41 followed by the character 2. After a
                    // backslash, characters other than x stand for themselves.
                    const std::string hex = _t.substr(_p, 2);
                    if (!std::isxdigit(uint8_t(hex[0])) || !std::isxdigit(uint8_t(hex[1])))
                        fail("an escape");
                    c = char(std::strtoul(hex.c_str(), nullptr, 16));
                    _p += 2;
                }
            }
            out += c;
        }
        expect('"');
        return out;
    }
    // Only gathers characters that can occur in a number, including the letters of exponents and
    // hex digits; it stops at punctuation or whitespace. Whether the run is a number is for the
    // caller to check.
    std::string number()
    {
        skip();
        const size_t start = _p;
        while (_p < _t.size() && (std::isalnum(uint8_t(_t[_p])) || _t[_p] == '-' || _t[_p] == '+' || _t[_p] == '.'))
            ++_p;
        if (start == _p)
            fail("a number");
        return _t.substr(start, _p - start);
    }
    int64_t integer()
    {
        const std::string n = number();
        char* end = nullptr;
        const long long v = std::strtoll(n.c_str(), &end, 10);
        // A leftover character means the run was not wholly a number, as in "12px". A lone "-" is
        // caught too, since strtoll then leaves `end` at the start.
        if (*end)
            fail("an integer");
        return v;
    }
    double real()
    {
        skip();
        // The bit pattern is copied into the double, not converted, so the value comes back bit
        // for bit: bits(0x7ff0000000000000) is infinity.
        if (_t.compare(_p, 5, "bits(") == 0) {
            _p += 5;
            const std::string n = number();
            expect(')');
            const uint64_t bits = std::strtoull(n.c_str(), nullptr, 16);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        const std::string n = number();
        char* end = nullptr;
        const double v = std::strtod(n.c_str(), &end);
        if (*end)
            fail("a number");
        return v;
    }
    Reference::Element element()
    {
        const std::string w = word();
        Reference::Element e;
        expect('(');
        e.cls = fourcc();
        if (w == "class") {
            e.form = FourCC("Clss");
        } else if (w == "index" || w == "id" || w == "offset") {
            expect(',');
            e.form = w == "index" ? FourCC("indx") : w == "id" ? FourCC("Idnt") : FourCC("rele");
            // Reading 64 bits wide lets one cast serve both ranges: an index of 4294967295 fits,
            // and an offset of -1 becomes 0xFFFFFFFF, which element() above prints as -1 again.
            e.a = uint32_t(integer());
        } else if (w == "name") {
            expect(',');
            e.form = FourCC("name");
            e.name = string();
        } else if (w == "enum") {
            expect(',');
            e.form = FourCC("Enmr");
            e.a = fourcc();
            expect(',');
            e.b = fourcc();
        } else if (w == "prop") {
            expect(',');
            e.form = FourCC("prop");
            e.a = fourcc();
        } else {
            fail("a reference form");
        }
        expect(')');
        return e;
    }
    // The first character decides between a text, a number and a word, and the word then picks the
    // form. Numbers and "bits" are looked at first and the cursor is put back, so that the typed
    // reader takes them from their start.
    Item item()
    {
        const char c = peek();
        if (c == '"')
            return Item::text(string());
        if (c == '-' || c == '+' || std::isdigit(uint8_t(c))) {
            const size_t save = _p;
            const std::string n = number();
            // A point or exponent makes the item a 'doub': 720 is an integer, 720.0 and 1e+20 are
            // not. The "n" catches signed spellings such as -inf, which strtod reads.
            if (n.find_first_of(".eEn") != std::string::npos) {
                _p = save;
                return Item::real(real());
            }
            _p = save;
            return Item::integer(int32_t(integer()));
        }
        const size_t save = _p;
        const std::string w = word();
        if (w == "true" || w == "false")
            return Item::boolean(w == "true");
        if (w == "bits") {
            _p = save;
            return Item::real(real());
        }
        if (w == "list") {
            // Lists can hold lists without passing through descriptor(), so they count their own
            // level. References hold no items and need no count.
            Nesting nesting(*this);
            List l;
            expect('[');
            // The empty list is settled before the loop, because item() would fail on the bracket.
            // For the same reason a comma must be followed by another item.
            if (peek() == ']') {
                ++_p;
                return Item::list(std::move(l));
            }
            for (;;) {
                l.items.push_back(item());
                if (peek() == ',') {
                    ++_p;
                    continue;
                }
                expect(']');
                return Item::list(std::move(l));
            }
        }
        if (w == "ref") {
            Reference r;
            expect('[');
            if (peek() == ']') {
                ++_p;
                return Item::reference(std::move(r));
            }
            for (;;) {
                r.elements.push_back(element());
                if (peek() == ',') {
                    ++_p;
                    continue;
                }
                expect(']');
                return Item::reference(std::move(r));
            }
        }
        // The forms left all open with a parenthesis and, except for objects, share the closing
        // one after the chain.
        expect('(');
        Item out;
        if (w == "int64") {
            out = Item::integer64(integer());
        } else if (w == "unit") {
            const uint32_t unit = fourcc();
            expect(',');
            out = Item::unitFloat(unit, real());
        } else if (w == "enum") {
            const uint32_t type = fourcc();
            expect(',');
            out = Item::enumerated(type, fourcc());
        } else if (w == "class" || w == "gclass") {
            out = Item::classItem(fourcc(), w == "gclass");
        } else if (w == "object" || w == "gobject") {
            const uint32_t cls = fourcc();
            expect(')');
            // Returns at once: the parenthesis is already closed, and the descriptor ends with its
            // own brace, so the shared expect(')') must not run. descriptor() counts the level.
            return Item::object(cls, descriptor(), w == "gobject");
        } else if (w == "alias") {
            out = Item::alias(string());
        } else if (w == "data") {
            out = Item::data(string());
        } else {
            fail("an item");
        }
        expect(')');
        return out;
    }

    // A reference, not a copy, so the text must outlive the parser, as it does in
    // descriptorFromText().
    const std::string& _t;
    size_t _p = 0;
};

} // namespace

Descriptor descriptorFromText(const std::string& text)
{
    Parser p(text);
    Descriptor d = p.descriptor();
    // Whitespace may follow the closing brace; other characters make the whole text fail, even
    // though the descriptor itself was read.
    p.end();
    return d;
}

} // namespace qelhost
