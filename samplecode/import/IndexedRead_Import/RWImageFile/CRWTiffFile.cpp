/*
 * Moves image rows between a caller and a TIFF through one strip-sized buffer. A caller opens,
 * prepares, starts, transfers rows, finishes and closes; both prepare calls end in _readLayout,
 * which sets the row and strip sizes that later steps divide by. Reads and writes share _stripFor
 * to turn a row and plane into a strip number, and _cachedStrip tells which strip the buffer
 * holds. A pending save beside the TIFF handle marks a file opened for writing: ReadPrepare
 * refuses it, WritePrepare and WriteRow require it, and CloseFile commits it.
 */
#include "CRWTiffFile.h"

#include "CMemoryController.h"
#include "QelSafeSave.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

// An interpretation without a case keeps the mode the object already had. YCbCr does too, but
// raises the flag that makes ReadPrepare stop with kErrYCbCr.
int16_t modeFromPhotometric(uint16_t photometric, int16_t current, bool& ycbcr)
{
    ycbcr = false;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE: return 0;
    case PHOTOMETRIC_MINISBLACK: return 1;
    case PHOTOMETRIC_RGB: return 3;
    case PHOTOMETRIC_PALETTE: return 2;
    case PHOTOMETRIC_MASK: return 1;
    case PHOTOMETRIC_SEPARATED: return 4;
    case PHOTOMETRIC_CIELAB: return 9;
    case PHOTOMETRIC_YCBCR: ycbcr = true; return current;
    default: return current;
    }
}

// Not a full inverse of modeFromPhotometric: a mask is read as mode 1 and so would be written back
// as min-is-black. Modes without a case answer false, which makes WritePrepare fail.
bool photometricFromMode(int16_t mode, uint16_t& photometric)
{
    switch (mode) {
    case 0: photometric = PHOTOMETRIC_MINISWHITE; return true;
    case 1: photometric = PHOTOMETRIC_MINISBLACK; return true;
    case 2: photometric = PHOTOMETRIC_PALETTE; return true;
    case 3: photometric = PHOTOMETRIC_RGB; return true;
    case 4: photometric = PHOTOMETRIC_SEPARATED; return true;
    case 9: photometric = PHOTOMETRIC_CIELAB; return true;
    default: return false;
    }
}

// One copy routine for both directions. The buffer is written only when `read` is true, which is
// why WriteDescriptor may cast away const before calling it. A table moves whole: any length other
// than 256 is refused.
int16_t lut(uint8_t* table, void* buffer, int64_t length, bool read)
{
    if (length != 256 || !buffer)
        return CRWImageFile::kErrParam;
    if (read)
        std::memcpy(buffer, table, 256);
    else
        std::memcpy(table, buffer, 256);
    return 0;
}

} // namespace

CRWTiffFile::CRWTiffFile(CMemoryController* controller, const char* path) : CRWImageFile(controller, path)
{
    InitRWTiffFile();
}

// CloseFile comes first so that a file still being written is flushed and committed even when the
// caller never closed it. The buffer release that follows then finds nothing left to free.
CRWTiffFile::~CRWTiffFile()
{
    CloseFile();
    DisposeRWTiffFile();
}

bool CRWTiffFile::IsTiffFile(const char* path)
{
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return false;
    char mark[2] = {};
    // A file shorter than two bytes fails this read and is reported as not a TIFF.
    const bool read = std::fread(mark, 1, 2, f) == 2;
    std::fclose(f);
    return read && ((mark[0] == 'I' && mark[1] == 'I') || (mark[0] == 'M' && mark[1] == 'M'));
}

int16_t CRWTiffFile::OpenFile(int16_t permission)
{
    bool read = false, write = false;
    PermissionKind(permission, read, write);
    // Equal flags mean the permission asks for neither direction or for both; either way it is
    // refused before a file already open is touched.
    if (read == write)
        return kErrOpen;
    CloseFile();
    if (read) {
        _tiff = TIFFOpen(_path.c_str(), "r");
        return _tiff ? 0 : kErrOpen;
    }
    _save = std::make_unique<qelfolders::PendingSave>(_path);
    // libtiff gets its own duplicate of the descriptor, because TIFFClose closes the one it was
    // given while the pending save still needs its own for Commit.
    const int copy = _save->error() == 0 ? ::dup(_save->fd()) : -1;
    _tiff = copy >= 0 ? TIFFFdOpen(copy, _path.c_str(), "w") : nullptr;
    if (!_tiff) {
        // libtiff did not take over the duplicate when the open failed, so it is closed here.
        if (copy >= 0)
            ::close(copy);
        _save.reset();
        return kErrOpen;
    }
    return 0;
}

