// The descriptor suite: ordered (key, item) records. Put copies the caller's
// value (a descriptor, list or reference put stays the caller's); Get hands
// out new objects that the caller frees.

#include "Objects.h"
#include "Suites.h"

#include <cstring>

namespace qelhost {

namespace {

// Both PutString and PutZString store text items, and the string getters ask for this one type.
constexpr uint32_t kText = FourCC("TEXT");

// Gives a reference to the stored descriptor, not a copy, so Erase and Clear change the caller's
// object through it. The string names the calling routine.
Descriptor& D(Host& h, PIActionDescriptor d, const char* r) { return descriptorOf(h, d, r); }

// Holds the return of the whole entry; a body reports failure by throwing HostError, and the error
// arrives at the caller as an OSErr.
#define ENTRY(...) return OSErr(guarded([&](Host & h) { __VA_ARGS__; }))
// Differs from ENTRY only in the false handed to guarded; Free is its one user.
#define FREE_ENTRY(...) return OSErr(guarded<false>([&](Host & h) { __VA_ARGS__; }))

OSErr Make(PIActionDescriptor* d)
{
    ENTRY(requireOut(d); *d = newDescriptor(h, {}));
}
// The store is told which kind of object to remove, and a removal it declines becomes kErrParam.
OSErr Free(PIActionDescriptor d)
{
    FREE_ENTRY(if (!h.store().remove(d, ObjectKind::Descriptor, "Descriptor.Free")) throw HostError(kErrParam, "free"));
}
// Reports the type code stored with the item, which tells a caller which getter will accept it. A
// missing key is an error here and leaves *type as it was.
OSErr GetType(PIActionDescriptor d, DescriptorKeyID key, DescriptorTypeID* type)
{
    ENTRY(requireOut(type); const Item* i = D(h, d, "Descriptor.GetType").find(key);
          if (!i) throw HostError(kErrKeyAbsent, "absent");
          *type = i->type);
}
// Index is 0-based and follows the order of the items: with three items 2 is the last valid index,
// and 3 fails with the same code as an absent key.
OSErr GetKey(PIActionDescriptor d, uint32 index, DescriptorKeyID* key)
{
    ENTRY(requireOut(key); Descriptor& v = D(h, d, "Descriptor.GetKey");
          if (index >= v.items.size()) throw HostError(kErrKeyAbsent, "index");
          *key = v.items[index].first);
}
// An absent key is an ordinary answer of 0 here, not an error as in GetType.
OSErr HasKey(PIActionDescriptor d, DescriptorKeyID key, Boolean* has)
{
    ENTRY(requireOut(has); *has = D(h, d, "Descriptor.HasKey").find(key) ? 1 : 0);
}
OSErr GetCount(PIActionDescriptor d, uint32* count)
{
    ENTRY(requireOut(count); *count = uint32(D(h, d, "Descriptor.GetCount").items.size()));
}
// Compares the contents of the two descriptors, so two separate objects can be equal.
OSErr IsEqual(PIActionDescriptor a, PIActionDescriptor b, Boolean* equal)
{
    ENTRY(requireOut(equal); *equal = D(h, a, "Descriptor.IsEqual") == D(h, b, "Descriptor.IsEqual") ? 1 : 0);
}
// Erasing a key that is not there fails with kErrKeyAbsent, whereas Clear on an empty descriptor
// succeeds.
OSErr Erase(PIActionDescriptor d, DescriptorKeyID key)
{
    ENTRY(if (!D(h, d, "Descriptor.Erase").erase(key)) throw HostError(kErrKeyAbsent, "absent"));
}
OSErr Clear(PIActionDescriptor d)
{
    ENTRY(D(h, d, "Descriptor.Clear").items.clear());
}
// The bytes are parsed before the new object is made, so a handle whose content does not parse
// creates no descriptor.
OSErr HandleToDescriptor(PIDescriptorHandle handle, PIActionDescriptor* d)
{
    ENTRY(requireOut(d); Descriptor v = descriptorFromBinary(handleBytes(h, handle, "Descriptor.HandleToDescriptor"));
          *d = newDescriptor(h, std::move(v)));
}
// The counterpart of HandleToDescriptor: the binary form goes into a new handle made out to the
// calling plug-in, and later changes to the descriptor do not reach it.
OSErr AsHandle(PIActionDescriptor d, PIDescriptorHandle* handle)
{
    ENTRY(requireOut(handle); *handle = newHandle(h, toBinary(D(h, d, "Descriptor.AsHandle")), h.caller()));
}

// Shared end of the Put entries. It finds the host through Host::current(), which is why entries
// that use h for nothing else cast it to void. It may throw, so it has to be called from inside an
// ENTRY body.
void put(PIActionDescriptor d, DescriptorKeyID key, Item item, const char* routine)
{
    Host& h = Host::current();
    D(h, d, routine).put(key, std::move(item));
}

OSErr PutInteger(PIActionDescriptor d, DescriptorKeyID key, int32 v)
{
    ENTRY(put(d, key, Item::integer(v), "Descriptor.PutInteger"); (void)h);
}
OSErr PutFloat(PIActionDescriptor d, DescriptorKeyID key, double v)
{
    ENTRY(put(d, key, Item::real(v), "Descriptor.PutFloat"); (void)h);
}
// The unit is stored beside the number and nothing is converted; GetUnitFloat returns both as they
// were put.
OSErr PutUnitFloat(PIActionDescriptor d, DescriptorKeyID key, DescriptorUnitID unit, double v)
{
    ENTRY(put(d, key, Item::unitFloat(unit, v), "Descriptor.PutUnitFloat"); (void)h);
}
// Null is refused first, because a string cannot be built from a null pointer; an empty text is
// accepted.
OSErr PutString(PIActionDescriptor d, DescriptorKeyID key, const char* text)
{
    ENTRY(if (!text) throw HostError(kErrParam, "null text"); put(d, key, Item::text(text), "Descriptor.PutString");
          (void)h);
}
// Any nonzero Boolean is stored as true, so a 5 put here reads back as 1.
OSErr PutBoolean(PIActionDescriptor d, DescriptorKeyID key, Boolean v)
{
    ENTRY(put(d, key, Item::boolean(v != 0), "Descriptor.PutBoolean"); (void)h);
}
// The list is resolved and copied before the target is touched, so a bad list leaves the
// descriptor unchanged.
OSErr PutList(PIActionDescriptor d, DescriptorKeyID key, PIActionList l)
{
    ENTRY(List copy = listOf(h, l, "Descriptor.PutList"); put(d, key, Item::list(std::move(copy)), "Descriptor.PutList"));
}
// The copy is complete before put changes the target, so a descriptor put into itself holds its
// own earlier content and not a cycle.
OSErr PutObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID cls, PIActionDescriptor v)
{
    ENTRY(Descriptor copy = D(h, v, "Descriptor.PutObject");
          put(d, key, Item::object(cls, std::move(copy)), "Descriptor.PutObject"));
}
// Same as PutObject but with the global flag set. On reading the two stay apart: GetGlobalObject
// asks for 'GlbO' and GetObject for 'Objc'.
OSErr PutGlobalObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID cls, PIActionDescriptor v)
{
    ENTRY(Descriptor copy = D(h, v, "Descriptor.PutGlobalObject");
          put(d, key, Item::object(cls, std::move(copy), true), "Descriptor.PutGlobalObject"));
}
OSErr PutEnumerated(PIActionDescriptor d, DescriptorKeyID key, DescriptorEnumTypeID type, DescriptorEnumID v)
{
    ENTRY(put(d, key, Item::enumerated(type, v), "Descriptor.PutEnumerated"); (void)h);
}
OSErr PutReference(PIActionDescriptor d, DescriptorKeyID key, PIActionReference r)
{
    ENTRY(Reference copy = referenceOf(h, r, "Descriptor.PutReference");
          put(d, key, Item::reference(std::move(copy)), "Descriptor.PutReference"));
}
OSErr PutClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID cls)
{
    ENTRY(put(d, key, Item::classItem(cls), "Descriptor.PutClass"); (void)h);
}
// The global flag matters less for classes than for objects, as GetClass and GetGlobalClass each
// accept both forms.
OSErr PutGlobalClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID cls)
{
    ENTRY(put(d, key, Item::classItem(cls, true), "Descriptor.PutGlobalClass"); (void)h);
}
// Nothing aliasPath may return is used. It runs before put, so bytes on which it throws never
// enter the descriptor.
OSErr PutAlias(PIActionDescriptor d, DescriptorKeyID key, Handle alias)
{
    ENTRY(std::string bytes = handleBytes(h, alias, "Descriptor.PutAlias"); aliasPath(bytes);
          put(d, key, Item::alias(std::move(bytes)), "Descriptor.PutAlias"));
}
OSErr PutInteger64(PIActionDescriptor d, DescriptorKeyID key, int64 v)
{
    ENTRY(put(d, key, Item::integer64(v), "Descriptor.PutInteger64"); (void)h);
}
// The length is signed, so a negative one is refused before the cast to size_t would turn it into
// a huge count. Null data is accepted with length 0 and stores an empty item. The length is
// explicit, so zero bytes inside the data are kept.
OSErr PutData(PIActionDescriptor d, DescriptorKeyID key, int32 length, void* data)
{
    ENTRY(if (length < 0 || (length > 0 && !data)) throw HostError(kErrParam, "data");
          put(d, key, Item::data(std::string(static_cast<const char*>(data), size_t(length))), "Descriptor.PutData");
          (void)h);
}
// The UTF-16 text is stored as UTF-8 in an ordinary text item, so GetString can read what was put
// here and GetZString what PutString put.
OSErr PutZString(PIActionDescriptor d, DescriptorKeyID key, ASZString z)
{
    ENTRY(std::string utf8 = utf8FromUtf16(zstringOf(h, z, "Descriptor.PutZString").text);
          put(d, key, Item::text(std::move(utf8)), "Descriptor.PutZString"));
}

