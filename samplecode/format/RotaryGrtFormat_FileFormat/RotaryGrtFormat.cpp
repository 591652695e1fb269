// The Vodiv GRT format bundle: 8-bit grayscale separations for rotary-screen
// engravers, stored as columns with a preview, a raster record and a SEP
// parameter record. The host transposes, so the rows exchanged are the
// document's columns; the records travel with the document as the
// resources 'Hgrt', 'Hrsd', 'Hsep' and 'Rapp'. A save starts from the
// records the document carries, or the defaults for its size, and shows the
// save dialog (engraver, plotter and raster settings) when the host asks.

#include "STKFormatFrame.h"
#include "StorkSaveDialogs.h"
#include "TRapportRecord.h"
#include "UGrtFile.h"

#include "NException.h"

#include "qelsdk/PIDocumentDesc.h"
#include "qelsdk/PIFormat.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using stk::K;

TCustomSuiteRow gSuites[] = {{nullptr, 0, nullptr}};

// Shared by four slots of kPlugin. The vectors that hold the file and the image come from the C++
// heap, so they are not counted in this figure.
void NoData(TFormatGlobals& g)
{
    g.format->maxData = 0;
}

// Nothing is exchanged for options: data is cleared here and the slot after this one in kPlugin is
// null.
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
    // Adding 7 before the division rounds a partly filled last byte up. A document 1000 wide and
    // 500 high at depth 8 gives 1000 * 500 + 22756 = 522756, reported as both minimum and maximum.
    const int32 size = ((int32(f.imageSize.h) * f.depth + 7) / 8) * int32(f.imageSize.v) + 22756;
    f.minDataBytes = f.maxDataBytes = size;
    f.data = nullptr;
}

// A size of zero or less gives an empty vector. A failed read is not visible in the return value,
// so the caller has to look at *g.result before it parses the bytes.
std::vector<uint8_t> WholeFile(TFormatGlobals& g)
{
    const int64 size = stk::FileSize(g);
    std::vector<uint8_t> file(size_t(size > 0 ? size : 0));
    stk::SetPosition(g, 0);
    stk::ReadSome(g, int32(file.size()), file.data());
    return file;
}

// Failures leave here as a thrown int16_t, not through *g.result: first a pending I/O error, then
// a parse error. An exception that carries code 0 is turned into -39, so a rejected file cannot
// end up reported as success.
UGrtFile::TImage ReadImage(TFormatGlobals& g)
{
    const std::vector<uint8_t> file = WholeFile(g);
    if (*g.result)
        throw int16_t(*g.result);
    try {
        return UGrtFile::Read(file.data(), file.size());
    } catch (const QelDataFormatException& e) {
        throw int16_t(e.code() ? e.code() : -39);
    }
}

// Describes the image to the host and attaches the records. The parsed image is local and is
// dropped on return; ReadContinue reads and parses the file again, so the two calls share nothing
// but the fields set in the format record.
void ReadStart(TFormatGlobals& g)
{
    if (!stk::CheckForServices(g))
        return;
    FormatRecord& f = *g.format;
    const UGrtFile::TImage image = ReadImage(g);
    const CSTK_GRT_Header& header = *image.header;
    f.imageMode = plugInModeGrayScale;
    f.depth = 8;
    f.planes = 1;
    f.imageSize.h = int16(image.pixels);
    f.imageSize.v = int16(image.rows);
    // Resolutions go to the host as 16.16 fixed point: 254 dots per inch becomes 254 * 65536 =
    // 16646144.
    f.imageHRes = Fixed(std::lround(UGrtFile::DotsPerInch(header.ResX()) * 65536.0));
    f.imageVRes = Fixed(std::lround(UGrtFile::DotsPerInch(header.ResY()) * 65536.0));
    // Ids run on without gaps, so they depend on which records the file has: 'Rapp' gets 4001 when
    // the file has neither raster nor SEP record and 4003 when it has both. WriteStart looks
    // records up by type, not by id.
    int16 id = 4000;
    stk::AddResource(g, K("Hgrt"), id++, header.GetHeaderIntel().data(), int32(CSTK_GRT_Header::kSize));
    if (image.hasRaster)
        stk::AddResource(g, K("Hrsd"), id++, image.raster->GetHeaderIntel().data(),
                         int32(CGRT_Rasterdata::kSize));
    // The GRT header supplies the drop unless there is a SEP record, whose value then replaces it.
    uint32_t drop = header.Drop();
    if (image.sep) {
        CSTK_SEP_Outputdata validated(image.sep->GetHeader().data());
        stk::AddResource(g, K("Hsep"), id++, validated.GetHeaderIntel().data(),
                         int32(CSTK_SEP_Header::kSize));
        drop = image.sep->Drop();
    }
    // The repeat record takes its bounds in document orientation. With transposition a file of 600
    // rows of 1000 pixels becomes a document 1000 high and 600 wide, so bottom is 1000 and right
    // is 600; without it the two sides stay as they are.
    const int16 bottom = f.canTranspose ? f.imageSize.h : f.imageSize.v;
    const int16 right = f.canTranspose ? f.imageSize.v : f.imageSize.h;
    const TRapportRecord rapp = TRapportRecord::FromDrop(drop, uint32_t(f.imageSize.h), bottom, right);
    stk::AddResource(g, K("Rapp"), id, rapp.Bytes().data(), int32(TRapportRecord::kSize));
    if (!f.canTranspose) {
        *g.result = stk::kErrNoTranspose;
        return;
    }
    f.needTranspose = true;
}

