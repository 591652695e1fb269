// "qel_channelnames": a copy of an image whose image resources carry new names
// (resource 1006) and display information (1007) for its extra channels, the
// channels after the colour channels of its interpretation, never more than
// the image has. The old names (1006, and 1045, their Unicode form), the old
// display information when new is given or the old does not match the
// channels, and the thumbnail (1036) are dropped first.

#include "QelOperations.h"
#include "QelPsdLib.h"
#include "QelSampleOps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kResources = "photoshop-resources-data";
constexpr int kNames = 1006;
constexpr int kDisplay = 1007;
constexpr int kThumbnail = 1036;
constexpr int kUnicodeNames = 1045;
constexpr size_t kDisplayEntry = 14;
constexpr size_t kMaxName = 255;

void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

constexpr uint32_t k8BIM = QelFourCC("8BIM");

// The resource blob being rebuilt, owned through the PSD library's allocator.
struct TResourceBlob {
    void* bytes = nullptr;
    size_t length = 0;
    ~TResourceBlob() { _psdFree(bytes); }
};

} // namespace

extern "C" int qel_channelnames(VipsImage* in, VipsImage* out, char** names, int nameCount, const char* display,
                                int displayCount)
{
    if (!in || !out || vips_image_write(in, out))
        return -1;
    const bool withNames = names && nameCount > 0;
    const bool withDisplay = display && displayCount > 0;
    const int c = qelvips::ColourChannelsOf(in->Type);
    const int extras = std::max(in->Bands - c, 0);
    std::vector<int> dropped = {kThumbnail};
    if (withNames)
        dropped.insert(dropped.end(), {kNames, kUnicodeNames});

    // The well-formed blocks of the old blob, less the ones replaced here.
    TResourceBlob blob;
    const void* old = nullptr;
    size_t oldLength = 0;
    if (vips_image_get_typeof(out, kResources) && vips_image_get_blob(out, kResources, &old, &oldLength) == 0 &&
        oldLength > 0) {
        blob.length = _psdGetRsrcSize(old, oldLength);
        if (blob.length && !_psdMalloc(&blob.bytes, blob.length)) {
            vips_error("qel_channelnames", "%s", "out of memory");
            return -1;
        }
        _psdMemcpy(blob.bytes, old, blob.length);
    }
    // Display entries the image's channels do not match describe channels
    // another image had.
    void* oldDisplay = nullptr;
    size_t oldDisplaySize = 0;
    if (withDisplay ||
        (blob.bytes &&
         _psdGetFromRsrcPtr(blob.bytes, blob.length, k8BIM, kDisplay, &oldDisplay, &oldDisplaySize) == 0 &&
         oldDisplaySize != size_t(extras) * kDisplayEntry))
        dropped.push_back(kDisplay);
    for (const int id : dropped) {
        int result = 0;
        while (blob.bytes && (result = _psdDeleteFromRsrcPtr(&blob.bytes, &blob.length, k8BIM, int16_t(id))) == 0) {
        }
        if (result < 0) {
            vips_error("qel_channelnames", "%s", "out of memory");
            return -1;
        }
    }

    const int lastName = std::min(nameCount, in->Bands);
    const int lastEntry = std::min(displayCount, in->Bands);
    std::vector<uint8_t> list;
    bool named = false;
    if (withNames) {
        for (int k = c; k < lastName; ++k) {
            const char* name = names[k] ? names[k] : "";
            // A length byte holds at most 255: longer names are cut.
            const size_t length = std::min(std::strlen(name), kMaxName);
            list.push_back(uint8_t(length));
            list.insert(list.end(), name, name + length);
            named = named || length > 0;
        }
        // The block's size is the names' own: the resource functions pad the
        // block, and a pad byte counted in the size reads as one more name.
    }
    std::vector<uint8_t> entries;
    if (withDisplay) {
        for (int k = c; k < lastEntry; ++k) {
            const char* entry = display + size_t(k) * kDisplayEntry;
            for (int v = 0; v < 6; ++v) {
                uint16_t value;
                std::memcpy(&value, entry + 2 * v, 2);
                put16(entries, value);
            }
            entries.push_back(uint8_t(entry[12]));
            entries.push_back(uint8_t(entry[13]));
        }
    }
    // No list where no extra channel has a name: an empty resource block
    // makes readers (ImageMagick) refuse the whole file.
    if ((named && _psdAddToRsrcPtr(&blob.bytes, &blob.length, k8BIM, kNames, list.data(), list.size())) ||
        (!entries.empty() &&
         _psdAddToRsrcPtr(&blob.bytes, &blob.length, k8BIM, kDisplay, entries.data(), entries.size()))) {
        vips_error("qel_channelnames", "%s", "out of memory");
        return -1;
    }
    if (!blob.bytes || !blob.length)
        vips_image_remove(out, kResources);
    else
        vips_image_set_blob_copy(out, kResources, blob.bytes, blob.length);
    return 0;
}
