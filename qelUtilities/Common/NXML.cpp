#include "NXML.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "NPath.h"
#include "NWorkSteps.h"
#include "QelReadFile.h"
#include "QelReadFileStream.h"
#include "QelSafeSave.h"
#include "QelXMLDepthLimit.h"
#include "QelXMLExternalEntities.h"
#include "QelXMLParser.h"
#include "ULogFailure.h"
#include "UXMLWriter.h"

#include <Poco/DOM/Attr.h>
#include <Poco/DOM/CDATASection.h>
#include <Poco/DOM/DOMBuilder.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/DocumentFragment.h>
#include <Poco/DOM/DocumentType.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/Entity.h>
#include <Poco/DOM/NamedNodeMap.h>
#include <Poco/DOM/NodeFilter.h>
#include <Poco/DOM/NodeIterator.h>
#include <Poco/DOM/ProcessingInstruction.h>
#include <Poco/DOM/Text.h>
#include <Poco/Exception.h>
#include <Poco/SAX/AttributesImpl.h>
#include <Poco/SAX/InputSource.h>
#include <Poco/SAX/LexicalHandler.h>
#include <Poco/SAX/Locator.h>
#include <Poco/SAX/NamespaceSupport.h>
#include <Poco/SAX/SAXException.h>
#include <Poco/SAX/SAXParser.h>
#include <Poco/SAX/XMLFilterImpl.h>
#include <Poco/StringTokenizer.h>
#include <Poco/XML/NamePool.h>
#include <Poco/XML/XMLException.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

using Poco::AutoPtr;
using Poco::XML::Attr;
using Poco::XML::Document;
using Poco::XML::Element;
using Poco::XML::NamedNodeMap;
using Poco::XML::NamePool;
using Poco::XML::Node;

NIMPLEMENT_DYNAMIC(NXML, NBaseObject)

