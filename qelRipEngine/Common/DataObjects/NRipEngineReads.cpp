// The per-job engine's synchronous reads: a rectangle of a page image (or of
// any image) rendered into the caller's buffer, rows top to bottom without
// padding, 1-bit images packed eight samples a byte.

#include "NRipEngine.h"

#include "NRipEngineLogged.h"
#include "NRipJob.h"
#include "NRipTransform.h"
#include "NVImageArea.h"
#include "QelRipEngineExceptions.h"

#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An area in pixels, with left and top as its offset in the image. Width and height come from
// subtracting edges, so they are zero or negative when the asked rectangle is empty or starts
// beyond the image; ReadRect reads nothing then.
struct TArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// -1 stands for the image's edge; right and bottom are cut to the image.
TArea resolve(const re_RECT* rect, int imageWidth, int imageHeight)
{
    // A null rectangle becomes four -1 values and so means the whole image. The work is done on a
    // copy because the caller's rectangle is const and is still needed as given for the error log.
    re_RECT r = rect ? *rect : re_RECT{-1, -1, -1, -1};
    if (r.left == -1)
        r.left = 0;
    if (r.top == -1)
        r.top = 0;
    // Right and bottom are exclusive. With {0, 0, -1, 500} on an image 300 wide and 400 high,
    // right becomes 300 and bottom 400, giving a 300 by 400 area.
    if (r.right == -1 || r.right > imageWidth)
        r.right = imageWidth;
    if (r.bottom == -1 || r.bottom > imageHeight)
        r.bottom = imageHeight;
    return TArea{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Logs the rectangle as the caller gave it, before any resolving, so -1 in the record means an
// edge left open and four of them can also mean a null rectangle.
void logFailedRead(const re_RECT* rect)
{
    const re_RECT r = rect ? *rect : re_RECT{-1, -1, -1, -1};
    NLog::Error("NRipEngine::ReadRect: Error reading rect top:" + std::to_string(r.top) + " left:" +
                std::to_string(r.left) + " right:" + std::to_string(r.right) + " bottom:" + std::to_string(r.bottom));
}

// One row of samples packed most significant bit first, a non-zero sample a 1.
void packRow(const unsigned char* samples, size_t count, size_t sampleBytes, unsigned char* out)
{
    // The bits are only ever switched on below, so the output has to start as zeros whatever the
    // caller's buffer held.
    std::memset(out, 0, (count * sampleBytes + 7) / 8);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* sample = samples + i * sampleBytes;
        // A sample can span several bytes, and one non-zero byte among them is enough to make it a
        // 1.
        const bool set = std::any_of(sample, sample + sampleBytes, [](unsigned char b) { return b != 0; });
        // Sample 0 goes to bit 0x80 of byte 0; sample 10 goes to byte 1 as 0x80 >> 2, which is
        // 0x20.
        if (set)
            out[i / 8] |= static_cast<unsigned char>(0x80u >> (i % 8));
    }
}

} // namespace

