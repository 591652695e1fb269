// The Vodiv PUB format bundle: bitmap, grayscale, indexed and RGB documents
// for engravers and plotters, with the header, the output record and the
// older repeat record kept with the document as the resources 'Hpub', 'Hout'
// and 'Rapp'. The host's transposition is used when it is offered. A save
// starts from the records the document carries, or the defaults for its
// size (RGB as 32-bit pixels), and shows the save dialog (the file type, the
// output dialog) when the host asks.

#include "STKFormatFrame.h"
#include "StorkSaveDialogs.h"
#include "TRapportRecord.h"
#include "UPubFile.h"

#include "NException.h"

#include "qelsdk/PIDocumentDesc.h"
#include "qelsdk/PIFormat.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

using stk::K;

// The table holds just one empty row, so this format adds no suites of its own.
TCustomSuiteRow gSuites[] = {{nullptr, 0, nullptr}};

void NoData(TFormatGlobals& g)
{
    g.format->maxData = 0;
}

void OptionsStart(TFormatGlobals& g)
{
    if (stk::CheckForServices(g))
        g.format->data = nullptr;
}

// An image mode outside the four cases reports a size of 0.
void EstimateStart(TFormatGlobals& g)
{
    if (!stk::CheckForServices(g))
        return;
    FormatRecord& f = *g.format;
    const int32 v = f.imageSize.v, h = f.imageSize.h;
    int32 size = 0;
    switch (f.imageMode) {
    case plugInModeBitmap:
        // The document's height is the side rounded up to whole bytes, because with transposition
        // a file row is a document column. A bitmap 100 wide and 50 high gives 100 * 7 + 100 =
        // 800.
        size = h * ((v + 7) / 8) + 100;
        break;
    case plugInModeGrayScale:
        size = h * v + 100;
        break;
    case plugInModeIndexedColor:
        size = h * v + 868;
        break;
    case plugInModeRGBColor:
        size = 2 * h * v + 100;
        break;
    default:
        break;
    }
    f.minDataBytes = f.maxDataBytes = size;
    f.data = nullptr;
}

// Called by both ReadStart and ReadContinue, so the file is read and parsed twice and no image has
// to be kept between the calls. I/O and parse errors are thrown as int16_t; a parse error with
// code 0 becomes -39 so that it still counts as a failure.
UPubFile::TImage ReadImage(TFormatGlobals& g)
{
    const int64 size = stk::FileSize(g);
    std::vector<uint8_t> file(size_t(size > 0 ? size : 0));
    stk::SetPosition(g, 0);
    stk::ReadSome(g, int32(file.size()), file.data());
    if (*g.result)
        throw int16_t(*g.result);
    try {
        return UPubFile::Read(file.data(), file.size());
    } catch (const QelDataFormatException& e) {
        throw int16_t(e.code() ? e.code() : -39);
    }
}

bool IsRGB(uint16_t type)
{
    return type == CPUB_Header::kRGB15 || type == CPUB_Header::kRGB32;
}

