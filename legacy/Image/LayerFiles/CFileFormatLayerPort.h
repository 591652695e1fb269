#pragma once

// CFileFormatLayerPort: the interface of the classes that move pixels
// between an image file (or an image of a file format's engine) and a layer
// port. It holds no data. Resolutions are 16.16 fixed-point pixels per inch;
// results are 16-bit codes (0 success).

#include "NString.h"

#include <cstdint>

class CPILayerPort;
class CPSRsrcController;
class QelVImage;

class CFileFormatLayerPort {
public:
    virtual ~CFileFormatLayerPort() = default;

    virtual int16_t InfoFile(QelVImage* image, int16_t* mode, long* width, long* height, int16_t* depth,
                             int16_t* channels, int* hres, int* vres, CPSRsrcController* resources) = 0;
    virtual int16_t ReadFile(QelVImage* image, CPILayerPort* port, int* hres, int* vres, void** profile,
                             unsigned int* profileSize, CPSRsrcController* resources) = 0;
    virtual int16_t WriteFile(QelVImage* image, CPILayerPort* port, int hres, int vres,
                              CPSRsrcController* resources) = 0;
    virtual int16_t InfoFile(const NString& path, int16_t* mode, long* width, long* height, int16_t* depth,
                             int16_t* channels, int* hres, int* vres, CPSRsrcController* resources) = 0;
    virtual int16_t ReadFile(const NString& path, CPILayerPort* port, int* hres, int* vres, void** profile,
                             unsigned int* profileSize, CPSRsrcController* resources) = 0;
    virtual int16_t WriteFile(const NString& path, CPILayerPort* port, int hres, int vres,
                              CPSRsrcController* resources) = 0;
    virtual int16_t TextFile(QelVImage* image, const NString& text, int size, int width, int hres, int vres,
                             void* unused) = 0;
};
