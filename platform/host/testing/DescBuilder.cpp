/*
 * Turns four-character texts into 32-bit codes and appends the reference elements, list items and
 * descriptor entries that use them. The chained methods change their own object and return it, so
 * elements and items keep the order of the calls.
 */
#include "DescBuilder.h"

#include "HostError.h"
#include "qelsdk/PIActions.h"

namespace qelhost::testing {

uint32_t code(const std::string& t)
{
    if (t.size() != 4)
        throw HostError(kErrParam, "not four characters: " + t);
    // The first character lands in the highest byte: "Trgt" gives 0x54726774. The uint8_t casts
    // keep a character above 127 from spreading its sign over the other bytes.
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
           uint32_t(uint8_t(t[3]));
}

Ref& Ref::cls(const std::string& c)
{
    _r.elements.push_back({code(c), formClass, 0, 0, {}});
    return *this;
}
Ref& Ref::index(const std::string& c, uint32_t i)
{
    _r.elements.push_back({code(c), formIndex, i, 0, {}});
    return *this;
}
Ref& Ref::id(const std::string& c, uint32_t i)
{
    _r.elements.push_back({code(c), formIdentifier, i, 0, {}});
    return *this;
}
Ref& Ref::name(const std::string& c, const std::string& n)
{
    _r.elements.push_back({code(c), formName, 0, 0, n});
    return *this;
}
Ref& Ref::enumerated(const std::string& c, const std::string& type, const std::string& value)
{
    // The type code takes the slot that the index, identifier or property key has in the other
    // forms.
    _r.elements.push_back({code(c), formEnumerated, code(type), code(value), {}});
    return *this;
}
Ref& Ref::prop(const std::string& c, const std::string& key) { return prop(c, code(key)); }
Ref& Ref::prop(const std::string& c, uint32_t key)
{
    _r.elements.push_back({code(c), formProperty, key, 0, {}});
    return *this;
}

ListB& ListB::i(int32_t v)
{
    _l.items.push_back(Item::integer(v));
    return *this;
}
ListB& ListB::ref(const Ref& r)
{
    _l.items.push_back(Item::reference(r.get()));
    return *this;
}
ListB& ListB::obj(const std::string& cls, const Desc& d)
{
    _l.items.push_back(Item::object(code(cls), d.get()));
    return *this;
}

Desc& Desc::ptr(const std::string& key, const void* p)
{
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(p));
    double v;
    // Copies the bits and does not convert the number, so a reader must copy them back the same
    // way to regain the address.
    std::memcpy(&v, &bits, sizeof v);
    return put(key, Item::real(v));
}

std::string enumValue(const Descriptor& d, const std::string& key)
{
    const Item* i = d.find(code(key));
    if (!i)
        return "";
    // An item of another type answers the same empty text as a missing key.
    if (const auto* e = std::get_if<EnumValue>(&i->value))
        return fourCCText(e->value);
    return "";
}

} // namespace qelhost::testing
