// The stand-in PDF framework's exported functions (see QelPdfStandIn.h).

#include "QelPdfStandIn.h"

#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Answers questions about a PDF or PostScript file and draws its pages as a computed pattern,
// through plain C functions. The calls that take a file name keep nothing between them: each reads
// the whole file again and scans its text with regular expressions. A renderer holds only a page
// number, a size and settings fixed at creation, so drawing does not go back to the file. The
// renderer is handed out as an untyped pointer that the later calls cast back, and it lives until
// it is closed. The one state shared between renderers is the largest band height asked for.
#define QELPDF_API extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> largestRequest{0};

struct Document {
    bool pdf = false;        // "%PDF-" and "%%EOF"
    bool postscript = false; // "%!PS"
    // Filled four at a time, so the size stays a multiple of four, which pageBox relies on.
    std::vector<double> boxes; // four values a page
    int pages = 0;
};

struct Renderer {
    int page = 0;
    int model = 0, components = 3, bits = 8;
    float dpi = 72;
    int width = 0, height = 0;
    unsigned long lineBytes = 0;
    // Negative means no band fails; it also makes qelPDF_getFailure report nothing.
    int failFromLine = -1;
    std::string failureReason; // what qelPDF_getFailure says of a failed band
    std::string profile;
};

bool readFile(const std::string& name, std::string& text)
{
    // On some systems a directory opens as a stream without an error, so only regular files go
    // further.
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A name beginning with the UTF-16 byte-order mark FF FE is wide text
// (little-endian, ending in a zero unit); it is turned into UTF-8.
std::string fileName(const char* name)
{
    const auto* b = reinterpret_cast<const unsigned char*>(name);
    // The second byte is looked at only after the first matched, so an empty name is not read past
    // its end.
    if (!(b[0] == 0xFF && b[1] == 0xFE))
        return name;
    std::string out;
    // Units are put together from single bytes, so the name needs no 16-bit alignment. For example
    // the bytes E9 00 give 0xE9, which is written as C3 A9.
    for (size_t i = 2;; i += 2) {
        const unsigned u = b[i] | (unsigned(b[i + 1]) << 8);
        if (!u)
            break;
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

Document parse(const std::string& text)
{
    Document d;
    // With start position 0, rfind can match only at the beginning, so this is a prefix test that
    // does not search the text.
    d.pdf = text.rfind("%PDF-", 0) == 0 && text.find("%%EOF") != std::string::npos;
    d.postscript = text.rfind("%!PS", 0) == 0;
    if (d.pdf) {
        // The word boundary keeps "/Type /Pages", the page tree node, from counting as a page.
        static const std::regex page(R"(/Type\s*/Page\b)");
        static const std::regex box(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), page); it != std::sregex_iterator(); ++it)
            d.pages++;
        // Boxes are gathered in the order they stand in the text and are not tied to a page
        // object, so their number can differ from the page count.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), box); it != std::sregex_iterator(); ++it)
            for (int i = 1; i <= 4; i++)
                d.boxes.push_back(std::atof((*it)[i].str().c_str()));
    } else if (d.postscript) {
        static const std::regex pages(R"(%%Pages:\s*(\d+))");
        static const std::regex box(R"(%%BoundingBox:\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+))");
        std::smatch m;
        // A header saying "%%Pages: (atend)" has no digits and does not match, so the search runs
        // on to a count given later.
        d.pages = std::regex_search(text, m, pages) ? std::atoi(m[1].str().c_str()) : 0;
        if (std::regex_search(text, m, box))
            for (int i = 1; i <= 4; i++)
                d.boxes.push_back(std::atof(m[i].str().c_str()));
    }
    return d;
}

bool pageBox(const Document& d, int page, double box[4])
{
    // This must come first: with no boxes, the size() / 4 - 1 below would wrap round to a huge
    // index.
    if (d.boxes.empty())
        return false;
    // A page without a box of its own takes the last one given.
    const size_t at = std::min(size_t(page), d.boxes.size() / 4 - 1) * 4;
    // With two boxes, page 5 is held to index 1, so values 4 to 7 are copied.
    std::copy(d.boxes.begin() + long(at), d.boxes.begin() + long(at) + 4, box);
    return true;
}

bool readSettings(const char* settings, Renderer& r)
{
    // Without settings the defaults of Renderer stand: 72 dpi, three components of 8 bits.
    if (!settings)
        return true;
    pugi::xml_document doc;
    // A plain file name holds no XML element and fails to parse as text, which leads on to loading
    // it as a file.
    if (!doc.load_string(settings) && !doc.load_file(settings))
        return false;
    const pugi::xml_node root = doc.child("RenderPdfSettings");
    if (!root)
        return false;
    r.dpi = root.child("Dpi").text().as_float(72);
    r.profile = root.child("OutputProfile").text().as_string();
    r.model = root.child("ColorModel").text().as_int(0);
    r.bits = root.child("BitsPerComponent").text().as_int(8);
    r.failFromLine = root.child("FailFromLine").text().as_int(-1);
    r.failureReason = root.child("FailureReason").text().as_string();
    static const int kComponents[] = {3, 4, 0, 3, 1};
    // The model has to be in range before it is used as an index into kComponents below.
    if (r.model < 0 || r.model > 4 || r.dpi <= 0)
        return false;
    r.components = root.child("Components").text().as_int(r.model == 2 ? 5 : kComponents[r.model]);
    return r.components >= 1 && r.components <= 64;
}

} // namespace

