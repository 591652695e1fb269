// Making profiles in code: the table shapes Little CMS can save, and saving.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <vector>

namespace qelcmm {

class UCmmMaker {
public:
    // Sets the description (and a copyright line) and serialises the profile
    // with a fixed creation date and a zero profile ID; closes the handle.
    // Empty when it cannot be saved.
    static std::vector<uint8_t> Serialise(cmsHPROFILE profile, const char* description);
    // Linear curves, a table of gridPoints per input filled by the sampler,
    // linear curves: the shape a version 4 table tag holds. Null on failure,
    // also when the sampler stops.
    static cmsPipeline* SampledPipeline(int inputs, int outputs, int gridPoints, cmsSAMPLER16 sampler,
                                        void* cargo);
    // Identity curves, a table of their own that a BToA tag can hold alone.
    static cmsPipeline* IdentityPipeline(int channels);
};

} // namespace qelcmm
