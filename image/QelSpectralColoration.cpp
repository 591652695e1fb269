// "qel_spcoloration": a multichannel ink image (one 8-bit band an ink, 255 no
// ink, 0 full ink) shown as the colour its inks give printed over one
// another, from measured reflectance spectra of each ink at eleven tone levels
// (CGATS files of 11 or 33 sets: the ink over one or over three backgrounds).
// Spectra are mixed per pixel and converted to LabS (L x 32767 / 100, a and
// b x 256). Everything read from the files, the mean substrate and the
// power-law coefficients of the three-background model are computed when the
// operation is built.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"
#include "QelSampleOps.h"

#include "QelThreadHandOff.h"
#include "qelCMM.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const char* kDomain = "qel_spcoloration";
constexpr int kWaves = 36; // 380 to 730 nm by 10
constexpr int kLevels = 11;

using Spectrum = std::array<double, kWaves>;
using Series = std::array<Spectrum, kLevels>; // by level: 0 bare background, 10 full ink

struct Ink {
    int sets = 0;
    Series a{}, b{}, c{};
    Series n{}, k{}; // three-background model
};

struct Record {
    std::vector<Ink> inks;
    Spectrum substrate{};
    bool threeBackgrounds = false;
    qelCMM_SpecConverter converter = nullptr;
    // Chosen when the operation is built.
    void (*mix)(const Record&, const VipsPel*, double*) = nullptr;
};

struct QelSpColoration {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    void* files; // const char* [count]
    int count;
    int illuminant;
    int observer;
};

struct QelSpColorationClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelSpColoration, qel_spcoloration_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_spcoloration_op_get_type)

// Reads one ink's file. A set count other than 11 or 33, or missing fields,
// leave the ink without spectra; false when the file cannot be read at all.
bool readInk(const char* path, Ink& ink)
{
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path);
    if (!it8)
        return false;
    const int sets = int(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    const int first = cmsIT8FindDataFormat(it8, "SPECTRAL_380");
    const bool fields = cmsIT8FindDataFormat(it8, "SAMPLE_NAME") >= 0 && first >= 0 &&
                        cmsIT8FindDataFormat(it8, "SPECTRAL_730") >= 0;
    if ((sets == 11 || sets == 33) && fields && cmsIT8GetPropertyDbl(it8, "NUMBER_OF_FIELDS") >= first + kWaves) {
        ink.sets = sets;
        Series* series[3] = {&ink.a, &ink.b, &ink.c};
        for (int set = 0; set < sets; ++set) {
            Spectrum& s = (*series[set / kLevels])[kLevels - 1 - set % kLevels];
            for (int l = 0; l < kWaves; ++l)
                s[l] = cmsIT8GetDataRowColDbl(it8, set, first + l);
        }
    }
    cmsIT8Free(it8);
    return true;
}

// The power law of an ink over three backgrounds, at each level and
// wavelength: R' = k x (R x A)^n. The exponent divides by log(c0 / b0) of
// the two bare backgrounds, so a wavelength where either is not positive,
// or where they are equal, takes the plain branch (n 1, k 0).
void fitThreeBackgrounds(Ink& ink)
{
    for (int m = 0; m < kLevels; ++m)
        for (int l = 0; l < kWaves; ++l) {
            double &a = ink.a[m][l], &b = ink.b[m][l], &c = ink.c[m][l];
            const double c0 = ink.c[0][l], b0 = ink.b[0][l];
            if (a > 0 && b > 0 && c > 0 && c0 > 0 && b0 > 0 && c0 != b0) {
                const double n = std::log(c / b) / std::log(c0 / b0);
                ink.n[m][l] = n;
                ink.k[m][l] = std::pow(a * b0, -n) * b;
            } else {
                ink.n[m][l] = 1;
                ink.k[m][l] = 0;
                a = b = c = 0;
            }
        }
}

