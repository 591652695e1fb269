#pragma once

#include "NProfile.h"

#include <string>

// The soft-proofing setting of a coloration: the profile of the device to
// simulate (with intent and black point, as any profile setting) and how it
// is simulated. Stored as the element "ProofingInfo" with six attributes of
// its own beside those of the profile setting:
//   "Active"      proofing is on: "Y" or "N" (default "N")
//   "BlackInk"    simulate black ink: "Y", "N" or "D" (default "Y")
//   "WhitePaper"  simulate paper white: "Y", "N" or "D" (default "Y")
//   "ShowGammut"  mark colours outside the gamut: "Y" or "N" (default "N")
//   "GammutColor" the marking colour, components 0..255 joined by ","
//                 (default "255,0,0")
//   "GammutSpace" its space: "RGB" (default), "CMYK" or "LAB"
// The coloration that owns one gives it its own engine and itself as parent.
class NProofing : public NProfile {
    NDECLARE_DYNAMIC(NProofing)

public:
    // Numeric form of the marking colour's space.
    enum : int { kGammutRGB = 0, kGammutCMYK = 2, kGammutLAB = 3 };

    explicit NProofing(NColorBaseXML* parent = nullptr);
    NProofing(int engine, NColorBaseXML* parent);
    NProofing(const char* text, unsigned length, int engine, NColorBaseXML* parent);
    NProofing(NXML& element, int engine, NColorBaseXML* parent);
    NProofing(const NProofing& other, NColorBaseXML* parent);
    NProofing(const NProofing& other);
    ~NProofing() override;

    // "ProofingInfo".
    std::string MainKey() const override;
    // The profile setting's texts, then "Active", "BlackInk", "WhitePaper",
    // "GammutColor", "GammutSpace" and "ShowGammut".
    void UpdateChecksum(NChecksum* checksum) override;

    // True only for "Y" (any case).
    bool Active() const;
    void SetActive(bool active);
    // 0 "N", 1 "Y", -1 for any other text.
    int BlackInk() const;
    int WhitePaper() const;
    // 1 writes "Y", 0 "N", -1 "D"; any other value writes nothing.
    void SetBlackInk(int value);
    void SetWhitePaper(int value);
    bool ShowGammut() const;
    void SetShowGammut(bool show);

    // The marking colour as one byte a component and its space code. Three
    // bytes are written for RGB and LAB, four for CMYK, whatever the text
    // holds; a space text that is none of the three writes three bytes and
    // answers false. A missing attribute, or a colour text that is not a list
    // of numbers, answers false and writes nothing.
    bool GammutColor(unsigned char* components, int* space) const;
    // Space 3 writes three components and "LAB", 2 four and "CMYK", 0 three
    // and "RGB"; any other space writes nothing.
    void SetGammutColor(const unsigned char* components, int space);

    // The profile setting's comparison, then the six attributes.
    bool operator==(const NProofing& other) const;
    bool operator!=(const NProofing& other) const;
    NProofing& operator=(const NProofing& other);

protected:
    void _init();
};
