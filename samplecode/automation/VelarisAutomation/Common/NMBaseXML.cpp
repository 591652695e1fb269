/*
 * Reads, writes, compares and copies an object's attributes as UTF-8 text held in two XML
 * documents. The typed getters and setters convert to or from text and pass through the NString
 * overloads, which do the actual lookup or store. Setters change _data alone, while _defaults is
 * read as a fallback and replaced only when a whole object is copied. The comparisons go through
 * the getters, so a default counts like a written value. Data and SetData reach the documents
 * through the virtual _save and _load, where a subclass can add its own handling.
 */
#include "NMBaseXML.h"

#include "ULogFailure.h"

#include <sstream>

NIMPLEMENT_DYNAMIC(NMBaseXML, NBaseObject)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The root attribute of exactly that name.
bool rootAttribute(NXML& document, const std::string& name, std::string& value)
{
    const NDataContainerAttributesList* list = document.GetMainAttributesPtr();
    if (!list)
        return false;
    for (const auto& a : *list)
        if (a.name == name) {
            // The output is written only on a match; the getters rely on this to leave their
            // caller's value alone when the name is missing.
            value = a.value;
            return true;
        }
    return false;
}

bool hasRoot(NXML& document)
{
    std::string name;
    return document.GetDocumentName(name);
}

// dst becomes a copy of src, also when src holds no document.
void copyDocument(NXML& dst, const NXML& src)
{
    std::string name;
    // GetDocumentName is not const, hence the cast; src is just asked for its name. Without the
    // Init branch, dst would keep its earlier content when src is empty.
    if (const_cast<NXML&>(src).GetDocumentName(name))
        dst = src;
    else
        dst.Init();
}

bool readsTrue(const NString& text)
{
    // The whole text has to match, so "2" and "on" read as false.
    for (const char* yes : {"Y", "yes", "y", "true", "1"})
        if (text.CompareNoCase(yes) == 0)
            return true;
    return false;
}

} // namespace

NMBaseXML::NMBaseXML() = default;

NMBaseXML::NMBaseXML(NXML& data)
{
    try {
        // While this constructor runs, a subclass's _load cannot be reached, and the qualified
        // name says so. A subclass has to take out its own parts in its own constructor. A failure
        // is logged and the object still gets built.
        NMBaseXML::_load(data);
    } catch (const std::exception& e) {
        ULogFailure("base object not loaded", e);
    }
}

NMBaseXML::NMBaseXML(const char* text, unsigned length)
{
    NXML document;
    // Text that does not parse leaves the object with no data document, so Empty() is true
    // afterwards.
    if (ParseText(text, length, document))
        NMBaseXML::_load(document);
}

NMBaseXML::NMBaseXML(const NMBaseXML& other) : NBaseObject(other)
{
    _copy(other);
}

NMBaseXML::~NMBaseXML() = default;

bool NMBaseXML::ParseText(const char* text, unsigned length, NXML& out)
{
    // Cleared before the null check, so a reused out does not keep an older document when there is
    // no text.
    out.Init();
    if (!text)
        return false;
    try {
        // Takes exactly length bytes, so the text needs no terminating zero.
        std::istringstream input(std::string(text, length));
        return out.LoadFromStream(input);
    } catch (const std::exception& e) {
        ULogFailure("XML text not read", e);
        // Drops whatever was read before the exception.
        out.Init();
        return false;
    }
}

NXML NMBaseXML::Data()
{
    NXML out;
    _save(out);
    return out;
}

int NMBaseXML::SetData(NXML& data)
{
    return _load(data);
}

bool NMBaseXML::Empty()
{
    std::string name;
    return !_data.GetDocumentName(name);
}

bool NMBaseXML::AttributeForKey(const std::string& name, NString& value) const
{
    std::string text;
    // The defaults are searched only when the data document lacks the name. An attribute present
    // with an empty text still counts as found and hides its default.
    if (!rootAttribute(_data, name, text) && !rootAttribute(_defaults, name, text))
        return false;
    value = NString(text, kUTF8);
    return true;
}

