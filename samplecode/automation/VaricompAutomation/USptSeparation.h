#pragma once

// Separation sets to and from buffers and separation files (".spt": the
// set's stream alone). A file is saved whole through a temporary file beside
// it that is renamed over the old one, so a failed save keeps the old file.
// Results: 0; the stream's codes (SeparationStream.h); -108 memory;
// -43 a file that is not there; -36 a file that cannot be read or written.

#include <cstdint>
#include <string>

class CDummyBuffer;
class CSeparation;
struct TChannelInfo;

class USptSeparation {
public:
    static constexpr int16_t kFileNotFound = -43;
    static constexpr int16_t kIOError = -36;

    USptSeparation() = delete;

    static int16_t SaveSeparationToBuffer(CSeparation* set, CDummyBuffer* buffer);
    // After a read the channel filters are rebound to the document's
    // channel list (which may be null; the skipped channel number steps the
    // numbering over one channel) and forward separation references are
    // cleared.
    static int16_t LoadSeparationFromBuffer(CSeparation* set, CDummyBuffer* buffer,
                                            const TChannelInfo* channels, int channelCount, int skipped);
    static int16_t SaveSeparation(CSeparation* set, const std::string& path);
    // A set that cannot be read stays as it was.
    static int16_t LoadSeparation(CSeparation* set, const std::string& path, const TChannelInfo* channels,
                                  int channelCount, int skipped);
};

// The document's channels by number: the channel list walked in order with
// a running number from 0 that steps over the skipped number (-1 none).
class USeparation {
public:
    USeparation() = delete;
    // The number of the channel named by the counted name, or -1.
    static int GetChannelNoFromChannelInfo(const unsigned char* counted, const TChannelInfo* channels,
                                           int count, int skipped);
    // The counted name of channel `number` into 256 bytes; false when none.
    static bool GetChannelNameFromChannelInfo(int number, const TChannelInfo* channels, int count,
                                              int skipped, unsigned char* counted);
    // Rebinds every channel filter of the set to the document's channels:
    // by its name when a channel has it, else by its number (taking that
    // channel's name), else unbound (empty name, -1); a filter without a
    // name or number is unbound. Without a channel list the filters keep
    // what they hold (only the unbound ones are made consistent).
    static void UpdateSeparationFromMap(CSeparation* set, const TChannelInfo* channels, int count,
                                        int skipped);
    // A separation filter may only read a separation before its own item:
    // references to its own or a later item become -1.
    static void UpdateFilterSeparationLinks(CSeparation* set);
};
