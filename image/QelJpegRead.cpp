// The JPEG reader: a lazily decoded 8-bit image, its lines read in order
// straight into the region's memory (lines asked for again start the decode
// again from the top of the file), with its resolution and metadata (EXIF,
// XMP, Photoshop resources and the checksum of the embedded ICC profile).
// A file that ends inside its image data fails the pixels (whatever the fail
// option says: the lines after the end would be made up); other damage gives
// warnings, as libjpeg reports it.
//
// A file in several scans (progressive) is decoded whole into its
// coefficients before its first line: it is refused before that when they
// would not fit the engine's memory, or when it has more scans than any
// real file (see kMaxScans), and its decode ends at the next row of blocks
// once the read's stop is raised.

#include "QelDecodeMemory.h"
#include "QelDescriptorName.h"
#include "QelFormatOptions.h"
#include "QelJpeg.h"
#include "QelJpegError.h"
#include "QelPipeline.h"
#include "QelPsdLib.h"
#include "QelReadGuard.h"

#include "QelThreadHandOff.h"
#include "qelCMM.h"

#include <jerror.h>
#include <libexif/exif-data.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kDefaultResolution = 2.834645669291339; // 72 pixels per inch
constexpr int kMaxPhotoshopSegments = 1000;
constexpr size_t kExifValueSize = 256;
// The scans a file may have. libjpeg's progressive scripts have 10 (colour)
// or 14 (CMYK) scans, encoders that search for the smallest script keep
// fewer than 64; a file of thousands of scans, each passing over every
// block of the image, is built to take minutes of a few kilobytes.
constexpr int kMaxScans = 100;

std::atomic<void (*)(int)> gScanObserver{nullptr};

struct MemorySource {
    jpeg_source_mgr pub;
    bool startOfFile;
    const JOCTET* data;
    size_t length;
    JOCTET eoi[2];
};

struct ReadState final : qelvips::TopDownDecoder {
    bool Restart() override;
    bool NextLine(VipsPel* line, const VipsPel* previous) override;

    VipsImage* out = nullptr;
    int shrink = 1;
    bool fail = false;
    std::string filename;
    std::string warnings; // libjpeg's first warning, until the read ends
    FILE* fp = nullptr;
    jpeg_decompress_struct cinfo{};
    qeljpeg::ErrorManager err;
    MemorySource source{};
    bool created = false;
    bool invert = false;
    bool started = false;
    // libjpeg's own message emitter, and what it was told: the source ran
    // out, and the decoder ran out of data inside a scan.
    void (*emitMessage)(j_common_ptr, int) = nullptr;
    bool sourceEnded = false;
    bool scanStarved = false;
    qelvips::ReadFailure failure;
    // libjpeg's calls between rows of blocks, and whether they ended the
    // decode (its failure recorded).
    jpeg_progress_mgr progress{};
    bool ended = false;
    // Raised by another thread to end the read (may be null).
    const std::atomic<bool>* stop = nullptr;
    // The image the lines are decoded for (a restart must give its kind).
    int width = 0, height = 0, bands = 0;
};

void noteMessage(j_common_ptr cinfo, int level)
{
    auto* s = static_cast<ReadState*>(cinfo->client_data);
    if (level < 0) {
        if (cinfo->err->msg_code == JWRN_JPEG_EOF)
            s->sourceEnded = true;
        else if (cinfo->err->msg_code == JWRN_HIT_MARKER)
            s->scanStarved = true;
        // Kept, not posted: a read that fails says its cause once, and one
        // that goes on reports its warnings as it ends (reportWarnings).
        if (s->warnings.empty()) {
            char text[JMSG_LENGTH_MAX];
            (*cinfo->err->format_message)(cinfo, text);
            s->warnings = text;
        }
        cinfo->err->num_warnings++;
        return;
    }
    s->emitMessage(cinfo, level);
}

// The refusal of a file of more scans than kMaxScans, in `text`.
void tooManyScans(char (&text)[128])
{
    std::snprintf(text, sizeof text, "the file has more than %d scans, more than any JPEG needs", kMaxScans);
}

