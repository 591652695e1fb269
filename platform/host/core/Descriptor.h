#pragma once

// The values behind descriptors, lists and references. Items are immutable
// once put: nested descriptors, lists and references are shared between
// copies, and every Put stores a fresh copy of the caller's value, so what a
// caller keeps and what the host keeps never alias. Floats are moved as their
// 64-bit patterns and never pass through arithmetic.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qelhost {

struct Descriptor;
struct List;
struct Reference;

struct EnumValue {
    uint32_t type = 0;
    uint32_t value = 0;
    bool operator==(const EnumValue&) const = default;
};

struct UnitValue {
    uint32_t unit = 0;
    double value = 0;
};

struct ObjectValue {
    uint32_t cls = 0;
    std::shared_ptr<const Descriptor> descriptor;
};

// One item: its type code ('long', 'comp', 'doub', 'UntF', 'bool', 'enum',
// 'type', 'GlbC', 'Objc', 'GlbO', 'VlLs', 'obj ', 'alis', 'TEXT', 'tdta')
// and its value. Texts keep the caller's bytes; 'alis' and 'tdta' keep raw
// bytes.
struct Item {
    uint32_t type = 0;
    std::variant<int32_t, int64_t, double, bool, EnumValue, UnitValue, uint32_t, ObjectValue,
                 std::shared_ptr<const List>, std::shared_ptr<const Reference>, std::string>
        value;

    static Item integer(int32_t v);
    static Item integer64(int64_t v);
    static Item real(double v);
    static Item unitFloat(uint32_t unit, double v);
    static Item boolean(bool v);
    static Item enumerated(uint32_t type, uint32_t v);
    static Item classItem(uint32_t cls, bool global = false);
    static Item object(uint32_t cls, Descriptor descriptor, bool global = false);
    static Item list(List list);
    static Item reference(Reference reference);
    static Item text(std::string bytes);
    static Item alias(std::string bytes);
    static Item data(std::string bytes);
};

struct Descriptor {
    std::vector<std::pair<uint32_t, Item>> items;

    const Item* find(uint32_t key) const;
    // Replaces the item of an existing key in place, else appends.
    void put(uint32_t key, Item item);
    bool erase(uint32_t key);

    // Typed readers for the host's own commands; nullopt when the key is
    // absent, HostError -1703 when the item has another type.
    std::optional<int32_t> integer(uint32_t key) const;
    std::optional<double> real(uint32_t key) const; // 'doub', or the value of 'UntF'
    std::optional<UnitValue> unitFloat(uint32_t key) const;
    std::optional<bool> boolean(uint32_t key) const;
    std::optional<EnumValue> enumerated(uint32_t key) const;
    std::optional<uint32_t> classValue(uint32_t key) const;
    const ObjectValue* object(uint32_t key) const;
    const List* list(uint32_t key) const;
    const Reference* reference(uint32_t key) const;
    std::optional<std::string> text(uint32_t key) const;
};

struct List {
    std::vector<Item> items;
};

struct Reference {
    struct Element {
        uint32_t cls = 0;
        uint32_t form = 0; // 'Clss', 'indx', 'Idnt', 'name', 'Enmr', 'prop', 'rele'
        uint32_t a = 0;    // index, identifier, property key, enumeration type, offset bits
        uint32_t b = 0;    // enumeration value
        std::string name;  // UTF-8 bytes as given
    };
    // The object first, its containers after it.
    std::vector<Element> elements;
};

bool operator==(const Item& a, const Item& b);
bool operator==(const Descriptor& a, const Descriptor& b);
bool operator==(const List& a, const List& b);
bool operator==(const Reference::Element& a, const Reference::Element& b);
bool operator==(const Reference& a, const Reference& b);

// Text form, for the journal, the command-line program and golden tests:
// {'Cmd ': enum('TCmd','Cont'); 'Wdth': unit('#Pxl',720); 'Pntr': bits(0x00007f3a5c001230)}
std::string toText(const Descriptor& d);
std::string toText(const List& l);
std::string toText(const Reference& r);
std::string toText(const Item& item);
// A code as the text form writes it: 'Dcmn', or 0x7f000001 for codes that are not four printable characters.
std::string codeText(uint32_t code);
// Reads the text form back; HostError -50 with the position on a syntax error.
Descriptor descriptorFromText(const std::string& text);

// Versioned binary form (little-endian, "QDS1"), for AsHandle and
// HandleToDescriptor; the reader checks every length against what is left.
std::string toBinary(const Descriptor& d);
Descriptor descriptorFromBinary(const std::string& bytes);

} // namespace qelhost
