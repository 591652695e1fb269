#pragma once

// The SAX parser every reader of outside XML uses: libexpat driven directly,
// with the events, features and errors of the XML library's own SAXParser
// (Poco::XML::SAXParser), so that a handler or a filter written for that
// one works unchanged and a document reads as it did.
//
// What differs is how the text reaches expat. The library's parser hands it
// 4 KiB at a time, and expat (2.5) scans a token that spans pieces again
// from its start each time one more arrives: one long attribute value, text
// run or start tag costs the square of its length (a 60 MiB attribute some
// 15 minutes). Here the document is given in pieces of at least 1 MiB, each
// at least as long as the token it has left open, so every byte is scanned
// a bounded number of times and the parse grows linearly with the document.
// A stream is read a piece at a time as the parse goes, never whole first:
// what is held beside the document being built is one piece and expat's
// open token.
//
// What entities expand to is bounded: a document makes at most
// kAmplification times its own bytes plus kAmplificationThreshold bytes of
// text, expanded or not; past that the parse ends with expat's "Limit on
// input amplification factor (from DTD and entities) breached".
//
// Between pieces the thread's read stop (QelReadStop.h) is asked, as
// TDepthLimit asks it at every element: a document that is one long token
// stops too, a piece later. Once it answers true the parse ends with
// Poco::XML::SAXParseException "The read was stopped".
//
// External entities and an external DTD are never read: the features that
// would read them may only be switched off (RefuseExternalEntities), and a
// reference to one is the library's "Error in processing external entity
// reference". Not thread-safe: one parse at a time on one parser.

#include <Poco/SAX/DeclHandler.h>
#include <Poco/SAX/Locator.h>
#include <Poco/SAX/XMLReader.h>
#include <Poco/TextEncoding.h>

#include <cstddef>
#include <exception>
#include <iosfwd>
#include <functional>
#include <memory>
#include <vector>

namespace Poco::XML {
class NamespaceStrategy;
} // namespace Poco::XML

namespace qelxml {

class TParser : public Poco::XML::XMLReader, public Poco::XML::Locator {
public:
    TParser();
    ~TParser() override;
    TParser(const TParser&) = delete;
    TParser& operator=(const TParser&) = delete;

    void setEntityResolver(Poco::XML::EntityResolver* resolver) override { _resolver = resolver; }
    Poco::XML::EntityResolver* getEntityResolver() const override { return _resolver; }
    void setDTDHandler(Poco::XML::DTDHandler* handler) override { _dtd = handler; }
    Poco::XML::DTDHandler* getDTDHandler() const override { return _dtd; }
    void setContentHandler(Poco::XML::ContentHandler* handler) override { _content = handler; }
    Poco::XML::ContentHandler* getContentHandler() const override { return _content; }
    void setErrorHandler(Poco::XML::ErrorHandler* handler) override { _error = handler; }
    Poco::XML::ErrorHandler* getErrorHandler() const override { return _error; }
    // Namespaces (on by default) and their prefixes (off); validation and
    // string interning are taken and ignored, as the library does; the
    // external entity features may only be false
    // (Poco::XML::SAXNotSupportedException otherwise, and for other names).
    void setFeature(const Poco::XML::XMLString& featureId, bool state) override;
    bool getFeature(const Poco::XML::XMLString& featureId) const override;
    // The lexical and the declaration handler; no property takes text.
    void setProperty(const Poco::XML::XMLString& propertyId, const Poco::XML::XMLString& value) override;
    void setProperty(const Poco::XML::XMLString& propertyId, void* value) override;
    void* getProperty(const Poco::XML::XMLString& propertyId) const override;

    // The source's byte (or character) stream, read a piece at a time.
    void parse(Poco::XML::InputSource* source) override;
    // A system identifier names a file to fetch: never done here
    // (Poco::XML::SAXNotSupportedException).
    void parse(const Poco::XML::XMLString& systemId) override;
    void parseMemoryNP(const char* xml, std::size_t size) override;

    // Where the parse is, while it runs; 0 before and after.
    Poco::XML::XMLString getPublicId() const override { return _publicId; }
    Poco::XML::XMLString getSystemId() const override { return _systemId; }
    int getLineNumber() const override;
    int getColumnNumber() const override;

    // The least a piece holds, and the largest piece expat takes at once.
    static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;
    static constexpr std::size_t kLargestPiece = std::size_t(1) << 30;
    // The most text a document makes for each byte it holds, and the text
    // it may make in all before that is asked.
    static constexpr float kAmplification = 20.0f;
    static constexpr unsigned long long kAmplificationThreshold = 64ull << 20;

private:
    struct TExpat;
    // Hands the next piece of the document, of `want` bytes unless the
    // document ends first: true when it is the last.
    using TPieces = std::function<bool(std::size_t want, const char*& text, std::size_t& size)>;
    void _parse(const TPieces& next);
    // Stops expat at the current event, keeping what was raised to raise it
    // again once expat has returned.
    void _abort(std::exception_ptr raised);
    [[noreturn]] void _fail();

    static void startElement(void* self, const char* name, const char** attributes);
    static void endElement(void* self, const char* name);
    static void characters(void* self, const char* text, int length);
    static void processingInstruction(void* self, const char* target, const char* data);
    static void comment(void* self, const char* data);
    static void startCDATA(void* self);
    static void endCDATA(void* self);
    static void startPrefixMapping(void* self, const char* prefix, const char* uri);
    static void endPrefixMapping(void* self, const char* prefix);
    static void startDoctype(void* self, const char* name, const char* systemId, const char* publicId,
                             int internalSubset);
    static void endDoctype(void* self);
    static void entityDeclaration(void* self, const char* name, int parameter, const char* value, int length,
                                  const char* base, const char* systemId, const char* publicId,
                                  const char* notation);
    static void unparsedEntity(void* self, const char* name, const char* base, const char* systemId,
                               const char* publicId, const char* notation);
    static void notationDeclaration(void* self, const char* name, const char* base, const char* systemId,
                                    const char* publicId);
    static void skippedEntity(void* self, const char* name, int parameter);
    static void ignored(void* self, const char* text, int length);
    static int unknownEncoding(void* self, const char* name, void* info);
    static int convert(void* encoding, const char* bytes);

    bool _namespaces = true;
    bool _prefixes = false;
    Poco::XML::EntityResolver* _resolver = nullptr;
    Poco::XML::DTDHandler* _dtd = nullptr;
    Poco::XML::ContentHandler* _content = nullptr;
    Poco::XML::ErrorHandler* _error = nullptr;
    Poco::XML::LexicalHandler* _lexical = nullptr;
    Poco::XML::DeclHandler* _declarations = nullptr;

    std::unique_ptr<TExpat> _expat;
    std::unique_ptr<Poco::XML::NamespaceStrategy> _strategy;
    std::exception_ptr _raised;
    // The encodings a document named that expat does not know, for the
    // length of its parse.
    std::vector<Poco::TextEncoding::Ptr> _encodings;
    Poco::XML::XMLString _publicId;
    Poco::XML::XMLString _systemId;
};

// Reads `input` to `handler` as a reader of an outside document that needs
// only its events does: through this parser, names as written (no
// namespaces), no external entity read (RefuseExternalEntities), nesting
// limited (TDepthLimit). Throws what the parse throws: a Poco::Exception
// where the document does not parse, after the events before the fault.
void ParseEvents(std::istream& input, Poco::XML::ContentHandler& handler);

} // namespace qelxml
