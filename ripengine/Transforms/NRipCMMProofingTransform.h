#pragma once

// NRipCMMProofingTransform ("ProofingProfile"): simulates how a page prints
// on another device. The image goes from its own profile through the
// proofing profile ("Filename", the simulated device) into the output
// profile ("OutputProfile", "@sRGB" when absent or empty), with black-point
// compensation and paper-white / ink-black simulation. Pages make it from the
// engine's proofing settings (NRipPage::OnProofingProfile); a ticket's list
// cannot name it.
//
// Rules:
// - Defaults differ from the profile conversion's: intent absolute (3),
//   black point on unless "n" (without case), white and black proof off.
// - A multichannel image (MULTIBAND, or CMYK with five or more bands) is
//   proofed as it is only when its embedded profile has its band count;
//   otherwise it is first made an RGB picture of its inks (_toSpace): the
//   image's channel colours (CMYK records stored as 65535 minus the ink are
//   complemented first), else the output's ink set, else cyan, magenta,
//   yellow, black and red for the rest.
// - A channel record is read only when the whole record lies in the buffer.

#include "NRipTransformClass.h"

#include <string>

struct TRipProofingParams {
    std::string proofingProfile;
    std::string outputProfile;
    int32_t engine = 0;
    int32_t intent = 2;
    bool blackPoint = true;
    bool whiteProof = false;
    bool blackProof = false;
};

class NRipCMMProofingTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipCMMProofingTransform)
public:
    static const char* const kElementName;
    NRipCMMProofingTransform();
    NRipCMMProofingTransform(const std::string& name, NBaseObject* parent);
    NRipCMMProofingTransform(const std::string& name, NBaseObject* parent,
                             const NRipValidationManager* table);
    ~NRipCMMProofingTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipCMMProofingTransform& operator=(const NRipCMMProofingTransform& other);

    // 0, or -1 without refactored data or for an intent or CMM that does not
    // read (reported).
    int32_t _params(TRipProofingParams& params);
    // The image in the colour space (RGB only: 6), "@sRGB", relative intent;
    // an empty image on failure (reported and logged).
    QelVImage _toSpace(const QelVImage& input, int32_t space, const std::string& profile, int32_t intent,
                       unsigned long flags, int32_t engine);

protected:
    QelVImage _link(const QelVImage& input) override;
};
