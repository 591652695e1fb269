#include "NRipTicketElements.h"

#include "NLog.h"
#include "NRipContainer.h"
#include "NRipJob.h"
#include "NRipJobLimits.h"
#include "NRipLayout.h"
#include "NRipLeadingNumber.h"
#include "NRipObject.h"
#include "NRipOutput.h"
#include "NRipPage.h"
#include "NRipPrintScheme.h"
#include "NRipSource.h"
#include "NRipSources.h"
#include "NRipTransformRegistry.h"
#include "NRipValidator.h"
#include "NRipWriterOptions.h"
#include "NUnitConvert.h"
#include "QelXMLParser.h"

#include <Poco/Exception.h>
#include <Poco/SAX/Attributes.h>
#include <Poco/SAX/DefaultHandler.h>
#include <Poco/SAX/Locator.h>
#include <Poco/String.h>

#include <strings.h>

#include <algorithm>
#include <cmath>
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
// all of; the resolutions are looked up from an object upwards. An object's
// "index" is the page of a source of several pages, and the names after it
// how a PDF or PostScript page is drawn.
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
                                         "index",
                                         "resolution",
                                         "overprint",
                                         "antialiasing",
                                         "shaderconvergence",
                                         "shaderppi",
                                         nullptr};
const char* const kPageAttributes[] = {
    "Id",          "width",       "height",          "title", "autoResizeMethod",
    "ResolutionX", "ResolutionY", "ResolutionUnits", "name",  nullptr};

// The lengths among them: a number with a unit.
const char* const kObjectLengths[] = {"left",      "top",         "width",        "height", "insideLeft",
                                      "insideTop", "insideWidth", "insideHeight", nullptr};
const char* const kPageLengths[] = {"width", "height", nullptr};
// An object's lengths that its validation takes from 0 up only.
const char* const kObjectLengthsFromZero[] = {"left",        "top",          "width", "height",
                                              "insideWidth", "insideHeight", nullptr};

bool listed(const char* const* names, const std::string& name)
{
    for (; *names; ++names)
        if (same(name, *names))
            return true;
    return false;
}