// Counts the scans (start-of-scan markers) of a JPEG stream fed to it in
// pieces, walking its marker segments and passing over each scan's coded
// data as libjpeg does, up to the end-of-image marker.
class ScanCount {
public:
    void feed(const uint8_t* bytes, size_t length);
    int scans() const { return _scans; }
    bool done() const { return _ended || _scans > kMaxScans; }

private:
    enum class State { Marker, Code, LengthHigh, LengthLow, Segment, Coded, CodedFF };
    State _state = State::Marker;
    uint8_t _code = 0;
    size_t _left = 0;
    int _scans = 0;
    bool _ended = false;
};

void ScanCount::feed(const uint8_t* bytes, size_t length)
{
    size_t i = 0;
    const auto afterSegment = [&] { return _code == 0xDA ? State::Coded : State::Marker; };
    while (i < length && !done()) {
        const uint8_t b = bytes[i];
        switch (_state) {
        case State::Marker:
            // Bytes between segments are passed over, as libjpeg does.
            if (b == 0xFF)
                _state = State::Code;
            i++;
            break;
        case State::Code:
            i++;
            if (b == 0xFF)
                break; // a fill byte
            _code = b;
            if (b == 0xD9)
                _ended = true;
            else if (b == 0xD8 || b == 0x01 || (b >= 0xD0 && b <= 0xD7))
                _state = State::Marker; // no length follows
            else
                _state = State::LengthHigh;
            if (b == 0xDA)
                _scans++;
            break;
        case State::LengthHigh:
            _left = size_t(b) << 8;
            _state = State::LengthLow;
            i++;
            break;
        case State::LengthLow:
            _left |= b;
            i++;
            _left = _left < 2 ? 0 : _left - 2;
            _state = _left ? State::Segment : afterSegment();
            break;
        case State::Segment: {
            const size_t take = std::min(_left, length - i);
            i += take;
            _left -= take;
            if (!_left)
                _state = afterSegment();
            break;
        }
        case State::Coded: {
            const void* ff = std::memchr(bytes + i, 0xFF, length - i);
            if (!ff) {
                i = length;
                break;
            }
            i = size_t(static_cast<const uint8_t*>(ff) - bytes) + 1;
            _state = State::CodedFF;
            break;
        }
        case State::CodedFF:
            // A stuffed zero or a restart marker stays inside the scan.
            if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) {
                _state = State::Coded;
                i++;
            } else if (b == 0xFF) {
                i++;
            } else {
                _state = State::Code; // the marker after the scan
            }
            break;
        }
    }
}

