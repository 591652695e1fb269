/*
 * Turns a GRT file into an image in memory and back. Read takes the header first, follows its
 * offsets to the raster record, the SEP record and the rows, and checks each block against the
 * file's end before touching it. Write lays the parts out in order, notes in the header where they
 * land, and copies the header in last. Both mirror the rows, so reading and writing again keeps
 * the file's pixel order.
 */
#include "UGrtFile.h"

#include "NByteCursor.h"
#include "NException.h"
#include "STKRecordBlock.h"

#include <algorithm>
#include <string>

namespace UGrtFile {
namespace {
[[noreturn]] void Damaged(const std::string& what)
{
    throw QelDataFormatException("Damaged GRT file: " + what, NByteCursor::kErrEnded);
}

const uint8_t* Block(const uint8_t* data, size_t size, uint64_t offset, uint64_t length, const char* what)
{
    // The offset is tested first, so the subtraction cannot wrap below zero.
    if (offset > size || size - offset < length)
        Damaged(std::string(what) + " past the end");
    return data + offset;
}
} // namespace

TImage Read(const uint8_t* data, size_t size)
{
    NByteCursor file(data, size);
    TImage image;
    image.header = std::make_unique<CSTK_GRT_Header>(file.Take(kHeaderSize));
    const CSTK_GRT_Header& header = *image.header;
    image.rows = header.PixelX();
    image.pixels = header.PixelY();
    if (image.rows == 0 || image.pixels == 0 || image.rows > kMaxSide || image.pixels > kMaxSide)
        Damaged("image size out of range");
    const auto& raw = header.GetHeaderIntel();
    image.raster = std::make_unique<CGRT_Rasterdata>();
    // Both bytes zero mean the file has no raster record: the default one stays and hasRaster
    // remains false.
    if ((raw[34] | raw[35]) != 0) {
        image.raster->SetHeader(Block(data, size, header.RstDataPointer(), 256, "raster record"));
        image.hasRaster = true;
    }
    if (header.HasSep())
        image.sep = std::make_unique<CSTK_SEP_Outputdata>(
            Block(data, size, header.SepDataPointer(), 256, "SEP record"));
    const int32_t offset = header.GetImagePointer();
    if (offset < 0)
        Damaged("image offset out of range");
    const uint64_t count = uint64_t(image.rows) * image.pixels;
    // Checked before the resize, so a damaged size cannot ask for more memory than the file has
    // bytes.
    const uint8_t* rows = Block(data, size, uint64_t(offset), count, "rows");
    image.bytes.resize(count);
    for (uint32_t r = 0; r < image.rows; ++r) {
        const uint8_t* in = rows + size_t(r) * image.pixels;
        std::reverse_copy(in, in + image.pixels, image.bytes.begin() + size_t(r) * image.pixels);
    }
    return image;
}

uint32_t DotsPerMetre(double dotsPerInch)
{
    return uint32_t(stk::RoundHalfAway(dotsPerInch * 1000 / 25.4));
}

double DotsPerInch(uint32_t dotsPerMetre)
{
    const double exact = double(dotsPerMetre) * 25.4 / 1000;
    // A whole dot per metre spans 0.0254 dpi: two decimals always find one.
    for (double scale = 1; scale <= 100; scale *= 10) {
        // For 1 dot per metre, whole numbers and one decimal both give 0, which stores as 0; two
        // decimals give 0.03, which stores as 1.
        const double shortest = stk::RoundHalfAway(exact * scale) / scale;
        if (DotsPerMetre(shortest) == dotsPerMetre)
            return shortest;
    }
    return exact;
}

std::vector<uint8_t> MakePreview(const uint8_t* bytes, uint32_t rows, uint32_t pixels)
{
    std::vector<uint8_t> preview(kPreviewSize, 0);
    const uint64_t X = rows, Y = pixels;
    uint64_t count, end, xs;
    if (X < Y) {
        // 1000 rows of 2000 pixels fill 75 of the 150 columns. The minimum of 1 keeps a very
        // narrow image, such as 1 by 32767, from dividing by zero below.
        count = std::max<uint64_t>(uint64_t(double(X) / double(Y) * 150.0), 1);
        end = 150;
        xs = X / count;
    } else {
        count = 150;
        end = std::max<uint64_t>(uint64_t(double(Y) / double(X) * 150.0), 1);
        xs = X / 150;
    }
    const uint64_t ys = Y / end;
    // Sampling stays inside the image whatever its proportions.
    for (uint64_t i = 0; i < count; ++i) {
        // Each sampled row becomes a column of the preview, so the preview is transposed against
        // the rows.
        const uint8_t* row = bytes + std::min<uint64_t>(i * ys, X - 1) * Y;
        for (uint64_t j = 0; j < end; ++j)
            preview[j * 150 + i] = row[std::min<uint64_t>(j * xs, Y - 1)];
    }
    return preview;
}

std::vector<uint8_t> Write(CSTK_GRT_Header& header, CSTK_SEP_Outputdata& sep, const CGRT_Rasterdata& raster,
                           const uint8_t* bytes, uint32_t rows, uint32_t pixels)
{
    if (rows == 0 || pixels == 0 || rows > kMaxSide || pixels > kMaxSide)
        throw QelDataFormatException("GRT image size out of range", -50);
    header.SetPixelX(rows);
    header.SetPixelY(pixels);
    header.SetImagePointer(kImageAt);
    header.SetRasterInfo(true);
    header.SetSep4Data(true);
    sep.SetRasterData(&raster);
    // Zeros for the 256-byte header, the 22500-byte preview and the 1024-byte gap, 23780 in all.
    std::vector<uint8_t> out(size_t(kImageAt), 0);
    const std::vector<uint8_t> preview = MakePreview(bytes, rows, pixels);
    std::copy(preview.begin(), preview.end(), out.begin() + kPreviewAt);
    out.reserve(out.size() + size_t(rows) * pixels + 512);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* in = bytes + size_t(r) * pixels;
        out.insert(out.end(), std::make_reverse_iterator(in + pixels), std::make_reverse_iterator(in));
    }
    // Each offset is the output's length just before its record is appended: for 100 rows of 200
    // pixels the raster record starts at 23780 + 20000 = 43780.
    header.SetRstDataPointer(uint32_t(out.size()));
    out.insert(out.end(), raster.GetHeaderIntel().begin(), raster.GetHeaderIntel().end());
    header.SetSepDataPointer(uint32_t(out.size()));
    const auto& record = sep.GetHeaderIntel();
    out.insert(out.end(), record.begin(), record.end());
    const auto& head = header.GetHeaderIntel();
    std::copy(head.begin(), head.end(), out.begin());
    return out;
}
} // namespace UGrtFile
