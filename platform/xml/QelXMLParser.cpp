/*
 * Runs one document at a time through expat and hands what expat reports to the SAX handlers that
 * were set. The public parse calls differ in how they cut the input into pieces; _parse takes
 * those pieces, sets up a fresh expat parser and a matching namespace strategy, and feeds it until
 * the last piece. Expat calls back into static functions that find their TParser through the self
 * pointer. An exception from a handler must not cross expat's C frames, so the callback stores it
 * through _abort, and _fail raises it again after XML_Parse has returned. ParseEvents wires this
 * parser behind the depth filter for callers that need just the events.
 */
#include "QelXMLParser.h"

#include "QelReadStop.h"
#include "QelXMLDepthLimit.h"
#include "QelXMLExternalEntities.h"

#include <Poco/SAX/ContentHandler.h>
#include <Poco/SAX/DTDHandler.h>
#include <Poco/SAX/DeclHandler.h>
#include <Poco/SAX/ErrorHandler.h>
#include <Poco/SAX/InputSource.h>
#include <Poco/SAX/LexicalHandler.h>
#include <Poco/SAX/SAXException.h>
#include <Poco/XML/NamespaceStrategy.h>
#include <Poco/XML/XMLException.h>

// The system's expat is built with DTD support, which its header declares
// the bounds on entity expansion under; whether the library really has them
// is asked when they are set.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <string>