bool NMBaseXML::AttributeForKey(const std::string& name, double* value) const
{
    NString text;
    // The null check comes first, so a null output gives false without a lookup. A true result
    // says that the attribute exists, not that its text is a number.
    if (!value || !AttributeForKey(name, text))
        return false;
    *value = text.DoubleValue();
    return true;
}

bool NMBaseXML::AttributeForKey(const std::string& name, float* value) const
{
    NString text;
    if (!value || !AttributeForKey(name, text))
        return false;
    *value = text.FloatValue();
    return true;
}

bool NMBaseXML::AttributeForKey(const std::string& name, int* value) const
{
    NString text;
    if (!value || !AttributeForKey(name, text))
        return false;
    *value = text.IntValue();
    return true;
}

bool NMBaseXML::AttributeForKey(const std::string& name, bool* value) const
{
    NString text;
    if (!value || !AttributeForKey(name, text))
        return false;
    *value = readsTrue(text);
    return true;
}

void NMBaseXML::_ensureRoot()
{
    // An existing root is kept, since creating a new one would lose the attributes already stored.
    if (!hasRoot(_data))
        _data.Create(MainKey());
}

bool NMBaseXML::SetAttributeForKey(const std::string& name, const NString& value)
{
    _ensureRoot();
    return _data.SetAttributeForKey(MainKey(), name, value.Data(kUTF8));
}

bool NMBaseXML::SetAttributeForKey(const std::string& name, const char* value)
{
    // Null is stored as an empty text, not as a removal, so the attribute then exists and hides
    // any default.
    return SetAttributeForKey(name, NString(value ? value : "", kUTF8));
}

bool NMBaseXML::SetAttributeForKey(const std::string& name, double value)
{
    NString text;
    text.InitWithDoubleFP(value);
    return SetAttributeForKey(name, text);
}

bool NMBaseXML::SetAttributeForKey(const std::string& name, float value)
{
    NString text;
    // Formatted as a float, not widened to double first, so 0.1f is not written with the extra
    // digits its double value would show.
    text.InitWithFloatFP(value);
    return SetAttributeForKey(name, text);
}

// There is no bool overload, so a bool is promoted to int and lands here: true is stored as "1",
// which the bool getter reads back as true.
bool NMBaseXML::SetAttributeForKey(const std::string& name, int value)
{
    NString text;
    text.InitWithInt(value);
    return SetAttributeForKey(name, text);
}

bool NMBaseXML::RemoveAttributeForKey(const std::string& name)
{
    std::string text;
    if (!rootAttribute(_data, name, text))
        return false;
    return _data.RemoveAttributeForKey(MainKey(), name);
}

namespace {

// Both missing: equal; one missing: different; else same(a, b).
template <typename T, typename Same>
bool compareBy(const NMBaseXML& a, const NMBaseXML& b, const std::string& name, Same same)
{
    // Both reads fall back to the defaults, so a value written in one object equals the same value
    // that is just a default in the other.
    NString textX, textY;
    const bool hasX = a.AttributeForKey(name, textX);
    const bool hasY = b.AttributeForKey(name, textY);
    if (!hasX || !hasY)
        return hasX == hasY;
    // The same text is the same value, also where it reads as no number.
    if (textX.Data() == textY.Data())
        return true;
    // Different texts can still be the same value: "1" and "1.0" are equal as doubles, "yes" and
    // "1" as bools.
    T x{}, y{};
    a.AttributeForKey(name, &x);
    b.AttributeForKey(name, &y);
    return same(x, y);
}

template <typename Same>
bool compareText(const NMBaseXML& a, const NMBaseXML& b, const std::string& name, Same same)
{
    NString x, y;
    const bool hasX = a.AttributeForKey(name, x);
    const bool hasY = b.AttributeForKey(name, y);
    if (!hasX || !hasY)
        return hasX == hasY;
    return same(x, y);
}

} // namespace

