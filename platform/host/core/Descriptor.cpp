/*
 * Builds, looks up and compares the typed items of a descriptor, an ordered run of key and item
 * pairs. An item pairs a four-character type code with a variant value; several codes share one
 * value type, so the code is part of an item's meaning. The typed getters all go through find and
 * share one contract: a missing key answers nullopt or nullptr, an item of an unsuitable type
 * throws HostError. Nested descriptors, lists and references sit behind shared pointers to const,
 * and equality follows those pointers to the contents.
 */
#include "Descriptor.h"

#include "HostError.h"
#include "qelsdk/SPTypes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qelhost {

namespace {


// Being noreturn, it lets the getters end on this call without returning a value.
[[noreturn]] void wrongType(uint32_t key)
{
    throw HostError(kErrWrongType, "item '" + fourCCText(key) + "' has another type");
}

} // namespace

// The highest byte comes first: 0x54455854 reads "TEXT". Bytes that do not print are kept as they
// are.
std::string fourCCText(uint32_t code)
{
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i)
        s[i] = char((code >> (24 - 8 * i)) & 0xFF);
    return s;
}

Item Item::integer(int32_t v) { return Item{FourCC("long"), v}; }
Item Item::integer64(int64_t v) { return Item{FourCC("comp"), v}; }
Item Item::real(double v) { return Item{FourCC("doub"), v}; }
Item Item::unitFloat(uint32_t unit, double v) { return Item{FourCC("UntF"), UnitValue{unit, v}}; }
Item Item::boolean(bool v) { return Item{FourCC("bool"), v}; }
Item Item::enumerated(uint32_t type, uint32_t v) { return Item{FourCC("enum"), EnumValue{type, v}}; }
// The global flag changes only the type code. classValue therefore reads both kinds alike, while
// operator== tells them apart.
Item Item::classItem(uint32_t cls, bool global) { return Item{global ? FourCC("GlbC") : FourCC("type"), cls}; }
Item Item::object(uint32_t cls, Descriptor d, bool global)
{
    // The descriptor is moved into shared const storage: copies of the item share it, and none can
    // change it under another.
    return Item{global ? FourCC("GlbO") : FourCC("Objc"), ObjectValue{cls, std::make_shared<const Descriptor>(std::move(d))}};
}
Item Item::list(List l) { return Item{FourCC("VlLs"), std::make_shared<const List>(std::move(l))}; }
Item Item::reference(Reference r) { return Item{FourCC("obj "), std::make_shared<const Reference>(std::move(r))}; }
// Text, alias and data hold the same string type, so only the code tells them apart.
Item Item::text(std::string bytes) { return Item{FourCC("TEXT"), std::move(bytes)}; }
Item Item::alias(std::string bytes) { return Item{FourCC("alis"), std::move(bytes)}; }
Item Item::data(std::string bytes) { return Item{FourCC("tdta"), std::move(bytes)}; }

// A linear search that answers the first match. The pointer leads into items, so do not keep it
// across a put or an erase.
const Item* Descriptor::find(uint32_t key) const
{
    for (const auto& [k, item] : items)
        if (k == key)
            return &item;
    return nullptr;
}

void Descriptor::put(uint32_t key, Item item)
{
    for (auto& [k, existing] : items)
        if (k == key) {
            // Replacing in place keeps the key's position, which counts when descriptors are
            // compared, and keeps put from making a duplicate.
            existing = std::move(item);
            return;
        }
    items.emplace_back(key, std::move(item));
}

bool Descriptor::erase(uint32_t key)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->first == key) {
            items.erase(it);
            return true;
        }
    return false;
}

std::optional<int32_t> Descriptor::integer(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return std::nullopt;
    if (auto* v = std::get_if<int32_t>(&i->value))
        return *v;
    // A 64-bit item is accepted too and narrowed to 32 bits; a real one is refused.
    if (auto* v = std::get_if<int64_t>(&i->value))
        return int32_t(*v);
    wrongType(key);
}

