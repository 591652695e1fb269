// Read access to the side data of an image file (its editor resources and
// the metadata the engine's loaders attach) and update access to its fabric
// simulation panels. Every length read from a file is checked before use.

#include "NRipUtils.h"

#include "NErrorHandler.h"
#include "NRipErrorBoundary.h"
#include "NFile.h"
#include "QelRipEngineExceptions.h"
#include "QelSaveToFile.h"
#include "QelVImage.h"
#include "QelXMP.h"
#include "NRipImageController.h"
#include "WPSRsrcController.h"
#include "qelCMM.h"
#include "qelRapport.h"

#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
// The big-endian header in front of a thumbnail's compressed data.
constexpr unsigned long kThumbnailHeader = 28;

// Size then fill: the getter asked for the size, a malloc'ed buffer of it
// filled by the second call and handed over when both answered 0.
template <class Getter> long SizeThenFill(const QelVImage& image, unsigned long* size, void** data, Getter get)
{
    try {
        // The outputs are checked first and written only after both calls succeed, so on failure
        // the caller's size and pointer are unchanged.
        if (!size || !data || !HasPixelData(image))
            return -1;
        TImageController controller(image);
        if (!controller.handle)
            return -1;
        unsigned long needed = 0;
        if (get(controller.handle, &needed, nullptr) != 0)
            return -1;
        // malloc(0) may return null, which would look like a lack of memory. An empty resource
        // therefore gets a one-byte block, and the caller has a pointer to free in that case too.
        void* buffer = std::malloc(needed ? needed : 1);
        if (!buffer)
            return -1;
        // The getter may change the count it is given, so it works on a copy; the size reported is
        // the one that was allocated.
        unsigned long filled = needed;
        const int second = get(controller.handle, &filled, buffer);
        // A failed second call returns the getter's own code, while the other failures give -1.
        // Callers should test for nonzero, not for -1.
        if (second != 0) {
            std::free(buffer);
            return second;
        }
        *size = needed;
        *data = buffer;
        return 0;
    } catch (...) {
        // The image forms never throw: a controller failure is no resource.
        return -1;
    }
}

// Copies a metadata blob of the image into a malloc'ed block that the caller frees. It makes no
// controller, since loaders attach these blobs to the image itself. As in SizeThenFill, the
// outputs are written only on success.
long MetadataCopy(const QelVImage& image, const char* name, unsigned long* size, void** data)
{
    if (!size || !data || !HasPixelData(image) || !vips_image_get_typeof(image.image(), name))
        return -1;
    // vips keeps ownership of the blob, and it goes away with the image. The file forms close
    // their image before they return, so handing out this pointer would leave it dangling.
    const void* blob = nullptr;
    size_t length = 0;
    if (vips_image_get_blob(image.image(), name, &blob, &length) || !blob)
        return -1;
    void* copy = std::malloc(length ? length : 1);
    if (!copy)
        return -1;
    std::memcpy(copy, blob, length);
    *size = static_cast<unsigned long>(length);
    *data = copy;
    return 0;
}

// The document name of the colorations the controller makes for an image
// without its own: the image file's base name, UTF-8 with its mark.
std::string DocumentName(const QelVImage& image)
{
    // An image made in memory has a null filename, and a std::string cannot be built from null.
    const char* file = image.image()->filename;
    const NPath path(std::string(file ? file : ""), kUTF8);
    return "\xEF\xBB\xBF" + path.GetBaseName().Data(kUTF8);
}

// Opens the image, runs the given form on it and closes it on return. An open that fails throws
// vips::VError to the caller, so the file forms can throw where the image forms return a code. The
// checks and error reports of OpenResourceFile are not made here.
template <class Form> auto OnFile(const NPath& path, Form form)
{
    QelVImage image(path.Data(kUTF8).c_str(), "r");
    return form(image);
}

// Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not shift
// into a sign bit. The bytes 00 00 01 2C give 300.
int32_t BE32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}

int16_t BE16(const uint8_t* p)
{
    return int16_t(uint16_t(p[0]) << 8 | uint16_t(p[1]));
}

