// The JPEG writer: 8-bit images of 1, 3 or 4 bands, one of thirteen fixed
// quantisation levels, a JFIF header and an Adobe marker always, and the
// image's EXIF, XMP and ICC profile as markers. A file is written beside the
// target and replaces it only when whole.

#include "QelJpeg.h"
#include "QelJpegError.h"

#include "QelSafeSave.h"
#include "QelSinkSlabs.h"
#include "qelCMM.h"

#include <jerror.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlockSize = 10000;
constexpr size_t kExifMarkerLimit = 65531;
constexpr unsigned kIccMarker = JPEG_APP0 + 2;
constexpr size_t kIccOverhead = 14;
constexpr size_t kIccChunk = 65533 - kIccOverhead; // 65519

struct Block {
    JOCTET* data;
    size_t used;
    Block* next;
};

struct MemoryDestination {
    jpeg_destination_mgr pub;
    Block* first;
    Block* current;
    void** obuf;
    size_t* olen;
};

struct WriteState {
    VipsImage* in = nullptr;
    jpeg_compress_struct cinfo{};
    qeljpeg::ErrorManager err;
    bool created = false;
    std::vector<JSAMPROW> rows;
    void* profileBytes = nullptr;
    size_t profileLength = 0;
    MemoryDestination dest{};
};

WriteState* write_new(VipsImage* in)
{
    auto* s = new WriteState;
    s->in = in;
    s->cinfo.err = qeljpeg::InstallErrorManager(s->err);
    jpeg_create_compress(&s->cinfo);
    s->created = true;
    return s;
}

void write_destroy(WriteState* s)
{
    if (s->created)
        jpeg_destroy_compress(&s->cinfo);
    g_free(s->profileBytes);
    delete s;
}

// --- memory destination -------------------------------------------------------------
Block* newBlock(j_compress_ptr cinfo)
{
    auto* b = static_cast<Block*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                             sizeof(Block)));
    b->data = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_large)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kBlockSize));
    b->used = 0;
    b->next = nullptr;
    return b;
}

void initDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    d->first = d->current = newBlock(cinfo);
    d->pub.next_output_byte = d->current->data;
    d->pub.free_in_buffer = kBlockSize;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    d->current->used = kBlockSize;
    Block* b = newBlock(cinfo);
    d->current->next = b;
    d->current = b;
    d->pub.next_output_byte = b->data;
    d->pub.free_in_buffer = kBlockSize;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    d->current->used = kBlockSize - d->pub.free_in_buffer;
    size_t total = 0;
    for (Block* b = d->first; b; b = b->next)
        total += b->used;
    auto* out = static_cast<JOCTET*>(g_try_malloc(total ? total : 1));
    if (!out)
        ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    size_t at = 0;
    for (Block* b = d->first; b; b = b->next) {
        std::memcpy(out + at, b->data, b->used);
        at += b->used;
    }
    *d->obuf = out;
    *d->olen = total;
}

void attachMemoryDestination(WriteState& s, void** obuf, size_t* olen)
{
    s.dest.pub.init_destination = initDestination;
    s.dest.pub.empty_output_buffer = emptyOutputBuffer;
    s.dest.pub.term_destination = termDestination;
    s.dest.obuf = obuf;
    s.dest.olen = olen;
    s.cinfo.dest = &s.dest.pub;
}

// --- markers ------------------------------------------------------------------------
void write_profile_data(j_compress_ptr cinfo, const JOCTET* data, size_t length)
{
    const size_t count = (length + kIccChunk - 1) / kIccChunk;
    std::vector<JOCTET> marker(kIccChunk + kIccOverhead);
    for (size_t i = 0; i < count; i++) {
        const size_t n = std::min(kIccChunk, length - i * kIccChunk);
        std::memcpy(marker.data(), "ICC_PROFILE", 12);
        marker[12] = JOCTET(i + 1);
        marker[13] = JOCTET(count);
        std::memcpy(marker.data() + kIccOverhead, data + i * kIccChunk, n);
        jpeg_write_marker(cinfo, kIccMarker, marker.data(), unsigned(n + kIccOverhead));
    }
}

