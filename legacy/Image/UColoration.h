#pragma once

// A coloration of the older model kept in step with a document's channels,
// and the channel-list helpers it shares with the extensions: channel names
// as length-prefixed strings (cut to 255 bytes), the first channel of a
// name, and the indices a channel set of the channel map stands for.
//
// Filling adds the paper (channel -2, channel method 1, the paper colour of
// the coloration's space), then, when the coloration uses its composite
// channels, one item per index of the composite set coloured by the mode
// (RGB: every component 255 but the channel's 0; CMYK: the same in CMYK;
// multichannel: the channel's stored colour; other modes: none), then one
// item per index of the alpha set with its stored colour; colours are
// converted without profiles into the coloration's space. Results: 0, -108
// without memory, -50 for a channel position past the channel list.

#include "TChannelInfo.h"
#include "qelTypes.h"

#include <cstdint>
#include <vector>

class CColoration;

class UColoration {
public:
    UColoration() = delete;

    static int16_t FillColorationFromMap(CColoration* coloration, const qelTypes::TChannelMap& map,
                                         const std::vector<TChannelInfo>& channels, const unsigned char* firstName);
    // Brings a coloration in step with the channels: items keep their place
    // and settings, taking the name and number of the fresh item of their
    // name, else of the fresh item of their number not yet taken; the paper
    // stays; items matched by neither go; fresh items left over are added
    // (channel method 1, ink levels for the coloration's inks). Gradients in
    // spaces other than RGB, CMYK and Lab are converted into the space given; a coloration
    // without a space takes the one given.
    static int16_t UpdateColorationFromMap(CColoration* coloration, const qelTypes::TChannelMap& map,
                                           const std::vector<TChannelInfo>& channels, const unsigned char* firstName,
                                           int16_t colorSpace, const char* profileName);
    // Renumbers the items after the paper by their channel's name (an item
    // whose name no channel has goes) and adds an item for every channel
    // that has none, coloured like a filled one (channels with options by
    // their stored colour).
    static int16_t SyncronizeColorationFromMap(CColoration* coloration, const qelTypes::TChannelMap& map,
                                               const std::vector<TChannelInfo>& channels);
    // Checks the profiles the coloration names (its colour profile, its
    // proofing profile, each item's channel profile; names up to 64 bytes,
    // empty ones skipped) against the profile list: an unknown colour
    // profile leaves the coloration's or item's space without a profile, an
    // unknown proofing profile is cleared. False when anything was cleared.
    static bool SyncColorationProfiles(CColoration* coloration);
    // The paper colour of a colour space (bytes in component order).
    static void PaperColor(int16_t space, uint8_t colour[4]);

    // The index of the first channel of the length-prefixed name, or -1.
    static int GetChannelNoFromChannelInfo(const unsigned char* name, const std::vector<TChannelInfo>& channels);

    static void ChannelName(const TChannelInfo& channel, unsigned char name[256]);
    static bool SameName(const unsigned char* a, const unsigned char* b);
    // Indices 0 up to the highest set bit among the set's lower 32 (every index in between counts).
    static int CountSetIndices(uint64_t set);
};
