#pragma once

#include "NDataContainer.h"

#include <Poco/AutoPtr.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Poco::XML {
class Document;
class Element;
class NamePool;
class Node;
} // namespace Poco::XML

// A data container over an XML document, the form in which every settings
// file and colour object of the system is read and written.
//
// Keys are dotted paths of element names that begin with the root's name
// ("Coloration.IDataHex"). Steps are trimmed, empty steps are skipped, and a
// step names the first child element whose name equals it without regard to
// ASCII letter case. A key never reaches attributes or text; an element whose
// name holds a "." cannot be named. Setters create or rebuild the element
// named by the key's last step, spelled as in the key, under the element that
// the steps before it name; missing intermediate elements are not created.
// A name that is not an XML name (or that the namespace-aware loader would
// refuse, such as "a:b:c") is refused where it would enter the document, so
// that whatever is saved loads again; prefixed names stay allowed.
//
// Indices (GetObjectForKey, RemoveObjectForKey): -1 is the element at the key
// itself, n >= 0 its child element number n in document order, anything below
// -1 its first child element; only elements count.
//
// All text is UTF-8. Documents are written without byte-order mark, with
// "\n" line ends and, pretty-printed, one tab of indentation a level; every
// element keeps its attributes in their order, and namespace declarations and
// prefixes are written back as they were read (see UXMLWriter). Loading never
// fetches or reads an external DTD or entity.
//
// Copies of elements (Clone, GetObjectForKey, GetObjectsForKey) made on the
// thread that made the source document's name pool share that pool, so a
// container and its copies are used by one thread at a time as a group; a
// copy made on another thread takes a pool of its own, so a copy taken from
// a container another thread keeps (under that container's lock) may be used
// while that thread goes on with the source.
//
// A pool holds a fixed number of names. A document made by Create starts
// with a small one (one beside another such document may share that one's),
// and a write that needs more names than its pool holds moves the document
// to a pool twice as large first; so the many elements of a job that stay
// empty or hold a few attributes cost a few kilobytes each, not a pool of a
// thousand names.
class NXML : public NDataContainer {
    NDECLARE_DYNAMIC(NXML)

public:
    // SaveToStream option bits.
    static constexpr uint64_t kPrettyPrint = 0x01;
    static constexpr uint64_t kXMLDeclaration = 0x02;

    NXML();
    NXML(const NXML& other);
    ~NXML() override;

    using NDataContainer::GetMainAttributeByName;
    using NDataContainer::SetValueForKey;
    using NDataContainer::operator=;

    // Never throws: a failure answers false and, unless quiet, an exception
    // of the family goes to the error handler (QelInvalidArgumentException
    // for a folder path, QelFileNotFoundException for a missing file,
    // QelOpenFileException "<path> is not a regular file (a FIFO)" and the
    // like for what is no regular file or cannot be opened,
    // QelReadFileException for a file above kMaxFileBytes or one whose read
    // fails, and those of LoadFromStream). The file is opened once, without
    // following a link put in meanwhile, and read through that descriptor
    // as the parse goes.
    bool LoadFromFile(const std::string& path, bool quiet) override;
    // The most bytes a file LoadFromFile reads may hold: far above any
    // settings, colorations or job document.
    static constexpr uint64_t kMaxFileBytes = uint64_t(256) << 20;
    // On failure the container holds no document and an exception of the
    // family carries the parser's message: QelSAXParseException for text
    // that is not well-formed (or nests elements beyond any settings file's
    // depth), QelLogicException for other failures of the library,
    // QelRuntimeException for anything else.
    bool LoadFromStream(std::istream& input) override;
    // The same, leaving out the elements that stand at these positions
    // among all the document's elements in their order (the root 0, as
    // Count() counts them), each with all it holds: what a reader knows it
    // will never read need not be held. The positions ascend and none lies
    // inside another's element; the root is never left out.
    bool LoadFromStream(std::istream& input, const std::vector<uint64_t>& leaveOut);
    // -1, holding no document, for a root name that is not an XML name.
    int64_t Create(const std::string& rootName) override;
    // The same, the names in the pool of `beside` when that has room for the
    // root's (as a copy's are), else in a small pool of the document's own.
    int64_t CreateBeside(const std::string& rootName, const NXML& beside);
    // False without a document. QelPathNotFoundException when the file cannot
    // be opened, QelWriteFileException when it cannot be written,
    // QelRuntimeException when the writer fails (the file is then untouched).
    bool SaveToFile(const std::string& path) override;
    // kPrettyPrint and kXMLDeclaration; other bits are ignored. False without
    // a document; QelRuntimeException when the writer or the stream fails.
    bool SaveToStream(std::ostream& output, uint64_t options) override;

