/*
 * Holds an element's state in a data document and a defaults document and gives typed access to
 * both. Lookups try the data first and then the defaults, while setters touch only the data,
 * creating its root on first use. The number overloads all pass through the text overloads, so the
 * lookup order and the encoding are decided in one place. Derived classes take part through
 * MainKey, _init, _load, _copy and _save. Exceptions derived from std::exception are logged or
 * turned into a false answer.
 */
#include "NVirtualBaseXML.h"
#include "ULogFailure.h"

#include <sstream>

NVirtualBaseXML::NVirtualBaseXML()
{
    // Virtual calls do not reach a derived class during construction, so each derived constructor
    // has to run its own _init.
    NVirtualBaseXML::_init();
}

NVirtualBaseXML::NVirtualBaseXML(NXML& xml)
{
    // Nothing on this path may call MainKey(), which is still pure virtual while the base is being
    // built.
    NVirtualBaseXML::SetData(xml);
}

NVirtualBaseXML::NVirtualBaseXML(const char* bytes, unsigned length)
{
    NXML parsed;
    if (_parse(bytes, length, parsed))
        NVirtualBaseXML::SetData(parsed);
}

NVirtualBaseXML::NVirtualBaseXML(const NVirtualBaseXML& other)
{
    NVirtualBaseXML::_copy(other);
}

NVirtualBaseXML::~NVirtualBaseXML() = default;