// Whether the file of s holds at most kMaxScans scans, read through its
// descriptor at offsets (its stream position stays where libjpeg has it)
// or from its memory; false with the refusal posted.
bool scansWithinLimit(const ReadState& s)
{
    ScanCount count;
    if (s.fp) {
        std::vector<uint8_t> piece(size_t(1) << 16);
        off_t offset = 0;
        while (!count.done()) {
            const ssize_t got = ::pread(fileno(s.fp), piece.data(), piece.size(), offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            count.feed(piece.data(), size_t(got));
            offset += got;
        }
    } else {
        count.feed(s.source.data, s.source.length);
    }
    if (count.scans() <= kMaxScans)
        return true;
    char text[128];
    tooManyScans(text);
    vips_error("VipsJpeg", "%s", text);
    return false;
}

// Ends the decode from inside libjpeg: `message` recorded as the read's
// failure, unwound to the jump context of the call in progress.
[[noreturn]] void endDecode(ReadState& s, const char* message)
{
    s.failure.record("VipsJpeg", message);
    s.ended = true;
    longjmp(s.err.jmp, 1);
}

// Called by libjpeg before each row of blocks it decodes, in every scan.
void watchDecode(j_common_ptr cinfo)
{
    auto* s = static_cast<ReadState*>(cinfo->client_data);
    const int scan = s->cinfo.input_scan_number;
    if (auto* observe = gScanObserver.load())
        observe(scan);
    if (s->stop && s->stop->load(std::memory_order_acquire))
        endDecode(*s, "the read was stopped");
    if (scan > kMaxScans) {
        // What the count before the decode let through (the file changed
        // meanwhile) is held here.
        char text[128];
        tooManyScans(text);
        endDecode(*s, text);
    }
}

// True, with the failure recorded, when the file ended inside the image data
// (a file that only lacks its end marker has every line).
bool cutShort(ReadState& s)
{
    if (!s.sourceEnded || !s.scanStarved)
        return false;
    // Said of the file, as the other readers' failures are: the page that
    // fails names what broke.
    const std::string text = s.filename.empty()
                                 ? std::string("premature end of JPEG file")
                                 : "premature end of JPEG file: \"" + qelfolders::NameOfDescriptorPath(s.filename) +
                                       "\" ends inside its image data";
    s.failure.record("VipsJpeg", text.c_str());
    return true;
}

void reportWarnings(ReadState& s)
{
    if (s.cinfo.err->num_warnings <= 0)
        return;
    // A read that failed says its cause once, as its failure: its warnings
    // (the same words, most often) are not told again beside it.
    if (s.failure.failed()) {
        s.cinfo.err->num_warnings = 0;
        return;
    }
    // As libvips' own reader leaves them: in the error buffer, and without
    // fail also said as warnings.
    vips_error("VipsJpeg", "%s", s.warnings.c_str());
    if (!s.fail) {
        g_log("VIPS", G_LOG_LEVEL_WARNING, "read gave %ld warnings", s.cinfo.err->num_warnings);
        g_log("VIPS", G_LOG_LEVEL_WARNING, "VipsJpeg: %s", s.warnings.c_str());
    }
    s.cinfo.err->num_warnings = 0;
    s.warnings.clear();
}

// Releases what libjpeg holds; the state itself goes with the image.
void readjpeg_free(ReadState& s)
{
    if (s.created) {
        reportWarnings(s);
        if (s.started) {
            // A decoder stopped before its last line is aborted: finishing it
            // would be an error of its own.
            if (s.cinfo.output_scanline >= s.cinfo.output_height && !setjmp(s.err.jmp))
                jpeg_finish_decompress(&s.cinfo);
            else
                jpeg_abort_decompress(&s.cinfo);
            s.started = false;
        }
        jpeg_destroy_decompress(&s.cinfo);
        s.created = false;
    }
    if (s.fp) {
        std::fclose(s.fp);
        s.fp = nullptr;
    }
}

void readjpeg_close(VipsImage* image, ReadState* s)
{
    qelvips::TakeOverClosing(image);
    readjpeg_free(*s);
    delete s;
}

ReadState* readjpeg_new(VipsImage* out, int shrink, bool fail)
{
    auto* s = new ReadState;
    s->out = out;
    s->shrink = shrink;
    s->fail = fail;
    s->cinfo.err = qeljpeg::InstallErrorManager(s->err);
    s->emitMessage = s->err.pub.emit_message;
    s->err.pub.emit_message = noteMessage;
    s->cinfo.client_data = s; // kept by the creation
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    s->progress.progress_monitor = watchDecode;
    s->cinfo.progress = &s->progress;
    g_signal_connect(out, "close", G_CALLBACK(readjpeg_close), s);
    return s;
}

// --- memory source ------------------------------------------------------------------
void initSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<MemorySource*>(cinfo->src)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    if (src->startOfFile && src->length) {
        src->pub.next_input_byte = src->data;
        src->pub.bytes_in_buffer = src->length;
        src->startOfFile = false;
        return TRUE;
    }
    src->startOfFile = false;
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->eoi[0] = 0xFF;
    src->eoi[1] = JPEG_EOI;
    src->pub.next_input_byte = src->eoi;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    if (count <= 0)
        return;
    while (size_t(count) > src->pub.bytes_in_buffer) {
        count -= long(src->pub.bytes_in_buffer);
        src->pub.bytes_in_buffer = 0;
        if (!src->startOfFile) {
            // Beyond the bytes left: the buffer is empty.
            return;
        }
        fillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr) {}

void attachMemorySource(ReadState& s, const void* buf, size_t len)
{
    s.source.pub.init_source = initSource;
    s.source.pub.fill_input_buffer = fillInputBuffer;
    s.source.pub.skip_input_data = skipInputData;
    s.source.pub.resync_to_restart = jpeg_resync_to_restart;
    s.source.pub.term_source = termSource;
    s.source.pub.bytes_in_buffer = 0;
    s.source.pub.next_input_byte = nullptr;
    s.source.data = static_cast<const JOCTET*>(buf);
    s.source.length = len;
    s.source.startOfFile = true;
    s.cinfo.src = &s.source.pub;
}

// --- EXIF ---------------------------------------------------------------------------
struct ExifWalk {
    VipsImage* out;
    ExifByteOrder order;
};

bool readsAsInteger(ExifFormat f)
{
    return f == EXIF_FORMAT_SHORT || f == EXIF_FORMAT_LONG || f == EXIF_FORMAT_SSHORT || f == EXIF_FORMAT_SLONG;
}

bool readsAsRational(ExifFormat f)
{
    return f == EXIF_FORMAT_RATIONAL || f == EXIF_FORMAT_SRATIONAL;
}

// Component i of the entry, or false when it lies beyond the entry's data.
bool componentAt(const ExifEntry* e, unsigned long i, ExifByteOrder order, double* value)
{
    if (!e->components || !e->data)
        return false;
    const size_t offset = size_t(i) * e->size / e->components;
    const size_t width = exif_format_get_size(e->format);
    if (!width || offset + width > e->size)
        return false;
    const unsigned char* p = e->data + offset;
    switch (e->format) {
    case EXIF_FORMAT_SHORT: *value = exif_get_short(p, order); return true;
    case EXIF_FORMAT_SSHORT: *value = exif_get_sshort(p, order); return true;
    case EXIF_FORMAT_LONG: *value = double(exif_get_long(p, order)); return true;
    case EXIF_FORMAT_SLONG: *value = exif_get_slong(p, order); return true;
    case EXIF_FORMAT_RATIONAL: {
        const ExifRational r = exif_get_rational(p, order);
        *value = double(r.numerator) / double(r.denominator);
        return true;
    }
    case EXIF_FORMAT_SRATIONAL: {
        const ExifSRational r = exif_get_srational(p, order);
        *value = double(r.numerator) / double(r.denominator);
        return true;
    }
    default: return false;
    }
}

void attach_exif_entry(ExifEntry* entry, void* data)
{
    auto* walk = static_cast<ExifWalk*>(data);
    const char* title = exif_tag_get_title_in_ifd(entry->tag, exif_entry_get_ifd(entry));
    if (!title)
        return;
    char text[1024];
    char value[kExifValueSize] = "";
    char number[G_ASCII_DTOSTR_BUF_SIZE + 2];
    double first = 0;
    exif_entry_get_value(entry, text, sizeof text);
    if (entry->format == EXIF_FORMAT_ASCII || entry->components > 9) {
        qeljpeg::AppendBounded(value, sizeof value, text);
        qeljpeg::AppendBounded(value, sizeof value, " ");
    } else if (readsAsInteger(entry->format) && componentAt(entry, 0, walk->order, &first)) {
        for (unsigned long i = 0; i < entry->components; i++) {
            double v = 0;
            if (!componentAt(entry, i, walk->order, &v))
                break;
            std::snprintf(number, sizeof number, "%d ", int(v));
            qeljpeg::AppendBounded(value, sizeof value, number);
        }
    } else if (readsAsRational(entry->format) && componentAt(entry, 0, walk->order, &first)) {
        for (unsigned long i = 0; i < entry->components; i++) {
            double v = 0;
            if (!componentAt(entry, i, walk->order, &v))
                break;
            g_ascii_dtostr(number, G_ASCII_DTOSTR_BUF_SIZE, v);
            qeljpeg::AppendBounded(value, sizeof value, number);
            qeljpeg::AppendBounded(value, sizeof value, " ");
        }
    } else {
        qeljpeg::AppendBounded(value, sizeof value, text);
        qeljpeg::AppendBounded(value, sizeof value, " ");
    }
    char tail[sizeof text + 128];
    std::snprintf(tail, sizeof tail, "(%s, %s, %lu components, %d bytes)", text,
                  exif_format_get_name(entry->format), entry->components, int(entry->size));
    qeljpeg::AppendBounded(value, sizeof value, tail);
    char key[256];
    std::snprintf(key, sizeof key, "exif-%s", title);
    vips_image_set_string(walk->out, key, value);
}

void attach_exif_content(ExifContent* content, void* data)
{
    exif_content_foreach_entry(content, attach_exif_entry, data);
}

ExifEntry* firstEntry(ExifData* ed, ExifTag tag)
{
    for (int i = 0; i < 5 && i < EXIF_IFD_COUNT; i++)
        if (ExifEntry* e = exif_content_get_entry(ed->ifd[i], tag))
            return e;
    return nullptr;
}

void exifResolution(ExifData* ed, VipsImage* out)
{
    const ExifByteOrder order = exif_data_get_byte_order(ed);
    ExifEntry* x = firstEntry(ed, ExifTag(282));
    ExifEntry* y = firstEntry(ed, ExifTag(283));
    ExifEntry* unit = firstEntry(ed, ExifTag(296));
    double xv = 0, yv = 0, uv = 0;
    if (!x || !y || !unit || x->format != EXIF_FORMAT_RATIONAL || x->components != 1 ||
        y->format != EXIF_FORMAT_RATIONAL || y->components != 1 || unit->format != EXIF_FORMAT_SHORT ||
        unit->components != 1 || !componentAt(x, 0, order, &xv) || !componentAt(y, 0, order, &yv) ||
        !componentAt(unit, 0, order, &uv)) {
        g_log("VIPS", G_LOG_LEVEL_WARNING, "%s", "error reading resolution");
        return;
    }
    if (int(uv) == 2) {
        out->Xres = xv / 25.4;
        out->Yres = yv / 25.4;
    } else if (int(uv) == 3) {
        out->Xres = xv / 10.0;
        out->Yres = yv / 10.0;
    } else {
        g_log("VIPS", G_LOG_LEVEL_WARNING, "%s", "unknown EXIF resolution unit");
    }
}

bool readExif(VipsImage* out, const JOCTET* data, unsigned length)
{
    vips_image_set_blob_copy(out, "exif-data", data, length);
    ExifData* ed = exif_data_new_from_data(data, length);
    if (!ed) {
        vips_error("VipsJpeg", "%s", "unable to parse EXIF data");
        return false;
    }
    if (ed->size > 0) {
        ExifWalk walk{out, exif_data_get_byte_order(ed)};
        exif_data_foreach_content(ed, attach_exif_content, &walk);
        exifResolution(ed, out);
        vips_image_set_blob_copy(out, "jpeg-thumbnail-data", ed->data, ed->size);
    }
    exif_data_free(ed);
    return true;
}

// --- header -------------------------------------------------------------------------
bool startsWith(const jpeg_saved_marker_ptr m, const char* text, unsigned minimum)
{
    const size_t n = std::strlen(text);
    return m->data_length >= minimum && m->data_length >= n && std::memcmp(m->data, text, n) == 0;
}

void attachProfile(VipsImage* out, std::vector<JOCTET>& icc)
{
    if (icc.empty())
        return;
    qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(icc.data(), icc.size());
    if (!profile)
        return;
    qelCMM_LockProfile(profile, 1);
    vips_image_set_int(out, "qel-icc-checksum", int(qelCMM_ChecksumProfile(profile)));
    qelCMM_CloseProfile(&profile);
}

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void attachPhotoshop(VipsImage* out, const std::vector<JOCTET>& blocks)
{
    if (blocks.empty())
        return;
    vips_image_set_blob_copy(out, "photoshop-resources-data", blocks.data(), blocks.size());
    void* data = nullptr;
    size_t size = 0;
    if (_psdGetFromRsrcPtr(blocks.data(), blocks.size(), QelFourCC("8BIM"), 1005, &data, &size) != 0 || size != 16)
        return;
    const auto* p = static_cast<const uint8_t*>(data);
    out->Xres = _psdFix2X(int32_t(bigEndian32(p))) / 25.4;
    out->Yres = _psdFix2X(int32_t(bigEndian32(p + 8))) / 25.4;
}

// What libjpeg allocates for the coefficients of a file in several scans:
// a block of 64 coefficients of 2 bytes for every 8 x 8 samples of each
// component, its rows and columns of blocks rounded up to its sampling.
double coefficientBytes(const jpeg_decompress_struct& cinfo)
{
    double bytes = 0;
    for (int i = 0; i < cinfo.num_components; i++) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        const double columns = double(c.width_in_blocks + c.h_samp_factor - 1) / c.h_samp_factor;
        const double rows = double(c.height_in_blocks + c.v_samp_factor - 1) / c.v_samp_factor;
        bytes += double(long(columns) * c.h_samp_factor) * double(long(rows) * c.v_samp_factor) *
                 double(sizeof(JBLOCK));
    }
    return bytes;
}

