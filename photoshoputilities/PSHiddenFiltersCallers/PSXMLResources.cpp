/*
 * Carries an NXML document to and from a resource by way of a string stream, turning a false
 * answer or an exception from loading and saving into kNoMemory.
 */
#include "PSXMLResources.h"

#include "PSResourceHandles.h"
#include "PSStandardResources.h"

#include <sstream>

using namespace psresources;

int16 ReadXMLResource(ResourcesHelperCaller*, NXML& xml, uint32 type)
{
    std::string bytes;
    bool found = false;
    if (const int16 err = ReadResourceBytes(type, 1, bytes, found))
        return err;
    // An absent resource is a success, so the caller cannot tell it from a loaded document by the
    // result.
    if (!found)
        return 0;
    std::istringstream in(bytes);
    try {
        return xml.LoadFromStream(in) ? int16(0) : kNoMemory;
    } catch (...) {
        return kNoMemory;
    }
}

int16 WriteXMLResource(ResourcesHelperCaller*, NXML& xml, uint32 type)
{
    std::ostringstream out;
    try {
        // Saved in full before ReplaceResource runs, so a failure here has removed nothing.
        if (!xml.SaveToStream(out, uint64_t(-1)))
            return kNoMemory;
    } catch (...) {
        return kNoMemory;
    }
    const std::string text = out.str();
    return ReplaceResource(type, 0, text.data(), text.size());
}
