// A probe format plug-in that tests the host's file reads and writes. Its
// files: "QRW1", then little-endian int32 mode, depth (8), planes, columns,
// rows, a transposed flag and the size of the resource blocks, the blocks,
// then the planes one after another, row by row. A transposed file stores
// the document's columns as its rows. Reading such a file asks the host to
// transpose when it can, and transposes itself otherwise; a write stores
// transposed when the options descriptor has 'Trns' true. An options
// descriptor with an integer 'Fail' makes the write give up with that result
// after the header is written, as a cancelled or failing write does.

#include "qelsdk/PIAbout.h"
#include "qelsdk/PIFormat.h"
#include "qelsdk/PIUFile.h"
#include "qelsdk/PIUSuites.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Packs four characters with the first in the top byte, so "Trns" gives 0x54726E73. The parameter
// is an array of five chars, so a literal of another length does not compile, and going through
// uint8_t keeps a negative char from spilling into the higher bytes.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The struct is read and written as raw memory, so its field order and its 32 bytes (4 for the
// magic, 7 times 4 for the integers) are the file format. cols and rows describe the samples as
// stored, so in a transposed file they are the document's rows and columns.
struct Header {
    char magic[4];
    int32 mode, depth, planes, cols, rows, transposed, rsrcSize;
};

Header gHeader;
// Serves reads and writes alike. The host works on it through f->data after a call returns, so it
// must not be resized while a frame is on offer.
std::vector<uint8_t> gPixels; // in the frame handed over
bool gDelivered = false;
bool gWriteTransposed = false;
// Zero lets the write run to its end.
int32 gWriteFailure = 0;
int32 gW = 0, gH = 0; // the frame's columns and rows

// Turns a short read that reported no error into eofErr, so callers need to test only the result.
OSErr readAll(intptr_t fork, void* p, int32 n)
{
    int32 count = n;
    OSErr e = PIUFileRead(fork, &count, p);
    return e ? e : (count == n ? 0 : eofErr);
}

OSErr writeAll(intptr_t fork, const void* p, int32 n)
{
    int32 count = n;
    return PIUFileWrite(fork, &count, p);
}

// Swaps rows and columns within each plane; cols and rows describe the input. With 3 columns and 2
// rows, the sample at row 0, column 2 moves from index 2 to index 2 * 2 + 0 = 4, which is row 2,
// column 0 of the output.
std::vector<uint8_t> transpose(const std::vector<uint8_t>& in, int32 cols, int32 rows, int32 planes)
{
    std::vector<uint8_t> out(in.size());
    const size_t plane = size_t(cols) * size_t(rows);
    for (int32 p = 0; p < planes; ++p)
        for (int32 r = 0; r < rows; ++r)
            for (int32 c = 0; c < cols; ++c)
                out[p * plane + size_t(c) * size_t(rows) + size_t(r)] = in[p * plane + size_t(r) * size_t(cols) + size_t(c)];
    return out;
}

// Describes all of gPixels as one frame holding every plane. gPixels, gW, gH and f->planes must be
// set first. On a read the host takes samples from the buffer, on a write it fills the same
// layout.
void offer(FormatRecord* f)
{
    f->data = gPixels.data();
    f->theRect = Rect{0, 0, int16(gH), int16(gW)};
    f->loPlane = 0;
    // hiPlane is inclusive, so three planes are 0 to 2.
    f->hiPlane = int16(f->planes - 1);
    f->colBytes = 1;
    f->rowBytes = gW;
    f->planeBytes = gW * gH;
}

int16 read(int16 selector, FormatRecord* f)
{
    switch (selector) {
    case formatSelectorFilterFile: {
        char magic[4];
        PIUFileSetPosition(f->dataFork, fsFromStart, 0);
        // A file shorter than four bytes is turned down just like one with another magic.
        if (readAll(f->dataFork, magic, 4) || std::memcmp(magic, "QRW1", 4) != 0)
            return -1;
        return 0;
    }
    case formatSelectorReadStart: {
        PIUFileSetPosition(f->dataFork, fsFromStart, 0);
        if (OSErr e = readAll(f->dataFork, &gHeader, sizeof gHeader))
            return e;
        const Header& h = gHeader;
        // The limit of 30000 keeps both sides within the int16 fields of imageSize and theRect,
        // whichever way round they end up.
        if (h.depth != 8 || h.planes < 1 || h.cols < 1 || h.rows < 1 || h.cols > 30000 || h.rows > 30000 ||
            h.rsrcSize < 0)
            return -50;
        if (h.rsrcSize > 0) {
            // The handle stays in the record for the host and is not freed here. It is unlocked
            // before the error is looked at, so a failed read does not leave it locked.
            f->imageRsrcData = f->handleProcs->newProc(h.rsrcSize);
            char* p = f->handleProcs->lockProc(f->imageRsrcData, 0);
            OSErr e = readAll(f->dataFork, p, h.rsrcSize);
            f->handleProcs->unlockProc(f->imageRsrcData);
            if (e)
                return e;
            f->imageRsrcSize = h.rsrcSize;
        }
        gPixels.resize(size_t(h.cols) * size_t(h.rows) * size_t(h.planes));
        if (OSErr e = readAll(f->dataFork, gPixels.data(), int32(gPixels.size())))
            return e;
        f->imageMode = int16(h.mode);
        f->depth = 8;
        f->planes = int16(h.planes);
        // Resolution is 16.16 fixed point, so 72 is stored as 72 * 65536.
        f->imageHRes = f->imageVRes = 72 << 16;
        gW = h.cols;
        gH = h.rows;
        // When the host transposes, frame and imageSize keep the file's orientation. Otherwise the
        // samples and both sides are swapped here: a file of 2 columns and 3 rows is then offered
        // as 3 columns and 2 rows.
        if (h.transposed && f->canTranspose) {
            f->needTranspose = 1; // the host swaps rows and columns
        } else if (h.transposed) {
            gPixels = transpose(gPixels, h.cols, h.rows, h.planes);
            gW = h.rows;
            gH = h.cols;
        }
        f->imageSize = Point{int16(gH), int16(gW)};
        gDelivered = false;
        return 0;
    }
    // The first call offers the whole image; the second sets data to null, which tells the host
    // that there is no more.
    case formatSelectorReadContinue:
        if (gDelivered) {
            f->data = nullptr;
        } else {
            offer(f);
            gDelivered = true;
        }
        return 0;
    case formatSelectorReadFinish:
        gPixels.clear();
        return 0;
    default:
        return 0;
    }
}

