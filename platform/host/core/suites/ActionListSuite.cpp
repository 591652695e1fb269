// The list suite: items without keys, read by 0-based index.

#include "Objects.h"
#include "Suites.h"

#include <cstring>

namespace qelhost {

namespace {

// Gives callers a table of routines over lists that live in the host's store and are reached
// through a handle. Each routine runs its body inside guarded and answers an OSErr, with failures
// thrown as HostError. The Put routines append through add; the typed Get routines check their out
// pointer, take the item with itemAt and unpack the variant alternative that goes with its type.
// Nested lists, descriptors and references are copied on the way in and handed back as new host
// objects.
#define ENTRY(...) return OSErr(guarded([&](Host & h) { __VA_ARGS__; }))
// Passing false to guarded keeps a release out of failCall's count, so a caller's clean-up can
// still be checked for leaks.
#define FREE_ENTRY(...) return OSErr(guarded<false>([&](Host & h) { __VA_ARGS__; }))

// Answers a reference, not a copy, so the push_back in add changes the stored list itself.
List& L(Host& h, PIActionList l, const char* routine) { return listOf(h, l, routine); }

// Finds the host through Host::current, which is why most Put bodies leave h unused. The item goes
// to the end: in a list of two it gets index 2, and earlier indexes keep their meaning.
void add(PIActionList l, Item item, const char* routine)
{
    Host& h = Host::current();
    L(h, l, routine).items.push_back(std::move(item));
}

OSErr Make(PIActionList* l) { ENTRY(requireOut(l); *l = newList(h, {})); }
OSErr Free(PIActionList l)
{
    FREE_ENTRY(if (!h.store().remove(l, ObjectKind::List, "List.Free")) throw HostError(kErrParam, "free"));
}
OSErr GetType(PIActionList l, uint32 index, DescriptorTypeID* type)
{
    // Valid indexes run from 0 to count - 1: with three items, index 3 gives kErrKeyAbsent, and so
    // does 0 on an empty list. The check must come first, as items[index] makes none.
    ENTRY(requireOut(type); const List& v = L(h, l, "List.GetType");
          if (index >= v.items.size()) throw HostError(kErrKeyAbsent, "index");
          *type = v.items[index].type);
}
OSErr GetCount(PIActionList l, uint32* count) { ENTRY(requireOut(count); *count = uint32(L(h, l, "List.GetCount").items.size())); }
OSErr PutInteger(PIActionList l, int32 v) { ENTRY((void)h; add(l, Item::integer(v), "List.PutInteger")); }
OSErr PutFloat(PIActionList l, double v) { ENTRY((void)h; add(l, Item::real(v), "List.PutFloat")); }
OSErr PutUnitFloat(PIActionList l, DescriptorUnitID unit, double v)
{
    ENTRY((void)h; add(l, Item::unitFloat(unit, v), "List.PutUnitFloat"));
}
OSErr PutString(PIActionList l, const char* text)
{
    ENTRY((void)h; if (!text) throw HostError(kErrParam, "null text"); add(l, Item::text(text), "List.PutString"));
}
// Any nonzero value is stored as true, so a 5 put here reads back as 1.
OSErr PutBoolean(PIActionList l, Boolean v) { ENTRY((void)h; add(l, Item::boolean(v != 0), "List.PutBoolean")); }
OSErr PutList(PIActionList l, PIActionList v)
{
    // The copy is taken before the append, so l and v may be the same list: one with two items
    // gains a third that holds just those two. Later changes to v do not reach the copy.
    ENTRY(List copy = L(h, v, "List.PutList"); add(l, Item::list(std::move(copy)), "List.PutList"));
}
OSErr PutObject(PIActionList l, DescriptorClassID cls, PIActionDescriptor v)
{
    ENTRY(Descriptor copy = descriptorOf(h, v, "List.PutObject"); add(l, Item::object(cls, std::move(copy)), "List.PutObject"));
}
OSErr PutEnumerated(PIActionList l, DescriptorEnumTypeID type, DescriptorEnumID v)
{
    ENTRY((void)h; add(l, Item::enumerated(type, v), "List.PutEnumerated"));
}
OSErr PutReference(PIActionList l, PIActionReference v)
{
    ENTRY(Reference copy = referenceOf(h, v, "List.PutReference"); add(l, Item::reference(std::move(copy)), "List.PutReference"));
}
OSErr PutClass(PIActionList l, DescriptorClassID v) { ENTRY((void)h; add(l, Item::classItem(v), "List.PutClass")); }
OSErr PutAlias(PIActionList l, Handle v)
{
    // The result of aliasPath is dropped. It runs before add so that bytes it throws on are not
    // appended.
    ENTRY(std::string bytes = handleBytes(h, v, "List.PutAlias"); aliasPath(bytes); add(l, Item::alias(std::move(bytes)), "List.PutAlias"));
}
OSErr PutInteger64(PIActionList l, int64 v) { ENTRY((void)h; add(l, Item::integer64(v), "List.PutInteger64")); }
OSErr PutZString(PIActionList l, ASZString v)
{
    // The text is kept as UTF-8 in the same kind of item PutString makes, so GetString and
    // GetZString can both read it.
    ENTRY(std::string utf8 = utf8FromUtf16(zstringOf(h, v, "List.PutZString").text); add(l, Item::text(std::move(utf8)), "List.PutZString"));
}

OSErr GetInteger(PIActionList l, uint32 i, int32* v)
{
    ENTRY(requireOut(v); *v = std::get<int32_t>(itemAt(L(h, l, "List.GetInteger"), i, {FourCC("long")}).value));
}
OSErr GetFloat(PIActionList l, uint32 i, double* v)
{
    // Copied as bytes, so the write itself does not need v to be aligned for a double.
    ENTRY(requireOut(v); const double x = std::get<double>(itemAt(L(h, l, "List.GetFloat"), i, {FourCC("doub")}).value);
          std::memcpy(v, &x, sizeof x));
}
OSErr GetUnitFloat(PIActionList l, uint32 i, DescriptorUnitID* unit, double* v)
{
    // The unit is optional and may be null; the value is not.
    ENTRY(requireOut(v); const UnitValue& u = std::get<UnitValue>(itemAt(L(h, l, "List.GetUnitFloat"), i, {FourCC("UntF")}).value);
          if (unit) *unit = u.unit;
          std::memcpy(v, &u.value, sizeof u.value));
}
OSErr GetStringLength(PIActionList l, uint32 i, uint32* length)
{
    // Counts bytes without the closing zero: "abc" gives 3, and GetString then needs a maxLength
    // of 4 to return it whole.
    ENTRY(requireOut(length);
          *length = uint32(std::get<std::string>(itemAt(L(h, l, "List.GetStringLength"), i, {FourCC("TEXT")}).value).size()));
}
OSErr GetString(PIActionList l, uint32 i, char* text, uint32 maxLength)
{
    // maxLength includes the closing zero. Zero is refused first because maxLength - 1 would wrap
    // to a huge number. With "abcdef" and maxLength 4, n is 3 and the caller gets "abc" and the
    // zero, with no error for the cut.
    ENTRY(requireOut(text); if (maxLength == 0) throw HostError(kErrParam, "empty buffer");
          const std::string& s = std::get<std::string>(itemAt(L(h, l, "List.GetString"), i, {FourCC("TEXT")}).value);
          const size_t n = std::min<size_t>(s.size(), maxLength - 1); std::memcpy(text, s.data(), n); text[n] = 0);
}
OSErr GetBoolean(PIActionList l, uint32 i, Boolean* v)
{
    ENTRY(requireOut(v); *v = std::get<bool>(itemAt(L(h, l, "List.GetBoolean"), i, {FourCC("bool")}).value));
}
OSErr GetList(PIActionList l, uint32 i, PIActionList* v)
{
    ENTRY(requireOut(v);
          const auto& x = std::get<std::shared_ptr<const List>>(itemAt(L(h, l, "List.GetList"), i, {FourCC("VlLs")}).value);
          *v = newList(h, *x));
}
OSErr GetObject(PIActionList l, uint32 i, DescriptorClassID* cls, PIActionDescriptor* v)
{
    ENTRY(requireOut(v); const ObjectValue& o = std::get<ObjectValue>(itemAt(L(h, l, "List.GetObject"), i, {FourCC("Objc"), FourCC("GlbO")}).value);
          if (cls) *cls = o.cls;
          *v = newDescriptor(h, *o.descriptor));
}
OSErr GetEnumerated(PIActionList l, uint32 i, DescriptorEnumTypeID* type, DescriptorEnumID* v)
{
    ENTRY(requireOut(v); const EnumValue& e = std::get<EnumValue>(itemAt(L(h, l, "List.GetEnumerated"), i, {FourCC("enum")}).value);
          if (type) *type = e.type;
          *v = e.value);
}
OSErr GetReference(PIActionList l, uint32 i, PIActionReference* v)
{
    ENTRY(requireOut(v);
          const auto& x = std::get<std::shared_ptr<const Reference>>(itemAt(L(h, l, "List.GetReference"), i, {FourCC("obj ")}).value);
          *v = newReference(h, *x));
}
OSErr GetClass(PIActionList l, uint32 i, DescriptorClassID* v)
{
    ENTRY(requireOut(v); *v = std::get<uint32_t>(itemAt(L(h, l, "List.GetClass"), i, {FourCC("type"), FourCC("GlbC")}).value));
}
OSErr GetAlias(PIActionList l, uint32 i, Handle* v)
{
    ENTRY(requireOut(v); *v = newHandle(h, std::get<std::string>(itemAt(L(h, l, "List.GetAlias"), i, {FourCC("alis")}).value), h.caller()));
}
OSErr GetInteger64(PIActionList l, uint32 i, int64* v)
{
    // Takes either integer width and widens the 32-bit one with its sign, so -5 stored by
    // PutInteger reads as -5 here. GetInteger does not do the reverse and asks for "long" alone.
    ENTRY(requireOut(v); const Item& x = itemAt(L(h, l, "List.GetInteger64"), i, {FourCC("comp"), FourCC("long")});
          *v = x.type == FourCC("comp") ? std::get<int64_t>(x.value) : std::get<int32_t>(x.value));
}
OSErr GetZString(PIActionList l, uint32 i, ASZString* v)
{
    ENTRY(requireOut(v); *v = newZString(h, utf16FromUtf8(std::get<std::string>(itemAt(L(h, l, "List.GetZString"), i, {FourCC("TEXT")}).value))));
}

#undef ENTRY

} // namespace

PSActionListProcs* actionListSuite()
{
    // Entries fill the struct by position, so their order must follow the declaration of
    // PSActionListProcs. The table is static, so the pointer stays valid after the call.
    static PSActionListProcs suite = {Make,         Free,         GetType,       GetCount,    PutInteger,   PutFloat,
                                      PutUnitFloat, PutString,    PutBoolean,    PutList,     PutObject,    PutEnumerated,
                                      PutReference, PutClass,     PutAlias,      PutInteger64, PutZString,  GetInteger,
                                      GetFloat,     GetUnitFloat, GetStringLength, GetString, GetBoolean,   GetList,
                                      GetObject,    GetEnumerated, GetReference, GetClass,    GetAlias,     GetInteger64,
                                      GetZString};
    return &suite;
}

} // namespace qelhost