namespace {

// Names of a parsed document's pool; a prime, as the pool hashes into a fixed table.
constexpr unsigned long kNamePoolSize = 1021;
// Names of a created document's first pool: an element's root and a few
// attributes, and those of the empty members made beside it.
constexpr unsigned long kFirstPoolSize = 31;
// No document grows its pool beyond this many names.
constexpr unsigned long kLargestPoolSize = 1UL << 24;

// The calling thread, by a number no later thread takes again (a thread's
// std::thread::id may be given to the next one made).
uint64_t currentThread()
{
    static std::atomic<uint64_t> next{1};
    thread_local const uint64_t id = next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

std::vector<std::string> splitKey(const std::string& key)
{
    const Poco::StringTokenizer tokens(
        key, ".", Poco::StringTokenizer::TOK_TRIM | Poco::StringTokenizer::TOK_IGNORE_EMPTY);
    return std::vector<std::string>(tokens.begin(), tokens.end());
}

// The element after `node` among its siblings (or the first child of a
// parent, when `node` is null), skipping every other kind of node.
Element* nextElement(Node* parent, Node* node)
{
    for (Node* n = node ? node->nextSibling() : parent->firstChild(); n; n = n->nextSibling()) {
        nworksteps::Add(1);
        if (n->nodeType() == Node::ELEMENT_NODE)
            return static_cast<Element*>(n);
    }
    return nullptr;
}

// Events suspended on a document for a scope: nobody listens to them, and
// each would be dispatched through the removed or inserted node's subtree.
class TQuietDocument {
public:
    explicit TQuietDocument(Document* document) : _document(document)
    {
        if (_document)
            _document->suspendEvents();
    }
    ~TQuietDocument()
    {
        if (_document)
            _document->resumeEvents();
    }
    TQuietDocument(const TQuietDocument&) = delete;
    TQuietDocument& operator=(const TQuietDocument&) = delete;

private:
    Document* _document;
};

// Keeps of the element's children those `keep` answers true for, in their
// order. The library finds a child's predecessor by walking from the first
// child, so that removing children where they stand costs their positions
// (n^2/2 steps for n of them); here every child is taken off the front and
// those kept go back in front, from the last one on, each in one step.
template <typename Keep> void keepChildren(Element* element, const Keep& keep)
{
    const TQuietDocument quiet(element->ownerDocument());
    std::vector<AutoPtr<Node>> kept;
    while (Node* first = element->firstChild()) {
        nworksteps::Add(1);
        if (keep(first))
            kept.emplace_back(first, true);
        element->removeChild(first);
    }
    for (auto at = kept.rbegin(); at != kept.rend(); ++at)
        element->insertBefore(*at, element->firstChild());
}

// White space is all the text the element holds, and it does not ask to
// preserve it: the writer lays its children out anew.
bool layoutOnly(Element* element)
{
    if (element->getAttribute("xml:space") == "preserve")
        return false;
    for (Node* n = element->firstChild(); n; n = n->nextSibling()) {
        nworksteps::Add(1);
        const unsigned short type = n->nodeType();
        if (type == Node::CDATA_SECTION_NODE ||
            (type == Node::TEXT_NODE && n->nodeValue().find_first_not_of(" \t\r\n") != std::string::npos))
            return false;
    }
    return true;
}

// The element that an index selects at the element of a key: the element
// itself for -1, else one of its child elements.
Element* selectByIndex(Element* element, int32_t index)
{
    if (index == -1)
        return element;
    if (!element->hasChildNodes())
        return nullptr;
    Element* child = nextElement(element, nullptr);
    for (int32_t i = 0; child && i < index; ++i)
        child = nextElement(element, child);
    return child;
}

// Loading keeps an element's namespace declarations among its attributes, in
// the xmlns namespace, so that they are written back where they stood. They
// are no attributes of the container: every attribute operation passes them
// over, and an element that holds only declarations has no attributes.
bool isNamespaceDeclaration(const Node* attribute)
{
    return attribute->namespaceURI() == Poco::XML::NamespaceSupport::XMLNS_NAMESPACE;
}

// The element's first attribute node, namespace declarations included, or
// null; the others follow it in their order through nextSibling(). The
// library's attribute list finds item i by walking that chain from the first
// one every time, so that reading a list of n attributes by index costs n^2/2
// steps: every walk here follows the chain once.
Attr* firstAttributeNode(const Element* element)
{
    if (!element->hasAttributes())
        return nullptr;
    AutoPtr<NamedNodeMap> map = element->attributes();
    return static_cast<Attr*>(map->item(0));
}

Attr* nextAttributeNode(const Attr* attribute)
{
    return static_cast<Attr*>(attribute->nextSibling());
}

// The first of the element's attributes, in their order and without its
// namespace declarations, that `wanted` answers true for; null when none is.
template <typename Wanted> Attr* findAttribute(const Element* element, const Wanted& wanted)
{
    for (Attr* attribute = firstAttributeNode(element); attribute; attribute = nextAttributeNode(attribute)) {
        if (!isNamespaceDeclaration(attribute) && wanted(attribute))
            return attribute;
    }
    return nullptr;
}

// The element's attributes in their order, without its namespace declarations.
std::vector<Attr*> attributesOf(const Element* element)
{
    std::vector<Attr*> attributes;
    findAttribute(element, [&attributes](Attr* attribute) {
        attributes.push_back(attribute);
        return false;
    });
    return attributes;
}

bool hasAttributes(const Element* element)
{
    return findAttribute(element, [](const Attr*) { return true; }) != nullptr;
}

bool isASCIINameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isASCIINameCharacter(unsigned char c)
{
    return isASCIINameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Whether the parser reads `part` as a name that holds no colon. Names of
// ASCII letters are judged here; the parser judges any other name itself,
// since its classes of letters are those of the first editions of XML, not
// the wider ranges of the current one.
bool isNameWithoutColon(const std::string& part)
{
    if (part.empty())
        return false;
    bool ascii = true;
    for (size_t i = 0; i < part.size(); ++i) {
        const auto c = static_cast<unsigned char>(part[i]);
        if (c >= 0x80)
            ascii = false;
        else if (!(i == 0 ? isASCIINameStart(c) : isASCIINameCharacter(c)))
            return false;
    }
    if (ascii)
        return true;
    // Every ASCII byte of the part is a name character, so this text is an
    // empty element of that name or no XML at all.
    try {
        Poco::XML::SAXParser parser;
        parser.parseString("<" + part + "/>");
        return true;
    } catch (...) {
        return false;
    }
}

// Whether a document that holds `name` as the name of an element or an
// attribute loads again. Documents are read with namespaces, so a name is
// one part, or a prefix and a local part around a single colon.
bool isLoadableName(const std::string& name)
{
    const size_t colon = name.find(':');
    if (colon == std::string::npos)
        return isNameWithoutColon(name);
    return name.find(':', colon + 1) == std::string::npos && isNameWithoutColon(name.substr(0, colon)) &&
           isNameWithoutColon(name.substr(colon + 1));
}

bool isLoadableElementName(const std::string& name)
{
    // The prefix xmlns only ever declares namespaces; no element can bear it.
    return isLoadableName(name) && name.compare(0, 6, "xmlns:") != 0;
}

std::string prefixOf(const std::string& name)
{
    const size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

// Whether a name with this prefix reads again where `element` stands: a
// document is read with namespaces, and a prefix that nothing declares on
// the element or above it makes the whole text unreadable.
bool isPrefixBound(Element* element, const std::string& prefix)
{
    if (prefix.empty() || prefix == "xml")
        return true;
    const std::string declaration = "xmlns:" + prefix;
    for (Node* node = element; node && node->nodeType() == Node::ELEMENT_NODE; node = node->parentNode()) {
        if (static_cast<Element*>(node)->getAttributeNode(declaration))
            return true;
    }
    return false;
}

Attr* findAttributeNoCase(const Element* element, const std::string& name)
{
    return findAttribute(
        element, [&name](const Attr* attribute) { return NXML::NamesEqual(attribute->nodeName(), name); });
}

// A document made by this class never dispatches mutation events: nothing
// listens, and dispatching them makes every copy of a deep tree cost the cube
// of its depth.
AutoPtr<Document> newDocument(NamePool* pool)
{
    AutoPtr<Document> document = new Document(pool);
    document->suspendEvents();
    return document;
}

// The parser reports an element's namespace declarations apart from its
// attributes; this puts them back in front of the attributes, in their order,
// as attributes in the xmlns namespace.
class KeepNamespaceDeclarations : public Poco::XML::XMLFilterImpl {
public:
    explicit KeepNamespaceDeclarations(Poco::XML::XMLReader* parser) : XMLFilterImpl(parser) {}

    void startPrefixMapping(const Poco::XML::XMLString& prefix, const Poco::XML::XMLString& uri) override
    {
        _declarations.emplace_back(prefix, uri);
        XMLFilterImpl::startPrefixMapping(prefix, uri);
    }

    void startElement(const Poco::XML::XMLString& uri, const Poco::XML::XMLString& localName,
                      const Poco::XML::XMLString& qname, const Poco::XML::Attributes& attributes) override
    {
        if (_declarations.empty()) {
            XMLFilterImpl::startElement(uri, localName, qname, attributes);
            return;
        }
        Poco::XML::AttributesImpl all;
        for (const auto& [prefix, namespaceURI] : _declarations) {
            all.addAttribute(Poco::XML::NamespaceSupport::XMLNS_NAMESPACE, prefix.empty() ? "xmlns" : prefix,
                             prefix.empty() ? "xmlns" : "xmlns:" + prefix, "CDATA", namespaceURI);
        }
        _declarations.clear();
        for (const auto& attribute : dynamic_cast<const Poco::XML::AttributesImpl&>(attributes)) {
            all.addAttribute(attribute.namespaceURI, attribute.localName, attribute.qname, attribute.type,
                             attribute.value, attribute.specified);
        }
        XMLFilterImpl::startElement(uri, localName, qname, all);
    }

private:
    std::vector<std::pair<Poco::XML::XMLString, Poco::XML::XMLString>> _declarations;
};

// Whether every name of a loaded document reads again from the UTF-8 text
// the writer makes of it. The parser reads ISO-8859-1 and US-ASCII
// documents with a table of name characters of its own that takes a few
// letters (ª, µ, º) its UTF-8 reading refuses, so such a document would load
// and save as text that never loads again. The distinct names that are not
// ASCII are parsed once together as empty elements, colons made underscores
// (namespaces were checked by the first reading).
bool namesReadAsUTF8(Document* document)
{
    std::unordered_set<std::string> names;
    auto add = [&names](const std::string& name) {
        if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            names.insert(name);
    };
    Poco::XML::NodeIterator it(document, Poco::XML::NodeFilter::SHOW_ALL);
    for (Node* node = it.nextNode(); node; node = it.nextNode()) {
        switch (node->nodeType()) {
        case Node::ELEMENT_NODE:
            add(node->nodeName());
            // Namespace declarations included: they are written as attributes.
            for (const Attr* attribute = firstAttributeNode(static_cast<Element*>(node)); attribute;
                 attribute = nextAttributeNode(attribute))
                add(attribute->nodeName());
            break;
        case Node::PROCESSING_INSTRUCTION_NODE:
            add(static_cast<Poco::XML::ProcessingInstruction*>(node)->target());
            break;
        case Node::DOCUMENT_TYPE_NODE: {
            const auto* type = static_cast<Poco::XML::DocumentType*>(node);
            add(type->name());
            for (Node* declared = type->firstChild(); declared; declared = declared->nextSibling()) {
                add(declared->nodeName());
                if (declared->nodeType() == Node::ENTITY_NODE)
                    add(static_cast<Poco::XML::Entity*>(declared)->notationName());
            }
            break;
        }
        default:
            break;
        }
    }
    if (names.empty())
        return true;
    std::string probe = "<r>";
    for (std::string name : names) {
        std::replace(name.begin(), name.end(), ':', '_');
        probe += '<' + name + "/>";
    }
    probe += "</r>";
    try {
        Poco::XML::SAXParser parser;
        parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, false);
        parser.parseString(probe);
        return true;
    } catch (const Poco::Exception&) {
        return false;
    }
}

// Leaves out of the parse the elements at the given positions among all
// elements in document order, with everything they hold: their events,
// lexical ones included, never reach the builder.
class LeaveOut : public Poco::XML::XMLFilterImpl, public Poco::XML::LexicalHandler {
public:
    LeaveOut(Poco::XML::XMLReader* parser, const std::vector<uint64_t>& positions)
        : XMLFilterImpl(parser), _positions(positions)
    {
    }

    // The builder's lexical handler hears through this filter.
    void setProperty(const Poco::XML::XMLString& propertyId, void* value) override
    {
        if (propertyId != Poco::XML::XMLReader::PROPERTY_LEXICAL_HANDLER) {
            XMLFilterImpl::setProperty(propertyId, value);
            return;
        }
        _lexical = static_cast<Poco::XML::LexicalHandler*>(value);
        XMLFilterImpl::setProperty(propertyId, static_cast<Poco::XML::LexicalHandler*>(this));
    }

    void startElement(const Poco::XML::XMLString& uri, const Poco::XML::XMLString& localName,
                      const Poco::XML::XMLString& qname, const Poco::XML::Attributes& attributes) override
    {
        const uint64_t position = _elements++;
        if (_depth > 0) {
            ++_depth;
            return;
        }
        if (_next < _positions.size() && position == _positions[_next] && position > 0) {
            ++_next;
            _depth = 1;
            return;
        }
        XMLFilterImpl::startElement(uri, localName, qname, attributes);
    }

    void endElement(const Poco::XML::XMLString& uri, const Poco::XML::XMLString& localName,
                    const Poco::XML::XMLString& qname) override
    {
        if (_depth > 0) {
            --_depth;
            return;
        }
        XMLFilterImpl::endElement(uri, localName, qname);
    }

    void characters(const Poco::XML::XMLChar ch[], int start, int length) override
    {
        if (_depth == 0)
            XMLFilterImpl::characters(ch, start, length);
    }

    void ignorableWhitespace(const Poco::XML::XMLChar ch[], int start, int length) override
    {
        if (_depth == 0)
            XMLFilterImpl::ignorableWhitespace(ch, start, length);
    }

    void processingInstruction(const Poco::XML::XMLString& target, const Poco::XML::XMLString& data) override
    {
        if (_depth == 0)
            XMLFilterImpl::processingInstruction(target, data);
    }

    void startPrefixMapping(const Poco::XML::XMLString& prefix, const Poco::XML::XMLString& uri) override
    {
        if (_depth == 0)
            XMLFilterImpl::startPrefixMapping(prefix, uri);
    }

    void endPrefixMapping(const Poco::XML::XMLString& prefix) override
    {
        if (_depth == 0)
            XMLFilterImpl::endPrefixMapping(prefix);
    }

    void skippedEntity(const Poco::XML::XMLString& name) override
    {
        if (_depth == 0)
            XMLFilterImpl::skippedEntity(name);
    }

    void startDTD(const Poco::XML::XMLString& name, const Poco::XML::XMLString& publicId,
                  const Poco::XML::XMLString& systemId) override
    {
        if (_lexical)
            _lexical->startDTD(name, publicId, systemId);
    }
    void endDTD() override
    {
        if (_lexical)
            _lexical->endDTD();
    }
    void startEntity(const Poco::XML::XMLString& name) override
    {
        if (_lexical && _depth == 0)
            _lexical->startEntity(name);
    }
    void endEntity(const Poco::XML::XMLString& name) override
    {
        if (_lexical && _depth == 0)
            _lexical->endEntity(name);
    }
    void startCDATA() override
    {
        if (_lexical && _depth == 0)
            _lexical->startCDATA();
    }
    void endCDATA() override
    {
        if (_lexical && _depth == 0)
            _lexical->endCDATA();
    }
    void comment(const Poco::XML::XMLChar ch[], int start, int length) override
    {
        if (_lexical && _depth == 0)
            _lexical->comment(ch, start, length);
    }

private:
    const std::vector<uint64_t>& _positions;
    Poco::XML::LexicalHandler* _lexical = nullptr;
    size_t _next = 0;       // the next position to leave out
    uint64_t _elements = 0; // the elements begun so far
    int _depth = 0;         // inside an element left out: how deep
};

AutoPtr<Document> parse(std::istream& input, const std::vector<uint64_t>* leaveOut = nullptr)
{
    Poco::XML::InputSource source(input);
    AutoPtr<NamePool> pool = new NamePool(kNamePoolSize);
    // Expat is given the document in large pieces: a long token costs its
    // length, not its square (QelXMLParser.h).
    qelxml::TParser parser;
    // The features of the library's DOM parser, and no external DTD or
    // entity is ever fetched or read.
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, true);
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACE_PREFIXES, true);
    qelxml::RefuseExternalEntities(parser);
    qelxml::TDepthLimit limit(&parser);
    KeepNamespaceDeclarations declarations(&limit);
    static const std::vector<uint64_t> none;
    LeaveOut left(&declarations, leaveOut ? *leaveOut : none);
    Poco::XML::DOMBuilder builder(leaveOut && !leaveOut->empty() ? static_cast<Poco::XML::XMLReader&>(left)
                                                                 : declarations,
                                  pool);
    AutoPtr<Document> document = builder.parse(&source);
    document->suspendEvents();
    return document;
}

} // namespace

