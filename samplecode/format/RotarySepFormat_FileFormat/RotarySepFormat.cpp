// The Vodiv SEP format bundle: one-bit separations for rotary-screen
// engravers and film plotters. The host transposes, so the rows exchanged
// are the document's columns; the file's parameter record and the older
// repeat record travel with the document as the resources 'Hsep' and 'Rapp'.
// A save starts from the record the document carries, or the defaults for
// its size, and shows the save dialog (engraver and plotter settings, the
// compressed rows and preview choices) when the host asks.

#include "CSTK_SEP_Header.h"
#include "STKFormatFrame.h"
#include "StorkSaveDialogs.h"
#include "TRapportRecord.h"
#include "USepFile.h"
#include "USepRows.h"

#include "NException.h"

#include "qelsdk/PIDocumentDesc.h"
#include "qelsdk/PIFormat.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Packs four characters with the first in the highest byte: "Hsep" becomes 0x48736570. The array
// length of 5 includes the terminating null, so a literal of another length does not compile, and
// the uint8_t casts stop sign extension from spilling into the higher bytes.
constexpr ResType K(const char (&s)[5])
{
    return ResType(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
                   uint32_t(uint8_t(s[2])) << 8 | uint8_t(s[3]));
}
// For 1000 rows this gives 3 * 1000 + 22756 = 25756.
constexpr int32 kPrepareData(int16 rows)
{
    return 3 * int32(rows) + 22756;
}

TCustomSuiteRow gSuites[] = {{nullptr, 0, nullptr}};

// Returns a reference to the slot itself, so callers can assign through it. The slot owns the
// record that ReadStart puts there; WriteStart keeps its record in a local and leaves the slot
// alone.
CSTK_SEP_Header*& Record(TFormatGlobals& g)
{
    return reinterpret_cast<CSTK_SEP_Header*&>(g.objects[0]);
}

// Can run more than once, and before a record exists: deleting null does nothing, and clearing the
// slot prevents a second delete. This matters because kPlugin lists the function twice and
// ReadStart calls it too.
void DisposeRecord(TFormatGlobals& g)
{
    delete Record(g);
    Record(g) = nullptr;
}

// Serves the first slot of both reading and writing.
void Prepare(TFormatGlobals& g)
{
    g.format->maxData = kPrepareData(g.format->imageSize.v);
}
void NoData(TFormatGlobals& g)
{
    g.format->maxData = 0;
}

void OptionsStart(TFormatGlobals& g)
{
    if (stk::CheckForServices(g))
        g.format->data = nullptr;
}

void EstimateStart(TFormatGlobals& g)
{
    if (!stk::CheckForServices(g))
        return;
    FormatRecord& f = *g.format;
    const int32 rowBytes = (int32(f.imageSize.h) * f.depth + 7) / 8;
    f.minDataBytes = 22756;
    f.maxDataBytes = int32(f.imageSize.v) * (rowBytes + 2) + 256;
    f.data = nullptr;
}

