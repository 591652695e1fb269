// The entry of the mask-separation colour reduction, "qel_vlrs": checks the
// input, builds the working record and its mixes, and runs one of its modes:
// the mask image generated on demand, CGATS files of an RGB grid, a
// device-link profile, or the diagnosis of one pixel. qel_vlrs_clean prints
// the statistics of the colours met and releases the record.

#include "NString.h"
#include "QelOperations.h"
#include "QelSafeSave.h"
#include "QelThreadHandOff.h"
#include "QelVlrsRecord.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qelvips::vlrs {

namespace {

// --- The end of a run -------------------------------------------------------------

double averageDelta(const Record& r)
{
    double average = -1;
    ForEachPublished(r, [&](size_t, const ColorDescriptionList* list) {
        const double d = list->entries[0].deltaE;
        average = average == -1 ? d : (d + average) * 0.5;
        return true;
    });
    return average;
}

void printStatistics(const Record& r, VipsImage* out)
{
    const VLRSOptions& o = r.options;
    if (!o.exportDeltaEChannel)
        return;
    const long long pixels = out ? (long long)out->Xsize * out->Ysize : 0;
    const int count = r.cacheCount.load();
    if (count > 0) {
        std::printf("*** Color Cache Elements Count: %d\n", count);
        const double average = averageDelta(r);
        std::printf("\n*** Processing Colors Table, average delta: %f\n\n", average);
        const ColorDescriptionList *worst = nullptr, *maxDelta = nullptr, *frequent = nullptr;
        long long one = 0, two = 0, three = 0;
        ForEachPublished(r, [&](size_t, const ColorDescriptionList* list) {
            const ColorDescription& e = list->entries[0];
            const double d = e.deltaE;
            const long long u = list->occurrences.load();
            if (d >= average && (!worst || u > worst->occurrences.load()))
                worst = list;
            if (!maxDelta || d > maxDelta->entries[0].deltaE)
                maxDelta = list;
            if (d > 0 && (!frequent || u > frequent->occurrences.load()))
                frequent = list;
            if (o.showStats && e.colorChannels[0] != -1) {
                if (e.colorChannels[1] == -1 && e.colorChannels[2] == -1)
                    one += u;
                else if (e.colorChannels[2] == -1)
                    two += u;
                else
                    three += u;
            }
            return true;
        });
        if (worst && maxDelta) {
            const ColorDescription& w = worst->entries[0];
            std::printf("<WorstColor RGB=\"%d,%d,%d\" deltaE=\"%f\" occurrences=\"%lli\" averageDelta=\"%f\" "
                        "maxDelta=\"%f\"/>\n",
                        w.pixelRGB[0], w.pixelRGB[1], w.pixelRGB[2], w.deltaE, (long long)worst->occurrences.load(),
                        average, maxDelta->entries[0].deltaE);
        }
        if (maxDelta) {
            const ColorDescription& m = maxDelta->entries[0];
            std::printf("<MaxDeltaColor RGB=\"%d,%d,%d\" deltaE=\"%f\" occurrences=\"%lli\"/>\n\n", m.pixelRGB[0],
                        m.pixelRGB[1], m.pixelRGB[2], m.deltaE, (long long)maxDelta->occurrences.load());
        }
        if (o.showStats) {
            const double total = double(pixels);
            std::printf("<Stats mixesPixelsCount=\"%lld\" colorsCacheCount=\"%d\" imagePixelsCount=\"%lld\" "
                        "\n\toneWayCount=\"%lld\" twoWayCount=\"%lld\" threeWayCount=\"%lld\" "
                        "\n\toneWayPercent=\"%02.3f\" twoWayPercent=\"%02.3f\" threeWayPercent=\"%02.3f\"/>\n\n",
                        one + two + three, count, pixels, one, two, three, one / total * 100, two / total * 100,
                        three / total * 100);
        }
    }
    const long long histogramTotal = r.histogramPixelsCount.load();
    if (o.showHistogram && histogramTotal > 0) {
        std::printf("<Histogram values=\"");
        for (int i = 0; i < 255; ++i)
            std::printf("%lld, ", (long long)r.histogram[size_t(i)].load());
        std::printf("%lld\" ", (long long)r.histogram[255].load());
        int maxBin = 0;
        if (r.histogram[255].load())
            maxBin = 255;
        else
            for (int i = 0; i < 255; ++i)
                if (r.histogram[size_t(i)].load())
                    maxBin = i;
        double median = -1;
        long long cumulative = 0;
        for (int i = 0; i < 255; ++i) {
            const long long bin = r.histogram[size_t(i)].load();
            if (cumulative + bin >= histogramTotal / 2) {
                median = cumulative + bin < histogramTotal ? i + 0.5 : i;
                break;
            }
            cumulative += bin;
        }
        std::printf("\n\tmaxDelta=\"%d\" medianDelta=\"%02.1f\"  imagePixelsCount=\"%lld\" histogramPixelsCount=\"%lld\" "
                    "/>\n",
                    maxBin, median, pixels, histogramTotal);
    }
    std::fflush(stdout);
}

} // namespace