// Hands the image over one row at a time through a single row buffer. Rows lie back to back in
// image.bytes, one byte per pixel, so row i starts at i * rowBytes.
void ReadContinue(TFormatGlobals& g)
{
    FormatRecord& f = *g.format;
    const UGrtFile::TImage image = ReadImage(g);
    const int32 rowBytes = int32(image.pixels);
    if (!stk::AllocateBuffer(g, 0, rowBytes))
        return;
    f.theRect = Rect{0, 0, 1, f.imageSize.h};
    f.colBytes = 1;
    f.rowBytes = rowBytes;
    f.planeBytes = 0;
    f.loPlane = f.hiPlane = 0;
    f.data = g.buffers[0].address;
    for (int32 i = 0; i < f.imageSize.v && !*g.result; ++i) {
        // The row must be in the buffer before Advance, which is the point where the host takes
        // it. The loop ends as soon as *g.result is set, and the cleanup below it runs in that
        // case too.
        std::memcpy(g.buffers[0].address, image.bytes.data() + size_t(i) * size_t(rowBytes),
                    size_t(rowBytes));
        f.theRect.top = int16(i);
        f.theRect.bottom = int16(i + 1);
        stk::Advance(g);
        if (f.progressProc)
            f.progressProc(i + 1, int32(f.imageSize.v) * f.planes);
    }
    f.data = nullptr;
    stk::DisposePixelBuffer(g);
}