// Reads a profile file whole; only a file of at most the embeddable size
// that parses as an ICC profile is taken.
bool readProfileFile(WriteState& s, const char* name)
{
    struct stat st {};
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) {
        vips_error("VipsJpeg", "unable to read profile \"%s\"", name);
        return false;
    }
    if (size_t(st.st_size) > qeljpeg::kMaxProfileBytes) {
        vips_error("VipsJpeg", "profile \"%s\" is too large to embed", name);
        return false;
    }
    gchar* bytes = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(name, &bytes, &length, &error)) {
        vips_error("VipsJpeg", "unable to read profile \"%s\": %s", name, error->message);
        g_error_free(error);
        return false;
    }
    if (length > qeljpeg::kMaxProfileBytes) {
        g_free(bytes);
        vips_error("VipsJpeg", "profile \"%s\" is too large to embed", name);
        return false;
    }
    if (length) {
        qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(bytes, length);
        if (!profile) {
            g_free(bytes);
            vips_error("VipsJpeg", "\"%s\" is not an ICC profile", name);
            return false;
        }
        qelCMM_CloseProfile(&profile);
    }
    s.profileBytes = bytes;
    s.profileLength = length;
    return true;
}

// The ICC profile to embed, as the profile argument or the image's checksum
// says; false when it cannot be had.
bool embedProfile(WriteState& s, const char* profile)
{
    if (profile && std::strcmp(profile, "none") == 0)
        return true;
    if (profile) {
        if (!readProfileFile(s, profile))
            return false;
        if (s.profileLength)
            write_profile_data(&s.cinfo, static_cast<const JOCTET*>(s.profileBytes), s.profileLength);
        return true;
    }
    int checksum = 0;
    if (!vips_image_get_typeof(s.in, "qel-icc-checksum") || vips_image_get_int(s.in, "qel-icc-checksum", &checksum))
        return true;
    qelCMM_Profile cached = qelCMM_GetProfileFromCache(uint32_t(checksum));
    if (!cached)
        return false;
    const void* bytes = nullptr;
    uint64_t size = 0;
    qelCMM_GetProfileInformation(cached, qelCMM_InfoDataAddress, &bytes, sizeof bytes);
    qelCMM_GetProfileInformation(cached, qelCMM_InfoDataSize, &size, sizeof size);
    bool ok = true;
    if (bytes && size > 0 && size <= qeljpeg::kMaxProfileBytes)
        write_profile_data(&s.cinfo, static_cast<const JOCTET*>(bytes), size_t(size));
    else if (size > qeljpeg::kMaxProfileBytes)
        ok = false;
    qelCMM_CloseProfile(&cached);
    return ok;
}

bool writeBlob(WriteState& s, const char* field, bool bounded)
{
    if (!vips_image_get_typeof(s.in, field))
        return true;
    const void* data = nullptr;
    size_t length = 0;
    if (vips_image_get_blob(s.in, field, &data, &length))
        return false;
    if (bounded && length >= kExifMarkerLimit) {
        g_log("VIPS", G_LOG_LEVEL_WARNING, "field \"%s\" is too large for a single JPEG marker, ignoring", field);
        return true;
    }
    jpeg_write_marker(&s.cinfo, JPEG_APP0 + 1, static_cast<const JOCTET*>(data), unsigned(length));
    return true;
}

// --- pixels -------------------------------------------------------------------------
int write_jpeg_block(VipsRegion* region, VipsRect* area, void* a)
{
    auto* s = static_cast<WriteState*>(a);
    for (int i = 0; i < area->height; i++)
        s->rows[size_t(i)] = reinterpret_cast<JSAMPROW>(VIPS_REGION_ADDR(region, area->left, area->top + i));
    // The disc sink calls from its own thread: the jump context is armed here.
    if (setjmp(s->err.jmp))
        return -1;
    jpeg_write_scanlines(&s->cinfo, s->rows.data(), JDIMENSION(area->height));
    return 0;
}

uint16_t density(double resolution)
{
    const double dpi = resolution * 25.4;
    if (!(dpi > 0))
        return 1;
    return uint16_t(std::min(dpi, 65535.0));
}

