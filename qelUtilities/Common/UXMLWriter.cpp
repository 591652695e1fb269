#include "UXMLWriter.h"

#include <Poco/DOM/Attr.h>
#include <Poco/DOM/AutoPtr.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/DocumentType.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/Entity.h>
#include <Poco/DOM/NamedNodeMap.h>
#include <Poco/DOM/Notation.h>
#include <Poco/DOM/ProcessingInstruction.h>
#include <Poco/SAX/NamespaceSupport.h>
#include <Poco/XML/XMLException.h>

#include <cstddef>
#include <utility>
#include <vector>

using Poco::AutoPtr;
using Poco::XML::Document;
using Poco::XML::DocumentType;
using Poco::XML::Element;
using Poco::XML::NamedNodeMap;
using Poco::XML::Node;

namespace {

bool isDeclaration(const std::string& attributeName)
{
    return attributeName.compare(0, 5, "xmlns") == 0 &&
           (attributeName.size() == 5 || attributeName[5] == ':');
}

// The prefix that a declaration attribute (xmlns or xmlns:p) binds.
std::string declaredPrefix(const std::string& attributeName)
{
    return attributeName.size() > 6 ? attributeName.substr(6) : std::string();
}

std::string prefixOf(const std::string& qualifiedName)
{
    const size_t colon = qualifiedName.find(':');
    return colon == std::string::npos ? std::string() : qualifiedName.substr(0, colon);
}

[[noreturn]] void invalidCharacter()
{
    throw Poco::XML::XMLException("Invalid character token.");
}

bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Appends the text with the markup characters and the carriage return (which
// loading turns into a line feed) as character references; in an attribute
// value also the white space that loading would otherwise turn into blanks.
void appendEscaped(std::string& out, const std::string& text, bool attributeValue)
{
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
        case '"':
            entity = "&quot;";
            break;
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '\t':
            entity = attributeValue ? "&#x9;" : nullptr;
            break;
        case '\n':
            entity = attributeValue ? "&#xA;" : nullptr;
            break;
        case '\r':
            // Loading turns a carriage return of the text into a line feed.
            entity = "&#xD;";
            break;
        default:
            if (isControl(text[i]))
                invalidCharacter();
        }
        if (entity) {
            out.append(text, plain, i - plain);
            out += entity;
            plain = i + 1;
        }
    }
    out.append(text, plain, std::string::npos);
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUTF8(const std::string& text, size_t from)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + from;
    const auto* const end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        ptrdiff_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (ptrdiff_t i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}

// Whether white space added among the element's children would change what
// it says: its xml:space asks to preserve it, or it mixes text (anything but
// white space) with elements, as running text with marked-up words does.
bool keepsItsWhiteSpace(const Element& element)
{
    if (element.hasAttributes()) {
        AutoPtr<NamedNodeMap> attributes = element.attributes();
        for (unsigned long i = 0; i < attributes->length(); ++i) {
            const Node* attribute = attributes->item(i);
            if (attribute->nodeName() == "xml:space" && attribute->nodeValue() == "preserve")
                return true;
        }
    }
    bool elements = false, text = false;
    for (const Node* child = element.firstChild(); child; child = child->nextSibling()) {
        switch (child->nodeType()) {
        case Node::ELEMENT_NODE:
            elements = true;
            break;
        case Node::TEXT_NODE:
        case Node::CDATA_SECTION_NODE:
            text = text || child->nodeValue().find_first_not_of(" \t\r\n") != std::string::npos;
            break;
        default:
            break;
        }
        if (elements && text)
            return true;
    }
    return false;
}

class Writer {
public:
    Writer(std::string& out, bool prettyPrint) : _out(out), _pretty(prettyPrint) {}

    void document(const Document& document, bool declaration)
    {
        if (!document.documentElement())
            throw Poco::XML::XMLException("No document element");
        if (declaration) {
            _out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
            newLine();
        }
        if (const DocumentType* type = document.doctype())
            doctype(*type);
        for (const Node* node = document.firstChild(); node; node = node->nextSibling())
            tree(node);
    }

private:
    // Walks the tree under `top` in document order without recursion, so
    // that the depth of a document is no matter for the stack.
    void tree(const Node* top)
    {
        const Node* node = top;
        for (;;) {
            if (node->nodeType() == Node::ELEMENT_NODE) {
                const auto& element = static_cast<const Element&>(*node);
                startElement(element);
                if (const Node* child = element.firstChild()) {
                    node = child;
                    continue;
                }
                endElement(element);
            } else {
                leaf(*node);
            }
            while (node != top && !node->nextSibling()) {
                node = node->parentNode();
                endElement(static_cast<const Element&>(*node));
            }
            if (node == top)
                return;
            node = node->nextSibling();
        }
    }