int read_jpeg_header(ReadState& s, VipsImage* out)
{
    jpeg_decompress_struct& cinfo = s.cinfo;
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(s.shrink);
    jpeg_calc_output_dimensions(&cinfo);
    if (jpeg_has_multiple_scans(&cinfo) &&
        !qelvips::DecodeFitsMemory("VipsJpeg", cinfo.image_width, cinfo.image_height, coefficientBytes(cinfo),
                                   "a JPEG in several scans is held whole as its coefficients"))
        return -1;
    if (jpeg_has_multiple_scans(&cinfo) && !scansWithinLimit(s))
        return -1;

    VipsInterpretation type = VIPS_INTERPRETATION_sRGB;
    if (cinfo.out_color_space == JCS_GRAYSCALE) {
        type = VIPS_INTERPRETATION_B_W;
    } else if (cinfo.out_color_space == JCS_CMYK) {
        type = VIPS_INTERPRETATION_CMYK;
        // Under the Adobe marker the samples are 255 minus the ink, as the
        // engine holds ink; without it they are the ink itself.
        s.invert = !cinfo.saw_Adobe_marker;
    }
    double xres = kDefaultResolution, yres = kDefaultResolution;
    if (cinfo.saw_JFIF_marker && cinfo.X_density != 1 && cinfo.Y_density != 1 && cinfo.X_density &&
        cinfo.Y_density) {
        switch (cinfo.density_unit) {
        case 0:
            xres = cinfo.X_density / 25.4;
            yres = cinfo.Y_density / 25.4;
            vips_image_set_string(out, "resolution-unit", "in");
            break;
        case 1:
            xres = cinfo.X_density / 25.4;
            yres = cinfo.Y_density / 25.4;
            break;
        case 2:
            xres = cinfo.X_density / 10.0;
            yres = cinfo.Y_density / 10.0;
            break;
        default: g_log("VIPS", G_LOG_LEVEL_WARNING, "%s", "unknown JFIF resolution unit"); break;
        }
    }
    vips_image_init_fields(out, int(cinfo.output_width), int(cinfo.output_height), cinfo.output_components,
                           VIPS_FORMAT_UCHAR, VIPS_CODING_NONE, type, xres, yres);
    if (qelvips_demand_hint(out, VIPS_DEMAND_STYLE_SMALLTILE, nullptr))
        return -1;
    vips_image_set_int(out, "jpeg-multiscan", jpeg_has_multiple_scans(&cinfo) ? 1 : 0);

    std::vector<JOCTET> chunks[256];
    std::vector<JOCTET> photoshop;
    int segments = 0;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 13 && startsWith(m, "Photoshop 3.0", 15)) {
            if (segments < kMaxPhotoshopSegments) {
                photoshop.insert(photoshop.end(), m->data + 14, m->data + m->data_length);
                segments++;
            }
        } else if (m->marker == JPEG_APP0 + 2 && startsWith(m, "ICC_PROFILE", 15)) {
            const int sequence = m->data[12];
            if (sequence > 0)
                chunks[sequence].assign(m->data + 14, m->data + m->data_length);
        } else if (m->marker == JPEG_APP0 + 1 && startsWith(m, "Exif", 5)) {
            if (!vips_image_get_typeof(out, "exif-data") && !readExif(out, m->data, m->data_length))
                return -1;
        } else if (m->marker == JPEG_APP0 + 1 && startsWith(m, "http", 5)) {
            if (!vips_image_get_typeof(out, "xmp-data"))
                vips_image_set_blob_copy(out, "xmp-data", m->data, m->data_length);
        }
    }
    std::vector<JOCTET> icc;
    for (int i = 1; i < 256 && !chunks[i].empty(); i++)
        icc.insert(icc.end(), chunks[i].begin(), chunks[i].end());
    attachProfile(out, icc);
    attachPhotoshop(out, photoshop);
    return 0;
}

