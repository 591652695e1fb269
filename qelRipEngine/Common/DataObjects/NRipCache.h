#pragma once

// The job's source cache: the sources prepared once into resources and
// reused by Id. Here it keeps its element as read and answers look-ups
// through it; Stop ends its work (there is none yet to end).

#include "NRipPlainElement.h"

class NRipCache : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipCache)
public:
    NRipCache();
    NRipCache(const NPath& folder, NBaseObject* parent);
    ~NRipCache() override;
    using NRipBaseObject::operator=;

    virtual void Stop();
};
