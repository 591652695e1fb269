// The PNG classes of libvips: the loader "qelpngload" and the savers
// "qelpngsave" and "qelpngsave_buffer" (priority 1000, so libvips prefers
// them for PNG files), and the older format class "png" whose file names
// carry options after a colon.

#include "QelFormatOptions.h"
#include "QelPng.h"
#include "QelThreadHandOff.h"
#include "QelTiffFormat.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// --- loader -------------------------------------------------------------------------
struct VipsForeignLoadQelPng {
    // The parent comes first in the struct, since libvips and GObject reach this object through a
    // pointer to its parent type.
    VipsForeignLoad parent_object;
    // Set through the "filename" property and freed with the object.
    char* filename;
    // A std::atomic<bool> whose raising ends a progressive read (may be null).
    void* stop;
};

using VipsForeignLoadQelPngClass = VipsForeignLoadClass;

// Defines qel_pngload_get_type, whose first call registers the type with GObject. The class and
// init functions below must keep this prefix.
G_DEFINE_TYPE(VipsForeignLoadQelPng, qel_pngload, VIPS_TYPE_FOREIGN_LOAD)

VipsForeignFlags flagsOfFile(const char* filename)
{
    // Sequential tells libvips that lines come from the top once. Partial allows any area to be
    // asked for, which an interlaced file can serve because its reader holds the whole image in
    // memory.
    return qelvips__png_isinterlaced(filename) ? VIPS_FOREIGN_PARTIAL : VIPS_FOREIGN_SEQUENTIAL;
}

// A progressive file decodes its lines once from the top: a sequential read
// passes them on as they come; an interlaced one the reader holds whole.
VipsForeignFlags getFlags(VipsForeignLoad* load)
{
    auto* png = reinterpret_cast<VipsForeignLoadQelPng*>(load);
    return qelvips::TopDownLoadFlags(load, flagsOfFile(png->filename));
}

gboolean isA(const char* filename)
{
    return qelvips__png_ispng(filename);
}

// The random-access reads the loader has handed out, by the number its
// image names (kRandomReadField, carried into the images made of it), each
// with whether its pixels have been decoded; a read goes when its image
// closes. Every member may be called from any thread.
constexpr const char* kRandomReadField = "qel-png-random-read";

// header() adds a read, loadPixels() marks it decoded, and PngHoldsNoPixels() asks about it. The
// image carries only a number, so an image made of it, which inherits the field, can still be
// traced to the read it depends on.
class RandomReads {
public:
    static RandomReads& Instance()
    {
        // Never destroyed: images may still close while the process exits.
        static RandomReads* reads = new RandomReads;
        return *reads;
    }

    // A number for the read of `out`, named on it; 0 where none could be had.
    uint64_t Add(VipsImage* out)
    {
        // The lock covers only the counter and the map. It is released before the image is
        // touched, and the entry already exists by the time the image names its number.
        uint64_t number = 0;
        {
            std::lock_guard<std::mutex> hold(_lock);
            number = _next++;
            _decoded.emplace(number, false);
        }
        // A double holds whole numbers exactly up to 2^53, so the count comes back from the field
        // unchanged.
        vips_image_set_double(out, kRandomReadField, double(number));
        // The number itself travels as the handler's data pointer, so nothing is allocated for it
        // and nothing has to be freed.
        g_signal_connect(out, "close", G_CALLBACK(closed), reinterpret_cast<void*>(uintptr_t(number)));
        return number;
    }

    void Decoded(uint64_t number)
    {
        std::lock_guard<std::mutex> hold(_lock);
        // Looks the number up rather than inserting it: a read whose image has closed must not
        // come back into the map, where no later close would remove it.
        if (const auto at = _decoded.find(number); at != _decoded.end())
            at->second = true;
    }

    // Whether the read `number` is known and has decoded nothing.
    bool HoldsNoPixels(uint64_t number)
    {
        std::lock_guard<std::mutex> hold(_lock);
        const auto at = _decoded.find(number);
        // An unknown number gives false. Once the read's image has closed, an image that still
        // names it is no longer reported as holding no pixels.
        return at != _decoded.end() && !at->second;
    }

private:
    static void closed(VipsImage*, void* number)
    {
        RandomReads& reads = Instance();
        std::lock_guard<std::mutex> hold(reads._lock);
        // Undoes the cast made in Add. Numbers are not used again, so a late question about this
        // one finds nothing rather than another read.
        reads._decoded.erase(uint64_t(reinterpret_cast<uintptr_t>(number)));
    }

    // Guards both the counter and the map.
    std::mutex _lock;
    // Starts at 1, so that 0 can stand for "no read" in randomReadOf and its callers.
    uint64_t _next = 1;
    // An entry is present while the read's own image is open; its value turns true when decoding
    // starts and never turns back.
    std::unordered_map<uint64_t, bool> _decoded;
};

