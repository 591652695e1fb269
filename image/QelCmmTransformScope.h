#pragma once

// The colour transforms the profile conversions built on one thread take,
// while a scope lives there: they come from the scope's transform cache
// (qelCMM_CreateLRUTransformCache), so conversions of equal profiles,
// intents and flags share one transform, which samples its grid once, and
// the transform lives while a conversion uses it, whatever becomes of the
// cache. Without a scope every conversion makes its own, as before.
//
// A RIP job holds one cache for all its conversions (NRipJob::ColourTransforms)
// and opens a scope on the job's thread while its elements build their
// images (NRipTransformManager::Apply). Scopes nest; each thread has its own,
// so no job sees another's, and the image engine's worker threads, which
// never build a conversion, have none.

#include "qelCMM.h"

namespace qelvips {

class TCmmTransformScope {
public:
    explicit TCmmTransformScope(qelCMM_Cache cache);
    ~TCmmTransformScope();
    TCmmTransformScope(const TCmmTransformScope&) = delete;
    TCmmTransformScope& operator=(const TCmmTransformScope&) = delete;

    // The cache of the innermost scope of this thread; null without one.
    static qelCMM_Cache Current();

private:
    qelCMM_Cache _previous;
};

} // namespace qelvips
