#pragma once

// A file of the host editor's layered format (signature "8BPS", version 1)
// read row by row: the header, the palette of an indexed file, the image
// resources (the resolution of resource 1005 is required), and the composite
// image, raw or PackBits-packed with its table of row byte counts. Writing is
// not supported: the write operations do nothing and answer 0.
//
// Every length read from the file is checked against the file before it is
// used: resources, sections and packed rows that would reach past the end,
// and byte counts larger than a packed row can be, answer -36.
//
// Codes beyond the base's: -36 a short read, a wrong signature, a version
// other than 1, a header outside the format's bounds, a compression other
// than raw and PackBits, a bad plane or row; -50 rows read before prepare and start; -1 a missing resource; -109
// no resource controller.

#include "CRWImageFile.h"

#include <memory>

class CNewDataController;

class CRWPSDFile : public CRWImageFile {
public:
    static constexpr int16_t kErrMissing = -1;
    static constexpr int16_t kErrNoResources = -109;
    static constexpr int32_t kRapportLength = 520;

    explicit CRWPSDFile(const char* path);
    ~CRWPSDFile() override;

    // Whether the file's first four bytes are "8BPS".
    static bool IsPsdFile(const char* path);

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

    virtual int16_t GetMode() const { return _mode; }
    virtual int64_t GetRows() const { return _rows; }
    virtual int64_t GetColumns() const { return _columns; }
    virtual int16_t GetDepth() const { return _depth; }
    virtual int16_t GetPlanes() const { return _planes; }
    virtual double GetHorizontalRes() const { return _hRes; }
    virtual double GetVerticalRes() const { return _vRes; }
    // With a null buffer the length becomes the resource's size (0 when
    // missing); else at most `*length` bytes are copied.
    virtual int16_t GetEmbeddedProfile(int32_t* length, void* buffer);
    virtual int16_t GetDiplayInfo(int32_t* length, void* buffer);
    virtual int16_t GetChannelNames(int32_t* length, void* buffer);
    // The repeat information as a 520-byte record in host order, from the
    // 'VRap' record or built from the shorter 'Rapp' record.
    virtual int16_t GetRapportInfo(int32_t* length, void* buffer);
    // Resource 1036; with a null data buffer only the data size is set.
    virtual int16_t GetThumbnailImage(int32_t* format, int32_t* width, int32_t* height, int32_t* rowBytes,
                                      int16_t* bitsPerPixel, int16_t* planes, int32_t* totalSize,
                                      int32_t* dataSize, void* data);
    virtual void InitRWPSDFile();
    virtual void DisposeRwPsdFile();

private:
    int16_t _copyResource(uint32_t type, int16_t identifier, int32_t* length, void* buffer);
    // Reads exactly `size` bytes at the stream's position.
    bool _read(void* buffer, size_t size);
    int64_t _fileSize();

    std::unique_ptr<CNewDataController> _ownController;
    std::unique_ptr<CPSRsrcController> _resources;
    bool _prepared = false;
    bool _started = false;
    uint8_t _red[256] = {};
    uint8_t _green[256] = {};
    uint8_t _blue[256] = {};
    int16_t _planes = 0;
    int16_t _compression = 0;
    std::vector<uint16_t> _byteCounts;
    // Offset of each packed row from the data start (one more than rows).
    std::vector<uint64_t> _rowOffsets;
    int64_t _dataStart = 0;
    int64_t _rowLength = 0;
    std::vector<uint8_t> _row;
    std::vector<uint8_t> _packed;
};