// The read the other synchronous overloads end in. It serves two kinds of call: without a buffer
// it only reports the size and dimensions, with one it also copies the pixels. Anything raised
// inside is logged and answered as -1.
int NRipEngine::ReadRect(const QelVImage& image, const re_RECT* rect, long* size, unsigned char* buffer,
                         int* width, int* height)
{
    return logged<int>("ReadRect", "Unknown", -1, [&]() -> int {
        QelVImage source = image;
        // Only styles 0 to 3 are applied; any other value leaves the image's own demand style in
        // place.
        if (_demandStyle >= 0 && _demandStyle <= 3)
            source = source.qelDemandStyle(static_cast<QelVImage::QelVipsDemandStyle>(_demandStyle));
        const TArea area = resolve(rect, source.Xsize(), source.Ysize());
        // The dimensions are those of the area after clipping, and they are set before the buffer
        // is checked, so the caller has them even when the read then fails.
        if (width)
            *width = area.width;
        if (height)
            *height = area.height;
        const int bits = source.Bbits();
        const long sampleBytes = long(vips_format_sizeof(VipsBandFormat(source.BandFmt())));
        const long rowSamples = long(area.width) * source.Bands();
        // For a 10 by 4 area, 8-bit pixels with 3 bands need 30 * 4 = 120 bytes. One band of 1-bit
        // pixels held in one-byte samples needs 2 bytes a row, 8 in all. An empty area needs 0,
        // and a 2-bit image keeps -1 and is not copied.
        long needed = -1;
        if (area.width > 0 && area.height > 0 && bits != 2)
            needed = bits == 1 ? long(area.height) * ((rowSamples * sampleBytes + 7) / 8)
                               : rowSamples * area.height * sampleBytes;
        else if (bits != 2)
            needed = 0;
        // The size goes both ways: the buffer's capacity must be taken out before the needed size
        // overwrites it. A null size counts as a capacity of 0.
        const long given = size ? *size : 0;
        if (size)
            *size = needed;
        if (!buffer || needed <= 0)
            return 0;
        // By now the needed size is already stored in the caller's variable, so after this failure
        // the caller can allocate that much and call again.
        if (needed > given)
            throw QelInvalidBufferException("Should be " + std::to_string(needed) + " bytes long",
                                            QelInvalidBufferException::eCode);
        QelVImage cut = source.extract_area(area.left, area.top, area.width, area.height).write();
        const size_t plain = size_t(rowSamples * sampleBytes) * size_t(area.height);
        if (bits != 1) {
            if (cut.copy2mem(reinterpret_cast<char*>(buffer), static_cast<unsigned long>(given)) < 0)
                return -1;
            return 0;
        }
        // The 1-bit pixels arrive as whole samples, which take more room than the packed result,
        // so they go through a buffer of their own. For the 10 by 4 example that is 40 bytes here
        // against 8 in the caller's buffer.
        std::vector<unsigned char> samples(plain);
        if (cut.copy2mem(reinterpret_cast<char*>(samples.data()), static_cast<unsigned long>(plain)) < 0)
            return -1;
        // This must match the row size used for the needed size above, or the packed rows would
        // not fill exactly the bytes that were checked.
        const size_t packedRow = size_t((rowSamples * sampleBytes + 7) / 8);
        for (int row = 0; row < area.height; ++row)
            packRow(samples.data() + size_t(row) * size_t(rowSamples * sampleBytes), size_t(rowSamples),
                    size_t(sampleBytes), buffer + size_t(row) * packedRow);
        return 0;
    });
}

int NRipEngine::ReadRect(int page, const re_RECT* rect, long* size, unsigned char* buffer, int* width,
                         int* height)
{
    return logged<int>("ReadRect", "Unknown", -1, [&]() -> int {
        if (_preprocess() != 0)
            return -1;
        const QelVImage* image = _getPageImage(page);
        if (!image->isValid())
            return -1;
        const int result = ReadRect(*image, rect, size, buffer, width, height);
        // The inner call has caught its own exceptions and answers -1, so this record adds which
        // rectangle was asked for.
        if (result != 0)
            logFailedRead(rect);
        return result;
    });
}

// Each index is checked against its own level before it is used, and one out of range gives null
// instead of an exception. Callers run _preprocess first.
NRipTransform* NRipEngine::_getTransformAddr(int page, int object, int transformation)
{
    return logged<NRipTransform*>("_getTransformAddr", "Unknown", nullptr, [&]() -> NRipTransform* {
        if (page < 0 || object < 0 || transformation < 0 || size_t(page) >= _pages.size())
            return nullptr;
        const re_PAGE& entry = _pages[size_t(page)];
        if (size_t(object) >= entry.objects.size())
            return nullptr;
        const re_OBJECT& target = entry.objects[size_t(object)];
        if (size_t(transformation) >= target.transforms.size())
            return nullptr;
        return target.transforms[size_t(transformation)].transform;
    });
}

int NRipEngine::ReadRect(int page, int object, int transformation, int post, const re_RECT* rect, long* size,
                         unsigned char* buffer, int* width, int* height, int* interpretation, int* bands,
                         int* bits)
{
    return logged<int>("ReadRect", "Unknown", -1, [&]() -> int {
        if (_preprocess() != 0)
            return -1;
        NRipTransform* transform = _getTransformAddr(page, object, transformation);
        if (!transform)
            return -1;
        // A non-zero post picks the image after the transformation, zero the one before it.
        const QelVImage* image = post ? transform->GetPostImage() : transform->GetPreImage();
        if (!image || !image->isValid())
            return -1;
        // Set before the read, so a call without a buffer learns the pixel layout along with the
        // size.
        if (interpretation)
            *interpretation = image->Type();
        if (bands)
            *bands = image->Bands();
        if (bits)
            *bits = image->Bbits();
        const int result = ReadRect(*image, rect, size, buffer, width, height);
        if (result != 0)
            logFailedRead(rect);
        return result;
    });
}