NXML::NXML() = default;

NXML::NXML(const NXML& other) : NDataContainer(other)
{
    Clone(other);
}

NXML::~NXML()
{
    _pDocument = nullptr;
    _mainAttributes.clear();
}

NXML& NXML::operator=(const NXML& other)
{
    if (&other != this)
        Clone(other);
    return *this;
}

void NXML::Init()
{
    _pDocument = nullptr;
    _poolSize = 0;
    _poolThread = 0;
}

Element* NXML::_root() const
{
    return _pDocument ? _pDocument->documentElement() : nullptr;
}

Poco::XML::NamePool* NXML::Pool()
{
    return _pDocument ? &_pDocument->namePool() : nullptr;
}

// --- Content ----------------------------------------------------------------

namespace {
AutoPtr<Node> importDeep(Document& document, Node* node);
} // namespace

void NXML::_createOver(const std::string& rootName, NamePool* pool, unsigned long poolSize)
{
    AutoPtr<Document> document = newDocument(pool);
    AutoPtr<Element> root = document->createElement(rootName);
    document->appendChild(root);
    _pDocument = document;
    _poolSize = poolSize;
    _poolThread = currentThread();
}

int64_t NXML::Create(const std::string& rootName)
{
    _pDocument = nullptr;
    _poolSize = 0;
    // The document model takes any name, but a document whose names are not
    // XML names would be written as text that never loads again.
    if (!isLoadableElementName(rootName))
        return -1;
    try {
        AutoPtr<NamePool> pool = new NamePool(kFirstPoolSize);
        _createOver(rootName, pool, kFirstPoolSize);
        return 0;
    } catch (...) {
        return -1;
    }
}

