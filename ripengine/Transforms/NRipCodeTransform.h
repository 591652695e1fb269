#pragma once

// NRipCodeTransform: the "code" element. It replaces the object's image by
// a QR code of "value" (its UTF-8 bytes, error correction H), a square as
// large as the smaller side of the object at its output resolution, with a
// white margin of "frame" (a length, points by default) around the symbol,
// matched to the image's colour space, bands and depth and turned with the
// object's combined matrix by nearest-neighbour sampling, so that the
// modules stay sharp. It never makes an image of its own: without a valid
// input the output is that input.
//
// "type" is "qr" or "ean13" (without case); EAN-13 bar codes are refused.
// A text that no QR code can hold, or whose symbol does not fit the square,
// is refused with the transform's message.

#include "NRipTransformClass.h"

// The settings of one run.
struct TRipCodeTParams {
    NString text;
    NString frame;
    int32_t type = 0; // 0 QR, 1 EAN-13
};

class NRipCodeTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipCodeTransform)
public:
    static const char* const kElementName;
    NRipCodeTransform();
    NRipCodeTransform(const std::string& name, NBaseObject* parent);
    NRipCodeTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipCodeTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipCodeTransform& operator=(const NRipCodeTransform& other);
    // 0, or -1 without refactored data or when reading failed (reported).
    virtual int32_t _params(TRipCodeTParams& params);

protected:
    QelVImage _link(const QelVImage& input) override;
};