bool NMBaseXML::CompareAttributeForKey(const std::string& name, const NMBaseXML& other) const
{
    return compareText(*this, other, name,
                       [](const NString& x, const NString& y) { return x.Data() == y.Data(); });
}

bool NMBaseXML::CompareNoCaseAttributeForKey(const std::string& name, const NMBaseXML& other) const
{
    return compareText(*this, other, name,
                       [](const NString& x, const NString& y) { return x.CompareNoCase(y) == 0; });
}

bool NMBaseXML::CompareDoubleAttributeForKey(const std::string& name, const NMBaseXML& other) const
{
    // The value type is named because it cannot be deduced from the arguments. Equality is exact,
    // with no tolerance.
    return compareBy<double>(*this, other, name, [](double x, double y) { return x == y; });
}

bool NMBaseXML::CompareFloatAttributeForKey(const std::string& name, const NMBaseXML& other) const
{
    // Coarser than the double comparison: "0.1" and "0.1000000001" are different doubles but round
    // to the same float.
    return compareBy<float>(*this, other, name, [](float x, float y) { return x == y; });
}

bool NMBaseXML::CompareIntAttributeForKey(const std::string& name, const NMBaseXML& other) const
{
    return compareBy<int>(*this, other, name, [](int x, int y) { return x == y; });
}

bool NMBaseXML::CompareBoolAttributeForKey(const std::string& name, const NMBaseXML& other) const
{
    return compareBy<bool>(*this, other, name, [](bool x, bool y) { return x == y; });
}

void* NMBaseXML::WorkingProfileBySpace(unsigned) const
{
    return nullptr;
}

void* NMBaseXML::EmbeddedProfile(unsigned) const
{
    return nullptr;
}

void NMBaseXML::UpdateChecksum(NChecksum*) const {}

NMBaseXML& NMBaseXML::operator=(const NMBaseXML& other)
{
    if (&other != this)
        _copy(other);
    return *this;
}

void NMBaseXML::_copy(const NMBaseXML& other)
{
    // Both documents are replaced, so the copy also falls back to the other object's defaults, and
    // an empty source empties this one.
    copyDocument(_data, other._data);
    copyDocument(_defaults, other._defaults);
}

bool NMBaseXML::ObjectForKey(const std::string& key, NXML& out)
{
    // The path starts at the root's name: with this class's MainKey, the key "Item" becomes
    // "BaseObject.Item".
    const std::string path = MainKey() + "." + key;
    return _data.GetObjectForKey(path, out, -1) || _defaults.GetObjectForKey(path, out, -1);
}

bool NMBaseXML::SetObjectForKey(const std::string& key, NXML& object)
{
    // The path begins at the root, so an object that is still empty needs one before the child can
    // be placed.
    _ensureRoot();
    return _data.SetObjectForKey(MainKey() + "." + key, object);
}

void NMBaseXML::_save(NXML& out) const
{
    copyDocument(out, _data);
    // An empty object is saved with a bare root, which also gives the defaults an element to go
    // into. The root is made in out, so _data stays empty.
    if (!hasRoot(out))
        out.Create(MainKey());
    const NDataContainerAttributesList* defaults = _defaults.GetMainAttributesPtr();
    if (!defaults)
        return;
    // The list is refilled by every call, so it is copied first.
    const NDataContainerAttributesList wanted = *defaults;
    std::string key;
    // Asks for the root's actual name, because a loaded document's root may be named otherwise
    // than MainKey().
    out.GetDocumentName(key);
    for (const auto& a : wanted) {
        std::string present;
        // Values already there win: with a="1" in the data and a="0", b="2" as defaults, the
        // result holds a="1" and b="2".
        if (!rootAttribute(out, a.name, present))
            out.SetAttributeForKey(key, a.name, a.value);
    }
}

int NMBaseXML::_load(NXML& in)
{
    // The earlier data is replaced, not merged, and the defaults stay as they are. An input
    // without a document empties the data, and the result is 0 then too.
    copyDocument(_data, in);
    return 0;
}
