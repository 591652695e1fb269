/*
 * Reads the merged image of a version 1 PSD file row by row and hands out blocks from its image
 * resources. ReadPrepare walks the sections in file order, filling the base's properties, the
 * colour tables, the resource controller and the position of the row data. ReadStart then sizes
 * the row buffers, and ReadRow seeks to a row and reads or unpacks it into them. The resource
 * getters work on what ReadPrepare loaded into _rsrc, not on the stream. Big-endian fields are
 * assembled byte by byte, so the host's byte order does not matter.
 */
#include "CRWPSDFile.h"

#include "CNewDataController.h"
#include "CPSRsrcController.h"
#include "UPackBits.h"

#include <cstring>

namespace {

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
// Stores the value in the host's own byte order, so be32 followed by put32 turns a file field into
// a native integer.
void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// The packed buffer's size for rows of `length` bytes: the worst case of
// PackBits, rounded up to an even size.
int64_t packedSize(int64_t length)
{
    // For 127 bytes this adds (254 + 126) / 127 = 2 and gives 129, which becomes 130. ReadPrepare
    // checks row counts against this size and ReadStart allocates it, so both must use the same
    // formula.
    int64_t size = length + (2 * length + 126) / 127;
    return size % 2 ? size + 1 : size;
}

// Holds the resource controller locked for one look-up.
class LockedResources {
public:
    explicit LockedResources(CPSRsrcController* c) : _c(c) { _c->Lock(nullptr); }
    // Unlocking in the destructor covers the early returns in the functions that use this class.
    ~LockedResources() { _c->Unlock(); }
    LockedResources(const LockedResources&) = delete;
    LockedResources& operator=(const LockedResources&) = delete;

private:
    CPSRsrcController* _c;
};

} // namespace

// The base is constructed before _ownController exists, so it is given null and _controller is set
// in the body. _rsrc is a plain pointer to the object that _resources owns.
CRWPSDFile::CRWPSDFile(const char* path)
    : CRWImageFile(nullptr, path), _ownController(std::make_unique<CNewDataController>())
{
    _controller = _ownController.get();
    _resources = std::make_unique<CPSRsrcController>(_ownController.get());
    SetRsrcController(_resources.get());
    InitRWPSDFile();
}

CRWPSDFile::~CRWPSDFile()
{
    // Closing here sets _file to null, so the base destructor finds nothing left to close.
    CloseFile();
    DisposeRwPsdFile();
}

// Only the four-byte signature is compared. A file that passes can still be refused by
// ReadPrepare, for instance for its version or depth. A null path answers false.
bool CRWPSDFile::IsPsdFile(const char* path)
{
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return false;
    char mark[4] = {};
    const bool read = std::fread(mark, 1, 4, f) == 4;
    std::fclose(f);
    return read && std::memcmp(mark, "8BPS", 4) == 0;
}

bool CRWPSDFile::_read(void* buffer, size_t size)
{
    return _file && std::fread(buffer, 1, size, _file) == size;
}