// Reads just the parameter record at the front of the file, which is enough to describe the image;
// the rows wait for ReadContinue.
void ReadStart(TFormatGlobals& g)
{
    if (!stk::CheckForServices(g))
        return;
    FormatRecord& f = *g.format;
    uint8_t bytes[USepFile::kRecordSize];
    stk::SetPosition(g, 0);
    stk::ReadSome(g, int32(sizeof bytes), bytes);
    if (*g.result)
        return;
    // Frees a record left from an earlier read before the slot is overwritten, which would
    // otherwise leak it.
    DisposeRecord(g);
    Record(g) = new CSTK_SEP_Header(bytes);
    const CSTK_SEP_Header& record = *Record(g);
    // Must come before the int16 casts below, which would garble a larger side. The throw leaves
    // the record in its slot, where DisposeRecord can still free it.
    if (record.PixelX() == 0 || record.PixelY() == 0 || record.PixelX() > USepFile::kMaxSide ||
        record.PixelY() > USepFile::kMaxSide)
        throw int16_t(-39); // a damaged file: sizes the host cannot hold
    f.imageMode = plugInModeBitmap;
    f.depth = 1;
    f.planes = 1;
    // PixelX counts the file's rows and PixelY the pixels in one, hence the crossed assignment:
    // the host is given the image as it lies in the file.
    f.imageSize.h = int16(record.PixelY());
    f.imageSize.v = int16(record.PixelX());
    // The record holds dots per millimetre, so 10 becomes 254 dots per inch and 16646144 in 16.16
    // fixed point.
    f.imageHRes = Fixed(std::lround(double(record.ResX()) * 25.4 * 65536.0));
    f.imageVRes = Fixed(std::lround(double(record.ResY()) * 25.4 * 65536.0));
    CSTK_SEP_Header validated(bytes);
    stk::AddResource(g, K("Hsep"), 4000, validated.GetHeaderIntel().data(), int32(USepFile::kRecordSize));
    // Bounds for the repeat record in document orientation: once the host has transposed, the
    // pixels of a file row run down the document, so h becomes the bottom.
    const int16 bottom = f.canTranspose ? f.imageSize.h : f.imageSize.v;
    const int16 right = f.canTranspose ? f.imageSize.v : f.imageSize.h;
    const TRapportRecord rapp =
        TRapportRecord::FromDrop(record.Drop(), uint32_t(f.imageSize.h), bottom, right);
    stk::AddResource(g, K("Rapp"), 4001, rapp.Bytes().data(), int32(TRapportRecord::kSize));
    if (!f.canTranspose) {
        *g.result = stk::kErrNoTranspose;
        return;
    }
    f.needTranspose = true;
}

// Reads the whole file again from the start, since ReadStart took only the record. The I/O result
// is checked before parsing, and parse errors are thrown, with -39 in place of a zero code.
void ReadContinue(TFormatGlobals& g)
{
    FormatRecord& f = *g.format;
    const int64 size = stk::FileSize(g);
    std::vector<uint8_t> file(size_t(size > 0 ? size : 0));
    stk::SetPosition(g, 0);
    stk::ReadSome(g, int32(file.size()), file.data());
    if (*g.result)
        return;
    USepFile::TImage image;
    try {
        image = USepFile::Read(file.data(), file.size());
    } catch (const QelDataFormatException& e) {
        throw int16_t(e.code() ? e.code() : -39);
    }
    const int32 B = int32(image.RowBytes());
    if (!stk::AllocateBuffer(g, 0, B))
        return;
    f.theRect = Rect{0, 0, 1, f.imageSize.h};
    f.colBytes = 1;
    f.rowBytes = B;
    f.planeBytes = 0;
    f.loPlane = f.hiPlane = 0;
    f.data = g.buffers[0].address;
    for (int32 i = 0; i < f.imageSize.v && !*g.result; ++i) {
        // Rows are packed bits, B bytes each and back to back. The copy has to come before
        // Advance, which passes the buffer to the host.
        std::memcpy(g.buffers[0].address, image.bits.data() + size_t(i) * size_t(B), size_t(B));
        f.theRect.top = int16(i);
        f.theRect.bottom = int16(i + 1);
        stk::Advance(g);
        if (f.progressProc)
            f.progressProc(i + 1, int32(f.imageSize.v) * f.planes);
    }
    f.data = nullptr;
    stk::DisposePixelBuffer(g);
}

