#pragma once

// NRipCMMTransform ("RipCMM"): hands an object's image to an outside colour
// module of a RIP product, named by "Filename", in place of the profile
// conversion. The job makes one itself when its output print scheme selects
// a module (NRipJob::CheckOutputCMMEngine).
//
// Rules:
// - "flags" 1 passes the image through unchanged.
// - "Filename" must be present ("Source file name not found"); it names the
//   module's settings file. A non-empty name loads the rip-CMM module
//   (NOutputRipNSCmm); when it cannot be loaded the transform fails with
//   "Can't load RipCMM module". Otherwise the image engine's module step
//   converts the image through the module, and fails with the module's
//   words (or "Can't load qelRipCmmDll library" without a module) when it
//   cannot.
// - Without readable parameters the bare failure marker leaves Link, so the
//   manager stops the whole list.

#include "NRipTransformClass.h"

#include <array>
#include <cstdint>
#include <string>

// The module's parameters: its path, flags and data block.
struct TRipCMMParams {
    static constexpr size_t kDataSize = 18082;
    std::string path;
    uint64_t flags = 0;
    std::array<unsigned char, kDataSize> data{};
};

class NRipCMMTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipCMMTransform)
public:
    static const char* const kElementName;
    NRipCMMTransform();
    NRipCMMTransform(const std::string& name, NBaseObject* parent);
    NRipCMMTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipCMMTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipCMMTransform& operator=(const NRipCMMTransform& other);

    // 0, or -1 without refactored data or for a module that cannot be had
    // (reported).
    int32_t _params(TRipCMMParams& params);

protected:
    QelVImage _link(const QelVImage& input) override;
};
