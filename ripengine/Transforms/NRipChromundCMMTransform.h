#pragma once

// NRipChromundCMMTransform ("ChromundCMM"): converts an RGB or CMYK image
// through a colour transform of the Chromund engine library, built from a
// settings file ("ChromundCMMSettings") and a variables file
// ("ChromundCMMVariables"). The output's channels and depth are the engine
// transform's. The job makes one itself from its output's settings
// (NRipJob::CheckChromundCMM).
//
// Rules:
// - Each file, when given, must name an existing file. When it is not given,
//   refactoring resolves "ChromundCMMSettingsID" / "ChromundCMMVariablesID"
//   through the transform manager into it ("Empty settings file" / "Empty
//   variables file" without an ID, "Invalid ID %s" for one no source has).
//   A failed refactor keeps nothing, so a later Refactor tries again.
// - CMYK sends its first four bands to the engine, RGB, sRGB and RGB16 their
//   first three; the bands beyond are appended after the engine's output.
//   Multiband passes through; other interpretations fail with "Invalid space".
// - No depth conversion is made.
// - Without refactored data the bare failure marker leaves Link.

#include "NRipTransformClass.h"

class NRipChromundCMMTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipChromundCMMTransform)
public:
    static const char* const kElementName;
    NRipChromundCMMTransform();
    NRipChromundCMMTransform(const std::string& name, NBaseObject* parent);
    NRipChromundCMMTransform(const std::string& name, NBaseObject* parent,
                             const NRipValidationManager* table);
    ~NRipChromundCMMTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipChromundCMMTransform& operator=(const NRipChromundCMMTransform& other);

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;
};