    void leaf(const Node& node)
    {
        switch (node.nodeType()) {
        case Node::TEXT_NODE:
            text(node.nodeValue());
            break;
        case Node::CDATA_SECTION_NODE:
            cdata(node.nodeValue());
            break;
        case Node::COMMENT_NODE:
            closeStartTag();
            breakLine();
            _out += "<!--";
            _out += node.nodeValue();
            _out += "-->";
            _contentWritten = false;
            break;
        case Node::PROCESSING_INSTRUCTION_NODE:
            processingInstruction(static_cast<const Poco::XML::ProcessingInstruction&>(node));
            break;
        default:
            // References to external entities, which are never read, leave nothing.
            break;
        }
    }

    void startElement(const Element& element)
    {
        closeStartTag();
        breakLine();
        _scopes.push_back(_bindings.size());
        _out += '<';
        _out += element.nodeName();

        AutoPtr<NamedNodeMap> attributes;
        if (element.hasAttributes())
            attributes = element.attributes();
        const unsigned long count = attributes ? attributes->length() : 0;
        for (unsigned long i = 0; i < count; ++i) {
            const Node* attribute = attributes->item(i);
            if (isDeclaration(attribute->nodeName()))
                _bindings.emplace_back(declaredPrefix(attribute->nodeName()), attribute->nodeValue());
        }
        if (!element.namespaceURI().empty())
            declareIfUnbound(prefixOf(element.nodeName()), element.namespaceURI(), element);
        for (unsigned long i = 0; i < count; ++i) {
            const Node* attribute = attributes->item(i);
            if (attribute->namespaceURI().empty() || isDeclaration(attribute->nodeName()))
                continue;
            const std::string prefix = prefixOf(attribute->nodeName());
            if (!prefix.empty())
                declareIfUnbound(prefix, attribute->namespaceURI(), element);
        }
        for (unsigned long i = 0; i < count; ++i) {
            const Node* attribute = attributes->item(i);
            writeAttribute(attribute->nodeName(), attribute->nodeValue());
        }

        _startTagOpen = true;
        _contentWritten = false;
        ++_depth;
        if (_verbatimFrom == 0 && keepsItsWhiteSpace(element))
            _verbatimFrom = _depth;
    }

    void endElement(const Element& element)
    {
        --_depth;
        if (_startTagOpen) {
            _out += "/>";
            _startTagOpen = false;
        } else {
            breakLine();
            _out += "</";
            _out += element.nodeName();
            _out += '>';
        }
        // The element's end tag was still its content; what follows is not.
        if (_verbatimFrom > _depth)
            _verbatimFrom = 0;
        _contentWritten = false;
        if (_depth == 0)
            newLine();
        _bindings.erase(_bindings.begin() + static_cast<ptrdiff_t>(_scopes.back()), _bindings.end());
        _scopes.pop_back();
    }

    // A name whose namespace the output has not declared for its prefix (an
    // element copied out of the document that declared it, or put into one
    // that binds the prefix otherwise) gets the declaration on its element.
    void declareIfUnbound(const std::string& prefix, const std::string& namespaceURI, const Element& element)
    {
        if (boundTo(prefix) == namespaceURI)
            return;
        const std::string name = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
        // An attribute of that name that a caller set stays as it is: a second one would break the element.
        if (element.getAttributeNode(name))
            return;
        _bindings.emplace_back(prefix, namespaceURI);
        writeAttribute(name, namespaceURI);
    }

    const std::string& boundTo(const std::string& prefix) const
    {
        for (auto it = _bindings.rbegin(); it != _bindings.rend(); ++it) {
            if (it->first == prefix)
                return it->second;
        }
        static const std::string none;
        return prefix == Poco::XML::NamespaceSupport::XML_NAMESPACE_PREFIX
                   ? Poco::XML::NamespaceSupport::XML_NAMESPACE
                   : none;
    }

    void writeAttribute(const std::string& name, const std::string& value)
    {
        _out += ' ';
        _out += name;
        _out += "=\"";
        appendEscaped(_out, value, true);
        _out += '"';
    }

