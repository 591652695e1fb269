/*
 * Turns the bytes of a SEP file into a TImage and back. Read takes the record and the length table
 * in file order, then opens a second cursor at the record's image pointer and walks the rows by
 * the table. Write reserves room for record and table, appends rows and preview, and copies the
 * record in last, because its pointers and open area are known only then. USepRows does the coding
 * and reversal, so images in memory stay in host order.
 */
#include "USepFile.h"

#include "NByteCursor.h"
#include "NException.h"
#include "USepRows.h"

#include <algorithm>
#include <string>

namespace USepFile {
namespace {
[[noreturn]] void Damaged(const std::string& what)
{
    throw QelDataFormatException("Damaged SEP file: " + what, NByteCursor::kErrEnded);
}

// The cast to uint16_t keeps sign bits out of the shift: 300 (0x012C) is stored as 2C 01. out must
// already reach at + 2 bytes.
void PutI16LE(std::vector<uint8_t>& out, size_t at, int16_t v)
{
    out[at] = uint8_t(uint16_t(v));
    out[at + 1] = uint8_t(uint16_t(v) >> 8);
}
} // namespace

TImage Read(const uint8_t* data, size_t size)
{
    NByteCursor file(data, size);
    TImage image;
    image.record = std::make_unique<CSTK_SEP_Header>(file.Take(kRecordSize));
    const CSTK_SEP_Header& record = *image.record;
    image.rows = record.PixelX();
    image.pixels = record.PixelY();
    if (image.rows == 0 || image.pixels == 0 || image.rows > kMaxSide || image.pixels > kMaxSide)
        Damaged("image size out of range");
    const size_t B = image.RowBytes();

    std::vector<int16_t> table(image.rows);
    for (int16_t& entry : table) {
        entry = file.S16LE();
        if (entry < 0 || size_t(entry) > 8 * B)
            Damaged("row length out of range");
    }
    const int32_t offset = record.ImagePointer();
    // An offset equal to the size passes: a file whose rows are all blank and that has no preview
    // ends right there.
    if (offset < 0 || size_t(offset) > size)
        Damaged("image offset past the end");
    NByteCursor rows(data + offset, size - size_t(offset));

    image.bits.assign(size_t(image.rows) * B, 0);
    std::vector<uint8_t> stored(B);
    for (uint32_t i = 0; i < image.rows; ++i) {
        const size_t n = size_t(table[i]);
        uint8_t* row = image.bits.data() + size_t(i) * B;
        // A blank row takes no bytes from the cursor and stays zero from the assign above.
        if (n == 0)
            continue;
        const uint8_t* bytes = rows.Take(n);
        // Length B alone marks a row stored whole; no flag is asked. With 16 pixels B is 2: a
        // length of 2 is copied, 1 or 3 is decoded.
        if (n == B)
            std::copy(bytes, bytes + B, stored.begin());
        else
            USepRows::DecompressData(bytes, n, stored.data(), B);
        USepRows::ReverseRow(stored.data(), row, image.pixels);
    }
    return image;
}

std::vector<uint8_t> MakePreview(const uint8_t* bits, uint32_t rows, uint32_t pixels)
{
    std::vector<uint8_t> preview(kPreviewSize, 0);
    const uint64_t X = rows, Y = pixels;
    uint64_t count, end, xs;
    if (X < Y) {
        // For 300 rows of 600 pixels count is 75, end 150 and both steps 4, so preview columns 75
        // to 149 stay 0. The lower bound of 1 matters because count is a divisor below: 1 row of
        // 1000 pixels would otherwise give 0.
        count = std::max<uint64_t>(uint64_t(double(X) / double(Y) * 150.0), 1);
        end = 150;
        xs = X / count;
    } else {
        count = 150;
        end = std::max<uint64_t>(uint64_t(double(Y) / double(X) * 150.0), 1);
        xs = X / 150;
    }
    const uint64_t ys = Y / end;
    const size_t B = (size_t(pixels) + 7) / 8;
    // Sampling stays inside the image whatever its proportions.
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t r = std::min<uint64_t>(i * ys, X - 1);
        const uint8_t* row = bits + r * B;
        for (uint64_t j = 0; j < end; ++j) {
            const uint64_t p = std::min<uint64_t>(j * xs, Y - 1);
            const bool set = row[p >> 3] & (0x80u >> (p & 7));
            // Image row i becomes preview column i, so the preview is transposed against the rows.
            preview[j * kPreviewSide + i] = set ? 0 : 255;
        }
    }
    return preview;
}

std::vector<uint8_t> Write(CSTK_SEP_Header& record, const uint8_t* bits, uint32_t rows, uint32_t pixels)
{
    if (rows == 0 || pixels == 0 || rows > kMaxSide || pixels > kMaxSide)
        throw QelDataFormatException("SEP image size out of range", -50);
    record.SetPixelX(rows);
    record.SetPixelY(pixels);
    record.UpdatePattern();
    const size_t B = (size_t(pixels) + 7) / 8;
    const size_t tableAt = kRecordSize, rowsAt = kRecordSize + 2 * size_t(rows);
    record.SetImagePointer(int32_t(rowsAt));
    record.SetOpenArea(0);

    // Rows are appended behind a zeroed record and table, which are filled in by position; 100
    // rows put the first row at 256 + 200 = 456.
    std::vector<uint8_t> out(rowsAt, 0);
    std::vector<uint8_t> reversed(B), codes(8 * B);
    uint64_t setBits = 0;
    for (uint32_t i = 0; i < rows; ++i) {
        const uint8_t* row = bits + size_t(i) * B;
        if (USepRows::IsCleanRow(row, B)) {
            PutI16LE(out, tableAt + 2 * size_t(i), 0);
            continue;
        }
        USepRows::ReverseRow(row, reversed.data(), pixels);
        const uint8_t* stored = reversed.data();
        size_t n = B;
        if (record.Compressed()) {
            const size_t coded = USepRows::CompressRow(reversed.data(), B, codes.data(), &setBits);
            // A coded row as long as B would read back as stored bytes, and a
            // table entry holds at most 32767: such rows are stored whole.
            if (coded != B && coded <= 32767) {
                stored = codes.data();
                n = coded;
            }
        }
        out.insert(out.end(), stored, stored + n);
        PutI16LE(out, tableAt + 2 * size_t(i), int16_t(n));
    }
    if (record.HasPreview()) {
        record.SetPreviewPtr(uint32_t(out.size()));
        const std::vector<uint8_t> preview = MakePreview(bits, rows, pixels);
        out.insert(out.end(), preview.begin(), preview.end());
    } else {
        record.SetPreviewPtr(0);
    }
    // CompressRow does the counting, so without compression there is no count and the field is 0.
    // 50 set pixels in 10 rows of 20 give 25 percent.
    record.SetOpenArea(record.Compressed() ? float(double(setBits) * 100.0 / (double(rows) * pixels)) : 0.f);
    const auto& header = record.GetHeaderIntel();
    std::copy(header.begin(), header.end(), out.begin());
    return out;
}
} // namespace USepFile
