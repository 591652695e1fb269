// "qel_expand": enlargement by horizontal and vertical factors of at least 1,
// not necessarily whole, by pixel replication. Each output region maps its
// columns and rows evenly onto the source rectangle it needs, with integer
// stepping, so no sample is interpolated.

#include "QelOperation.h"
#include "QelOperationClasses.h"
#include "QelOperations.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kLargest = 1073741823.5;
constexpr double kLowCoord = -1247483648.0;
constexpr double kHighCoord = 1247483647.0;

struct QelExpand {
    VipsOperation parent_instance;
    VipsImage* in;
    VipsImage* out;
    double xfactor;
    double yfactor;
};

struct QelExpandClass {
    VipsOperationClass parent_class;
};

G_DEFINE_TYPE(QelExpand, qel_expand_op, VIPS_TYPE_OPERATION)
QEL_LIST_OPERATION_CLASS(qel_expand_op_get_type)

double roundUp(double v)
{
    return v >= 0 ? std::ceil(v) : std::ceil(v - 0.99999);
}

bool inRange(double v)
{
    const double t = std::trunc(v);
    return t >= kLowCoord && t <= kHighCoord;
}

// Copies the W x H output region from the source rectangle with integer
// stepping; `pixel` bytes a pixel.
void replicate(VipsRegion* out, VipsRegion* in, const VipsRect& source, size_t pixel)
{
    const VipsRect& r = out->valid;
    const int sw = source.width, sh = source.height;
    int sy = source.top, rowRemainder = 0;
    for (int i = 0; i < r.height; ++i) {
        const VipsPel* from = VIPS_REGION_ADDR(in, source.left, sy);
        VipsPel* to = VIPS_REGION_ADDR(out, r.left, r.top + i);
        int sx = 0, columnRemainder = 0;
        for (int j = 0; j < r.width; ++j) {
            std::memcpy(to + size_t(j) * pixel, from + size_t(sx) * pixel, pixel);
            sx += sw / r.width;
            columnRemainder += sw % r.width;
            if (columnRemainder >= r.width) {
                columnRemainder -= r.width;
                ++sx;
            }
        }
        sy += sh / r.height;
        rowRemainder += sh % r.height;
        if (rowRemainder >= r.height) {
            rowRemainder -= r.height;
            ++sy;
        }
    }
}

int generate(VipsRegion* out, void* sequence, void*, void* b, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    const auto& op = *static_cast<const QelExpand*>(b);
    const VipsRect& r = out->valid;
    const double left = std::floor(r.left / op.xfactor), top = std::floor(r.top / op.yfactor);
    const double right = roundUp((r.left + r.width) / op.xfactor);
    const double bottom = roundUp((r.top + r.height) / op.yfactor);
    if (!inRange(left) || !inRange(top) || !inRange(right) || !inRange(bottom))
        return -1;
    const VipsRect source{int(left), int(top), int(right) - int(left), int(bottom) - int(top)};
    switch (op.in->BandFmt) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_CHAR:
    case VIPS_FORMAT_USHORT:
    case VIPS_FORMAT_SHORT:
    case VIPS_FORMAT_UINT:
    case VIPS_FORMAT_INT:
        break;
    default:
        vips_error("qel_expand", "%s", " unsupported input format");
        return -1;
    }
    if (vips_region_prepare(in, &source))
        return -1;
    replicate(out, in, source, VIPS_IMAGE_SIZEOF_PEL(op.in));
    return 0;
}

int qel_expand_op_build(VipsObject* object)
{
    auto* op = reinterpret_cast<QelExpand*>(object);
    g_object_set(object, "out", vips_image_new(), nullptr);
    if (VIPS_OBJECT_CLASS(qel_expand_op_parent_class)->build(object))
        return -1;
    VipsImage* in = op->in;
    if (in->Coding != VIPS_CODING_NONE && in->Coding != VIPS_CODING_LABQ) {
        vips_error("qel_expand", "%s", "unknown coding type");
        return -1;
    }
    if (op->xfactor < 1.0 || op->yfactor < 1.0) {
        vips_error("qel_expand", "%s", "zoom factors should be >= 1.0");
        return -1;
    }
    const double width = in->Xsize * op->xfactor, height = in->Ysize * op->yfactor;
    if (width > kLargest || height > kLargest) {
        vips_error("qel_expand", "%s", "zoom factors too large");
        return -1;
    }
    if (op->xfactor == 1.0 && op->yfactor == 1.0)
        return vips_image_write(in, op->out);
    if (vips_image_pio_input(in) || vips_image_pipelinev(op->out, VIPS_DEMAND_STYLE_FATSTRIP, in, nullptr))
        return -1;
    op->out->Xsize = int(width);
    op->out->Ysize = int(height);
    return vips_image_generate(op->out, vips_start_one, generate, vips_stop_one, in, op);
}

void qel_expand_op_class_init(QelExpandClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qel_expand";
    object_class->description = "enlarge by non-integral factors by pixel replication";
    object_class->build = qel_expand_op_build;
    VIPS_ARG_IMAGE(klass, "in", 1, "Input", "Input image", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(QelExpand, in));
    VIPS_ARG_IMAGE(klass, "out", 2, "Output", "Output image", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(QelExpand, out));
    VIPS_ARG_DOUBLE(klass, "xfactor", 3, "X factor", "Horizontal factor", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(QelExpand, xfactor), -1e300, 1e300, 1.0);
    VIPS_ARG_DOUBLE(klass, "yfactor", 4, "Y factor", "Vertical factor", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(QelExpand, yfactor), -1e300, 1e300, 1.0);
}

void qel_expand_op_init(QelExpand*) {}

} // namespace

extern "C" int qel_expand(VipsImage* in, VipsImage* out, double xfactor, double yfactor)
{
    qel_expand_op_get_type();
    VipsImage* result = nullptr;
    if (!in || !out || vips_call("qel_expand", in, &result, xfactor, yfactor, nullptr))
        return -1;
    return qelvips::WriteResult(result, out);
}
