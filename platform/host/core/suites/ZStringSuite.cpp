// Host strings: UTF-16 texts with a reference count; the last Release frees.

#include "Objects.h"
#include "Suites.h"

#include <cstring>

namespace qelhost {

namespace {

// Runs the statements inside guarded and returns its result as an ASErr. The macro is variadic
// because commas in the statements would otherwise split them into several arguments.
#define ENTRY(...) return ASErr(guarded([&](Host & h) { __VA_ARGS__; }))
#define FREE_ENTRY(...) return ASErr(guarded<false>([&](Host & h) { __VA_ARGS__; }))

// The count is in UTF-16 units, not bytes. Null units are accepted with a count of 0, which makes
// an empty string.
ASErr MakeFromUnicode(const ASUnicode* units, size_t count, ASZString* z)
{
    ENTRY(requireOut(z); if (count && !units) throw HostError(kErrParam, "null units");
          std::u16string t(count, u'\0'); if (count) std::memcpy(t.data(), units, count * sizeof(ASUnicode));
          *z = newZString(h, std::move(t)));
}
// A byteCount of 0 means the text is null-terminated and gets measured. A leading UTF-8 byte order
// mark is dropped before conversion, so it does not become a character of the string.
ASErr MakeFromCString(const char* text, size_t byteCount, ASZString* z)
{
    ENTRY(requireOut(z); if (!text) throw HostError(kErrParam, "null text");
          std::string s(text, byteCount ? byteCount : std::strlen(text));
          if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
          *z = newZString(h, utf16FromUtf8(s)));
}
ASErr AddRef(ASZString z) { ENTRY(++zstringOf(h, z, "ZString.AddRef").refs); }
// A string with two references survives the first call and is removed by the second. After the
// removal the reference o must not be used.
ASErr Release(ASZString z)
{
    FREE_ENTRY(ZStringObject& o = zstringOf(h, z, "ZString.Release");
          if (--o.refs <= 0) h.store().remove(z, ObjectKind::ZString, "ZString.Release"));
}
// Counts units without the terminator, so a buffer for AsUnicodeCString needs one more. A failed
// lookup also answers 0, the same as an empty string.
ASUInt32 LengthAsUnicodeCString(ASZString z)
{
    ASUInt32 n = 0;
    guarded([&](Host& h) { n = ASUInt32(zstringOf(h, z, "ZString.LengthAsUnicodeCString").text.size()); });
    return n;
}
// The size is in units and includes the terminator. For "Silk" and size 4, checkSize refuses the
// call, as 5 exceeds 4; without it the buffer gets "Sil" and a 0. Size 0 is refused first, because
// size - 1 would wrap around.
ASErr AsUnicodeCString(ASZString z, ASUnicode* buffer, ASUInt32 size, ASBoolean checkSize)
{
    ENTRY(requireOut(buffer); const std::u16string& t = zstringOf(h, z, "ZString.AsUnicodeCString").text;
          if (size == 0) throw HostError(kErrParam, "empty buffer");
          if (checkSize && t.size() + 1 > size) throw HostError(kErrParam, "buffer too small");
          const size_t n = std::min<size_t>(t.size(), size - 1); std::memcpy(buffer, t.data(), n * sizeof(ASUnicode));
          buffer[n] = 0);
}
// Counts UTF-8 bytes, which can exceed the unit count: an é is one unit but two bytes.
ASUInt32 LengthAsCString(ASZString z)
{
    ASUInt32 n = 0;
    guarded([&](Host& h) { n = ASUInt32(utf8FromUtf16(zstringOf(h, z, "ZString.LengthAsCString").text).size()); });
    return n;
}
ASErr AsCString(ASZString z, char* buffer, ASUInt32 size, ASBoolean checkSize)
{
    ENTRY(requireOut(buffer); const std::string t = utf8FromUtf16(zstringOf(h, z, "ZString.AsCString").text);
          if (size == 0) throw HostError(kErrParam, "empty buffer");
          if (checkSize && t.size() + 1 > size) throw HostError(kErrParam, "buffer too small");
          const size_t n = std::min<size_t>(t.size(), size - 1); std::memcpy(buffer, t.data(), n); buffer[n] = 0);
}

#undef ENTRY

} // namespace

ASZStringSuite* zstringSuite()
{
    static ASZStringSuite suite = {MakeFromUnicode,        MakeFromCString,  AddRef,          Release,
                                   LengthAsUnicodeCString, AsUnicodeCString, LengthAsCString, AsCString};
    return &suite;
}

} // namespace qelhost