// The getters pass itemOf the type codes they accept, and std::get then takes the value form
// belonging to that type. Only 'long' is accepted here, so a 64-bit item is not narrowed.
OSErr GetInteger(PIActionDescriptor d, DescriptorKeyID key, int32* v)
{
    ENTRY(requireOut(v); *v = std::get<int32_t>(itemOf(D(h, d, "Descriptor.GetInteger"), key, {FourCC("long")}).value));
}
// The value is copied bytewise, which does not require the caller's pointer to be aligned for a
// double.
OSErr GetFloat(PIActionDescriptor d, DescriptorKeyID key, double* v)
{
    ENTRY(requireOut(v); const double x = std::get<double>(itemOf(D(h, d, "Descriptor.GetFloat"), key, {FourCC("doub")}).value);
          std::memcpy(v, &x, sizeof x));
}
// The unit pointer may be null when the caller wants the number alone; the value pointer may not.
OSErr GetUnitFloat(PIActionDescriptor d, DescriptorKeyID key, DescriptorUnitID* unit, double* v)
{
    ENTRY(requireOut(v); const UnitValue& u =
              std::get<UnitValue>(itemOf(D(h, d, "Descriptor.GetUnitFloat"), key, {FourCC("UntF")}).value);
          if (unit) *unit = u.unit;
          std::memcpy(v, &u.value, sizeof u.value));
}
// Counts UTF-8 bytes without the terminator, so a buffer for GetString needs one byte more than
// this.
OSErr GetStringLength(PIActionDescriptor d, DescriptorKeyID key, uint32* length)
{
    ENTRY(requireOut(length);
          *length = uint32(std::get<std::string>(itemOf(D(h, d, "Descriptor.GetStringLength"), key, {kText}).value).size()));
}
// Copies at most maxLength - 1 bytes and always ends them with a zero: ten bytes of text into a
// buffer of 8 give seven bytes and the terminator, without an error. A maxLength of 0 is refused
// first, since the unsigned subtraction would wrap round.
OSErr GetString(PIActionDescriptor d, DescriptorKeyID key, char* text, uint32 maxLength)
{
    ENTRY(requireOut(text); if (maxLength == 0) throw HostError(kErrParam, "empty buffer");
          const std::string& s = std::get<std::string>(itemOf(D(h, d, "Descriptor.GetString"), key, {kText}).value);
          const size_t n = std::min<size_t>(s.size(), maxLength - 1); std::memcpy(text, s.data(), n); text[n] = 0);
}
OSErr GetBoolean(PIActionDescriptor d, DescriptorKeyID key, Boolean* v)
{
    ENTRY(requireOut(v); *v = std::get<bool>(itemOf(D(h, d, "Descriptor.GetBoolean"), key, {FourCC("bool")}).value));
}
// The item holds its list as shared and const, so the caller receives a new list built from it and
// can change that without altering the descriptor.
OSErr GetList(PIActionDescriptor d, DescriptorKeyID key, PIActionList* l)
{
    ENTRY(requireOut(l); const auto& v = std::get<std::shared_ptr<const List>>(
              itemOf(D(h, d, "Descriptor.GetList"), key, {FourCC("VlLs")}).value);
          *l = newList(h, *v));
}
// Common body of the two object getters, which differ in the one type they accept and in the
// routine name. The class pointer is optional; the nested descriptor goes out as a new object.
OSErr getObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* cls, PIActionDescriptor* v,
                uint32_t type, const char* routine)
{
    ENTRY(requireOut(v); const ObjectValue& o = std::get<ObjectValue>(itemOf(D(h, d, routine), key, {type}).value);
          if (cls) *cls = o.cls;
          *v = newDescriptor(h, *o.descriptor));
}
OSErr GetObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* cls, PIActionDescriptor* v)
{
    return getObject(d, key, cls, v, FourCC("Objc"), "Descriptor.GetObject");
}
OSErr GetGlobalObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* cls, PIActionDescriptor* v)
{
    return getObject(d, key, cls, v, FourCC("GlbO"), "Descriptor.GetGlobalObject");
}
// The enumeration's type may be left out by passing null, but the value pointer is required.
OSErr GetEnumerated(PIActionDescriptor d, DescriptorKeyID key, DescriptorEnumTypeID* type, DescriptorEnumID* v)
{
    ENTRY(requireOut(v); const EnumValue& e =
              std::get<EnumValue>(itemOf(D(h, d, "Descriptor.GetEnumerated"), key, {FourCC("enum")}).value);
          if (type) *type = e.type;
          *v = e.value);
}
// The type code 'obj ' stands for a reference here; nested descriptors use 'Objc' and 'GlbO'.
OSErr GetReference(PIActionDescriptor d, DescriptorKeyID key, PIActionReference* r)
{
    ENTRY(requireOut(r); const auto& v = std::get<std::shared_ptr<const Reference>>(
              itemOf(D(h, d, "Descriptor.GetReference"), key, {FourCC("obj ")}).value);
          *r = newReference(h, *v));
}
// Takes plain and global classes alike; a caller that must tell them apart can ask GetType.
OSErr GetClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* cls)
{
    ENTRY(requireOut(cls);
          *cls = std::get<uint32_t>(itemOf(D(h, d, "Descriptor.GetClass"), key, {FourCC("type"), FourCC("GlbC")}).value));
}
OSErr GetGlobalClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* cls)
{
    ENTRY(requireOut(cls);
          *cls = std::get<uint32_t>(itemOf(D(h, d, "Descriptor.GetGlobalClass"), key, {FourCC("GlbC"), FourCC("type")}).value));
}
// Returns the stored alias bytes unparsed, in a new handle made out to the calling plug-in.
OSErr GetAlias(PIActionDescriptor d, DescriptorKeyID key, Handle* alias)
{
    ENTRY(requireOut(alias);
          const std::string& s = std::get<std::string>(itemOf(D(h, d, "Descriptor.GetAlias"), key, {FourCC("alis")}).value);
          *alias = newHandle(h, s, h.caller()));
}
// Also reads 32-bit items, widening them with their sign: a -1 from PutInteger comes back as -1.
// The type is tested first, because std::get on the wrong form would throw.
OSErr GetInteger64(PIActionDescriptor d, DescriptorKeyID key, int64* v)
{
    ENTRY(requireOut(v); const Item& i = itemOf(D(h, d, "Descriptor.GetInteger64"), key, {FourCC("comp"), FourCC("long")});
          *v = i.type == FourCC("comp") ? std::get<int64_t>(i.value) : std::get<int32_t>(i.value));
}
OSErr GetDataLength(PIActionDescriptor d, DescriptorKeyID key, int32* length)
{
    ENTRY(requireOut(length);
          *length = int32(std::get<std::string>(itemOf(D(h, d, "Descriptor.GetDataLength"), key, {FourCC("tdta")}).value).size()));
}
// No buffer size is passed and the whole item is copied without a terminator, so the caller must
// first provide the room that GetDataLength reports.
OSErr GetData(PIActionDescriptor d, DescriptorKeyID key, void* data)
{
    ENTRY(requireOut(data);
          const std::string& s = std::get<std::string>(itemOf(D(h, d, "Descriptor.GetData"), key, {FourCC("tdta")}).value);
          std::memcpy(data, s.data(), s.size()));
}
// Converts the stored UTF-8 back to UTF-16 and hands out a new string object.
OSErr GetZString(PIActionDescriptor d, DescriptorKeyID key, ASZString* z)
{
    ENTRY(requireOut(z); const std::string& s = std::get<std::string>(itemOf(D(h, d, "Descriptor.GetZString"), key, {kText}).value);
          *z = newZString(h, utf16FromUtf8(s)));
}

#undef ENTRY

} // namespace

// The entries are matched to the fields of PSActionDescriptorProcs by position alone. Neighbours
// such as GetObject and GetGlobalObject share a signature, so swapping them would still compile
// and quietly answer the wrong call.
PSActionDescriptorProcs* actionDescriptorSuite()
{
    static PSActionDescriptorProcs suite = {
        Make, Free, GetType, GetKey, HasKey, GetCount, IsEqual, Erase, Clear, HandleToDescriptor, AsHandle,
        PutInteger, PutFloat, PutUnitFloat, PutString, PutBoolean, PutList, PutObject, PutGlobalObject,
        PutEnumerated, PutReference, PutClass, PutGlobalClass, PutAlias, PutInteger64, PutData, PutZString,
        GetInteger, GetFloat, GetUnitFloat, GetStringLength, GetString, GetBoolean, GetList, GetObject,
        GetGlobalObject, GetEnumerated, GetReference, GetClass, GetGlobalClass, GetAlias, GetInteger64,
        GetDataLength, GetData, GetZString};
    return &suite;
}

} // namespace qelhost
