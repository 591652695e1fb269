#include "NRipTicketElements.h"

#include "NLog.h"
#include "NRipContainer.h"
#include "NRipJob.h"
#include "NRipJobLimits.h"
#include "NRipLayout.h"
#include "NRipObject.h"
#include "NRipOutput.h"
#include "NRipPage.h"
#include "NRipPrintScheme.h"
#include "NRipSource.h"
#include "NRipSources.h"
#include "NRipTransformRegistry.h"
#include "NRipValidator.h"
#include "NUnitConvert.h"
#include "QelXMLDepthLimit.h"
#include "QelXMLExternalEntities.h"

#include <Poco/Exception.h>
#include <Poco/SAX/Attributes.h>
#include <Poco/SAX/DefaultHandler.h>
#include <Poco/SAX/InputSource.h>
#include <Poco/SAX/Locator.h>
#include <Poco/SAX/SAXParser.h>
#include <Poco/String.h>

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

namespace {

// What reads the children of an open element.
enum class TLevel {
    kJob,
    kSources,
    kSource,
    kLayout,
    kPage,
    kGroup, // a page's "Objects", a conditional, a repetition
    kObject,
    kPlain, // "SourceSize", "SourceOffset", "RapportInfo": attributes only
    kTransformations,
    kOutput,
    kPrintScheme,
    kJobSettings,
    kUnchecked, // its content is not the ticket's elements, or it is not read
};

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

NRipChildRead readsChild(TLevel level, const std::string& name)
{
    switch (level) {
    case TLevel::kJob:
        return NRipJob::ReadsElement(name);
    case TLevel::kSources:
        return NRipSources::ReadsElement(name);
    case TLevel::kSource:
        return NRipSource::ReadsElement(name);
    case TLevel::kLayout:
        return NRipLayout::ReadsElement(name);
    case TLevel::kPage:
        return NRipPage::ReadsElement(name);
    case TLevel::kGroup:
        return NRipContainer::ReadsElement(name);
    case TLevel::kObject:
        return NRipObject::ReadsElement(name);
    case TLevel::kPlain:
        return NRipChildRead::kUnread;
    case TLevel::kTransformations:
        return NRipTransformRegistry::IndexOf(name) >= 0 ? NRipChildRead::kEach : NRipChildRead::kUnread;
    case TLevel::kOutput:
        return NRipOutput::ReadsElement(name);
    case TLevel::kPrintScheme:
        return NRipPrintScheme::ReadsElement(name);
    case TLevel::kJobSettings:
        return NRipPrintScheme::ReadsSetting(name);
    case TLevel::kUnchecked:
        break;
    }
    return NRipChildRead::kCarried;
}

// What reads the children of a child that its parent reads.
TLevel childLevel(TLevel parent, const std::string& name)
{
    switch (parent) {
    case TLevel::kJob:
        if (same(name, NRipSources::kMainKey))
            return TLevel::kSources;
        if (same(name, "Layout"))
            return TLevel::kLayout;
        if (same(name, "Output"))
            return TLevel::kOutput;
        if (same(name, "PrintScheme"))
            return TLevel::kPrintScheme;
        return TLevel::kUnchecked;
    case TLevel::kSources:
        return TLevel::kSource;
    case TLevel::kLayout:
        return TLevel::kPage;
    case TLevel::kPage:
        if (same(name, "Objects"))
            return TLevel::kGroup;
        return same(name, "Transformations") ? TLevel::kTransformations : TLevel::kPlain;
    case TLevel::kGroup:
        return same(name, NRipContainer::kMemberElements[NRipContainer::kObject]) ? TLevel::kObject
                                                                                  : TLevel::kGroup;
    case TLevel::kObject:
        return same(name, "Transformations") ? TLevel::kTransformations : TLevel::kPlain;
    case TLevel::kOutput:
        return same(name, "Transformations") ? TLevel::kTransformations : TLevel::kUnchecked;
    case TLevel::kPrintScheme:
        return same(name, "JobSettings") ? TLevel::kJobSettings : TLevel::kUnchecked;
    case TLevel::kJobSettings:
        return same(name, "Output") ? TLevel::kOutput : TLevel::kUnchecked;
    default:
        return TLevel::kUnchecked;
    }
}

// The attributes the engine reads of the elements whose attributes it reads
// all of; the resolutions are looked up from an object upwards.
const char* const kObjectAttributes[] = {"Id",
                                         "SourceID",
                                         "enable",
                                         "left",
                                         "top",
                                         "width",
                                         "height",
                                         "insideLeft",
                                         "insideTop",
                                         "insideWidth",
                                         "insideHeight",
                                         "insideFP",
                                         "repeat",
                                         "fullRapport",
                                         "MaintainAspectRatio",
                                         "fitMode",
                                         "autoPositionMask",
                                         "autoResizeMethod",
                                         "autoResizeMask",
                                         "scale",
                                         "interpolationMethod",
                                         "rotation",
                                         "blendMode",
                                         "alpha",
                                         "iccID",
                                         "name",
                                         "title",
                                         "SetID",
                                         "ResolutionX",
                                         "ResolutionY",
                                         "ResolutionUnits",
                                         nullptr};
const char* const kPageAttributes[] = {
    "Id",          "width",       "height",          "title", "autoResizeMethod",
    "ResolutionX", "ResolutionY", "ResolutionUnits", "name",  nullptr};

// The lengths among them: a number with a unit.
const char* const kObjectLengths[] = {"left",      "top",         "width",        "height", "insideLeft",
                                      "insideTop", "insideWidth", "insideHeight", nullptr};
const char* const kPageLengths[] = {"width", "height", nullptr};

bool listed(const char* const* names, const std::string& name)
{
    for (; *names; ++names)
        if (same(name, *names))
            return true;
    return false;
}

// The value of an attribute, its name compared as the look-ups do; empty
// when the element has none.
std::string valueOf(const Poco::XML::Attributes& attributes, const char* name)
{
    for (int i = 0; i < attributes.getLength(); ++i)
        if (same(attributes.getQName(i), name))
            return attributes.getValue(i);
    return {};
}

// A value the job resolves later: not judged here.
bool variable(const std::string& value)
{
    return value.find("${") != std::string::npos;
}

// The number a length or a resolution starts with; false when it starts
// with none.
bool leadingNumber(const std::string& text, double& number)
{
    const std::string trimmed = Poco::trim(text);
    char* end = nullptr;
    number = std::strtod(trimmed.c_str(), &end);
    return end != trimmed.c_str();
}

// A length in points when its unit needs neither a resolution nor a source
// (points, picas, inches, millimetres, centimetres, metres); false for
// another, or for no number.
bool lengthInPoints(const std::string& text, double& points)
{
    const std::string trimmed = Poco::trim(text);
    const int32_t unit = NUnitConvert::seeUnits(trimmed);
    double number = 0;
    if (trimmed.empty() || !leadingNumber(trimmed, number) ||
        !(unit == NUnitConvert::kNoUnit || unit == NUnitConvert::kPoint || unit == NUnitConvert::kPica ||
          unit == NUnitConvert::kInch || unit == NUnitConvert::kMillimeter ||
          unit == NUnitConvert::kCentimeter || unit == NUnitConvert::kMeter))
        return false;
    points = NUnitConvert::unit2eps(trimmed, NUnitConvert::kPoint);
    return true;
}

// An ink's colour: one to four whole numbers from 0 to 255, separated by
// commas (blanks allowed around them).
bool inkColour(const std::string& text)
{
    int count = 0;
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        const std::string part = Poco::trim(text.substr(at, comma == std::string::npos ? comma : comma - at));
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::atoi(part.c_str()) > 255 || ++count > 4)
            return false;
        if (comma == std::string::npos)
            return true;
        at = comma + 1;
    }
}