namespace qelxml {

using Poco::XML::XMLString;

// Owns the expat handle, so that leaving a parse by an exception frees it through _expat. It is
// defined here and not in the header, which keeps expat.h out of the files that include the
// header.
struct TParser::TExpat {
    XML_Parser parser = nullptr;
    ~TExpat()
    {
        // The handle is null between make_unique in _parse and the assignment after creation, and
        // stays null if creation fails.
        if (parser)
            XML_ParserFree(parser);
    }
};

namespace {

// What the library's parser says of each of expat's errors, so that a
// document that does not parse is refused in the same words as before.
const char* errorText(XML_Error code)
{
    // The result is null for a code without a text here, which _fail turns into "Unknown Expat
    // error code". XML_ERROR_NO_MEMORY has none either, because _fail deals with it before it
    // asks.
    switch (code) {
    case XML_ERROR_SYNTAX: return "Syntax error";
    case XML_ERROR_NO_ELEMENTS: return "No element found";
    case XML_ERROR_INVALID_TOKEN: return "Invalid token";
    case XML_ERROR_UNCLOSED_TOKEN: return "Unclosed token";
    case XML_ERROR_PARTIAL_CHAR: return "Partial character";
    case XML_ERROR_TAG_MISMATCH: return "Tag mismatch";
    case XML_ERROR_DUPLICATE_ATTRIBUTE: return "Duplicate attribute";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return "Junk after document element";
    case XML_ERROR_PARAM_ENTITY_REF: return "Illegal parameter entity reference";
    case XML_ERROR_UNDEFINED_ENTITY: return "Undefined entity";
    case XML_ERROR_RECURSIVE_ENTITY_REF: return "Recursive entity reference";
    case XML_ERROR_ASYNC_ENTITY: return "Asynchronous entity";
    case XML_ERROR_BAD_CHAR_REF: return "Reference to invalid character number";
    case XML_ERROR_BINARY_ENTITY_REF: return "Reference to binary entity";
    case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF: return "Reference to external entity in attribute";
    case XML_ERROR_MISPLACED_XML_PI: return "XML processing instruction not at start of external entity";
    case XML_ERROR_UNKNOWN_ENCODING: return "Unknown encoding";
    case XML_ERROR_INCORRECT_ENCODING: return "Encoding specified in XML declaration is incorrect";
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return "Unclosed CDATA section";
    case XML_ERROR_EXTERNAL_ENTITY_HANDLING: return "Error in processing external entity reference";
    case XML_ERROR_NOT_STANDALONE: return "Document is not standalone";
    case XML_ERROR_UNEXPECTED_STATE: return "Unexpected parser state - please send a bug report";
    case XML_ERROR_ENTITY_DECLARED_IN_PE: return "Entity declared in parameter entity";
    case XML_ERROR_FEATURE_REQUIRES_XML_DTD: return "Requested feature requires XML_DTD support in Expat";
    case XML_ERROR_CANT_CHANGE_FEATURE_ONCE_PARSING: return "Cannot change setting once parsing has begun";
    case XML_ERROR_UNBOUND_PREFIX: return "Unbound prefix";
    case XML_ERROR_UNDECLARING_PREFIX: return "Must not undeclare prefix";
    case XML_ERROR_INCOMPLETE_PE: return "Incomplete markup in parameter entity";
    case XML_ERROR_XML_DECL: return "XML declaration not well-formed";
    case XML_ERROR_TEXT_DECL: return "Text declaration not well-formed";
    case XML_ERROR_PUBLICID: return "Illegal character(s) in public identifier";
    case XML_ERROR_SUSPENDED: return "Parser suspended";
    case XML_ERROR_NOT_SUSPENDED: return "Parser not suspended";
    // A stop made by _abort also leaves this code, but _fail looks at the stored exception first,
    // so the handler's own error is what the caller sees.
    case XML_ERROR_ABORTED: return "Parsing aborted";
    case XML_ERROR_FINISHED: return "Parsing finished";
    case XML_ERROR_SUSPEND_PE: return "Cannot suspend in external parameter entity";
    case XML_ERROR_RESERVED_PREFIX_XML:
        return "Reserved prefix 'xml' must not be undeclared or bound to another namespace name";
    case XML_ERROR_RESERVED_PREFIX_XMLNS: return "Reserved prefix 'xmlns' must not be declared or undeclared";
    case XML_ERROR_RESERVED_NAMESPACE_URI:
        return "Prefix must not be bound to one of the reserved namespace names";
    case XML_ERROR_INVALID_ARGUMENT: return "Invalid argument";
    case XML_ERROR_NO_BUFFER:
        return "Internal error: a successful prior call to function XML_GetBuffer is required";
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
        return "Limit on input amplification factor (from DTD and entities) breached";
    default: return nullptr;
    }
}

// Refuses external entities, general and parameter alike: nothing outside
// the document is ever read.
int refuseExternal(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    // Expat answers this status by ending the parse with XML_ERROR_EXTERNAL_ENTITY_HANDLING, which
    // _fail reports in the words given above.
    return XML_STATUS_ERROR;
}

// Stands in where expat passes a null pointer but the SAX handler takes a string by reference.
// Building an XMLString from null would be undefined.
const XMLString kNoText;

} // namespace

// Constructor and destructor are defined here because the unique_ptr members need TExpat and
// NamespaceStrategy as complete types, and the header merely declares them.
TParser::TParser() = default;
TParser::~TParser() = default;

void TParser::setFeature(const XMLString& featureId, bool state)
{
    // A new value for either namespace feature takes effect at the next _parse, which reads both
    // flags when it creates expat and the strategy. Asking for external entities with state true
    // matches no branch that returns, so it reaches the final throw.
    if (featureId == FEATURE_NAMESPACES)
        _namespaces = state;
    else if (featureId == FEATURE_NAMESPACE_PREFIXES)
        _prefixes = state;
    else if (featureId == FEATURE_VALIDATION || featureId == FEATURE_STRING_INTERNING)
        return;
    else if ((featureId == FEATURE_EXTERNAL_GENERAL_ENTITIES ||
              featureId == FEATURE_EXTERNAL_PARAMETER_ENTITIES) &&
             !state)
        return;
    else
        throw Poco::XML::SAXNotSupportedException(featureId);
}

bool TParser::getFeature(const XMLString& featureId) const
{
    if (featureId == FEATURE_NAMESPACES)
        return _namespaces;
    if (featureId == FEATURE_NAMESPACE_PREFIXES)
        return _prefixes;
    // Validation and string interning read as false even after they were set to true, since
    // setFeature does not store them.
    if (featureId == FEATURE_VALIDATION || featureId == FEATURE_STRING_INTERNING ||
        featureId == FEATURE_EXTERNAL_GENERAL_ENTITIES || featureId == FEATURE_EXTERNAL_PARAMETER_ENTITIES)
        return false;
    throw Poco::XML::SAXNotRecognizedException(featureId);
}

void TParser::setProperty(const XMLString& propertyId, const XMLString&)
{
    throw Poco::XML::SAXNotSupportedException(propertyId);
}

void TParser::setProperty(const XMLString& propertyId, void* value)
{
    // The cast back from void* is right only if the caller converted exactly a LexicalHandler* (or
    // DeclHandler* below) to void*. A pointer to a class with several bases must be converted to
    // that base first, or the address may be wrong. The handler is not owned and must outlive the
    // parse.
    if (propertyId == PROPERTY_LEXICAL_HANDLER)
        _lexical = static_cast<Poco::XML::LexicalHandler*>(value);
    else if (propertyId == PROPERTY_DECLARATION_HANDLER)
        _declarations = static_cast<Poco::XML::DeclHandler*>(value);
    else
        throw Poco::XML::SAXNotRecognizedException(propertyId);
}

void* TParser::getProperty(const XMLString& propertyId) const
{
    if (propertyId == PROPERTY_LEXICAL_HANDLER)
        return _lexical;
    if (propertyId == PROPERTY_DECLARATION_HANDLER)
        return _declarations;
    throw Poco::XML::SAXNotRecognizedException(propertyId);
}

int TParser::getLineNumber() const
{
    // _expat is null before the first parse and is reset when one completes, which gives 0. During
    // a parse, expat's answer is the place of the current event, and that is what a
    // SAXParseException built from *this records.
    return _expat && _expat->parser ? int(XML_GetCurrentLineNumber(_expat->parser)) : 0;
}

int TParser::getColumnNumber() const
{
    return _expat && _expat->parser ? int(XML_GetCurrentColumnNumber(_expat->parser)) : 0;
}

void TParser::parse(Poco::XML::InputSource* source)
{
    // The character stream wins if the source has both. Either is read as raw bytes, and the
    // encoding is left to expat, which takes it from the document itself.
    std::istream* input = source->getCharacterStream();
    if (!input)
        input = source->getByteStream();
    if (!input)
        throw Poco::XML::XMLException("Input source has no stream");
    // Kept for the locator, so that errors raised during the parse can name the document.
    _publicId = source->getPublicId();
    _systemId = source->getSystemId();
    // The stream is read a piece at a time, as expat asks for it: what is
    // held is the piece and what expat keeps of an open token, never the
    // whole document.
    // The piece grows a block at a time, so that a small document costs its
    // size, not a whole piece.
    constexpr std::size_t kBlockBytes = std::size_t(1) << 16;
    // Lives outside the lambda because expat reads through the text pointer after the lambda has
    // returned. The next call overwrites it, by which time XML_Parse is done with the bytes.
    std::string piece;
    _parse([&](std::size_t want, const char*& text, std::size_t& size) {
        piece.clear();
        bool ended = false;
        while (!ended && piece.size() < want) {
            const std::size_t held = piece.size();
            const std::size_t block = std::min(kBlockBytes, want - held);
            piece.resize(held + block);
            input->read(piece.data() + held, std::streamsize(block));
            const std::size_t got = std::size_t(input->gcount());
            piece.resize(held + got);
            // A short read marks the end. A document of 100000 bytes fills one block of 65536,
            // then gets 34464 of the next 65536, and is handed over as a single last piece. If the
            // document ends exactly where a piece does, the end is not noticed yet: the next call
            // gets 0 bytes and returns an empty last piece, which expat accepts.
            ended = got < block;
        }
        text = piece.data();
        size = piece.size();
        return ended;
    });
}

void TParser::parse(const XMLString& systemId)
{
    throw Poco::XML::SAXNotSupportedException("A document is not read by its system identifier: " + systemId);
}

void TParser::parseMemoryNP(const char* xml, std::size_t size)
{
    // Memory has no identifiers, and those of an earlier stream parse must not appear in this
    // one's errors.
    _publicId.clear();
    _systemId.clear();
    std::size_t fed = 0;
    _parse([&](std::size_t want, const char*& text, std::size_t& piece) {
        // Points straight into the caller's buffer without a copy, so the buffer must stay
        // unchanged until the parse returns. With size 0 the first call already returns true with
        // an empty piece, and expat reports that no element was found.
        text = xml + fed;
        piece = std::min(want, size - fed);
        fed += piece;
        return fed == size;
    });
}

void TParser::_parse(const TPieces& next)
{
    // Clears what an earlier parse may have left when it ended in an exception and did not reach
    // the resets at the end.
    _raised = nullptr;
    _encodings.clear();
    _expat = std::make_unique<TExpat>();
    // The strategy must suit the form in which expat gives names. With namespaces on, a name
    // arrives as URI and local name joined by a tab, followed by another tab and the prefix if
    // prefixes are on too; the strategy splits it at the tabs. With namespaces off, names come as
    // written and _prefixes has no effect.
    if (_namespaces && _prefixes)
        _strategy = std::make_unique<Poco::XML::NamespacePrefixesStrategy>();
    else if (_namespaces)
        _strategy = std::make_unique<Poco::XML::NoNamespacePrefixesStrategy>();
    else
        _strategy = std::make_unique<Poco::XML::NoNamespacesStrategy>();
    XML_Parser parser = _namespaces ? XML_ParserCreateNS(nullptr, '\t') : XML_ParserCreate(nullptr);
    if (!parser)
        throw Poco::XML::XMLException("Cannot create Expat parser");
    // Handed to its owner at once, so that any throw further down still frees the parser.
    _expat->parser = parser;
    if (_namespaces) {
        XML_SetReturnNSTriplet(parser, _prefixes ? 1 : 0);
        XML_SetNamespaceDeclHandler(parser, startPrefixMapping, endPrefixMapping);
    }
    // This pointer comes back as self in the callbacks.
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetCharacterDataHandler(parser, characters);
    XML_SetProcessingInstructionHandler(parser, processingInstruction);
    // The Expand form matters: with plain XML_SetDefaultHandler, expat would pass references to
    // internal entities to the handler instead of expanding them.
    XML_SetDefaultHandlerExpand(parser, ignored);
    XML_SetUnparsedEntityDeclHandler(parser, unparsedEntity);
    XML_SetNotationDeclHandler(parser, notationDeclaration);
    XML_SetExternalEntityRefHandler(parser, refuseExternal);
    XML_SetCommentHandler(parser, comment);
    XML_SetCdataSectionHandler(parser, startCDATA, endCDATA);
    XML_SetDoctypeDeclHandler(parser, startDoctype, endDoctype);
    XML_SetEntityDeclHandler(parser, entityDeclaration);
    XML_SetSkippedEntityHandler(parser, skippedEntity);
    // Expat passes over an external DTD subset or parameter entity without calling refuseExternal,
    // which is therefore reached for general entities. Entities it then finds no declaration for
    // may arrive at skippedEntity.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // What entities expand to is bounded by the document's own size: past
    // kAmplificationThreshold bytes of text in all, at most kAmplification
    // times the bytes the document itself holds.
    if (!XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kAmplification) ||
        !XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kAmplificationThreshold))
        throw Poco::XML::XMLException("Cannot bound the expansion of entities");
    // Expat gives this handler its own data argument rather than the user data, so the object is
    // passed again. The lambda adapts the types, as the header declares info as void* to do
    // without expat's types.
    XML_SetUnknownEncodingHandler(
        parser,
        [](void* self, const XML_Char* name, XML_Encoding* info) { return unknownEncoding(self, name, info); },
        this);

    // These calls are made outside expat, so an exception from them goes directly to the caller
    // without _abort. The locator goes first so that the handler has it from startDocument on.
    if (_content) {
        _content->setDocumentLocator(this);
        _content->startDocument();
    }
    size_t fed = 0;
    for (bool last = false; !last;) {
        // Asked before the first piece as well, so a read already stopped takes nothing from the
        // input.
        if (TReadStop::Stopped())
            throw Poco::XML::SAXParseException("The read was stopped", *this);
        // What expat holds of an unfinished token it scans again with the
        // next piece: the piece is at least as long, so that each byte is
        // scanned a bounded number of times.
        const XML_Index at = XML_GetCurrentByteIndex(parser);
        // The index is where expat's current event starts, or -1 before anything was parsed, which
        // counts as nothing open. Say a start tag opens at byte 1000 and does not end: after
        // 1048576 bytes, 1047576 are open and the next piece is the minimum, 1048576. After
        // 2097152 bytes, 2096152 are open and that is the next size, so the pieces about double
        // while the tag lasts.
        const size_t open = at >= 0 && size_t(at) <= fed ? fed - size_t(at) : 0;
        const char* text = nullptr;
        size_t piece = 0;
        // The cap of 2^30 bytes keeps the piece within an int, which is what XML_Parse takes for
        // its length.
        last = next(std::min(std::max(kPieceBytes, open), kLargestPiece), text, piece);
        if (XML_Parse(parser, text, int(piece), last ? 1 : 0) != XML_STATUS_OK)
            _fail();
        fed += piece;
    }
    // Reached only when the last piece parsed without error. Expat still exists here, so the
    // handler can ask the locator for a position.
    if (_content)
        _content->endDocument();
    // Expat goes before the encodings, because it may hold raw pointers to them.
    _expat.reset();
    _strategy.reset();
    _encodings.clear();
}