// Works in exchanged rows throughout, and writes the file only after the dialog was accepted and
// the rows arrived without error.
void WriteStart(TFormatGlobals& g)
{
    if (!stk::CheckForServices(g))
        return;
    FormatRecord& f = *g.format;
    if (f.imageMode != plugInModeBitmap) {
        stk::ShowModeRefusal(f.plugInRef, "RotarySepUI", f.imageMode, f.depth,
                             "SEP files hold bitmaps only.");
        *g.result = 1;
        return;
    }
    if (!f.canTranspose) {
        *g.result = stk::kErrNoTranspose;
        return;
    }
    f.needTranspose = true;
    // After the swap v is the number of rows exchanged and h the pixels in one, matching the
    // layout of the file. The values below depend on this having happened.
    std::swap(f.imageSize.v, f.imageSize.h);
    const uint32_t rows = uint32_t(f.imageSize.v), pixels = uint32_t(f.imageSize.h);

    uint32_t drop = 0;
    uint8_t rappBytes[TRapportRecord::kSize];
    if (stk::FindResource(g, K("Rapp"), rappBytes, int32(sizeof rappBytes)))
        drop = TRapportRecord(rappBytes).WriterDrop(pixels);
    const float resX = float(double(f.imageHRes) / 65536.0 / 25.4);
    const float resY = float(double(f.imageVRes) / 65536.0 / 25.4);
    uint8_t stored[USepFile::kRecordSize];
    std::unique_ptr<CSTK_SEP_Header> record;
    if (stk::FindResource(g, K("Hsep"), stored, int32(sizeof stored))) {
        record = std::make_unique<CSTK_SEP_Header>(stored);
        // Size, drop and resolution follow the document as it is now, while the remaining settings
        // of the stored record survive. UpdatePattern runs after the setters, when the new values
        // are in place.
        record->SetPixelX(rows);
        record->SetPixelY(pixels);
        record->SetDrop(drop);
        record->SetResX(resX);
        record->SetResY(resY);
        record->UpdatePattern();
    } else {
        record = std::make_unique<CSTK_SEP_Header>(rows, pixels, drop, resX, resY);
    }

    if (stk::ShowsDialog(g) && !stk::DialogAccepted(g, stk::ShowSepSaveDialog(f.plugInRef, *record)))
        return;

    const size_t B = USepRows::RowBytes(pixels);
    if (!stk::AllocateBuffer(g, 0, int32(B)))
        return;
    std::vector<uint8_t> bits(size_t(rows) * B);
    f.theRect = Rect{0, 0, 1, f.imageSize.h};
    f.colBytes = 1;
    f.rowBytes = int32(B);
    f.planeBytes = 0;
    f.loPlane = f.hiPlane = 0;
    f.data = g.buffers[0].address;
    for (uint32_t i = 0; i < rows && !*g.result; ++i) {
        // Clears the previous row, so that bits past the last pixel stay zero if the host does not
        // set them.
        std::memset(g.buffers[0].address, 0, B);
        f.theRect.top = int16(i);
        f.theRect.bottom = int16(i + 1);
        stk::Advance(g);
        std::memcpy(bits.data() + size_t(i) * B, g.buffers[0].address, B);
        if (f.progressProc)
            f.progressProc(int32(i + 1), int32(rows));
    }
    f.data = nullptr;
    stk::DisposePixelBuffer(g);
    // A row copied after a failed Advance may be stale, so this check must stay ahead of the
    // write.
    if (*g.result)
        return;
    const std::vector<uint8_t> file = USepFile::Write(*record, bits.data(), rows, pixels);
    stk::SetPosition(g, 0);
    stk::WriteSome(g, int32(file.size()), file.data());
    // Drops the remainder of a longer file that is being overwritten.
    stk::SetEndOfFile(g, int64(file.size()));
}

// DisposeRecord stands both in the slot after ReadContinue and as the last member, so the record
// from ReadStart has two places where it can be freed.
const TFormatPlugin kPlugin = {
    {Prepare, ReadStart, ReadContinue, DisposeRecord, NoData, OptionsStart, nullptr, nullptr, NoData,
     EstimateStart, nullptr, nullptr, Prepare, WriteStart, nullptr, nullptr, nullptr},
    gSuites,
    DisposeRecord,
};

} // namespace

// Exported under its plain C name, so the host can find the entry point by name.
extern "C" __attribute__((visibility("default"))) void PluginMain(int16 selector, void* record,
                                                                  intptr_t* data, int16* result)
{
    stk::PluginRun(kPlugin, selector, record, data, result);
}
