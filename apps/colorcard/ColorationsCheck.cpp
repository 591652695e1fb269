/*
 * Streams a colorations file through the SAX parser and keeps the first blend method or gradient
 * component that is out of bounds. Methods are judged when their element starts; a gradient is
 * judged at its end tag, once its text has been gathered. The handler carries the gradient's
 * space, text and line between those events, and the space settles the limit that the text's
 * components are held to.
 */
#include "ColorationsCheck.h"

#include "QelXMLParser.h"

#include <Poco/Exception.h>
#include <Poco/SAX/Attributes.h>
#include <Poco/SAX/DefaultHandler.h>
#include <Poco/SAX/Locator.h>

#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace qelapps {

namespace {

// The blend methods a coloration item names, compared without regard to case.
const char* const kMethods[] = {"Disable", "Add", "Multiply", "Pigment", "Corrosion", "Texture", "Normal"};

// The largest component of a gradient of this "Space": 255 at 8 bits,
// 65535 at 16 (the NCHA spaces are 16-bit); 0 for the 32-bit spaces, whose
// components are clamped to their domain when read.
double LargestComponent(const std::string& space)
{
    const auto ends = [&](const char* tail) {
        const std::string t(tail);
        return space.size() >= t.size() && space.compare(space.size() - t.size(), t.size(), t) == 0;
    };
    // Tested before the NCHA prefix, so "NCHA32" gives 0 and not 65535. The tails are matched at
    // the end of the name only.
    if (ends("32"))
        return 0;
    if (ends("16") || strncasecmp(space.c_str(), "NCHA", 4) == 0)
        return 65535;
    return 255;
}

// The first component of a stop list ("c,c,c@index;...") that is not a
// number from 0 to `largest`; empty when all are.
std::string BadComponent(const std::string& stops, double largest)
{
    size_t start = 0;
    // A last piece without ';' ends at size(), so start becomes size() + 1 and the loop stops; the
    // comma loop below ends the same way.
    while (start <= stops.size()) {
        const size_t end = std::min(stops.find(';', start), stops.size());
        const std::string stop = stops.substr(start, end - start);
        // The index after '@' is not checked; a stop without '@' is taken whole as colour.
        const std::string colour = stop.substr(0, stop.find('@'));
        size_t from = 0;
        while (from <= colour.size()) {
            const size_t comma = std::min(colour.find(',', from), colour.size());
            std::string component = colour.substr(from, comma - from);
            const size_t first = component.find_first_not_of(" \t\r\n");
            // A blank component is passed over, so a returned component is never empty and an
            // empty result can mean "none".
            if (first != std::string::npos) {
                component = component.substr(first, component.find_last_not_of(" \t\r\n") - first + 1);
                char* rest = nullptr;
                errno = 0;
                const double value = std::strtod(component.c_str(), &rest);
                // The whole component must be consumed: "4x" parses as 4 but leaves "x" and is
                // returned. NaN needs the isfinite test, since both range comparisons are false
                // for it.
                if (rest == component.c_str() || *rest != '\0' || errno == ERANGE || !std::isfinite(value) ||
                    value < 0 || value > largest)
                    return component;
            }
            from = comma + 1;
        }
        start = end + 1;
    }
    return {};
}

// Once `mistake` is set, later events leave it alone, so the first one in document order is
// reported.
class TChecker : public Poco::XML::DefaultHandler {
public:
    std::optional<std::string> mistake;

    void setDocumentLocator(const Poco::XML::Locator* locator) override { _locator = locator; }

    void startElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                      const Poco::XML::XMLString& name, const Poco::XML::Attributes& attributes) override
    {
        // An element starting inside a Gradient also ends the gathering, so only a Gradient
        // without child elements is judged.
        _inGradient = false;
        if (mistake)
            return;
        if (name == "ColorationItem") {
            const int at = attributes.getIndex("Method");
            // An item without the attribute is accepted; an empty value matches no method and is a
            // mistake.
            if (at >= 0) {
                const std::string method = attributes.getValue(at);
                bool known = false;
                for (const char* m : kMethods)
                    known = known || strcasecmp(method.c_str(), m) == 0;
                if (!known)
                    say("ColorationItem Method=\"" + method +
                        "\" is no blend method; it is Disable, Add, Multiply, Pigment, Corrosion, Texture or "
                        "Normal");
            }
        } else if (name == "Gradient") {
            const int at = attributes.getIndex("Space");
            _space = at >= 0 ? attributes.getValue(at) : std::string();
            // Kept now because at the end tag the locator has moved on, past text that may span
            // lines.
            _line = line();
            _text.clear();
            _inGradient = true;
        }
    }

    void characters(const Poco::XML::XMLChar ch[], int start, int length) override
    {
        // The parser may hand over one text in several pieces, so they are appended and judged
        // together.
        if (_inGradient)
            _text.append(ch + start, size_t(length));
    }

    void endElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                    const Poco::XML::XMLString& name) override
    {
        if (name != "Gradient" || !_inGradient || mistake)
            return;
        _inGradient = false;
        const double largest = LargestComponent(_space);
        if (largest == 0)
            return;
        const std::string bad = BadComponent(_text, largest);
        if (!bad.empty())
            mistake = "line " + std::to_string(_line) + ": Gradient" +
                      (_space.empty() ? std::string() : " Space=\"" + _space + "\"") + ": the component " +
                      bad + " of " + trimmed(_text) + " is no colour component; each is a number from 0 to " +
                      std::to_string(int(largest));
    }

private:
    int line() const { return _locator ? _locator->getLineNumber() : 0; }
    void say(const std::string& text) { mistake = "line " + std::to_string(line()) + ": " + text; }
    static std::string trimmed(const std::string& text)
    {
        const size_t first = text.find_first_not_of(" \t\r\n");
        return first == std::string::npos ? std::string()
                                          : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }

    // Borrowed from the parser; while it is null, lines are given as 0.
    const Poco::XML::Locator* _locator = nullptr;
    bool _inGradient = false;
    std::string _space, _text;
    int _line = 0;
};

} // namespace

std::optional<std::string> ColorationsMistake(std::istream& input)
{
    // Declared outside the try so that a mistake found before a parse error can still be returned.
    TChecker checker;
    try {
        qelxml::ParseEvents(input, checker);
    } catch (const Poco::Exception&) {
        // A file that does not parse is the reader's to refuse, with its
        // own reason and line; what was checked up to there stands.
    }
    return checker.mistake;
}

} // namespace qelapps
