/*
 * Finds out from a file's structuring comments whether it is PostScript, how many pages it has and
 * what its bounding box is. The three path functions each read the file anew and pass it to
 * ScanDsc, so no state is kept between calls. ScanDsc cuts the PostScript section out of a binary
 * header if there is one, then walks the lines once; an "(atend)" met before the trailer moves the
 * source of that value to the trailer.
 */
#include "PsScanner.h"

#include "PdfNumber.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// A file larger than this is scanned at its first and last part only: the
// header and trailer comments are all the scanner reads.
constexpr size_t kScanPart = 1 << 20;

// The bytes pass through uint8_t so that values above 127 are not sign-extended. The caller makes
// sure four bytes exist at `at`.
uint32_t le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

bool startsWith(const std::string& line, const char* key)
{
    return line.compare(0, std::strlen(key), key) == 0;
}

// The line must already be known to start with `key`: substr throws when the key is longer than
// the line.
std::string valueOf(const std::string& line, const char* key)
{
    std::string v = line.substr(std::strlen(key));
    const size_t b = v.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : v.substr(b);
}

// `box` is written only once four numbers were read, so a short list leaves it untouched; text
// after the fourth is ignored.
bool readBox(const std::string& text, float box[4])
{
    float v[4];
    const char* p = text.c_str();
    for (float& f : v) {
        char* end = nullptr;
        f = pdfkit::ReadFloat(p, &end);
        if (end == p)
            return false;
        p = end;
    }
    std::memcpy(box, v, sizeof(v));
    return true;
}

std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream all;
    all << in.rdbuf();
    std::string bytes = all.str();
    // The two parts cannot overlap at this size. The newline between them keeps a line cut in the
    // first part from running into the second.
    if (bytes.size() > 2 * kScanPart)
        bytes = bytes.substr(0, kScanPart) + "\n" + bytes.substr(bytes.size() - kScanPart);
    return bytes;
}

} // namespace

TDscInfo ScanDsc(const std::string& input)
{
    TDscInfo info;
    std::string bytes = input;
    if (bytes.size() >= 30 && uint8_t(bytes[0]) == 0xC5 && uint8_t(bytes[1]) == 0xD0 &&
        uint8_t(bytes[2]) == 0xD3 && uint8_t(bytes[3]) == 0xC6) {
        const uint64_t start = le32(bytes, 4), length = le32(bytes, 8);
        if (start >= bytes.size())
            return info;
        // The length is clamped to what is there: with 1000 bytes, a start of 30 and a stated
        // length of 5000, 970 are kept.
        bytes = bytes.substr(size_t(start), size_t(std::min<uint64_t>(length, bytes.size() - start)));
    }
    if (bytes.compare(0, 2, "%!") != 0)
        return info;
    info.isPostScript = true;
    bool pagesAtEnd = false, boxAtEnd = false, hiRes = false;
    std::istringstream lines(bytes);
    std::string line;
    bool inTrailer = false;
    while (std::getline(lines, line)) {
        // getline splits at the line feed, so files with CR LF ends leave a carriage return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (startsWith(line, "%%Trailer"))
            inTrailer = true;
        // Everything before the first %%Trailer counts as header, page bodies included.
        const bool header = !inTrailer;
        if (startsWith(line, "%%Pages:")) {
            // The header's count is used unless it said "(atend)", and then the trailer's. In the
            // header the first nonzero count stands, in the trailer the last; a negative one
            // becomes 0.
            const std::string v = valueOf(line, "%%Pages:");
            if (startsWith(v, "(atend)"))
                pagesAtEnd = true;
            else if (header != pagesAtEnd && (header ? info.pages == 0 : true))
                info.pages = std::max(0, std::atoi(v.c_str()));
        } else if (startsWith(line, "%%HiResBoundingBox:") || startsWith(line, "%%BoundingBox:")) {
            const bool hi = startsWith(line, "%%HiResBoundingBox:");
            const std::string v = valueOf(line, hi ? "%%HiResBoundingBox:" : "%%BoundingBox:");
            if (startsWith(v, "(atend)")) {
                // One flag serves both box comments, so "(atend)" on either sends both to the
                // trailer.
                boxAtEnd = true;
                continue;
            }
            // Within the header a plain box never replaces a high-resolution one, whichever comes
            // first: 0 0 595.28 841.89 wins over 0 0 595 842.
            if (header == boxAtEnd || (hiRes && !hi && header))
                continue;
            float box[4];
            if (readBox(v, box)) {
                std::memcpy(info.box, box, sizeof(box));
                info.hasBox = true;
                hiRes = hiRes || hi;
            }
        }
    }
    return info;
}

// A file that cannot be opened reads as empty and so gives 0.
int ps_ispsfile(const char* path)
{
    return ScanDsc(readFile(path)).isPostScript ? 1 : 0;
}

int psnpages(const char* path)
{
    const TDscInfo info = ScanDsc(readFile(path));
    return info.isPostScript ? info.pages : 0;
}

// `box` keeps its contents when the result is 0.
int psbbox(const char* path, float box[4])
{
    const TDscInfo info = ScanDsc(readFile(path));
    if (!info.isPostScript || !info.hasBox)
        return 0;
    std::memcpy(box, info.box, sizeof(info.box));
    return 1;
}