std::unique_ptr<Record> NewRecord(const VLRSOptions& options)
{
    auto record = std::make_unique<Record>();
    record->options = options;
    record->colorCache.allocate(); // every slot starts null
    const VLRSOptions& o = record->options;
    record->outBands = (o.exportRGB ? 3 : 0) + int(o.colors.size()) + (o.exportDeltaEChannel ? 1 : 0);
    qelCMM_Profile profiles[2] = {qelCMM_GetWorkingProfile(0), qelCMM_GetWorkingProfile(2)};
    const int intents[2] = {3, 3};
    record->toLabTransform = qelCMM_CreateProfileColorTrans(profiles, intents, 2, 0, 0, nullptr);
    // The transform keeps what it needs; the references handed out for it
    // are given back, whatever its outcome.
    qelCMM_CloseProfile(&profiles[0]);
    qelCMM_CloseProfile(&profiles[1]);
    if (!record->toLabTransform) {
        vips_error("qel_vlrs", "%s", "unable to make the RGB to Lab transform");
        return nullptr;
    }
    if (GenerateColorVariations(*record))
        return nullptr;
    for (const ColorMix& mix : record->mixes) {
        size_t cells = 1;
        for (int s : mix.steps)
            if (s > 0)
                cells *= size_t(s) + 2;
        record->searchCells = std::max(record->searchCells, cells);
    }
    return record;
}

int Clean(Record* record, VipsImage* out)
{
    printStatistics(*record, out);
    delete record;
    return 0;
}