int64_t NXML::CreateBeside(const std::string& rootName, const NXML& beside)
{
    // A pool is shared only by documents of one thread.
    if (!beside._pDocument || &beside == this || beside._poolThread != currentThread())
        return Create(rootName);
    _pDocument = nullptr;
    _poolSize = 0;
    if (!isLoadableElementName(rootName))
        return -1;
    try {
        // The pool is shared as a copy's is; the other document is not changed.
        _createOver(rootName, &const_cast<Document*>(beside._pDocument.get())->namePool(), beside._poolSize);
        return 0;
    } catch (const Poco::PoolOverflowException&) {
        // That pool is full: the document takes one of its own.
        return Create(rootName);
    } catch (...) {
        return -1;
    }
}

bool NXML::GetFlatRoot(std::string& name, NDataContainerAttributesList& attributes) const
{
    const Element* root = _root();
    if (!root || root->hasChildNodes() || !root->namespaceURI().empty())
        return false;
    const std::string& rootName = root->nodeName();
    if (rootName.find_first_of(":.") != std::string::npos || rootName.find('\0') != std::string::npos)
        return false;
    NDataContainerAttributesList found;
    for (const Attr* attribute = firstAttributeNode(root); attribute;
         attribute = nextAttributeNode(attribute)) {
        const std::string& attributeName = attribute->nodeName();
        const std::string& value = attribute->getValue();
        if (isNamespaceDeclaration(attribute) || !attribute->namespaceURI().empty() ||
            attributeName.find(':') != std::string::npos || attributeName.find('\0') != std::string::npos ||
            value.find('\0') != std::string::npos)
            return false;
        found.push_back({attributeName, value});
    }
    name = rootName;
    attributes.insert(attributes.end(), found.begin(), found.end());
    return true;
}

int64_t NXML::CreateFlat(const std::string& name, const NDataContainerAttributesList& attributes,
                         const NXML* beside)
{
    for (const NDataContainerAttributes& attribute : attributes)
        if (!isLoadableName(attribute.name) || attribute.name.find(':') != std::string::npos) {
            Init();
            return -1;
        }
    if ((beside ? CreateBeside(name, *beside) : Create(name)) < 0)
        return -1;
    try {
        // Each name is set as it is spelled: an element may hold two whose
        // letters differ only in case, which a set that matches without
        // regard to case would make one.
        _roomy([&] {
            Element* root = _root();
            for (const NDataContainerAttributes& attribute : attributes)
                root->setAttribute(attribute.name, attribute.value);
            return true;
        });
        return 0;
    } catch (...) {
        Init();
        return -1;
    }
}

namespace {

// The names below `node`, itself included, counted as many times as they
// occur: one an element and one an attribute.
unsigned long namesIn(Node* node)
{
    unsigned long names = 0;
    Poco::XML::NodeIterator it(node, Poco::XML::NodeFilter::SHOW_ELEMENT);
    for (Node* at = it.nextNode(); at; at = it.nextNode()) {
        ++names;
        for (const Attr* attribute = firstAttributeNode(static_cast<Element*>(at)); attribute;
             attribute = nextAttributeNode(attribute))
            ++names;
    }
    return names;
}

} // namespace

