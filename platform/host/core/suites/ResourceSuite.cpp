// Document resources of the target document, by 32-bit type as received.
// Get answers a handle of the host's that stays valid until the resources
// of that type change or the document goes; Add copies the caller's bytes.

#include "Objects.h"
#include "Suites.h"
#include "../ResourceBlocks.h"

namespace qelhost {

namespace {

int16 Count(ResType type)
{
    int16 n = 0;
    guarded([&](Host& h) {
        if (Document* doc = h.target())
            n = int16(resourcesOf(*doc, type).size());
    });
    return n;
}

Handle Get(ResType type, int16 index)
{
    Handle out = nullptr;
    guarded([&](Host& h) {
        Document* doc = h.target();
        if (!doc)
            return;
        const auto& blocks = resourcesOf(*doc, type);
        if (index < 1 || size_t(index) > blocks.size())
            return;
        out = resourceHandle(h, *doc, type, index);
    });
    return out;
}

void Delete(ResType type, int16 index)
{
    guarded([&](Host& h) {
        Document& doc = h.requireTarget();
        deleteResource(h, doc, type, index);
    });
}

OSErr Add(ResType type, Handle data)
{
    return OSErr(guarded([&](Host& h) {
        Document& doc = h.requireTarget();
        addResource(h, doc, type, handleBytes(h, data, "Resource.Add"));
    }));
}

} // namespace

PSResourceSuite3* resourceSuite()
{
    static PSResourceSuite3 suite = {Count, Get, Delete, Add};
    return &suite;
}

} // namespace qelhost
