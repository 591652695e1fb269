#pragma once

// A SAX filter that stops a parse at an element nested deeper than a limit.
// Trees built from a document are copied, written and destroyed recursively,
// so a document nested deeper than any real file would exhaust the stack; it
// is refused as malformed instead (Poco::XML::SAXException). Every reader of
// XML from outside puts it between its parser and its handler. It is also
// where a parse obeys the thread's read stop (QelReadStop.h).

#include "QelReadStop.h"

#include <Poco/SAX/SAXException.h>
#include <Poco/SAX/XMLFilterImpl.h>

namespace qelxml {

// Deeper nesting than any settings, colour or profile list file has.
constexpr int kMaxElementDepth = 1000;

class TDepthLimit : public Poco::XML::XMLFilterImpl {
public:
    explicit TDepthLimit(Poco::XML::XMLReader* parser) : XMLFilterImpl(parser) {}

    void startElement(const Poco::XML::XMLString& uri, const Poco::XML::XMLString& localName,
                      const Poco::XML::XMLString& qname, const Poco::XML::Attributes& attributes) override
    {
        if (++_depth > kMaxElementDepth)
            throw Poco::XML::SAXException("Elements nested too deeply");
        if (TReadStop::Stopped())
            throw Poco::XML::SAXException("The read was stopped");
        XMLFilterImpl::startElement(uri, localName, qname, attributes);
    }

    void endElement(const Poco::XML::XMLString& uri, const Poco::XML::XMLString& localName,
                    const Poco::XML::XMLString& qname) override
    {
        --_depth;
        XMLFilterImpl::endElement(uri, localName, qname);
    }

private:
    int _depth = 0;
};

} // namespace qelxml