// A host that cannot transpose is not refused here: the image is then delivered with the file's
// rows as the document's rows.
void ReadStart(TFormatGlobals& g)
{
    FormatRecord& f = *g.format;
    if (f.canTranspose)
        f.needTranspose = true;
    if (!stk::CheckForServices(g))
        return;
    const UPubFile::TImage image = ReadImage(g);
    const uint16_t type = image.FileType();
    // Indexed by the file type number, so the order must follow the CPUB_Header constants and the
    // type must lie between 0 and 4. Two of the five types map to RGB.
    static const int16 kModes[] = {plugInModeRGBColor, plugInModeGrayScale, plugInModeIndexedColor,
                                   plugInModeBitmap, plugInModeRGBColor};
    f.imageMode = kModes[type];
    // Both RGB types reach the host as three planes of 8 bits, whatever their pixel size in the
    // file.
    f.depth = type == CPUB_Header::kBitmap ? 1 : 8;
    f.planes = IsRGB(type) ? 3 : 1;
    f.imageSize.h = int16(image.pixels);
    f.imageSize.v = int16(image.rows);
    // The header counts dots per metre. 10000 * 25.4 / 1000 gives 254 dots per inch, which is then
    // scaled to 16.16 fixed point.
    f.imageHRes = Fixed(std::lround(double(image.header.ResX()) * 25.4 / 1000.0 * 65536.0));
    f.imageVRes = Fixed(std::lround(double(image.header.ResY()) * 25.4 / 1000.0 * 65536.0));
    int16 id = 4000;
    stk::AddResource(g, K("Hpub"), id++, image.header.GetHeader().data(), int32(CPUB_Header::kSize));
    const uint32_t w = image.pixels, d = image.header.Drop();
    // Expresses the drop as a fraction of the row length where that is exact. With w = 1000, a
    // drop of 0 is stored as 1/1, which WriteStart reduces to 0 again; 250 is stored as 1/4; 300
    // does not divide 1000 and is stored as 300 over 0, where the zero denominator marks a plain
    // pixel count.
    const TRapportRecord rapp = d == 0       ? TRapportRecord(1, 1, f.imageSize.v, f.imageSize.h)
                                : w % d == 0 ? TRapportRecord(1, int16(w / d), f.imageSize.v, f.imageSize.h)
                                             : TRapportRecord(int16(d), 0, f.imageSize.v, f.imageSize.h);
    stk::AddResource(g, K("Rapp"), id++, rapp.Bytes().data(), int32(TRapportRecord::kSize));
    if (type == CPUB_Header::kIndexed)
        for (int i = 0; i < 256; ++i) {
            // The palette is interleaved in red, green, blue order, so colour 2 sits at bytes 6, 7
            // and 8, while the host wants three separate tables.
            f.redLUT[i] = image.palette[size_t(3 * i)];
            f.greenLUT[i] = image.palette[size_t(3 * i + 1)];
            f.blueLUT[i] = image.palette[size_t(3 * i + 2)];
        }
    if (image.output)
        stk::AddResource(g, K("Hout"), id, image.output->data(), int32(CPUB_Outputdata::kSize));
}

