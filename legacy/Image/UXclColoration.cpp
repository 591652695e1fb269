/*
 * Writes and reads colorations as a flat run of tagged records, in memory or through a file.
 * Saving fills a temporary extended collection from the model, adds up the record sizes, sizes the
 * buffer once and then writes the records in the order they were summed. Loading walks the records
 * until the stream gives no more, appends the colorations to the caller's collection and gathers
 * the extended ones apart, merging them after the last record. The file forms wrap the buffer
 * forms, and the leading tag is checked only when loading from a file.
 */
#include "UXclColoration.h"

#include "CColoration.h"
#include "CColorationEXT.h"
#include "CColorations.h"
#include "CColorationsEXT.h"
#include "CDummyBuffer.h"
#include "CDummyStreamBuffer.h"
#include "CNewDataController.h"
#include "UDataFork.h"
#include "UFillColorationEXT.h"

#include <cstring>
#include <limits>

namespace {

// Counts travel least significant byte first, unlike every other number of
// the file.
int16_t writeCount(CDummyStreamBuffer& stream, int count, uint32_t tag)
{
    const auto value = static_cast<uint32_t>(count);
    // Shifting gives the same bytes on any host: a count of 258 goes out as 02 01 00 00.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    return stream.Write(bytes, 4, tag);
}

// A sum of record sizes that cannot be represented is as good as no room.
bool addSize(uint64_t& total, uint64_t payload)
{
    // The total is kept in 64 bits so that a sum past the 32-bit limit shows up in the comparison
    // instead of wrapping round to a small size.
    total += CDummyStreamBuffer::CalculateFieldSize(0) + payload;
    return total <= std::numeric_limits<uint32_t>::max();
}

// `seen` is the number of records of that kind already passed, so index 2 picks the third one.
bool selected(unsigned index, unsigned seen)
{
    return index == UXclColoration::kAllColorations || index == seen;
}

} // namespace

int16_t UXclColoration::SaveColorationsToBuffer(CColorations& collection, CDummyBuffer& buffer)
{
    // The heap is declared before the collection that points to it, so it is destroyed after it.
    CNewDataController heap;
    CColorationsEXT extended(&heap, nullptr);
    UFillColorationEXT::UpdateColorationsEXTFromColorations(extended, collection);

    uint64_t total = 0;
    // The two fours are the version and the count. The terms follow the write order below; a
    // record added there needs its term here, or the buffer no longer fits what is written.
    bool fits = addSize(total, 4) && addSize(total, collection.GetStreamSize()) && addSize(total, 4);
    for (int i = 0, n = collection.CountItems(); fits && i < n; ++i)
        fits = addSize(total, collection.ItemAt(i)->GetStreamSize());
    fits = fits && addSize(total, extended.GetStreamSize()) && addSize(total, 4);
    for (int i = 0, n = extended.CountItems(); fits && i < n; ++i)
        fits = addSize(total, extended.ItemAt(i)->GetStreamSize());
    if (!fits)
        return kNoRoom;
    if (const int16_t sized = buffer.SetSize(static_cast<uint32_t>(total)); sized != 0)
        return sized;

    CDummyStreamBuffer stream(&buffer);
    if (const int16_t r = stream.Write(kFileVersion, 4, kFileTag); r != 0)
        return r;
    char* header = stream.WritePtr(collection.GetStreamSize(), kCollectionTag);
    if (!header)
        return kNoRoom;
    int written = 0;
    if (const int16_t r = collection.SaveToStreamOffset(header, &written); r != 0)
        return r;
    if (const int16_t r = writeCount(stream, collection.CountItems(), kCountTag); r != 0)
        return r;
    for (int i = 0, n = collection.CountItems(); i < n; ++i) {
        CColoration* coloration = collection.ItemAt(i);
        char* payload = stream.WritePtr(coloration->GetStreamSize(), kColorationTag);
        if (!payload)
            return kNoRoom;
        // A failure here leaves the buffer at its full size with just the earlier records filled
        // in, so callers must go by the code and not by the buffer.
        if (const int16_t r = coloration->SaveToStream(payload); r != 0)
            return r;
    }
    header = stream.WritePtr(extended.GetStreamSize(), kCollectionEXTTag);
    if (!header)
        return kNoRoom;
    if (const int16_t r = extended.SaveToStreamOffset(header, &written); r != 0)
        return r;
    if (const int16_t r = writeCount(stream, extended.CountItems(), kCountEXTTag); r != 0)
        return r;
    for (int i = 0, n = extended.CountItems(); i < n; ++i) {
        CColorationEXT* coloration = extended.ItemAt(i);
        char* payload = stream.WritePtr(coloration->GetStreamSize(), kColorationEXTTag);
        if (!payload)
            return kNoRoom;
        if (const int16_t r = coloration->SaveToStream(payload); r != 0)
            return r;
    }
    return 0;
}