void recordJpegError(ReadState& s)
{
    char message[JMSG_LENGTH_MAX];
    (*s.cinfo.err->format_message)(reinterpret_cast<j_common_ptr>(&s.cinfo), message);
    s.failure.record("VipsJpeg", message);
}

bool ReadState::NextLine(VipsPel* line, const VipsPel*)
{
    const size_t lineBytes = size_t(width) * size_t(bands);
    if (cutShort(*this))
        return false;
    if (cinfo.output_scanline >= cinfo.output_height) {
        std::memset(line, 0, lineBytes);
        return true;
    }
    if (setjmp(err.jmp)) {
        if (!ended)
            recordJpegError(*this);
        return false;
    }
    JSAMPROW row = line;
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (cutShort(*this))
        return false;
    if (invert)
        for (size_t i = 0; i < lineBytes; i++)
            row[i] = JSAMPLE(255 - row[i]);
    return true;
}

bool ReadState::Restart()
{
    if (setjmp(err.jmp)) {
        if (!ended)
            recordJpegError(*this);
        started = false;
        return false;
    }
    // Back to the decoder's first state, whatever it was in.
    jpeg_abort_decompress(&cinfo);
    started = false;
    // The source starts again at the first byte, forgetting what it had
    // buffered of the first pass.
    if (fp) {
        std::clearerr(fp);
        if (std::fseek(fp, 0, SEEK_SET) != 0) {
            failure.record("VipsJpeg",
                           (std::string("the file cannot be read again: ") + std::strerror(errno)).c_str());
            return false;
        }
        jpeg_stdio_src(&cinfo, fp);
    } else {
        attachMemorySource(*this, source.data, source.length);
    }
    sourceEnded = false;
    scanStarved = false;
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(shrink);
    jpeg_calc_output_dimensions(&cinfo);
    if (int(cinfo.output_width) != width || int(cinfo.output_height) != height ||
        cinfo.output_components != bands) {
        failure.record("VipsJpeg", "the file changed while it was read");
        return false;
    }
    jpeg_start_decompress(&cinfo);
    started = true;
    return true;
}