// The record of a stored thumbnail, its data copied; false for a header
// whose lengths do not fit the resource.
bool ThumbnailRecord(const uint8_t* bytes, unsigned long length, NRipUtils::TThumbnail& record)
{
    // The fields below are read at fixed offsets up to byte 27, so a shorter resource must be
    // turned away before the first read.
    if (length < kThumbnailHeader)
        return false;
    // Six 32-bit fields fill bytes 0 to 23 and two 16-bit fields bytes 24 to 27; the image data
    // starts right after them.
    record.format = BE32(bytes);
    record.width = BE32(bytes + 4);
    record.height = BE32(bytes + 8);
    record.rowBytes = BE32(bytes + 12);
    record.totalSize = BE32(bytes + 16);
    record.compressedSize = BE32(bytes + 20);
    record.bitsPerPixel = BE16(bytes + 24);
    record.planes = BE16(bytes + 26);
    // Raw RGB (0) or JPEG RGB (1), positive dimensions, rows that hold the
    // width and a compressed size within the resource.
    if ((record.format != 0 && record.format != 1) || record.width <= 0 || record.height <= 0 ||
        record.rowBytes < 0 || record.compressedSize < 0 ||
        uint64_t(record.compressedSize) > uint64_t(length - kThumbnailHeader))
        return false;
    // Both factors are known to be non-negative here, and the 64-bit product cannot overflow. It
    // must still fit an int32_t: 60000 bytes a row by 40000 rows is 2400000000 and is refused.
    const uint64_t rows = uint64_t(uint32_t(record.rowBytes)) * uint64_t(uint32_t(record.height));
    if (rows > uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    // Allocated only after the header has passed, so a false return leaves nothing to free. On
    // true the block belongs to whoever holds the record.
    record.data = std::malloc(record.compressedSize ? size_t(record.compressedSize) : 1);
    if (!record.data)
        return false;
    std::memcpy(record.data, bytes + kThumbnailHeader, size_t(record.compressedSize));
    return true;
}

// Obtained bytes handed over or copied into the caller's buffer.
long Deliver(long result, void* bytes, unsigned long length, unsigned long* size, void** data)
{
    // The readers that feed this function set their outputs only on success, so after a failure
    // there are no bytes to free.
    if (result != 0) {
        *size = 0;
        return result;
    }
    // With a null *data the caller receives the block itself and must free it.
    if (!*data) {
        *data = bytes;
        *size = length;
        return 0;
    }
    // A buffer that is too small is left untouched and the call still answers 0. The caller learns
    // of it from the size: a capacity of 100 for 240 bytes comes back as 240, and it can try again
    // with a larger buffer.
    if (*size >= length)
        std::memcpy(*data, bytes, length);
    std::free(bytes);
    *size = length;
    return 0;
}

// Passes a caught exception to the error handler. A vips error is first wrapped in the engine's
// own exception type; others go to the shared HandleCaught.
void Report(const std::exception& exc)
{
    if (dynamic_cast<const vips::VError*>(&exc))
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
    else
        HandleCaught(exc);
}

// The checks every file entry point makes before it opens the image.
QelVImage OpenResourceFile(const NPath& path)
{
    const std::string name = path.Data(kUTF8);
    NFile file(path);
    // The order gives each cause its own exception: missing, then empty, then not readable as an
    // image. Opening first would report all three as an unsupported format.
    if (!file.Exists())
        throw QelNotFoundFileException(name, QelNotFoundFileException::eCode);
    if (file.GetSize() == 0)
        throw QelFileFormatException(NString::StringWithFormat("File %s is empty", name.c_str()),
                                     QelFileFormatException::eCode);
    try {
        return QelVImage(name.c_str(), "r");
    } catch (const vips::VError&) {
        throw QelImageFormatNotSupportedException(name, QelImageFormatNotSupportedException::eCode);
    }
}

} // namespace

// This and the next getters differ only in the toolkit function they pass on. Each returns a
// malloc'ed block for the caller to free, or a nonzero code with the outputs untouched.
long NRipUtils::_getRsrcChannelNames(const QelVImage& image, unsigned long* size, void** data)
{
    return SizeThenFill(image, size, data, qel_RsrcCtrl_GetChannelNames);
}

