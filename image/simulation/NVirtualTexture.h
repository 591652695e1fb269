#pragma once

// NVirtualTexture: how the design image is placed on a simulation panel,
// the element "Texture" with the attributes "Angle" (rotation in degrees,
// default 0), "Path" (the texture image's path, carried as given, default
// empty) and "Resolution" (pixels per inch, default 72). Other attributes
// and children stay and are written back.

#include "NVirtualBaseXML.h"

class NVirtualTexture : public NVirtualBaseXML {
public:
    NVirtualTexture();
    explicit NVirtualTexture(NXML& xml);
    NVirtualTexture(const char* bytes, unsigned length);
    NVirtualTexture(const NVirtualTexture& other);
    ~NVirtualTexture();
    NVirtualTexture& operator=(const NVirtualTexture& other);

    std::string MainKey() const override;

protected:
    void _init() override;
    void _dispose() override;
    virtual void _copy(const NVirtualTexture& other);
    using NVirtualBaseXML::_copy;
};
