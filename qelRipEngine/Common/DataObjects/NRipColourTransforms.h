#pragma once

// NRipColourTransforms: the colour transforms of one job. Every profile
// conversion the job's elements build takes its transform from the job's
// transform cache (QelCmmTransformScope.h, opened by the transform manager),
// so conversions of equal profiles, intents and flags (the objects of one
// source at different sizes, say) share one transform, which samples its
// grid once. The cache is made on first use and deleted with the job; a
// transform that an image still uses then lives on with it and goes with
// its last image. Up to kIdle transforms that no image uses any more are
// kept for the job's next build (the preview's, say). Safe on any thread.

#include "qelCMM.h"

#include <mutex>

class NRipColourTransforms {
public:
    static constexpr int kIdle = 32;

    NRipColourTransforms() = default;
    ~NRipColourTransforms();
    NRipColourTransforms(const NRipColourTransforms&) = delete;
    NRipColourTransforms& operator=(const NRipColourTransforms&) = delete;

    // The job's transform cache; null when the framework cannot make one
    // (each conversion then makes its own transform, as without a job).
    qelCMM_Cache Cache();

private:
    std::mutex _lock;
    qelCMM_Cache _cache = nullptr;
};
