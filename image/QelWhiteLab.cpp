// The white of the Lab encodings: L 100, a 0, b 0. At 8 bits every pixel
// starts with the LabQ bytes 255, 0, 0, 192 (an uncoded three-band canvas takes
// the first three: 255, 0, 0); at 16 bits the image is LabS with the samples
// 32767, 0, 0. Bands after the colour hold the full value (255, or 0xFFFF in
// LabS, the pattern of an opaque alpha), so no byte of the canvas is left
// undefined.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Builds a canvas of Lab white as a libvips operation, with one fill for byte samples and one for
// 16-bit samples. The C entry registers the operation, calls it by name and hands the result to
// the caller's image. The build step refuses bad sizes, codings and depths before it chooses the
// fill, so the fills only look at the band count and the region they are given. Both first set
// whole lines to 255 and then write the colour over the start of each pixel.
struct QelWhiteLab {
    VipsOperation parent_instance;
    qelvips::Canvas canvas;
    int coding;
};

struct QelWhiteLabClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelWhiteLab, qel_white_lab_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_white_lab_op_get_type)

constexpr VipsPel kLabQWhite[4] = {255, 0, 0, 192};

int fillLabQ(VipsRegion* out, void*, void*, void*, gboolean*)
{
    const VipsRect& r = out->valid;
    const int bands = out->im->Bands;
    const int colour = std::min(bands, 4);
    const size_t line = VIPS_REGION_SIZEOF_LINE(out);
    for (int y = 0; y < r.height; ++y) {
        VipsPel* p = VIPS_REGION_ADDR(out, r.left, r.top + y);
        // This must come before the colour is written. It provides the bands after the colour:
        // with 5 bands a pixel ends up as 255, 0, 0, 192, 255.
        std::memset(p, 255, line);
        for (int x = 0; x < r.width; ++x, p += bands)
            std::memcpy(p, kLabQWhite, size_t(colour));
    }
    return 0;
}

int fillLabS(VipsRegion* out, void*, void*, void*, gboolean*)
{
    const VipsRect& r = out->valid;
    const int bands = out->im->Bands;
    const int colour = std::min(bands, 3);
    constexpr int16_t kLabSWhite[3] = {32767, 0, 0};
    const size_t line = VIPS_REGION_SIZEOF_LINE(out);
    for (int y = 0; y < r.height; ++y) {
        auto* p = reinterpret_cast<int16_t*>(VIPS_REGION_ADDR(out, r.left, r.top + y));
        // The length is in bytes although p points to samples. Two bytes of 255 make 0xFFFF, which
        // reads as -1 in these signed samples.
        std::memset(p, 255, line);
        // p advances by samples, so a step of bands covers a whole pixel of 2 * bands bytes.
        for (int x = 0; x < r.width; ++x, p += bands)
            std::memcpy(p, kLabSWhite, sizeof(int16_t) * size_t(colour));
    }
    return 0;
}

int qel_white_lab_op_build(VipsObject* object)
{
    QelWhiteLab* white = reinterpret_cast<QelWhiteLab*>(object);
    const qelvips::Canvas& c = white->canvas;
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_white_lab_op_parent_class)->build(object))
        return -1;

    if (c.width < 0 || c.height < 0) {
        vips_error("qel_whiteLab", "%s", " bad parameter");
        return -1;
    }
    // Tested before the depth, so an unknown coding is refused at 16 bits too, where the coding
    // has no effect on the result.
    if (white->coding != VIPS_CODING_NONE && white->coding != VIPS_CODING_LABQ) {
        vips_error("qel_whiteLab", "%s", "unknown coding type");
        return -1;
    }
    if (c.depth != 0 && c.depth != 8 && c.depth != 16) {
        vips_error("qel_white", "%s", " incorrect depth");
        return -1;
    }
    if (!qelvips::SizeSupported("qel_whiteLab", c.width, c.height, c.bands))
        return -1;
    // LabS has no packed form: at 16 bits the coding asked for is dropped.
    if (c.depth == 16)
        return qelvips::GenerateCanvas(c, VIPS_FORMAT_SHORT, VIPS_CODING_NONE, VIPS_INTERPRETATION_LABS, fillLabS);
    // Depths 0 and 8 both end here. The interpretation is Lab with either coding; only the coding
    // in the header tells packed from plain bytes.
    return qelvips::GenerateCanvas(c, VIPS_FORMAT_UCHAR, VipsCoding(white->coding), VIPS_INTERPRETATION_LAB,
                                   fillLabQ);
}

void qel_white_lab_op_class_init(QelWhiteLabClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_whiteLab";
    object_class->description = "a plain white Lab image, LabQ or uncoded at 8 bits, LabS at 16";
    object_class->build = qel_white_lab_op_build;

    qelvips::DeclareCanvasArguments(object_class, G_STRUCT_OFFSET(QelWhiteLab, canvas), 6);
    // Position 5 puts coding between bands and depth, as qel_whiteLab passes them. The full int
    // range lets other values reach build, which refuses them with its own message.
    VIPS_ARG_INT(klass, "coding", 5, "Coding", "VIPS_CODING_NONE or VIPS_CODING_LABQ",
                 VIPS_ARGUMENT_REQUIRED_INPUT, G_STRUCT_OFFSET(QelWhiteLab, coding), INT_MIN, INT_MAX, 0);
}

void qel_white_lab_op_init(QelWhiteLab*) {}

} // namespace

extern "C" int qel_whiteLab(VipsImage* out, int width, int height, int bands, int coding, int depth,
                            double xres, double yres)
{
    // Makes the type known to GObject first, since vips_call finds the operation by its nickname.
    qel_white_lab_op_get_type();
    VipsImage* result = nullptr;
    if (vips_call("qel_whiteLab", &result, width, height, bands, coding, depth, xres, yres, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
