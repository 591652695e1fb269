#pragma once

// Builders of descriptors, references and lists for tests, with four-
// character codes written as text:
//   Desc().e("Cmd ", "TCmd", "Exec").i("Opct", 100).ptr("Pntr", p)
//   Ref().prop("Prpr", "Ttl ").target("Dcmn")

#include "Descriptor.h"
#include "qelsdk/SPTypes.h"

#include <cstring>
#include <string>

namespace qelhost::testing {

// A code from its four characters; throws for a text of another length.
uint32_t code(const std::string& text);

class Ref {
public:
    Ref& target(const std::string& cls) { return enumerated(cls, "Ordn", "Trgt"); }
    Ref& cls(const std::string& c);
    Ref& index(const std::string& c, uint32_t i);
    Ref& id(const std::string& c, uint32_t i);
    Ref& name(const std::string& c, const std::string& n);
    Ref& enumerated(const std::string& c, const std::string& type, const std::string& value);
    Ref& prop(const std::string& c, const std::string& key);
    Ref& prop(const std::string& c, uint32_t key);
    const Reference& get() const { return _r; }
    operator const Reference&() const { return _r; }

private:
    Reference _r;
};

class ListB {
public:
    ListB& i(int32_t v);
    ListB& ref(const Ref& r);
    ListB& obj(const std::string& cls, const class Desc& d);
    const List& get() const { return _l; }

private:
    List _l;
};

class Desc {
public:
    Desc& i(const std::string& key, int32_t v) { return put(key, Item::integer(v)); }
    Desc& i64(const std::string& key, int64_t v) { return put(key, Item::integer64(v)); }
    Desc& f(const std::string& key, double v) { return put(key, Item::real(v)); }
    Desc& u(const std::string& key, const std::string& unit, double v) { return put(key, Item::unitFloat(code(unit), v)); }
    Desc& b(const std::string& key, bool v) { return put(key, Item::boolean(v)); }
    Desc& e(const std::string& key, const std::string& type, const std::string& v)
    {
        return put(key, Item::enumerated(code(type), code(v)));
    }
    Desc& s(const std::string& key, const std::string& text) { return put(key, Item::text(text)); }
    Desc& s(uint32_t key, const std::string& text) { _d.put(key, Item::text(text)); return *this; }
    Desc& cls(const std::string& key, const std::string& c) { return put(key, Item::classItem(code(c))); }
    Desc& obj(const std::string& key, const std::string& c, const Desc& d) { return put(key, Item::object(code(c), d.get())); }
    Desc& ref(const std::string& key, const Ref& r) { return put(key, Item::reference(r.get())); }
    Desc& list(const std::string& key, const ListB& l) { return put(key, Item::list(l.get())); }
    // A file alias of the host's form for a UTF-8 path.
    Desc& alias(const std::string& key, const std::string& path)
    {
        return put(key, Item::alias(std::string("QALS") + char(1) + path));
    }
    // A float carrying a pointer's bits, as the services between plug-ins pass addresses.
    Desc& ptr(const std::string& key, const void* p);
    const Descriptor& get() const { return _d; }
    operator const Descriptor&() const { return _d; }

private:
    Desc& put(const std::string& key, Item item)
    {
        _d.put(code(key), std::move(item));
        return *this;
    }
    Descriptor _d;
};

// The enumeration value under the key, as its four characters ("" when absent).
std::string enumValue(const Descriptor& d, const std::string& key);

} // namespace qelhost::testing