int write_vips(WriteState& s, int Q, const char* profile)
{
    // Read again after the decoder's error handler jumps back to setjmp.
    VipsImage* volatile in = s.in;
    if (in->BandFmt != VIPS_FORMAT_UCHAR || in->Coding != VIPS_CODING_NONE ||
        (in->Bands != 1 && in->Bands != 3 && in->Bands != 4)) {
        vips_error("VipsJpeg", "%s", "the image must be 8-bit, uncoded, with 1, 3 or 4 bands");
        return -1;
    }
    if (Q < 1 || Q > 100) {
        vips_error("VipsJpeg", "bad Q factor %d", Q);
        return -1;
    }
    if (vips_image_pio_input(in))
        return -1;
    jpeg_compress_struct& cinfo = s.cinfo;
    cinfo.image_width = JDIMENSION(in->Xsize);
    cinfo.image_height = JDIMENSION(in->Ysize);
    cinfo.input_components = in->Bands;
    if (in->Bands == 1) {
        cinfo.in_color_space = JCS_GRAYSCALE;
    } else if (in->Bands == 3) {
        cinfo.in_color_space = JCS_RGB;
    } else if (in->Type == VIPS_INTERPRETATION_CMYK) {
        // Adobe's convention, under the marker always written: a sample is
        // 255 minus the ink, which is how the engine holds it already.
        cinfo.in_color_space = JCS_CMYK;
    } else {
        cinfo.in_color_space = JCS_UNKNOWN;
    }
    s.rows.assign(size_t(in->Ysize), nullptr);
    if (setjmp(s.err.jmp))
        return -1;
    jpeg_set_defaults(&cinfo);
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    cinfo.density_unit = 1;
    cinfo.X_density = density(in->Xres);
    cinfo.Y_density = density(in->Yres);
    cinfo.write_Adobe_marker = TRUE;
    const int level = qeljpeg::LevelOfQuality(Q);
    jpeg_add_quant_table(&cinfo, 0, qeljpeg::QuantTable(level, 0), 100, FALSE);
    jpeg_add_quant_table(&cinfo, 1, qeljpeg::QuantTable(level, 1), 100, FALSE);
    jpeg_start_compress(&cinfo, TRUE);
    if (!writeBlob(s, "exif-data", true) || !writeBlob(s, "xmp-data", false) || !embedProfile(s, profile))
        return -1;
    WriteState* state = &s;
    VipsImage* volatile source = in;
    if (qelvips::SinkDiscInSlabs(source, qelvips::SlabRows(source, 1), write_jpeg_block, state))
        return -1;
    if (setjmp(s.err.jmp))
        return -1;
    jpeg_finish_compress(&cinfo);
    return 0;
}

} // namespace

extern "C" {

int qelvips__jpeg_write_file(VipsImage* in, const char* filename, int Q, const char* profile)
{
    if (!in || !filename)
        return -1;
    // The file is written beside the target and replaces it only when whole;
    // a failed or cancelled write leaves the old file. The stream belongs to
    // the save, so the error handler is not given it to close.
    qelfolders::PendingSave save(filename);
    FILE* stream = save.error() ? nullptr : save.stream();
    if (!stream) {
        vips_error_system(save.error(), "VipsJpeg", "unable to open \"%s\" for writing", filename);
        return -1;
    }
    WriteState* s = write_new(in);
    jpeg_stdio_dest(&s->cinfo, stream);
    int result = write_vips(*s, Q, profile);
    write_destroy(s);
    if (result == 0) {
        if (const int error = save.Commit()) {
            vips_error_system(error, "VipsJpeg", "unable to write \"%s\"", filename);
            result = -1;
        }
    }
    return result;
}

int qelvips__jpeg_write_buffer(VipsImage* in, void** obuf, size_t* olen, int Q, const char* profile)
{
    if (!obuf || !olen)
        return -1;
    *obuf = nullptr;
    *olen = 0;
    if (!in)
        return -1;
    WriteState* s = write_new(in);
    attachMemoryDestination(*s, obuf, olen);
    const int result = write_vips(*s, Q, profile);
    write_destroy(s);
    if (result) {
        g_free(*obuf);
        *obuf = nullptr;
        *olen = 0;
    }
    return result;
}

} // extern "C"
