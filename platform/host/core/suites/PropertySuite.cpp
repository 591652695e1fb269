// Host properties of signature '8BIM': 'wtch' (watch cursor), 'vers' (the
// configured version) and the ruler origin 'rorH'/'rorV' (16.16).

#include "Objects.h"
#include "Suites.h"

namespace qelhost {

namespace {

OSErr GetProperty(uint32 signature, uint32 key, int32, intptr_t* simple, Handle* complex)
{
    // The index argument is ignored. The request is journalled before it is checked, so
    // unsupported properties show up too.
    return OSErr(guarded([&](Host& h) {
        h.journal().add("property get " + fourCCText(signature) + " " + fourCCText(key));
        if (signature != kPhotoshopSignature)
            throw HostError(kErrNotAvailable, "signature");
        // Cleared before any later check can fail, so the caller is not left with an old handle
        // value; no property here has a complex part.
        if (complex)
            *complex = nullptr;
        requireOut(simple);
        // May be null. Only the ruler cases need a document, so the version and the cursor state
        // can be read without one.
        Document* doc = h.target();
        switch (key) {
        case propVersion:
            *simple = intptr_t(h.config().version);
            break;
        case propWatchSuspension:
            *simple = h.watchCursor ? 1 : 0;
            break;
        case propRulerOriginH:
        case propRulerOriginV:
            if (!doc)
                throw HostError(kErrNoSuchObject, "no document");
            *simple = key == propRulerOriginH ? doc->rulerOriginH : doc->rulerOriginV;
            break;
        default:
            throw HostError(kErrNotAvailable, "property");
        }
    }));
}

OSErr SetProperty(uint32 signature, uint32 key, int32, intptr_t simple, Handle)
{
    return OSErr(guarded([&](Host& h) {
        h.journal().add("property set " + fourCCText(signature) + " " + fourCCText(key) + " " +
                        std::to_string(static_cast<long long>(simple)));
        if (signature != kPhotoshopSignature)
            throw HostError(kErrNotAvailable, "signature");
        switch (key) {
        case propWatchSuspension:
            // Any nonzero value counts as on and reads back as 1.
            h.watchCursor = simple != 0;
            break;
        case propRulerOriginH:
        case propRulerOriginV: {
            // Throws when there is no target document, so `doc` is a plain reference. The value is
            // stored as it comes, in 16.16: an origin of 1.5 is 98304.
            Document& doc = h.requireTarget();
            (key == propRulerOriginH ? doc.rulerOriginH : doc.rulerOriginV) = int32_t(simple);
            break;
        }
        // The version ends up here as well: it can be read but not set.
        default:
            throw HostError(kErrNotAvailable, "property");
        }
    }));
}

} // namespace

PSPropertySuite1* propertySuite()
{
    static PSPropertySuite1 suite = {GetProperty, SetProperty};
    return &suite;
}

} // namespace qelhost
