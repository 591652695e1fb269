#pragma once

// NVirtualBaseXML: the base of every element of the fabric simulation model
// (the model, its panels and each panel's texture, colour and grids): an
// object whose state is one XML element named by MainKey().
//
// Two documents: the data document (what was loaded or set) and the
// defaults document (the attributes the element has when nothing set them,
// filled by each class's _init). Reads look in the data first and fall back
// on the defaults; writes go to the data only; a save writes the data
// completed with every default attribute it lacks, in the defaults' order,
// never overwriting one that the data carries. Attributes and children the
// model does not know stay in the data and are written back unchanged.
//
// Child elements are addressed by dotted keys below the element:
// MainKey() + "." + key.
//
// Nothing here throws to the caller: loads and saves swallow failures,
// lookups answer false. Bytes that are no well-formed XML leave the element
// empty, so it answers every attribute from its defaults.
//
// The destructor is virtual, so an element may be destroyed through any of
// its classes.

#include "NString.h"
#include "NXML.h"

#include <string>

class NVirtualBaseXML {
public:
    NVirtualBaseXML();
    // Both documents empty, then this class's SetData.
    explicit NVirtualBaseXML(NXML& xml);
    // The bytes (no final zero needed) parsed as an XML document and set as
    // the data when they parse; otherwise the element stays empty.
    NVirtualBaseXML(const char* bytes, unsigned length);
    NVirtualBaseXML(const NVirtualBaseXML& other);
    virtual ~NVirtualBaseXML();

    virtual std::string MainKey() const = 0;
    // A new document filled by _save.
    virtual NXML Data();
    // _load of the document.
    virtual void SetData(NXML& xml);
    // False when the data document holds the element MainKey().
    virtual bool Empty();
    virtual NVirtualBaseXML& operator=(const NVirtualBaseXML& other);

    // The element at MainKey() + "." + key, from the data, else from the
    // defaults, as a new document rooted at a copy of it. False, with `out`
    // untouched, when neither has it.
    bool ObjectForKey(const std::string& key, NXML& out);
    // The root attribute of the data, else of the defaults, as UTF-8 text.
    bool AttributeForKey(const std::string& name, NString& value);
    // The text as a number; *value stays as the caller preset it when the
    // attribute is found nowhere.
    bool AttributeForKey(const std::string& name, double* value);
    bool AttributeForKey(const std::string& name, float* value);
    bool AttributeForKey(const std::string& name, int* value);

    // Writes to the data document, created with the root MainKey() when it
    // has none; the answer is NXML's.
    bool SetObjectForKey(const std::string& key, NXML& object);
    bool SetAttributeForKey(const std::string& name, const NString& value);
    bool SetAttributeForKey(const std::string& name, const char* value);
    // The shortest decimal form.
    bool SetAttributeForKey(const std::string& name, double value);
    bool SetAttributeForKey(const std::string& name, float value);
    bool SetAttributeForKey(const std::string& name, int value);

protected:
    // Fills the defaults document; nothing here.
    virtual void _init();
    // Both documents become copies of the other's.
    virtual void _copy(const NVirtualBaseXML& other);
    // The data document becomes a copy of xml; on failure it stays as it was.
    virtual void _load(NXML& xml);
    // out: the data document (root MainKey() when it has none) with the
    // missing defaults added. A failure ends the save with what was written.
    virtual void _save(NXML& out);
    virtual void _dispose();

    // Whether the document has a root element.
    static bool _hasRoot(const NXML& xml);
    // Makes `to` a copy of `from`, or empty when `from` has no root.
    static void _assign(NXML& to, const NXML& from);
    // The bytes parsed as a document; false when they are no XML.
    static bool _parse(const char* bytes, unsigned length, NXML& out);
    // The data document, made with the root MainKey() when it has none.
    NXML& _dataWithRoot();

    NXML _data;
    NXML _defaults;
};
