// The binary form of descriptors behind AsHandle and HandleToDescriptor:
// "QDS1", then the items, little-endian. Floats travel as their 64-bit
// patterns. The reader trusts nothing: every count and length is checked
// against the bytes left and nesting is limited. A key appears once in a
// descriptor: the text form keeps the last of a repeated key and find()
// answers the first, so bytes with a repeated key are refused rather than
// read as a descriptor that changes between its forms; for the same reason a
// reference element holds only the fields its form uses.

#include "Descriptor.h"
#include "ByteStream.h"
#include "HostError.h"
#include "qelsdk/SPTypes.h"

#include <cstring>
#include <unordered_set>

namespace qelhost {

namespace {


// The array is five bytes long with its terminating NUL, but both uses take it as a C string:
// toBinary() writes four bytes and magic() compares four.
constexpr char kMagic[] = "QDS1";
// Objects and lists each add a level. The outermost descriptor is depth 0, so depth 64 is still
// read and 65 is refused, which bounds the recursion the bytes can cause.
constexpr int kMaxDepth = 64;

class Writer : public ByteWriter {
public:
    // Items go out in their stored order, so reading gives the same order back. {'Wdth': 720}
    // takes 16 bytes here: count 4, key 4, type 4, value 4. An empty descriptor is a zero count
    // alone.
    void descriptor(const Descriptor& d)
    {
        u32(uint32_t(d.items.size()));
        // The binding `item` hides the member function of that name, so the call needs this->.
        for (const auto& [key, item] : d.items) {
            u32(key);
            this->item(item);
        }
    }
    void item(const Item& i)
    {
        u32(i.type);
        // The layout written follows the variant's alternative, while Reader::item() picks its
        // layout from the type code alone. The two must match, or everything after the type is
        // read out of step. The pointers of objects, lists and references are followed without a
        // test, so they must be set.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int32_t>)
                    u32(uint32_t(v));
                else if constexpr (std::is_same_v<T, int64_t>)
                    u64(uint64_t(v));
                else if constexpr (std::is_same_v<T, double>)
                    f64(v);
                else if constexpr (std::is_same_v<T, bool>)
                    u8(v ? 1 : 0);
                else if constexpr (std::is_same_v<T, EnumValue>) {
                    u32(v.type);
                    u32(v.value);
                } else if constexpr (std::is_same_v<T, UnitValue>) {
                    u32(v.unit);
                    f64(v.value);
                } else if constexpr (std::is_same_v<T, uint32_t>)
                    u32(v);
                else if constexpr (std::is_same_v<T, ObjectValue>) {
                    u32(v.cls);
                    descriptor(*v.descriptor);
                } else if constexpr (std::is_same_v<T, std::shared_ptr<const List>>) {
                    u32(uint32_t(v->items.size()));
                    for (const Item& e : v->items)
                        item(e);
                } else if constexpr (std::is_same_v<T, std::shared_ptr<const Reference>>) {
                    u32(uint32_t(v->elements.size()));
                    // All five fields go out whatever the form, so elements share one layout; on
                    // reading, checkElement() insists that the ones a form does not use are zero
                    // or empty.
                    for (const auto& e : v->elements) {
                        u32(e.cls);
                        u32(e.form);
                        u32(e.a);
                        u32(e.b);
                        bytes(e.name);
                    }
                } else
                    bytes(v);
            },
            i.value);
    }
};

class Reader : public ByteReader {
public:
    explicit Reader(const std::string& s) : ByteReader(s, "descriptor bytes"), _s(s) {}