int read_jpeg_image(ReadState& s, VipsImage* out)
{
    VipsImage* raw = vips_image_new();
    if (read_jpeg_header(s, raw)) {
        g_object_unref(raw);
        return -1;
    }
    s.width = raw->Xsize;
    s.height = raw->Ysize;
    s.bands = raw->Bands;
    jpeg_start_decompress(&s.cinfo);
    s.started = true;
    return qelvips::WriteTopDownLines(raw, s, s.failure, s.stop, "VipsJpeg", out);
}

void keepMarkers(ReadState& s, bool photoshop)
{
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 2, 0xFFFF);
    if (photoshop)
        jpeg_save_markers(&s.cinfo, JPEG_APP0 + 13, 0xFFFF);
}

int readInto(ReadState& s, VipsImage* out, int header_only)
{
    if (setjmp(s.err.jmp)) {
        // libjpeg's own errors are posted as they come; the decode's end
        // is posted here.
        if (s.ended)
            s.failure.post();
        readjpeg_free(s);
        return -1;
    }
    const int result = header_only ? read_jpeg_header(s, out) : read_jpeg_image(s, out);
    if (result)
        readjpeg_free(s);
    return result;
}

bool validShrink(int shrink)
{
    if (shrink == 1 || shrink == 2 || shrink == 4 || shrink == 8)
        return true;
    vips_error("VipsJpeg", "bad shrink factor %d", shrink);
    return false;
}

