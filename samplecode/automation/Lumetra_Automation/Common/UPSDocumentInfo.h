#pragma once

// UPSDocumentInfo: finds a document channel in the document's channel
// information list (the host's channel order). Names are compared byte for
// byte, case included; the alpha channels are the entries with options
// (alpha and spot channels).

#include "TChannelInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class UPSDocumentInfo {
public:
    UPSDocumentInfo() = delete;

    // The position of the first entry of exactly that name, or -1.
    static int32_t GetChannelNoFromChannelInfo(const char* name, const std::vector<TChannelInfo>* infos);
    // The name of the entry at that position (counting only the alpha
    // channels when asked) when it is shorter than the buffer: true. False
    // with an empty name when there is no such entry or it does not fit.
    static bool GetChannelNameFromChannelInfo(int32_t index, bool alphaOnly, const std::vector<TChannelInfo>* infos,
                                              char* name, size_t size);
};