void TParser::_abort(std::exception_ptr raised)
{
    // Expat may still deliver a few events after it is told to stop, such as the end of an empty
    // element, and their handlers may raise too. The first exception is the cause, so it is kept.
    // XML_FALSE makes the stop final, with no resuming.
    if (!_raised)
        _raised = raised;
    XML_StopParser(_expat->parser, XML_FALSE);
}

void TParser::_fail()
{
    // A handler's exception outranks expat's code, which would say no more than that the parse was
    // aborted. It is raised with its stored type and does not pass through the error handler.
    if (_raised) {
        std::exception_ptr raised = _raised;
        _raised = nullptr;
        std::rethrow_exception(raised);
    }
    const XML_Error code = XML_GetErrorCode(_expat->parser);
    // Thrown and caught on the spot so that the error handler hears of it before the caller does.
    // SAXException derives from Poco::Exception, so its catch has to come first: expat's document
    // errors go to error(), running out of memory or an unknown code to fatalError(). If the
    // handler returns, the bare throw still ends the parse; if it raises, its exception takes
    // over.
    try {
        if (code == XML_ERROR_NO_MEMORY)
            throw Poco::XML::XMLException("No memory");
        const char* text = errorText(code);
        if (!text)
            throw Poco::XML::XMLException("Unknown Expat error code");
        throw Poco::XML::SAXParseException(text, *this);
    } catch (Poco::XML::SAXException& e) {
        if (_error)
            _error->error(e);
        throw;
    } catch (Poco::Exception& e) {
        if (_error)
            _error->fatalError(Poco::XML::SAXParseException("Fatal error", *this, e));
        throw;
    }
}

