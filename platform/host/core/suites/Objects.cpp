/*
 * Makes, finds and reads the objects behind the opaque pointers that suites hand out. The makers
 * wrap a value in a host object and move it into the host's store, which owns it from then on and
 * is the state shared by these functions. The finders look a pointer up there by kind and throw
 * rather than return null, so their callers use the result unchecked. Handles are registered under
 * the platform's own handle value instead of a pointer chosen by the store. The other helpers
 * convert alias bytes and text encodings, and check item types and output buffers.
 */
#include "Objects.h"

#include "../ByteOrderMarks.h"

#include <cstring>

namespace qelhost {

namespace {

// Turns the store's null answer into an exception, so that the finders built on it can return
// references.
template <class T> T& found(T* p)
{
    if (!p)
        throw HostError(kErrParam, "not a live object");
    return *p;
}
} // namespace

namespace {

// A value object of the kind, made for the current caller.
template <class Object, class Pointer, class Value> Pointer make(Host& host, ObjectKind kind, Value value)
{
    auto o = std::make_unique<Object>();
    o->value = std::move(value);
    return static_cast<Pointer>(host.store().add(kind, std::move(o), host.caller()));
}

// The reference points into the stored object, so edits through it are lasting, and it must not be
// used after the object is removed.
template <class Object> auto& valueOf(Host& host, const void* p, ObjectKind kind, const char* routine)
{
    return found(host.store().get<Object>(p, kind, routine)).value;
}

} // namespace

PIActionDescriptor newDescriptor(Host& host, Descriptor value)
{
    return make<DescriptorObject, PIActionDescriptor>(host, ObjectKind::Descriptor, std::move(value));
}

Descriptor& descriptorOf(Host& host, PIActionDescriptor d, const char* routine)
{
    return valueOf<DescriptorObject>(host, d, ObjectKind::Descriptor, routine);
}

PIActionReference newReference(Host& host, Reference value)
{
    return make<ReferenceObject, PIActionReference>(host, ObjectKind::Reference, std::move(value));
}

Reference& referenceOf(Host& host, PIActionReference r, const char* routine)
{
    return valueOf<ReferenceObject>(host, r, ObjectKind::Reference, routine);
}

PIActionList newList(Host& host, List value)
{
    return make<ListObject, PIActionList>(host, ObjectKind::List, std::move(value));
}

List& listOf(Host& host, PIActionList l, const char* routine)
{
    return valueOf<ListObject>(host, l, ObjectKind::List, routine);
}

ASZString newZString(Host& host, std::u16string text)
{
    auto o = std::make_unique<ZStringObject>();
    o->text = std::move(text);
    return static_cast<ASZString>(host.store().add(ObjectKind::ZString, std::move(o), host.caller()));
}

ZStringObject& zstringOf(Host& host, ASZString z, const char* routine)
{
    return found(host.store().get<ZStringObject>(z, ObjectKind::ZString, routine));
}

// The bytes are copied into a fresh block, so the source string may go away afterwards. The owner
// is a parameter here, unlike in the other makers, which use the current caller.
Handle newHandle(Host& host, const std::string& bytes, const std::string& owner)
{
    auto o = std::make_unique<HandleObject>();
    o->handle = qelmemory::NewHandle(int64_t(bytes.size()));
    if (!o->handle)
        throw HostError(kErrMemory, "no memory for a handle");
    if (!bytes.empty())
        std::memcpy(*o->handle, bytes.data(), bytes.size());
    // Taken out before the move below, which leaves `o` empty.
    Handle h = o->handle;
    // The last argument makes the handle itself the key, so the value a caller holds is the one
    // handleOf looks up.
    host.store().add(ObjectKind::Handle, std::move(o), owner, h);
    return h;
}

HandleObject& handleOf(Host& host, Handle h, const char* routine)
{
    return found(host.store().get<HandleObject>(h, ObjectKind::Handle, routine));
}

// Returns a copy, so later moves, resizes or disposal of the block do not affect the result.
std::string handleBytes(Host& host, Handle h, const char* routine)
{
    HandleObject& o = handleOf(host, h, routine);
    return std::string(*o.handle, size_t(qelmemory::GetHandleSize(o.handle)));
}

// Nothing is freed by hand here: the destructor of HandleObject gives the block back to the
// platform.
void disposeHandle(Host& host, Handle h, const char* routine)
{
    if (!host.store().remove(h, ObjectKind::Handle, routine))
        throw HostError(kErrParam, "not a live handle");
}

// The layout is the four letters QALS, one byte of value 1, then the path without a terminator. A
// path "/a" therefore makes 7 bytes.
std::string aliasBytes(const std::string& utf8Path)
{
    return std::string("QALS") + char(1) + withoutByteOrderMarks(utf8Path);
}

std::string aliasPath(const std::string& bytes)
{
    // The header takes 5 bytes. The size is tested first, so bytes[4] exists when it is read;
    // exactly 5 bytes pass and give an empty path.
    if (bytes.size() < 5 || bytes.compare(0, 4, "QALS") != 0 || bytes[4] != 1)
        throw HostError(kErrParam, "not an alias");
    // A plug-in's path, made of its marked texts: the file's name has no marks.
    const std::string path = withoutByteOrderMarks(bytes.substr(5));
    if (path.find('\0') != std::string::npos)
        throw HostError(kErrParam, "alias path holds a NUL");
    return path;
}

// Decoding is all or nothing: one bad sequence anywhere makes the whole input be read again as
// Latin-1. The bytes C3 A9 give U+00E9 as UTF-8, and a lone E9 gives the same character through
// the fallback.
std::u16string utf16FromUtf8(const std::string& s)
{
    std::u16string out;
    size_t i = 0;
    bool valid = true;
    while (i < s.size() && valid) {
        const uint8_t c = uint8_t(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            valid = false;
            break;
        }
        // A sequence cut off by the end of the input is invalid; the test also keeps the loop
        // below inside the string.
        if (i + n > s.size()) {
            valid = false;
            break;
        }
        for (size_t k = 1; k < n; ++k) {
            const uint8_t t = uint8_t(s[i + k]);
            if ((t & 0xC0) != 0x80)
                valid = false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // The smallest code point allowed for each length, indexed by n. It rejects overlong
        // forms: C0 80 decodes to 0, which is below 0x80.
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            valid = false;
            break;
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair. For U+1F600 the remainder is 0xF600, giving D83D and
            // DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += n;
    }
    if (valid)
        return out;
    // Drops what was decoded before the error, so the result never mixes the two readings.
    out.clear();
    for (unsigned char c : s)
        out += char16_t(c);
    return out;
}

std::string utf8FromUtf16(const std::u16string& t)
{
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        uint32_t cp = t[i];
        // The bound on i + 1 comes before the reads of the next unit. A full pair is joined and
        // consumed as two units: D83D DE00 becomes U+1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character is written in its place.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Absence and a wrong type are reported with different codes, so a caller can treat a missing key
// as optional. The reference points into the descriptor and lasts only while that item stays in
// place.
const Item& itemOf(const Descriptor& d, uint32_t key, std::initializer_list<uint32_t> types)
{
    const Item* i = d.find(key);
    if (!i)
        throw HostError(kErrKeyAbsent, "no key '" + fourCCText(key) + "'");
    for (uint32_t t : types)
        if (i->type == t)
            return *i;
    throw HostError(kErrWrongType, "key '" + fourCCText(key) + "' has another type");
}

const Item& itemAt(const List& l, uint32_t index, std::initializer_list<uint32_t> types)
{
    // The index is unsigned, so this one comparison covers the whole range; an empty list refuses
    // every index.
    if (index >= l.items.size())
        throw HostError(kErrKeyAbsent, "no list item " + std::to_string(index));
    const Item& i = l.items[index];
    for (uint32_t t : types)
        if (i.type == t)
            return i;
    throw HostError(kErrWrongType, "list item has another type");
}

void copyOut(const std::string& text, char* buffer, uint32_t size)
{
    requireOut(buffer);
    // The terminator counts: a text of 4 bytes needs a size of 5. Nothing is written when it does
    // not fit, so no cut text is left behind.
    if (text.size() + 1 > size)
        throw HostError(kErrParam, "buffer too small");
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

void requireOut(const void* p)
{
    if (!p)
        throw HostError(kErrParam, "missing output");
}

} // namespace qelhost
