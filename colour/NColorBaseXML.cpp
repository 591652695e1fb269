/*
 * Keeps one XML element as the state of an object and gives typed access to its attributes and
 * child objects. Two elements share the work: _data holds what was loaded or set, _defaults
 * supplies fallbacks that lookups consult second and that saving merges in. Loading replaces _data
 * as a whole, the setters write to _data alone, and Data builds a new element from both. Keys are
 * built from MainKey, so a document that does not answer to that key counts as empty. The numeric
 * and boolean accessors and the comparisons go through the string form of AttributeForKey, so they
 * see defaults as well.
 */
#include "NColorBaseXML.h"
#include "ULogFailure.h"

NIMPLEMENT_DYNAMIC(NColorBaseXML, NBaseObject)

NColorBaseXML::NColorBaseXML() = default;

NColorBaseXML::NColorBaseXML(NXML& element)
{
    try {
        // Only the base's reading can run while the base is being built.
        NColorBaseXML::SetData(element);
    } catch (...) {
        // The exception stops here: construction still succeeds and leaves an object without a
        // document, for which Empty gives true.
        _data.Init();
    }
}

// The text needs no terminating zero, but length bytes must be readable. Null text, or text that
// does not parse, leaves the object without a document.
NColorBaseXML::NColorBaseXML(const char* text, unsigned length)
{
    if (!text)
        return;
    try {
        NXML parsed;
        if (parsed.SetAsString(std::string(text, length)))
            NColorBaseXML::SetData(parsed);
    } catch (...) {
        _data.Init();
    }
}

NColorBaseXML::NColorBaseXML(const NColorBaseXML& other) : NBaseObject(other)
{
    _copy(other);
}

NColorBaseXML::~NColorBaseXML() = default;