// The read number `image` names; 0 where it names none.
uint64_t randomReadOf(VipsImage* image)
{
    double number = 0;
    // The field's presence is tested first, because asking libvips for a missing field would log
    // an error for what is an ordinary case. Writing the last test as !(number >= 1) also turns
    // away NaN, which must not reach the integer cast.
    if (!image || !vips_image_get_typeof(image, kRandomReadField) ||
        vips_image_get_double(image, kRandomReadField, &number) != 0 || !(number >= 1))
        return 0;
    return uint64_t(number);
}

// Fills load->out with the image's size, format and metadata. With sequential access PngHeader may
// also queue a decode ahead under the address of load->out.
int header(VipsForeignLoad* load)
{
    auto* png = reinterpret_cast<VipsForeignLoadQelPng*>(load);
    const int result = qelvips::PngHeader(png->filename, load->out,
                                          static_cast<const std::atomic<bool>*>(png->stop), load->access);
    // Only a successful random-access read gets a number. A sequential one has none, so
    // PngHoldsNoPixels answers false for it whether or not its lines were read.
    if (result == 0 && load->access == VIPS_ACCESS_RANDOM)
        RandomReads::Instance().Add(load->out);
    return result;
}

// libvips calls this when pixels are first asked for, not when the image is opened; that delay is
// what gives "holds no pixels" a meaning.
int loadPixels(VipsForeignLoad* load)
{
    auto* png = reinterpret_cast<VipsForeignLoadQelPng*>(load);
    // Noted before the decode: a read that fails may hold what it decoded.
    if (const uint64_t number = randomReadOf(load->out))
        RandomReads::Instance().Decoded(number);
    // The pixels go to load->real, while load->out is passed as the owner of a decode ahead. It
    // must be the same image header() gave to PngHeader, since the queued decode is looked up by
    // its address.
    return qelvips::PngRead(png->filename, load->real, static_cast<const std::atomic<bool>*>(png->stop),
                            load->access, load->out);
}

// Ends in null, as libvips expects of a suffix list. The loader, the savers and the older format
// class share it.
const char* kSuffixes[] = {".png", nullptr};

void qel_pngload_class_init(VipsForeignLoadQelPngClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    VipsForeignLoadClass* load_class = VIPS_FOREIGN_LOAD_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qelpngload";
    object_class->description = "load png from file";
    foreign_class->priority = 1000;
    foreign_class->suffs = kSuffixes;
    load_class->is_a = isA;
    // Answers for a bare file name, with no loader object. The get_flags below serves an existing
    // loader and passes the same answer through TopDownLoadFlags.
    load_class->get_flags_filename = flagsOfFile;
    load_class->get_flags = getFlags;
    load_class->header = header;
    load_class->load = loadPixels;
    VIPS_ARG_STRING(klass, "filename", 1, "Filename", "Filename to load from", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(VipsForeignLoadQelPng, filename), nullptr);
    // Only the pointer is kept: the flag belongs to the caller and has to outlive the image, whose
    // lines may be read long after the load call returns.
    VIPS_ARG_POINTER(klass, "stop", 20, "Stop", "Flag that ends the read once raised",
                     VIPS_ARGUMENT_OPTIONAL_INPUT, G_STRUCT_OFFSET(VipsForeignLoadQelPng, stop));
}

void qel_pngload_init(VipsForeignLoadQelPng*) {}

} // namespace

bool qelvips::PngHoldsNoPixels(VipsImage* image)
{
    // The number is 0 for a null image and for one without the field, and both give false.
    const uint64_t number = randomReadOf(image);
    return number != 0 && RandomReads::Instance().HoldsNoPixels(number);
}