QELPDF_API int qelPDF_isValid(const char* filename)
{
    std::string text;
    if (!filename || !readFile(fileName(filename), text))
        return 0;
    const Document d = parse(text);
    return d.pdf ? 1 : d.postscript ? 2 : 0;
}

// A PDF reports its count even when that is 0; a file that can't be read, or a PostScript file
// without a count, reports 1.
QELPDF_API int qelPDF_getPages(const char* filename)
{
    std::string text;
    if (!filename || !readFile(fileName(filename), text))
        return 1;
    const Document d = parse(text);
    return d.pdf ? d.pages : d.pages > 0 ? d.pages : 1;
}

// The four results are written only on success, and none of the pointers may be null then.
QELPDF_API int qelPDF_getBoundingBox(const char* filename, double* x0, double* y0, double* x1, double* y1, int page)
{
    std::string text;
    double box[4];
    if (!filename || !readFile(fileName(filename), text) || !pageBox(parse(text), page, box))
        return -1;
    *x0 = box[0], *y0 = box[1], *x1 = box[2], *y1 = box[3];
    return 0;
}

QELPDF_API void* qelPDF_createRenderer(const char* filename, const char* settings, int page)
{
    std::string text;
    if (!filename || !readFile(fileName(filename), text))
        return nullptr;
    const Document d = parse(text);
    double box[4];
    auto* r = new Renderer;
    r->page = page;
    // Only a PDF limits the page from above; a PostScript page past the last box takes that box.
    // The settings are read before the size is worked out because the size depends on their dpi.
    if ((!d.pdf && !d.postscript) || page < 0 || (d.pdf && page >= d.pages) || !pageBox(d, page, box) ||
        !readSettings(settings, *r)) {
        delete r;
        return nullptr;
    }
    // Box units are 1/72 inch: a width of 612 at 144 dpi gives 1224 pixels. Fractions are cut off.
    r->width = int((box[2] - box[0]) / 72.0 * r->dpi);
    r->height = int((box[3] - box[1]) / 72.0 * r->dpi);
    if (r->width <= 0 || r->height <= 0) {
        delete r;
        return nullptr;
    }
    const int pixelBits = r->bits * r->components;
    // Pixels smaller than a byte round up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2
    // bytes. Ten pixels of three 8-bit components take 30.
    r->lineBytes = pixelBits == 1   ? (unsigned long)(r->width + 7) / 8
                   : pixelBits == 2 ? (unsigned long)(r->width + 3) / 4
                   : pixelBits == 4 ? (unsigned long)(r->width + 1) / 2
                                    : (unsigned long)r->width * unsigned(pixelBits) / 8;
    return r;
}

