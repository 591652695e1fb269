/*
 * Wraps exempi's C calls in strings, booleans and exceptions. Initialize has to succeed before the
 * rest is used, and Terminate balances it through a counter shared by the process. An XMPMeta owns
 * one exempi packet from construction to destruction; parsing and file reading fill it, the
 * property methods work on it and SerializeToBuffer turns it back into text. Namespace prefixes
 * are handled without their colon, and ComposeStructFieldPath builds from them the paths that the
 * property methods take.
 */
#include "QelXMP.h"

#include <exempi/xmp.h>

#include <mutex>

namespace qelxmp {

namespace {

// An exempi string for a scope.
class TString {
public:
    TString() : _s(xmp_string_new()) {}
    ~TString() { xmp_string_free(_s); }
    TString(const TString&) = delete;
    TString& operator=(const TString&) = delete;
    XmpStringPtr get() const { return _s; }
    std::string text() const
    {
        // A null C string becomes an empty text, since building a std::string from null is
        // undefined.
        const char* c = xmp_string_cstr(_s);
        return c ? c : "";
    }

private:
    XmpStringPtr _s;
};

// Reads the toolkit's last error, so it has to be called straight after the failing call, before
// another exempi call can replace the code.
[[noreturn]] void Fail(const char* what)
{
    throw XMPError(what, xmp_get_error());
}

// Drops one trailing colon: "textile:" and "textile" both give "textile", and an empty prefix
// stays empty.
std::string Bare(const std::string& prefix)
{
    return !prefix.empty() && prefix.back() == ':' ? prefix.substr(0, prefix.size() - 1) : prefix;
}

std::string PrefixOf(const std::string& ns)
{
    TString prefix;
    if (!xmp_namespace_prefix(ns.c_str(), prefix.get()))
        throw XMPError("namespace not registered: " + ns, xmp_get_error());
    return Bare(prefix.text());
}

} // namespace

// Defined here so that the header needs no exempi types. The constructor and destructor of XMPMeta
// therefore have to stay in this file, where the type is complete.
struct XMPMeta::Packet {
    XmpPtr xmp = nullptr;
};

namespace {

// Starts and ends of the toolkit, counted for the whole process: threads
// that read metadata at the same time share one started toolkit, and only
// the last end shuts it down.
std::mutex startLock;
int starts = 0;

} // namespace

bool Initialize()
{
    std::lock_guard<std::mutex> guard(startLock);
    // The toolkit is started by the first caller only. A failed start leaves the count at 0, so a
    // later call tries again.
    if (starts == 0 && !xmp_init())
        return false;
    ++starts;
    return true;
}

void Terminate()
{
    std::lock_guard<std::mutex> guard(startLock);
    // A call without a matching start is ignored instead of taking the count below 0.
    if (starts > 0 && --starts == 0)
        xmp_terminate();
}

bool GetNamespaceURI(const std::string& prefix, std::string& uri)
{
    TString ns;
    if (!xmp_prefix_namespace_uri(Bare(prefix).c_str(), ns.get()))
        return false;
    uri = ns.text();
    return true;
}

std::string RegisterNamespace(const std::string& uri, const std::string& prefix)
{
    TString registered;
    // The toolkit may hand back another prefix than the suggested one when that is already taken,
    // so paths have to use the result.
    if (!xmp_register_namespace(uri.c_str(), Bare(prefix).c_str(), registered.get()))
        Fail("namespace not registered");
    return Bare(registered.text());
}

std::string ComposeStructFieldPath(const std::string& schemaNS, const std::string& structName,
                                   const std::string& fieldNS, const std::string& fieldName)
{
    return PrefixOf(schemaNS) + ":" + structName + "/" + PrefixOf(fieldNS) + ":" + fieldName;
}

XMPMeta::XMPMeta() : _packet(std::make_unique<Packet>())
{
    _packet->xmp = xmp_new_empty();
    // When this throws, the destructor does not run; the Packet itself is still released by its
    // unique_ptr.
    if (!_packet->xmp)
        Fail("no XMP packet");
}

XMPMeta::~XMPMeta()
{
    if (_packet->xmp)
        xmp_free(_packet->xmp);
}

void XMPMeta::ParseFromBuffer(const char* text, size_t length)
{
    // A null text is parsed as an empty one, whatever length came with it.
    if (!xmp_parse(_packet->xmp, text ? text : "", text ? length : 0))
        Fail("not an XMP packet");
}

bool XMPMeta::ReadFromFile(const std::string& path)
{
    XmpFilePtr file = xmp_files_new();
    if (!file)
        Fail("no XMP file object");
    if (!xmp_files_open(file, path.c_str(), XmpOpenFileOptions(XMP_OPEN_READ | XMP_OPEN_USESMARTHANDLER)) &&
        !xmp_files_open(file, path.c_str(), XmpOpenFileOptions(XMP_OPEN_FORUPDATE | XMP_OPEN_USEPACKETSCANNING))) {
        xmp_files_free(file);
        return false;
    }
    const bool read = xmp_files_get_xmp(file, _packet->xmp);
    // The code is taken before the file is closed and freed, as those calls may overwrite it.
    const int code = xmp_get_error();
    // Nothing was put into the file, so closing leaves it as it was.
    xmp_files_close(file, XMP_CLOSE_NOOPTION);
    xmp_files_free(file);
    if (!read)
        throw XMPError("the file has no XMP packet", code);
    return true;
}

bool XMPMeta::GetProperty_Int64(const std::string& schemaNS, const std::string& path, int64_t& value) const
{
    int64_t v = 0;
    if (!xmp_get_property_int64(_packet->xmp, schemaNS.c_str(), path.c_str(), &v, nullptr))
        return false;
    // The caller's value is written only on success, so a default put there beforehand survives a
    // missing property.
    value = v;
    return true;
}

bool XMPMeta::GetProperty(const std::string& schemaNS, const std::string& path, std::string& value) const
{
    TString v;
    if (!xmp_get_property(_packet->xmp, schemaNS.c_str(), path.c_str(), v.get(), nullptr))
        return false;
    value = v.text();
    return true;
}

void XMPMeta::SetProperty(const std::string& schemaNS, const std::string& path, const std::string& value)
{
    if (!xmp_set_property(_packet->xmp, schemaNS.c_str(), path.c_str(), value.c_str(), 0))
        Fail("property not set");
}

void XMPMeta::SetProperty_Int64(const std::string& schemaNS, const std::string& path, int64_t value)
{
    if (!xmp_set_property_int64(_packet->xmp, schemaNS.c_str(), path.c_str(), value, 0))
        Fail("property not set");
}

void XMPMeta::SetStruct(const std::string& schemaNS, const std::string& name)
{
    // A struct has no text of its own: the value is empty and the option flag makes the node a
    // struct.
    if (!xmp_set_property(_packet->xmp, schemaNS.c_str(), name.c_str(), "", XMP_PROP_VALUE_IS_STRUCT))
        Fail("struct not set");
}

std::string XMPMeta::SerializeToBuffer() const
{
    TString out;
    // The result is the bare XMP element, without the xpacket processing instructions around it.
    if (!xmp_serialize(_packet->xmp, out.get(), XMP_SERIAL_OMITPACKETWRAPPER, 0))
        Fail("not serialised");
    return out.text();
}

} // namespace qelxmp