    bool GetObjectForKey(const std::string& key, NDataContainer& target, int32_t index) override;
    bool GetObjectsForKey(const std::string& key, NDataContainerArray& target) override;
    bool ForEachObjectForKey(const std::string& key,
                             const std::function<void(NDataContainer&)>& visit) override;
    // Appends copies of the entries' roots in order. False when the key names
    // nothing or an entry fails; the entries before it stay inserted.
    bool InsertObjectsIntoKey(const std::string& key, NDataContainerArray& objects) override;
    // A copy of the other's root, under its own name, replaces the element at
    // the key or is appended to the key's parent.
    bool SetObjectForKey(const std::string& key, NDataContainer& object) override;
    // Rebuilds the element at the key with the value as its only content,
    // keeping its attributes, or appends a new element under the key's parent.
    // False when the key's last step is not an XML name.
    bool SetValueForKey(const std::string& key, const std::string& value) override;
    // Sets an attribute whose name matches without regard to ASCII case
    // (keeping its spelling), or adds one. False, changing nothing, when a
    // listed name is not an XML name.
    bool SetAttributesForKey(const std::string& key, const NDataContainerAttributesList& attributes) override;
    bool GetAttributesForKey(const std::string& key, NDataContainerAttributesList& attributes) override;
    bool SetAttributeForKey(const std::string& key, const std::string& name,
                            const std::string& value) override;
    // The name matches exactly.
    bool RemoveAttributeForKey(const std::string& key, const std::string& name) override;
    bool RemoveAttributesForKey(const std::string& key) override;
    // The root itself cannot be removed.
    bool RemoveObjectForKey(const std::string& key, int32_t index) override;
    // Removes every child element whose name equals a listed one exactly.
    // When any went, so does the white space between the element's children
    // (unless the element holds other text or preserves its white space), so
    // that a document loaded, taken apart and written again keeps its layout.
    bool RemoveObjectForKey(const std::string& key, std::vector<std::string> names) override;
    // An empty key stands for the root. The callback's answer is ignored. The
    // names are collected before the first call, so the callback may change
    // or replace the document.
    bool EnumKeys(const std::string& key, EnumKeysCallback callback, void* context) override;
    // Elements of the whole document; 0 without one.
    int64_t Count() override;

    // Copies the other's root into a new document when the other is an NXML
    // with a root; otherwise nothing changes.
    void Clone(const NDataContainer& other) override;
    // True without a root, or for a root without any child node or attribute.
    bool Empty() override;

    // Poco::XML::SAXException without a document or root element.
    std::string GetMainKey() override;
    // The root's first child node when it is text or CDATA, else empty.
    std::string GetMainValue() override;
    // Null without a document; refilled on every call.
    NDataContainerAttributesList* GetMainAttributesPtr() override;
    // The first root attribute whose name matches without regard to ASCII case.
    bool GetMainAttributeByName(const std::string& name, std::string& value) override;

    bool GetObjectsForKeyWithBindings(const std::string& key, NDataContainerArray& target,
                                      const NDataContainerAttributesList& bindings) override;

    // The root element's name; false without one.
    virtual bool GetDocumentName(std::string& name);
    virtual NXML& operator=(const NXML& other);
    // Null without a document.
    virtual Poco::XML::NamePool* Pool();
    // As SetValueForKey, with the value in a CDATA section.
    virtual bool SetCDATAForKey(const std::string& key, const std::string& value);