// Collects the records, shows the dialog, gathers the rows from the host and only then touches the
// file. A refusal, a cancelled dialog or a failed transfer therefore leaves the file's contents as
// they were.
void WriteStart(TFormatGlobals& g)
{
    if (!stk::CheckForServices(g))
        return;
    FormatRecord& f = *g.format;
    if (f.imageMode != plugInModeGrayScale || f.depth != 8) {
        stk::ShowModeRefusal(f.plugInRef, "RotaryGrtUI", f.imageMode, f.depth,
                             "GRT files hold 8-bit grayscale images only.");
        *g.result = 1;
        return;
    }
    if (!f.canTranspose) {
        *g.result = stk::kErrNoTranspose;
        return;
    }
    f.needTranspose = true;
    // The exchanged rows are the document's columns: imageSize.h of them,
    // imageSize.v pixels each.
    const uint32_t rows = uint32_t(f.imageSize.h), pixels = uint32_t(f.imageSize.v);
    const double dpiX = double(f.imageHRes) / 65536.0, dpiY = double(f.imageVRes) / 65536.0;

    // Without a 'Rapp' resource the drop stays 0, even if a stored header carries another value,
    // because SetDrop is called on both stored records below.
    uint32_t drop = 0;
    uint8_t rapp[TRapportRecord::kSize];
    if (stk::FindResource(g, K("Rapp"), rapp, int32(sizeof rapp)))
        drop = TRapportRecord(rapp).WriterDrop(pixels);
    // The 'Hsep' and 'Hrsd' lookups reuse this buffer and its length, so a change to the size of
    // one of the three records has to be checked against the other two.
    uint8_t bytes[CSTK_GRT_Header::kSize];
    std::unique_ptr<CSTK_GRT_Header> header;
    const uint32_t rX = UGrtFile::DotsPerMetre(dpiX), rY = UGrtFile::DotsPerMetre(dpiY);
    if (stk::FindResource(g, K("Hgrt"), bytes, int32(sizeof bytes))) {
        header = std::make_unique<CSTK_GRT_Header>(bytes);
        // The document may have been resized or resampled since it was read, so size, drop and
        // resolution are replaced; the other fields keep their stored values.
        header->SetPixelX(rows);
        header->SetPixelY(pixels);
        header->SetDrop(drop);
        header->SetResX(rX);
        header->SetResY(rY);
    } else {
        header = std::make_unique<CSTK_GRT_Header>(rows, pixels, drop, rX, rY);
    }
    std::unique_ptr<CSTK_SEP_Outputdata> sep;
    if (stk::FindResource(g, K("Hsep"), bytes, int32(sizeof bytes))) {
        sep = std::make_unique<CSTK_SEP_Outputdata>(bytes);
        sep->SetPixelX(rows);
        sep->SetPixelY(pixels);
        sep->SetDrop(drop);
        // The SEP record takes dots per millimetre: 254 dots per inch / 25.4 = 10. UpdatePattern
        // comes last, once the new size, drop and resolution are in place.
        sep->SetResX(float(dpiX / 25.4));
        sep->SetResY(float(dpiY / 25.4));
        sep->UpdatePattern();
    } else {
        sep =
            std::make_unique<CSTK_SEP_Outputdata>(rows, pixels, drop, float(dpiX / 25.4), float(dpiY / 25.4));
    }
    CGRT_Rasterdata raster;
    if (stk::FindResource(g, K("Hrsd"), bytes, int32(sizeof bytes)))
        raster.SetHeader(bytes);
    // The dialog works on the SEP and raster records; the GRT header is not passed to it.
    if (stk::ShowsDialog(g) && !stk::DialogAccepted(g, stk::ShowGrtSaveDialog(f.plugInRef, *sep, raster)))
        return;

    if (!stk::AllocateBuffer(g, 0, int32(pixels)))
        return;
    // UGrtFile::Write takes the whole image as one block, so the rows are gathered here first. The
    // size_t cast makes the product independent of 32-bit arithmetic.
    std::vector<uint8_t> image(size_t(rows) * pixels);
    f.theRect = Rect{0, 0, 1, int16(pixels)};
    f.colBytes = 1;
    f.rowBytes = int32(pixels);
    f.planeBytes = 0;
    f.loPlane = f.hiPlane = 0;
    f.data = g.buffers[0].address;
    for (uint32_t i = 0; i < rows && !*g.result; ++i) {
        f.theRect.top = int16(i);
        f.theRect.bottom = int16(i + 1);
        stk::Advance(g);
        // Here the copy follows Advance, the reverse of ReadContinue, because the host fills the
        // buffer during that call. A row from a failed call may be copied too, but the check after
        // the loop keeps it out of the file.
        std::memcpy(image.data() + size_t(i) * pixels, g.buffers[0].address, pixels);
        if (f.progressProc)
            f.progressProc(int32(i + 1), int32(rows));
    }
    f.data = nullptr;
    stk::DisposePixelBuffer(g);
    if (*g.result)
        return;
    const std::vector<uint8_t> file = UGrtFile::Write(*header, *sep, raster, image.data(), rows, pixels);
    stk::SetPosition(g, 0);
    stk::WriteSome(g, int32(file.size()), file.data());
    // Cuts off the tail that would remain when a longer file is overwritten.
    stk::SetEndOfFile(g, int64(file.size()));
}

// Handlers are matched to calls by position, so the null entries must stay. Reading moves its rows
// in the continue slot, while writing does it all in the start slot and has no continue handler.
const TFormatPlugin kPlugin = {
    {NoData, ReadStart, ReadContinue, nullptr, NoData, OptionsStart, nullptr, nullptr, NoData, EstimateStart,
     nullptr, nullptr, NoData, WriteStart, nullptr, nullptr, nullptr},
    gSuites,
    nullptr,
};

} // namespace

// C linkage and default visibility keep the symbol name plain and exported, so it can be looked up
// by name.
extern "C" __attribute__((visibility("default"))) void PluginMain(int16 selector, void* record,
                                                                  intptr_t* data, int16* result)
{
    stk::PluginRun(kPlugin, selector, record, data, result);
}