bool NXML::_movePool(unsigned long size)
{
    Element* root = _root();
    if (!root || size > kLargestPoolSize)
        return false;
    AutoPtr<NamePool> pool = new NamePool(size);
    AutoPtr<Document> document = newDocument(pool);
    AutoPtr<Node> copy = importDeep(*document, root);
    document->appendChild(copy);
    _pDocument = document;
    _poolSize = size;
    _poolThread = currentThread();
    return true;
}

void NXML::_roomForCopies(unsigned long incoming)
{
    if (_poolSize >= kNamePoolSize && incoming * 2 <= _poolSize)
        return;
    Element* root = _root();
    if (root)
        _movePool(std::max(kNamePoolSize, (namesIn(root) + incoming) * 2 + 1));
}

void NXML::_releaseRemoved()
{
    if (_pDocument)
        _pDocument->collectGarbage();
}

bool NXML::_roomy(const std::function<bool()>& write)
{
    for (;;) {
        try {
            const bool written = write();
            _releaseRemoved();
            return written;
        } catch (const Poco::PoolOverflowException&) {
            // Twice the pool it outgrew, and room for every name it holds
            // twice over.
            Element* root = _root();
            if (!root || !_movePool(std::max(std::max(_poolSize, kFirstPoolSize), namesIn(root)) * 2 + 1))
                throw;
        }
    }
}

namespace {

// A deep copy of `node` made for `document`. Poco's own deep
// import appends each child after walking to the last one, so a copy of an
// element with n children costs n^2/2 steps (minutes for a ticket of 10^5
// objects, copied whole as it is read); here each child goes in front of
// those already copied, from the last one on, in one step.
AutoPtr<Node> importDeep(Document& document, Node* node)
{
    AutoPtr<Node> copy = document.importNode(node, false);
    std::vector<Node*> children;
    for (Node* child = node->firstChild(); child; child = child->nextSibling())
        children.push_back(child);
    for (auto at = children.rbegin(); at != children.rend(); ++at) {
        AutoPtr<Node> child = importDeep(document, *at);
        copy->insertBefore(child, copy->firstChild());
    }
    return copy;
}

} // namespace

void NXML::_adoptCopyOf(Element* element, unsigned long poolSize, uint64_t poolThread)
{
    // A copy made on another thread than the source's pool takes a pool of
    // its own: the library's pools are not safe for two threads (their
    // counts and tables are plain), and the source may be used, or go, on
    // its own thread meanwhile.
    const bool shared = poolThread == currentThread();
    const unsigned long size =
        shared ? poolSize : std::min(kLargestPoolSize, std::max(kFirstPoolSize, namesIn(element) * 2 + 1));
    AutoPtr<NamePool> own = shared ? nullptr : new NamePool(size);
    AutoPtr<Document> document = newDocument(shared ? &element->ownerDocument()->namePool() : own.get());
    AutoPtr<Node> copy = importDeep(*document, element);
    document->appendChild(copy);
    _pDocument = document;
    _poolSize = size;
    _poolThread = currentThread();
}

void NXML::Clone(const NDataContainer& other)
{
    const auto* source = dynamic_cast<const NXML*>(&other);
    if (!source || source == this)
        return;
    // A copy that cannot be made (no memory) raises, as a standard
    // container's copy does, and leaves this document as it was: a
    // container silently left without its content would be taken for a copy.
    if (Element* root = source->_root())
        _adoptCopyOf(root, source->_poolSize, source->_poolThread);
}

bool NXML::Empty()
{
    const Element* root = _root();
    return !root || (!root->hasChildNodes() && !hasAttributes(root));
}

int64_t NXML::Count()
{
    if (!_pDocument)
        return 0;
    int64_t count = 0;
    Poco::XML::NodeIterator it(_pDocument, Poco::XML::NodeFilter::SHOW_ELEMENT);
    while (it.nextNode())
        ++count;
    return count;
}

bool NXML::GetDocumentName(std::string& name)
{
    const Element* root = _root();
    if (!root)
        return false;
    name = root->nodeName();
    return true;
}

// --- Loading and saving -----------------------------------------------------

bool NXML::LoadFromFile(const std::string& path, bool quiet)
{
    try {
        const NPath file(path, NString::kEncodingUTF8);
        if (!file.IsFile())
            throw QelInvalidArgumentException(path + " is not a file");
        if (!NFile(file).Exists())
            throw QelFileNotFoundException("File " + file.Data() + " not found");
        // Only a regular file is read, through the descriptor it was judged
        // on: a FIFO or a device named here is refused at once, never waited
        // on or read without end, and a file larger than any document of
        // ours is refused before a byte of it is read.
        qelfolders::TReadFile opened;
        std::string reason;
        if (qelfolders::OpenForReading(file.Absolute().Data(NString::kEncodingUTF8), opened, reason) != 0)
            throw QelOpenFileException(file.Data() + " " + reason);
        if (opened.size() > kMaxFileBytes)
            throw QelReadFileException(file.Data() + " holds more than " + std::to_string(kMaxFileBytes) +
                                       " bytes, the most an XML file may hold");
        qelfolders::TReadFileBuffer bytes(opened);
        std::istream input(&bytes);
        try {
            return LoadFromStream(input);
        } catch (const NException&) {
            // A read that failed ended the text early: that, not what the
            // parser made of the shortened text, is what was wrong.
            if (bytes.Error() != 0)
                throw QelReadFileException(file.Data() + " cannot be read: " + std::strerror(bytes.Error()));
            throw;
        }
    } catch (const NException& e) {
        if (!quiet)
            NErrorHandler::handle(e);
        return false;
    } catch (...) {
        return false;
    }
}

bool NXML::LoadFromStream(std::istream& input)
{
    return LoadFromStream(input, {});
}