// Measures by seeking to the end and then returns to the earlier position, so it can be called in
// the middle of parsing. Any failed step gives -1.
int64_t CRWPSDFile::_fileSize()
{
    const long here = std::ftell(_file);
    if (here < 0 || std::fseek(_file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(_file);
    return std::fseek(_file, here, SEEK_SET) == 0 ? size : -1;
}

int16_t CRWPSDFile::ReadDescriptor(uint32_t key, void* buffer, int64_t length)
{
    uint8_t* table = key == rwkey::kRedLUT     ? _red
                     : key == rwkey::kGreenLUT ? _green
                     : key == rwkey::kBlueLUT  ? _blue
                                               : nullptr;
    // Keys other than the three colour tables go to the base, which answers from the properties
    // that ReadPrepare filled.
    if (!table)
        return CRWImageFile::ReadDescriptor(key, buffer, length);
    if (length != 256 || !buffer)
        return kErrParam;
    std::memcpy(buffer, table, 256);
    return 0;
}

int16_t CRWPSDFile::ReadPrepare()
{
    _prepared = true;
    _started = false;
    if (!_file || std::fseek(_file, 0, SEEK_SET) != 0)
        return kErrOpen;
    const int64_t fileSize = _fileSize();
    uint8_t header[26];
    if (fileSize < 0 || !_read(header, sizeof header))
        return kErrOpen;
    // Version 2 files use longer length fields than this reader knows.
    if (std::memcmp(header, "8BPS", 4) != 0 || be16(header + 4) != 1)
        return kErrOpen;
    // A stored count above 32767 turns negative in int16_t and is then caught by the lower bound
    // below.
    _planes = int16_t(be16(header + 12));
    _channels = _planes;
    _rows = be32(header + 14);
    _columns = be32(header + 18);
    _depth = int16_t(be16(header + 22));
    _mode = int16_t(be16(header + 24));
    // The format's own bounds: 1 to 56 channels of 1, 8, 16 or 32 bits and
    // at most 30000 rows and columns.
    if (_planes < 1 || _planes > 56 || (_depth != 1 && _depth != 8 && _depth != 16 && _depth != 32) ||
        _rows > 30000 || _columns > 30000)
        return kErrOpen;

    // Each section's length must lie inside what is left of the file.
    auto sectionLength = [&](uint32_t& length) {
        uint8_t field[4];
        if (!_read(field, 4))
            return false;
        length = be32(field);
        // The position is taken after the length field itself. With a 1000-byte file and the
        // position at 30, the largest accepted length is 970.
        const long here = std::ftell(_file);
        return here >= 0 && int64_t(length) <= fileSize - here;
    };
    uint32_t length = 0;
    if (!sectionLength(length))
        return kErrOpen;
    // The section's end is fixed before anything in it is read, so the seek below lands correctly
    // whether the colour table was read or not.
    long next = std::ftell(_file) + long(length);
    if (_mode == 2) {
        // Indexed mode stores 256 reds, then 256 greens, then 256 blues, which makes 768 bytes.
        // Other modes leave the tables unchanged.
        if (length < 768 || !_read(_red, 256) || !_read(_green, 256) || !_read(_blue, 256))
            return kErrOpen;
    }
    if (std::fseek(_file, next, SEEK_SET) != 0 || !sectionLength(length))
        return kErrOpen;
    next = std::ftell(_file) + long(length);
    // An empty section is accepted and leaves both resolutions as they were. A section with
    // content must include resource 1005, or preparation fails.
    if (length > 0) {
        std::vector<uint8_t> blob(length);
        if (!_read(blob.data(), length) || length > uint32_t(INT32_MAX))
            return kErrOpen;
        if (const int16_t err = _rsrc->LoadFromStream(blob.data(), int32_t(length)))
            return err;
        LockedResources lock(_rsrc);
        int32_t size = 0;
        void* data = nullptr;
        if (const int16_t err = _rsrc->GetResource(CPSRsrcController::kStandardType, 1005, nullptr, &size, &data))
            return err;
        if (size < 12 || !data)
            return kErrMissing;
        const uint8_t* info = static_cast<const uint8_t*>(data);
        // Resolutions are 16.16 fixed point: a stored 4718592 divided by 65536 gives 72. The
        // vertical value starts at byte 8, which is why at least 12 bytes are required.
        _hRes = int32_t(be32(info)) / 65536.0;
        _vRes = int32_t(be32(info + 8)) / 65536.0;
    }
    if (std::fseek(_file, next, SEEK_SET) != 0 || !sectionLength(length))
        return kErrOpen;
    // The layer and mask section is skipped whole, because only the merged image after it is read.
    if (std::fseek(_file, std::ftell(_file) + long(length), SEEK_SET) != 0)
        return kErrOpen;
    uint8_t field[2];
    if (!_read(field, 2))
        return kErrOpen;
    _compression = int16_t(be16(field));
    // 0 means raw rows and 1 means PackBits; other methods are refused because ReadRow has no
    // decoder for them.
    if (_compression != 0 && _compression != 1)
        return kErrOpen;
    // Rows are padded to whole bytes: 10 columns of 1 bit give (10 + 7) / 8 = 2 bytes.
    _rowLength = (int64_t(_depth) * _columns + 7) / 8;
    _byteCounts.clear();
    _rowOffsets.clear();
    if (_compression == 1) {
        // The table has one 2-byte count for each row of each plane, so 3 planes of 100 rows take
        // 600 bytes. Its size is compared with the rest of the file before memory is allocated for
        // it.
        const int64_t entries = int64_t(_planes) * _rows;
        if (entries * 2 > fileSize - std::ftell(_file))
            return kErrOpen;
        std::vector<uint8_t> table(size_t(entries) * 2);
        if (!_read(table.data(), table.size()))
            return kErrOpen;
        _byteCounts.resize(size_t(entries));
        _rowOffsets.resize(size_t(entries) + 1, 0);
        const int64_t packedRoom = packedSize(_rowLength);
        for (int64_t i = 0; i < entries; ++i) {
            _byteCounts[size_t(i)] = be16(table.data() + 2 * i);
            // ReadRow reads this many bytes into _packed, so a larger count would run past that
            // buffer.
            if (_byteCounts[size_t(i)] > packedRoom)
                return kErrOpen;
            // Running sums give each row's start. Counts of 10, 20 and 5 give offsets 0, 10, 30
            // and 35, where the extra last entry is the total used for the check against the file
            // size.
            _rowOffsets[size_t(i) + 1] = _rowOffsets[size_t(i)] + _byteCounts[size_t(i)];
        }
    }
    // The stream now stands just after the compression field, or after the count table when there
    // is one, so this is the first byte of row data.
    _dataStart = std::ftell(_file);
    if (_compression == 1 && int64_t(_rowOffsets.back()) > fileSize - _dataStart)
        return kErrOpen;
    return 0;
}

int16_t CRWPSDFile::ReadStart()
{
    if (!_prepared)
        return kErrParam;
    _rowLength = (int64_t(_depth) * _columns + 7) / 8;
    // ReadRow writes into these buffers and returns a pointer to _row, so calling ReadStart again
    // can invalidate a pointer handed out earlier.
    _row.assign(size_t(_rowLength), 0);
    _packed.assign(size_t(packedSize(_rowLength)), 0);
    _started = true;
    return 0;
}

int16_t CRWPSDFile::ReadRow(int64_t row, int16_t plane, const uint8_t** data, int64_t* length)
{
    if (!_prepared || !_started || !data || !length)
        return kErrParam;
    if (!_file || row < 0 || row >= _rows || plane < 0 || plane >= _planes)
        return kErrOpen;
    // Planes follow one another, each with all its rows. With 100 rows, row 5 of plane 2 is entry
    // 205. The range checks above keep this index inside the count and offset tables.
    const int64_t i = row + int64_t(plane) * _rows;
    if (_compression == 0) {
        if (std::fseek(_file, long(_dataStart + i * _rowLength), SEEK_SET) != 0 ||
            !_read(_row.data(), size_t(_rowLength)))
            return kErrOpen;
    } else {
        const uint16_t count = _byteCounts[size_t(i)];
        if (std::fseek(_file, long(_dataStart + int64_t(_rowOffsets[size_t(i)])), SEEK_SET) != 0 ||
            !_read(_packed.data(), count))
            return kErrOpen;
        // The decoder is given the row length as the room available, and its result tells how much
        // of _row was filled.
        const uint32_t produced =
            UPackBits::PackBitsDecode(_packed.data(), count, _row.data(), uint32_t(_rowLength));
        // A row that unpacks short keeps zeros after its end, never old bytes.
        if (produced < _rowLength)
            std::memset(_row.data() + produced, 0, size_t(_rowLength - produced));
    }
    *data = _row.data();
    *length = _rowLength;
    return 0;
}

int16_t CRWPSDFile::ReadFinish() { return 0; }
// Write calls report success and change nothing. This also replaces the base's WriteDescriptor, so
// properties cannot be altered through it.
int16_t CRWPSDFile::WriteDescriptor(uint32_t, const void*, int64_t) { return 0; }
int16_t CRWPSDFile::WritePrepare() { return 0; }
int16_t CRWPSDFile::WriteStart() { return 0; }
int16_t CRWPSDFile::WriteRow(int64_t, int16_t, const uint8_t*, int64_t) { return 0; }
int16_t CRWPSDFile::WriteFinish() { return 0; }

// Meant for two calls: with a null buffer it stores the resource's size in *length, and with a
// buffer it reads *length as the capacity and replaces it with the number of bytes copied. A
// missing resource sets *length to 0 in the first form and leaves it alone in the second.
int16_t CRWPSDFile::_copyResource(uint32_t type, int16_t identifier, int32_t* length, void* buffer)
{
    if (!length)
        return kErrParam;
    if (!_rsrc)
        return kErrNoResources;
    LockedResources lock(_rsrc);
    int32_t size = 0;
    void* data = nullptr;
    const int16_t err = _rsrc->GetResource(type, identifier, nullptr, &size, &data);
    if (!buffer) {
        *length = err == 0 ? size : 0;
        return err;
    }
    if (err != 0)
        return err;
    // A short buffer gets a truncated copy and still answers 0: a 500-byte resource with room for
    // 300 yields 300. To detect this, compare with the size from the first call.
    const int32_t copied = size < *length ? size : *length;
    std::memcpy(buffer, data, size_t(copied > 0 ? copied : 0));
    *length = copied;
    return 0;
}

int16_t CRWPSDFile::GetEmbeddedProfile(int32_t* length, void* buffer)
{
    // ReadPrepare does not copy the ICC profile into the base's _profile, so it is fetched here
    // from the resources.
    return _copyResource(CPSRsrcController::kStandardType, 1039, length, buffer);
}

int16_t CRWPSDFile::GetDiplayInfo(int32_t* length, void* buffer)
{
    return _copyResource(CPSRsrcController::kStandardType, 1007, length, buffer);
}

int16_t CRWPSDFile::GetChannelNames(int32_t* length, void* buffer)
{
    return _copyResource(CPSRsrcController::kStandardType, 1006, length, buffer);
}

int16_t CRWPSDFile::GetRapportInfo(int32_t* length, void* buffer)
{
    if (!length)
        return kErrParam;
    if (!_rsrc)
        return kErrNoResources;
    LockedResources lock(_rsrc);
    int32_t size = 0;
    void* data = nullptr;
    // The wide layout is preferred, and the older 16-bit one is tried only when the first is
    // absent or shorter than 520 bytes. Both come out in the same wide form of kRapportLength
    // bytes.
    const bool wide = _rsrc->GetResource(rwkey::Code("VRap"), 1, nullptr, &size, &data) == 0 && size >= 520;
    if (!wide && (_rsrc->GetResource(rwkey::Code("Rapp"), 1, nullptr, &size, &data) != 0 || size < 32))
        return kErrMissing;
    if (!buffer) {
        *length = kRapportLength;
        return 0;
    }
    if (*length < kRapportLength)
        return kErrMemory;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (wide) {
        std::memcpy(out, in, kRapportLength);
        // The block is copied as it stands, then the 32-bit fields at 4, 8 and 16 to 60 are
        // rewritten in host order.
        put32(out + 4, be32(in + 4));
        put32(out + 8, be32(in + 8));
        for (int at = 16; at < 64; at += 4)
            put32(out + at, be32(in + at));
        return 0;
    }
    std::memset(out, 0, kRapportLength);
    out[0] = in[0];
    // Going through int16_t keeps the sign when widening: a stored 0xFFFE becomes -2, not 65534.
    put32(out + 4, uint32_t(int32_t(int16_t(be16(in + 2)))));
    put32(out + 8, uint32_t(int32_t(int16_t(be16(in + 4)))));
    out[12] = in[6];
    out[13] = in[7];
    // Twelve 2-byte values from offset 8 end at byte 32, which explains the minimum size asked of
    // this layout.
    for (int k = 0; k < 12; ++k)
        put32(out + 16 + 4 * k, uint32_t(int32_t(int16_t(be16(in + 8 + 2 * k)))));
    return 0;
}

// Each output except dataSize may be null. dataSize is only written, never read as a capacity, so
// data must already have enough room; a first call with data null gives the size needed.
int16_t CRWPSDFile::GetThumbnailImage(int32_t* format, int32_t* width, int32_t* height, int32_t* rowBytes,
                                      int16_t* bitsPerPixel, int16_t* planes, int32_t* totalSize,
                                      int32_t* dataSize, void* data)
{
    if (!dataSize)
        return kErrParam;
    if (!_rsrc)
        return kErrNoResources;
    LockedResources lock(_rsrc);
    int32_t size = 0;
    void* block = nullptr;
    const int16_t err = _rsrc->GetResource(CPSRsrcController::kStandardType, 1036, nullptr, &size, &block);
    if (err != 0 || size < 28) {
        *dataSize = 0;
        return err != 0 ? err : kErrMissing;
    }
    const uint8_t* in = static_cast<const uint8_t*>(block);
    const int32_t compressed = int32_t(be32(in + 20));
    // The data stops where the resource does, whatever its header claims.
    const int32_t available = compressed < 0 ? 0 : compressed < size - 28 ? compressed : size - 28;
    if (format)
        *format = int32_t(be32(in));
    if (width)
        *width = int32_t(be32(in + 4));
    if (height)
        *height = int32_t(be32(in + 8));
    if (rowBytes)
        *rowBytes = int32_t(be32(in + 12));
    if (totalSize)
        *totalSize = int32_t(be32(in + 16));
    if (bitsPerPixel)
        *bitsPerPixel = int16_t(be16(in + 24));
    if (planes)
        *planes = int16_t(be16(in + 26));
    if (data)
        std::memcpy(data, in + 28, size_t(available));
    *dataSize = available;
    return 0;
}

// Resets only the state this class adds; the base's properties keep their values. Clearing
// _prepared makes ReadStart and ReadRow refuse until ReadPrepare is called again.
void CRWPSDFile::InitRWPSDFile()
{
    _prepared = _started = false;
    std::memset(_red, 0, 256);
    std::memset(_green, 0, 256);
    std::memset(_blue, 0, 256);
    _planes = 0;
    _compression = 0;
    _byteCounts.clear();
    _rowOffsets.clear();
    _dataStart = 0;
    _rowLength = 0;
}

void CRWPSDFile::DisposeRwPsdFile()
{
    // Empties the controller but does not delete it, so _rsrc still points to a live object
    // afterwards.
    if (_resources)
        _resources->EmptyResources();
}
