#pragma once

#include <string>

namespace Poco::XML {
class Document;
} // namespace Poco::XML

// Writes the documents of NXML as XML text.
//
// Attributes are written in the order the element holds them, and names as
// the element holds them (prefixes as read). Namespace declarations are kept
// by NXML as attributes in the xmlns namespace and are written where they
// stand; an element or attribute whose namespace is not declared in scope
// (a copy taken out of its document, say) gets a declaration of its prefix.
//
// Text escapes &, <, >, " and carriage return, attribute values also tab and
// line feed, so that text and values read back as they were; an empty element is written as <Name/>. With pretty printing,
// every element, comment and processing instruction that does not follow
// text begins on a new line indented by one tab a level, and every line ends
// with "\n"; text is written unchanged, white space included. Nothing is
// added inside an element marked xml:space="preserve" or holding mixed
// content (text other than white space beside elements): such an element is
// written from its start tag to its end tag as it stands.
class UXMLWriter {
public:
    // Appends the document to `text`. Throws Poco::XML::XMLException for a
    // document without root element, for a control character in text or an
    // attribute value, and for bytes that are not UTF-8; `text` is then left
    // as it was.
    static void Write(const Poco::XML::Document& document, bool declaration, bool prettyPrint,
                      std::string& text);
};