// Each event goes to its handler; what a handler raises stops expat and is
// raised again once expat has returned, never through expat's own frames.
// An element's handler raising an error of the library (the nesting limit,
// the read stop) raises it as a parse error where the parse stood.

void TParser::startElement(void* self, const char* name, const char** attributes)
{
    auto* parser = static_cast<TParser*>(self);
    // Checked before the strategy is used, since the strategy calls the content handler it is
    // given.
    if (!parser->_content)
        return;
    try {
        // Expat counts names and values separately, hence the division by 2. Attributes written in
        // the tag come first in the array, followed by those the DTD supplies as defaults: with
        // one of each the count is 2, so 1 is passed and the strategy can mark the second as not
        // specified.
        parser->_strategy->startElement(name, attributes, XML_GetSpecifiedAttributeCount(parser->_expat->parser) / 2,
                                        parser->_content);
    } catch (const Poco::XML::XMLException& e) {
        // Built here, while expat still stands at this element, so that the exception records its
        // line and column. Other exceptions keep their own type through the catch below.
        parser->_abort(std::make_exception_ptr(Poco::XML::SAXParseException(e.message(), *parser)));
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::endElement(void* self, const char* name)
{
    auto* parser = static_cast<TParser*>(self);
    if (!parser->_content)
        return;
    try {
        parser->_strategy->endElement(name, parser->_content);
    } catch (const Poco::XML::XMLException& e) {
        parser->_abort(std::make_exception_ptr(Poco::XML::SAXParseException(e.message(), *parser)));
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::characters(void* self, const char* text, int length)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        // The text is not null-terminated, so the length must go with it. Expat may split one run
        // of text over several calls, and a handler has to join them.
        if (parser->_content)
            parser->_content->characters(text, 0, length);
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::processingInstruction(void* self, const char* target, const char* data)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        if (parser->_content)
            parser->_content->processingInstruction(target, data);
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::comment(void* self, const char* data)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        // Expat gives a comment as a null-terminated string without a length, while the handler
        // wants one.
        if (parser->_lexical)
            parser->_lexical->comment(data, 0, int(std::strlen(data)));
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::startCDATA(void* self)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        if (parser->_lexical)
            parser->_lexical->startCDATA();
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::endCDATA(void* self)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        if (parser->_lexical)
            parser->_lexical->endCDATA();
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::startPrefixMapping(void* self, const char* prefix, const char* uri)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        // Registered only while namespaces are on. The prefix is null for a default namespace, and
        // the URI is null where xmlns="" takes the default away; both reach the handler as empty
        // strings.
        if (parser->_content)
            parser->_content->startPrefixMapping(prefix ? XMLString(prefix) : kNoText,
                                                 uri ? XMLString(uri) : kNoText);
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::endPrefixMapping(void* self, const char* prefix)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        if (parser->_content)
            parser->_content->endPrefixMapping(prefix ? XMLString(prefix) : kNoText);
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::startDoctype(void* self, const char* name, const char* systemId, const char* publicId, int)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        // Expat passes the system identifier before the public one, and startDTD takes them the
        // other way round. Both are strings, so a mix-up would compile.
        if (parser->_lexical)
            parser->_lexical->startDTD(name, publicId ? XMLString(publicId) : kNoText,
                                       systemId ? XMLString(systemId) : kNoText);
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::endDoctype(void* self)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        if (parser->_lexical)
            parser->_lexical->endDTD();
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::entityDeclaration(void* self, const char* name, int, const char* value, int length, const char*,
                                const char* systemId, const char* publicId, const char*)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        if (!parser->_declarations)
            return;
        // A non-null value means an internal entity. The value is not null-terminated, so it is
        // copied by its length.
        if (value) {
            parser->_declarations->internalEntityDecl(name, XMLString(value, size_t(length)));
        } else {
            // The handler takes the public identifier by pointer, null meaning there is none. The
            // string is a local, so a handler that wants to keep it must copy it.
            const XMLString publicText = publicId ? XMLString(publicId) : XMLString();
            parser->_declarations->externalEntityDecl(name, publicId ? &publicText : nullptr,
                                                      systemId ? XMLString(systemId) : kNoText);
        }
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::unparsedEntity(void* self, const char* name, const char*, const char* systemId,
                             const char* publicId, const char* notation)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        const XMLString publicText = publicId ? XMLString(publicId) : XMLString();
        if (parser->_dtd)
            parser->_dtd->unparsedEntityDecl(name, publicId ? &publicText : nullptr,
                                             systemId ? XMLString(systemId) : kNoText,
                                             notation ? XMLString(notation) : kNoText);
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::notationDeclaration(void* self, const char* name, const char*, const char* systemId,
                                  const char* publicId)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        const XMLString publicText = publicId ? XMLString(publicId) : XMLString();
        // A notation may have either identifier without the other, so both go by pointer and a
        // missing one stays distinct from an empty one.
        const XMLString systemText = systemId ? XMLString(systemId) : XMLString();
        if (parser->_dtd)
            parser->_dtd->notationDecl(name, publicId ? &publicText : nullptr, systemId ? &systemText : nullptr);
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::skippedEntity(void* self, const char* name, int)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        // Called when expat meets a reference it cannot resolve but may not treat as an error,
        // because declarations it did not read could have defined the entity.
        if (parser->_content)
            parser->_content->skippedEntity(name);
    } catch (...) {
        parser->_abort(std::current_exception());
    }
}

void TParser::ignored(void*, const char*, int) {}

// An encoding expat does not know itself (windows-1252, ISO-8859-15, ...)
// is one of the library's encodings, or the document is refused.
int TParser::unknownEncoding(void* self, const char* name, void* info)
{
    auto* parser = static_cast<TParser*>(self);
    try {
        Poco::TextEncoding::Ptr encoding = Poco::TextEncoding::find(name);
        // Refusing without _abort leaves no stored exception, so _fail reports expat's own
        // "Unknown encoding".
        if (!encoding)
            return XML_STATUS_ERROR;
        auto* table = static_cast<XML_Encoding*>(info);
        const Poco::TextEncoding::CharacterMap& map = encoding->characterMap();
        // Both tables use the same convention, so entries are copied as they are: a value of 0 or
        // more is the character for that byte, -1 an invalid byte, and -2 or lower the first byte
        // of a longer sequence. In windows-1252, byte 0x80 maps to 0x20AC, the euro sign.
        for (int i = 0; i < 256; ++i)
            table->map[i] = map[i];
        // Expat keeps this raw pointer for the rest of the parse. The reference pushed to
        // _encodings below keeps the object alive, which is why release can be null.
        table->data = encoding.get();
        table->convert = &TParser::convert;
        table->release = nullptr;
        parser->_encodings.push_back(encoding);
        return XML_STATUS_OK;
    } catch (...) {
        parser->_abort(std::current_exception());
        return XML_STATUS_ERROR;
    }
}

int TParser::convert(void* encoding, const char* bytes)
{
    // Called by expat for sequences of more than one byte, with the data pointer set in
    // unknownEncoding as its first argument.
    return static_cast<Poco::TextEncoding*>(encoding)->convert(reinterpret_cast<const unsigned char*>(bytes));
}

void ParseEvents(std::istream& input, Poco::XML::ContentHandler& handler)
{
    Poco::XML::InputSource source(input);
    TParser parser;
    // With namespaces off, the handler finds the element name in qname, prefix included: a:b
    // arrives as "a:b", with the URI and local name empty.
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, false);
    RefuseExternalEntities(parser);
    // Declared after the parser it points to, so it is destroyed first.
    TDepthLimit limit(&parser);
    limit.setContentHandler(&handler);
    // Started on the filter, not on the parser: the filter's parse installs itself as the parser's
    // handler, so events run from the parser through the depth check to the handler. Calling
    // parser.parse directly would leave both the check and the handler out.
    limit.parse(&source);
}

} // namespace qelxml
