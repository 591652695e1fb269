// Descriptor tokens over descriptor handles, for the records of filters,
// imports and formats. A read token walks the keys in order; the getters
// read the key last returned by GetKey; GetCount and GetObject walk the
// list under it. A write token collects items; PutCount starts a list that
// PutObject appends to.

#include "CallbackRecords.h"

#include "Objects.h"
#include "Suites.h"

#include <algorithm>
#include <cstring>

namespace qelhost {

namespace {

// Holds its own decoded descriptor. `current` points into d.items, so `d` must not be changed once
// GetKey has been called.
struct ReadToken : HostObject {
    Descriptor d;
    // Keys the caller named on opening; closeRead checks that the descriptor has them all.
    std::vector<uint32_t> expected;
    size_t next = 0;           // the key GetKey answers next
    const Item* current = nullptr;
    size_t element = 0;        // the next element of the current list
};

// Gathers the items until closeWrite turns them into the bytes of a handle.
struct WriteToken : HostObject {
    Descriptor d;
};

// The reference is good only until the token is removed from the store by closeRead.
ReadToken& R(Host& h, PIReadDescriptor t, const char* routine)
{
    auto* o = h.store().get<ReadToken>(t, ObjectKind::Token, routine);
    if (!o)
        throw HostError(kErrParam, "not a read token");
    return *o;
}

WriteToken& W(Host& h, PIWriteDescriptor t, const char* routine)
{
    auto* o = h.store().get<WriteToken>(t, ObjectKind::Token, routine);
    if (!o)
        throw HostError(kErrParam, "not a write token");
    return *o;
}

// The getters call this before std::get: the type code tells which alternative the value holds,
// and a mismatch ends here as kErrWrongType. Before the first GetKey there is no current key, and
// every typed getter that calls this fails.
const Item& current(ReadToken& t, std::initializer_list<uint32_t> types)
{
    if (!t.current)
        throw HostError(kErrKeyAbsent, "no current key");
    for (uint32_t type : types)
        if (t.current->type == type)
            return *t.current;
    throw HostError(kErrWrongType, "the current key has another type");
}

// The body sees the host as `h`; bodies that do not use it write (void)h. Failures are thrown and
// come back as the OSErr.
#define ENTRY(...) return OSErr(guarded([&](Host & h) { __VA_ARGS__; }))

// Returns null on failure, as there is no error result. The token works on a decoded copy, so the
// caller's handle is not needed after opening.
PIReadDescriptor openRead(PIDescriptorHandle handle, const DescriptorKeyID* expected)
{
    PIReadDescriptor out = nullptr;
    guarded([&](Host& h) {
        auto t = std::make_unique<ReadToken>();
        t->d = descriptorFromBinary(handleBytes(h, handle, "ReadDescriptor.open"));
        // The list ends with a zero key, and a null list means that no keys are expected.
        for (const DescriptorKeyID* k = expected; k && *k; ++k)
            t->expected.push_back(*k);
        out = static_cast<PIReadDescriptor>(h.store().add(ObjectKind::Token, std::move(t), h.caller()));
    });
    return out;
}

OSErr closeRead(PIReadDescriptor token)
{
    // The check comes before the removal because `t` belongs to the token. The token is closed
    // even when keys are missing, so the caller must not close it again after kErrKeyMissing.
    ENTRY(ReadToken& t = R(h, token, "ReadDescriptor.close");
          bool missing = false;
          for (uint32_t k : t.expected) missing = missing || !t.d.find(k);
          h.store().remove(token, ObjectKind::Token, "ReadDescriptor.close");
          if (missing) throw HostError(kErrKeyMissing, "expected keys missing"));
}

// Returns 1 while there are keys. A descriptor of two items gives 1, 1, 0; a token that is not
// found also gives 0. Each output pointer may be null.
Boolean getKey(PIReadDescriptor token, DescriptorKeyID* key, DescriptorTypeID* type, PIFlags* flags)
{
    Boolean more = 0;
    guarded([&](Host& h) {
        ReadToken& t = R(h, token, "ReadDescriptor.getKey");
        // At the end `current` is left alone, so the getters still read the last key.
        if (t.next >= t.d.items.size())
            return;
        const auto& [k, item] = t.d.items[t.next++];
        t.current = &item;
        // Each key starts its own walk through the elements for getObject.
        t.element = 0;
        if (key)
            *key = k;
        if (type)
            *type = item.type;
        // No flags are kept in the descriptor, so the answer is always 0.
        if (flags)
            *flags = 0;
        more = 1;
    });
    return more;
}

OSErr getInteger(PIReadDescriptor t, int32* v)
{
    ENTRY(requireOut(v); *v = std::get<int32_t>(current(R(h, t, "ReadDescriptor.getInteger"), {FourCC("long")}).value));
}
OSErr getFloat(PIReadDescriptor t, double* v)
{
    // Copied with memcpy because that asks no alignment of the caller's pointer.
    ENTRY(requireOut(v); const double x = std::get<double>(current(R(h, t, "ReadDescriptor.getFloat"), {FourCC("doub")}).value);
          std::memcpy(v, &x, sizeof x));
}
OSErr getUnitFloat(PIReadDescriptor t, DescriptorUnitID* unit, double* v)
{
    // The unit is optional, the value is not.
    ENTRY(requireOut(v); const UnitValue& u = std::get<UnitValue>(current(R(h, t, "ReadDescriptor.getUnitFloat"), {FourCC("UntF")}).value);
          if (unit) *unit = u.unit;
          std::memcpy(v, &u.value, sizeof u.value));
}
OSErr getBoolean(PIReadDescriptor t, Boolean* v)
{
    ENTRY(requireOut(v); *v = std::get<bool>(current(R(h, t, "ReadDescriptor.getBoolean"), {FourCC("bool")}).value));
}
OSErr getText(PIReadDescriptor t, Handle* v)
{
    // The text goes into a new handle registered to the caller, a copy that outlives the token.
    ENTRY(requireOut(v); *v = newHandle(h, std::get<std::string>(current(R(h, t, "ReadDescriptor.getText"), {FourCC("TEXT")}).value), h.caller()));
}
OSErr getAlias(PIReadDescriptor t, Handle* v)
{
    ENTRY(requireOut(v); *v = newHandle(h, std::get<std::string>(current(R(h, t, "ReadDescriptor.getAlias"), {FourCC("alis")}).value), h.caller()));
}
OSErr getEnumerated(PIReadDescriptor t, DescriptorEnumID* v)
{
    // Only the value is handed out; the enumeration's type is dropped.
    ENTRY(requireOut(v); *v = std::get<EnumValue>(current(R(h, t, "ReadDescriptor.getEnumerated"), {FourCC("enum")}).value).value);
}
OSErr getClass(PIReadDescriptor t, DescriptorClassID* v)
{
    // Both type codes keep their value as the same uint32_t, so one std::get serves either.
    ENTRY(requireOut(v); *v = std::get<uint32_t>(current(R(h, t, "ReadDescriptor.getClass"), {FourCC("type"), FourCC("GlbC")}).value));
}
// References are not supported, so this fails without looking at the token.
OSErr getSimpleReference(PIReadDescriptor, void*) { return OSErr(kErrNotAvailable); }
OSErr getObject(PIReadDescriptor t, DescriptorClassID* cls, PIDescriptorHandle* v)
{
    // Serves a single object and a list alike, with `element` counting what was handed out since
    // the last GetKey. For a list of two objects, two calls succeed and the third gives
    // kErrKeyAbsent. The class is optional; the object comes as a new handle with its binary form.
    ENTRY(requireOut(v); ReadToken& r = R(h, t, "ReadDescriptor.getObject");
          const Item& i = current(r, {FourCC("VlLs"), FourCC("Objc")});
          const ObjectValue* o = nullptr;
          if (i.type == FourCC("Objc")) {
              // A single object acts like a list of one: the first call sees 0 and passes, the
              // next one fails.
              if (r.element++ > 0) throw HostError(kErrKeyAbsent, "no further object");
              o = &std::get<ObjectValue>(i.value);
          } else {
              const List& l = *std::get<std::shared_ptr<const List>>(i.value);
              if (r.element >= l.items.size()) throw HostError(kErrKeyAbsent, "no further element");
              // The counter moves before the type is tested, so an element that is no object is
              // passed over and the next call goes on behind it.
              const Item& e = l.items[r.element++];
              o = std::get_if<ObjectValue>(&e.value);
              if (!o) throw HostError(kErrWrongType, "the element is no object");
          }
          if (cls) *cls = o->cls;
          *v = newHandle(h, toBinary(*o->descriptor), h.caller()));
}
OSErr getCount(PIReadDescriptor t, uint32* count)
{
    // Does not move the element counter, so it can be called before or during a walk with
    // getObject.
    ENTRY(requireOut(count); const Item& i = current(R(h, t, "ReadDescriptor.getCount"), {FourCC("VlLs")});
          *count = uint32(std::get<std::shared_ptr<const List>>(i.value)->items.size()));
}
OSErr getString(PIReadDescriptor t, Str255* v)
{
    // Writes a Pascal string: the length in byte 0, then the bytes, with no terminator. The length
    // byte limits it to 255, so a text of 300 bytes is cut to its first 255.
    ENTRY(requireOut(v); const std::string& s = std::get<std::string>(current(R(h, t, "ReadDescriptor.getString"), {FourCC("TEXT")}).value);
          const size_t n = std::min<size_t>(s.size(), 255); (*v)[0] = uint8_t(n); std::memcpy(*v + 1, s.data(), n));
}
OSErr getPinnedInteger(PIReadDescriptor t, int32 min, int32 max, int32* v)
{
    // An out-of-range value is pinned silently, without an error: 150 with bounds 0 and 100 gives
    // 100. std::clamp requires that min is not above max.
    ENTRY(requireOut(v); const int32_t x = std::get<int32_t>(current(R(h, t, "ReadDescriptor.getPinnedInteger"), {FourCC("long")}).value);
          *v = std::clamp(x, min, max));
}
OSErr getPinnedFloat(PIReadDescriptor t, const double* min, const double* max, double* v)
{
    // The bounds come by pointer and are required, as is the output. The lower bound is applied
    // first, then the upper one.
    ENTRY(requireOut(v); requireOut(min); requireOut(max);
          const double x = std::get<double>(current(R(h, t, "ReadDescriptor.getPinnedFloat"), {FourCC("doub")}).value);
          *v = std::min(*max, std::max(*min, x)));
}
OSErr getPinnedUnitFloat(PIReadDescriptor t, const double* min, const double* max, DescriptorUnitID* unit, double* v)
{
    // The bounds are compared with the stored number as it is, without unit conversion, so they
    // must be meant in the item's own unit.
    ENTRY(requireOut(v); requireOut(min); requireOut(max);
          const UnitValue& u = std::get<UnitValue>(current(R(h, t, "ReadDescriptor.getPinnedUnitFloat"), {FourCC("UntF")}).value);
          if (unit) *unit = u.unit;
          *v = std::min(*max, std::max(*min, u.value)));
}

PIWriteDescriptor openWrite()
{
    PIWriteDescriptor out = nullptr;
    guarded([&](Host& h) {
        // The new token is registered to the caller and starts with an empty descriptor; on
        // failure `out` stays null.
        out = static_cast<PIWriteDescriptor>(h.store().add(ObjectKind::Token, std::make_unique<WriteToken>(), h.caller()));
    });
    return out;
}

OSErr closeWrite(PIWriteDescriptor token, PIDescriptorHandle* handle)
{
    // The handle is made before the token is removed, because `t` dies with the token. If making
    // it throws, the token stays open with its items.
    ENTRY(requireOut(handle); WriteToken& t = W(h, token, "WriteDescriptor.close");
          *handle = newHandle(h, toBinary(t.d), h.caller());
          h.store().remove(token, ObjectKind::Token, "WriteDescriptor.close"));
}

// Shared by the simple put routines. It takes the host from Host::current() instead of a parameter
// and is called inside their guarded bodies, which turn its exceptions into error codes.
void put(PIWriteDescriptor token, DescriptorKeyID key, Item item, const char* routine)
{
    W(Host::current(), token, routine).d.put(key, std::move(item));
}

OSErr putInteger(PIWriteDescriptor t, DescriptorKeyID key, int32 v) { ENTRY((void)h; put(t, key, Item::integer(v), "WriteDescriptor.putInteger")); }
OSErr putFloat(PIWriteDescriptor t, DescriptorKeyID key, const double* v)
{
    // The number arrives by pointer, so it is checked before it is read.
    ENTRY((void)h; requireOut(v); put(t, key, Item::real(*v), "WriteDescriptor.putFloat"));
}
OSErr putUnitFloat(PIWriteDescriptor t, DescriptorKeyID key, DescriptorUnitID unit, const double* v)
{
    ENTRY((void)h; requireOut(v); put(t, key, Item::unitFloat(unit, *v), "WriteDescriptor.putUnitFloat"));
}
OSErr putBoolean(PIWriteDescriptor t, DescriptorKeyID key, Boolean v) { ENTRY((void)h; put(t, key, Item::boolean(v != 0), "WriteDescriptor.putBoolean")); }
OSErr putText(PIWriteDescriptor t, DescriptorKeyID key, Handle text)
{
    // Copies the bytes out of the handle, which stays with the caller.
    ENTRY(put(t, key, Item::text(handleBytes(h, text, "WriteDescriptor.putText")), "WriteDescriptor.putText"));
}
OSErr putAlias(PIWriteDescriptor t, DescriptorKeyID key, Handle alias)
{
    // aliasPath is called only for its check: it throws for bytes that are no alias, before
    // anything is stored. The bytes are then kept unchanged.
    ENTRY(std::string b = handleBytes(h, alias, "WriteDescriptor.putAlias"); aliasPath(b);
          put(t, key, Item::alias(std::move(b)), "WriteDescriptor.putAlias"));
}
OSErr putEnumerated(PIWriteDescriptor t, DescriptorKeyID key, DescriptorTypeID type, DescriptorEnumID v)
{
    ENTRY((void)h; put(t, key, Item::enumerated(type, v), "WriteDescriptor.putEnumerated"));
}
OSErr putClass(PIWriteDescriptor t, DescriptorKeyID key, DescriptorTypeID v) { ENTRY((void)h; put(t, key, Item::classItem(v), "WriteDescriptor.putClass")); }
OSErr putSimpleReference(PIWriteDescriptor, DescriptorKeyID, const void*) { return OSErr(kErrNotAvailable); }
OSErr putObject(PIWriteDescriptor t, DescriptorKeyID key, DescriptorClassID cls, PIDescriptorHandle object)
{
    // The object's handle is decoded into a copy. Whether it is appended or stored alone depends
    // on what the key holds: after putCount, two calls give a list of two objects.
    ENTRY(WriteToken& w = W(h, t, "WriteDescriptor.putObject");
          Item o = Item::object(cls, descriptorFromBinary(handleBytes(h, object, "WriteDescriptor.putObject")));
          const Item* existing = w.d.find(key);
          if (existing && existing->type == FourCC("VlLs")) {
              // The stored list is shared and const, so it is copied, extended and put back under
              // the same key.
              List l = *std::get<std::shared_ptr<const List>>(existing->value);
              l.items.push_back(std::move(o));
              w.d.put(key, Item::list(std::move(l)));
          } else {
              w.d.put(key, std::move(o));
          });
}
OSErr putCount(PIWriteDescriptor t, DescriptorKeyID key, uint32)
{
    // The announced count is ignored: the list starts empty and grows with each putObject, so a
    // reader's getCount tells how many were really added.
    ENTRY(W(h, t, "WriteDescriptor.putCount").d.put(key, Item::list({})));
}
OSErr putString(PIWriteDescriptor t, DescriptorKeyID key, const Str255 v)
{
    // Byte 0 holds the length, so the text needs no terminator and may be empty.
    ENTRY((void)h; requireOut(v); put(t, key, Item::text(std::string(reinterpret_cast<const char*>(v) + 1, v[0])), "WriteDescriptor.putString"));
}

#undef ENTRY

} // namespace

ReadDescriptorProcs* readDescriptorProcs()
{
    // The 18 equals the number of routines listed after it, so adding one means changing both. The
    // order must follow the struct's members.
    static ReadDescriptorProcs procs = {0, 18, openRead, closeRead, getKey, getInteger, getFloat, getUnitFloat,
                                        getBoolean, getText, getAlias, getEnumerated, getClass, getSimpleReference,
                                        getObject, getCount, getString, getPinnedInteger, getPinnedFloat,
                                        getPinnedUnitFloat};
    return &procs;
}

WriteDescriptorProcs* writeDescriptorProcs()
{
    // Here too the 14 matches the routines that follow, and their order is that of the struct's
    // members.
    static WriteDescriptorProcs procs = {0, 14, openWrite, closeWrite, putInteger, putFloat, putUnitFloat,
                                         putBoolean, putText, putAlias, putEnumerated, putClass,
                                         putSimpleReference, putObject, putCount, putString};
    return &procs;
}

} // namespace qelhost