namespace {

void closeCallback(VipsImage* out, Record* record)
{
    qelvips::TakeOverClosing(out);
    Clean(record, out);
}

// --- CGATS mode --------------------------------------------------------------------

bool saveIt8(cmsHANDLE it8, const std::string& path, const char* what)
{
    cmsIT8SetSheetType(it8, "CTI3");
    // Written whole beside the file and renamed over it, as every save is.
    cmsUInt32Number size = 0;
    std::string text;
    bool saved = cmsIT8SaveToMem(it8, nullptr, &size) != 0 && size > 0;
    if (saved) {
        text.resize(size);
        saved = cmsIT8SaveToMem(it8, text.data(), &size) != 0;
    }
    // The length counts the terminating zero, which is no part of the file.
    saved = saved && qelfolders::SaveFile(path, text.data(), std::strlen(text.c_str())) == 0;
    std::printf("Saving cgats %s file on... %s %s\n", what, path.c_str(), saved ? "SUCCESFULLY" : "FAILED");
    return saved;
}

// 1 when the three files were written, 0 when a row could not be set or a
// file could not be saved.
int exportCache(const Record& record)
{
    const VLRSOptions& o = record.options;
    const long n = long(o.colors.size()) + (o.exportDeltaEChannel ? 1 : 0);
    const int count = record.cacheCount.load();
    cmsHANDLE docs[3] = {cmsIT8Alloc(nullptr), cmsIT8Alloc(nullptr), cmsIT8Alloc(nullptr)};
    auto release = [&] {
        for (cmsHANDLE d : docs)
            if (d)
                cmsIT8Free(d);
    };
    for (int i = 0; i < 3; ++i) {
        if (!docs[i]) {
            release();
            return 0;
        }
        cmsIT8SetPropertyStr(docs[i], "ORIGINATOR", "Vlrs");
        cmsIT8SetPropertyStr(docs[i], "DESCRIPTOR", "Unknown");
        cmsIT8SetPropertyStr(docs[i], "LGOROWLENGTH", "1");
        cmsIT8SetPropertyDbl(docs[i], "NUMBER_OF_FIELDS", i == 2 ? double(n + 1) : 4.0);
        cmsIT8SetPropertyDbl(docs[i], "NUMBER_OF_SETS", double(count));
        cmsIT8SetDataFormat(docs[i], 0, "SAMPLE_ID");
        if (i < 2) {
            cmsIT8SetDataFormat(docs[i], 1, "RGB_R");
            cmsIT8SetDataFormat(docs[i], 2, "RGB_G");
            cmsIT8SetDataFormat(docs[i], 3, "RGB_B");
        } else {
            for (long f = 1; f <= n; ++f) {
                char name[64];
                std::snprintf(name, sizeof name, "PC%ld_%d", n, int(f));
                cmsIT8SetDataFormat(docs[i], int(f), name);
            }
        }
    }
    int row = 0;
    bool ok = true;
    ForEachPublished(record, [&](size_t key, const ColorDescriptionList* list) {
        const std::string id = std::to_string(row);
        const int rgb[3] = {int(key >> 16), int((key >> 8) & 255), int(key & 255)};
        for (cmsHANDLE d : docs)
            ok = ok && cmsIT8SetDataRowCol(d, row, 0, id.c_str());
        for (int c = 0; c < 3; ++c) {
            ok = ok && cmsIT8SetDataRowCol(docs[0], row, c + 1, std::to_string(rgb[c]).c_str());
            ok = ok && cmsIT8SetDataRowCol(docs[1], row, c + 1, std::to_string(list->selectedRGB[c]).c_str());
        }
        for (long f = 0; f < n; ++f)
            ok = ok && cmsIT8SetDataRowColDbl(docs[2], row, int(f + 1), (255 - list->bandValues[f]) / 255.0 * 100);
        ++row;
        return ok;
    });
    if (!ok) {
        vips_error("qel_vlrs", "%s", "unable to set a CGATS row");
        release();
        return 0;
    }
    const std::string& prefix = o.exportCGATSPathPrefix;
    const bool a = saveIt8(docs[0], prefix + "_RGB.cgats", "RGB");
    const bool b = saveIt8(docs[1], prefix + "_RGB_Out.cgats", "RGB OUT");
    const bool c = saveIt8(docs[2], prefix + "_Separations.cgats", "Separations");
    release();
    if (!(a && b && c)) {
        vips_error("qel_vlrs", "%s", "unable to save the CGATS files");
        return 0;
    }
    return 1;
}

int createCgats(Record& record)
{
    const VLRSOptions& o = record.options;
    const int g = o.exportCGATSGridSize;
    if (g < 1) {
        vips_error("qel_vlrs", "%s", "bad CGATS grid size");
        return 0;
    }
    const size_t count = size_t(std::pow(double(g) + 1, 3));
    std::vector<uint8_t> grid(count * 3, 0);
    const double s = 255.0 / g;
    size_t index = 0;
    for (double r = 0; r <= 255 && index < count; r += s)
        for (double gg = 0; gg <= 255 && index < count; gg += s)
            for (double b = 0; b <= 255 && index < count; b += s, ++index) {
                grid[index * 3] = uint8_t(r);
                grid[index * 3 + 1] = uint8_t(gg);
                grid[index * 3 + 2] = uint8_t(b);
            }
    std::vector<float> lab(count * 3);
    if (qelCMM_ConvertColors(record.toLabTransform, grid.data(), 8, lab.data(), 25, count, 0) != 0) {
        vips_error("qel_vlrs", "%s", "unable to convert the CGATS grid to Lab");
        return 0;
    }
    PrepareSearchBuffer(record, record.searchBuffer);
    const int offset = o.exportRGB ? 3 : 0;
    std::vector<uint8_t> pixel(size_t(record.outBands));
    for (size_t i = 0; i < count; ++i) {
        const double l[3] = {lab[i * 3], lab[i * 3 + 1], lab[i * 3 + 2]};
        if (!ProcessPixel(&grid[i * 3], l, pixel.data(), record, record.outBands, offset, record.searchBuffer))
            return 0;
    }
    return exportCache(record);
}

// --- Device-link mode ----------------------------------------------------------------

int samplerFunction(const unsigned short in[], void* cargo, unsigned short out[])
{
    Record& record = *static_cast<Record*>(cargo);
    float lab[3];
    if (qelCMM_ConvertColors(record.toLabTransform, in, 9, lab, 25, 1, 0) != 0)
        return 0;
    const uint8_t rgb[3] = {uint8_t(std::lround(in[0] / 257.0)), uint8_t(std::lround(in[1] / 257.0)),
                            uint8_t(std::lround(in[2] / 257.0))};
    const double l[3] = {lab[0], lab[1], lab[2]};
    uint8_t pixel[kMaxColors + 4];
    if (!ProcessPixel(rgb, l, pixel, record, record.outBands, record.options.exportRGB ? 3 : 0,
                      record.searchBuffer))
        return 0;
    for (int k = 0; k < record.outBands; ++k)
        out[k] = uint16_t(~(257U * pixel[k]) & 0xFFFF);
    return 1;
}

// 0 made (and saved when asked), -1 failed, or the save's result.
int createIcc(Record& record, qelCMM_Profile* profile)
{
    static constexpr int kSpaces[13] = {0, 17, 18, 19, 20, 5, 6, 7, 8, 13, 14, 15, 16};
    const int channels = record.outBands;
    if (channels < 1 || channels > 12) {
        vips_error("qel_vlrs", "%s", "a device link holds 1 to 12 channels");
        return -1;
    }
    PrepareSearchBuffer(record, record.searchBuffer);
    *profile = qelCMM_CreateDeviceLinkProfile(0, kSpaces[channels], record.options.exportICCSegmentsSize,
                                              samplerFunction, 0, &record);
    if (!*profile)
        return -1;
    if (record.options.exportICCFilePath.empty())
        return 0;
    // The path is the file system's (UTF-8); the framework reads bytes
    // without the mark as Mac Roman, which names another file once a folder
    // is not ASCII.
    const std::string marked =
        NString::AddBOMEncoding(record.options.exportICCFilePath, NString::kEncodingUTF8);
    return qelCMM_SaveProfileToFile(*profile, marked.c_str());
}

// --- Diagnosis mode -------------------------------------------------------------------

void printList(const ColorDescription* first, const ColorDescription* end)
{
    for (const ColorDescription* e = first; e < end && e->deltaE != -1; ++e)
        std::printf("RGB: %6.2f %6.2f %6.2f\tcolorChannels: %2d %2d %2d\tbandValue: %3d %3d %3d\tdeltaE: %f\t"
                    "weight: %f\n",
                    e->rgb[0] * 255, e->rgb[1] * 255, e->rgb[2] * 255, e->colorChannels[0], e->colorChannels[1],
                    e->colorChannels[2], e->bandValue[0], e->bandValue[1], e->bandValue[2], e->deltaE, e->weight);
}

int diagnose(Record& record, VipsImage* in)
{
    const VLRSOptions& o = record.options;
    double* vector = nullptr;
    int n = 0;
    if (vips_getpoint(in, &vector, &n, o.infoX, o.infoY, nullptr))
        return 0;
    std::unique_ptr<double, decltype(&g_free)> values(vector, g_free);
    if (n != 3)
        return 0;
    const uint8_t rgb[3] = {uint8_t(vector[0]), uint8_t(vector[1]), uint8_t(vector[2])};
    float lab[3];
    if (qelCMM_ConvertColors(record.toLabTransform, rgb, 8, lab, 25, 1, 0) != 0)
        return 0;
    PrepareSearchBuffer(record, record.searchBuffer);
    const double l[3] = {lab[0], lab[1], lab[2]};
    std::vector<uint8_t> pixel(size_t(record.outBands));
    if (!ProcessPixel(rgb, l, pixel.data(), record, record.outBands, o.exportRGB ? 3 : 0, record.searchBuffer))
        return 0;
    std::printf("---- color sorted RGB: %d %d %d    LAB: %f %f %f   X: %d Y: %d -----\n", rgb[0], rgb[1], rgb[2],
                l[0], l[1], l[2], o.infoX, o.infoY);
    if (const ColorDescriptionList* list = Published(record, CacheKey(record, rgb)))
        printList(list->entries, list->entries + kCandidates);
    std::fflush(stdout);
    std::printf("----- written color -----\n");
    for (int b = 0; b < record.outBands; ++b)
        std::printf("%d: %d ", b, pixel[size_t(b)]);
    std::printf("\n----- ----- ----- -----\n");
    std::fflush(stdout);
    return 2;
}

// --- Image mode -----------------------------------------------------------------------

struct Sequence {
    VipsRegion* rgb;
    VipsRegion* lab;
    SearchBuffer buffer;
};

void* startSequence(VipsImage* out, void* a, void* b)
{
    auto** inputs = static_cast<VipsImage**>(a);
    const auto& record = *static_cast<const Record*>(b);
    auto* seq = new Sequence{vips_region_new(inputs[0]), vips_region_new(inputs[1]), {}};
    (void)out;
    // One buffer a worker, sized for the run's largest mix.
    if (record.options.enabledOptimizations >= 2)
        PrepareSearchBuffer(record, seq->buffer);
    return seq;
}

int stopSequence(void* sequence, void*, void*)
{
    auto* seq = static_cast<Sequence*>(sequence);
    g_object_unref(seq->rgb);
    g_object_unref(seq->lab);
    delete seq;
    return 0;
}

int generate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* seq = static_cast<Sequence*>(sequence);
    auto& record = *static_cast<Record*>(b);
    const VipsRect& r = out->valid;
    if (vips_region_prepare(seq->rgb, &r) || vips_region_prepare(seq->lab, &r))
        return -1;
    const VLRSOptions& o = record.options;
    const int bands = out->im->Bands;
    const int offset = o.exportRGB ? 3 : 0;
    if (bands != int(o.colors.size()) + offset + (o.exportDeltaEChannel ? 1 : 0))
        return -2;
    if (o.colors.empty())
        return 0;
    const int inBands = seq->rgb->im->Bands;
    for (int y = r.top; y < r.top + r.height; ++y) {
        const VipsPel* p = VIPS_REGION_ADDR(seq->rgb, r.left, y);
        const auto* l = reinterpret_cast<const double*>(VIPS_REGION_ADDR(seq->lab, r.left, y));
        VipsPel* q = VIPS_REGION_ADDR(out, r.left, y);
        const int labBands = seq->lab->im->Bands;
        for (int x = 0; x < r.width; ++x, p += inBands, l += labBands, q += bands)
            if (!ProcessPixel(p, l, q, record, bands, offset, seq->buffer))
                return -1;
    }
    return 0;
}

} // namespace