QELPDF_API int qelPDF_getSizes(void* renderer, int* model, int* components, int* bits, float* xres, float* yres,
                               int* width, int* height, unsigned long* lineBytes)
{
    const auto* r = static_cast<const Renderer*>(renderer);
    if (model)
        *model = r->model;
    if (components)
        *components = r->components;
    if (bits)
        *bits = r->bits;
    if (xres)
        *xres = r->dpi;
    if (yres)
        *yres = r->dpi;
    if (width)
        *width = r->width;
    if (height)
        *height = r->height;
    if (lineBytes)
        *lineBytes = r->lineBytes;
    return 0;
}

// Rows are packed at the requested width, not at the lineBytes of the full page, so the
// destination needs width * components * bits / 8 bytes for each row.
QELPDF_API int qelPDF_getRect(void* renderer, int x, int y, int width, int height, void* destination)
{
    const auto* r = static_cast<const Renderer*>(renderer);
    if (!r || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > r->width || y + height > r->height ||
        (r->bits != 8 && r->bits != 16))
        return 1;
    // A failed exchange reloads seen, so the loop ends once the height is stored or another thread
    // has stored one at least as large.
    for (int seen = largestRequest.load(); height > seen && !largestRequest.compare_exchange_weak(seen, height);) {
    }
    const size_t line = size_t(width) * size_t(r->components) * size_t(r->bits) / 8;
    auto* out = static_cast<uint8_t*>(destination);
    if (r->failFromLine >= 0 && y + height > r->failFromLine) {
        std::memset(out, qelpdfstandin::kJunk, line * size_t(height));
        return 1;
    }
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++)
            for (int c = 0; c < r->components; c++) {
                // Sampled at page coordinates, so a page drawn in bands equals the same page drawn
                // at once.
                const unsigned v = qelpdfstandin::Sample(r->page, x + i, y + j, c, r->bits);
                if (r->bits == 8) {
                    *out++ = uint8_t(v);
                } else {
                    // Copied bytewise since the destination may not be aligned for 16-bit values;
                    // the byte order is the machine's own.
                    const uint16_t s = uint16_t(v);
                    std::memcpy(out, &s, 2);
                    out += 2;
                }
            }
    return 0;
}

QELPDF_API int qelPDF_getFailure(void* renderer, char* text, int size)
{
    const auto* r = static_cast<const Renderer*>(renderer);
    if (!r || r->failFromLine < 0)
        return 0;
    if (text && size > 0) {
        const size_t n = std::min(r->failureReason.size(), size_t(size - 1));
        std::memcpy(text, r->failureReason.data(), n);
        text[n] = 0;
    }
    // The full length is returned even when the copy was cut, so a call with null text tells the
    // size needed, less the closing zero.
    return int(r->failureReason.size());
}

// The buffer comes from malloc and passes to the caller, who releases it with free. Every failure
// returns 0 and leaves it null.
QELPDF_API unsigned long qelPDF_getOutputProfile(void* renderer, void** buffer)
{
    const auto* r = static_cast<const Renderer*>(renderer);
    *buffer = nullptr;
    std::string bytes;
    if (!r || r->profile.empty() || !readFile(r->profile, bytes) || bytes.empty())
        return 0;
    *buffer = std::malloc(bytes.size());
    if (!*buffer)
        return 0;
    std::memcpy(*buffer, bytes.data(), bytes.size());
    return bytes.size();
}

// Takes the address of the handle so that it can be cleared, which makes a second close through
// the same variable harmless.
QELPDF_API int qelPDF_closeRenderer(void** renderer)
{
    if (renderer && *renderer) {
        delete static_cast<Renderer*>(*renderer);
        *renderer = nullptr;
    }
    return 0;
}

// For the tests: the most lines one render was asked for, then cleared.
QELPDF_API int qelPDFStandIn_takeLargestRequest()
{
    // Reading and clearing are one atomic step, so a height recorded by another thread in between
    // is not lost.
    return largestRequest.exchange(0);
}