class TCollector : public Poco::XML::DefaultHandler {
public:
    TCollector(std::vector<TUnreadElement>& found, std::vector<TTicketMistake>& mistakes)
        : _found(found), _mistakes(mistakes)
    {
    }

    void setDocumentLocator(const Poco::XML::Locator* locator) override { _locator = locator; }

    void startElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                      const Poco::XML::XMLString& name, const Poco::XML::Attributes& attributes) override
    {
        if (_open.empty()) {
            // The root: the ticket loaded as a job already.
            _open.push_back({TLevel::kJob, name, {}});
            return;
        }
        TFrame& parent = _open.back();
        _text.clear();
        TWatch watch = TWatch::kNone;
        if (parent.watch == TWatch::kInkSet) {
            ++parent.inks;
            inkRead(name, attributes);
        }
        if (parent.level == TLevel::kSources)
            sourceRead(name, attributes);
        if (parent.level == TLevel::kOutput && same(name, "InkSet")) {
            watch = TWatch::kInkSet;
            _inkSetChannels = valueOf(attributes, "NumChannels");
            _inkSetLine = line();
        } else if (parent.level == TLevel::kOutput &&
                   (same(name, "ResolutionX") || same(name, "ResolutionY"))) {
            watch = TWatch::kResolution;
        } else if (parent.level == TLevel::kOutput && same(name, NRipOutput::Value::kCopies)) {
            watch = TWatch::kCopies;
        }
        TLevel level = TLevel::kUnchecked;
        switch (readsChild(parent.level, name)) {
        case NRipChildRead::kUnread:
            add(parent.name, name, false);
            watch = TWatch::kNone; // what is not read is not judged
            break;
        case NRipChildRead::kFirst:
            // Only the finite lists of the readers come here: the set stays small.
            if (parent.firstsRead.insert(Poco::toLower(name)).second) {
                level = childLevel(parent.level, name);
            } else {
                add(parent.name, name, true);
                watch = TWatch::kNone;
            }
            break;
        case NRipChildRead::kEach:
            level = childLevel(parent.level, name);
            break;
        case NRipChildRead::kCarried:
            break;
        }
        if (level == TLevel::kObject) {
            objectRead(name, attributes);
            if (same(parent.name, "Objects"))
                placementRead(name, attributes);
        } else if (level == TLevel::kPage)
            pageRead(name, attributes);
        _open.push_back({level, name, {}, watch, 0});
    }

    void characters(const Poco::XML::XMLChar ch[], int start, int length) override
    {
        // Only a resolution's or a count of copies' text is kept, and only up
        // to a length that tells a number.
        if (!_open.empty() &&
            (_open.back().watch == TWatch::kResolution || _open.back().watch == TWatch::kCopies) &&
            _text.size() < 64)
            _text.append(ch + start, size_t(std::min(length, 64)));
    }

    void endElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                    const Poco::XML::XMLString&) override
    {
        if (_open.empty())
            return;
        const TFrame& frame = _open.back();
        double number = 0;
        const std::string text = Poco::trim(_text);
        if (frame.watch == TWatch::kResolution && !variable(text) && !NRipValidator::isNumeric(text))
            mistake(line(), "Numeric data expected: Output." + frame.name + ": " + text, true);
        else if (frame.watch == TWatch::kResolution && !variable(text) && leadingNumber(text, number) &&
                 number == 0)
            mistake(line(),
                    "Output " + frame.name + " " + Poco::trim(_text) +
                        " is no resolution; the largest resolution of the sources is used (72 "
                        "without one)",
                    false);
        // Each copy renders the ticket's objects again: a count of copies
        // beyond the cap on objects would render for days.
        const int64_t cap = DefaultRipJobLimits().maxObjects;
        if (frame.watch == TWatch::kCopies && !variable(text) && leadingNumber(text, number) &&
            number > double(cap))
            mistake(line(),
                    "Output Copies " + text + " is more than the limit of " + std::to_string(cap) +
                        " objects a ticket (MaxTicketObjects): each copy renders the ticket's objects again",
                    true);
        if (frame.watch == TWatch::kInkSet && frame.inks > 0 && !_inkSetChannels.empty() &&
            !variable(_inkSetChannels) && (!leadingNumber(_inkSetChannels, number) || number != frame.inks))
            mistake(_inkSetLine,
                    "InkSet NumChannels " + _inkSetChannels + " but it holds " + std::to_string(frame.inks) +
                        (frame.inks == 1 ? " ink" : " inks") + "; NumChannels counts the inks it lists",
                    true);
        _open.pop_back();
    }

    void endDocument() override
    {
        for (const TSourceUse& use : _uses)
            if (!_sourceIds.count(use.source))
                mistake(use.line,
                        "the Object " + use.object + " names the source " + use.source +
                            " (SourceID), which is no Source of the ticket",
                        true);
    }