long NRipUtils::_getRsrcChannelColors(const QelVImage& image, unsigned long* size, void** data)
{
    return SizeThenFill(image, size, data, qel_RsrcCtrl_GetChannelColors);
}

long NRipUtils::_getRsrcThumbnail(const QelVImage& image, unsigned long* size, void** data)
{
    return SizeThenFill(image, size, data, qel_RsrcCtrl_GetThumbnail);
}

long NRipUtils::_getRsrcLumetra(const QelVImage& image, unsigned long* size, void** data)
{
    return SizeThenFill(image, size, data, qel_RsrcCtrl_GetLumetra);
}

long NRipUtils::_getRsrcLumetraInfo(const QelVImage& image, unsigned long* size, void** data)
{
    return SizeThenFill(image, size, data, qel_RsrcCtrl_GetVirtualPanelInfo);
}

long NRipUtils::_getRsrcColorationsInfo(const QelVImage& image, unsigned long* size, void** data)
{
    return SizeThenFill(image, size, data, qel_RsrcCtrl_GetColorationsInfo);
}

// Returns the blob at its stored length, which need not be that of TChannelMap; a reader of the
// struct has to compare the size first.
long NRipUtils::_getRsrcChannelMap(const QelVImage& image, unsigned long* size, void** data)
{
    return MetadataCopy(image, "photoshop-channel-map", size, data);
}

long NRipUtils::_getRsrcChannelChromundPos(const QelVImage& image, unsigned long* size, void** data)
{
    return MetadataCopy(image, "photoshop-chromund-position", size, data);
}

// Mode 0 asks for the colorations as a whole and ignores the index; mode 1 asks for the one at the
// index. Other modes answer -1.
long NRipUtils::_getRsrcColorations(const QelVImage& image, int mode, short index, unsigned long* size,
                                    void** data)
{
    try {
        if (!HasPixelData(image) || (mode != 0 && mode != 1))
            return -1;
        unsigned long mapSize = 0, namesSize = 0;
        void* map = nullptr;
        void* names = nullptr;
        // The results are not looked at: an image without a channel map or names leaves null and
        // 0, and these go to the toolkit as they are.
        _getRsrcChannelMap(image, &mapSize, &map);
        _getRsrcChannelNames(image, &namesSize, &names);
        const std::string name = DocumentName(image);
        const short which = mode == 0 ? short(-1) : index;
        // The lambda runs twice, once for the size and once to fill, so map, names and name have
        // to outlive both calls.
        const long result = SizeThenFill(image, size, data, [&](void* handle, unsigned long* n, void* buffer) {
            return qel_RsrcCtrl_GetColorations(handle, which, n, buffer, mapSize, map, namesSize, names,
                                               name.c_str());
        });
        // Reached even when the toolkit throws, because SizeThenFill catches that itself. Freeing
        // a null pointer does nothing.
        std::free(map);
        std::free(names);
        return result;
    } catch (...) {
        return -1;
    }
}

// Gives out a handle in place of bytes, again with -1 as the index. Any toolkit error becomes -1
// here, unlike in the byte getters, which may pass its code on.
long NRipUtils::_getRsrcColorationsHndl(const QelVImage& image, void** handle, int option)
{
    try {
        if (!handle || !HasPixelData(image))
            return -1;
        TImageController controller(image);
        const std::string name = DocumentName(image);
        // The test of the controller's handle comes first, so the toolkit is not called with a
        // null one.
        return controller.handle &&
                       qel_RsrcCtrl_GetColorationsHndl(controller.handle, -1, handle, name.c_str(), option) == 0
                   ? 0
                   : -1;
    } catch (...) {
        return -1;
    }
}

long NRipUtils::_getRsrcLumetraHndl(const QelVImage& image, void** data)
{
    try {
        if (!data || !HasPixelData(image))
            return -1;
        TImageController controller(image);
        int kind = 0;
        // The public signature keeps the panel data as void*, so callers need not know
        // NLumetraData; they cast it back.
        return controller.handle &&
                       qel_RsrcCtrl_GetLumetraHndl(controller.handle, reinterpret_cast<NLumetraData**>(data),
                                                   &kind) == 0
                   ? 0
                   : -1;
    } catch (...) {
        return -1;
    }
}