NColorBaseXML& NColorBaseXML::operator=(const NColorBaseXML& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

void NColorBaseXML::_init() {}

void NColorBaseXML::_dispose() {}

void NColorBaseXML::_copy(const NColorBaseXML& other)
{
    // Both elements go through _assign, so one without a document in the source clears its
    // counterpart here instead of leaving old content behind.
    _assign(_data, other._data);
    _assign(_defaults, other._defaults);
}

bool NColorBaseXML::_hasDocument(const NXML& xml)
{
    std::string name;
    // Having a document name is the test for having content; the name itself is dropped. The cast
    // is there because callers hold const elements.
    return const_cast<NXML&>(xml).GetDocumentName(name);
}

void NColorBaseXML::_assign(NXML& to, const NXML& from)
{
    if (&to == &from)
        return;
    if (_hasDocument(from))
        to = from;
    else
        to.Init();
}

// Replaces the text of an existing element and keeps its children; a key that finds nothing gives
// false and creates nothing.
bool NColorBaseXML::_setTextForKey(NXML& xml, const std::string& key, const std::string& text, bool cdata)
{
    NXML element;
    std::string name;
    if (!xml.GetObjectForKey(key, element, -1) || !element.GetDocumentName(name))
        return false;
    // Setting the text rebuilds the element under the key's spelling and
    // without its children: it is named as it was, and they go back after it.
    const size_t dot = key.rfind('.');
    // Only the last part of the key takes the element's own name: key "A.b" finding an element
    // named "B" becomes "A.B", and a key "b" without a dot becomes "B".
    const std::string spelled = dot == std::string::npos ? name : key.substr(0, dot + 1) + name;
    NDataContainerArray children;
    // The children have to be collected before the text is set, since setting it discards them.
    xml.GetObjectsForKey(spelled, children);
    if (!(cdata ? xml.SetCDATAForKey(spelled, text) : xml.SetValueForKey(spelled, text)))
        return false;
    // False at this point means the children did not go back, while the new text is already in
    // place.
    return children.empty() || xml.InsertObjectsIntoKey(spelled, children);
}

bool NColorBaseXML::_saveMember(NXML& output, const std::string& root, const char* child,
                                NColorBaseXML& member)
{
    // An empty member counts as success and adds no child. Empty ignores defaults, so a member
    // that has nothing but default attributes is not written either.
    if (member.Empty())
        return true;
    NXML element = member.Data();
    return output.SetObjectForKey(root + "." + child, element);
}

std::string NColorBaseXML::MainKey() const
{
    return "BaseObject";
}

// --- Loading and saving ---------------------------------------------------------

int32_t NColorBaseXML::_load(NXML& element)
{
    try {
        // An element without a document clears _data and is still a normal load. The result is 0
        // even when the copy throws a standard exception, which shows only in the log; any other
        // exception passes on to the caller.
        _assign(_data, element);
    } catch (const std::exception& e) {
        ULogFailure("element not loaded", e);
    }
    return 0;
}

int32_t NColorBaseXML::SetData(NXML& element)
{
    _load(element);
    return 0;
}

void NColorBaseXML::_save(NXML& output)
{
    try {
        const std::string key = MainKey();
        output = _data;
        // The root must exist before the defaults are merged, because the attributes below are set
        // on it by key.
        if (!_hasDocument(output))
            output.Create(key);
        if (!_hasDocument(_defaults))
            return;
        const NDataContainerAttributesList* defaults = _defaults.GetMainAttributesPtr();
        if (!defaults)
            return;
        // A copy: the list belongs to the defaults element and is refilled on use.
        const NDataContainerAttributesList list = *defaults;
        for (const NDataContainerAttributes& attribute : list) {
            std::string present;
            // Stored attributes win over defaults. With Name="A" stored and defaults Name="B" and
            // Type="C", the output has Name="A" and Type="C". Only the output gains the defaults;
            // _data stays as it was.
            if (!output.GetMainAttributeByName(attribute.name, present))
                output.SetAttributeForKey(key, attribute.name, attribute.value);
        }
    } catch (const std::exception& e) {
        ULogFailure("default attributes not saved", e);
    }
}

NXML NColorBaseXML::Data()
{
    NXML output;
    // The qualified call runs this class's _save and no override of it.
    NColorBaseXML::_save(output);
    return output;
}

// --- Element queries ------------------------------------------------------------

bool NColorBaseXML::Empty() const
{
    try {
        if (!_hasDocument(_data))
            return true;
        NXML scratch;
        // The root is looked up by MainKey, so a document under another key is empty here too. A
        // lookup that throws also reports empty.
        return !_data.GetObjectForKey(MainKey(), scratch, -1);
    } catch (...) {
        return true;
    }
}

bool NColorBaseXML::ObjectForKey(const std::string& key, NXML& element) const
{
    // The caller's key is relative to the root: "Alias" is looked up as "BaseObject.Alias" when
    // MainKey gives "BaseObject".
    const std::string dotted = MainKey() + "." + key;
    if (_hasDocument(_data) && _data.GetObjectForKey(dotted, element, -1))
        return true;
    return _hasDocument(_defaults) && _defaults.GetObjectForKey(dotted, element, -1);
}

bool NColorBaseXML::SetObjectForKey(const std::string& key, NXML& element)
{
    const std::string main = MainKey();
    // The first write to an object without a document creates the root that the dotted key starts
    // from.
    if (!_hasDocument(_data))
        _data.Create(main);
    return _data.SetObjectForKey(main + "." + key, element);
}

// --- Attributes ------------------------------------------------------------------

bool NColorBaseXML::_attributeOf(NXML& xml, const std::string& name, std::string& value)
{
    return _hasDocument(xml) && xml.GetMainAttributeByName(name, value);
}

bool NColorBaseXML::AttributeForKey(const std::string& name, NString& value) const
{
    std::string text;
    // The defaults are asked only when _data lacks the attribute, so a stored empty text still
    // hides a default. When neither has it, value is left untouched.
    if (!_attributeOf(_data, name, text) && !_attributeOf(_defaults, name, text))
        return false;
    value.Assign(text, NString::kEncodingUTF8);
    return true;
}

bool NColorBaseXML::AttributeForKey(const std::string& name, double* value) const
{
    NString text;
    if (!AttributeForKey(name, text))
        return false;
    // A null pointer turns the call into a test for presence. True means that the attribute
    // exists, not that its text is a number.
    if (value)
        *value = text.DoubleValue();
    return true;
}

bool NColorBaseXML::AttributeForKey(const std::string& name, float* value) const
{
    NString text;
    if (!AttributeForKey(name, text))
        return false;
    if (value)
        *value = text.FloatValue();
    return true;
}

bool NColorBaseXML::AttributeForKey(const std::string& name, int* value) const
{
    NString text;
    if (!AttributeForKey(name, text))
        return false;
    if (value)
        *value = text.IntValue();
    return true;
}

bool NColorBaseXML::BoolFromText(const std::string& text)
{
    const NString value(text, NString::kEncodingUTF8);
    // The comparison ignores case, so "YES" and "True" count as true. Other text, such as "on" or
    // "2", is false.
    for (const char* yes : {"Y", "yes", "y", "true", "1"})
        if (value.CompareNoCase(yes) == 0)
            return true;
    return false;
}

bool NColorBaseXML::AttributeForKey(const std::string& name, bool* value) const
{
    NString text;
    if (!AttributeForKey(name, text))
        return false;
    if (value)
        *value = BoolFromText(text.Data());
    return true;
}

bool NColorBaseXML::SetAttributeForKey(const std::string& name, const NString& value)
{
    const std::string main = MainKey();
    if (!_hasDocument(_data))
        _data.Create(main);
    // Written as UTF-8, the encoding in which AttributeForKey reads the text back.
    return _data.SetAttributeForKey(main, name, value.Data(NString::kEncodingUTF8));
}

bool NColorBaseXML::SetAttributeForKey(const std::string& name, const char* value)
{
    NString text;
    // Null is written as empty text; taking an attribute away is the job of RemoveAttributeForKey.
    text.Assign(value ? value : "");
    return SetAttributeForKey(name, text);
}

bool NColorBaseXML::SetAttributeForKey(const std::string& name, double value)
{
    NString text;
    text.InitWithDoubleFP(value);
    return SetAttributeForKey(name, text);
}

bool NColorBaseXML::SetAttributeForKey(const std::string& name, float value)
{
    NString text;
    text.InitWithFloatFP(value);
    return SetAttributeForKey(name, text);
}

bool NColorBaseXML::SetAttributeForKey(const std::string& name, int value)
{
    NString text;
    text.InitWithInt(value);
    return SetAttributeForKey(name, text);
}

// Works on _data alone: after a successful removal AttributeForKey can still return a value, then
// from the defaults.
bool NColorBaseXML::RemoveAttributeForKey(const std::string& name)
{
    if (!_hasDocument(_data))
        return false;
    const NDataContainerAttributesList* attributes = _data.GetMainAttributesPtr();
    if (!attributes)
        return false;
    const NString wanted(name, NString::kEncodingUTF8);
    for (const NDataContainerAttributes& attribute : *attributes) {
        // The name matches in any case, but removal uses the stored spelling. Only the first match
        // goes, and the loop must end there because the list it walks does not survive the call.
        if (wanted.CompareNoCase(attribute.name) == 0) {
            // Copied: the list is refilled by the next query of the element.
            const std::string stored = attribute.name;
            return _data.RemoveAttributeForKey(MainKey(), stored);
        }
    }
    return false;
}

// --- Comparisons -------------------------------------------------------------------

template <typename Same>
bool NColorBaseXML::_compare(const std::string& name, const NColorBaseXML& other, Same same) const
{
    NString mine, theirs;
    const bool haveMine = AttributeForKey(name, mine);
    const bool haveTheirs = other.AttributeForKey(name, theirs);
    // Absent on both sides counts as equal, absent on one side as different; same runs only when
    // both texts exist. A default on either side counts as present.
    if (!haveMine || !haveTheirs)
        return haveMine == haveTheirs;
    return same(mine, theirs);
}

bool NColorBaseXML::CompareAttributeForKey(const std::string& name, const NColorBaseXML& other) const
{
    return _compare(name, other, [](const NString& a, const NString& b) { return a.Compare(b) == 0; });
}

bool NColorBaseXML::CompareNoCaseAttributeForKey(const std::string& name, const NColorBaseXML& other) const
{
    return _compare(name, other, [](const NString& a, const NString& b) { return a.CompareNoCase(b) == 0; });
}

bool NColorBaseXML::CompareDoubleAttributeForKey(const std::string& name, const NColorBaseXML& other) const
{
    // Compares the numbers and not their spelling: "1" and "1.0" are equal here but differ in
    // CompareAttributeForKey. The match is exact, without a tolerance.
    return _compare(name, other,
                    [](const NString& a, const NString& b) { return a.DoubleValue() == b.DoubleValue(); });
}

bool NColorBaseXML::CompareFloatAttributeForKey(const std::string& name, const NColorBaseXML& other) const
{
    return _compare(name, other,
                    [](const NString& a, const NString& b) { return a.FloatValue() == b.FloatValue(); });
}

bool NColorBaseXML::CompareIntAttributeForKey(const std::string& name, const NColorBaseXML& other) const
{
    return _compare(name, other,
                    [](const NString& a, const NString& b) { return a.IntValue() == b.IntValue(); });
}

bool NColorBaseXML::CompareBoolAttributeForKey(const std::string& name, const NColorBaseXML& other) const
{
    return _compare(name, other, [](const NString& a, const NString& b) {
        // "yes" equals "1", and two different texts that both read as false are equal too. An
        // absent attribute still differs from one that says "false".
        return BoolFromText(a.Data()) == BoolFromText(b.Data());
    });
}

// --- Profiles and checksum ------------------------------------------------------------

void* NColorBaseXML::WorkingProfileBySpace(unsigned)
{
    // Null for every space, so callers must be ready to get no profile.
    return nullptr;
}

void* NColorBaseXML::EmbeddedProfile(unsigned)
{
    return nullptr;
}

// Adds nothing: at this level neither the stored element nor the defaults influence the checksum.
void NColorBaseXML::UpdateChecksum(NChecksum*) {}