NVirtualBaseXML& NVirtualBaseXML::operator=(const NVirtualBaseXML& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

bool NVirtualBaseXML::_hasRoot(const NXML& xml)
{
    std::string name;
    return const_cast<NXML&>(xml).GetDocumentName(name);
}

void NVirtualBaseXML::_assign(NXML& to, const NXML& from)
{
    if (&to == &from)
        return;
    // A source without a root resets the target instead of being copied, so the target never keeps
    // old content.
    if (_hasRoot(from))
        to = from;
    else
        to.Init();
}

bool NVirtualBaseXML::_parse(const char* bytes, unsigned length, NXML& out)
{
    if (!bytes)
        return false;
    try {
        // The string is built from the given length, which is why the bytes need no terminator.
        std::istringstream stream(std::string(bytes, length));
        // Text that loads but yields no root element counts as a failure too.
        return out.LoadFromStream(stream) && _hasRoot(out);
    } catch (...) {
        return false;
    }
}

NXML& NVirtualBaseXML::_dataWithRoot()
{
    // The setters address paths below the root, so it has to exist before they write.
    if (!_hasRoot(_data))
        _data.Create(MainKey());
    return _data;
}

void NVirtualBaseXML::_init() {}

void NVirtualBaseXML::_dispose() {}

void NVirtualBaseXML::_copy(const NVirtualBaseXML& other)
{
    try {
        _assign(_data, other._data);
        _assign(_defaults, other._defaults);
    } catch (const std::exception& e) {
        ULogFailure("simulation element not copied", e);
    }
}

void NVirtualBaseXML::_load(NXML& xml)
{
    try {
        // Copied aside first, so that a failing copy leaves the data as it was.
        NXML copy;
        // Loading a document without a root therefore clears the data.
        _assign(copy, xml);
        _assign(_data, copy);
    } catch (const std::exception& e) {
        ULogFailure("simulation element not loaded", e);
    }
}

void NVirtualBaseXML::SetData(NXML& xml)
{
    _load(xml);
}

void NVirtualBaseXML::_save(NXML& out)
{
    try {
        const std::string key = MainKey();
        // Whatever out held before is replaced.
        _assign(out, _data);
        if (!_hasRoot(out))
            out.Create(key);
        // With no defaults document the data alone is the result.
        if (!_hasRoot(_defaults))
            return;
        const NDataContainerAttributesList* list = _defaults.GetMainAttributesPtr();
        if (!list)
            return;
        // A copy: the defaults' list is refilled on every call.
        const NDataContainerAttributesList defaults = *list;
        for (const NDataContainerAttributes& attribute : defaults) {
            // Only the presence of the attribute matters, not its text: a panel whose data has
            // Light at 128 keeps it, while a missing Contrast is added as 0.
            std::string present;
            if (!_hasRoot(_data) || !_data.GetMainAttributeByName(attribute.name, present))
                out.SetAttributeForKey(key, attribute.name, attribute.value);
        }
    } catch (const std::exception& e) {
        ULogFailure("simulation element defaults not saved", e);
    }
}

NXML NVirtualBaseXML::Data()
{
    NXML out;
    // The virtual call lets a derived class add its members, and the caller gets a separate
    // document whose changes do not reach this element.
    _save(out);
    return out;
}

bool NVirtualBaseXML::Empty()
{
    try {
        NXML scratch;
        // Defaults do not count, so an element that answers attributes from them can still be
        // empty. The lookup goes by name, so a root called something else counts as empty as well.
        return !(_hasRoot(_data) && _data.GetObjectForKey(MainKey(), scratch, -1));
    } catch (...) {
        return true;
    }
}

bool NVirtualBaseXML::ObjectForKey(const std::string& key, NXML& out)
{
    try {
        const std::string path = MainKey() + "." + key;
        // The lookup fills a local document, which keeps out untouched when both searches fail.
        NXML found;
        if ((_hasRoot(_data) && _data.GetObjectForKey(path, found, -1)) ||
            (_hasRoot(_defaults) && _defaults.GetObjectForKey(path, found, -1))) {
            out = found;
            return true;
        }
    } catch (const std::exception& e) {
        ULogFailure("simulation element child not read", e);
    }
    return false;
}

bool NVirtualBaseXML::AttributeForKey(const std::string& name, NString& value)
{
    try {
        std::string text;
        if ((_hasRoot(_data) && _data.GetMainAttributeByName(name, text)) ||
            (_hasRoot(_defaults) && _defaults.GetMainAttributeByName(name, text))) {
            // SetAttributeForKey stores text as UTF-8, and the same encoding is needed to read it
            // back.
            value.Assign(text, NString::kEncodingUTF8);
            return true;
        }
    } catch (const std::exception& e) {
        ULogFailure("simulation element attribute not read", e);
    }
    return false;
}

bool NVirtualBaseXML::AttributeForKey(const std::string& name, double* value)
{
    NString text;
    // Returning before the assignment is what lets callers preset a fallback in *value.
    if (!AttributeForKey(name, text))
        return false;
    *value = text.DoubleValue();
    return true;
}

bool NVirtualBaseXML::AttributeForKey(const std::string& name, float* value)
{
    NString text;
    if (!AttributeForKey(name, text))
        return false;
    *value = text.FloatValue();
    return true;
}

bool NVirtualBaseXML::AttributeForKey(const std::string& name, int* value)
{
    NString text;
    if (!AttributeForKey(name, text))
        return false;
    *value = text.IntValue();
    return true;
}

bool NVirtualBaseXML::SetObjectForKey(const std::string& key, NXML& object)
{
    try {
        return _dataWithRoot().SetObjectForKey(MainKey() + "." + key, object);
    } catch (...) {
        return false;
    }
}

bool NVirtualBaseXML::SetAttributeForKey(const std::string& name, const NString& value)
{
    try {
        // The argument order matters for evaluation only in that _dataWithRoot() has given the
        // document its root before the write begins.
        return _dataWithRoot().SetAttributeForKey(MainKey(), name, value.Data(NString::kEncodingUTF8));
    } catch (...) {
        return false;
    }
}

bool NVirtualBaseXML::SetAttributeForKey(const std::string& name, const char* value)
{
    return SetAttributeForKey(name, NString(value));
}

bool NVirtualBaseXML::SetAttributeForKey(const std::string& name, double value)
{
    NString text;
    text.InitWithDoubleFP(value);
    return SetAttributeForKey(name, text);
}

// A float passed on as a double would be written with the digits of its inexact value, 0.1 as
// 0.10000000149011612.
bool NVirtualBaseXML::SetAttributeForKey(const std::string& name, float value)
{
    NString text;
    text.InitWithFloatFP(value);
    return SetAttributeForKey(name, text);
}

// Without this overload an int argument, as in the panel's SetLevel, would be ambiguous between
// double and float.
bool NVirtualBaseXML::SetAttributeForKey(const std::string& name, int value)
{
    NString text;
    text.InitWithInt(value);
    return SetAttributeForKey(name, text);
}