// Whether the element has the attribute, its name compared as the
// look-ups do.
bool hasAttribute(const Poco::XML::Attributes& attributes, const char* name)
{
    for (int i = 0; i < attributes.getLength(); ++i)
        if (same(attributes.getQName(i), name))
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

// The number a length or a resolution starts with (NRipLeadingNumber.h);
// false when it starts with none.
bool leadingNumber(const std::string& text, double& number)
{
    return RipLeadingNumber(Poco::trim(text), number);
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

// A list of words as a message lists them: "a, b, c".
std::string wordList(const char* const* words)
{
    std::string text;
    for (; *words; ++words)
        text += (text.empty() ? "" : ", ") + std::string(*words);
    return text;
}

// A value written as a number in exponent form ("1e30"): a length takes
// none, and its unit reader would take the exponent for a unit.
bool exponentForm(const std::string& text)
{
    const std::string trimmed = Poco::trim(text);
    double number = 0;
    size_t length = 0;
    return RipLeadingNumber(trimmed, number, &length) && length == trimmed.size() &&
           trimmed.find_first_of("eE") != std::string::npos;
}

class TCollector : public Poco::XML::DefaultHandler {
public:
    TCollector(TTicketElements& read, size_t keep)
        : _found(read.unread), _mistakes(read.mistakes), _unreadAt(read.unreadAt), _beyond(read.unreadBeyond),
          _variableValues(read.variableValues), _objectLines(read.objectLines), _objects(read.objects),
          _keep(keep), _variableUses(read.variableUses), _depthLine(read.depthLine)
    {
    }

    void setDocumentLocator(const Poco::XML::Locator* locator) override { _locator = locator; }

    // Each Source's Id and the line its element starts on (the first of an Id).
    const std::map<std::string, int>& SourceLines() const { return _sourceIds; }

    void startElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                      const Poco::XML::XMLString& name, const Poco::XML::Attributes& attributes) override
    {
        const uint64_t position = _elements++;
        if (_open.empty()) {
            // The root: the ticket loaded as a job already.
            _open.emplace_back(TLevel::kJob, name, TWatch::kNone);
            return;
        }
        TFrame& parent = _open.back();
        _text.clear();
        TWatch watch = TWatch::kNone;
        if (parent.watch == TWatch::kInkSet) {
            ++parent.inks;
            inkRead(name, attributes);
        }
        if (parent.level == TLevel::kSources) {
            sourceRead(name, attributes);
            sourceUrlRead(attributes);
        }
        if (parent.level == TLevel::kSource && same(name, NRipSource::kDataElement))
            _fileless.erase(_openSource); // an inline document is its file
        if (parent.level == TLevel::kOutput && same(name, "InkSet")) {
            watch = TWatch::kInkSet;
            _inkSetChannels = valueOf(attributes, "NumChannels");
            _inkSetLine = line();
        } else if (parent.level == TLevel::kOutput &&
                   (same(name, "ResolutionX") || same(name, "ResolutionY"))) {
            watch = TWatch::kResolution;
        } else if (parent.level == TLevel::kOutput &&
                   (same(name, "OutputFileName") || same(name, "OutputPath") || wordsOf(name))) {
            watch = TWatch::kWord;
        } else if (parent.level == TLevel::kOutput && same(name, NRipOutput::Value::kCopies)) {
            watch = TWatch::kCopies;
        } else if (parent.level == TLevel::kOutput && same(name, "OutputEncodingOptions")) {
            watch = TWatch::kEncoding;
        } else if (parent.watch == TWatch::kEncoding && same(name, "CompressionType")) {
            watch = TWatch::kCompression;
        } else if (parent.watch == TWatch::kEncoding && (same(name, "TileWidth") || same(name, "TileHeight"))) {
            watch = TWatch::kTile;
        } else if (same(name, "Variable") && (same(parent.name, "Variables") || same(parent.name, "Set")) &&
                   !hasAttribute(attributes, "value")) {
            // A variable without a value attribute may hold its value as
            // its text, which the job does not read.
            watch = TWatch::kVariableText;
        }
        TLevel level = TLevel::kUnchecked;
        switch (readsChild(parent.level, name)) {
        case NRipChildRead::kUnread:
            add(parent.name, name, false);
            _unreadAt.push_back(position);
            // A misspelt object (it names a source), or a misspelt list
            // ("Objets") that holds objects, leaves objects out of its page;
            // another tool's element there does not.
            if (_inPage && (parent.level == TLevel::kGroup || parent.level == TLevel::kPage)) {
                const std::string why = "the element " + name + " of " + parent.name + " on line " +
                                        std::to_string(line()) + " is not one the engine reads";
                if (!valueOf(attributes, "SourceID").empty())
                    leftOut(false, why);
                else
                    _unreadList = {_open.size(), why};
            }
            watch = TWatch::kNone; // what is not read is not judged
            break;
        case NRipChildRead::kFirst:
            // Only the finite lists of the readers come here: the set stays small.
            if (parent.firstsRead.insert(Poco::toLower(name)).second) {
                level = childLevel(parent.level, name);
            } else {
                add(parent.name, name, true);
                _unreadAt.push_back(position);
                watch = TWatch::kNone;
            }
            break;
        case NRipChildRead::kEach:
            level = childLevel(parent.level, name);
            // A transform of an object's own list draws into the object.
            if (parent.level == TLevel::kTransformations && _open.size() >= 2 &&
                _open[_open.size() - 2].level == TLevel::kObject)
                ++_open[_open.size() - 2].transforms;
            break;
        case NRipChildRead::kCarried:
            break;
        }
        // The first object inside a misspelt list tells that the list held
        // objects.
        if (_unreadList.first > 0 && !_unreadList.second.empty() &&
            same(name, NRipContainer::kMemberElements[NRipContainer::kObject])) {
            leftOut(false, _unreadList.second);
            _unreadList.second.clear();
        }
        // The job's own variables and those of its sets (Job, Variables,
        // Set, Variable).
        if (same(name, "Variable") && same(parent.name, "Variables") && _open.size() == 2)
            DefineTicketVariable(_variableUses.variables, std::string(), attributes, line(), "");
        else if (same(name, "Variable") && same(parent.name, "Set") && _open.size() == 3 &&
                 same(_open[1].name, "Variables"))
            DefineTicketVariable(_variableUses.variables, parent.id, attributes, line(), "");
        TFrame frame(level, name, watch);
        if (same(name, "Set") && same(parent.name, "Variables") && _open.size() == 2)
            frame.id = Poco::toLower(Poco::trim(valueOf(attributes, "Id")));
        if (watch == TWatch::kVariableText) {
            frame.id = valueOf(attributes, "name");
            frame.line = line();
        }
        if (level == TLevel::kObject) {
            ++_objects;
            objectRead(name, attributes, frame);
            if (same(parent.name, "Objects")) {
                frame.offPage = placementRead(name, attributes);
                belowZeroRead(name, attributes);
            }
        } else if (level == TLevel::kPage)
            pageRead(name, attributes);
        else if (level == TLevel::kLayout)
            layoutRead(name, attributes);
        _open.push_back(std::move(frame));
    }

    void characters(const Poco::XML::XMLChar ch[], int start, int length) override
    {
        // Only a watched value's text is kept, and only up to a length that
        // tells what it is (a number, a word, a name with a folder).
        if (_open.empty() || _open.back().watch == TWatch::kNone || _open.back().watch == TWatch::kInkSet ||
            _open.back().watch == TWatch::kEncoding)
            return;
        const TWatch watch = _open.back().watch;
        const size_t cap = watch == TWatch::kResolution || watch == TWatch::kCopies ? 64 : 4096;
        if (_text.size() < cap)
            _text.append(ch + start, std::min(size_t(length), cap));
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
        if (frame.watch == TWatch::kWord)
            outputValueRead(frame.name, _text);
        // The job's own Output's resolution, which the Layout's is told from.
        if (_open.size() == 3 && _open[1].level == TLevel::kOutput) {
            if (same(frame.name, "ResolutionX"))
                _outputResolution.x = text, _outputResolution.xLine = line();
            else if (same(frame.name, "ResolutionY"))
                _outputResolution.y = text, _outputResolution.yLine = line();
            else if (same(frame.name, "ResolutionUnits"))
                _outputResolution.units = text;
            else if (same(frame.name, "BitsPerComponent") && _depthLine == 0)
                _depthLine = line();
        }
        if (frame.watch == TWatch::kVariableText && !text.empty())
            mistake(frame.line, VariableTextWarning(frame.id, text), false);
        // The job takes an Output's values as they are written: a variable
        // there would name a file "${name}.tif" or read as no number.
        if ((frame.watch == TWatch::kWord || frame.watch == TWatch::kResolution ||
             frame.watch == TWatch::kCopies) &&
            variable(text)) {
            const std::vector<std::string> named = VariablesIn(text);
            std::string list;
            for (const std::string& name : named)
                list += (list.empty() ? "" : ", ") + name;
            mistake(line(),
                    "Output " + frame.name + " " + text + " holds " +
                        (named.size() == 1 ? "the variable " : "the variables ") + list +
                        "; an Output's values are taken as they are written, without variables",
                    true);
        }
        // What the writer is to compress with is judged once the Output's
        // format is known, wherever it stands in the Output.
        if (frame.watch == TWatch::kCompression && _open.size() >= 3) {
            TFrame& output = _open[_open.size() - 3];
            output.compression = text;
            output.compressionLine = line();
        }
        if (frame.watch == TWatch::kTile && _open.size() >= 3) {
            TFrame& output = _open[_open.size() - 3];
            const bool width = same(frame.name, "TileWidth");
            (width ? output.tileWidth : output.tileHeight) = {text, line()};
        }
        if (frame.watch == TWatch::kWord && same(frame.name, "OutputFormat") && _open.size() >= 2)
            _open[_open.size() - 2].format = text;
        if (frame.level == TLevel::kOutput) {
            compressionRead(frame);
            tilesRead(frame);
        }
        if (frame.level == TLevel::kObject)
            objectEnd(frame);
        if (frame.level == TLevel::kPage)
            pageEnd();
        if (_open.size() - 1 == _unreadList.first)
            _unreadList = {0, {}};
        if (frame.watch == TWatch::kInkSet && frame.inks == 0 && !variable(_inkSetChannels) &&
            !Poco::trim(_inkSetChannels).empty() &&
            (!leadingNumber(_inkSetChannels, number) || number < 0 || number != std::floor(number)))
            mistake(_inkSetLine,
                    "InkSet NumChannels " + _inkSetChannels +
                        " is no count of inks; NumChannels is a whole number, the count of the inks it lists",
                    true);
        // Copies is read as a whole number, and a count below one makes one
        // copy: text that is no count at all would make one copy unseen.
        if (frame.watch == TWatch::kCopies && !variable(text)) {
            const std::string count = Poco::trim(text);
            double copies = 0;
            size_t length = 0;
            if (!RipLeadingNumber(count, copies, &length) || length != count.size() ||
                copies != std::floor(copies))
                mistake(line(),
                        "Output Copies \"" + text + "\" is no count of copies; Copies is a whole number, 1 or more",
                        true);
            else if (copies < 1)
                mistake(line(), "Output Copies " + count + " is fewer than one copy; one copy is made", false);
        }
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
        resolutionsRead();
        emptyVariablesInUrlsRead();
        for (const TSourceUse& use : _uses)
            if (!_sourceIds.count(use.source))
                mistake(use.line,
                        "the Object " + use.object + " names the source " + use.source +
                            " (SourceID), which is no Source of the ticket",
                        true);
        // A source without a file, placed by an object, would leave the
        // object out and print the page as if it were whole.
        std::set<std::string> told;
        for (const TSourceUse& use : _uses) {
            const auto fileless = _fileless.find(use.source);
            if (fileless != _fileless.end() && told.insert(use.source).second)
                mistake(fileless->second.line,
                        "the Source " + use.source + " names no file (" + fileless->second.url +
                            "), yet the Object " + use.object + " on line " + std::to_string(use.line) +
                            " places it; a Source's URL names the file it shows",
                        true);
        }
    }

private:
    // What an open element's end or children are looked at for.
    enum class TWatch {
        kNone,
        kInkSet,
        kResolution,
        kWord,
        kCopies,
        kEncoding,
        kCompression,
        kTile,
        kVariableText
    };

    struct TFrame {
        TFrame(TLevel level, const std::string& name, TWatch watch) : level(level), name(name), watch(watch)
        {
        }
        TLevel level;
        std::string name;
        std::set<std::string> firstsRead; // in lower case
        TWatch watch = TWatch::kNone;
        int inks = 0; // the children of an InkSet
        // An Output's: its CompressionType (and line) and its OutputFormat.
        std::string compression, format;
        int compressionLine = 0;
        // Its encoding's TileWidth and TileHeight as written, and their
        // lines (0: not given).
        std::pair<std::string, int> tileWidth, tileHeight;
        // An Object's: placed wholly off its page (warned of), named by no
        // source, the transforms of its own list, its Id, line and size.
        bool offPage = false, sourceless = false, sized = false;
        int transforms = 0;
        std::string id;
        int line = 0;
    };

    struct TSourceUse {
        std::string object, source;
        int line;
    };

    struct TFileless {
        std::string url; // as a message shows it: 'URL ""' or 'no URL'
        int line;
    };

    int line() const { return _locator ? _locator->getLineNumber() : 0; }

    void add(const std::string& parent, const std::string& name, bool repeated)
    {
        found({parent, name, line(), repeated, {}});
    }

    // Kept up to the limit, counted beyond it.
    void found(TUnreadElement&& element)
    {
        if (_found.size() < _keep)
            _found.push_back(std::move(element));
        else
            ++_beyond;
    }

    void mistake(int at, const std::string& text, bool refused) { _mistakes.push_back({at, text, refused}); }

    // Every attribute of an element whose attributes the engine reads all of.
    void attributesRead(const std::string& name, const Poco::XML::Attributes& attributes,
                        const char* const* names)
    {
        for (int i = 0; i < attributes.getLength(); ++i)
            if (!listed(names, attributes.getQName(i)))
                found({name, name, line(), false, attributes.getQName(i)});
    }

    // A length whose unit is none the engine knows ("260abc"), refused as
    // its validation would refuse it, with the line; so is an empty one,
    // which would read as 0, and one in exponent form ("1e30").
    void lengthsRead(const std::string& name, const Poco::XML::Attributes& attributes,
                     const char* const* lengths)
    {
        const std::string element = name + " " + valueOf(attributes, "Id");
        for (int i = 0; i < attributes.getLength(); ++i) {
            const std::string& attribute = attributes.getQName(i);
            const std::string& value = attributes.getValue(i);
            if (!listed(lengths, attribute) || variable(value))
                continue;
            const std::string trimmed = Poco::trim(value);
            if (trimmed.empty())
                mistake(
                    line(),
                    element + ": " + attribute + " \"" + value +
                        "\" is no length; a length is a number, with or without a unit (\"60\", \"210mm\")",
                    true);
            else if (exponentForm(trimmed))
                mistake(line(),
                        element + ": " + attribute + " " + trimmed +
                            " is out of range: a length is written in digits, without an exponent, with or "
                            "without a unit (\"60\", \"210mm\")",
                        true);
            else if (NUnitConvert::seeUnits(value) == -2)
                mistake(line(),
                        "Invalid units: " + NRipValidator::InvalidUnitsText(name + " " + attribute, value),
                        true);
            else if (const size_t comma = trimmed.find(','); comma != std::string::npos) {
                // Read as the unit converter reads it: its first comma a decimal point.
                std::string read = trimmed;
                read[comma] = '.';
                mistake(line(),
                        element + ": " + attribute + " " + trimmed + " is read as " + read +
                            ", its comma taken for a decimal point",
                        false);
            }
        }
    }

    // A blend mode that is none the page draws, refused with its line, which
    // the validation does not know; blanks around a mode's word are named.
    void blendModeRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        for (int i = 0; i < attributes.getLength(); ++i) {
            const std::string& value = attributes.getValue(i);
            if (!same(attributes.getQName(i), "blendMode") || variable(value) ||
                NRipValidator::ListedWord(value, NRipObject::kBlendWords) >= 0)
                continue;
            const std::string element = name + " " + valueOf(attributes, "Id");
            const std::string trimmed = Poco::trim(value);
            mistake(line(),
                    NRipValidator::ListedWord(trimmed, NRipObject::kBlendWords) >= 0
                        ? element + ": blendMode \"" + value + "\" has blanks around the word " + trimmed +
                              "; write the word alone (" + wordList(NRipObject::kBlendWords) + ")"
                        : element + ": blendMode \"" + value + "\" is none of the modes the page draws (" +
                              wordList(NRipObject::kBlendWords) + ")",
                    true);
        }
    }

    // An Object's values other than its lengths, its SourceID and its
    // blendMode (which are judged on their own, in words of their own),
    // judged as its validation will judge them, here where the line is known;
    // values that hold a variable are the job's to judge.
    void objectValuesRead(const Poco::XML::Attributes& attributes)
    {
        std::vector<std::pair<std::string, std::string>> values;
        for (int i = 0; i < attributes.getLength(); ++i)
            if (!listed(kObjectLengths, attributes.getQName(i)) &&
                !same(attributes.getQName(i), "SourceID") && !same(attributes.getQName(i), "blendMode") &&
                !variable(attributes.getValue(i)))
                values.emplace_back(attributes.getQName(i), attributes.getValue(i));
        if (const std::string refusal = NRipObject::ValuesRefusal(values); !refusal.empty())
            mistake(line(), refusal, true);
    }

    void objectRead(const std::string& name, const Poco::XML::Attributes& attributes, TFrame& frame)
    {
        attributesRead(name, attributes, kObjectAttributes);
        lengthsRead(name, attributes, kObjectLengths);
        blendModeRead(name, attributes);
        objectValuesRead(attributes);
        frame.sourceless = true;
        for (int i = 0; i < attributes.getLength(); ++i)
            if (same(attributes.getQName(i), "SourceID")) {
                const std::string source = Poco::trim(attributes.getValue(i));
                frame.sourceless = source.empty();
                if (!source.empty() && !variable(source))
                    _uses.push_back({valueOf(attributes, "Id"), source, line()});
            }
        frame.id = valueOf(attributes, "Id");
        frame.line = line();
        // The job's messages of an object name the line of the first of its Id.
        if (const auto first = _objectLines.emplace(ObjectValuesKey(_pageId, frame.id), frame.line);
            !first.second)
            mistake(frame.line,
                    "a second " + name + " of Id " + frame.id + " on the Page " + _pageId +
                        " (the first is on line " + std::to_string(first.first->second) +
                        "); each Object of a page has an Id of its own",
                    false);
        variablesRead(ObjectValuesKey(_pageId, frame.id), attributes);
        frame.sized = !Poco::trim(valueOf(attributes, "width")).empty() &&
                      !Poco::trim(valueOf(attributes, "height")).empty();
        if (_inPage)
            ++_pageObjects;
    }

    // An object without a source is a white pixel that its own transforms
    // draw into (a colour layout): without one it draws nothing, and is
    // refused, or with a width and a height a white area of its size, which
    // may be meant (a blank page, a cover over what lies beneath it) and is
    // warned of.
    void objectEnd(const TFrame& object)
    {
        if (object.offPage)
            leftOut(true, "the " + object.name + " " + object.id + " on line " + std::to_string(object.line) +
                              " lies wholly off the page");
        if (!object.sourceless || object.transforms > 0)
            return;
        if (!object.sized) {
            mistake(object.line,
                    "the " + object.name + " " + object.id +
                        " names no source (SourceID) and no transform of its own draws into it; give it the "
                        "Id of a Source as its SourceID",
                    true);
            return;
        }
        mistake(object.line,
                "the " + object.name + " " + object.id +
                    " names no source (SourceID) and no transform of its own draws into it; it is drawn as a "
                    "white area of its width and height",
                false);
    }

    // The attributes of a page or an object that hold a variable, under its
    // key, each name once (at its first line).
    void variablesRead(const std::string& key, const Poco::XML::Attributes& attributes)
    {
        for (int i = 0; i < attributes.getLength(); ++i) {
            if (!variable(attributes.getValue(i)))
                continue;
            std::vector<TVariableValue>& values = _variableValues[key];
            const std::string& attribute = attributes.getQName(i);
            if (std::none_of(values.begin(), values.end(), [&](const TVariableValue& value) {
                    return same(value.attribute, attribute.c_str());
                }))
                values.push_back({attribute, line()});
        }
    }

    // What leaves an object of the page being read out, as its warning
    // tells it; a page of objects that are all left out draws nothing.
    // `object`: one of the page's objects; otherwise an element of its
    // lists that reads as none.
    void leftOut(bool object, const std::string& why)
    {
        ++(object ? _pageObjectsLeftOut : _pageElementsLeftOut);
        if (_pageWhy.size() < kShownReasons)
            _pageWhy.push_back(why);
    }

    // A page that draws nothing since every object it holds is left out by
    // a mistake of the ticket; one the ticket leaves empty stays empty.
    void pageEnd()
    {
        const uint64_t leftOut = _pageObjectsLeftOut + _pageElementsLeftOut;
        // A page whose size is computed from its objects is left to them.
        if (leftOut > 0 && _pageObjectsLeftOut >= _pageObjects && _pageSized) {
            std::string why;
            for (const std::string& reason : _pageWhy)
                why += (why.empty() ? "" : "; ") + reason;
            if (leftOut > _pageWhy.size())
                why += "; and " + std::to_string(leftOut - _pageWhy.size()) + " more";
            mistake(_pageLine,
                    "the Page " + _pageId + " draws nothing, as each of its objects is left out: " + why,
                    true);
        }
        _inPage = false;
        _pageObjects = _pageObjectsLeftOut = _pageElementsLeftOut = 0;
        _pageWhy.clear();
    }

    // An object placed wholly off its page (its left beyond the page's
    // width, or its top beyond its height, both in lengths that need no
    // resolution), which the page would draw without it: warned of. An
    // object that turns or repeats is not judged. True when it was warned of.
    bool placementRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        const std::string rotation = Poco::trim(valueOf(attributes, "rotation"));
        if ((!rotation.empty() && rotation != "0") ||
            same(Poco::trim(valueOf(attributes, "repeat")), "rapport"))
            return false;
        bool off = false;
        for (const auto& [attribute, extent, side] :
             {std::tuple<const char*, double, const char*>{"left", _pageWidth, "width"},
              {"top", _pageHeight, "height"}}) {
            const std::string value = valueOf(attributes, attribute);
            double at = 0;
            if (extent > 0 && !variable(value) && lengthInPoints(value, at) && at >= extent && !off) {
                off = true;
                mistake(line(),
                        "the " + name + " " + valueOf(attributes, "Id") + " lies wholly off the Page " +
                            _pageId + ": its " + attribute + " " + Poco::trim(value) +
                            " is beyond the page's " + side + " " + Poco::trim(_pageSize[side]) +
                            "; it is not drawn",
                        false);
            }
        }
        return off;
    }

    // A length of an object placed on its page that its validation takes
    // from 0 up only, below 0: refused with its line, which the validation
    // does not know. A left or top that the page's automatic position may
    // move is left to the validation.
    void belowZeroRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        const bool moved = !Poco::trim(valueOf(attributes, "autoPositionMask")).empty();
        for (int i = 0; i < attributes.getLength(); ++i) {
            const std::string& attribute = attributes.getQName(i);
            const std::string trimmed = Poco::trim(attributes.getValue(i));
            double number = 0;
            if (listed(kObjectLengthsFromZero, attribute) && !variable(trimmed) &&
                !(moved && (same(attribute, "left") || same(attribute, "top"))) &&
                NUnitConvert::seeUnits(trimmed) != -2 && !exponentForm(trimmed) &&
                leadingNumber(trimmed, number) && number < 0)
                mistake(line(),
                        name + " " + valueOf(attributes, "Id") + ": " + attribute + " " + trimmed +
                            " is out of range; an " + name + "'s " + attribute + " must be at least 0",
                        true);
        }
    }

    void pageRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        attributesRead(name, attributes, kPageAttributes);
        lengthsRead(name, attributes, kPageLengths);
        // What its objects are placed against (0: not known here).
        _pageId = valueOf(attributes, "Id");
        _inPage = true;
        _pageLine = line();
        _pageSized = !same(Poco::trim(valueOf(attributes, "autoResizeMethod")), "auto");
        variablesRead(PageValuesKey(_pageId), attributes);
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

    // Only an element the sources read as a source gives a source's Id: a
    // misspelt one ("Sorce") is warned of and gives none, so an object that
    // names its Id names no source.
    // A Source's URL that a variable of the ticket defined empty leaves a
    // path of the rest: "src/${pic}.png" names "src/.png"; or that it leaves
    // empty ("${pic}"), which names no file, so the objects that place the
    // Source are left out.
    void emptyVariablesInUrlsRead()
    {
        for (TTicketMistake& warning :
             EmptyVariablesInUrls(_variableUses.urls, _variableUses.variables, "")) {
            warning.ofVariables = true;
            _mistakes.push_back(std::move(warning));
        }
    }

    void sourceRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        if (NRipSources::ReadsElement(name) == NRipChildRead::kUnread)
            return;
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

    // A Source that names no file: no URL, or a blank one, and no provider
    // (an inline "Data" child, read later, is a file too).
    void sourceUrlRead(const Poco::XML::Attributes& attributes)
    {
        _openSource = Poco::trim(valueOf(attributes, "Id"));
        bool hasUrl = false;
        std::string url;
        for (int i = 0; i < attributes.getLength(); ++i)
            if (same(attributes.getQName(i), "URL")) {
                hasUrl = true;
                url = attributes.getValue(i);
            }
        if (hasUrl && variable(url))
            _variableUses.urls.push_back(
                {_openSource, url, Poco::toLower(Poco::trim(valueOf(attributes, "SetID"))), line()});
        if (Poco::trim(url).empty() && valueOf(attributes, "Provider").empty() &&
            !_fileless.count(_openSource))
            _fileless[_openSource] = {hasUrl ? "URL \"" + url + "\"" : "no URL", line()};
    }

    // The Layout's resolution, which every page without its own takes: one
    // of 0 or below leaves no page to compose.
    void layoutRead(const std::string& name, const Poco::XML::Attributes& attributes)
    {
        const bool first = _layoutResolution.line == 0;
        if (first)
            _layoutResolution.line = line();
        for (int i = 0; i < attributes.getLength(); ++i) {
            const std::string& attribute = attributes.getQName(i);
            const std::string value = Poco::trim(attributes.getValue(i));
            if (first && same(attribute, "ResolutionX"))
                _layoutResolution.x = value;
            else if (first && same(attribute, "ResolutionY"))
                _layoutResolution.y = value;
            else if (first && same(attribute, "ResolutionUnits"))
                _layoutResolution.units = value;
            double number = 0;
            if ((same(attribute, "ResolutionX") || same(attribute, "ResolutionY")) && !value.empty() &&
                !variable(value) && (!leadingNumber(value, number) || number <= 0))
                mistake(line(),
                        name + " " + attribute + " " + value +
                            " is no resolution; a resolution is a number above 0",
                        true);
        }
    }

    // The Layout's resolution makes its pages; an Output's resolution that
    // differs from it is not the page's, which is warned of with both and
    // their lines.
    void resolutionsRead()
    {
        const TResolutions& layout = _layoutResolution;
        // Read with a point for the decimals whatever the locale, as the
        // resolutions are.
        auto dpi = [](const std::string& value, const std::string& units, double& number) {
            if (variable(value) || variable(units) || !leadingNumber(value, number) ||
                (number = NString::DoubleValue(Poco::trim(value))) <= 0)
                return false;
            if (same(Poco::trim(units), "pixel/cm"))
                number *= 2.54;
            return true;
        };
        auto written = [](const std::string& value, const std::string& units) {
            return Poco::trim(value) + " " + (Poco::trim(units).empty() ? "dpi" : Poco::trim(units));
        };
        for (const auto& [axis, output, outputLine, page] :
             {std::tuple<const char*, std::string, int, std::string>{"ResolutionX", _outputResolution.x,
                                                                     _outputResolution.xLine, layout.x},
              {"ResolutionY", _outputResolution.y, _outputResolution.yLine, layout.y}}) {
            double asked = 0, made = 0;
            if (outputLine == 0 || !dpi(output, _outputResolution.units, asked) ||
                !dpi(page, layout.units, made) || std::fabs(asked - made) <= 1e-4 * made)
                continue;
            mistake(outputLine,
                    std::string("Output ") + axis + " " + written(output, _outputResolution.units) +
                        " differs from the Layout's " + axis + " " + written(page, layout.units) +
                        " on line " + std::to_string(layout.line) +
                        ": the page is made at the Layout's resolution",
                    false);
        }
    }

    // The Output's values that name a file or a word of a list.
    void outputValueRead(const std::string& name, const std::string& text)
    {
        if (variable(text))
            return;
        const std::string trimmed = Poco::trim(text);
        if (same(name, "OutputFileName")) {
            if (trimmed.empty())
                mistake(line(),
                        "Output OutputFileName is empty; name the output file, or leave OutputFileName out "
                        "to name it after the ticket",
                        true);
            else if (text.find('/') != std::string::npos)
                mistake(
                    line(),
                    "Output OutputFileName " + text +
                        " names a folder; OutputFileName is the file's name only, and OutputPath its folder",
                    true);
            return;
        }
        // A word of a list (a space, a format, a unit, a depth) is taken in
        // any case; what lies around it is shown, quoted, since the list's
        // reader takes none.
        const bool format = same(name, "OutputFormat");
        const char* const* words = wordsOf(name);
        if (!words || trimmed.empty() || NRipValidator::ListedWord(text, words) >= 0)
            return;
        if (NRipValidator::ListedWord(trimmed, words) >= 0)
            mistake(line(),
                    "Output " + name + " \"" + text + "\" has blanks around the word " + trimmed +
                        "; write the word alone (" + wordList(words) + ")",
                    true);
        else if (format && trimmed[0] == '.' && NRipValidator::ListedWord(trimmed.substr(1), words) >= 0)
            mistake(line(),
                    "Output OutputFormat " + trimmed + " is written with its dot; name the format alone (" +
                        trimmed.substr(1) + ")",
                    true);
        else
            mistake(line(),
                    "Output " + name + " " + trimmed + " is none of the values it may take (" +
                        wordList(words) + ")",
                    true);
    }

    // The words an Output value of a list may take (null-ended); null for
    // another value.
    static const char* const* wordsOf(const std::string& name)
    {
        if (same(name, NRipOutput::Value::kOutputFormat))
            return NRipOutput::kFormatWords;
        if (same(name, NRipOutput::Value::kSpace))
            return NRipOutput::kSpaceWords;
        if (same(name, NRipOutput::Value::kResolutionUnits))
            return NRipOutput::kUnitWords;
        if (same(name, NRipOutput::Value::kBitsPerComponent))
            return NRipOutput::kBitsWords;
        return nullptr;
    }

    // The CompressionType of an Output's encoding options, as the writer of
    // its format takes it: only the TIFF writer reads one (the other
    // writers take a CompressionValue alone), and it refuses a mode it does
    // not know only once the page is rendered, in its own words.
    void compressionRead(const TFrame& output)
    {
        // An Output without a format is written as a TIFF file.
        const std::string format = output.format.empty() ? "tif" : output.format;
        if (output.compressionLine == 0 || variable(output.compression) || variable(format) ||
            ripexport::WriterFor(format) != ripexport::TWriter::kTiff)
            return;
        const std::string refusal = ripexport::TiffCompressionRefusal(output.compression, format);
        if (!refusal.empty())
            mistake(output.compressionLine, refusal, true);
    }

    // The tiles of an Output's encoding options, which only the TIFF writer
    // makes, of a TileWidth and a TileHeight given together: it refuses a
    // size that is no multiple of 16 only once the page is rendered, in the
    // image library's words, and takes a negative size as its default one
    // and a text without a number as strips, saying nothing.
    void tilesRead(const TFrame& output)
    {
        const std::string format = output.format.empty() ? "tif" : output.format;
        const auto& [width, widthLine] = output.tileWidth;
        const auto& [height, heightLine] = output.tileHeight;
        if (widthLine == 0 || heightLine == 0 || variable(width) || variable(height) || variable(format) ||
            ripexport::WriterFor(format) != ripexport::TWriter::kTiff)
            return;
        bool heightRefused = false;
        const std::string refusal = ripexport::TiffTileRefusal(width, height, &heightRefused);
        if (!refusal.empty())
            mistake(heightRefused ? heightLine : widthLine, refusal, true);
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
    std::vector<uint64_t>& _unreadAt;
    uint64_t& _beyond;
    TVariableValues& _variableValues;
    std::map<std::string, int>& _objectLines;
    uint64_t& _objects;
    size_t _keep;
    uint64_t _elements = 0; // the elements begun so far, the root first
    const Poco::XML::Locator* _locator = nullptr;
    std::vector<TFrame> _open; // the root first
    std::string _text;         // the text of a watched element
    std::string _inkSetChannels;
    int _inkSetLine = 0;
    // The resolution of the (first) Layout, as written, on its element's
    // line; and of the job's Output, on the lines of its values (0: not
    // given).
    struct TResolutions {
        std::string x, y, units;
        int line = 0, xLine = 0, yLine = 0;
    };
    TResolutions _layoutResolution, _outputResolution;
    std::map<std::string, int> _sourceIds; // each Source's Id and line
    std::string _pageId;                   // the page being read
    bool _inPage = false;
    bool _pageSized = true; // its size is its own, not computed from its objects
    int _pageLine = 0;
    // Its objects, those left out by a mistake warned of, the elements of
    // its lists that read as no object, and the first reasons.
    uint64_t _pageObjects = 0, _pageObjectsLeftOut = 0, _pageElementsLeftOut = 0;
    static constexpr size_t kShownReasons = 3;
    // The open unread element of the page's lists (its place in `_open`, 0
    // for none) and its warning, until an object inside it is found.
    std::pair<size_t, std::string> _unreadList{0, {}};
    std::vector<std::string> _pageWhy;
    std::map<std::string, std::string> _pageSize;
    double _pageWidth = 0, _pageHeight = 0; // in points; 0 when not known
    std::vector<TSourceUse> _uses;
    std::map<std::string, TFileless> _fileless; // the Sources that name no file, by Id
    std::string _openSource;                    // the Id of the Source being read
    // The job's own Variables and those of their sets, and the Sources'
    // URLs that hold a variable.
    TTicketVariableUses& _variableUses;
    int& _depthLine; // of the job's Output BitsPerComponent
};

} // namespace

namespace {

// What was found, kept up to `keep`; false, with what was found up to
// there, for a text that no longer parses (why in `failure`).
bool readElements(std::istream& input, size_t keep, TTicketElements& read, std::string& failure)
{
    TCollector collector(read, keep);
    try {
        qelxml::ParseEvents(input, collector);
        read.sourceLines = collector.SourceLines();
        return true;
    } catch (const Poco::Exception& e) {
        read.sourceLines = collector.SourceLines();
        failure = e.displayText();
        return false;
    }
}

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
    std::string failure;
    if (!readElements(input, SIZE_MAX, read, failure))
        // The file no longer parses: what was found up to there stands.
        NLog::Warning("UnreadTicketElements: " + path + " no longer parses (" + failure +
                      "); its elements are checked up to there");
    return read;
}

TTicketElements CheckTicketElements(std::istream& input, size_t keep)
{
    TTicketElements read;
    std::string failure;
    readElements(input, keep, read, failure);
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
