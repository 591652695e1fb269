/*
 * Converts text between C strings and the host's ZStrings, reads properties out of the host and
 * plays select commands on it. The two info getters hand infoBy a small callback that names the
 * target; infoBy builds the reference, asks for a descriptor and passes it to a reader. The
 * PSClassSelect functions do the same through selectWith, which plays 'slct' on a reference their
 * callback fills. The conversions report success as a bool, the other public calls as an int32_t
 * code where 0 means no error, and a missing key or message counts as no error too.
 */
#include "PSActionsBase.h"

#include "NString.h"
#include "PSActionsPlay.h"

#include <cstring>
#include <string>
#include <vector>

using namespace psactions;

namespace {

const ASZStringSuite* zs(const ASZStringSuite* given) { return given ? given : sASZString.get(); }

// UTF-16 code units of the NString's wide form (units packed two to an
// element, ended by a zero unit).
std::vector<ASUnicode> utf16Of(const NString& text)
{
    // Keeps the wide string alive while its storage is read as 16-bit units. With a 4-byte wchar_t
    // the capacity is twice wide.size(), and the scan stops at the first zero unit or at that
    // capacity, so padding after the text is dropped.
    const std::wstring wide = text.WData();
    const auto* units = reinterpret_cast<const ASUnicode*>(wide.data());
    const size_t capacity = wide.size() * sizeof(wchar_t) / sizeof(ASUnicode);
    size_t n = 0;
    while (n < capacity && units[n] != 0)
        ++n;
    return std::vector<ASUnicode>(units, units + n);
}

// Code points of UTF-16 units; a lone surrogate stands for itself.
std::wstring widenUtf16(const ASUnicode* units, size_t count)
{
    std::wstring out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t u = units[i];
        // A high surrogate joins only with a low one directly after it, and the bound on i + 1
        // keeps a trailing one from reading past the end. For example D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, and the extra ++i skips the second half.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            out.push_back(wchar_t(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(wchar_t(u));
        }
    }
    return out;
}

// fill is a plain function pointer, so its lambdas cannot capture; the caller's values travel
// through arg instead. Each fill must cast arg back to exactly the type its caller passed, as the
// compiler cannot check this.
int32_t selectWith(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                   const PSActionReferenceProcs* reference, bool extend,
                   int32_t (*fill)(const PSActionReferenceProcs*, PIActionReference, const void*), const void* arg)
{
    return playOn(
        control, descriptor, reference, FourCC("slct"), plugInDialogSilent,
        [&](PIActionReference ref) { return fill(reference, ref, arg); },
        [&](PIActionDescriptor desc) { return extend ? int32_t(descriptor->PutBoolean(desc, FourCC("Extd"), true)) : 0; });
}

} // namespace

namespace psactions {

std::string markedUtf8(const ASUnicode* units, size_t count)
{
    const std::wstring wide = widenUtf16(units, count);
    NString text;
    text.Assignn(wide.data(), wide.size());
    return text.DataBOM();
}

} // namespace psactions

// A null text is converted as an empty string, while a null zstring gives false.
bool CString2ASZString(const char* text, ASZString* zstring, const ASZStringSuite* suite)
{
    if (!zstring)
        return false;
    NString s;
    s.Assign(text ? text : "");
    const std::vector<ASUnicode> units = utf16Of(s);
    return zs(suite)->MakeFromUnicode(units.data(), units.size(), zstring) == 0;
}

// size is the buffer's capacity in bytes with the terminator included. On failure the buffer is
// left untouched, never filled with a shortened text.
bool ASZString2CString(ASZString zstring, char* buffer, uint32_t size, const ASZStringSuite* suite)
{
    if (!buffer)
        return false;
    const ASZStringSuite* s = zs(suite);
    const ASUInt32 length = s->LengthAsUnicodeCString(zstring);
    // One zeroed unit more than the reported length is allocated and offered to the suite; only
    // the first length units are converted afterwards.
    std::vector<ASUnicode> units(size_t(length) + 1, 0);
    if (s->AsUnicodeCString(zstring, units.data(), length + 1, true) != 0)
        return false;
    const std::string marked = markedUtf8(units.data(), length);
    // Counts the bytes that markedUtf8 returns, not characters: a 10-byte result needs a size of
    // at least 11, since the copy below includes the terminator.
    if (marked.size() >= size)
        return false;
    std::memcpy(buffer, marked.c_str(), marked.size() + 1);
    return true;
}

int32_t PIUGetSingleItemFromDescriptorUnicode(PIActionDescriptor descriptor, DescriptorKeyID key, void* value,
                                              void* extra)
{
    if (!value)
        return kPSErrParam;
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    Boolean has = false;
    int32_t err = d->HasKey(descriptor, key, &has);
    // An absent key returns 0 and leaves value as it was, so a caller that must tell the cases
    // apart has to preset it.
    if (err || !has)
        return err;
    DescriptorTypeID type = 0;
    if ((err = d->GetType(descriptor, key, &type)) != 0)
        return err;
    if (type != FourCC("TEXT"))
        return PIUGetSingleItemFromDescriptor(descriptor, key, value, extra);
    // For text, extra is required and points to the uint32_t capacity of the buffer in value; it
    // is only read here. Other types pass extra on unchanged.
    if (!extra)
        return kPSErrParam;
    ZStr text(sASZString.get());
    if ((err = d->GetZString(descriptor, key, text.put())) != 0)
        return err;
    return ASZString2CString(text, static_cast<char*>(value), *static_cast<uint32_t*>(extra)) ? 0 : kPSErrText;
}

