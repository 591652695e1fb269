#pragma once

// The document's properties as an automation plug-in finds them before it
// starts: a snapshot of the document information, the layer and channel
// lists, the channel map and the repeat-tile record, taken with the host
// scripting functions. The information, map and record are copied; the two
// lists stay the caller's, who keeps them alive as long as this object.
// Every answer is 0, or -1 ("not available") with the out argument left as
// it was; paths and default units are not part of the snapshot (-1), and
// the property store keeps nothing.

#include "CPSProperties.h"
#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"
#include "qelRapport.h"

#include <vector>

class CPSAutomationProperties : public CPSProperties {
public:
    // The tile name's field: at most this many bytes less one, and a NUL. A
    // longer name is cut at the last whole UTF-8 character that fits.
    static constexpr size_t kTileNameSize = 64;

    CPSAutomationProperties(const char* tileName, const TDocumentInfo& info, const std::vector<TLayerInfo>* layers,
                            const std::vector<TChannelInfo>* channels, const qelTypes::TChannelMap& channelMap,
                            const qelTypes::TVRapportInfo& rapport);

    // 0; a non-zero `clear` makes the out text empty.
    int32_t GetProperty(const char* key, long index, char* out, long clear) override;
    // 0; nothing is stored.
    int32_t SetProperty(const char* key, long index, const char* value) override;
    // 1.
    int32_t CheckSupported() override;
    int32_t GetNChanels(long& count) override;
    // The name of the channel at `index` of the channel list (from 0), with its
    // NUL, when it is shorter than `size`.
    int32_t GetChanelName(long index, char* buffer, int size) override;
    // The host's image-mode number of the document's mode (0 bitmap, 1 grey,
    // 2 indexed, 3 RGB, 4 CMYK, 5 HSL, 6 HSB, 7 multichannel, 9 Lab, 10 to 13
    // the deeper grey, RGB, Lab and CMYK reports); a mode outside that table
    // leaves `mode` as it was and still answers 0.
    int32_t GetImageMode(long& mode) override;
    int32_t GetNPaths(long& count) override;
    int32_t GetTileName(char* buffer, int size) override;
    int32_t GetDocWidth(double& width) override;
    int32_t GetDocHeight(double& height) override;
    int32_t GetDocResolution(double& resolution) override;
    int32_t GetDocDepth(long& depth) override;
    // The stored repeat-tile record (a TVRapportInfo), valid while this lives.
    int32_t GetRapport(void** record) override;
    // The position (from 0) of the first channel whose name equals `name`
    // byte for byte, also written to `channel`; -1 when none.
    int32_t GetNChanelFromName(const char* name, long& channel) override;

    const std::vector<TLayerInfo>* Layers() const { return _layers; }
    const qelTypes::TChannelMap& ChannelMap() const { return _channelMap; }

private:
    char _tileName[kTileNameSize];
    TDocumentInfo _info;
    const std::vector<TLayerInfo>* _layers;
    const std::vector<TChannelInfo>* _channels;
    qelTypes::TChannelMap _channelMap;
    qelTypes::TVRapportInfo _rapport;
};
