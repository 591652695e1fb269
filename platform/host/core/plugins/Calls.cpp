// What the filter, import and format runners share: the selector call and
// the host procedures their records carry.

#include "Runs.h"

#include "qelsdk/PIDocumentDesc.h"

#include "../suites/Objects.h"
#include "../suites/Suites.h"

#include <algorithm>
#include <cstring>

namespace qelhost {

// Holds the steps the plug-in runners have in common: entering a bundle by selector, moving pixels
// between a plug-in's buffer and the document, making a document for incoming planes, and settling
// who frees a descriptor handle after a run. Failures inside the bundle come back from the
// selector call as a result code for the caller to judge, while the host's own refusals are thrown
// as HostError. Plug-in mode numbers are translated in both directions here, and the two
// translations must stay in step.
int16_t callSelector(Host& host, Bundle& b, int16_t selector, void* record)
{
    if (!b.main)
        throw HostError(kErrNotAvailable, b.manifest.name + " has no selector entry");
    int16_t result = 0;
    host.journal().add("selector " + b.manifest.name + " " + std::to_string(selector));
    try {
        // The bundle gets the address of its data field, so what it stores there is still present
        // at the next selector.
        b.main(selector, record, &b.data, &result);
    } catch (...) {
        result = int16_t(kErrParam);
    }
    return result;
}

} // namespace qelhost

