// "psdload" and "qelpsdsave": the engine's PSD and PSB loader and saver as
// libvips foreign classes, ahead of libvips' own codecs; "psd", the class of
// libvips' older format interface, whose names carry options after a colon
// (PSD takes none).

#include "QelFormatOptions.h"
#include "QelPsd.h"
#include "QelTiffFormat.h"

#include <string>

namespace {

struct VipsForeignLoadPsd {
    VipsForeignLoad parent_object;
    char* filename;
};

using VipsForeignLoadPsdClass = VipsForeignLoadClass;

G_DEFINE_TYPE(VipsForeignLoadPsd, qel_psdload, VIPS_TYPE_FOREIGN_LOAD)

int header(VipsForeignLoad* load)
{
    return qelvips__psd_read_header(reinterpret_cast<VipsForeignLoadPsd*>(load)->filename, load->out);
}

int loadPixels(VipsForeignLoad* load)
{
    return qelvips__psd_read(reinterpret_cast<VipsForeignLoadPsd*>(load)->filename, load->real);
}

const char* kSuffixes[] = {".psd", ".psb", nullptr};

void qel_psdload_class_init(VipsForeignLoadPsdClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    VipsForeignLoadClass* load_class = VIPS_FOREIGN_LOAD_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "psdload";
    object_class->description = "load psd from file";
    foreign_class->priority = 1000;
    foreign_class->suffs = kSuffixes;
    load_class->is_a = qel_ispsd;
    load_class->get_flags_filename = qelvips::SequentialFileFlags;
    load_class->get_flags = qelvips::SequentialLoadFlags;
    load_class->header = header;
    load_class->load = loadPixels;
    VIPS_ARG_STRING(klass, "filename", 1, "Filename", "Filename to load from", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(VipsForeignLoadPsd, filename), nullptr);
}

void qel_psdload_init(VipsForeignLoadPsd*) {}

struct VipsForeignSavePsd {
    VipsForeignSave parent_object;
    char* filename;
    double xres;
    double yres;
};

using VipsForeignSavePsdClass = VipsForeignSaveClass;

G_DEFINE_TYPE(VipsForeignSavePsd, qel_psdsave, VIPS_TYPE_FOREIGN_SAVE)

#define UC VIPS_FORMAT_UCHAR
#define US VIPS_FORMAT_USHORT
#define SS VIPS_FORMAT_SHORT
#define FL VIPS_FORMAT_FLOAT
VipsBandFormat kFormatTable[10] = {UC, UC, US, SS, US, US, FL, FL, FL, FL};
#undef UC
#undef US
#undef SS
#undef FL

int build(VipsObject* object)
{
    auto* save = reinterpret_cast<VipsForeignSave*>(object);
    auto* psd = reinterpret_cast<VipsForeignSavePsd*>(object);
    if (VIPS_OBJECT_CLASS(qel_psdsave_parent_class)->build(object))
        return -1;
    return qelvips__psd_write(save->ready, psd->filename, psd->xres, psd->yres);
}

void qel_psdsave_class_init(VipsForeignSavePsdClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    VipsForeignSaveClass* save_class = VIPS_FOREIGN_SAVE_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qelpsdsave";
    object_class->description = "save image to psd file";
    object_class->build = build;
    foreign_class->priority = 1000;
    foreign_class->suffs = kSuffixes;
    save_class->saveable = VIPS_SAVEABLE_ANY;
    save_class->format_table = kFormatTable;
    save_class->coding[VIPS_CODING_LABQ] = TRUE;
    using S = VipsForeignSavePsd;
    VIPS_ARG_STRING(klass, "filename", 1, "Filename", "Filename to save to", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(S, filename), nullptr);
    VIPS_ARG_DOUBLE(klass, "xres", 16, "Xres", "Horizontal resolution in pixels/mm", VIPS_ARGUMENT_OPTIONAL_INPUT,
                    G_STRUCT_OFFSET(S, xres), 0, 1000000, 0);
    VIPS_ARG_DOUBLE(klass, "yres", 16, "Yres", "Vertical resolution in pixels/mm", VIPS_ARGUMENT_OPTIONAL_INPUT,
                    G_STRUCT_OFFSET(S, yres), 0, 1000000, 0);
}

void qel_psdsave_init(VipsForeignSavePsd*) {}

struct VipsFormatPsd {
    VipsFormat parent_object;
};

using VipsFormatPsdClass = VipsFormatClass;

G_DEFINE_TYPE(VipsFormatPsd, qel_psdformat, VIPS_TYPE_FORMAT)

VipsFormatFlags psd_flags(const char*)
{
    return VIPS_FORMAT_NONE;
}

void qel_psdformat_class_init(VipsFormatPsdClass* klass)
{
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsFormatClass* format_class = VIPS_FORMAT_CLASS(klass);
    object_class->nickname = "psd";
    object_class->description = "PSD";
    format_class->is_a = qel_ispsd;
    format_class->load = qel_psd2vips;
    format_class->save = qel_vips2psd;
    format_class->get_flags = psd_flags;
    format_class->priority = 1;
    format_class->suffs = kSuffixes;
}

void qel_psdformat_init(VipsFormatPsd*) {}

} // namespace

extern "C" {

GType vips_foreign_load_psd_get_type()
{
    return qel_psdload_get_type();
}

GType vips_foreign_save_psd_get_type()
{
    return qel_psdsave_get_type();
}

GType vips_format_psd_get_type()
{
    return qel_psdformat_get_type();
}

int qel_psd2vips(const char* name, VipsImage* out)
{
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    VipsImage* image = vips_image_new_from_file(file.c_str(), nullptr);
    if (!image)
        return -1;
    const int result = vips_image_write(image, out);
    g_object_unref(image);
    return result;
}

int qel_vips2psd(VipsImage* in, const char* name)
{
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    const char* saver = vips_foreign_find_save(file.c_str());
    if (!saver)
        return -1;
    return vips_call(saver, in, file.c_str(), "xres", in->Xres * 25.4, "yres", in->Yres * 25.4, nullptr);
}

} // extern "C"
