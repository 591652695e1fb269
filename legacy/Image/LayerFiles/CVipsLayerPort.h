#pragma once

// CVipsLayerPort: moves pixels between an image of the image engine
// (QelVImage) and a layer port (CPILayerPort), and renders a line of text
// into an engine image. It holds no state: every operation works on the image
// and the port it is given.
//
// Reading chooses the port's mode and depth from the image's interpretation
// and bits per band (1-bit grey to bitmap, 8-bit to the plain modes, 16-bit to
// the 48/64-bit modes, 32-bit RGB to RGB 96), makes the colour channels, a
// transparency for the first band beyond them and alpha channels for the
// rest, and hands back the resolution (16.16 pixels per inch; the engine
// keeps pixels per millimetre), the image's resources and its ICC profile
// (embedded, else the cached profile of its checksum) as a copy the caller
// frees with free(). Pixels travel in 64 x 64 tiles when reading and in the
// host's tiles when writing, one tile computed at a time through one engine
// region, described with their real depth (version-3 blocks, column step =
// bands x bytes a sample). LabQ-coded pixels are unpacked into a buffer of
// ours, never in the engine's region memory.
//
// Codes: -43 missing file or not a regular file; -1 unsupported
// interpretation, bits, mode or depth, a font or save that fails, or an
// engine exception; -108 no memory for the written image; -29995 region
// preparation failed; -29996 region creation failed; -29997 no image;
// -29998 no port; -29999 any other failure inside a walk; 777 InfoFile on an
// image (not supported); the pixel transfers' codes as they are. Nothing is
// thrown out of these operations.

#include "CFileFormatLayerPort.h"

#include <vips/vips.h>

#include <string>

class CVipsLayerPort : public CFileFormatLayerPort {
public:
    CVipsLayerPort() = default;
    ~CVipsLayerPort() override = default;

    int16_t InfoFile(QelVImage* image, int16_t* mode, long* width, long* height, int16_t* depth,
                     int16_t* channels, int* hres, int* vres, CPSRsrcController* resources) override;
    int16_t ReadFile(QelVImage* image, CPILayerPort* port, int* hres, int* vres, void** profile,
                     unsigned int* profileSize, CPSRsrcController* resources) override;
    int16_t WriteFile(QelVImage* image, CPILayerPort* port, int hres, int vres,
                      CPSRsrcController* resources) override;
    int16_t InfoFile(const NString& path, int16_t* mode, long* width, long* height, int16_t* depth,
                     int16_t* channels, int* hres, int* vres, CPSRsrcController* resources) override;
    int16_t ReadFile(const NString& path, CPILayerPort* port, int* hres, int* vres, void** profile,
                     unsigned int* profileSize, CPSRsrcController* resources) override;
    // Saves the port to the path, the format chosen by its extension; the
    // save's failure is -1.
    int16_t WriteFile(const NString& path, CPILayerPort* port, int hres, int vres,
                      CPSRsrcController* resources) override;
    // The text in the "Arial Normal <size>" font (the default font file
    // added for the call), wrapped at width pixels (0 none), as a dark-on-light
    // one-band image at the given resolutions.
    int16_t TextFile(QelVImage* image, const NString& text, int size, int width, int hres, int vres,
                     void* unused) override;

    virtual void _init() {}
    virtual void _dispose() {}
    virtual int16_t _open(const NString& path, QelVImage** image, const char* mode);
    virtual int16_t _close(QelVImage** image);
    virtual int16_t _readRect(CPILayerPort* port, VipsImage* image);
    virtual int16_t _writeRect(VipsImage* image, CPILayerPort* port);

    // The default font file: "HelveticaLight.ttf" among the loaded bundles'
    // resources, used where it lies; empty when no bundle has it.
    static std::string DefaultFontPath();
    // Reading tiles are this many pixels square.
    static constexpr int32_t kReadTile = 64;
};
