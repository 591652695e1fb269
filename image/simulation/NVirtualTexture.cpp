/*
 * Supplies the element name and the default attributes of a texture placement, and leaves loading,
 * saving and storage to the base class. It adds no fields, so copying the base part copies the
 * whole object.
 */
#include "NVirtualTexture.h"
#include "ULogFailure.h"

NVirtualTexture::NVirtualTexture()
{
    NVirtualTexture::_init();
}

// The base constructor takes in the XML before _init runs, so _init may fill _defaults but must
// not reset the loaded data.
NVirtualTexture::NVirtualTexture(NXML& xml) : NVirtualBaseXML(xml)
{
    NVirtualTexture::_init();
}

NVirtualTexture::NVirtualTexture(const char* bytes, unsigned length) : NVirtualBaseXML(bytes, length)
{
    NVirtualTexture::_init();
}

NVirtualTexture::NVirtualTexture(const NVirtualTexture& other) : NVirtualBaseXML()
{
    NVirtualTexture::_init();
    NVirtualTexture::_copy(other);
}

NVirtualTexture::~NVirtualTexture()
{
    NVirtualTexture::_dispose();
}

NVirtualTexture& NVirtualTexture::operator=(const NVirtualTexture& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

std::string NVirtualTexture::MainKey() const
{
    return "Texture";
}

void NVirtualTexture::_init()
{
    try {
        // Emptied first so that a repeated _init starts afresh; the root must then exist before
        // attributes are set on it.
        _defaults.Init();
        const std::string key = NVirtualTexture::MainKey();
        _defaults.Create(key);
        _defaults.SetAttributeForKey(key, "Angle", "0");
        _defaults.SetAttributeForKey(key, "Path", "");
        _defaults.SetAttributeForKey(key, "Resolution", "72");
    } catch (const std::exception& e) {
        ULogFailure("simulation texture defaults not made", e);
    }
}

void NVirtualTexture::_dispose() {}

void NVirtualTexture::_copy(const NVirtualTexture& other)
{
    NVirtualBaseXML::_copy(other);
}
