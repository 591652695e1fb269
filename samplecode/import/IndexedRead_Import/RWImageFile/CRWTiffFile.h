#pragma once

// A TIFF file read and written row by row through libtiff. Reading takes the
// size, compression, resolution (centimetres converted to inches, no unit
// taken as 72 per inch), samples, depth, the photometric interpretation as
// the host's mode and, for palette files, the colour map's high bytes as the
// 8-bit palette. Rows come from one strip buffer of the memory controller,
// read again only when the row lies in another strip. Writing replaces the
// file whole: it goes to a temporary file renamed over the target at close.
//
// Codes beyond the base's: -1 a required tag missing or a tag that cannot
// be written (a palette file below 8 bits, whose colour map cannot fill the
// 256-entry palette, too), -4 YCbCr files, -39 a strip that cannot be read,
// -34 one that cannot be written, -108 no strip buffer.

#include "CRWImageFile.h"

#include <memory>

typedef struct tiff TIFF;
namespace qelfolders {
class PendingSave;
}

class CRWTiffFile : public CRWImageFile {
public:
    static constexpr int16_t kErrTag = -1;
    static constexpr int16_t kErrYCbCr = -4;
    static constexpr int16_t kErrStripRead = -39;
    static constexpr int16_t kErrStripWrite = -34;

    CRWTiffFile(CMemoryController* controller, const char* path);
    ~CRWTiffFile() override;

    // Whether the file's first two bytes are "II" or "MM".
    static bool IsTiffFile(const char* path);

    // Read only (1, 32) or write only (2, 16); the others give -36.
    int16_t OpenFile(int16_t permission) override;
    int16_t CloseFile() override;
    bool IsOpenFile() override;
    int16_t ReadDescriptor(uint32_t key, void* buffer, int64_t length) override;
    int16_t ReadPrepare() override;
    int16_t ReadStart() override;
    int16_t ReadRow(int64_t row, int16_t plane, const uint8_t** data, int64_t* length) override;
    int16_t ReadFinish() override;
    int16_t WriteDescriptor(uint32_t key, const void* buffer, int64_t length) override;
    int16_t WritePrepare() override;
    int16_t WriteStart() override;
    int16_t WriteRow(int64_t row, int16_t plane, const uint8_t* data, int64_t length) override;
    int16_t WriteFinish() override;
    virtual void InitRWTiffFile();
    virtual void DisposeRWTiffFile();

private:
    int16_t _readLayout();
    int16_t _stripFor(int64_t row, int16_t plane, uint32_t& strip);
    int16_t _loadStrip(uint32_t strip);
    int16_t _startBuffer();
    // Strips of one sample's plane.
    uint32_t _stripsPerImage() const { return uint32_t((_rows + _rowsPerStrip - 1) / _rowsPerStrip); }
    void _finishBuffer();

    uint16_t _compression = 1;
    uint16_t _planar = 1;
    uint8_t _red[256] = {};
    uint8_t _green[256] = {};
    uint8_t _blue[256] = {};
    TIFF* _tiff = nullptr;
    std::unique_ptr<qelfolders::PendingSave> _save;
    int64_t _rowsPerStrip = 0;
    int64_t _scanline = 0;
    int64_t _stripSize = 0;
    char* _stripHandle = nullptr;
    uint8_t* _strip = nullptr;
    int32_t _cachedStrip = -1;
};