    // The root's name and its attributes in their order, when the root holds
    // nothing else: no child node (text and comments included), no
    // namespace (no prefix, no declaration, no default namespace), no "." in
    // its name and no NUL in any name or value. False (the lists untouched)
    // otherwise or without a document. Such an element is written again
    // exactly by CreateFlat.
    bool GetFlatRoot(std::string& name, NDataContainerAttributesList& attributes) const;
    // Replaces the document by the root `name` holding `attributes` as they
    // are listed (names kept as spelled, none merged with another), over the
    // pool of `beside` when one is given and has room for them (as
    // CreateBeside), else over a small pool of its own. -1, holding no
    // document, for a name that is not an XML name.
    int64_t CreateFlat(const std::string& name, const NDataContainerAttributesList& attributes,
                       const NXML* beside);

    // Makes the container hold no document.
    void Init();

    // The text with the five XML special characters as entity references.
    static std::string xmlEncodeChars(const std::string& text);
    // Whether two names are equal without regard to ASCII letter case (in
    // every locale), as the look-ups of names compare them.
    static bool NamesEqual(std::string_view a, std::string_view b);

private:
    Poco::XML::Element* _getNodeFromKey(const std::string& key);
    // The element that the first count steps name, or null.
    Poco::XML::Element* _resolve(const std::vector<std::string>& steps, size_t count);
    static Poco::XML::Element* _findNode(Poco::XML::Node* parent, const std::string& step);
    static bool _getNodeAttributes(Poco::XML::Element* element, NDataContainerAttributesList& attributes);
    bool _setValueForKey(const std::string& key, const std::string& value, bool cdata);
    // The writes themselves, each raising Poco::PoolOverflowException before
    // it changes anything when the pool has no room for a name.
    bool _setValue(const std::string& key, const std::string& value, bool cdata);
    bool _setObject(const std::string& key, NDataContainer& object);
    bool _setAttributes(const std::string& key, const NDataContainerAttributesList& attributes);
    Poco::XML::Element* _addItemElement(const std::string& name,
                                        const NDataContainerAttributesList* attributes = nullptr,
                                        Poco::XML::Element* parent = nullptr);
    // Appends a text node, or a CDATA section, to the element (the root by default).
    bool _addItemText(const std::string& text, Poco::XML::Element* element = nullptr, bool cdata = false);
    Poco::XML::Element* _root() const;
    // The document as XML text; QelRuntimeException when it cannot be written.
    std::string _text(uint64_t options) const;
    // Replaces the document by one whose root is a deep copy of the element,
    // made over the element's name pool, of `poolSize` names, when the
    // calling thread is `poolThread`, the one whose documents share it; else
    // over a pool of the copy's own.
    void _adoptCopyOf(Poco::XML::Element* element, unsigned long poolSize, uint64_t poolThread);
    // A new document of the root `rootName` over `pool`, of `poolSize` names.
    void _createOver(const std::string& rootName, Poco::XML::NamePool* pool, unsigned long poolSize);
    // Moves the document to a pool of its own of `size` names; false (the
    // document as it was) without a root or beyond the largest pool.
    bool _movePool(unsigned long size);
    // Makes room before deep copies of `incoming` names go in, which the
    // library cannot undo when they run out of names half way: a small pool,
    // or one the copies could fill, is replaced by one of the document's own
    // with room for its names and theirs twice over.
    void _roomForCopies(unsigned long incoming);
    // Runs `write`, which changes nothing when it runs out of names; when
    // the pool has no room for a name it adds, the document moves to a pool
    // twice as large and `write` runs again.
    bool _roomy(const std::function<bool()>& write);
    // Frees what the operation took out of the document. The library keeps
    // every node it removes or replaces (an attribute, a child, an element
    // rebuilt) in the document's release pool until the document goes, so
    // that an element that drops the children it reads (a page its objects)
    // would go on holding them all. Called at the end of each operation that
    // takes nodes out, when no pointer to a removed node is left.
    void _releaseRemoved();

    NDataContainerAttributesList _mainAttributes;
    Poco::AutoPtr<Poco::XML::Document> _pDocument;
    // The names the document's pool holds, and the thread whose documents
    // share it (0: none).
    unsigned long _poolSize = 0;
    uint64_t _poolThread = 0;
};