int16_t UXclColoration::SaveColorations(CColorations& collection, const std::string& path)
{
    CDummyBuffer buffer;
    if (const int16_t r = SaveColorationsToBuffer(collection, buffer); r != 0)
        return r;
    // Whatever code the file write fails with, the caller sees -43.
    return UDataFork::SaveToFile(buffer.GetPtr(), buffer.GetSize(), path.c_str(), kCreator, kFileTag, 0) == 0
               ? 0
               : kUnreadable;
}

int16_t UXclColoration::LoadColorationsFromBuffer(CColorations& collection, CDummyBuffer& buffer,
                                                  const std::string& path, unsigned index)
{
    return LoadColorationsFromBuffer(collection, buffer.GetPtr(), buffer.GetSize(), path, index);
}

int16_t UXclColoration::LoadColorationsFromBuffer(CColorations& collection, const char* bytes, uint32_t length,
                                                  const std::string& path, unsigned index)
{
    // No bytes count as success with nothing loaded, and the collection is left untouched.
    if (!bytes || length == 0)
        return 0;
    // The stream reads the buffer's first bytes; a view of exactly `length`
    // bytes keeps every read within what the caller gave.
    CDummyBuffer view;
    if (const int16_t r = view.SetSize(length); r != 0)
        return r;
    std::memcpy(view.GetPtr(), bytes, length);

    CNewDataController heap;
    CColorationsEXT extended(&heap, nullptr);
    CDummyStreamBuffer stream(&view);
    unsigned colorations = 0;
    unsigned extendedColorations = 0;
    uint32_t size = 0;
    uint32_t tag = 0;
    // The end of the records is the normal way out and gives 0. The version and count records
    // match no branch: the number of colorations comes from the records met, not from the stored
    // counts.
    while (char* payload = stream.ReadPtr(&size, &tag)) {
        int consumed = 0;
        if (tag == kCollectionTag) {
            // Applied whatever `index` asks for, so loading a single coloration also brings in the
            // collection's settings.
            collection.LoadFromStreamOffset(payload, size, &consumed);
        } else if (tag == kColorationTag) {
            if (selected(index, colorations)) {
                // The item is created in the collection first and read into afterwards; one that
                // fails is disposed of again and the loop goes on with the next record.
                CColoration* coloration = collection.NewItem(0, "");
                if (coloration && coloration->LoadFromStream(payload, size) == 0)
                    coloration->SetLoadPath(path);
                else if (coloration)
                    collection.DisposeItem(coloration);
            }
            // Counted even when skipped or unreadable, so `index` stays a position in the file and
            // not among the colorations kept.
            ++colorations;
        } else if (tag == kCollectionEXTTag) {
            extended.LoadFromStreamOffset(payload, size, &consumed);
        } else if (tag == kColorationEXTTag) {
            if (selected(index, extendedColorations)) {
                CColorationEXT* coloration = extended.NewItem(0, "");
                if (coloration && coloration->LoadFromStream(payload, size) != 0)
                    extended.DisposeItem(coloration);
            }
            ++extendedColorations;
        }
    }
    // Must come after the loop, because the extended records follow the plain ones they are
    // matched with.
    UFillColorationEXT::FillColorationsFromColorationsEXT(collection, extended);
    return 0;
}

int16_t UXclColoration::LoadColorations(CColorations& collection, const std::string& path, unsigned index)
{
    long length = 0;
    if (UDataFork::GetEOFFile(&length, path.c_str()) != 0 || length < 0 ||
        static_cast<unsigned long>(length) > std::numeric_limits<uint32_t>::max())
        return kUnreadable;
    // The tag comparison below reads four bytes. An empty file is therefore -19 here, while an
    // empty buffer handed straight to LoadColorationsFromBuffer gives 0.
    if (length < 4)
        return kWrongKind;
    CDummyBuffer buffer;
    if (buffer.SetSize(static_cast<uint32_t>(length)) != 0)
        return kNoRoom;
    // Bytes a shrinking file no longer gives read as zeros, never as what the
    // array held before.
    std::memset(buffer.GetPtr(), 0, static_cast<size_t>(length));
    if (UDataFork::LoadFromFile(buffer.GetPtr(), length, path.c_str()) != 0)
        return kUnreadable;
    if (std::memcmp(buffer.GetPtr(), "XCL ", 4) != 0)
        return kWrongKind;
    return LoadColorationsFromBuffer(collection, buffer.GetPtr(), static_cast<uint32_t>(length), path, index);
}