// The two levels an ink amount m > 0 lies between, and its place between them.
struct Level {
    int o, o1;
    double f;
    explicit Level(double m) : o(int(10 * m)), o1(std::min(o + 1, 10)), f(10 * m - o) {}
};

// X interpolated between the two levels.
inline double at(const Series& s, const Level& v, int l)
{
    return (1 - v.f) * s[v.o][l] + v.f * s[v.o1][l];
}

// Calls use(ink, amount, levels) for each ink of the pixel that carries ink.
template <class Use> void forEachInk(const Record& r, const VipsPel* pixel, Use use)
{
    const size_t count = r.inks.size();
    for (size_t j = 0; j < count; ++j) {
        const double m = 1.0 - pixel[j] / 255.0;
        if (m > 0)
            use(r.inks[j], m, Level(m));
    }
}

// Three backgrounds: from the substrate, each ink's power law in band order.
void mixThree(const Record& r, const VipsPel* pixel, double* reflectance)
{
    std::copy(r.substrate.begin(), r.substrate.end(), reflectance);
    forEachInk(r, pixel, [&](const Ink& ink, double, const Level& v) {
        for (int l = 0; l < kWaves; ++l)
            reflectance[l] = at(ink.k, v, l) * std::pow(reflectance[l] * at(ink.a, v, l), at(ink.n, v, l));
    });
}

// One background: the inks' spectra over the substrate, and the bare share of
// the substrate where the inks total less than one.
void mixOne(const Record& r, const VipsPel* pixel, double* reflectance)
{
    std::fill(reflectance, reflectance + kWaves, 1.0);
    double total = 0;
    forEachInk(r, pixel, [&](const Ink& ink, double m, const Level& v) {
        for (int l = 0; l < kWaves; ++l)
            reflectance[l] *= at(ink.a, v, l) / ((1 - m) * r.substrate[l] + m);
        total += m;
    });
    if (total < 1)
        for (int l = 0; l < kWaves; ++l)
            reflectance[l] *= (1 - total) * r.substrate[l] + total;
}

// A Lab value as a LabS sample, truncated and held to 16 bits; a value that
// is not finite (spectra no model fits) is 0.
int16_t toLabS(double v, double scale)
{
    const double scaled = std::trunc(v * scale);
    if (!std::isfinite(scaled))
        return 0;
    return int16_t(std::clamp(scaled, double(SHRT_MIN), double(SHRT_MAX)));
}

int generate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    const auto& r = *static_cast<const Record*>(b);
    const VipsRect& rect = out->valid;
    if (vips_region_prepare(in, &rect))
        return -1;
    const int bands = in->im->Bands;
    double reflectance[kWaves];
    double lab[3];
    for (int y = 0; y < rect.height; ++y) {
        const VipsPel* p = VIPS_REGION_ADDR(in, rect.left, rect.top + y);
        auto* q = reinterpret_cast<int16_t*>(VIPS_REGION_ADDR(out, rect.left, rect.top + y));
        for (int x = 0; x < rect.width; ++x, p += bands, q += 3) {
            r.mix(r, p, reflectance);
            if (qelCMM_ConvertSpecToCieWithObj(r.converter, reflectance, kWaves, 380, 730, qelCMM_SpecLab, lab))
                lab[0] = lab[1] = lab[2] = 0;
            q[0] = toLabS(lab[0], 32767.0 / 100.0);
            q[1] = toLabS(lab[1], 256.0);
            q[2] = toLabS(lab[2], 256.0);
        }
    }
    return 0;
}

void freeRecord(VipsImage* image, Record* record)
{
    qelvips::TakeOverClosing(image);
    qelCMM_DeleteConvertSpecToCie(&record->converter);
    delete record;
}