bool NXML::LoadFromStream(std::istream& input, const std::vector<uint64_t>& leaveOut)
{
    _pDocument = nullptr;
    _poolSize = 0;
    AutoPtr<Document> document;
    bool loadable = false;
    try {
        document = parse(input, &leaveOut);
        loadable = namesReadAsUTF8(document);
    } catch (const Poco::XML::SAXParseException& e) {
        throw QelSAXParseException(e.message());
    } catch (const Poco::FileNotFoundException& e) {
        throw QelFileNotFoundException(e.message());
    } catch (const Poco::InvalidArgumentException& e) {
        throw QelInvalidArgumentException(e.message());
    } catch (const Poco::Exception& e) {
        throw QelLogicException(e.message());
    } catch (const std::exception& e) {
        throw QelRuntimeException(e.what());
    } catch (...) {
        throw QelRuntimeException("Unkwnown exception");
    }
    if (!loadable)
        throw QelSAXParseException("A name is not an XML name in UTF-8, the encoding the document is saved in");
    _pDocument = document;
    _poolSize = kNamePoolSize;
    _poolThread = currentThread();
    return true;
}

std::string NXML::_text(uint64_t options) const
{
    std::string text;
    try {
        UXMLWriter::Write(*_pDocument, (options & kXMLDeclaration) != 0, (options & kPrettyPrint) != 0, text);
    } catch (...) {
        throw QelRuntimeException("Exception saving XML document");
    }
    return text;
}

bool NXML::SaveToStream(std::ostream& output, uint64_t options)
{
    if (!_pDocument)
        return false;
    const std::string text = _text(options);
    try {
        output.write(text.data(), static_cast<std::streamsize>(text.size()));
        output.flush();
    } catch (...) {
        throw QelRuntimeException("Exception saving XML document");
    }
    if (!output)
        throw QelRuntimeException("Exception saving XML document");
    return true;
}

bool NXML::SaveToFile(const std::string& path)
{
    if (!_pDocument)
        return false;
    // The whole text is made first and saved through a temporary file, so a
    // failing writer, a crash or a full disk never leaves a truncated file.
    const std::string bytes = _text(kPrettyPrint | kXMLDeclaration);
    const int error = qelfolders::SaveFile(path, bytes.data(), bytes.size());
    if (error == ENOENT || error == EACCES || error == ENOTDIR)
        throw QelPathNotFoundException(path);
    if (error)
        throw QelWriteFileException(path);
    return true;
}

// --- Keys -------------------------------------------------------------------

Element* NXML::_findNode(Node* parent, const std::string& step)
{
    for (Element* child = nextElement(parent, nullptr); child; child = nextElement(parent, child)) {
        if (NXML::NamesEqual(child->nodeName(), step))
            return child;
    }
    return nullptr;
}

Element* NXML::_resolve(const std::vector<std::string>& steps, size_t count)
{
    if (!_pDocument || count == 0)
        return nullptr;
    Node* node = _pDocument.get();
    for (size_t i = 0; i < count && node; ++i)
        node = _findNode(node, steps[i]);
    return static_cast<Element*>(node);
}

Element* NXML::_getNodeFromKey(const std::string& key)
{
    const std::vector<std::string> steps = splitKey(key);
    return _resolve(steps, steps.size());
}

bool NXML::_getNodeAttributes(Element* element, NDataContainerAttributesList& attributes)
{
    if (!element)
        return false;
    bool any = false;
    findAttribute(element, [&](const Attr* attribute) {
        attributes.push_back({attribute->nodeName(), attribute->nodeValue()});
        any = true;
        return false;
    });
    return any;
}

// --- Reading ----------------------------------------------------------------

bool NXML::GetObjectForKey(const std::string& key, NDataContainer& target, int32_t index)
{
    auto* copy = dynamic_cast<NXML*>(&target);
    if (!copy)
        return false;
    try {
        Element* element = _getNodeFromKey(key);
        Element* chosen = element ? selectByIndex(element, index) : nullptr;
        if (!chosen)
            return false;
        copy->_adoptCopyOf(chosen, _poolSize, _poolThread);
        return true;
    } catch (...) {
        return false;
    }
}

bool NXML::GetObjectsForKey(const std::string& key, NDataContainerArray& target)
{
    try {
        return GetObjectsForKeyWithBindings(key, target, NDataContainerAttributesList());
    } catch (...) {
        return false;
    }
}

bool NXML::ForEachObjectForKey(const std::string& key, const std::function<void(NDataContainer&)>& visit)
{
    Element* element = _getNodeFromKey(key);
    if (!element || !nextElement(element, nullptr))
        return false;
    for (Element* child = nextElement(element, nullptr); child; child = nextElement(element, child)) {
        NXML copy;
        copy._adoptCopyOf(child, _poolSize, _poolThread);
        visit(copy);
    }
    return true;
}

bool NXML::GetObjectsForKeyWithBindings(const std::string& key, NDataContainerArray& target,
                                        const NDataContainerAttributesList& bindings)
{
    Element* element = _getNodeFromKey(key);
    if (!element || !nextElement(element, nullptr))
        return false;
    for (Element* child = nextElement(element, nullptr); child; child = nextElement(element, child)) {
        if (!bindings.empty()) {
            const auto bound = [&bindings](const Attr* attribute) {
                return std::any_of(bindings.begin(), bindings.end(), [attribute](const auto& binding) {
                    return NXML::NamesEqual(attribute->nodeName(), binding.name) &&
                           attribute->nodeValue() == binding.value;
                });
            };
            if (!findAttribute(child, bound))
                continue;
        }
        auto copy = std::make_unique<NXML>();
        copy->_adoptCopyOf(child, _poolSize, _poolThread);
        target.push_back(copy.release());
    }
    return true;
}

bool NXML::GetAttributesForKey(const std::string& key, NDataContainerAttributesList& attributes)
{
    try {
        return _getNodeAttributes(_getNodeFromKey(key), attributes);
    } catch (...) {
        return false;
    }
}

bool NXML::EnumKeys(const std::string& key, EnumKeysCallback callback, void* context)
{
    if (!callback || !_pDocument)
        return false;
    Element* element = _getNodeFromKey(key.empty() ? GetMainKey() : key);
    if (!element)
        return false;
    // The names are taken before the first call: a callback may change the
    // document or replace it, and a walk over it would then go on through
    // nodes that have moved or are gone.
    std::vector<std::string> names;
    for (Element* child = nextElement(element, nullptr); child; child = nextElement(element, child))
        names.push_back(child->nodeName());
    if (names.empty())
        return false;
    for (const std::string& name : names)
        callback(name, context);
    return true;
}