// Sends the planes of one row before going on to the next row, reusing one buffer that holds a
// single row of a single plane.
void ReadContinue(TFormatGlobals& g)
{
    FormatRecord& f = *g.format;
    const UPubFile::TImage image = ReadImage(g);
    const int32 rowBytes = int32(UPubFile::HostRowBytes(image.FileType(), image.pixels));
    if (!stk::AllocateBuffer(g, 0, rowBytes))
        return;
    f.theRect = Rect{0, 0, 1, f.imageSize.h};
    f.colBytes = 1;
    f.rowBytes = rowBytes;
    f.planeBytes = 0;
    f.data = g.buffers[0].address;
    for (int32 i = 0; i < f.imageSize.v && !*g.result; ++i) {
        f.theRect.top = int16(i);
        f.theRect.bottom = int16(i + 1);
        for (size_t p = 0; p < image.planes.size() && !*g.result; ++p) {
            std::memcpy(g.buffers[0].address, image.planes[p].data() + size_t(i) * size_t(rowBytes),
                        size_t(rowBytes));
            // Setting both plane bounds to p tells the host that the buffer holds just this plane.
            // This has to be done before Advance.
            f.loPlane = f.hiPlane = int16(p);
            stk::Advance(g);
        }
        if (f.progressProc)
            f.progressProc(i + 1, int32(f.imageSize.v));
    }
    f.data = nullptr;
    stk::DisposePixelBuffer(g);
}

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double RoundHalfAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// The order matters: the mode fixes a file type, the stored records are brought up to date, the
// dialog may change the type, and only then are buffers sized and rows fetched. The file is not
// written until the last row has arrived without error.
void WriteStart(TFormatGlobals& g)
{
    if (!stk::CheckForServices(g))
        return;
    FormatRecord& f = *g.format;
    uint16_t type = CPUB_Header::kGray;
    bool known = true;
    switch (f.imageMode) {
    case plugInModeBitmap:
        type = CPUB_Header::kBitmap;
        break;
    case plugInModeGrayScale:
        type = CPUB_Header::kGray;
        break;
    case plugInModeIndexedColor:
        type = CPUB_Header::kIndexed;
        break;
    case plugInModeRGBColor:
        type = CPUB_Header::kRGB32;
        break;
    default:
        known = false;
        break;
    }
    // The first comparison requires that bitmaps, and nothing else, have depth 1; the second
    // requires depth 8 for the rest. A 16-bit grayscale document passes the first and fails the
    // second.
    if (!known || (type == CPUB_Header::kBitmap) != (f.depth == 1) ||
        (type != CPUB_Header::kBitmap && f.depth != 8)) {
        stk::ShowModeRefusal(
            f.plugInRef, "RotaryPubUI", f.imageMode, f.depth,
            "PUB files hold bitmaps and 8-bit grayscale, indexed colour or RGB images only.");
        *g.result = 1;
        return;
    }
    if (f.canTranspose) {
        f.needTranspose = true;
        // The sides are swapped before rows and pixels are taken from them, so from here on v
        // counts the exchanged rows and h the pixels in one. Without transposition these are the
        // document's own rows.
        std::swap(f.imageSize.v, f.imageSize.h);
    }
    UPubFile::TImage image;
    // Sized for the output record but used for the shorter lookup of 'Hpub' as well, so
    // CPUB_Header::kSize must not grow past it.
    uint8_t bytes[CPUB_Outputdata::kSize];
    if (stk::FindResource(g, K("Hpub"), bytes, int32(CPUB_Header::kSize)))
        image.header.SetHeader(bytes);
    image.rows = uint32_t(f.imageSize.v);
    image.pixels = uint32_t(f.imageSize.h);
    image.header.SetPixelX(image.rows);
    image.header.SetPixelY(image.pixels);
    image.header.SetResX(uint32_t(RoundHalfAway(double(f.imageHRes) / 65536.0 * 1000 / 25.4)));
    image.header.SetResY(uint32_t(RoundHalfAway(double(f.imageVRes) / 65536.0 * 1000 / 25.4)));
    // Clears a drop left in the stored header, so that the repeat record alone decides the value.
    image.header.SetDrop(0);
    uint8_t rapp[TRapportRecord::kSize];
    if (stk::FindResource(g, K("Rapp"), rapp, int32(sizeof rapp))) {
        const TRapportRecord r(rapp);
        const int64_t w = image.pixels;
        // Undoes the encoding from ReadStart: 1 over 4 with w = 1000 gives 250, and 300 over 0
        // gives 300. A set flag means no drop. The 64-bit w keeps the product from overflowing.
        const int64_t d =
            r.Flag() ? 0 : (r.Denominator() ? r.Numerator() * w / r.Denominator() : r.Numerator());
        // Brings the drop into the range 0 to w - 1, also for negative values, since % keeps the
        // sign of its left side: -250 with w = 1000 gives 750, and 1000 gives 0. This needs w
        // above 0.
        image.header.SetDrop(uint32_t(((d % w) + w) % w));
    }
    // Overrides the type in a stored header, because the document's mode may have changed since it
    // was read.
    image.header.SetFileType(type);
    const CPUB_Header& h = image.header;
    const double resX = double(h.ResX()), resY = double(h.ResY());
    // Sizes for the output record are whole millimetres, cut off and not rounded: 1234 dots at
    // 10000 per metre are 123.4, stored as 123. Going through float first lifts a result such as
    // 122.999999999 to 123 before the cut. The drop uses resY because it is measured along the
    // pixels of a row.
    const double width = double(int64_t(float(double(h.PixelX()) / resX * 1000)));
    const double height = double(int64_t(float(double(h.PixelY()) / resY * 1000)));
    const double drop = double(int64_t(float(double(h.Drop()) / resY * 1000)));
    std::unique_ptr<CPUB_Outputdata> output;
    if (stk::FindResource(g, K("Hout"), bytes, int32(CPUB_Outputdata::kSize))) {
        output = std::make_unique<CPUB_Outputdata>(bytes);
        output->SetWidthScreen(width);
        output->SetHeightScreen(height);
        output->SetDropScreen(drop);
        output->SetResX(double(h.ResX() / 1000));
        output->SetResY(double(h.ResY() / 1000));
    } else {
        output = std::make_unique<CPUB_Outputdata>(width, height, drop, double(h.ResX() / 1000),
                                                   double(h.ResY() / 1000));
    }
    if (stk::ShowsDialog(g)) {
        if (!stk::DialogAccepted(g, stk::ShowPubSaveDialog(f.plugInRef, image.header, *output)))
            return;
        // The user can pick another file type in the dialog, so the type is read back before the
        // row length and the number of planes are worked out from it.
        type = image.header.FileType();
    }

    const int32 rowBytes = int32(UPubFile::HostRowBytes(type, image.pixels));
    const size_t planes = IsRGB(type) ? 3 : 1;
    image.planes.assign(planes, std::vector<uint8_t>(size_t(image.rows) * size_t(rowBytes)));
    for (int i = 0; i < 240; ++i) {
        image.palette[size_t(3 * i)] = f.redLUT[i];
        image.palette[size_t(3 * i + 1)] = f.greenLUT[i];
        image.palette[size_t(3 * i + 2)] = f.blueLUT[i];
    }
    if (!stk::AllocateBuffer(g, 0, rowBytes))
        return;
    f.theRect = Rect{0, 0, 1, f.imageSize.h};
    f.colBytes = 1;
    f.rowBytes = rowBytes;
    f.planeBytes = 0;
    f.data = g.buffers[0].address;
    for (uint32_t i = 0; i < image.rows && !*g.result; ++i) {
        f.theRect.top = int16(i);
        f.theRect.bottom = int16(i + 1);
        for (size_t p = 0; p < planes && !*g.result; ++p) {
            // The buffer still holds the previous plane or row, so it is cleared first; bytes or
            // bits that the host leaves unset then end up as zero in the file data.
            std::memset(g.buffers[0].address, 0, size_t(rowBytes));
            f.loPlane = f.hiPlane = int16(p);
            stk::Advance(g);
            std::memcpy(image.planes[p].data() + size_t(i) * size_t(rowBytes), g.buffers[0].address,
                        size_t(rowBytes));
        }
        if (f.progressProc)
            f.progressProc(int32(i + 1), int32(image.rows));
    }
    f.data = nullptr;
    stk::DisposePixelBuffer(g);
    if (*g.result)
        return;
    // Write gets a plain pointer to the output record; ownership stays with the unique_ptr until
    // this method returns.
    const std::vector<uint8_t> file = UPubFile::Write(image, output.get());
    stk::SetPosition(g, 0);
    stk::WriteSome(g, int32(file.size()), file.data());
    // Setting the end after the write removes what is left of a longer file that stood here
    // before.
    stk::SetEndOfFile(g, int64(file.size()));
}

// Position decides which handler answers which call. The options, estimate and write groups have
// no continue handler because their start handlers finish the work.
const TFormatPlugin kPlugin = {
    {NoData, ReadStart, ReadContinue, nullptr, NoData, OptionsStart, nullptr, nullptr, NoData, EstimateStart,
     nullptr, nullptr, NoData, WriteStart, nullptr, nullptr, nullptr},
    gSuites,
    nullptr,
};

} // namespace

extern "C" __attribute__((visibility("default"))) void PluginMain(int16 selector, void* record,
                                                                  intptr_t* data, int16* result)
{
    stk::PluginRun(kPlugin, selector, record, data, result);
}
