#pragma once

// NVirtualColor: the flat colour of a simulation panel, the element "Color":
// the attribute "Space" ("RGB", "CMYK" or "LAB" when written) and the
// component values as decimals joined by ",".
//
// In memory a colour space code (0 RGB, 2 CMYK, 3 Lab), a component count
// and 16 value bytes, one 8-bit value a component. A new colour is RGB
// 255, 0, 0. The wider forms that other writers use are read into the 8-bit
// values: "RGB16" and "CMYK16" values divided by 257 and rounded; "LAB32"
// as L x 255 / 100, a + 128 and b + 128, rounded and held within 0..255.
// At most 16 values are kept. A save writes three values for RGB and Lab and
// four for CMYK, whatever the count says.

#include "NVirtualBaseXML.h"

#include <cstdint>

class NVirtualColor : public NVirtualBaseXML {
public:
    static constexpr unsigned kSpaceRGB = 0;
    static constexpr unsigned kSpaceCMYK = 2;
    static constexpr unsigned kSpaceLab = 3;
    static constexpr unsigned kMaxValues = 16;

    NVirtualColor();
    explicit NVirtualColor(NXML& xml);
    NVirtualColor(const char* bytes, unsigned length);
    NVirtualColor(const NVirtualColor& other);
    ~NVirtualColor();
    NVirtualColor& operator=(const NVirtualColor& other);

    std::string MainKey() const override;

    unsigned Space() const { return _space; }
    void SetSpace(unsigned space) { _space = space; }
    unsigned Components() const { return _count; }
    // The 16 value bytes, read or filled in place.
    unsigned char* ValueAddr() { return _values; }

protected:
    void _init() override;
    void _load(NXML& xml) override;
    void _save(NXML& out) override;
    void _dispose() override;
    // Through the base: a colour's fields come along with the documents.
    void _copy(const NVirtualBaseXML& other) override;
    virtual void _copy(const NVirtualColor& other);

private:
    void _setDefaults();

    uint32_t _space = kSpaceRGB;
    uint32_t _count = 3;
    unsigned char _values[kMaxValues] = {255, 0, 0};
};
