// "qeltiffload": the system's TIFF reader as a libvips file loader. Every
// TIFF, stripped or tiled, is read with random access through the process's
// pixel cache (QelTiffPixelCache.h), whatever access the caller asks for: a
// sequential load would put libvips' line caches in front of it and have
// the operations below it (a placement's reduction) keep lines of the
// source's whole width for each of their workers. The file opened before
// the header (when libvips asks for the loader's flags) is the one the
// header is then read from: a load opens and parses the file once.

#include "QelTiff.h"
#include "QelTiffFormat.h"

namespace {

struct VipsForeignLoadQelTiff {
    VipsForeignLoad parent_object;
    char* filename;
    int page;
    // The file as getFlags opened it, until header reads from it.
    qelvips::TiffOpenFile* opened;
    // The read's source in the pixel cache, named on the image by header,
    // until the read of the pixels takes it over.
    uint64_t cacheSource;
};

using VipsForeignLoadQelTiffClass = VipsForeignLoadClass;

G_DEFINE_TYPE(VipsForeignLoadQelTiff, qel_tiffload, VIPS_TYPE_FOREIGN_LOAD)

VipsForeignFlags getFlagsFilename(const char*)
{
    return VIPS_FOREIGN_PARTIAL;
}

// Asked before the header: the file opened here stays open for it.
VipsForeignFlags getFlags(VipsForeignLoad* load)
{
    auto* tiff = reinterpret_cast<VipsForeignLoadQelTiff*>(load);
    qelvips::TiffCloseFile(tiff->opened);
    bool tiled = false;
    tiff->opened = qelvips::TiffOpenFirstDirectory(tiff->filename, &tiled);
    return VIPS_FOREIGN_PARTIAL;
}

void dispose(GObject* object)
{
    auto* tiff = reinterpret_cast<VipsForeignLoadQelTiff*>(object);
    qelvips::TiffCloseFile(tiff->opened);
    tiff->opened = nullptr;
    qelvips::TiffDropCacheSource(tiff->cacheSource);
    tiff->cacheSource = 0;
    G_OBJECT_CLASS(qel_tiffload_parent_class)->dispose(object);
}

gboolean isA(const char* filename)
{
    return qelvips__istiff(filename);
}

// The image handed out names its read's source in the pixel cache before
// its pixels are read (qelvips::TiffReadAnew).
int header(VipsForeignLoad* load)
{
    auto* tiff = reinterpret_cast<VipsForeignLoadQelTiff*>(load);
    int result = 0;
    if (qelvips::TiffOpenFile* opened = tiff->opened) {
        tiff->opened = nullptr;
        result = qelvips::TiffReadHeader(opened, load->out, tiff->page);
    } else {
        result = qelvips__tiff_read_header(tiff->filename, load->out, tiff->page);
    }
    if (result == 0 && !tiff->cacheSource)
        tiff->cacheSource = qelvips::TiffNameCacheSource(load->out);
    return result;
}

int loadPixels(VipsForeignLoad* load)
{
    auto* tiff = reinterpret_cast<VipsForeignLoadQelTiff*>(load);
    return qelvips::TiffReadInto(tiff->filename, load->real, tiff->page, &tiff->cacheSource);
}

const char* kSuffixes[] = {".tif", ".tiff", nullptr};

void qel_tiffload_class_init(VipsForeignLoadQelTiffClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    VipsForeignLoadClass* load_class = VIPS_FOREIGN_LOAD_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    gobject_class->dispose = dispose;
    object_class->nickname = "qeltiffload";
    object_class->description = "load tiff from file";
    foreign_class->priority = 1000;
    foreign_class->suffs = kSuffixes;
    load_class->is_a = isA;
    load_class->get_flags_filename = getFlagsFilename;
    load_class->get_flags = getFlags;
    load_class->header = header;
    load_class->load = loadPixels;

    VIPS_ARG_STRING(klass, "filename", 1, "Filename", "Filename to load from", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(VipsForeignLoadQelTiff, filename), nullptr);
    VIPS_ARG_INT(klass, "page", 10, "Page", "Load this page from the file", VIPS_ARGUMENT_OPTIONAL_INPUT,
                 G_STRUCT_OFFSET(VipsForeignLoadQelTiff, page), 0, 100000, 0);
}

void qel_tiffload_init(VipsForeignLoadQelTiff* tiff)
{
    tiff->opened = nullptr;
    tiff->cacheSource = 0;
}

} // namespace

extern "C" GType vips_foreign_load_qeltiff_get_type()
{
    return qel_tiffload_get_type();
}
