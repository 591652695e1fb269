#pragma once

// The document properties of a libvips image, so that layouts can be filled
// outside the image editor: band count, mode, size, resolution, depth, tile
// name, the repeat-tile record and the user data carried in the image's
// resource blob ("photoshop-resources-data"). Every query answers 0, or -1
// without an image.
//
// The repeat record defaults to a tile of the whole image; a 'VRap'
// resource (the record, big-endian) or else an older 'Rapp' resource (32
// bytes of big-endian 16-bit values) replaces it, rescaled to the image.
// Resources shorter than their record are read only as far as they go, into
// a zeroed record. A tile name keeps at most 511 bytes.

#include "CPSProperties.h"
#include "qelRapport.h"

#include <memory>
#include <vips/vips.h>

class CDataContainer;
class CNewDataController;

class CVipsImageProperties : public CPSProperties {
public:
    static constexpr int kTileNameSize = 512;

    CVipsImageProperties(VipsImage* image, const char* tileName);
    CVipsImageProperties(const CVipsImageProperties&) = delete;
    CVipsImageProperties& operator=(const CVipsImageProperties&) = delete;
    ~CVipsImageProperties() override;

    int32_t GetProperty(const char* key, long index, char* out, long outSize) override;
    int32_t SetProperty(const char* key, long index, const char* value) override;
    int32_t CheckSupported() override;
    int32_t GetNChanels(long& count) override;
    int32_t GetChanelName(long index, char* buffer, int size) override;
    int32_t GetImageMode(long& mode) override;
    int32_t GetTileName(char* buffer, int size) override;
    int32_t GetDocWidth(double& width) override;
    int32_t GetDocHeight(double& height) override;
    int32_t GetDocResolution(double& resolution) override;
    int32_t GetDocDepth(long& depth) override;
    int32_t GetRapport(void** record) override;
    int32_t GetIData(void** container) override;
    // The image is not owned; 0, or the user data's load result.
    virtual int16_t SetImage(VipsImage* image, const char* tileName);

    const qelTypes::TVRapportInfo& Rapport() const { return _rapport; }

private:
    VipsImage* _image = nullptr;
    char _tileName[kTileNameSize] = {};
    const void* _blob = nullptr;
    size_t _blobLength = 0;
    qelTypes::TVRapportInfo _rapport{};
    std::unique_ptr<CNewDataController> _controller;
    std::unique_ptr<CDataContainer> _container;
};
