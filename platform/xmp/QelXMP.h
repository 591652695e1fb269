#pragma once

// The XMP metadata toolkit as the plug-ins use it, over exempi: starting and
// ending the toolkit, parsing a packet, the namespace of a prefix, integer
// and text properties, struct field paths, and (for writers and tests)
// registering a namespace, setting properties and serialising a packet.
//
// Paths: a struct's field is named "prefix:Struct/prefix:Field" (both parts
// with the prefix of their namespace). Failures of the toolkit are thrown as
// XMPError with the toolkit's code; reading a missing property is no
// failure (false).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace qelxmp {

class XMPError : public std::runtime_error {
public:
    XMPError(const std::string& what, int code) : std::runtime_error(what), _code(code) {}
    int code() const { return _code; }

private:
    int _code;
};

// Starts the toolkit with its file services; starts and ends are counted
// under one lock for the whole process, so only the last Terminate shuts it
// down. False when it cannot start (then Terminate must not be called).
bool Initialize();
void Terminate();

// The namespace registered for a prefix ("textile", with or without the
// colon); false when the toolkit does not know it.
bool GetNamespaceURI(const std::string& prefix, std::string& uri);
// Registers a namespace with its suggested prefix; the prefix it was given.
std::string RegisterNamespace(const std::string& uri, const std::string& prefix);

// "prefix:Struct/prefix:Field" for a struct of one namespace and a field of another (or the same).
std::string ComposeStructFieldPath(const std::string& schemaNS, const std::string& structName,
                                   const std::string& fieldNS, const std::string& fieldName);

class XMPMeta {
public:
    XMPMeta();
    ~XMPMeta();
    XMPMeta(const XMPMeta&) = delete;
    XMPMeta& operator=(const XMPMeta&) = delete;

    // Replaces the metadata with the packet's; throws XMPError when it is not XMP.
    void ParseFromBuffer(const char* text, size_t length);
    // Replaces the metadata with a file's (path in UTF-8): the file is opened
    // for reading with its format's own handler, else for update with packet
    // scanning, and closed unchanged. False when neither way opens it;
    // XMPError when it opens but holds no packet.
    bool ReadFromFile(const std::string& path);
    bool GetProperty_Int64(const std::string& schemaNS, const std::string& path, int64_t& value) const;
    bool GetProperty(const std::string& schemaNS, const std::string& path, std::string& value) const;
    void SetProperty(const std::string& schemaNS, const std::string& path, const std::string& value);
    void SetProperty_Int64(const std::string& schemaNS, const std::string& path, int64_t value);
    // A struct property (its fields set afterwards).
    void SetStruct(const std::string& schemaNS, const std::string& name);
    std::string SerializeToBuffer() const;

private:
    struct Packet;
    std::unique_ptr<Packet> _packet;
};

} // namespace qelxmp
