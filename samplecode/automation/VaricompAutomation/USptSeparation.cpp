/*
 * Moves a separation set between memory, a stream buffer and a file, and ties its filters to the
 * channels of the document at hand. Saving sizes the buffer from the set, streams the set into it
 * and writes the buffer out. Loading runs the other way, then rebinds the channel filters and
 * clears separation references that do not point backward. Both file functions go through the
 * buffer functions and hand their error codes on unchanged.
 */
#include "USptSeparation.h"

#include "CDummyBuffer.h"
#include "CSepFilterChannel.h"
#include "CSepFilterSeparation.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "TChannelInfo.h"
#include "UDataFork.h"

#include <cstring>
#include <filesystem>
#include <system_error>

int16_t USptSeparation::SaveSeparationToBuffer(CSeparation* set, CDummyBuffer* buffer)
{
    if (!set || !buffer)
        return -50;
    // The buffer takes its full size before the write, since the stream call gets a bare pointer
    // and no length.
    const int16_t sized = buffer->SetSize(set->GetStreamSize());
    if (sized != 0)
        return sized;
    int used = 0;
    return set->SaveToStreamOffset(buffer->GetPtr(), &used);
}

int16_t USptSeparation::LoadSeparationFromBuffer(CSeparation* set, CDummyBuffer* buffer,
                                                 const TChannelInfo* channels, int channelCount, int skipped)
{
    if (!set || !buffer)
        return -50;
    int used = 0;
    const int16_t result = set->LoadFromStreamOffset(buffer->GetPtr(), long(buffer->GetSize()), &used);
    if (result != 0)
        return result;
    // Both repairs wait for a successful read: the stored channel names and numbers may not fit
    // this document's list.
    USeparation::UpdateSeparationFromMap(set, channels, channelCount, skipped);
    USeparation::UpdateFilterSeparationLinks(set);
    return 0;
}

int16_t USptSeparation::SaveSeparation(CSeparation* set, const std::string& path)
{
    CDummyBuffer buffer;
    const int16_t result = SaveSeparationToBuffer(set, &buffer);
    if (result != 0)
        return result;
    // 'Tvex' 'Sep ': creator and type, which no byte of the file carries.
    if (UDataFork::SaveToFile(buffer.GetPtr(), long(buffer.GetSize()), path.c_str(), 0x54766578, 0x53657020,
                              1) != 0)
        return kIOError;
    return 0;
}

int16_t USptSeparation::LoadSeparation(CSeparation* set, const std::string& path,
                                       const TChannelInfo* channels, int channelCount, int skipped)
{
    if (!set)
        return -50;
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined answers false and so
    // also ends as file not found.
    if (!std::filesystem::exists(std::filesystem::u8path(path), error))
        return kFileNotFound;
    long length = 0;
    if (UDataFork::GetEOFFile(&length, path.c_str()) != 0 || length < 0)
        return kIOError;
    CDummyBuffer buffer;
    const int16_t sized = buffer.SetSize(uint32_t(length));
    if (sized != 0)
        return sized;
    // An empty file skips the read, and the stream loader decides what zero bytes mean.
    if (length > 0 && UDataFork::LoadFromFile(buffer.GetPtr(), length, path.c_str()) != 0)
        return kIOError;
    return LoadSeparationFromBuffer(set, &buffer, channels, channelCount, skipped);
}

namespace {

// Calls `visit(number, channel)` for each channel until it answers true.
template <class F> void walk(const TChannelInfo* channels, int count, int skipped, F visit)
{
    // A null list visits nothing, so both lookups below report no match. With three channels and
    // skipped 1, the numbers visited are 0, 2 and 3.
    if (!channels)
        return;
    int number = 0;
    for (int i = 0; i < count; ++i) {
        if (skipped != -1 && number == skipped)
            ++number;
        if (visit(number, channels[i]))
            return;
        ++number;
    }
}

void countedName(const TChannelInfo& channel, unsigned char* counted)
{
    // strnlen stops at the end of the array, so a name that fills it without a terminator is not
    // read past. The target needs 256 bytes, the length byte included.
    const size_t n = strnlen(channel.name, sizeof channel.name);
    counted[0] = static_cast<unsigned char>(n % 256);
    std::memcpy(counted + 1, channel.name, counted[0]);
}

} // namespace

int USeparation::GetChannelNoFromChannelInfo(const unsigned char* counted, const TChannelInfo* channels,
                                             int count, int skipped)
{
    int found = -1;
    if (!counted)
        return -1;
    walk(channels, count, skipped, [&](int number, const TChannelInfo& channel) {
        unsigned char name[256];
        countedName(channel, name);
        // Lengths are compared first, so a name that merely begins like another does not match.
        // Among equal names the first channel wins.
        if (name[0] == counted[0] && std::memcmp(name + 1, counted + 1, name[0]) == 0) {
            found = number;
            return true;
        }
        return false;
    });
    return found;
}

bool USeparation::GetChannelNameFromChannelInfo(int number, const TChannelInfo* channels, int count,
                                                int skipped, unsigned char* counted)
{
    bool found = false;
    // The skipped number is never visited, so asking for it returns false and leaves the caller's
    // bytes untouched.
    walk(channels, count, skipped, [&](int n, const TChannelInfo& channel) {
        if (n != number)
            return false;
        countedName(channel, counted);
        found = true;
        return true;
    });
    return found;
}

void USeparation::UpdateSeparationFromMap(CSeparation* set, const TChannelInfo* channels, int count,
                                          int skipped)
{
    if (!set)
        return;
    for (int i = 0; i < set->CountItems(); ++i) {
        CSeparationItem* item = set->GetSeparationItem(i);
        for (int k = 0; item && k < item->CountFilters(); ++k) {
            auto* filter = dynamic_cast<CSepFilterChannel*>(item->GetFilter(k));
            if (!filter)
                continue;
            unsigned char name[256] = {};
            filter->GetChannelName(name);
            int number = filter->GetChannelNo();
            if (number == -1 || name[0] == 0) {
                name[0] = 0;
                number = -1;
            } else if (channels) {
                // The name goes first, so a filter follows a channel that has moved: "Red" stored
                // as number 0 becomes 1 when the list now reads Blue, Red. The number decides when
                // no channel bears the name, as after a renaming, and the lookup then overwrites
                // the stored name.
                const int byName = GetChannelNoFromChannelInfo(name, channels, count, skipped);
                if (byName != -1) {
                    number = byName;
                } else if (!GetChannelNameFromChannelInfo(number, channels, count, skipped, name)) {
                    name[0] = 0;
                    number = -1;
                }
            }
            filter->SetChannelName(name);
            filter->SetChannelNo(number);
        }
    }
}

void USeparation::UpdateFilterSeparationLinks(CSeparation* set)
{
    if (!set)
        return;
    for (int i = 0; i < set->CountItems(); ++i) {
        CSeparationItem* item = set->GetSeparationItem(i);
        for (int k = 0; item && k < item->CountFilters(); ++k)
            if (auto* filter = dynamic_cast<CSepFilterSeparation*>(item->GetFilter(k)))
                if (filter->GetSeparationNo() >= i)
                    filter->SetSeparationNo(-1);
    }
}
