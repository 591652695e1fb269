/*
 * Turns the text or file of render settings into a qelPDF_RENDER_PARAMS and derives a few figures
 * from what was read. ReadRenderSettings parses its argument as XML and, when no document comes of
 * that, opens it as a path; settingsRoot then finds the settings element and readRoot walks its
 * children in document order. A child with text of its own goes to readValue as a plain setting,
 * while one without is a container handled by readObjectKind or by its attributes. Values are
 * written straight into the caller's structure, so whatever the document leaves out keeps the
 * value it had, and a later setting can overwrite an earlier one.
 */
#include "QelPdfParams.h"

#include "PdfNumber.h"
#include "QelPdfColorLib.h"
#include "QelXMLDepthLimit.h"
#include "QelXMLExternalEntities.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMBuilder.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NamedNodeMap.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/SAX/InputSource.h>
#include <Poco/SAX/SAXParser.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

using Poco::AutoPtr;
using Poco::XML::Element;
using Poco::XML::Node;

namespace {

constexpr size_t kPathField = 2047;
constexpr size_t kProfileField = 511;
constexpr size_t kLayerField = 255;

bool same(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

bool boolean(const std::string& t)
{
    return same(t, "yes") || same(t, "true");
}

// A number from the start of the text after blanks, written with a point
// whatever the process's locale; 0 when none begins it.
double real(const std::string& t)
{
    const char* at = t.c_str();
    const char* end = at + t.size();
    // from_chars skips neither blanks nor a plus sign, so both are stepped over by hand.
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n'))
        at++;
    if (at < end && *at == '+')
        at++;
    double value = 0;
    const auto [next, error] = std::from_chars(at, end, value);
    // A number too large for a double also reports an error and gives 0. Text such as "inf" or
    // "nan" does parse, which is why PlacedDpi tests its figures for being finite.
    return error == std::errc() ? value : 0;
}

int32_t integer(const std::string& t)
{
    // strtol stops at the first character that is no digit, so "12abc" gives 12 and text without
    // digits gives 0. The next line clamps the long to the 32-bit range instead of letting the
    // cast wrap.
    const long v = std::strtol(t.c_str(), nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

std::string cut(const std::string& t, size_t field)
{
    return t.size() > field ? t.substr(0, field) : t;
}

AutoPtr<Poco::XML::Document> parse(std::istream& input)
{
    Poco::XML::InputSource source(input);
    Poco::XML::SAXParser parser;
    // With namespaces off, element names stay as written, and the code compares them through
    // nodeName.
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, false);
    qelxml::RefuseExternalEntities(parser);
    // The limit wraps the parser and the builder reads through the limit, so the three must be set
    // up in this order and live until parse returns. The AutoPtr result takes over the reference
    // to the new document.
    qelxml::TDepthLimit limit(&parser);
    Poco::XML::DOMBuilder builder(limit);
    return builder.parse(&source);
}

// The text directly inside an element (its text and CDATA children).
std::string textOf(Element* e, bool& hasText)
{
    std::string text;
    hasText = false;
    for (Node* c = e->firstChild(); c; c = c->nextSibling())
        if (c->nodeType() == Node::TEXT_NODE || c->nodeType() == Node::CDATA_SECTION_NODE) {
            text += c->nodeValue();
            hasText = true;
        }
    // Blank text, such as the line breaks and indentation between child elements, counts as none;
    // readRoot relies on this to tell a container from a value.
    if (hasText && text.find_first_not_of(" \t\r\n") == std::string::npos)
        hasText = false;
    return text;
}

std::string attribute(Element* e, const char* name)
{
    // The map is walked by hand because attribute names are matched without case. The caller of
    // attributes() has to release the map. A missing attribute gives an empty string, the same as
    // an empty one.
    Poco::XML::NamedNodeMap* attrs = e->attributes();
    std::string value;
    for (unsigned long i = 0; i < attrs->length(); i++)
        if (same(attrs->item(i)->nodeName(), name)) {
            value = attrs->item(i)->nodeValue();
            break;
        }
    attrs->release();
    return value;
}

int32_t intentOf(const std::string& t)
{
    if (same(t, "absolute"))
        return 1;
    if (same(t, "perceptual"))
        return 2;
    if (same(t, "saturation"))
        return 3;
    // Any other word, and a missing attribute, selects intent 0.
    return 0;
}

void readObjectKind(Element* e, int kind, qelPDF_RENDER_PARAMS& p)
{
    // Last to first: when a colour space appears twice, the first one in the
    // document is read last and wins.
    for (Node* c = e->lastChild(); c; c = c->previousSibling()) {
        if (c->nodeType() != Node::ELEMENT_NODE)
            continue;
        Element* child = static_cast<Element*>(c);
        const std::string name = child->nodeName();
        int slot = -1;
        if (same(name, "RGB"))
            slot = kPdfSlotRGB;
        else if (same(name, "CMYK"))
            slot = kPdfSlotCMYK;
        else if (same(name, "GRAY"))
            slot = kPdfSlotGray;
        else if (same(name, "LAB"))
            slot = kPdfSlotLab;
        else if (same(name, "OutputProfile")) {
            bool has = false;
            p.kindOutputProfile[kind] = cut(textOf(child, has), kProfileField);
            continue;
        } else
            continue;
        // All four settings of the slot are written whenever its element is present: an absent
        // attribute resets its setting to empty, false or 0. An RGB element without
        // ignoreEmbeddedProfile therefore clears what an earlier IgnoreEmbeddedProfiles set for
        // that slot.
        p.inputProfile[kind][slot] = cut(attribute(child, "profile"), kProfileField);
        p.bpc[kind][slot] = boolean(attribute(child, "bpc"));
        p.intent[kind][slot] = intentOf(attribute(child, "intent"));
        p.blockEmbedded[kind][slot] = boolean(attribute(child, "ignoreEmbeddedProfile"));
    }
}

void readValue(const std::string& n, const std::string& v, qelPDF_RENDER_PARAMS& p)
{
    if (same(n, "Dpi"))
        p.dpi = real(v);
    else if (same(n, "Colorspace")) {
        // Each model but MC fixes its channel count; for MC the count comes from NComponents or
        // stays as it was. An unknown word changes neither field. A Colorspace that follows
        // NComponents overwrites the count.
        if (same(v, "CMYK"))
            p.colorModel = kPdfModelCMYK, p.components = 4;
        else if (same(v, "RGB"))
            p.colorModel = kPdfModelRGB, p.components = 3;
        else if (same(v, "MC"))
            p.colorModel = kPdfModelMC;
        else if (same(v, "LAB"))
            p.colorModel = kPdfModelLab, p.components = 3;
        else if (same(v, "GRAY"))
            p.colorModel = kPdfModelGray, p.components = 1;
    } else if (same(n, "ShaderConvergence"))
        p.shaderConvergence = real(v);
    else if (same(n, "ShaderPPI"))
        p.shaderPPI = integer(v);
    else if (same(n, "BitsPerComponent"))
        p.bitsPerComponent = integer(v);
    else if (same(n, "Antialiasing"))
        p.antialiasing = boolean(v);
    else if (same(n, "Overprint"))
        p.overprint = boolean(v);
    else if (same(n, "OutputProfile")) {
        // The general profile is copied to every object kind, so a kind's own OutputProfile holds
        // only if it comes later in the document.
        p.outputProfile = cut(v, kProfileField);
        for (std::string& k : p.kindOutputProfile)
            k = p.outputProfile;
    } else if (same(n, "NComponents"))
        p.components = integer(v);
    else if (same(n, "EtcPath"))
        p.etcPath = cut(v, kPathField);
    else if (same(n, "CDocIniFile"))
        p.iniFile = cut(v, kPathField);
    else if (same(n, "MaxBandMemory")) {
        // The setting is in megabytes and stored in bytes: 96 becomes 100663296. The largest
        // accepted value, 2047, gives 2146435072, which still fits in an int32_t, while 2048 would
        // not. Anything outside 1 to 2047 stores 0.
        const int32_t mb = integer(v);
        p.maxBandMemory =
            mb >= 1 && mb <= 2047 ? int32_t(int64_t(mb) * 1048576 > INT32_MAX ? INT32_MAX : mb * 1048576) : 0;
    } else if (same(n, "VerticalBands"))
        p.verticalBands = boolean(v);
    else if (same(n, "IgnoreEmbeddedProfiles")) {
        const uint8_t on = boolean(v);
        for (auto& kind : p.blockEmbedded)
            for (uint8_t& slot : kind)
                slot = on;
    } else if (same(n, "SpotColor")) {
        // ReadSpotColors splits this text again at each "|". spotCount counts the elements joined
        // here, including entries that ReadSpotColors later leaves out.
        p.spotColors += (p.spotCount ? "|" : "") + v;
        p.spotCount++;
    } else if (same(n, "Layer"))
        p.layers.push_back(cut(v, kLayerField));
    else
        for (int k = 1; k <= 7; k++) {
            // The names count from 1 and the arrays from 0, so "ShaderPPI3" fills
            // shaderPPIType[2]. Number 3 has no convergence setting, and that array entry keeps
            // its value.
            if (k != 3 && same(n, ("ShaderConvergence" + std::to_string(k)).c_str()))
                p.shaderConvergenceType[k - 1] = real(v);
            if (same(n, ("ShaderPPI" + std::to_string(k)).c_str()))
                p.shaderPPIType[k - 1] = integer(v);
        }
}

void readRoot(Element* root, qelPDF_RENDER_PARAMS& p, bool fromText)
{
    for (Node* c = root->firstChild(); c; c = c->nextSibling()) {
        if (c->nodeType() != Node::ELEMENT_NODE)
            continue;
        Element* e = static_cast<Element*>(c);
        const std::string n = e->nodeName();
        bool hasText = false;
        const std::string v = textOf(e, hasText);
        // Text decides first: an element holding both text and child elements is taken as a value,
        // and its children are not read.
        if (hasText) {
            readValue(n, v.substr(std::min(v.find_first_not_of(" \t\r\n"), v.size())), p);
            continue;
        }
        // Vector stands for both fills and strokes; a Fill or Stroke further on can still replace
        // the slots it names.
        if (same(n, "Vector")) {
            readObjectKind(e, kPdfKindFill, p);
            readObjectKind(e, kPdfKindStroke, p);
        } else if (same(n, "Fill"))
            readObjectKind(e, kPdfKindFill, p);
        else if (same(n, "Stroke"))
            readObjectKind(e, kPdfKindStroke, p);
        else if (same(n, "Image"))
            readObjectKind(e, kPdfKindImage, p);
        else if (same(n, "Text"))
            readObjectKind(e, kPdfKindText, p);
        else if (same(n, "QelColorLib") && fromText) {
            // A library is only ever named by its registered token; a
            // settings file on disk cannot name one at all.
            const std::string token = attribute(e, "token");
            QelColorLibFn fn = nullptr;
            void* data = nullptr;
            // Base 0 lets the token be written in decimal or, with a 0x prefix, in hexadecimal.
            // Function and data are stored together and only after a successful lookup, so an
            // unknown token leaves the earlier pair in place.
            if (!token.empty() && LookUpColorLib(std::strtoull(token.c_str(), nullptr, 0), fn, data)) {
                p.colorLibFn = fn;
                p.colorLibData = data;
            }
        } else if (same(n, "Placement")) {
            // Attributes left out read as 0, which PlacedDpi takes as "whole side" for points and
            // "says nothing" for pixels.
            TPdfPlacement placed;
            placed.pixelsX = real(attribute(e, "pixelsX"));
            placed.pixelsY = real(attribute(e, "pixelsY"));
            placed.pointsX = real(attribute(e, "pointsX"));
            placed.pointsY = real(attribute(e, "pointsY"));
            p.placements.push_back(placed);
        } else if (same(n, "Job") && fromText) {
            // The job the renderer belongs to, by the token its caller
            // opened (qelPDFJob_Open); an unknown token names no job.
            const std::string token = attribute(e, "token");
            if (!token.empty())
                p.jobToken = std::strtoull(token.c_str(), nullptr, 0);
        }
    }
}

// Accepts the settings element as the document's top or as a direct child of it, no deeper. The
// element returned belongs to the document, which must outlive its use.
Element* settingsRoot(Poco::XML::Document* doc)
{
    Element* top = doc ? doc->documentElement() : nullptr;
    if (!top)
        return nullptr;
    if (same(top->nodeName(), "RenderPdfSettings"))
        return top;
    for (Node* c = top->firstChild(); c; c = c->nextSibling())
        if (c->nodeType() == Node::ELEMENT_NODE && same(c->nodeName(), "RenderPdfSettings"))
            return static_cast<Element*>(c);
    return nullptr;
}

} // namespace

void ReadRenderSettings(const char* settings, qelPDF_RENDER_PARAMS& params)
{
    if (!settings)
        return;
    AutoPtr<Poco::XML::Document> doc;
    bool fromText = true;
    // A file path is not well-formed XML, so parsing it throws, and the empty document sends
    // control on to the file branch. Text that does parse but holds no settings element is not
    // tried as a path.
    try {
        std::istringstream text(settings);
        doc = parse(text);
    } catch (const std::exception& error) {
        doc = nullptr;
    }
    if (!doc || !doc->documentElement()) {
        // From here the settings come from disk, and readRoot will ignore QelColorLib and Job
        // elements.
        fromText = false;
        std::ifstream file(settings, std::ios::binary);
        if (!file)
            return;
        try {
            doc = parse(file);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "PDF render settings %s: %s\n", settings, error.what());
            return;
        }
    }
    if (Element* root = settingsRoot(doc))
        readRoot(root, params, fromText);
}

double PlacedDpi(const std::vector<TPdfPlacement>& placements, double width, double height)
{
    auto usable = [](double v) { return std::isfinite(v) && v > 0; };
    if (!usable(width) || !usable(height))
        return 0;
    double dpi = 0;
    for (const TPdfPlacement& placed : placements) {
        const std::pair<double, double> sides[2] = {
            {placed.pixelsX, placed.pointsX == 0 ? width : placed.pointsX},
            {placed.pixelsY, placed.pointsY == 0 ? height : placed.pointsY}};
        for (const auto& [pixels, points] : sides) {
            // A side of 0 pixels is skipped before the check below, which would otherwise reject
            // it and void the whole answer.
            if (pixels == 0)
                continue;
            // One unusable figure discards the result of every placement, not just its own.
            if (!usable(pixels) || !usable(points))
                return 0;
            // For example, 2550 pixels across a page 612 points wide give 2550 / 612 * 72 = 300.
            dpi = std::max(dpi, pixels / points * 72);
        }
    }
    // Dividing by a very small size can overflow to infinity, which is answered as 0.
    return std::isfinite(dpi) ? dpi : 0;
}

std::vector<TSpotColor> ReadSpotColors(const std::string& joined, int channels)
{
    std::vector<TSpotColor> spots;
    size_t at = 0;
    while (at < joined.size()) {
        const size_t bar = joined.find('|', at);
        std::string entry = joined.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        // Moved on before the entry is examined, so each "continue" below goes to the next entry.
        at = bar == std::string::npos ? joined.size() : bar + 1;
        TSpotColor spot;
        const char* p = entry.c_str();
        const char* end = p;
        for (int i = 0; i < channels; i++) {
            while (*p == ' ' || *p == '\t' || *p == '(' || *p == ')')
                p++;
            // Written with a point whatever the process's locale (the
            // queue monitor runs in its user's).
            char* stop = nullptr;
            const double v = pdfkit::ReadNumber(p, &stop);
            if (stop == p)
                break;
            spot.values.push_back(v);
            p = stop;
            end = stop;
        }
        // An entry is dropped when it has fewer numbers than channels or ends right after the last
        // one. With four channels, "0 1 0 0 (Red)" passes: end is at the blank, the rest is
        // "(Red)", and the name becomes "Red".
        if (int(spot.values.size()) != channels || *end == '\0')
            continue;
        // The character that ends the last number (a blank or ')'), then the
        // name wrapped in one character on each side.
        const std::string name(end + 1);
        if (name.size() < 2)
            continue;
        spot.name = name.substr(1, name.size() - 2);
        // A name part of exactly two characters, such as "()", has nothing between its wrappers.
        if (spot.name.empty())
            continue;
        spots.push_back(spot);
    }
    return spots;
}

int64_t RowBytes(int64_t pixels, int bitsPerPixel)
{
    // Depths below a byte round up to whole bytes: 10 pixels at 1 bit take (10 + 7) / 8 = 2. Other
    // depths are expected to be multiples of 8, so 10 pixels at 32 bits take 40.
    switch (bitsPerPixel) {
    case 1:
        return (pixels + 7) / 8;
    case 2:
        return (pixels + 3) / 4;
    case 4:
        return (pixels + 1) / 2;
    default:
        return pixels * (bitsPerPixel / 8);
    }
}