// The order matters: the buffer goes first, then libtiff writes out and closes, and only then is
// the save committed, so the target never receives a file whose directory is still unwritten. When
// the flush fails, the save is dropped without a Commit. With nothing open the call does nothing
// and answers 0.
int16_t CRWTiffFile::CloseFile()
{
    _finishBuffer();
    if (_tiff) {
        // Closing a file being written flushes its last directory.
        if (_save && !TIFFFlush(_tiff)) {
            TIFFClose(_tiff);
            _tiff = nullptr;
            _save.reset();
            return kErrStripWrite;
        }
        TIFFClose(_tiff);
        _tiff = nullptr;
    }
    if (_save) {
        const int error = _save->Commit();
        _save.reset();
        if (error != 0)
            return kErrStripWrite;
    }
    return 0;
}

bool CRWTiffFile::IsOpenFile() { return _tiff != nullptr; }

int16_t CRWTiffFile::ReadDescriptor(uint32_t key, void* buffer, int64_t length)
{
    switch (key) {
    case rwkey::kCompression: {
        // The host knows three codes, and any other scheme is reported as 0. The stored
        // _compression keeps the real TIFF value, so _loadStrip still decodes such a file.
        const int16_t value = _compression == COMPRESSION_PACKBITS ? 1 : _compression == COMPRESSION_LZW ? 2 : 0;
        if (length != 2 || !buffer)
            return kErrParam;
        std::memcpy(buffer, &value, 2);
        return 0;
    }
    case rwkey::kPlanar:
        if (length != 2 || !buffer)
            return kErrParam;
        std::memcpy(buffer, &_planar, 2);
        return 0;
    case rwkey::kRedLUT: return lut(_red, buffer, length, true);
    case rwkey::kGreenLUT: return lut(_green, buffer, length, true);
    case rwkey::kBlueLUT: return lut(_blue, buffer, length, true);
    default: return CRWImageFile::ReadDescriptor(key, buffer, length);
    }
}

int16_t CRWTiffFile::WriteDescriptor(uint32_t key, const void* buffer, int64_t length)
{
    switch (key) {
    case rwkey::kCompression: {
        if (length != 2 || !buffer)
            return kErrParam;
        int16_t value = 0;
        std::memcpy(&value, buffer, 2);
        _compression = value == 1 ? COMPRESSION_PACKBITS : value == 2 ? COMPRESSION_LZW : COMPRESSION_NONE;
        return 0;
    }
    case rwkey::kPlanar:
        if (length != 2 || !buffer)
            return kErrParam;
        std::memcpy(&_planar, buffer, 2);
        return 0;
    case rwkey::kRedLUT: return lut(_red, const_cast<void*>(buffer), length, false);
    case rwkey::kGreenLUT: return lut(_green, const_cast<void*>(buffer), length, false);
    case rwkey::kBlueLUT: return lut(_blue, const_cast<void*>(buffer), length, false);
    default: return CRWImageFile::WriteDescriptor(key, buffer, length);
    }
}

