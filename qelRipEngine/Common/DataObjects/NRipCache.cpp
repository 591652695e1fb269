#include "NRipCache.h"

NIMPLEMENT_DYNAMIC(NRipCache, NRipPlainElement)

NRipCache::NRipCache() : NRipPlainElement("Cache", nullptr) {}

NRipCache::NRipCache(const NPath& folder, NBaseObject* parent) : NRipPlainElement("Cache", folder, parent) {}

NRipCache::~NRipCache() = default;

void NRipCache::Stop() {}