namespace {

// Each step runs only while err is still 0, so the first failure is the one returned.
template <class Fill>
int32_t infoBy(Fill fill, DescriptorKeyID key, void* value, void* extra,
               int32_t (*read)(PIActionDescriptor, DescriptorKeyID, void*, void*))
{
    if (!value)
        return kPSErrParam;
    Ref ref(sPSActionReference.get());
    int32_t err = sPSActionReference->Make(ref.put());
    // The property goes into the reference before the object that holds it, as the host expects
    // the most specific part first. A zero key leaves it out and so asks for the whole object.
    if (!err && key)
        err = sPSActionReference->PutProperty(ref, FourCC("Prpr"), key);
    if (!err)
        err = fill(ref.get());
    Desc reply(sPSActionDescriptor.get());
    if (!err)
        err = sPSActionControl->Get(reply.put(), ref);
    if (err)
        return err;
    // Without a key, value receives the descriptor itself, and release() hands its ownership to
    // the caller, who must free it.
    if (!key) {
        *static_cast<PIActionDescriptor*>(value) = reply.release();
        return 0;
    }
    return reply ? read(reply, key, value, extra) : 0;
}

int32_t readPlain(PIActionDescriptor d, DescriptorKeyID key, void* value, void* extra)
{
    return PIUGetSingleItemFromDescriptor(d, key, value, extra);
}

} // namespace

int32_t PIUGetInfoByIndexUnicode(uint32_t index, DescriptorClassID cls, DescriptorKeyID key, void* value,
                                 void* extra)
{
    return infoBy([&](PIActionReference r) { return int32_t(sPSActionReference->PutIndex(r, cls, index)); }, key,
                  value, extra, PIUGetSingleItemFromDescriptorUnicode);
}

// Here value is the ordinal that picks the target and out receives the result. Text is read by the
// plain getter, not by the ZString route that PIUGetInfoByIndexUnicode takes.
int32_t PIUGetInfoByEnum(DescriptorClassID cls, DescriptorKeyID key, DescriptorEnumID value, void* out, void* extra)
{
    return infoBy(
        [&](PIActionReference r) {
            return int32_t(sPSActionReference->PutEnumerated(r, cls, FourCC("Ordn"), value));
        },
        key, out, extra, readPlain);
}

int32_t PSGetErrorStringFromDescriptor(const PSActionDescriptorProcs* descriptorProcs, PIActionDescriptor descriptor,
                                       char* buffer, uint32_t size)
{
    // A null descriptor or one without a message returns 0 with the buffer unwritten, so the
    // caller should set it to an empty string beforehand.
    if (!descriptor)
        return 0;
    Boolean has = false;
    int32_t err = descriptorProcs->HasKey(descriptor, FourCC("Msge"), &has);
    if (err || !has)
        return err;
    return descriptorProcs->GetString(descriptor, FourCC("Msge"), buffer, size);
}

int32_t PSClassSelect(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                      const PSActionReferenceProcs* reference, DescriptorClassID cls, bool extend)
{
    return selectWith(control, descriptor, reference, extend,
                      [](const PSActionReferenceProcs* r, PIActionReference ref, const void* a) {
                          return int32_t(r->PutClass(ref, *static_cast<const DescriptorClassID*>(a)));
                      },
                      &cls);
}

int32_t PSClassSelectByIndex(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                             const PSActionReferenceProcs* reference, DescriptorClassID cls, uint32_t index,
                             bool extend)
{
    const std::pair<DescriptorClassID, uint32_t> arg{cls, index};
    return selectWith(control, descriptor, reference, extend,
                      [](const PSActionReferenceProcs* r, PIActionReference ref, const void* a) {
                          const auto* p = static_cast<const std::pair<DescriptorClassID, uint32_t>*>(a);
                          return int32_t(r->PutIndex(ref, p->first, p->second));
                      },
                      &arg);
}

int32_t PSClassSelectByName(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, DescriptorClassID cls, const char* name,
                            bool extend)
{
    // text owns the ZString and arg carries only its handle, so text has to live until selectWith
    // returns. A failed conversion returns before anything is played.
    ZStr text(sASZString.get());
    if (!CString2ASZString(name, text.put()))
        return kPSErrText;
    const std::pair<DescriptorClassID, ASZString> arg{cls, text.get()};
    return selectWith(control, descriptor, reference, extend,
                      [](const PSActionReferenceProcs* r, PIActionReference ref, const void* a) {
                          const auto* p = static_cast<const std::pair<DescriptorClassID, ASZString>*>(a);
                          return int32_t(r->PutNameZString(ref, p->first, p->second));
                      },
                      &arg);
}

int32_t PSClassSelectByID(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                          const PSActionReferenceProcs* reference, DescriptorClassID cls, uint32_t identifier,
                          bool extend)
{
    const std::pair<DescriptorClassID, uint32_t> arg{cls, identifier};
    return selectWith(control, descriptor, reference, extend,
                      [](const PSActionReferenceProcs* r, PIActionReference ref, const void* a) {
                          const auto* p = static_cast<const std::pair<DescriptorClassID, uint32_t>*>(a);
                          return int32_t(r->PutIdentifier(ref, p->first, p->second));
                      },
                      &arg);
}

int32_t PSClassSelectByEnum(const PSActionControlProcs* control, const PSActionDescriptorProcs* descriptor,
                            const PSActionReferenceProcs* reference, DescriptorClassID cls,
                            DescriptorEnumTypeID type, DescriptorEnumID value, bool extend)
{
    // The order class, type, value is what the callback's p[0], p[1] and p[2] rely on.
    const DescriptorClassID arg[3] = {cls, type, value};
    return selectWith(control, descriptor, reference, extend,
                      [](const PSActionReferenceProcs* r, PIActionReference ref, const void* a) {
                          const auto* p = static_cast<const DescriptorClassID*>(a);
                          return int32_t(r->PutEnumerated(ref, p[0], p[1], p[2]));
                      },
                      arg);
}