int readFile(const char* filename, VipsImage* out, int header_only, int shrink, int fail,
             const std::atomic<bool>* stop)
{
    if (!filename || !validShrink(shrink))
        return -1;
    ReadState* s = readjpeg_new(out, shrink, fail != 0);
    s->stop = stop;
    s->filename = filename;
    s->fp = std::fopen(filename, "rb");
    if (!s->fp) {
        vips_error_system(errno, "VipsJpeg", "unable to open \"%s\" for reading", filename);
        readjpeg_free(*s);
        return -1;
    }
    jpeg_stdio_src(&s->cinfo, s->fp);
    keepMarkers(*s, true);
    return readInto(*s, out, header_only);
}

} // namespace

void qelvips::SetJpegScanObserverForTests(void (*observer)(int scan))
{
    gScanObserver = observer;
}

int qelvips::JpegReadFile(const char* filename, VipsImage* out, int shrink, int fail,
                          const std::atomic<bool>* stop)
{
    return readFile(filename, out, 0, shrink, fail, stop);
}

extern "C" {

int qelvips__jpeg_read_file(const char* filename, VipsImage* out, int header_only, int shrink, int fail)
{
    return readFile(filename, out, header_only, shrink, fail, nullptr);
}

int qelvips__jpeg_read_buffer(const void* buf, size_t len, VipsImage* out, int header_only, int shrink, int fail)
{
    if (!buf || !validShrink(shrink))
        return -1;
    ReadState* s = readjpeg_new(out, shrink, fail != 0);
    attachMemorySource(*s, buf, len);
    keepMarkers(*s, false);
    return readInto(*s, out, header_only);
}

int qelvips__isjpeg(const char* filename)
{
    static const unsigned char kSoi[2] = {0xFF, 0xD8};
    return qelvips::FileBeginsWith(filename, kSoi, sizeof kSoi);
}

} // extern "C"
