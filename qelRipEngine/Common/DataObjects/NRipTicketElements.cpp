#include "NRipTicketElements.h"

#include "NLog.h"
#include "NRipContainer.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipObject.h"
#include "NRipOutput.h"
#include "NRipPage.h"
#include "NRipPrintScheme.h"
#include "NRipSource.h"
#include "NRipSources.h"
#include "NRipTransformRegistry.h"
#include "QelXMLDepthLimit.h"
#include "QelXMLExternalEntities.h"

#include <Poco/Exception.h>
#include <Poco/SAX/DefaultHandler.h>
#include <Poco/SAX/InputSource.h>
#include <Poco/SAX/Locator.h>
#include <Poco/SAX/SAXParser.h>
#include <Poco/String.h>

#include <strings.h>

#include <fstream>
#include <set>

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

class TCollector : public Poco::XML::DefaultHandler {
public:
    explicit TCollector(std::vector<TUnreadElement>& found) : _found(found) {}

    void setDocumentLocator(const Poco::XML::Locator* locator) override { _locator = locator; }

    void startElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                      const Poco::XML::XMLString& name, const Poco::XML::Attributes&) override
    {
        if (_open.empty()) {
            // The root: the ticket loaded as a job already.
            _open.push_back({TLevel::kJob, name, {}});
            return;
        }
        TFrame& parent = _open.back();
        TLevel level = TLevel::kUnchecked;
        switch (readsChild(parent.level, name)) {
        case NRipChildRead::kUnread:
            add(parent.name, name, false);
            break;
        case NRipChildRead::kFirst:
            // Only the finite lists of the readers come here: the set stays small.
            if (parent.firstsRead.insert(Poco::toLower(name)).second)
                level = childLevel(parent.level, name);
            else
                add(parent.name, name, true);
            break;
        case NRipChildRead::kEach:
            level = childLevel(parent.level, name);
            break;
        case NRipChildRead::kCarried:
            break;
        }
        _open.push_back({level, name, {}});
    }

    void endElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                    const Poco::XML::XMLString&) override
    {
        if (!_open.empty())
            _open.pop_back();
    }

private:
    struct TFrame {
        TLevel level;
        std::string name;
        std::set<std::string> firstsRead; // in lower case
    };

    void add(const std::string& parent, const std::string& name, bool repeated)
    {
        _found.push_back({parent, name, _locator ? _locator->getLineNumber() : 0, repeated});
    }

    std::vector<TUnreadElement>& _found;
    const Poco::XML::Locator* _locator = nullptr;
    std::vector<TFrame> _open; // the root first
};

} // namespace

std::vector<TUnreadElement> UnreadTicketElements(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        NLog::Warning("UnreadTicketElements: " + path +
                      " cannot be opened again; its elements are not checked");
        return {};
    }
    return UnreadTicketElements(input, path);
}

std::vector<TUnreadElement> UnreadTicketElements(std::istream& input, const std::string& path)
{
    std::vector<TUnreadElement> found;
    try {
        Poco::XML::InputSource source(input);
        Poco::XML::SAXParser parser;
        parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, false);
        qelxml::RefuseExternalEntities(parser);
        qelxml::TDepthLimit limit(&parser);
        TCollector collector(found);
        limit.setContentHandler(&collector);
        limit.parse(&source);
    } catch (const Poco::Exception& e) {
        // The file no longer parses: what was found up to there stands.
        NLog::Warning("UnreadTicketElements: " + path + " no longer parses (" + e.displayText() +
                      "); its elements are checked up to there");
    }
    return found;
}

std::string UnreadElementWarning(const std::string& path, const TUnreadElement& element)
{
    return path + ": line " + std::to_string(element.line) + ": " +
           (element.repeated ? "a second element " : "the element ") + element.name + " of " +
           element.parent + " is not one the engine reads; it is ignored";
}