// Brings the fabric simulation panels in line with the image's size and resolution. Nothing is
// written to disk: the changed flag tells the caller whether a save is needed, as
// updateImageResource uses it. The flag may be null.
long NRipUtils::_updateRsrcLumetraInfo(const QelVImage& image, bool* changed)
{
    try {
        if (!HasPixelData(image))
            return -1;
        TImageController controller(image);
        if (!controller.handle)
            return -1;
        int updated = 0;
        // vips keeps resolution in pixels per millimetre, so 25.4 turns it into pixels per inch:
        // 11.811 becomes about 300. Going through float drops the last digits of the product.
        const double resolution = float(image.Xres() * 25.4);
        const int result = qel_RsrcCtrl_UpdateVirtualPanelInfo(controller.handle, image.Xsize(), image.Ysize(),
                                                               &updated, resolution);
        if (changed)
            *changed = updated != 0;
        return result;
    } catch (...) {
        return -1;
    }
}

// The toolkit's code is returned unchanged, and -1 stands for an image without pixels, a missing
// controller or an exception.
long NRipUtils::_getRsrcCalculateVirtualTexturePt(const QelVImage& image, int panel, long x, long y,
                                                  long* textureX, long* textureY)
{
    try {
        if (!HasPixelData(image))
            return -1;
        TImageController controller(image);
        if (!controller.handle)
            return -1;
        return qel_RsrcCtrl_CalculateVirtualTexturePt(controller.handle, panel, x, y, textureX, textureY, 0);
    } catch (...) {
        return -1;
    }
}

// One entry for all resource types. On entry *data is either null or the caller's buffer, with
// *size as its capacity; on success *size is the size of the resource. What a null *data yields
// depends on the type: most hand over a malloc'ed block, while the profile and the repeat report
// only their size.
long NRipUtils::_getRsrcResourceData(const QelVImage& image, int type, short index, unsigned long* size,
                                     void** data)
{
    if (!size || !data)
        return -1;
    try {
        // The getters fill these locals and not the caller's variables, because *size still holds
        // the buffer's capacity until Deliver has compared it.
        void* bytes = nullptr;
        unsigned long length = 0;
        switch (type) {
        case kResourceColorations:
            {
            const long result = _getRsrcColorations(image, 0, -1, &length, &bytes);
            return Deliver(result, bytes, length, size, data);
        }
        case kResourceColoration:
            {
            const long result = _getRsrcColorations(image, 1, index, &length, &bytes);
            return Deliver(result, bytes, length, size, data);
        }
        case kResourceChannelNames:
            {
            const long result = _getRsrcChannelNames(image, &length, &bytes);
            return Deliver(result, bytes, length, size, data);
        }
        case kResourceChannelColors:
            {
            const long result = _getRsrcChannelColors(image, &length, &bytes);
            return Deliver(result, bytes, length, size, data);
        }
        case kResourceLumetra:
            {
            const long result = _getRsrcLumetra(image, &length, &bytes);
            return Deliver(result, bytes, length, size, data);
        }
        case kResourceProfile: {
            // The capacity is saved before *size is cleared, so every early return below reports a
            // size of 0.
            const unsigned long capacity = *size;
            *size = 0;
            int checksum = 0;
            // The image carries only a checksum of its profile, which serves as the key into the
            // profile cache. Without the entry, or when the cache does not know it, there is no
            // profile to give.
            if (!HasPixelData(image) || !vips_image_get_typeof(image.image(), "qel-icc-checksum") ||
                vips_image_get_int(image.image(), "qel-icc-checksum", &checksum))
                return -1;
            qelCMM_Profile profile = qelCMM_GetProfileFromCache(uint32_t(checksum));
            if (!profile)
                return -1;
            uint64_t profileSize = 0;
            const void* address = nullptr;
            if (qelCMM_GetProfileInformation(profile, qelCMM_InfoDataSize, &profileSize, 8) != 0 ||
                qelCMM_GetProfileInformation(profile, qelCMM_InfoDataAddress, &address, 8) != 0 || !address ||
                profileSize > std::numeric_limits<unsigned long>::max()) {
                // From here on each way out has to close the profile obtained from the cache.
                qelCMM_CloseProfile(&profile);
                return -1;
            }
            // Copied while the profile is still open, since the address comes from the profile. A
            // null or short buffer gets only the size, so a caller asks once for the size and
            // again with a buffer.
            if (*data && capacity >= profileSize)
                std::memcpy(*data, address, size_t(profileSize));
            *size = static_cast<unsigned long>(profileSize);
            qelCMM_CloseProfile(&profile);
            return 0;
        }
        case kResourceThumbnail: {
            const long result = _getRsrcThumbnail(image, &length, &bytes);
            if (result != 0)
                return result;
            if (!*data) {
                // Without a buffer the stored bytes go out; the size asked for
                // is that of the record.
                *data = bytes;
                *size = kThumbnailSize;
                return 0;
            }
            // A buffer too small for the record skips the decoding and learns the size only.
            if (*size >= kThumbnailSize) {
                TThumbnail record{};
                // A refused header has allocated nothing in the record, so the raw bytes are all
                // there is to free.
                if (!ThumbnailRecord(static_cast<const uint8_t*>(bytes), length, record)) {
                    std::free(bytes);
                    return -1;
                }
                // The record's data pointer is copied along with it. The caller thus takes over
                // the block allocated by ThumbnailRecord and frees it apart from its own buffer.
                std::memcpy(*data, &record, sizeof record);
            }
            std::free(bytes);
            *size = kThumbnailSize;
            return 0;
        }
        case kResourceRapport: {
            qelTypes::TVRapportInfo record;
            // Cleared because _getRsrcRapportInfo fills only some of the fields, and the whole
            // record is handed out.
            std::memset(&record, 0, sizeof record);
            const int32_t result = _getRsrcRapportInfo(image, record);
            // The record is copied even when the image has no repeat. The caller then gets the
            // defaults together with a result of -1.
            if (*data && *size >= kRapportSize)
                std::memcpy(*data, &record, kRapportSize);
            *size = kRapportSize;
            return result;
        }
        default:
            return -1;
        }
    } catch (...) {
        return -1;
    }
}

