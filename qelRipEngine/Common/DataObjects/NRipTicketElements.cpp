#include "NRipTicketElements.h"

#include "NLog.h"
#include "NRipJob.h"
#include "NRipOutput.h"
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

class TCollector : public Poco::XML::DefaultHandler {
public:
    explicit TCollector(std::vector<TUnreadElement>& found) : _found(found) {}

    void setDocumentLocator(const Poco::XML::Locator* locator) override { _locator = locator; }

    void startElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                      const Poco::XML::XMLString& name, const Poco::XML::Attributes&) override
    {
        ++_depth;
        if (_depth == 1) {
            _root = name;
        } else if (_depth == 2) {
            // The job reads the first child of each name only.
            const bool first = _seen.insert(Poco::toLower(name)).second;
            _inOutput = first && strcasecmp(name.c_str(), "Output") == 0;
            if (_inOutput)
                _output = name;
            if (!NRipJob::ReadsElement(name) || !first)
                add(_root, name, !first);
        } else if (_depth == 3 && _inOutput && !NRipOutput::ReadsElement(name)) {
            add(_output, name, false);
        }
    }

    void endElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                    const Poco::XML::XMLString&) override
    {
        if (_depth == 2)
            _inOutput = false;
        --_depth;
    }

private:
    void add(const std::string& parent, const std::string& name, bool repeated)
    {
        _found.push_back({parent, name, _locator ? _locator->getLineNumber() : 0, repeated});
    }

    std::vector<TUnreadElement>& _found;
    const Poco::XML::Locator* _locator = nullptr;
    int _depth = 0;
    std::string _root, _output;
    bool _inOutput = false;
    std::set<std::string> _seen; // the children of Job so far, in lower case
};

} // namespace

std::vector<TUnreadElement> UnreadTicketElements(const std::string& path)
{
    std::vector<TUnreadElement> found;
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        NLog::Warning("UnreadTicketElements: " + path +
                      " cannot be opened again; its elements are not checked");
        return found;
    }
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