    void text(const std::string& data)
    {
        if (data.empty())
            return;
        closeStartTag();
        _contentWritten = true;
        appendEscaped(_out, data, false);
    }

    void cdata(const std::string& data)
    {
        closeStartTag();
        _out += "<![CDATA[";
        if (!data.empty()) {
            _contentWritten = true;
            for (const char c : data) {
                if (isControl(c))
                    invalidCharacter();
            }
            // "]]>" in the data would end the section early: the section is
            // split after "]]", and loading joins the two parts again.
            size_t from = 0;
            for (size_t end = data.find("]]>"); end != std::string::npos; end = data.find("]]>", from)) {
                _out.append(data, from, end + 2 - from);
                _out += "]]><![CDATA[";
                from = end + 2;
            }
            _out.append(data, from, std::string::npos);
        }
        _out += "]]>";
    }

    void processingInstruction(const Poco::XML::ProcessingInstruction& instruction)
    {
        closeStartTag();
        breakLine();
        _out += "<?";
        _out += instruction.target();
        if (!instruction.data().empty()) {
            _out += ' ';
            _out += instruction.data();
        }
        _out += "?>";
        if (_depth == 0)
            newLine();
    }

    // The document type keeps its name, its external identifiers and the
    // notations and unparsed entities that it declared.
    void doctype(const DocumentType& type)
    {
        _out += "<!DOCTYPE ";
        _out += type.name();
        externalID(type.publicId(), type.systemId());
        bool internalSubset = false;
        for (const Node* node = type.firstChild(); node; node = node->nextSibling()) {
            const bool notation = node->nodeType() == Node::NOTATION_NODE;
            if (!notation && node->nodeType() != Node::ENTITY_NODE)
                continue;
            if (!internalSubset) {
                _out += " [";
                internalSubset = true;
            }
            if (_pretty)
                _out += "\n\t";
            if (notation) {
                const auto& declared = static_cast<const Poco::XML::Notation&>(*node);
                _out += "<!NOTATION ";
                _out += declared.nodeName();
                externalID(declared.publicId(), declared.systemId());
            } else {
                const auto& declared = static_cast<const Poco::XML::Entity&>(*node);
                _out += "<!ENTITY ";
                _out += declared.nodeName();
                externalID(declared.publicId(), declared.systemId());
                if (!declared.notationName().empty()) {
                    _out += " NDATA ";
                    _out += declared.notationName();
                }
            }
            _out += '>';
        }
        if (internalSubset) {
            newLine();
            _out += ']';
        }
        _out += '>';
        newLine();
    }

    void externalID(const std::string& publicID, const std::string& systemID)
    {
        if (!publicID.empty()) {
            _out += " PUBLIC \"";
            _out += publicID;
            _out += '"';
        } else if (!systemID.empty()) {
            _out += " SYSTEM";
        }
        if (!systemID.empty()) {
            _out += " \"";
            _out += systemID;
            _out += '"';
        }
    }

    void closeStartTag()
    {
        if (_startTagOpen) {
            _out += '>';
            _startTagOpen = false;
        }
    }

    // With pretty printing, markup that does not follow text starts a new
    // line indented to its depth, except inside an element whose white space
    // is its content.
    void breakLine()
    {
        if (_pretty && !_contentWritten && _verbatimFrom == 0) {
            _out += '\n';
            _out.append(static_cast<size_t>(_depth), '\t');
        }
    }

    void newLine()
    {
        if (_pretty)
            _out += '\n';
    }

    std::string& _out;
    const bool _pretty;
    int _depth = 0;
    // The depth of the outermost open element written as it stands, with no
    // white space added inside it; 0 when there is none.
    int _verbatimFrom = 0;
    // Text was written since the last markup, or nothing was written yet.
    bool _contentWritten = true;
    bool _startTagOpen = false;
    // Prefixes and their namespaces declared by the open elements, innermost
    // last; _scopes holds where each open element's declarations begin.
    std::vector<std::pair<std::string, std::string>> _bindings;
    std::vector<size_t> _scopes;
};

} // namespace

void UXMLWriter::Write(const Document& document, bool declaration, bool prettyPrint, std::string& text)
{
    const size_t start = text.size();
    try {
        Writer(text, prettyPrint).document(document, declaration);
        if (!isUTF8(text, start))
            throw Poco::XML::XMLException("Text that is not UTF-8");
    } catch (...) {
        text.resize(start);
        throw;
    }
}
