// "qeljpegload" and "qeljpegload_buffer": the system's JPEG reader as libvips
// loaders. A sequential read decodes the lines as they are asked for; random
// access decodes the image into memory when pixels are first needed.

#include "QelFormatOptions.h"
#include "QelJpeg.h"
#include "QelJpegFormat.h"

namespace {

struct VipsForeignLoadQelJpeg {
    VipsForeignLoad parent_object;
    int shrink;
    gboolean fail;
};

using VipsForeignLoadQelJpegClass = VipsForeignLoadClass;

G_DEFINE_ABSTRACT_TYPE(VipsForeignLoadQelJpeg, qel_jpegload_base, VIPS_TYPE_FOREIGN_LOAD)

int baseBuild(VipsObject* object)
{
    auto* jpeg = reinterpret_cast<VipsForeignLoadQelJpeg*>(object);
    if (jpeg->shrink != 1 && jpeg->shrink != 2 && jpeg->shrink != 4 && jpeg->shrink != 8) {
        vips_error("VipsFormatLoadJpeg", "bad shrink factor %d", jpeg->shrink);
        return -1;
    }
    return VIPS_OBJECT_CLASS(qel_jpegload_base_parent_class)->build(object);
}

VipsForeignFlags sequential(VipsForeignLoad* load)
{
    return qelvips::TopDownLoadFlags(load, VIPS_FOREIGN_SEQUENTIAL);
}

VipsForeignFlags sequentialFile(const char*)
{
    return VIPS_FOREIGN_SEQUENTIAL;
}

void qel_jpegload_base_class_init(VipsForeignLoadQelJpegClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    VipsForeignLoadClass* load_class = VIPS_FOREIGN_LOAD_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qeljpegload_base";
    object_class->description = "load jpeg";
    object_class->build = baseBuild;
    foreign_class->priority = 1000;
    load_class->get_flags = sequential;
    load_class->get_flags_filename = sequentialFile;

    VIPS_ARG_INT(klass, "shrink", 10, "Shrink", "Shrink factor on load", VIPS_ARGUMENT_OPTIONAL_INPUT,
                 G_STRUCT_OFFSET(VipsForeignLoadQelJpeg, shrink), 1, 16, 1);
    VIPS_ARG_BOOL(klass, "fail", 11, "Fail", "Fail on first warning", VIPS_ARGUMENT_OPTIONAL_INPUT,
                  G_STRUCT_OFFSET(VipsForeignLoadQelJpeg, fail), FALSE);
}

void qel_jpegload_base_init(VipsForeignLoadQelJpeg* jpeg)
{
    jpeg->shrink = 1;
}

// --- file ---------------------------------------------------------------------------
struct VipsForeignLoadQelJpegFile {
    VipsForeignLoadQelJpeg parent_object;
    char* filename;
    // A std::atomic<bool> whose raising ends the read (may be null).
    void* stop;
};

using VipsForeignLoadQelJpegFileClass = VipsForeignLoadQelJpegClass;

G_DEFINE_TYPE(VipsForeignLoadQelJpegFile, qel_jpegload_file, qel_jpegload_base_get_type())

gboolean isA(const char* filename)
{
    return qelvips__isjpeg(filename);
}

int fileHeader(VipsForeignLoad* load)
{
    auto* f = reinterpret_cast<VipsForeignLoadQelJpegFile*>(load);
    return qelvips__jpeg_read_file(f->filename, load->out, 1, f->parent_object.shrink, f->parent_object.fail);
}

int fileLoad(VipsForeignLoad* load)
{
    auto* f = reinterpret_cast<VipsForeignLoadQelJpegFile*>(load);
    return qelvips::JpegReadFile(f->filename, load->real, f->parent_object.shrink, f->parent_object.fail,
                                 static_cast<const std::atomic<bool>*>(f->stop));
}

const char* kSuffixes[] = {".jpg", ".jpeg", ".jpe", nullptr};

void qel_jpegload_file_class_init(VipsForeignLoadQelJpegFileClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    VipsForeignLoadClass* load_class = VIPS_FOREIGN_LOAD_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qeljpegload";
    object_class->description = "load jpeg from file";
    foreign_class->suffs = kSuffixes;
    load_class->is_a = isA;
    load_class->header = fileHeader;
    load_class->load = fileLoad;
    VIPS_ARG_STRING(klass, "filename", 1, "Filename", "Filename to load from", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(VipsForeignLoadQelJpegFile, filename), nullptr);
    VIPS_ARG_POINTER(klass, "stop", 20, "Stop", "Flag that ends the read once raised",
                     VIPS_ARGUMENT_OPTIONAL_INPUT, G_STRUCT_OFFSET(VipsForeignLoadQelJpegFile, stop));
}

void qel_jpegload_file_init(VipsForeignLoadQelJpegFile*) {}

// --- buffer -------------------------------------------------------------------------
struct VipsForeignLoadQelJpegBuffer {
    VipsForeignLoadQelJpeg parent_object;
    VipsBlob* blob;
};

using VipsForeignLoadQelJpegBufferClass = VipsForeignLoadQelJpegClass;

G_DEFINE_TYPE(VipsForeignLoadQelJpegBuffer, qel_jpegload_buffer, qel_jpegload_base_get_type())

int bufferRead(VipsForeignLoad* load, VipsImage* out, int headerOnly)
{
    auto* b = reinterpret_cast<VipsForeignLoadQelJpegBuffer*>(load);
    size_t length = 0;
    const void* data = vips_blob_get(b->blob, &length);
    return qelvips__jpeg_read_buffer(data, length, out, headerOnly, b->parent_object.shrink, b->parent_object.fail);
}

int bufferHeader(VipsForeignLoad* load)
{
    return bufferRead(load, load->out, 1);
}

int bufferLoad(VipsForeignLoad* load)
{
    return bufferRead(load, load->real, 0);
}

void qel_jpegload_buffer_class_init(VipsForeignLoadQelJpegBufferClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignLoadClass* load_class = VIPS_FOREIGN_LOAD_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qeljpegload_buffer";
    object_class->description = "load jpeg from buffer";
    load_class->header = bufferHeader;
    load_class->load = bufferLoad;
    VIPS_ARG_BOXED(klass, "buffer", 1, "Buffer", "Buffer to load from", VIPS_ARGUMENT_REQUIRED_INPUT,
                   G_STRUCT_OFFSET(VipsForeignLoadQelJpegBuffer, blob), VIPS_TYPE_BLOB);
}

void qel_jpegload_buffer_init(VipsForeignLoadQelJpegBuffer*) {}

} // namespace

extern "C" {

GType vips_foreign_load_qeljpeg_get_type()
{
    return qel_jpegload_base_get_type();
}

GType vips_foreign_load_qeljpeg_file_get_type()
{
    return qel_jpegload_file_get_type();
}

GType vips_foreign_load_qeljpeg_buffer_get_type()
{
    return qel_jpegload_buffer_get_type();
}

} // extern "C"