int16 write(int16 selector, FormatRecord* f)
{
    switch (selector) {
    // The options live in globals that outlast a write, so they are reset first. Without a
    // descriptor the write is neither transposed nor made to fail.
    case formatSelectorOptionsStart: {
        gWriteTransposed = false;
        gWriteFailure = 0;
        if (PIDescriptorHandle h = f->descriptorParameters->descriptor) {
            PIActionDescriptor d = nullptr;
            sPSActionDescriptor->HandleToDescriptor(h, &d);
            Boolean has = 0, t = 0;
            sPSActionDescriptor->HasKey(d, K("Trns"), &has);
            if (has)
                sPSActionDescriptor->GetBoolean(d, K("Trns"), &t);
            gWriteTransposed = t;
            has = 0;
            sPSActionDescriptor->HasKey(d, K("Fail"), &has);
            if (has)
                sPSActionDescriptor->GetInteger(d, K("Fail"), &gWriteFailure);
            // Frees only the descriptor made from the handle; the handle itself stays in the
            // record.
            sPSActionDescriptor->Free(d);
        }
        return 0;
    }
    // Nothing is compressed, so minimum and maximum agree. For 10 by 4 pixels, 3 planes and no
    // resources that is 32 + 0 + 120 = 152 bytes, transposed or not.
    case formatSelectorEstimateStart:
        f->minDataBytes = f->maxDataBytes = int32(sizeof(Header)) + f->imageRsrcSize +
                                            f->imageSize.h * f->imageSize.v * f->planes;
        return 0;
    case formatSelectorWriteStart:
        if (f->depth != 8)
            return -50;
        gW = f->imageSize.h;
        gH = f->imageSize.v;
        gPixels.assign(size_t(gW) * size_t(gH) * size_t(f->planes), 0);
        offer(f); // the host fills the buffer before the next call
        return 0;
    case formatSelectorWriteContinue: {
        // Starts in the document's orientation; cols and rows are swapped below together with the
        // samples, since a header that disagreed with them would be read back wrongly.
        Header h{{'Q', 'R', 'W', '1'}, f->imageMode, 8, f->planes, gW, gH, gWriteTransposed, f->imageRsrcSize};
        std::vector<uint8_t> pixels = gPixels;
        if (gWriteTransposed) {
            pixels = transpose(gPixels, gW, gH, f->planes);
            h.cols = gH;
            h.rows = gW;
        }
        if (OSErr e = writeAll(f->dataFork, &h, sizeof h))
            return e;
        // Only the header has been written at this point, so the host is left with a partial file
        // to deal with.
        if (gWriteFailure)
            return int16(gWriteFailure);
        if (f->imageRsrcSize > 0) {
            const char* p = f->handleProcs->lockProc(f->imageRsrcData, 0);
            OSErr e = writeAll(f->dataFork, p, f->imageRsrcSize);
            f->handleProcs->unlockProc(f->imageRsrcData);
            if (e)
                return e;
        }
        if (OSErr e = writeAll(f->dataFork, pixels.data(), int32(pixels.size())))
            return e;
        // The single frame held everything, so null data ends the continue calls.
        f->data = nullptr;
        return 0;
    }
    case formatSelectorWriteFinish:
        gPixels.clear();
        return 0;
    default:
        return 0;
    }
}

} // namespace

extern "C" SPAPI void PluginMain(int16 selector, void* record, intptr_t*, int16* result)
{
    *result = 0;
    // Leaves before the cast below, because an about call passes a different kind of record.
    if (selector == formatSelectorAbout)
        return;
    if (selector < formatSelectorAbout || selector > formatSelectorFilterFile) {
        *result = formatBadSelector;
        return;
    }
    auto* f = static_cast<FormatRecord*>(record);
    // Must be set before read or write touches a suite, as the suites are acquired through it. The
    // filter selector lies above the write selectors, so it is routed to read by name.
    sSPBasic = f->sSPBasic;
    try {
        *result = (selector <= formatSelectorReadFinish || selector == formatSelectorFilterFile) ? read(selector, f)
                                                                                               : write(selector, f);
    } catch (int32 code) {
        *result = int16(code);
    }
    PIUSuitesRelease();
}