// Only the panels can be updated. Other types answer -1 and leave the changed flag as it was, so
// callers set it beforehand.
long NRipUtils::_updateRsrcResourceData(const QelVImage& image, int type, short, bool* changed)
{
    return type == kResourceLumetra ? _updateRsrcLumetraInfo(image, changed) : -1;
}

// Reads the packet through the XMP toolkit directly from the path, without opening the image. The
// text is malloc'ed for the caller to free.
long NRipUtils::_getXMPInformation(const NPath& path, unsigned long* size, void** data)
{
    if (!size || !data || !qelxmp::Initialize())
        return -1;
    // Stays -1 if the allocation fails. Returning from inside the block would skip Terminate, so
    // the result is carried to the end.
    long result = -1;
    try {
        qelxmp::XMPMeta meta;
        if (!meta.ReadFromFile(path.Data(kUTF8))) {
            // Set apart from -1, so a caller can tell a file the toolkit did not read from other
            // failures.
            result = -43;
        } else {
            const std::string text = meta.SerializeToBuffer();
            // The terminating zero is copied and counted: a text of 500 bytes reports a size of
            // 501.
            char* copy = static_cast<char*>(std::malloc(text.size() + 1));
            if (copy) {
                std::memcpy(copy, text.c_str(), text.size() + 1);
                *data = copy;
                *size = static_cast<unsigned long>(text.size() + 1);
                result = 0;
            }
        }
    } catch (const qelxmp::XMPError&) {
        // A file without a packet, or one the toolkit cannot read.
        result = -1;
    }
    qelxmp::Terminate();
    return result;
}

// The entry point that reports its errors: exceptions from opening or checking the file go to the
// error handler and become -1. A resource that is merely absent gives -1 without a report. The
// buffer rules are those of _getRsrcResourceData.
int32_t NRipUtils::getImageResource(const NPath& path, int type, short index, void** data, unsigned long* size)
{
    try {
        const QelVImage image = OpenResourceFile(path);
        return _getRsrcResourceData(image, type, index, size, data) == 0 ? 0 : -1;
    } catch (const std::exception& exc) {
        Report(exc);
    }
    return -1;
}

