// The plain "white" canvases of the uncoded colour types: every byte of every
// pixel 255 (so 65535 in 16-bit samples), the empty paper of grey, RGB and
// multichannel images and the no-ink value of CMYK. One operation, "qel_white",
// serves the four entries; they differ in the depths they accept and in the
// interpretation of the header.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"

#include <climits>
#include <cstring>

namespace {

// Builds an image filled with 255 bytes as a libvips operation and hands it to the caller's image.
// The four C entries differ only in the kind they give runWhite, which registers the operation,
// calls it by name and passes the result on. The build step checks the sizes and the depth for
// that kind, then leaves the pixels to fillWhite, which libvips calls region by region. The fill
// reads no settings, so regions can be filled in any order.
enum WhiteKind { kMultiband = 0, kGrey = 1, kRgb = 2, kCmyk = 3 };

struct QelWhite {
    VipsOperation parent_instance;
    qelvips::Canvas canvas;
    int kind;
};

struct QelWhiteClass {
    VipsOperationClass parent_class;
};

// Also defines qel_white_op_parent_class, through which build reaches the base class, and
// qel_white_op_get_type, which runWhite needs.
G_DEFINE_TYPE(QelWhite, qel_white_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_white_op_get_type)

// Every byte of the region 255: one fill a line.
int fillWhite(VipsRegion* out, void*, void*, void*, gboolean*)
{
    const VipsRect& r = out->valid;
    const size_t line = VIPS_REGION_SIZEOF_LINE(out);
    // The address is taken anew for each line, because the lines of a region need not follow one
    // another without gaps in memory.
    for (int y = 0; y < r.height; ++y)
        std::memset(VIPS_REGION_ADDR(out, r.left, r.top + y), 255, line);
    return 0;
}

// Depth 0 is accepted for each kind and gives 8-bit samples, like depth 8. The low depths 1, 2 and
// 4 are a matter of the multiband kind, except that grey takes 1 as well.
bool depthAccepted(int kind, int depth)
{
    switch (kind) {
    case kMultiband:
        return depth == 0 || depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kGrey:
        return depth == 0 || depth == 1 || depth == 8 || depth == 16;
    default:
        return depth == 0 || depth == 8 || depth == 16;
    }
}

// The depth changes the tag of grey and RGB only; CMYK and multiband keep one interpretation for
// both sample sizes.
VipsInterpretation interpretationOf(int kind, bool sixteen)
{
    switch (kind) {
    case kGrey:
        return sixteen ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W;
    case kRgb:
        return sixteen ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_RGB;
    case kCmyk:
        return VIPS_INTERPRETATION_CMYK;
    default:
        return VIPS_INTERPRETATION_MULTIBAND;
    }
}

int qel_white_op_build(VipsObject* object)
{
    QelWhite* white = reinterpret_cast<QelWhite*>(object);
    const qelvips::Canvas& c = white->canvas;
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_white_op_parent_class)->build(object))
        return -1;

    const bool checksBands = white->kind == kMultiband || white->kind == kGrey;
    if (c.width < 0 || c.height < 0 || (checksBands && c.bands < 0)) {
        vips_error("qel_white", "%s", " bad parameter");
        return -1;
    }
    if (!depthAccepted(white->kind, c.depth)) {
        vips_error("qel_white", "%s", " incorrect depth");
        return -1;
    }
    if (!qelvips::SizeSupported("qel_white", c.width, c.height, c.bands))
        return -1;
    // Only depth 16 widens the samples. The other accepted depths use one byte a sample, so a grey
    // canvas of depth 1 is not bit-packed and its white is 255, not 1.
    const bool sixteen = c.depth == 16;
    return qelvips::GenerateCanvas(c, sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                                   interpretationOf(white->kind, sixteen), fillWhite);
}

void qel_white_op_class_init(QelWhiteClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_white";
    object_class->description = "a plain white image of an uncoded colour type";
    object_class->build = qel_white_op_build;

    qelvips::DeclareCanvasArguments(object_class, G_STRUCT_OFFSET(QelWhite, canvas), 5);
    // vips_call takes the required arguments in the order of these positions, so kind, at 8, has
    // to be the last value runWhite passes.
    VIPS_ARG_INT(klass, "kind", 8, "Kind", "0 multiband, 1 grey, 2 RGB, 3 CMYK", VIPS_ARGUMENT_REQUIRED_INPUT,
                 G_STRUCT_OFFSET(QelWhite, kind), kMultiband, kCmyk, kMultiband);
}

void qel_white_op_init(QelWhite*) {}

int runWhite(VipsImage* out, int width, int height, int bands, int depth, double xres, double yres,
             WhiteKind kind)
{
    // Registers the type before the call below looks it up by its nickname; without this the first
    // call could find no such operation.
    qel_white_op_get_type();
    VipsImage* result = nullptr;
    if (vips_call("qel_white", &result, width, height, bands, depth, xres, yres, int(kind), nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}

} // namespace

extern "C" {

int qel_white(VipsImage* out, int width, int height, int bands, int depth, double xres, double yres)
{
    return runWhite(out, width, height, bands, depth, xres, yres, kMultiband);
}

int qel_whiteBW(VipsImage* out, int width, int height, int bands, int depth, double xres, double yres)
{
    return runWhite(out, width, height, bands, depth, xres, yres, kGrey);
}

int qel_whiteRgb(VipsImage* out, int width, int height, int bands, int depth, double xres, double yres)
{
    return runWhite(out, width, height, bands, depth, xres, yres, kRgb);
}

int qel_whiteCmyk(VipsImage* out, int width, int height, int bands, int depth, double xres, double yres)
{
    return runWhite(out, width, height, bands, depth, xres, yres, kCmyk);
}

} // extern "C"