int AttachGenerator(VipsImage* out, VipsImage* in, VipsImage* lab, Record* record)
{
    g_signal_connect(out, "close", G_CALLBACK(closeCallback), record);
    VipsImage** inputs = vips_allocate_input_array(out, in, lab, nullptr);
    if (!inputs)
        return -1;
    return vips_image_generate(out, startSequence, generate, stopSequence, inputs, record);
}

namespace {

void setChannelMap(VipsImage* out, bool rgb, int bands)
{
    unsigned char map[176] = {};
    const int16_t mode = rgb ? 3 : 7;
    const int64_t colour = rgb ? 7 : 0;
    const uint32_t extra = 0xFFFFFFFFU >> (unsigned((rgb ? 67 : 64) - bands) % 32U);
    std::memcpy(map, &mode, sizeof mode);
    std::memcpy(map + 8, &colour, sizeof colour);
    std::memcpy(map + 48, &extra, sizeof extra);
    vips_image_set_blob_copy(out, "photoshop-channel-map", map, sizeof map);
}

// One 14-byte display record in host order, as the channel-name operation
// takes it: colour space, three components, a zero 32-bit field, the kind
// and a zero byte.
struct DisplayRecord {
    uint16_t space = 0;
    uint16_t components[3] = {0, 0, 0};
    uint16_t zero[2] = {0, 0};
    uint8_t kind = 0;
    uint8_t pad = 0;
};
static_assert(sizeof(DisplayRecord) == 14);

constexpr size_t kNameLength = 31;
constexpr const char* kResources = "photoshop-resources-data";

// Names and display records of every output band: the RGB bands, one band a
// colour (named by its gradient text, else its RGB) and the delta band,
// applied through the channel-name operation. That operation copies an image
// it can read, so it runs on a one-pixel stand-in with the output's bands,
// interpretation and resources, whose new resources then go to the output.
bool setChannelNames(VipsImage* out, const VLRSOptions& o)
{
    std::vector<std::array<char, kNameLength + 1>> names;
    std::vector<DisplayRecord> display;
    auto add = [&](DisplayRecord record) {
        names.emplace_back();
        display.push_back(record);
        return names.back().data();
    };
    if (o.exportRGB) {
        static constexpr const char* kRgbNames[3] = {"RED", "GREEN", "BLUE"};
        for (int b = 0; b < 3; ++b) {
            DisplayRecord record;
            record.components[b] = 32767;
            std::snprintf(add(record), kNameLength + 1, "%s", kRgbNames[b]);
        }
    }
    for (size_t c = 0; c < o.colors.size(); ++c) {
        const ColorInput& colour = o.colors[c];
        DisplayRecord record;
        for (int k = 0; k < 3; ++k)
            record.components[k] = colour.rgb[k] == 255 ? 65535 : 0;
        record.kind = 2;
        char* name = add(record);
        if (!colour.gradient.empty())
            std::snprintf(name, kNameLength + 1, "RGB %2d: %s", int(c), colour.gradient.c_str());
        else
            std::snprintf(name, kNameLength + 1, "RGB %2d: %3d %3d %3d", int(c), colour.rgb[0], colour.rgb[1],
                          colour.rgb[2]);
    }
    if (o.exportDeltaEChannel) {
        DisplayRecord record;
        record.components[0] = record.components[1] = record.components[2] = 32767;
        record.kind = 1;
        std::snprintf(add(record), kNameLength + 1, "%s", "delta RGB");
    }
    if (names.empty())
        return true;

    std::vector<char*> list;
    for (auto& name : names)
        list.push_back(name.data());
    const std::vector<uint8_t> pixel(size_t(out->Bands), 0);
    VipsImage* standIn =
        vips_image_new_from_memory_copy(pixel.data(), pixel.size(), 1, 1, out->Bands, VIPS_FORMAT_UCHAR);
    VipsImage* named = vips_image_new();
    bool ok = standIn && named;
    if (ok) {
        standIn->Type = out->Type;
        const void* blob = nullptr;
        size_t length = 0;
        if (vips_image_get_typeof(out, kResources) && vips_image_get_blob(out, kResources, &blob, &length) == 0)
            vips_image_set_blob_copy(standIn, kResources, blob, length);
        ok = qel_channelnames(standIn, named, list.data(), int(list.size()),
                              reinterpret_cast<const char*>(display.data()), int(display.size())) == 0;
    }
    if (ok) {
        const void* blob = nullptr;
        size_t length = 0;
        if (vips_image_get_typeof(named, kResources) && vips_image_get_blob(named, kResources, &blob, &length) == 0)
            vips_image_set_blob_copy(out, kResources, blob, length);
        else
            vips_image_remove(out, kResources);
    }
    if (named)
        g_object_unref(named);
    if (standIn)
        g_object_unref(standIn);
    return ok;
}

bool fail(const char* message)
{
    vips_error("qel_vlrs", "%s", message);
    return false;
}

bool inputAccepted(const VipsImage* in)
{
    if (in->Coding != VIPS_CODING_NONE)
        return fail("not uncoded");
    if (in->BandFmt != VIPS_FORMAT_UCHAR && in->BandFmt != VIPS_FORMAT_CHAR)
        return fail("format not supported");
    if (in->Bbits != 8)
        return fail("depth not supported");
    if (in->Type != VIPS_INTERPRETATION_RGB && in->Type != VIPS_INTERPRETATION_sRGB)
        return fail("space not supported");
    // Pixels are read as three bytes of red, green and blue.
    if (in->Bands < 3)
        return fail("not a 3-band image");
    return true;
}

} // namespace

} // namespace qelvips::vlrs

