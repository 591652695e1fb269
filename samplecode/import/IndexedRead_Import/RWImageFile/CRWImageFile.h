#pragma once

// A raster file read (or written) row by row: a path, image properties
// exchanged through four-character keys ("descriptors") and a fixed protocol
// of prepare, start, rows and finish. This base holds the properties and a
// C stream of its own; the TIFF and PSD readers derive from it.
//
// Properties: channels, rows and columns in pixels, depth in bits per
// sample, mode in the host's numbering (0 bitmap, 1 grey, 2 indexed, 3 RGB,
// 4 CMYK, 7 multichannel, 8 duotone, 9 Lab), resolutions in pixels per inch
// and an ICC profile. Descriptor lengths are fixed: a wrong length answers
// -50 and nothing is read or written.
//
// Codes: 0; -36 a file that cannot be opened or read; -50 a wrong key or
// length; others as the derived readers list. No operation throws.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CMemoryController;
class CPSRsrcController;

namespace rwkey {
constexpr uint32_t Code(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}
constexpr uint32_t kChannels = Code("Chnl");
constexpr uint32_t kRows = Code("Rows");
constexpr uint32_t kColumns = Code("Cols");
constexpr uint32_t kDepth = Code("Dpth");
constexpr uint32_t kMode = Code("Mode");
constexpr uint32_t kHRes = Code("HRes");
constexpr uint32_t kVRes = Code("VRes");
constexpr uint32_t kProfileSize = Code("ICCs");
constexpr uint32_t kProfile = Code("ICCp");
constexpr uint32_t kCompression = Code("Cprs");
constexpr uint32_t kPlanar = Code("PlCf");
constexpr uint32_t kRedLUT = Code("rLUT");
constexpr uint32_t kGreenLUT = Code("gLUT");
constexpr uint32_t kBlueLUT = Code("bLUT");
} // namespace rwkey

class CRWImageFile {
public:
    // Open permissions.
    static constexpr int16_t kRead = 1;
    static constexpr int16_t kWrite = 2;
    static constexpr int16_t kReadWrite = 3;
    static constexpr int16_t kErrOpen = -36;
    static constexpr int16_t kErrParam = -50;
    static constexpr int16_t kErrMemory = -108;

    CRWImageFile(CMemoryController* controller, const char* path);
    virtual ~CRWImageFile();
    CRWImageFile(const CRWImageFile&) = delete;
    CRWImageFile& operator=(const CRWImageFile&) = delete;

    virtual const std::string& GetFilePath() const;
    virtual void SetRsrcController(CPSRsrcController* controller);
    // Deletes a file at the path and creates it empty.
    virtual int16_t CreateFile(uint32_t creator, uint32_t type);
    // 1 or 32 read, 2 or 16 write, 0, 3 or 4 read and write; else -36.
    virtual int16_t OpenFile(int16_t permission);
    virtual int16_t CloseFile();
    virtual bool IsOpenFile();
    virtual int16_t ReadDescriptor(uint32_t key, void* buffer, int64_t length);
    virtual int16_t ReadPrepare();
    virtual int16_t ReadStart();
    // A pointer into the reader's own buffer, valid until the next call.
    virtual int16_t ReadRow(int64_t row, int16_t plane, const uint8_t** data, int64_t* length);
    virtual int16_t ReadFinish();
    virtual int16_t WriteDescriptor(uint32_t key, const void* buffer, int64_t length);
    virtual int16_t WritePrepare();
    virtual int16_t WriteStart();
    virtual int16_t WriteRow(int64_t row, int16_t plane, const uint8_t* data, int64_t length);
    virtual int16_t WriteFinish();
    virtual void InitRWImageFile(CMemoryController* controller, const char* path);
    virtual void DisposeRWImageFile();

protected:
    // Whether a permission reads, writes or is unknown (false, false).
    static void PermissionKind(int16_t permission, bool& read, bool& write);

    CMemoryController* _controller = nullptr;
    std::string _path;
    FILE* _file = nullptr;
    int16_t _channels = 0;
    int64_t _rows = 0;
    int64_t _columns = 0;
    int16_t _depth = 0;
    int16_t _mode = 0;
    double _hRes = 0;
    double _vRes = 0;
    std::vector<uint8_t> _profile;
    CPSRsrcController* _rsrc = nullptr;
};