std::string NXML::GetMainKey()
{
    const Element* root = _root();
    if (!root)
        throw Poco::XML::SAXException("");
    return root->nodeName();
}

std::string NXML::GetMainValue()
{
    const Element* root = _root();
    if (!root)
        throw Poco::XML::SAXException("");
    const Node* first = root->firstChild();
    if (first && (first->nodeType() == Node::TEXT_NODE || first->nodeType() == Node::CDATA_SECTION_NODE))
        return first->nodeValue();
    return std::string();
}

NDataContainerAttributesList* NXML::GetMainAttributesPtr()
{
    if (!_pDocument)
        return nullptr;
    _mainAttributes.clear();
    try {
        _getNodeAttributes(_root(), _mainAttributes);
    } catch (const std::exception& e) {
        ULogFailure("main attributes not read", e);
    }
    return &_mainAttributes;
}

bool NXML::GetMainAttributeByName(const std::string& name, std::string& value)
{
    value.clear();
    // The root as its name names it (raising without one): a name that
    // holds a "." names no element.
    if (GetMainKey().find('.') != std::string::npos)
        return false;
    const Element* root = _root();
    const Attr* attribute = findAttributeNoCase(root, name);
    if (!attribute)
        return false;
    value = attribute->getValue();
    return true;
}

// --- Writing ----------------------------------------------------------------

Element* NXML::_addItemElement(const std::string& name, const NDataContainerAttributesList* attributes,
                               Element* parent)
{
    try {
        if (!parent)
            parent = _root();
        if (!parent)
            return nullptr;
        AutoPtr<Element> element = _pDocument->createElement(name);
        parent->appendChild(element);
        if (attributes) {
            for (const NDataContainerAttributes& attribute : *attributes)
                element->setAttribute(attribute.name, attribute.value);
        }
        return element;
    } catch (const Poco::PoolOverflowException&) {
        throw; // the caller's write moves the document to a larger pool
    } catch (...) {
        throw QelXMLElementException("Exception adding element item into XML document");
    }
}

bool NXML::_addItemText(const std::string& text, Element* element, bool cdata)
{
    try {
        if (!element)
            element = _root();
        if (!element)
            return false;
        AutoPtr<Node> node;
        if (cdata)
            node = _pDocument->createCDATASection(text);
        else
            node = _pDocument->createTextNode(text);
        element->appendChild(node);
        return true;
    } catch (...) {
        throw QelXMLElementException("Exception adding text item to XML document");
    }
}

bool NXML::_setValueForKey(const std::string& key, const std::string& value, bool cdata)
{
    // Every new name is made before anything changes.
    return _roomy([&] { return _setValue(key, value, cdata); });
}

bool NXML::_setValue(const std::string& key, const std::string& value, bool cdata)
{
    const std::vector<std::string> steps = splitKey(key);
    if (steps.empty() || !isLoadableElementName(steps.back()))
        return false;
    if (Element* element = _resolve(steps, steps.size())) {
        Node* parent = element->parentNode();
        if (!parent)
            return false;
        // The rebuilt element stays in the element's namespace and keeps its
        // attributes and namespace declarations, in their order.
        AutoPtr<Element> rebuilt = element->namespaceURI().empty()
                                       ? _pDocument->createElement(steps.back())
                                       : _pDocument->createElementNS(element->namespaceURI(), steps.back());
        for (const Attr* attribute = firstAttributeNode(element); attribute;
             attribute = nextAttributeNode(attribute)) {
            AutoPtr<Attr> copy = static_cast<Attr*>(attribute->cloneNode(false));
            rebuilt->setAttributeNode(copy);
        }
        _addItemText(value, rebuilt, cdata);
        parent->replaceChild(rebuilt, element);
        return true;
    }
    if (steps.size() < 2)
        return false;
    Element* parent = _resolve(steps, steps.size() - 1);
    if (!parent || !isPrefixBound(parent, prefixOf(steps.back())))
        return false;
    Element* added = _addItemElement(steps.back(), nullptr, parent);
    return _addItemText(value, added, cdata);
}

bool NXML::SetValueForKey(const std::string& key, const std::string& value)
{
    return _setValueForKey(key, value, false);
}

bool NXML::SetCDATAForKey(const std::string& key, const std::string& value)
{
    return _setValueForKey(key, value, true);
}

bool NXML::SetObjectForKey(const std::string& key, NDataContainer& object)
{
    // The copy is made whole before it goes in.
    return _roomy([&] { return _setObject(key, object); });
}

bool NXML::_setObject(const std::string& key, NDataContainer& object)
{
    const auto* other = dynamic_cast<const NXML*>(&object);
    Element* otherRoot = other ? other->_root() : nullptr;
    if (otherRoot && other != this)
        _roomForCopies(namesIn(otherRoot));
    // (The other's root again: the other may be this document, moved.)
    otherRoot = other ? other->_root() : nullptr;
    const std::vector<std::string> steps = splitKey(key);
    Element* element = _resolve(steps, steps.size());
    Node* parent = element ? element->parentNode() : nullptr;
    if (!element) {
        if (steps.size() < 2)
            return false;
        parent = _resolve(steps, steps.size() - 1);
    }
    if (!parent || !otherRoot)
        return false;
    AutoPtr<Node> copy = importDeep(*_pDocument, otherRoot);
    if (!copy)
        return false;
    if (element)
        parent->replaceChild(copy, element);
    else
        parent->appendChild(copy);
    return true;
}