using namespace qelvips::vlrs;

std::pair<int, qelCMM_Profile> qel_vlrs(VipsImage* in, VipsImage* out, VLRSOptions* options)
{
    if (!in || !out || !options) {
        vips_error("qel_vlrs", "%s", "no input, output or options");
        return {0, nullptr};
    }
    if (options->colorOperation == 3)
        options->colorOperation = 0;
    if (options->deltaE == 6)
        options->deltaE = 0;
    if (!inputAccepted(in))
        return {0, nullptr};
    if (options->colors.size() > size_t(kMaxColors)) {
        vips_error("qel_vlrs", "%s", "at most 56 colours");
        return {0, nullptr};
    }
    for (const ColorInput& c : options->colors)
        // -1 leaves a colour unnamed: no other colour's flags can allow it.
        if (c.colorID < -1 || c.colorID >= kMaxColors) {
            vips_error("qel_vlrs", "%s", "colour identifiers are -1 to 55");
            return {0, nullptr};
        }
    if (vips_image_pio_input(in) || vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr))
        return {0, nullptr};

    std::unique_ptr<Record> record = NewRecord(*options);
    if (!record)
        return {0, nullptr};
    const VLRSOptions& o = record->options;
    const bool rgb = o.exportRGB != 0;
    out->Bands = std::max(record->outBands, 1);
    out->BandFmt = VIPS_FORMAT_UCHAR;
    out->Coding = VIPS_CODING_NONE;
    out->Type = rgb ? VIPS_INTERPRETATION_RGB : VIPS_INTERPRETATION_MULTIBAND;
    out->Bbits = 8;
    setChannelMap(out, rgb, record->outBands);
    if (!setChannelNames(out, o))
        return {0, nullptr};

    if (o.infoX != -1 && o.infoY != -1) {
        const int result = diagnose(*record, in);
        Clean(record.release(), nullptr);
        return {result, nullptr};
    }
    if (!o.exportCGATSPathPrefix.empty()) {
        const int result = createCgats(*record) ? 2 : 0;
        Clean(record.release(), nullptr);
        return {result, nullptr};
    }
    if (o.exportICCSegmentsSize != 0) {
        qelCMM_Profile profile = nullptr;
        const int status = createIcc(*record, &profile);
        Clean(record.release(), nullptr);
        return {status == 0 ? 4 : 0, profile};
    }

    VipsImage* lab = vips_image_new();
    char atLab[] = "@CIELAB";
    char* names[] = {atLab};
    int intentsIn[] = {3};
    int formats[] = {25};
    VipsImage* labDouble = nullptr;
    if (qel_profilecmm(in, lab, names, intentsIn, formats, 1, 0.0, 0x40040, 0) ||
        vips_cast(lab, &labDouble, VIPS_FORMAT_DOUBLE, nullptr)) {
        g_object_unref(lab);
        return {0, nullptr};
    }
    g_object_unref(lab);
    vips_object_local(out, labDouble);
    if (AttachGenerator(out, in, labDouble, record.release()))
        return {0, nullptr};
    return {1, nullptr};
}
