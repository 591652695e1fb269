#pragma once

#include "STKRecordBlock.h"

#include <string>

// The raster record of a GRT file (256 bytes, little-endian): the halftone
// dot shape, threshold, dot size in lines, screen angle in degrees, the
// resolutions in dots per millimetre, the 101-entry raster graph and the dot
// name. Setters clamp to the record's ranges.
class CGRT_Rasterdata {
public:
    static constexpr size_t kSize = 256;
    enum : size_t {
        kStartText = 0,
        kType = 12,
        kThreshold = 14,
        kSize_ = 16,
        kAngle = 20,
        kResX = 24,
        kResY = 28,
        kGraph = 32,
        kDotName = 234
    };

    CGRT_Rasterdata() { SetDefault(); }
    void SetDefault();

    // Dot shape 0 to 6; a shape other than 0 turns a positive threshold into -1.
    void SetType(int16_t type);
    // 0 to 255, or the special values below 0, which are stored unchanged.
    void SetThreshold(int16_t threshold);
    void SetSize(float size) { _b.SetF32(kSize_, stk::Clamp(size, 0.1f, 100.f)); }
    void SetAngle(float angle) { _b.SetF32(kAngle, stk::Clamp(angle, -360.f, 360.f)); }
    void SetResX(float r) { _b.SetF32(kResX, stk::Clamp(r, 0.1f, 100.f)); }
    void SetResY(float r) { _b.SetF32(kResY, stk::Clamp(r, 0.1f, 100.f)); }
    void SetDotName(const std::string& name) { _b.SetText(kDotName, 22, name); }
    std::string GetDotName() const { return _b.Text(kDotName, 22); }

    int16_t Type() const { return _b.I16(kType); }
    int16_t Threshold() const { return _b.I16(kThreshold); }
    float Size() const { return _b.F32(kSize_); }
    float Angle() const { return _b.F32(kAngle); }
    float ResX() const { return _b.F32(kResX); }
    float ResY() const { return _b.F32(kResY); }

    const std::array<uint8_t, kSize>& GetHeader() const { return _b.Bytes(); }
    const std::array<uint8_t, kSize>& GetHeaderIntel() const { return _b.Bytes(); }
    void SetHeader(const uint8_t* bytes) { _b.Assign(bytes); }

private:
    TRecordBlock<kSize> _b;
};