// Takes the layout from the tags in the handle, whether they were read from a file or just set by
// WritePrepare. _rows must be set before the call.
int16_t CRWTiffFile::_readLayout()
{
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(_tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // Without the tag libtiff's default is 2^32 - 1 rows, meaning a single strip; the clamp turns
    // that into the image height, so 10 rows give 10. The lower bound of 1 keeps the later
    // divisions valid for a zero tag or an empty image.
    _rowsPerStrip = std::max<int64_t>(1, std::min<int64_t>(rowsPerStrip, std::max<int64_t>(_rows, 1)));
    // For separate planes this is the length of one plane's row: 100 RGB pixels of 8 bits give 100
    // bytes, against 300 when contiguous.
    _scanline = TIFFScanlineSize64(_tiff);
    // A file without the tag is contiguous, as TIFF defines it.
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(_tiff, TIFFTAG_PLANARCONFIG, &planar);
    _planar = planar;
    return _scanline > 0 ? 0 : kErrTag;
}

int16_t CRWTiffFile::ReadPrepare()
{
    if (!_tiff || _save)
        return kErrOpen;
    uint32_t width = 0, length = 0;
    if (!TIFFGetField(_tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(_tiff, TIFFTAG_IMAGELENGTH, &length))
        return kErrTag;
    _columns = width;
    _rows = length;
    uint16_t compression = COMPRESSION_NONE;
    if (TIFFGetField(_tiff, TIFFTAG_COMPRESSION, &compression))
        _compression = compression;
    // TIFF gives no resolution a default; a file without one (as some
    // writers leave it) is read as one without a unit, 72 by 72.
    float xres = 0, yres = 0;
    if (TIFFGetField(_tiff, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(_tiff, TIFFTAG_YRESOLUTION, &yres)) {
        _hRes = xres;
        _vRes = yres;
        uint16_t unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted(_tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
        if (unit == RESUNIT_NONE)
            _hRes = _vRes = 72;
        else if (unit == RESUNIT_CENTIMETER) {
            // Dots per centimetre times 2.54 are dots per inch: 118.11 becomes about 300.
            _hRes *= 25.4 / 10;
            _vRes *= 25.4 / 10;
        }
    } else
        _hRes = _vRes = 72;
    // One sample of one bit where a file leaves them out, as TIFF defines.
    uint16_t samples = 1, bits = 1;
    TIFFGetFieldDefaulted(_tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(_tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    _channels = int16_t(samples);
    _depth = int16_t(bits);
    uint16_t photometric = 0;
    if (TIFFGetField(_tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        bool ycbcr = false;
        _mode = modeFromPhotometric(photometric, _mode, ycbcr);
        if (ycbcr)
            return kErrYCbCr;
    } else if (_depth == 8)
        _mode = 1;
    else if (_depth == 1)
        _mode = 0;
    if (_mode == 2) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        // libtiff holds 2^depth entries; below 8 bits they cannot fill the
        // 256-entry palette.
        if (_depth < 8 || !TIFFGetField(_tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
            return kErrTag;
        for (int i = 0; i < 256; ++i) {
            // Colour map entries have 16 bits and the palette keeps the high byte, so 0xC8AB
            // becomes 0xC8 (200). WritePrepare multiplies by 256, so a palette value survives
            // writing and reading again.
            _red[i] = uint8_t(red[i] >> 8);
            _green[i] = uint8_t(green[i] >> 8);
            _blue[i] = uint8_t(blue[i] >> 8);
        }
    }
    return _readLayout();
}

// Drops an earlier buffer, then allocates and locks one full strip. The size is capped at
// INT32_MAX because Alloc takes an int. _cachedStrip becomes -1, so the first ReadRow has to load.
int16_t CRWTiffFile::_startBuffer()
{
    _finishBuffer();
    _stripSize = _tiff ? TIFFStripSize64(_tiff) : 0;
    if (!_controller || _stripSize <= 0 || _stripSize > INT32_MAX)
        return kErrMemory;
    _stripHandle = _controller->Alloc(int(_stripSize));
    _strip = _stripHandle ? reinterpret_cast<uint8_t*>(_controller->Lock(_stripHandle, 0)) : nullptr;
    if (!_strip) {
        // A block that was allocated but could not be locked is given back here, as _finishBuffer
        // would also try to unlock it.
        if (_stripHandle)
            _controller->Release(_stripHandle);
        _stripHandle = nullptr;
        return kErrMemory;
    }
    _cachedStrip = -1;
    return 0;
}

// May be called repeatedly: the handle is cleared after its release, so a second call only resets
// fields. Row pointers handed out by ReadRow end here.
void CRWTiffFile::_finishBuffer()
{
    if (_stripHandle) {
        _controller->Unlock(_stripHandle);
        _controller->Release(_stripHandle);
    }
    _stripHandle = nullptr;
    _strip = nullptr;
    _cachedStrip = -1;
}

int16_t CRWTiffFile::ReadStart() { return _startBuffer(); }

int16_t CRWTiffFile::ReadFinish()
{
    _finishBuffer();
    return 0;
}

// Also the shared guard of ReadRow and WriteRow: without a buffer from _startBuffer, or with a row
// outside the image, it answers kErrOpen.
int16_t CRWTiffFile::_stripFor(int64_t row, int16_t plane, uint32_t& strip)
{
    if (!_tiff || !_strip || row < 0 || row >= _rows)
        return kErrOpen;
    uint16_t sample = 0;
    if (_planar == PLANARCONFIG_CONTIG) {
        // Contiguous rows hold all the samples together, so plane -1 stands for the whole row, and
        // 0 is accepted only with a single channel. Plane 1 of a contiguous RGB file is refused.
        if ((_channels == 1 && plane != 0) || (_channels != 1 && plane != -1))
            return kErrOpen;
    } else {
        if (plane < -1 || plane >= _channels)
            return kErrOpen;
        // With separate planes, -1 selects the first one.
        sample = uint16_t(plane < 0 ? 0 : plane);
    }
    strip = TIFFComputeStrip(_tiff, uint32_t(row), sample);
    return strip < TIFFNumberOfStrips(_tiff) ? 0 : kErrOpen;
}

int16_t CRWTiffFile::_loadStrip(uint32_t strip)
{
    // Separate planes number their strips one plane after another, so the remainder gives the
    // place within a plane. With 10 rows in strips of 4 there are 3 strips a plane; strip 5 is the
    // last of the second plane and starts at row 8.
    const int64_t first = int64_t(strip % _stripsPerImage()) * _rowsPerStrip;
    // The last strip may be shorter: in that example it holds 2 rows, not 4.
    const int64_t size = std::min(_rowsPerStrip, _rows - first) * _scanline;
    if (size <= 0 || size > _stripSize)
        return kErrStripRead;
    const tmsize_t got = _compression == COMPRESSION_NONE ? TIFFReadRawStrip(_tiff, strip, _strip, size)
                                                          : TIFFReadEncodedStrip(_tiff, strip, _strip, size);
    // libtiff's -1 for an error is caught here along with a short read.
    if (got < size)
        return kErrStripRead;
    _cachedStrip = int32_t(strip);
    return 0;
}

// The row is not copied: the pointer leads into the strip buffer and holds until another strip is
// loaded or the buffer is released. With 3 rows a strip and 100-byte rows, row 7 lies in strip 2
// at offset 100.
int16_t CRWTiffFile::ReadRow(int64_t row, int16_t plane, const uint8_t** data, int64_t* length)
{
    if (!data || !length)
        return kErrParam;
    uint32_t strip = 0;
    if (const int16_t err = _stripFor(row, plane, strip))
        return err;
    if (int32_t(strip) != _cachedStrip)
        if (const int16_t err = _loadStrip(strip))
            return err;
    *data = _strip + (row % _rowsPerStrip) * _scanline;
    *length = _scanline;
    return 0;
}

int16_t CRWTiffFile::WritePrepare()
{
    if (!_tiff || !_save)
        return kErrOpen;
    uint16_t photometric = 0;
    const bool known = photometricFromMode(_mode, photometric);
    // The chain stops at the first tag libtiff refuses. Depth has to be set before the colour map
    // below, whose length libtiff derives from it. One row per strip lets WriteRow write each row
    // as a complete strip.
    const bool ok = TIFFSetField(_tiff, TIFFTAG_SUBFILETYPE, 0) &&
                    TIFFSetField(_tiff, TIFFTAG_HOSTCOMPUTER, "Apple Mac & PowerMac") &&
                    TIFFSetField(_tiff, TIFFTAG_MAKE, "Quorvex Software") &&
                    TIFFSetField(_tiff, TIFFTAG_MODEL, "PS 3.xx") &&
                    TIFFSetField(_tiff, TIFFTAG_SOFTWARE, "Plug-Ins") &&
                    TIFFSetField(_tiff, TIFFTAG_DOCUMENTNAME, _path.c_str()) &&
                    TIFFSetField(_tiff, TIFFTAG_PLANARCONFIG, _planar ? _planar : 1) &&
                    TIFFSetField(_tiff, TIFFTAG_IMAGEWIDTH, uint32_t(_columns)) &&
                    TIFFSetField(_tiff, TIFFTAG_IMAGELENGTH, uint32_t(_rows)) &&
                    TIFFSetField(_tiff, TIFFTAG_COMPRESSION, _compression) &&
                    TIFFSetField(_tiff, TIFFTAG_XPOSITION, 0.0f) && TIFFSetField(_tiff, TIFFTAG_YPOSITION, 0.0f) &&
                    TIFFSetField(_tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
                    TIFFSetField(_tiff, TIFFTAG_XRESOLUTION, float(_hRes)) &&
                    TIFFSetField(_tiff, TIFFTAG_YRESOLUTION, float(_vRes)) && known &&
                    TIFFSetField(_tiff, TIFFTAG_PHOTOMETRIC, photometric) &&
                    TIFFSetField(_tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(_channels)) &&
                    TIFFSetField(_tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(_depth)) &&
                    TIFFSetField(_tiff, TIFFTAG_ROWSPERSTRIP, 1u) &&
                    (_profile.empty() ||
                     TIFFSetField(_tiff, TIFFTAG_ICCPROFILE, uint32_t(_profile.size()), _profile.data()));
    if (!ok)
        return kErrTag;
    if (_mode == 2) {
        // libtiff reads 2^depth entries of each table.
        if (_depth < 1 || _depth > 8)
            return kErrTag;
        uint16_t red[256], green[256], blue[256];
        for (int i = 0; i < 256; ++i) {
            red[i] = uint16_t(_red[i] * 256);
            green[i] = uint16_t(_green[i] * 256);
            blue[i] = uint16_t(_blue[i] * 256);
        }
        if (!TIFFSetField(_tiff, TIFFTAG_COLORMAP, red, green, blue))
            return kErrTag;
    }
    return _readLayout();
}

int16_t CRWTiffFile::WriteStart() { return _startBuffer(); }

int16_t CRWTiffFile::WriteFinish()
{
    _finishBuffer();
    return 0;
}

// Puts the row into the strip buffer and writes that strip at once, so a failure is reported for
// the row that caused it. Needs WritePrepare for the layout and WriteStart for the buffer.
int16_t CRWTiffFile::WriteRow(int64_t row, int16_t plane, const uint8_t* data, int64_t length)
{
    if (!_save || !data || length < 0)
        return kErrParam;
    uint32_t strip = 0;
    // For contiguous files the caller's plane is replaced by the one _stripFor accepts, so unlike
    // in ReadRow its value does not matter here.
    if (_planar == PLANARCONFIG_CONTIG)
        plane = _channels == 1 ? 0 : -1;
    if (const int16_t err = _stripFor(row, plane, strip))
        return err;
    const int64_t first = int64_t(strip % _stripsPerImage()) * _rowsPerStrip;
    const int64_t rows = std::min(_rowsPerStrip, _rows - first);
    if (_rowsPerStrip > 1 && int32_t(strip) != _cachedStrip) {
        // A strip not written yet has nothing to read back: it starts empty.
        if (_loadStrip(strip) != 0)
            std::memset(_strip, 0, size_t(_stripSize));
        _cachedStrip = int32_t(strip);
    }
    // Bytes beyond the scanline are ignored, which keeps a longer row inside its place in the
    // buffer.
    std::memcpy(_strip + (row - first) * _scanline, data, size_t(std::min(length, _scanline)));
    const tmsize_t size = rows * _scanline;
    const tmsize_t put = _compression == COMPRESSION_NONE ? TIFFWriteRawStrip(_tiff, strip, _strip, size)
                                                          : TIFFWriteEncodedStrip(_tiff, strip, _strip, size);
    return put == size ? 0 : kErrStripWrite;
}

// Also run by the constructor. It touches neither the handle nor the pending save, and does not
// free the strip buffer.
void CRWTiffFile::InitRWTiffFile()
{
    _compression = COMPRESSION_NONE;
    _planar = PLANARCONFIG_CONTIG;
    std::memset(_red, 0, 256);
    std::memset(_green, 0, 256);
    std::memset(_blue, 0, 256);
    _cachedStrip = -1;
}

void CRWTiffFile::DisposeRWTiffFile() { _finishBuffer(); }