std::optional<double> Descriptor::real(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return std::nullopt;
    if (auto* v = std::get_if<double>(&i->value))
        return *v;
    // The unit is dropped here; a caller that depends on it has to use unitFloat, which in turn
    // refuses a plain real. 32-bit integers widen without loss, but 64-bit ones are refused.
    if (auto* v = std::get_if<UnitValue>(&i->value))
        return v->value;
    if (auto* v = std::get_if<int32_t>(&i->value))
        return double(*v);
    wrongType(key);
}

std::optional<UnitValue> Descriptor::unitFloat(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return std::nullopt;
    if (auto* v = std::get_if<UnitValue>(&i->value))
        return *v;
    wrongType(key);
}

std::optional<bool> Descriptor::boolean(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return std::nullopt;
    if (auto* v = std::get_if<bool>(&i->value))
        return *v;
    wrongType(key);
}

std::optional<EnumValue> Descriptor::enumerated(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return std::nullopt;
    if (auto* v = std::get_if<EnumValue>(&i->value))
        return *v;
    wrongType(key);
}

std::optional<uint32_t> Descriptor::classValue(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return std::nullopt;
    if (auto* v = std::get_if<uint32_t>(&i->value))
        return *v;
    wrongType(key);
}

// The answer points into this descriptor's own item and is not the caller's to free.
const ObjectValue* Descriptor::object(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return nullptr;
    if (auto* v = std::get_if<ObjectValue>(&i->value))
        return v;
    wrongType(key);
}

const List* Descriptor::list(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return nullptr;
    // The raw pointer shares no ownership: it lasts only while an item still holds the list.
    // reference works the same way.
    if (auto* v = std::get_if<std::shared_ptr<const List>>(&i->value))
        return v->get();
    wrongType(key);
}

const Reference* Descriptor::reference(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return nullptr;
    if (auto* v = std::get_if<std::shared_ptr<const Reference>>(&i->value))
        return v->get();
    wrongType(key);
}

std::optional<std::string> Descriptor::text(uint32_t key) const
{
    const Item* i = find(key);
    if (!i)
        return std::nullopt;
    // Tests the code rather than the variant, since an alias or raw data would also pass as a
    // string.
    if (i->type == FourCC("TEXT"))
        return std::get<std::string>(i->value);
    wrongType(key);
}

bool operator==(const Item& a, const Item& b)
{
    // Once the variant indexes match, the std::get below cannot throw.
    if (a.type != b.type || a.value.index() != b.value.index())
        return false;
    return std::visit(
        [&](const auto& va) -> bool {
            using T = std::decay_t<decltype(va)>;
            const T& vb = std::get<T>(b.value);
            if constexpr (std::is_same_v<T, double>)
                return std::memcmp(&va, &vb, sizeof va) == 0;
            else if constexpr (std::is_same_v<T, UnitValue>)
                return va.unit == vb.unit && std::memcmp(&va.value, &vb.value, sizeof va.value) == 0;
            else if constexpr (std::is_same_v<T, ObjectValue>)
                return va.cls == vb.cls && *va.descriptor == *vb.descriptor;
            else if constexpr (std::is_same_v<T, std::shared_ptr<const List>> ||
                               std::is_same_v<T, std::shared_ptr<const Reference>>)
                return *va == *vb;
            else
                return va == vb;
        },
        a.value);
}

// Order counts: the same pairs put in another order make an unequal descriptor. Nested values come
// back through these operators, so the comparison goes down to any depth.
bool operator==(const Descriptor& a, const Descriptor& b) { return a.items == b.items; }
bool operator==(const List& a, const List& b) { return a.items == b.items; }
bool operator==(const Reference::Element& a, const Reference::Element& b)
{
    // Every field counts whatever the form.
    return a.cls == b.cls && a.form == b.form && a.a == b.a && a.b == b.b && a.name == b.name;
}
bool operator==(const Reference& a, const Reference& b) { return a.elements == b.elements; }

} // namespace qelhost