bool NXML::InsertObjectsIntoKey(const std::string& key, NDataContainerArray& objects)
{
    return _roomy([&] {
        Element* element = _getNodeFromKey(key);
        if (!element)
            return false;
        // A failing entry ends the insertion with false; the entries before
        // it stay. All copies are made before the first goes in.
        std::vector<AutoPtr<Node>> copies;
        bool whole = true;
        try {
            unsigned long incoming = 0;
            for (NDataContainer* entry : objects)
                if (auto* other = dynamic_cast<NXML*>(entry); other && other->_root())
                    incoming += namesIn(other->_root());
            _roomForCopies(incoming);
            element = _getNodeFromKey(key);
            if (!element)
                return false;
            for (NDataContainer* entry : objects) {
                auto* other = dynamic_cast<NXML*>(entry);
                Element* root = nullptr;
                if (other) {
                    const std::string name = other->GetMainKey();
                    if (name.empty())
                        continue;
                    root = other->_getNodeFromKey(name);
                }
                AutoPtr<Node> copy = root ? importDeep(*_pDocument, root) : nullptr;
                if (!copy) {
                    whole = false;
                    break;
                }
                copies.push_back(copy);
            }
        } catch (const Poco::PoolOverflowException&) {
            throw;
        } catch (...) {
            whole = false;
        }
        try {
            // Gathered in front of each other, from the last one on, and
            // put after the element's children at once: appending each
            // would walk the children to the last one every time.
            // An empty fragment is never appended: appending one drops the
            // element's own children.
            if (!copies.empty()) {
                AutoPtr<Poco::XML::DocumentFragment> gathered = _pDocument->createDocumentFragment();
                for (auto at = copies.rbegin(); at != copies.rend(); ++at)
                    gathered->insertBefore(*at, gathered->firstChild());
                element->appendChild(gathered);
            }
        } catch (...) {
            return false;
        }
        return whole;
    });
}

bool NXML::SetAttributesForKey(const std::string& key, const NDataContainerAttributesList& attributes)
{
    // Setting the attributes again sets them to the same values.
    return _roomy([&] { return _setAttributes(key, attributes); });
}

bool NXML::_setAttributes(const std::string& key, const NDataContainerAttributesList& attributes)
{
    Element* element = _getNodeFromKey(key);
    if (!element || attributes.empty())
        return false;
    // One name that is not an XML name refuses the whole list, before
    // anything changes.
    for (const NDataContainerAttributes& attribute : attributes) {
        if (!isLoadableName(attribute.name))
            return false;
        // A prefix may also be declared by the same list.
        const std::string prefix = prefixOf(attribute.name);
        const auto declares = [&](const NDataContainerAttributes& other) {
            return other.name == "xmlns:" + prefix;
        };
        if (prefix != "xmlns" && !isPrefixBound(element, prefix) &&
            std::none_of(attributes.begin(), attributes.end(), declares))
            return false;
    }
    for (const NDataContainerAttributes& attribute : attributes) {
        if (Attr* existing = findAttributeNoCase(element, attribute.name)) {
            existing->setValue(attribute.value);
            continue;
        }
        // A namespace declaration of that name gives way to the attribute.
        if (Attr* declaration = element->getAttributeNode(attribute.name))
            element->removeAttributeNode(declaration);
        element->setAttribute(attribute.name, attribute.value);
    }
    return true;
}

bool NXML::SetAttributeForKey(const std::string& key, const std::string& name, const std::string& value)
{
    return SetAttributesForKey(key, NDataContainerAttributesList{{name, value}});
}

// --- Removing ---------------------------------------------------------------

bool NXML::RemoveAttributeForKey(const std::string& key, const std::string& name)
{
    try {
        Element* element = _getNodeFromKey(key);
        const std::vector<Attr*> attributes = element ? attributesOf(element) : std::vector<Attr*>();
        if (attributes.empty())
            return false;
        for (Attr* attribute : attributes) {
            if (attribute->nodeName() == name) {
                element->removeAttributeNode(attribute);
                break;
            }
        }
        _releaseRemoved();
        return true;
    } catch (...) {
        return false;
    }
}

bool NXML::RemoveAttributesForKey(const std::string& key)
{
    try {
        Element* element = _getNodeFromKey(key);
        const std::vector<Attr*> attributes = element ? attributesOf(element) : std::vector<Attr*>();
        if (attributes.empty())
            return false;
        for (Attr* attribute : attributes)
            element->removeAttributeNode(attribute);
        _releaseRemoved();
        return true;
    } catch (...) {
        return false;
    }
}

bool NXML::RemoveObjectForKey(const std::string& key, int32_t index)
{
    try {
        Element* element = _getNodeFromKey(key);
        Element* chosen = element ? selectByIndex(element, index) : nullptr;
        if (!chosen || chosen == _root())
            return false;
        chosen->parentNode()->removeChild(chosen);
        _releaseRemoved();
        return true;
    } catch (...) {
        return false;
    }
}

bool NXML::RemoveObjectForKey(const std::string& key, std::vector<std::string> names)
{
    try {
        Element* element = _getNodeFromKey(key);
        if (!element || (element == _root() && names.empty()) || !element->hasChildNodes())
            return false;
        // Readers list a name once for every child they read: each is looked
        // for once, and the children are walked once.
        const std::unordered_set<std::string> wanted(names.begin(), names.end());
        const auto listed = [&](Node* node) {
            return node->nodeType() == Node::ELEMENT_NODE && wanted.count(node->nodeName()) != 0;
        };
        bool any = false;
        for (Node* n = element->firstChild(); n && !any; n = n->nextSibling()) {
            nworksteps::Add(1);
            any = listed(n);
        }
        if (!any)
            return true;
        // When any went, so does the layout that stood around them, or it
        // would be written again and again beside new children.
        const bool dropLayout = layoutOnly(element);
        keepChildren(element, [&](Node* node) {
            return !listed(node) && !(dropLayout && node->nodeType() == Node::TEXT_NODE);
        });
        _releaseRemoved();
        return true;
    } catch (...) {
        return false;
    }
}

// --- Helpers ----------------------------------------------------------------

bool NXML::NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string NXML::xmlEncodeChars(const std::string& text)
{
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '"':
            encoded += "&quot;";
            break;
        case '&':
            encoded += "&amp;";
            break;
        case '\'':
            encoded += "&apos;";
            break;
        case '<':
            encoded += "&lt;";
            break;
        case '>':
            encoded += "&gt;";
            break;
        default:
            encoded += c;
        }
    }
    return encoded;
}
