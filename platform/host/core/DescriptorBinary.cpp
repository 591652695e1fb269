// The binary form of descriptors behind AsHandle and HandleToDescriptor:
// "QDS1", then the items, little-endian. Floats travel as their 64-bit
// patterns. The reader trusts nothing: every count and length is checked
// against the bytes left and nesting is limited.

#include "Descriptor.h"
#include "HostError.h"

#include <cstring>

namespace qelhost {

namespace {

constexpr uint32_t cc(const char (&t)[5])
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
           uint32_t(uint8_t(t[3]));
}

constexpr char kMagic[] = "QDS1";
constexpr int kMaxDepth = 64;

class Writer {
public:
    std::string out;
    void u8(uint8_t v) { out += char(v); }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    }
    void u64(uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    }
    void f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void bytes(const std::string& s)
    {
        u32(uint32_t(s.size()));
        out += s;
    }
    void descriptor(const Descriptor& d)
    {
        u32(uint32_t(d.items.size()));
        for (const auto& [key, item] : d.items) {
            u32(key);
            this->item(item);
        }
    }
    void item(const Item& i)
    {
        u32(i.type);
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

class Reader {
public:
    explicit Reader(const std::string& s) : _s(s) {}

    [[noreturn]] void fail(const char* why) { throw HostError(kErrParam, std::string("descriptor bytes: ") + why); }
    void need(size_t n)
    {
        if (_s.size() - _p < n)
            fail("truncated");
    }
    uint8_t u8()
    {
        need(1);
        return uint8_t(_s[_p++]);
    }
    uint32_t u32()
    {
        need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(_s[_p + i])) << (8 * i);
        _p += 4;
        return v;
    }
    uint64_t u64()
    {
        need(8);
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= uint64_t(uint8_t(_s[_p + i])) << (8 * i);
        _p += 8;
        return v;
    }
    double f64()
    {
        const uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string bytes()
    {
        const uint32_t n = u32();
        need(n);
        std::string v = _s.substr(_p, n);
        _p += n;
        return v;
    }
    // A count of entries that each take at least `least` bytes.
    uint32_t count(size_t least)
    {
        const uint32_t n = u32();
        if ((_s.size() - _p) / least < n)
            fail("count past the end");
        return n;
    }
    Descriptor descriptor(int depth)
    {
        if (depth > kMaxDepth)
            fail("nested too deeply");
        Descriptor d;
        const uint32_t n = count(8);
        d.items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t key = u32();
            d.items.emplace_back(key, item(depth));
        }
        return d;
    }
    Item item(int depth)
    {
        const uint32_t type = u32();
        switch (type) {
        case cc("long"):
            return Item::integer(int32_t(u32()));
        case cc("comp"):
            return Item::integer64(int64_t(u64()));
        case cc("doub"):
            return Item::real(f64());
        case cc("UntF"): {
            const uint32_t unit = u32();
            return Item::unitFloat(unit, f64());
        }
        case cc("bool"):
            return Item::boolean(u8() != 0);
        case cc("enum"): {
            const uint32_t t = u32();
            return Item::enumerated(t, u32());
        }
        case cc("type"):
        case cc("GlbC"):
            return Item::classItem(u32(), type == cc("GlbC"));
        case cc("Objc"):
        case cc("GlbO"): {
            const uint32_t cls = u32();
            return Item::object(cls, descriptor(depth + 1), type == cc("GlbO"));
        }
        case cc("VlLs"): {
            if (depth + 1 > kMaxDepth)
                fail("nested too deeply");
            List l;
            const uint32_t n = count(4);
            for (uint32_t i = 0; i < n; ++i)
                l.items.push_back(item(depth + 1));
            return Item::list(std::move(l));
        }
        case cc("obj "): {
            Reference r;
            const uint32_t n = count(20);
            for (uint32_t i = 0; i < n; ++i) {
                Reference::Element e;
                e.cls = u32();
                e.form = u32();
                e.a = u32();
                e.b = u32();
                e.name = bytes();
                r.elements.push_back(std::move(e));
            }
            return Item::reference(std::move(r));
        }
        case cc("TEXT"):
            return Item::text(bytes());
        case cc("alis"):
            return Item::alias(bytes());
        case cc("tdta"):
            return Item::data(bytes());
        default:
            fail("unknown item type");
        }
    }
    void end()
    {
        if (_p != _s.size())
            fail("bytes after the descriptor");
    }
    void magic()
    {
        need(4);
        if (_s.compare(0, 4, kMagic) != 0)
            fail("not a descriptor");
        _p = 4;
    }

private:
    const std::string& _s;
    size_t _p = 0;
};

} // namespace

std::string toBinary(const Descriptor& d)
{
    Writer w;
    w.out = kMagic;
    w.descriptor(d);
    return w.out;
}

Descriptor descriptorFromBinary(const std::string& bytes)
{
    Reader r(bytes);
    r.magic();
    Descriptor d = r.descriptor(0);
    r.end();
    return d;
}

} // namespace qelhost