int NRipEngine::ReadLine(const QelVImage& image, long line, long count, long* size, unsigned char* buffer,
                         int* width, int* height)
{
    const re_RECT rect{0, int(line), -1, int(line + count)};
    return ReadRect(image, &rect, size, buffer, width, height);
}

// Goes through the page overload, so the job is preprocessed and the page image looked up first.
int NRipEngine::ReadLine(int page, long line, long count, long* size, unsigned char* buffer, int* width,
                         int* height)
{
    const re_RECT rect{0, int(line), -1, int(line + count)};
    return ReadRect(page, &rect, size, buffer, width, height);
}

namespace {

// Uses the same resolving as the synchronous reads, so -1, a null rectangle and clipping mean the
// same in both.
VipsRect areaOf(const QelVImage& image, const re_RECT* rect)
{
    const TArea area = resolve(rect, image.Xsize(), image.Ysize());
    return VipsRect{area.left, area.top, area.width, area.height};
}

} // namespace

int NRipEngine::ReadRectAsync(const QelVImage& image, const re_RECT* rect, qelRE_RectCB tile, qelRE_RectEndCB end,
                              void* userData)
{
    return logged<int>("ReadRectAsync", "Unknown", -1, [&] {
        QelVImage source = image;
        VipsRect area = areaOf(source, rect);
        NVImageArea reader(source, 128, 128);
        // The callbacks, the user data and the job's hold are all given to the reader before
        // Expose starts the rendering.
        reader.SetRenderCallback(tile);
        reader.SetEndCallback(end);
        reader.SetRenderUserData(userData);
        if (_job)
            reader.SetHold(_job->HoldImages());
        reader.Expose(&area);
        // Zero says that Expose returned without raising; the pixels themselves are delivered
        // through the tile callback.
        return 0;
    });
}

int NRipEngine::ReadRectAsync(int page, const re_RECT* rect, qelRE_RectCB tile, qelRE_RectEndCB end,
                              void* userData)
{
    return logged<int>("ReadRectAsync", "Unknown", -1, [&] {
        if (_preprocess() != 0)
            return -1;
        const QelVImage* image = _getPageImage(page);
        return image->isValid() ? ReadRectAsync(*image, rect, tile, end, userData) : -1;
    });
}

int NRipEngine::ReadRectAsyncToDisk(const QelVImage& image, const re_RECT* rect, qelRE_RectFileCB tile,
                                    qelRE_RectEndCB end, const NPath& folder, const NPath& name,
                                    const NString& extension, int tileWidth, int tileHeight, void* userData)
{
    return logged<int>("ReadRectAsyncToDisk", "Unknown", -1, [&] {
        QelVImage source = image;
        VipsRect area = areaOf(source, rect);
        // The tile size is the caller's here, where the in-memory variant uses fixed 128 by 128
        // tiles.
        NVImageArea reader(source, tileWidth, tileHeight);
        reader.SetRenderCallback(tile);
        reader.SetEndCallback(end);
        reader.SetRenderUserData(userData);
        if (_job)
            reader.SetHold(_job->HoldImages());
        // Folder, name and extension also have to be in place before Expose.
        reader.SetFolder(folder);
        reader.SetFileName(name);
        reader.SetExtension(extension);
        reader.Expose(&area);
        return 0;
    });
}

int NRipEngine::ReadRectAsyncToDisk(int page, const re_RECT* rect, qelRE_RectFileCB tile, qelRE_RectEndCB end,
                                    const NPath& folder, const NPath& name, const NString& extension,
                                    int tileWidth, int tileHeight, void* userData)
{
    return logged<int>("ReadRectAsyncToDisk", "Unknown", -1, [&] {
        if (_preprocess() != 0)
            return -1;
        const QelVImage* image = _getPageImage(page);
        return image->isValid() ? ReadRectAsyncToDisk(*image, rect, tile, end, folder, name, extension, tileWidth,
                                                      tileHeight, userData)
                                : -1;
    });
}
