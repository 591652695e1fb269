// The older format class "jpeg" and its entries: file names carry options
// after a colon, which qel_jpeg2vips and qel_vips2jpeg turn into the
// properties of "qeljpegload" and "qeljpegsave".

#include "QelFormatOptions.h"
#include "QelJpegFormat.h"
#include "QelThreadHandOff.h"
#include "QelTiffFormat.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct VipsFormatQelJpeg {
    VipsFormat parent_object;
};

using VipsFormatQelJpegClass = VipsFormatClass;

G_DEFINE_TYPE(VipsFormatQelJpeg, qel_jpegformat, VIPS_TYPE_FORMAT)

gboolean isjpeg(const char* name)
{
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    return vips_foreign_is_a("qeljpegload", file.c_str());
}

const char* kSuffixes[] = {".jpg", ".jpeg", ".jpe", nullptr};

void qel_jpegformat_class_init(VipsFormatQelJpegClass* klass)
{
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsFormatClass* format_class = VIPS_FORMAT_CLASS(klass);
    object_class->nickname = "jpeg";
    object_class->description = "JPEG";
    format_class->is_a = isjpeg;
    format_class->load = qel_jpeg2vips;
    format_class->save = qel_vips2jpeg;
    format_class->priority = 1;
    format_class->suffs = kSuffixes;
}

void qel_jpegformat_init(VipsFormatQelJpeg*) {}

} // namespace

extern "C" {

GType vips_format_qeljpeg_get_type()
{
    return qel_jpegformat_get_type();
}

int qel_jpeg2vips(const char* name, VipsImage* out)
{
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    const std::vector<std::string> parts = qelvips::CommaOptions(options);
    int shrink = 1;
    gboolean fail = FALSE;
    if (!parts.empty() && !parts[0].empty()) {
        shrink = std::atoi(parts[0].c_str());
        if (shrink != 1 && shrink != 2 && shrink != 4 && shrink != 8) {
            vips_error("qel_jpeg2vips", "bad shrink factor %d", shrink);
            return -1;
        }
    }
    if (parts.size() > 1 && parts[1].rfind("fail", 0) == 0)
        fail = TRUE;
    VipsImage* image = vips_image_new_from_file(file.c_str(), "shrink", shrink, "fail", fail, nullptr);
    if (!image)
        return -1;
    const int result = vips_image_write(image, out);
    g_object_unref(image);
    return result;
}

int qel_vips2jpeg(VipsImage* in, const char* name)
{
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    const std::vector<std::string> parts = qelvips::CommaOptions(options);
    int q = 75;
    const char* profile = nullptr;
    if (!parts.empty() && !parts[0].empty())
        q = std::atoi(parts[0].c_str());
    if (parts.size() > 1 && !parts[1].empty())
        profile = parts[1].c_str();
    if (parts.size() > 2) {
        vips_error("qel_vips2jpeg", "unknown extra options \"%s\"", parts[2].c_str());
        return -1;
    }
    // The file saver chosen for the name ("qeljpegsave" for JPEG names);
    // libvips' own save-to-file would prefer its stream savers.
    const char* saver = vips_foreign_find_save(file.c_str());
    if (!saver)
        return -1;
    return profile ? vips_call(saver, in, file.c_str(), "Q", q, "profile", profile, nullptr)
                   : vips_call(saver, in, file.c_str(), "Q", q, nullptr);
}

int qel_bufjpeg2vips(void* buf, size_t len, VipsImage* out)
{
    // The system's reader, as for files: libvips' own would hold CMYK ink
    // the other way round from every engine image.
    vips_foreign_load_qeljpeg_buffer_get_type();
    VipsBlob* blob = vips_blob_new(nullptr, buf, len);
    VipsImage* image = nullptr;
    const int loaded = vips_call("qeljpegload_buffer", blob, &image, nullptr);
    vips_area_unref(VIPS_AREA(blob));
    if (loaded)
        return -1;
    const int result = vips_image_write(image, out);
    g_object_unref(image);
    return result;
}

int qel_vips2bufjpeg(VipsImage* in, VipsImage* out, int qfac, char** obuf, int* olen)
{
    // The system's writer, as for files (libvips' own would invert CMYK).
    vips_foreign_save_qeljpeg_buffer_get_type();
    VipsBlob* blob = nullptr;
    if (vips_call("qeljpegsave_buffer", in, &blob, "Q", qfac, nullptr))
        return -1;
    size_t len = 0;
    const void* data = vips_blob_get(blob, &len);
    void* buf = g_memdup2(data, len);
    vips_area_unref(VIPS_AREA(blob));
    if (out)
        g_signal_connect(out, "close", G_CALLBACK(+[](VipsImage* image, void* b) {
                             qelvips::TakeOverClosing(image);
                             g_free(b);
                         }),
                         buf);
    if (obuf)
        *obuf = static_cast<char*>(buf);
    if (olen)
        *olen = int(len);
    if (!out && !obuf)
        g_free(buf);
    return 0;
}

int qel_vips2mimejpeg(VipsImage* in, int qfac)
{
    vips_foreign_save_qeljpeg_mime_get_type();
    return vips_call("qeljpegsave_mime", in, "Q", qfac, nullptr);
}

} // extern "C"
