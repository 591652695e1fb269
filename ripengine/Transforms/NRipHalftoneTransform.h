#pragma once

// NRipHalftoneTransform: the "Halftone" element screens every band of an 8-
// or 16-bit image with an AM spot screen or an FM dither (the engine's
// halftone operation), one set of settings for every band from the element
// (NRasterType) and a band's own from each child naming it by "Id". The
// screened levels are then spread over 8-bit tones unless "encoded" is off
// (FM "randomFM" is never encoded).
//
// Rules:
// - A child keeps the element's AM/FM type whatever its own "type" says.
// - A child whose "Id" is not a band of the input is reported and ignored.
// - Every failure is reported inside the link, which answers no image.

#include "NRasterType.h"
#include "NRipTransformClass.h"

#include <vector>

class NRipHalftoneTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipHalftoneTransform)
public:
    static const char* const kElementName;
    NRipHalftoneTransform();
    NRipHalftoneTransform(const std::string& name, NBaseObject* parent);
    NRipHalftoneTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipHalftoneTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipHalftoneTransform& operator=(const NRipHalftoneTransform& other);

    // The element's settings and its children's, in document order: 0, or
    // -1 (reported).
    int32_t _params(NRasterType& element, std::vector<NRasterType>& children);
    // One element's attributes over `settings`: 0, or -1.
    int32_t _setData(NDataContainer* container, NRasterType& settings);
    // The attributes that save `settings`: 0, or -1 (reported).
    static int32_t _fromThisToDataContainer(const NRasterType& settings,
                                            std::vector<std::pair<std::string, std::string>>& attributes);

protected:
    QelVImage _link(const QelVImage& input) override;

private:
    // The curve of `settings` as a 65536-entry table, read through the
    // descriptor of its file (NRipTicketFile); empty when it holds no such
    // curve. Raises when the file may not or cannot be opened.
    std::vector<int32_t> _curveTable(const NRasterType& settings);
};
