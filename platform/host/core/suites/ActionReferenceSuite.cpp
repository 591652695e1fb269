// The reference suite: a chain of elements, the object first and its
// containers after it. The getters read the first element.

#include "Objects.h"
#include "Suites.h"

namespace qelhost {

namespace {

// Builds and reads references, each a row of elements held in the host's store. The Put routines
// append one element through add, so the order of the calls is the order of the chain. The getters
// go through first, which looks at the front element and checks its form where the getter needs a
// certain one. To read further along, a caller asks GetContainer for a new reference without the
// front element and uses the same getters on that.
#define ENTRY(...) return OSErr(guarded([&](Host & h) { __VA_ARGS__; }))
#define FREE_ENTRY(...) return OSErr(guarded<false>([&](Host & h) { __VA_ARGS__; }))

Reference& R(Host& h, PIActionReference r, const char* routine) { return referenceOf(h, r, routine); }

// A form of 0 means any form will do, as GetForm and GetDesiredClass need. Otherwise the front
// element must match: GetName on a reference that starts with an index gives kErrWrongType. The
// empty check comes first because front() on an empty sequence is undefined.
const Reference::Element& first(Host& h, PIActionReference r, const char* routine, uint32_t form = 0)
{
    const Reference& v = R(h, r, routine);
    if (v.elements.empty())
        throw HostError(kErrNoSuchObject, "empty reference");
    if (form && v.elements.front().form != form)
        throw HostError(kErrWrongType, "reference of another form");
    return v.elements.front();
}

// Appends, so only the first Put on a new reference decides what the getters see. After PutIndex
// and then PutIdentifier, GetForm answers formIndex and GetIdentifier fails with kErrWrongType.
void add(PIActionReference r, Reference::Element e, const char* routine)
{
    Host& h = Host::current();
    R(h, r, routine).elements.push_back(std::move(e));
}

OSErr Make(PIActionReference* r) { ENTRY(requireOut(r); *r = newReference(h, {})); }
OSErr Free(PIActionReference r)
{
    FREE_ENTRY(if (!h.store().remove(r, ObjectKind::Reference, "Reference.Free")) throw HostError(kErrParam, "free"));
}
OSErr GetForm(PIActionReference r, DescriptorFormID* form)
{
    ENTRY(requireOut(form); *form = first(h, r, "Reference.GetForm").form);
}
OSErr GetDesiredClass(PIActionReference r, DescriptorClassID* cls)
{
    ENTRY(requireOut(cls); *cls = first(h, r, "Reference.GetDesiredClass").cls);
}
OSErr PutName(PIActionReference r, DescriptorClassID cls, const char* name)
{
    // The null check must come before the element is built, since its name is made from this
    // pointer.
    ENTRY(if (!name) throw HostError(kErrParam, "null name"); (void)h;
          add(r, {cls, formName, 0, 0, name}, "Reference.PutName"));
}
OSErr PutIndex(PIActionReference r, DescriptorClassID cls, uint32 index)
{
    // The third slot holds the index here, and the id, offset, enumeration type or key in the
    // other forms. The form alone tells them apart, which is why each getter names the one it
    // expects.
    ENTRY((void)h; add(r, {cls, formIndex, index, 0, {}}, "Reference.PutIndex"));
}
OSErr PutIdentifier(PIActionReference r, DescriptorClassID cls, uint32 id)
{
    ENTRY((void)h; add(r, {cls, formIdentifier, id, 0, {}}, "Reference.PutIdentifier"));
}
OSErr PutOffset(PIActionReference r, DescriptorClassID cls, int32 offset)
{
    // The offset is kept in an unsigned slot: -1 is stored as 4294967295, and the cast in
    // GetOffset turns it back into -1.
    ENTRY((void)h; add(r, {cls, formOffset, uint32_t(offset), 0, {}}, "Reference.PutOffset"));
}
OSErr PutEnumerated(PIActionReference r, DescriptorClassID cls, DescriptorEnumTypeID type, DescriptorEnumID v)
{
    ENTRY((void)h; add(r, {cls, formEnumerated, type, v, {}}, "Reference.PutEnumerated"));
}
OSErr PutProperty(PIActionReference r, DescriptorClassID cls, DescriptorKeyID key)
{
    ENTRY((void)h; add(r, {cls, formProperty, key, 0, {}}, "Reference.PutProperty"));
}
OSErr PutClass(PIActionReference r, DescriptorClassID cls)
{
    ENTRY((void)h; add(r, {cls, formClass, 0, 0, {}}, "Reference.PutClass"));
}
OSErr GetNameLength(PIActionReference r, uint32* length)
{
    // Length in bytes, without a closing zero. A name put by PutNameZString is counted in its
    // UTF-8 form, not in UTF-16 units.
    ENTRY(requireOut(length); *length = uint32(first(h, r, "Reference.GetNameLength", formName).name.size()));
}
OSErr GetName(PIActionReference r, char* name, uint32 maxLength)
{
    // first runs before copyOut is entered, so an empty reference or a wrong form is reported
    // before the buffer is touched.
    ENTRY(copyOut(first(h, r, "Reference.GetName", formName).name, name, maxLength));
}
OSErr GetIndex(PIActionReference r, uint32* index)
{
    ENTRY(requireOut(index); *index = first(h, r, "Reference.GetIndex", formIndex).a);
}
OSErr GetIdentifier(PIActionReference r, uint32* id)
{
    ENTRY(requireOut(id); *id = first(h, r, "Reference.GetIdentifier", formIdentifier).a);
}
OSErr GetOffset(PIActionReference r, int32* offset)
{
    ENTRY(requireOut(offset); *offset = int32(first(h, r, "Reference.GetOffset", formOffset).a));
}
OSErr GetEnumerated(PIActionReference r, DescriptorEnumTypeID* type, DescriptorEnumID* v)
{
    // The type may be null if the caller wants only the value.
    ENTRY(requireOut(v); const auto& e = first(h, r, "Reference.GetEnumerated", formEnumerated);
          if (type) *type = e.a;
          *v = e.b);
}
OSErr GetProperty(PIActionReference r, DescriptorKeyID* key)
{
    ENTRY(requireOut(key); *key = first(h, r, "Reference.GetProperty", formProperty).a);
}
OSErr GetContainer(PIActionReference r, PIActionReference* container)
{
    // Copies all but the front element into a new reference and leaves r as it was. Repeated calls
    // walk outwards: three elements give two, then one, and then kErrNoSuchObject. The size check
    // also keeps begin() + 1 valid. Each result is a host object of its own, apart from r.
    ENTRY(requireOut(container); const Reference& v = R(h, r, "Reference.GetContainer");
          if (v.elements.size() < 2) throw HostError(kErrNoSuchObject, "no container");
          Reference c; c.elements.assign(v.elements.begin() + 1, v.elements.end());
          *container = newReference(h, std::move(c)));
}
OSErr PutNameZString(PIActionReference r, DescriptorClassID cls, ASZString name)
{
    ENTRY(std::string utf8 = utf8FromUtf16(zstringOf(h, name, "Reference.PutNameZString").text);
          add(r, {cls, formName, 0, 0, std::move(utf8)}, "Reference.PutNameZString"));
}
OSErr GetNameZString(PIActionReference r, ASZString* name)
{
    ENTRY(requireOut(name); *name = newZString(h, utf16FromUtf8(first(h, r, "Reference.GetNameZString", formName).name)));
}

#undef ENTRY

} // namespace

PSActionReferenceProcs* actionReferenceSuite()
{
    // Filled by position, so the order must match the fields of PSActionReferenceProcs.
    static PSActionReferenceProcs suite = {Make,          Free,          GetForm,       GetDesiredClass, PutName,
                                           PutIndex,      PutIdentifier, PutOffset,     PutEnumerated,   PutProperty,
                                           PutClass,      GetNameLength, GetName,       GetIndex,        GetIdentifier,
                                           GetOffset,     GetEnumerated, GetProperty,   GetContainer,    PutNameZString,
                                           GetNameZString};
    return &suite;
}

} // namespace qelhost