private:
    // What an open element's end or children are looked at for.
    enum class TWatch { kNone, kInkSet, kResolution, kCopies };

    struct TFrame {
        TLevel level;
        std::string name;
        std::set<std::string> firstsRead; // in lower case
        TWatch watch = TWatch::kNone;
        int inks = 0; // the children of an InkSet
    };

    struct TSourceUse {
        std::string object, source;
        int line;
    };

    int line() const { return _locator ? _locator->getLineNumber() : 0; }

    void add(const std::string& parent, const std::string& name, bool repeated)
    {
        _found.push_back({parent, name, line(), repeated, {}});
    }

    void mistake(int at, const std::string& text, bool refused) { _mistakes.push_back({at, text, refused}); }

    // Every attribute of an element whose attributes the engine reads all of.
    void attributesRead(const std::string& name, const Poco::XML::Attributes& attributes,
                        const char* const* names)
    {
        for (int i = 0; i < attributes.getLength(); ++i)
            if (!listed(names, attributes.getQName(i)))
                _found.push_back({name, name, line(), false, attributes.getQName(i)});
    }

    // A length whose unit is none the engine knows ("260abc"), refused as
    // its validation would refuse it, with the line.
    void lengthsRead(const std::string& name, const Poco::XML::Attributes& attributes,
                     const char* const* lengths)
    {
        for (int i = 0; i < attributes.getLength(); ++i) {
            const std::string& value = attributes.getValue(i);
            if (listed(lengths, attributes.getQName(i)) && !variable(value) && !Poco::trim(value).empty() &&
                NUnitConvert::seeUnits(value) == -2)
                mistake(line(),
                        "Invalid units: " +
                            NRipValidator::InvalidUnitsText(name + " " + attributes.getQName(i), value),
                        true);
        }
    }

    void objectRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        attributesRead(name, attributes, kObjectAttributes);
        lengthsRead(name, attributes, kObjectLengths);
        for (int i = 0; i < attributes.getLength(); ++i)
            if (same(attributes.getQName(i), "SourceID")) {
                const std::string source = Poco::trim(attributes.getValue(i));
                if (!source.empty() && !variable(source))
                    _uses.push_back({valueOf(attributes, "Id"), source, line()});
            }
    }

    // An object placed wholly off its page (its left beyond the page's
    // width, or its top beyond its height, both in lengths that need no
    // resolution), which the page would draw without it: warned of. An
    // object that turns or repeats is not judged.
    void placementRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        const std::string rotation = Poco::trim(valueOf(attributes, "rotation"));
        if ((!rotation.empty() && rotation != "0") ||
            same(Poco::trim(valueOf(attributes, "repeat")), "rapport"))
            return;
        for (const auto& [attribute, extent, side] :
             {std::tuple<const char*, double, const char*>{"left", _pageWidth, "width"},
              {"top", _pageHeight, "height"}}) {
            const std::string value = valueOf(attributes, attribute);
            double at = 0;
            if (extent > 0 && !variable(value) && lengthInPoints(value, at) && at >= extent)
                mistake(line(),
                        "the " + name + " " + valueOf(attributes, "Id") + " lies wholly off the Page " +
                            _pageId + ": its " + attribute + " " + Poco::trim(value) +
                            " is beyond the page's " + side + " " + Poco::trim(_pageSize[side]) +
                            "; it is not drawn",
                        false);
        }
    }

    void pageRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        attributesRead(name, attributes, kPageAttributes);
        lengthsRead(name, attributes, kPageLengths);
        // What its objects are placed against (0: not known here).
        _pageId = valueOf(attributes, "Id");
        _pageSize = {{"width", valueOf(attributes, "width")}, {"height", valueOf(attributes, "height")}};
        if (!lengthInPoints(_pageSize["width"], _pageWidth) || variable(_pageSize["width"]))
            _pageWidth = 0;
        if (!lengthInPoints(_pageSize["height"], _pageHeight) || variable(_pageSize["height"]))
            _pageHeight = 0;
        if (same(Poco::trim(valueOf(attributes, "autoResizeMethod")), "auto"))
            return;
        for (int i = 0; i < attributes.getLength(); ++i) {
            const std::string& attribute = attributes.getQName(i);
            const std::string& value = attributes.getValue(i);
            double number = 0;
            if ((same(attribute, "width") || same(attribute, "height")) && !variable(value) &&
                leadingNumber(value, number) && number <= 0)
                mistake(line(),
                        "Page " + valueOf(attributes, "Id") + ": " + attribute + " " + value +
                            " leaves no page; a page's width and height are above 0",
                        true);
        }
    }

    void sourceRead(const std::string&, const Poco::XML::Attributes& attributes)
    {
        for (int i = 0; i < attributes.getLength(); ++i)
            if (same(attributes.getQName(i), "Id")) {
                const std::string id = Poco::trim(attributes.getValue(i));
                const auto [at, fresh] = _sourceIds.emplace(id, line());
                if (!fresh)
                    mistake(line(),
                            "a second Source of Id " + id + " (the first is on line " +
                                std::to_string(at->second) + "); each Source has an Id of its own",
                            true);
            }
    }

    void inkRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        for (int i = 0; i < attributes.getLength(); ++i)
            if (same(attributes.getQName(i), "RGB") && !variable(attributes.getValue(i)) &&
                !inkColour(attributes.getValue(i)))
                mistake(line(),
                        name + " " + valueOf(attributes, "ShortName") + ": RGB " + attributes.getValue(i) +
                            " is no colour; it is one to four numbers from 0 to 255, separated by commas",
                        true);
    }

    std::vector<TUnreadElement>& _found;
    std::vector<TTicketMistake>& _mistakes;
    const Poco::XML::Locator* _locator = nullptr;
    std::vector<TFrame> _open; // the root first
    std::string _text;         // the text of a watched element
    std::string _inkSetChannels;
    int _inkSetLine = 0;
    std::map<std::string, int> _sourceIds; // each Source's Id and line
    std::string _pageId;                   // the page being read
    std::map<std::string, std::string> _pageSize;
    double _pageWidth = 0, _pageHeight = 0; // in points; 0 when not known
    std::vector<TSourceUse> _uses;
};

} // namespace