int qel_spcoloration_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelSpColoration*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_spcoloration_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    const int count = op->count;
    const auto* files = static_cast<const char* const*>(op->files);
    if (in->Coding != VIPS_CODING_NONE || in->BandFmt != VIPS_FORMAT_UCHAR) {
        vips_error(kDomain, "%s", "the inks must be uncoded 8-bit bands");
        return -1;
    }
    if (count < 1 || count > in->Bands) {
        vips_error(kDomain, "%d spectral files for an image of %d bands", count, in->Bands);
        return -1;
    }
    auto* record = new Record;
    record->inks.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        if (!readInk(files[i], record->inks[size_t(i)])) {
            vips_error(kDomain, "cannot read the spectral file %s", files[i]);
            delete record;
            return -1;
        }
    record->converter = qelCMM_CreateConvertSpecToCie(op->illuminant, 0, 0, kWaves, 380, 730, op->observer);
    if (!record->converter) {
        vips_error(kDomain, "%s", "no spectral converter for these settings");
        delete record;
        return -1;
    }
    g_signal_connect(op->out, "close", G_CALLBACK(freeRecord), record);

    record->threeBackgrounds = true;
    for (const Ink& ink : record->inks) {
        for (int l = 0; l < kWaves; ++l)
            record->substrate[size_t(l)] += ink.a[0][l];
        record->threeBackgrounds = record->threeBackgrounds && ink.sets == 33;
    }
    for (double& s : record->substrate)
        s /= count;
    for (Ink& ink : record->inks) {
        ink.a[0] = record->substrate;
        if (record->threeBackgrounds)
            fitThreeBackgrounds(ink);
    }
    record->mix = record->threeBackgrounds ? mixThree : mixOne;

    if (vips_image_pio_input(in) || vips_image_pipelinev(op->out, VIPS_DEMAND_STYLE_SMALLTILE, in, nullptr))
        return -1;
    VipsImage* out = op->out;
    out->Bands = 3;
    out->BandFmt = VIPS_FORMAT_SHORT;
    out->Coding = VIPS_CODING_NONE;
    out->Type = VIPS_INTERPRETATION_LABS;
    out->Bbits = 16;
    return vips_image_generate(out, vips_start_one, generate, vips_stop_one, in, record);
}

void qel_spcoloration_op_class_init(QelSpColorationClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_spcoloration";
    object_class->description = "colour of printed inks from their spectra";
    object_class->build = qel_spcoloration_op_build;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "One band an ink", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelSpColoration, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "LabS", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelSpColoration, out));
    VIPS_ARG_POINTER(klass, "files", 3, "Files", "Spectral file of each ink", VIPS_ARGUMENT_REQUIRED_INPUT,
                     G_STRUCT_OFFSET(QelSpColoration, files));
    VIPS_ARG_INT(klass, "count", 6, "Count", "Number of files", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelSpColoration, count), INT_MIN, INT_MAX, 0);
    VIPS_ARG_INT(klass, "illuminant", 4, "Illuminant", "Converter's first setting", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelSpColoration, illuminant), INT_MIN, INT_MAX, 0);
    VIPS_ARG_INT(klass, "observer", 5, "Observer", "Converter's second setting", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelSpColoration, observer), INT_MIN, INT_MAX, 0);
}

void qel_spcoloration_op_init(QelSpColoration*) {}

} // namespace

extern "C" int qel_spcoloration(VipsImage* in, VipsImage* out, const char** files, int count, int illuminant,
                                int observer)
{
    qel_spcoloration_op_get_type();
    if (!in || !out || (!files && count > 0)) {
        vips_error(kDomain, "%s", "no image or no spectral files");
        return -1;
    }
    for (int i = 0; i < count; ++i)
        if (!files[i]) {
            vips_error(kDomain, "%s", "a spectral file name is missing");
            return -1;
        }
    // The files are read when the operation is built, so the cache, which
    // knows the list only by its address, is not asked.
    VipsOperation* op = vips_operation_new("qel_spcoloration");
    g_object_set(op, "in", in, "files", static_cast<void*>(files), "count", count, "illuminant", illuminant,
                 "observer", observer, nullptr);
    return qelvips::RunIntoOutput(op, out, false);
}
