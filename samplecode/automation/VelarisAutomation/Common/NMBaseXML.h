#pragma once

// NMBaseXML: an object whose attributes live in an XML document (the data
// document, root element named by MainKey) with a second document of
// defaults behind it. Readers see the data document's attribute, else the
// default; a save writes the data document with every missing default
// added after the data's own attributes, so the file always names every
// attribute the class knows. Whatever a loaded document held beyond what a
// subclass takes out (unknown attributes, other child elements) stays in the
// data document and is written back.
//
// Attribute names compare exactly; values are UTF-8 texts. Numbers are
// written by the foundation string's formatting (integers in decimal, reals
// in their shortest form).

#include "NBaseObject.h"
#include "NChecksum.h"
#include "NString.h"
#include "NXML.h"

#include <string>

class NMBaseXML : public NBaseObject {
    NDECLARE_DYNAMIC(NMBaseXML)
public:
    NMBaseXML();
    explicit NMBaseXML(NXML& data);
    NMBaseXML(const char* text, unsigned length);
    NMBaseXML(const NMBaseXML& other);
    ~NMBaseXML() override;

    virtual std::string MainKey() const { return "BaseObject"; }
    // A new document written by _save.
    virtual NXML Data();
    // _load; its result.
    virtual int SetData(NXML& data);
    // True when the data document has no element at MainKey.
    virtual bool Empty();

    // The data document's attribute, else the default; false when neither
    // has it (the output is then untouched).
    virtual bool AttributeForKey(const std::string& name, NString& value) const;
    virtual bool AttributeForKey(const std::string& name, double* value) const;
    virtual bool AttributeForKey(const std::string& name, float* value) const;
    virtual bool AttributeForKey(const std::string& name, int* value) const;
    // "Y", "yes", "y", "true" and "1" (any case) read as true, anything else false.
    virtual bool AttributeForKey(const std::string& name, bool* value) const;
    virtual bool SetAttributeForKey(const std::string& name, const NString& value);
    virtual bool SetAttributeForKey(const std::string& name, const char* value);
    virtual bool SetAttributeForKey(const std::string& name, double value);
    virtual bool SetAttributeForKey(const std::string& name, float value);
    virtual bool SetAttributeForKey(const std::string& name, int value);
    // True when the data document had it (the default shows through again).
    virtual bool RemoveAttributeForKey(const std::string& name);
    // Both missing: equal; one missing: different; else compared as named.
    virtual bool CompareAttributeForKey(const std::string& name, const NMBaseXML& other) const;
    virtual bool CompareNoCaseAttributeForKey(const std::string& name, const NMBaseXML& other) const;
    virtual bool CompareDoubleAttributeForKey(const std::string& name, const NMBaseXML& other) const;
    virtual bool CompareFloatAttributeForKey(const std::string& name, const NMBaseXML& other) const;
    virtual bool CompareIntAttributeForKey(const std::string& name, const NMBaseXML& other) const;
    virtual bool CompareBoolAttributeForKey(const std::string& name, const NMBaseXML& other) const;
    // No profiles in the model.
    virtual void* WorkingProfileBySpace(unsigned space) const;
    virtual void* EmbeddedProfile(unsigned space) const;
    // Adds nothing; subclasses feed their attributes.
    virtual void UpdateChecksum(NChecksum* checksum) const;
    virtual NMBaseXML& operator=(const NMBaseXML& other);

    // The child element at MainKey.key, from the data document, else the defaults.
    bool ObjectForKey(const std::string& key, NXML& out);
    bool SetObjectForKey(const std::string& key, NXML& object);

    // Parses XML text; false (out empty) when it does not parse.
    static bool ParseText(const char* text, unsigned length, NXML& out);

protected:
    // out: a copy of the data document (root made when missing) with the
    // defaults it lacks added.
    virtual void _save(NXML& out) const;
    // The data document becomes a copy of in; 0.
    virtual int _load(NXML& in);
    void _copy(const NMBaseXML& other);
    // Creates the data document's root when there is none.
    void _ensureRoot();

    mutable NXML _data;
    mutable NXML _defaults;
};