namespace qelhost {

void exchangePixels(Document& doc, const PixelExchange& x)
{
    if (!x.data)
        return;
    if (doc.depth != 1 && doc.depth != 8 && doc.depth != 16)
        throw HostError(kErrNotAvailable, "pixel exchange of depth " + std::to_string(doc.depth));
    // This is 0 for bitmaps, which take the bit branch and never use it.
    const int32_t bytes = doc.depth / 8;
    // Bitmap rows: one bit a pixel, the first in the high bit, 1 for black.
    const bool bits = doc.depth == 1;
    const int32_t channels = doc.channelCount();
    if (x.loPlane < 0 || x.hiPlane < x.loPlane || x.hiPlane >= channels)
        throw HostError(kErrParam, "planes out of range");
    // The plug-in's frame: rows are document columns when transposed.
    const int32_t frameW = x.transposed ? doc.height : doc.width;
    // For a document 200 wide and 100 high, a transposed frame is 100 wide and 200 high.
    const int32_t frameH = x.transposed ? doc.width : doc.height;
    // Only the loops are clipped; buffer offsets are still measured from x.rect. With rect.left at
    // -4 the first column copied is 0, found 4 columns into the buffer, and the part outside the
    // document is left as it was.
    const int32_t top = std::max<int32_t>(x.rect.top, 0), left = std::max<int32_t>(x.rect.left, 0);
    const int32_t bottom = std::min<int32_t>(x.rect.bottom, frameH), right = std::min<int32_t>(x.rect.right, frameW);
    auto* base = static_cast<uint8_t*>(x.data);
    for (int32_t p = x.loPlane; p <= x.hiPlane; ++p) {
        // Exchange planes count from 0, channelPlane from 1.
        PlanePtr plane = doc.channelPlane(p + 1);
        if (!plane)
            throw HostError(kErrNoSuchObject, "no plane " + std::to_string(p));
        for (int32_t r = top; r < bottom; ++r)
            for (int32_t c = left; c < right; ++c) {
                const int32_t dx = x.transposed ? r : c, dy = x.transposed ? c : r;
                if (bits) {
                    // Eight pixels share a byte: 10 columns from the left edge is byte 1 with mask
                    // 0x80 >> 2 = 0x20. Writing to the buffer changes that one bit and keeps its
                    // neighbours.
                    uint8_t* s = base + ptrdiff_t(r - x.rect.top) * x.rowBytes + ((c - x.rect.left) >> 3) +
                                 ptrdiff_t(p - x.loPlane) * x.planeBytes;
                    const uint8_t mask = uint8_t(0x80u >> ((c - x.rect.left) & 7));
                    if (x.toDocument)
                        plane->setSample(dx, dy, (s[0] & mask) ? 1 : 0);
                    else
                        s[0] = plane->sample(dx, dy) ? uint8_t(s[0] | mask) : uint8_t(s[0] & ~mask);
                    continue;
                }
                // The three strides cover interleaved and planar buffers alike. With rowBytes 300,
                // colBytes 3 and planeBytes 1, row 2, column 5, plane 1 lies at 600 + 15 + 1 =
                // 616. Widening to ptrdiff_t before multiplying keeps large offsets from
                // overflowing 32 bits.
                uint8_t* s = base + ptrdiff_t(r - x.rect.top) * x.rowBytes + ptrdiff_t(c - x.rect.left) * x.colBytes +
                             ptrdiff_t(p - x.loPlane) * x.planeBytes;
                if (x.toDocument) {
                    uint32_t v = s[0];
                    if (bytes == 2) {
                        uint16_t w;
                        // The buffer address need not be aligned for 16-bit access, hence memcpy;
                        // the sample is in the machine's byte order.
                        std::memcpy(&w, s, 2);
                        v = w;
                    }
                    plane->setSample(dx, dy, v);
                } else {
                    const uint32_t v = plane->sample(dx, dy);
                    if (bytes == 2) {
                        const uint16_t w = uint16_t(v);
                        std::memcpy(s, &w, 2);
                    } else {
                        s[0] = uint8_t(v);
                    }
                }
            }
    }
}

// The returned reference is to a document made by the host, not by this function. A 16-bit plug-in
// mode overrides the depth passed in, and a resolution of 0 or less becomes 72.
Document& documentForPlugin(Host& host, int32_t mode, int32_t depth, int32_t width, int32_t height, int32_t planes,
                            double resolution, const std::string& title)
{
    if (mode >= plugInModeGray16 && mode <= plugInModeCMYK64) {
        // Indexed by distance from plugInModeGray16, so the order must follow the plug-in
        // constants; pluginMode makes the reverse choice.
        static const ImageMode wide[] = {ImageMode::Gray, ImageMode::RGB, ImageMode::Lab, ImageMode::CMYK};
        mode = int32_t(wide[mode - plugInModeGray16]);
        depth = 16;
    }
    if (mode < 0 || mode > int32_t(ImageMode::Lab) || mode == int32_t(ImageMode::Duotone))
        throw HostError(kErrParam, "unknown image mode " + std::to_string(mode));
    Document& doc = host.newDocument(title, ImageMode(mode), depth, width, height, resolution > 0 ? resolution : 72);
    // Planes past the mode's channels arrive as alpha channels (all of them in multichannel).
    const bool multi = doc.mode == ImageMode::Multichannel;
    // An RGB document sent 5 planes gets 5 - 3 = 2 alpha channels. When the mode's channels take
    // all the planes, the loop below adds none.
    const int32_t extra = multi ? planes : planes - doc.modeChannelCount();
    if ((multi && planes < 1) || extra > 56)
        throw HostError(kErrParam, "bad plane count");
    for (int32_t i = 0; i < extra; ++i) {
        AlphaChannel a;
        a.name = (multi ? "Channel " : "Alpha ") + std::to_string(i + 1);
        a.alphaID = doc.nextAlphaId++;
        a.colorIndicates = multi ? FourCC("Spot") : FourCC("MskA");
        a.opacity = multi ? 100 : 50;
        a.colorClass = multi ? FourCC("CMYC") : FourCC("RGBC");
        // Every channel shows a colour: black ink in multichannel, the
        // alpha channels' red otherwise.
        if (multi) {
            for (const uint32_t key : {FourCC("Cyn "), FourCC("Mgnt"), FourCC("Ylw ")})
                a.color.put(key, Item::real(0));
            a.color.put(FourCC("Blck"), Item::real(100));
        } else {
            a.color.put(FourCC("Rd  "), Item::real(255));
            a.color.put(FourCC("Grn "), Item::real(0));
            a.color.put(FourCC("Bl  "), Item::real(0));
        }
        a.plane = std::make_shared<Plane>(width, height, doc.depth, 255);
        doc.alphas.push_back(std::move(a));
    }
    return doc;
}

TestAbortProc uiHooksSuiteTestAbort() { return uiHooksSuite()->TestAbort; }

// Returns the bytes of the reply, if any, and disposes of both handles where they are still alive.
// If the bundle left the sent handle in place, it counts as a reply only when sentIsReply is set;
// a different handle always does. sentSerial must be taken before the bundle runs.
std::optional<std::string> takeDescriptorHandle(Host& host, Handle sent, uint64_t sentSerial, Handle left,
                                                bool sentIsReply)
{
    // A bundle that frees the handle sent and writes a new one may well get
    // the same address back; only the serial tells the two apart.
    const auto isSent = [&](Handle h) { return h && h == sent && host.store().serialOf(h) == sentSerial; };
    const bool leftIsSent = isSent(left);
    std::optional<std::string> bytes;
    if (left && host.store().alive(left)) {
        if (sentIsReply || !leftIsSent)
            bytes = handleBytes(host, left, "descriptor left");
        disposeHandle(host, left, "descriptor left");
    }
    // When both are the same handle it has already been disposed of above. Otherwise the serial
    // shows whether the sent one still exists, so one the bundle freed is not freed twice.
    if (!leftIsSent && isSent(sent))
        disposeHandle(host, sent, "descriptor sent");
    return bytes;
}

// The first character goes in the highest byte: "RGBC" gives 0x52474243. The cast to uint8_t stops
// characters above 0x7F from extending their sign into the higher bytes.
uint32_t codeOf(const std::string& text)
{
    if (text.size() != 4)
        throw HostError(kErrParam, "not a four-character code: " + text);
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// Only four modes have a 16-bit number of their own; any other 16-bit document reports its plain
// mode, and the depth has to be told separately.
int16 pluginMode(const Document& doc)
{
    if (doc.depth == 16)
        switch (doc.mode) {
        case ImageMode::Gray: return plugInModeGray16;
        case ImageMode::RGB: return plugInModeRGB48;
        case ImageMode::Lab: return plugInModeLab48;
        case ImageMode::CMYK: return plugInModeCMYK64;
        default: break;
        }
    return int16(doc.mode);
}

} // namespace qelhost
