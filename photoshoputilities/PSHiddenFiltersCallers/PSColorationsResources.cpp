/*
 * Moves colorations between their streams and document resources. Four templates do the work, for
 * one object or a whole collection, and the public functions only choose the object type and the
 * resource types. None of them uses the ResourcesHelperCaller argument. Stream failures inside the
 * writers travel as thrown int16 codes and are turned back into results there.
 */
#include "PSColorationsResources.h"

#include "PSResourceHandles.h"
#include "PSStandardResources.h"

#include "CColoration.h"
#include "CColorationEXT.h"
#include "CColorations.h"
#include "CColorationsEXT.h"

using namespace psresources;

namespace {

// Sizes the buffer from GetStreamSize before SaveToStream fills it, so the two must agree for the
// object. An error is thrown because the return value is taken by the bytes; callers have to catch
// int16_t.
template <class T> std::string StreamOf(T& object)
{
    std::string bytes(object.GetStreamSize(), '\0');
    if (const int16_t err = object.SaveToStream(bytes.data()))
        throw err;
    return bytes;
}

template <class T> int16 ReadOne(T* object, uint32 type, int32 index)
{
    if (!object)
        return -50;
    std::string bytes;
    bool found = false;
    // Callers count from 0 and resources from 1, so index 0 reads resource 1.
    if (const int16 err = ReadResourceBytes(type, index + 1, bytes, found))
        return err;
    return found ? int16(object->LoadFromStream(bytes.data(), long(bytes.size()))) : int16(0);
}

template <class T> int16 WriteOne(T* object, uint32 type, int32 index)
{
    if (!object)
        return -50;
    try {
        // The stream is complete before the stored resource is touched, so an object that fails to
        // save leaves the old one in place.
        const std::string bytes = StreamOf(*object);
        return ReplaceResource(type, index + 1, bytes.data(), bytes.size());
    } catch (int16_t err) {
        return err;
    }
}

template <class Collection>
int16 ReadCollection(CMemoryController* controller, Collection* collection, uint32 headerType, uint32 itemType)
{
    if (!collection)
        return -50;
    std::string header;
    bool found = false;
    if (const int16 err = ReadResourceBytes(headerType, 1, header, found))
        return err;
    // A missing header is no error; the items are still read.
    if (found)
        if (const int16 err = collection->LoadFromStream(header.data(), long(header.size())))
            return err;
    std::vector<std::string> items;
    // All the item streams are fetched before the first item is made, so a failed fetch adds
    // nothing to the collection.
    if (const int16 err = ReadResourceList(controller, itemType, items))
        return err;
    for (const std::string& bytes : items) {
        auto* item = collection->NewItem(-1, "");
        if (!item)
            return kNoMemory;
        // An error ends the walk at this item, and those loaded before it stay in the collection.
        if (const int16 err = item->LoadFromStream(bytes.data(), long(bytes.size())))
            return err;
    }
    return 0;
}

template <class Collection>
int16 WriteCollection(CMemoryController* controller, Collection* collection, uint32 headerType, uint32 itemType)
{
    if (!collection)
        return -50;
    std::string header;
    std::vector<std::string> items;
    try {
        header = StreamOf(*collection);
        const int n = collection->CountItems();
        // Null items are skipped and the rest close up: with items 0 and 2 present and 1 null, two
        // streams are passed on.
        for (int i = 0; i < n; ++i)
            if (auto* item = collection->ItemAt(i))
                items.push_back(StreamOf(*item));
    } catch (int16_t err) {
        return err;
    }
    // Stands outside the try block, so a code thrown while the resources are replaced goes on to
    // the caller.
    return WriteResourceList(controller, headerType, &header, itemType, items);
}

} // namespace

int16 ReadColorationsResource(ResourcesHelperCaller*, CMemoryController* controller, CColorations* colorations)
{
    return ReadCollection(controller, colorations, FourCC("Cols"), FourCC("Colo"));
}

int16 WriteColorationsResource(ResourcesHelperCaller*, CMemoryController* controller, CColorations* colorations)
{
    return WriteCollection(controller, colorations, FourCC("Cols"), FourCC("Colo"));
}

int16 ReadColorationResource(ResourcesHelperCaller*, CColoration* coloration, int32 index)
{
    return ReadOne(coloration, FourCC("Colo"), index);
}

int16 WriteColorationResource(ResourcesHelperCaller*, CColoration* coloration, int32 index)
{
    return WriteOne(coloration, FourCC("Colo"), index);
}

int16 ReadColorationsEXTResource(ResourcesHelperCaller*, CMemoryController* controller, CColorationsEXT* colorations)
{
    return ReadCollection(controller, colorations, FourCC("Clxs"), FourCC("Clxo"));
}

int16 WriteColorationsEXTResource(ResourcesHelperCaller*, CMemoryController* controller, CColorationsEXT* colorations)
{
    return WriteCollection(controller, colorations, FourCC("Clxs"), FourCC("Clxo"));
}

int16 ReadColorationEXTResource(ResourcesHelperCaller*, CColorationEXT* coloration, int32 index)
{
    return ReadOne(coloration, FourCC("Clxo"), index);
}

int16 WriteColorationEXTResource(ResourcesHelperCaller*, CColorationEXT* coloration, int32 index)
{
    return WriteOne(coloration, FourCC("Clxo"), index);
}