namespace {

// --- savers -------------------------------------------------------------------------
struct VipsForeignSaveQelPng {
    // Holds the options common to both savers; the file and buffer savers embed it as their first
    // member and add only their destination.
    VipsForeignSave parent_object;
    int compression;
    gboolean interlace;
};

using VipsForeignSaveQelPngClass = VipsForeignSaveClass;

// Abstract: it cannot be created itself and serves only as the parent of the two savers below.
G_DEFINE_ABSTRACT_TYPE(VipsForeignSaveQelPng, qel_pngsave_base, VIPS_TYPE_FOREIGN_SAVE)

#define UC VIPS_FORMAT_UCHAR
#define US VIPS_FORMAT_USHORT
// uchar, char, ushort, short, uint, int, float, complex, double, dpcomplex
VipsBandFormat kFormatTable[10] = {UC, UC, US, US, US, US, UC, UC, UC, UC};
#undef UC
#undef US

void qel_pngsave_base_class_init(VipsForeignSaveQelPngClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    VipsForeignSaveClass* save_class = VIPS_FOREIGN_SAVE_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qelpngsave_base";
    object_class->description = "save png";
    foreign_class->priority = 1000;
    foreign_class->suffs = kSuffixes;
    save_class->saveable = VIPS_SAVEABLE_RGBA;
    // Indexed by the input's band format, so the writer meets only 8- or 16-bit samples. For
    // example, uint is entry 4 and is cast to ushort, while float is entry 6 and is cast to uchar.
    save_class->format_table = kFormatTable;
    VIPS_ARG_INT(klass, "compression", 6, "Compression", "Compression factor", VIPS_ARGUMENT_OPTIONAL_INPUT,
                 G_STRUCT_OFFSET(VipsForeignSaveQelPng, compression), 0, 9, 6);
    VIPS_ARG_BOOL(klass, "interlace", 7, "Interlace", "Interlace image", VIPS_ARGUMENT_OPTIONAL_INPUT,
                  G_STRUCT_OFFSET(VipsForeignSaveQelPng, interlace), FALSE);
}

void qel_pngsave_base_init(VipsForeignSaveQelPng* png)
{
    // The default given to VIPS_ARG_INT only describes the property and does not fill the field.
    // GObject clears new objects, so without this line a save that names no compression would use
    // 0. Keep the two values equal.
    png->compression = 6;
}

struct VipsForeignSaveQelPngFile {
    VipsForeignSaveQelPng parent_object;
    char* filename;
};

using VipsForeignSaveQelPngFileClass = VipsForeignSaveQelPngClass;

G_DEFINE_TYPE(VipsForeignSaveQelPngFile, qel_pngsave_file, qel_pngsave_base_get_type())

int fileBuild(VipsObject* object)
{
    auto* f = reinterpret_cast<VipsForeignSaveQelPngFile*>(object);
    // The parent's build must run first: it checks the arguments and makes `ready`, the input
    // converted as the base class asked. The image written is `ready`, not the caller's input.
    if (VIPS_OBJECT_CLASS(qel_pngsave_file_parent_class)->build(object))
        return -1;
    return qelvips__png_write(reinterpret_cast<VipsForeignSave*>(object)->ready, f->filename,
                              f->parent_object.compression, f->parent_object.interlace);
}

void qel_pngsave_file_class_init(VipsForeignSaveQelPngFileClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qelpngsave";
    object_class->description = "save image to png file";
    object_class->build = fileBuild;
    VIPS_ARG_STRING(klass, "filename", 1, "Filename", "Filename to save to", VIPS_ARGUMENT_REQUIRED_INPUT,
                    G_STRUCT_OFFSET(VipsForeignSaveQelPngFile, filename), nullptr);
}

void qel_pngsave_file_init(VipsForeignSaveQelPngFile*) {}

struct VipsForeignSaveQelPngBuffer {
    VipsForeignSaveQelPng parent_object;
    VipsBlob* blob;
};

using VipsForeignSaveQelPngBufferClass = VipsForeignSaveQelPngClass;

G_DEFINE_TYPE(VipsForeignSaveQelPngBuffer, qel_pngsave_buffer, qel_pngsave_base_get_type())

int bufferBuild(VipsObject* object)
{
    auto* b = reinterpret_cast<VipsForeignSaveQelPngBuffer*>(object);
    if (VIPS_OBJECT_CLASS(qel_pngsave_buffer_parent_class)->build(object))
        return -1;
    char* obuf = nullptr;
    size_t olen = 0;
    if (qelvips__png_write_buf(reinterpret_cast<VipsForeignSave*>(object)->ready, &obuf, &olen,
                               b->parent_object.compression, b->parent_object.interlace))
        return -1;
    // From here the blob owns the encoded bytes and frees them with its last reference.
    VipsBlob* blob = vips_blob_new(reinterpret_cast<VipsCallbackFn>(vips_area_free_cb), obuf, olen);
    g_object_set(object, "buffer", blob, nullptr);
    // Setting the property took a reference of its own, so the one from vips_blob_new is dropped
    // here; keeping it would leak the buffer.
    vips_area_unref(VIPS_AREA(blob));
    return 0;
}

void qel_pngsave_buffer_class_init(VipsForeignSaveQelPngBufferClass* klass)
{
    GObjectClass* gobject_class = G_OBJECT_CLASS(klass);
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsForeignClass* foreign_class = VIPS_FOREIGN_CLASS(klass);
    gobject_class->set_property = vips_object_set_property;
    gobject_class->get_property = vips_object_get_property;
    object_class->nickname = "qelpngsave_buffer";
    object_class->description = "save image to png buffer";
    object_class->build = bufferBuild;
    // A buffer saver is found by its suffix too.
    foreign_class->suffs = kSuffixes;
    VIPS_ARG_BOXED(klass, "buffer", 1, "Buffer", "Buffer to save to", VIPS_ARGUMENT_REQUIRED_OUTPUT,
                   G_STRUCT_OFFSET(VipsForeignSaveQelPngBuffer, blob), VIPS_TYPE_BLOB);
}

void qel_pngsave_buffer_init(VipsForeignSaveQelPngBuffer*) {}

// --- the older format class ---------------------------------------------------------
struct VipsFormatQelPng {
    VipsFormat parent_object;
};

using VipsFormatQelPngClass = VipsFormatClass;

G_DEFINE_TYPE(VipsFormatQelPng, qel_pngformat, VIPS_TYPE_FORMAT)

gboolean ispng(const char* name)
{
    // Finds the loader by its nickname, so the loader's type must be registered before this can
    // recognise a file.
    return vips_foreign_is_a("qelpngload", name);
}

void qel_pngformat_class_init(VipsFormatQelPngClass* klass)
{
    VipsObjectClass* object_class = VIPS_OBJECT_CLASS(klass);
    VipsFormatClass* format_class = VIPS_FORMAT_CLASS(klass);
    object_class->nickname = "png";
    object_class->description = "PNG";
    format_class->is_a = ispng;
    format_class->header = qel_png2vips_header;
    format_class->load = qel_png2vips;
    format_class->save = qel_vips2png;
    format_class->priority = 1;
    format_class->suffs = kSuffixes;
}

void qel_pngformat_init(VipsFormatQelPng*) {}

// Calls the reader directly rather than through the loader class, so the image has no stop flag
// and no random-read number, and PngHoldsNoPixels gives false for it.
int png2vips(const char* name, VipsImage* out, bool headerOnly)
{
    std::string file, options;
    // The options are split off only to get the plain file name; their text is not used.
    qelvips::SplitFileOptions(name, file, options);
    // A sequential read ("seq") needs nothing else: the reader decodes the
    // whole file at once and writes it into any kind of output image.
    return headerOnly ? qelvips__png_header(file.c_str(), out) : qelvips__png_read(file.c_str(), out);
}

} // namespace