NString NRipUtils::getImageResource(const NPath& path, int type, short index)
{
    // Starting from null makes the call hand over its own block, which is freed below. Types that
    // only report their size leave it null, and the text stays empty.
    void* data = nullptr;
    unsigned long size = 0;
    NString text;
    if (getImageResource(path, type, index, &data, &size) == 0 && data) {
        // The length is given explicitly because the bytes need not end in a zero.
        text.Assign(std::string(static_cast<const char*>(data), size), kUTF8);
        std::free(data);
    }
    return text;
}

int32_t NRipUtils::updateImageResource(const NPath& path, int type, short index)
{
    try {
        QelVImage image = OpenResourceFile(path);
        bool changed = false;
        // A nonzero code from the update goes back to the caller without a report; only exceptions
        // are reported.
        if (const long result = _updateRsrcResourceData(image, type, index, &changed))
            return int32_t(result);
        // With nothing changed the file is not touched, which spares it a needless rewrite.
        if (!changed)
            return 0;
        // The image is written beside its file and renamed over it, so a
        // failed save leaves the file whole.
        const std::string name = path.Data(kUTF8);
        // vips::verror throws what is in the vips error buffer, so a failed save ends in the
        // handler below and returns -1.
        if (qelvips::SaveToFile(image.image(), name.c_str()))
            vips::verror();
        return 0;
    } catch (const std::exception& exc) {
        Report(exc);
    }
    return -1;
}

// --- File forms ------------------------------------------------------------------

long NRipUtils::_getColorations(const NPath& path, int mode, short index, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcColorations(i, mode, index, size, data); });
}

long NRipUtils::_getColorationsHndl(const NPath& path, void** handle, int option)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcColorationsHndl(i, handle, option); });
}

long NRipUtils::_getColorationsInfo(const NPath& path, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcColorationsInfo(i, size, data); });
}

long NRipUtils::_getChannelNames(const NPath& path, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcChannelNames(i, size, data); });
}

long NRipUtils::_getChannelColors(const NPath& path, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcChannelColors(i, size, data); });
}

// Gives the resource as stored, header and compressed data together, whereas the thumbnail type of
// _getResourceData can fill a decoded record.
long NRipUtils::_getThumbnail(const NPath& path, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcThumbnail(i, size, data); });
}

long NRipUtils::_getLumetra(const NPath& path, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcLumetra(i, size, data); });
}

long NRipUtils::_getLumetraHndl(const NPath& path, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcLumetraHndl(i, data); });
}

long NRipUtils::_getLumetraInfo(const NPath& path, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcLumetraInfo(i, size, data); });
}

// The update lives in the image opened here and is gone when the call returns. The flag says
// whether the file's panels are out of date; updateImageResource is the form that saves them.
long NRipUtils::_updateLumetraInfo(const NPath& path, bool* changed)
{
    return OnFile(path, [&](const QelVImage& i) { return _updateRsrcLumetraInfo(i, changed); });
}

long NRipUtils::_getCalculateVirtualTexturePt(const NPath& path, int panel, long x, long y, long* textureX,
                                              long* textureY)
{
    return OnFile(path, [&](const QelVImage& i) {
        return _getRsrcCalculateVirtualTexturePt(i, panel, x, y, textureX, textureY);
    });
}

long NRipUtils::_getChannelMap(const NPath& path, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcChannelMap(i, size, data); });
}

long NRipUtils::_getChannelChromundPos(const NPath& path, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcChannelChromundPos(i, size, data); });
}

// Follows the buffer rules of the image form, so *data must be null or point to a buffer of *size
// bytes.
long NRipUtils::_getResourceData(const NPath& path, int type, short index, unsigned long* size, void** data)
{
    return OnFile(path, [&](const QelVImage& i) { return _getRsrcResourceData(i, type, index, size, data); });
}

// Like _updateLumetraInfo it does not save, and the index has no effect.
long NRipUtils::_updateResourceData(const NPath& path, int type, short index, bool* changed)
{
    return OnFile(path, [&](const QelVImage& i) { return _updateRsrcResourceData(i, type, index, changed); });
}