TTicketElements ReadTicketElements(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        NLog::Warning("UnreadTicketElements: " + path +
                      " cannot be opened again; its elements are not checked");
        return {};
    }
    return ReadTicketElements(input, path);
}

TTicketElements ReadTicketElements(std::istream& input, const std::string& path)
{
    TTicketElements read;
    try {
        Poco::XML::InputSource source(input);
        Poco::XML::SAXParser parser;
        parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, false);
        qelxml::RefuseExternalEntities(parser);
        qelxml::TDepthLimit limit(&parser);
        TCollector collector(read.unread, read.mistakes);
        limit.setContentHandler(&collector);
        limit.parse(&source);
    } catch (const Poco::Exception& e) {
        // The file no longer parses: what was found up to there stands.
        NLog::Warning("UnreadTicketElements: " + path + " no longer parses (" + e.displayText() +
                      "); its elements are checked up to there");
    }
    return read;
}

std::vector<TUnreadElement> UnreadTicketElements(const std::string& path)
{
    return ReadTicketElements(path).unread;
}

std::vector<TUnreadElement> UnreadTicketElements(std::istream& input, const std::string& path)
{
    return ReadTicketElements(input, path).unread;
}

std::string TicketMistakeText(const TTicketMistake& mistake)
{
    return "line " + std::to_string(mistake.line) + ": " + mistake.text;
}

std::string UnreadElementWarning(const std::string& path, const TUnreadElement& element)
{
    if (!element.attribute.empty())
        return path + ": line " + std::to_string(element.line) + ": the attribute " + element.attribute +
               " of " + element.name + " is not one the engine reads; it is ignored";
    return path + ": line " + std::to_string(element.line) + ": " +
           (element.repeated ? "a second element " : "the element ") + element.name + " of " +
           element.parent + " is not one the engine reads; it is ignored";
}