extern "C" {

// Calling this registers the loader, which libvips can find only after that. The getters below do
// the same for their types.
GType vips_foreign_load_qelpng_get_type()
{
    return qel_pngload_get_type();
}

GType vips_foreign_save_qelpng_get_type()
{
    return qel_pngsave_base_get_type();
}

GType vips_foreign_save_qelpng_file_get_type()
{
    return qel_pngsave_file_get_type();
}

GType vips_foreign_save_qelpng_buffer_get_type()
{
    return qel_pngsave_buffer_get_type();
}

GType vips_format_qelpng_get_type()
{
    return qel_pngformat_get_type();
}

int qel_png2vips(const char* name, VipsImage* out)
{
    return png2vips(name, out, false);
}

int qel_png2vips_header(const char* name, VipsImage* out)
{
    return png2vips(name, out, true);
}

int qel_vips2png(VipsImage* in, const char* name)
{
    std::string file, options;
    qelvips::SplitFileOptions(name, file, options);
    const std::vector<std::string> parts = qelvips::CommaOptions(options);
    // For "a.png:9,1" the parts are "9" and "1", giving compression 9 with interlacing; with no
    // parts it is 6 without. Text that is not a number reads as 0.
    const int compression = parts.empty() ? 6 : std::atoi(parts[0].c_str());
    const int interlace = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 0;
    // The file's suffix picks the saver, here and not in advance; a name no saver accepts fails.
    const char* saver = vips_foreign_find_save(file.c_str());
    if (!saver)
        return -1;
    return vips_call(saver, in, file.c_str(), "compression", compression, "interlace", interlace != 0, nullptr);
}

// Who frees the buffer depends on `out`. With `out`, it goes when that image closes, so a pointer
// given through `obuf` is valid only until then and must not be freed by the caller. Without
// `out`, the caller owns it and frees it with g_free.
int qel_vips2bufpng(VipsImage* in, VipsImage* out, int compression, int interlace, char** obuf, size_t* olen)
{
    void* buf = nullptr;
    size_t len = 0;
    if (vips_pngsave_buffer(in, &buf, &len, "compression", compression, "interlace", interlace != 0, nullptr))
        return -1;
    if (out)
        g_signal_connect(out, "close", G_CALLBACK(+[](VipsImage* image, void* b) {
                             qelvips::TakeOverClosing(image);
                             g_free(b);
                         }),
                         buf);
    if (obuf)
        *obuf = static_cast<char*>(buf);
    if (olen)
        *olen = len;
    // Nobody received the buffer, so it is freed here; the length has still been reported through
    // `olen`.
    if (!out && !obuf)
        g_free(buf);
    return 0;
}

} // extern "C"