    Descriptor descriptor(int depth)
    {
        if (depth > kMaxDepth)
            fail("nested too deeply");
        Descriptor d;
        // An entry takes at least 8 bytes, 4 for its key and 4 for its type. Bounding the count by
        // that keeps the two reserve() calls in proportion to the input.
        const uint32_t n = count(8);
        d.items.reserve(n);
        std::unordered_set<uint32_t> keys;
        keys.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t key = u32();
            if (!keys.insert(key).second)
                fail("repeated key");
            // The key is known to be new here, so appending is enough and the order of the bytes
            // is kept.
            d.items.emplace_back(key, item(depth));
        }
        return d;
    }
    Item item(int depth)
    {
        const uint32_t type = u32();
        switch (type) {
        case FourCC("long"):
            return Item::integer(int32_t(u32()));
        case FourCC("comp"):
            return Item::integer64(int64_t(u64()));
        case FourCC("doub"):
            return Item::real(f64());
        case FourCC("UntF"): {
            // C++ leaves the order in which arguments are evaluated open, so the field that comes
            // first in the bytes is read into a local before the call that reads the second.
            // 'enum' and the objects do the same.
            const uint32_t unit = u32();
            return Item::unitFloat(unit, f64());
        }
        case FourCC("bool"):
            return Item::boolean(u8() != 0);
        case FourCC("enum"): {
            const uint32_t t = u32();
            return Item::enumerated(t, u32());
        }
        case FourCC("type"):
        case FourCC("GlbC"):
            return Item::classItem(u32(), type == FourCC("GlbC"));
        case FourCC("Objc"):
        case FourCC("GlbO"): {
            const uint32_t cls = u32();
            return Item::object(cls, descriptor(depth + 1), type == FourCC("GlbO"));
        }
        case FourCC("VlLs"): {
            // A list recurses through item(), which has no depth check of its own, so the check
            // stands here; an object's is made in descriptor().
            if (depth + 1 > kMaxDepth)
                fail("nested too deeply");
            List l;
            const uint32_t n = count(4);
            for (uint32_t i = 0; i < n; ++i)
                l.items.push_back(item(depth + 1));
            return Item::list(std::move(l));
        }
        case FourCC("obj "): {
            Reference r;
            // The least an element can take is 20 bytes: four codes of 4 and the name's length of
            // 4.
            const uint32_t n = count(20);
            for (uint32_t i = 0; i < n; ++i) {
                Reference::Element e;
                e.cls = u32();
                e.form = u32();
                e.a = u32();
                e.b = u32();
                e.name = bytes();
                checkElement(e);
                r.elements.push_back(std::move(e));
            }
            return Item::reference(std::move(r));
        }
        case FourCC("TEXT"):
            return Item::text(bytes());
        case FourCC("alis"):
            return Item::alias(bytes());
        case FourCC("tdta"):
            return Item::data(bytes());
        default:
            fail("unknown item type");
        }
    }
    // An element carries what its form uses and nothing else (the forms'
    // routines make no other), so that its text form says all it holds.
    void checkElement(const Reference::Element& e) const
    {
        bool usesA = false, usesB = false, usesName = false;
        switch (e.form) {
        case FourCC("Clss"):
            break;
        case FourCC("indx"):
        case FourCC("Idnt"):
        case FourCC("rele"):
        case FourCC("prop"):
            usesA = true;
            break;
        case FourCC("Enmr"):
            usesA = usesB = true;
            break;
        case FourCC("name"):
            usesName = true;
            break;
        default:
            fail("unknown reference form");
        }
        // An 'indx' element with a = 3, b = 0 and no name passes. A 'Clss' element with a = 3 is
        // refused: its text is class(...) alone, so the 3 would be lost there.
        if ((!usesA && e.a != 0) || (!usesB && e.b != 0) || (!usesName && !e.name.empty()))
            fail("reference element with fields its form does not use");
    }
    void end()
    {
        if (!atEnd())
            fail("bytes after the descriptor");
    }
    // Must run before descriptor(), as it leaves the position at 4, where the item count starts.
    void magic()
    {
        need(4);
        if (_s.compare(0, 4, kMagic) != 0)
            fail("not a descriptor");
        seek(4);
    }

private:
    const std::string& _s;
};

} // namespace

std::string toBinary(const Descriptor& d)
{
    Writer w;
    // This assignment replaces the whole buffer, so it has to come before the items are written.
    w.out = kMagic;
    w.descriptor(d);
    return w.out;
}

Descriptor descriptorFromBinary(const std::string& bytes)
{
    Reader r(bytes);
    r.magic();
    Descriptor d = r.descriptor(0);
    // Without this check, different byte strings could read as the same descriptor, one of them
    // with a tail that is silently dropped.
    r.end();
    return d;
}

} // namespace qelhost
