// The reader of a plug-in's "strings" file: lines of "key" = "value" in the
// encoding its first bytes name, without escapes.

#include "qelADMUtils.h"

#include <QelBundle.h>
#include <QelText.h>
#include <qelsdk/PIUSupport.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

enum class FileEncoding { UTF8, UTF16LE, UTF16BE, UTF32LE, UTF32BE };

// Upper bound of a piece in bytes; pieceEnd rounds it down to whole code units, giving 2047 for
// UTF-8, 2046 for UTF-16 and 2044 for UTF-32.
constexpr size_t kPieceBytes = 2047;

FileEncoding encodingOf(std::string_view head)
{
    auto starts = [&](std::string_view mark) { return head.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    // The sv suffix keeps the NUL bytes in the mark; a plain C string would end at the first one.
    if (head.size() >= 4 && starts("\x00\x00\xFE\xFF"sv))
        return FileEncoding::UTF32BE;
    // Must be tested before UTF-16LE, whose mark FF FE is also the start of this one.
    if (head.size() >= 4 && starts("\xFF\xFE\x00\x00"sv))
        return FileEncoding::UTF32LE;
    if (starts("\xFF\xFE"sv))
        return FileEncoding::UTF16LE;
    if (starts("\xFE\xFF"sv))
        return FileEncoding::UTF16BE;
    // UTF-8 with or without its mark; UTF-7 files ("+/v8-") are read as
    // UTF-8 too, which holds for their ASCII lines.
    return FileEncoding::UTF8;
}

size_t unitSize(FileEncoding e)
{
    switch (e) {
    case FileEncoding::UTF16LE:
    case FileEncoding::UTF16BE:
        return 2;
    case FileEncoding::UTF32LE:
    case FileEncoding::UTF32BE:
        return 4;
    default:
        return 1;
    }
}

bool bigEndian(FileEncoding e)
{
    return e == FileEncoding::UTF16BE || e == FileEncoding::UTF32BE;
}

// The value of the code unit at i in machine-independent form.
uint32_t unitAt(std::string_view b, size_t i, size_t unit, bool big)
{
    // Bytes are taken from the most significant down: the UTF-16LE pair 0A 00 is read as 00, then
    // 0A, and gives 0x000A.
    uint32_t v = 0;
    for (size_t k = 0; k < unit; ++k) {
        const uint32_t byte = static_cast<unsigned char>(b[i + (big ? k : unit - 1 - k)]);
        v = (v << 8) | byte;
    }
    return v;
}

// Where a piece of at most kPieceBytes starting at `from` ends, cut at a
// character boundary.
size_t pieceEnd(std::string_view line, size_t from, FileEncoding e)
{
    const size_t unit = unitSize(e);
    size_t end = from + std::min(line.size() - from, kPieceBytes / unit * unit);
    if (end == line.size() || end == from)
        return end;
    if (unit == 1) {
        // line[cut] is the first byte of the next piece, so the cut moves back while that is a
        // continuation byte. With C3 A9 at offsets 2046 and 2047 of a line, the first piece ends
        // at 2046 and the character stays whole. If only continuation bytes are found, the uncut
        // end is used so that the caller still advances.
        size_t cut = end;
        while (cut > from && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        return cut > from ? cut : end;
    }
    if (unit == 2) {
        // A high surrogate in last place moves to the next piece to stay with its low half, unless
        // it is the only unit, as the piece must not become empty.
        const uint32_t last = unitAt(line, end - 2, 2, bigEndian(e));
        if (last >= 0xD800 && last < 0xDC00 && end - 2 > from)
            end -= 2;
    }
    return end;
}

std::optional<std::string> toUtf8(std::string_view piece, FileEncoding e)
{
    const size_t unit = unitSize(e);
    if (unit == 1) {
        // UTF-8 is decoded only to validate it; the bytes are returned unchanged.
        if (!qeltext::decode(piece, qeltext::Encoding::UTF8))
            return std::nullopt;
        return std::string(piece);
    }
    if (piece.size() % unit)
        return std::nullopt;
    // Big-endian units are reversed in a copy, so that the decoder is only ever asked for the
    // little-endian encodings.
    std::string le(piece);
    if (bigEndian(e))
        for (size_t i = 0; i < le.size(); i += unit)
            std::reverse(le.begin() + i, le.begin() + i + unit);
    auto text = qeltext::decode(le, unit == 2 ? qeltext::Encoding::UTF16LE : qeltext::Encoding::UTF32LE);
    if (!text)
        return std::nullopt;
    return qeltext::encode(*text, qeltext::Encoding::UTF8);
}

// The text between the first and the last double quote of a side; everything
// after a lone quote; nothing without one.
std::string quoted(std::string_view side)
{
    // Inner quotes are kept, as the outermost pair counts: "a"b" gives a"b. Text outside the pair
    // is dropped, including an encoding mark before the first key or a carriage return at the
    // line's end.
    const size_t first = side.find('"');
    if (first == std::string_view::npos)
        return {};
    const size_t last = side.rfind('"');
    if (last == first)
        return std::string(side.substr(first + 1));
    return std::string(side.substr(first + 1, last - first - 1));
}

} // namespace

bool qelADMUtils::AddStringLine(const std::string& line, StringTable& table)
{
    // The first equals sign splits the line, so a value may contain one: "k" = "a=b" stores a=b
    // under k.
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    std::string key = quoted(std::string_view(line).substr(0, eq));
    std::string value = quoted(std::string_view(line).substr(eq + 1));
    if (key.empty() || value.empty())
        return false;
    // A repeated key replaces the earlier value and still counts as stored.
    table[key] = value;
    return true;
}

int32 qelADMUtils::ReadStrings(const SPPlatformFileSpecification& spec, StringTable& table)
{
    // Cleared before anything can fail, so after an error the caller does not see entries of an
    // earlier read.
    table.clear();
    char bundle[4096];
    if (SPFileSpecToPath(&spec, bundle, sizeof bundle) != 0)
        return -1;
    auto file = qelbundle::findResource(bundle, "", "strings");
    if (!file)
        return -1;
    // Asked before opening so that errno gives the reason, which is returned negated.
    if (::access(file->c_str(), R_OK) != 0)
        return -errno;
    std::ifstream in(*file, std::ios::binary);
    if (!in)
        return errno ? -errno : -1;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return errno ? -errno : -1;

    // A file that was read but yielded no entry counts as a failure too.
    return ParseStrings(bytes, table) > 0 ? 0 : -1;
}

// Adds to the table without clearing it and returns the number of lines accepted, 0 for empty
// input.
int qelADMUtils::ParseStrings(std::string_view bytes, StringTable& table)
{
    const FileEncoding e = encodingOf(std::string_view(bytes).substr(0, 5));
    const size_t unit = unitSize(e);
    const bool big = bigEndian(e);
    std::string_view all = bytes;
    // Trailing bytes that do not fill a code unit are dropped, so unitAt never reads past the end.
    all = all.substr(0, all.size() / unit * unit);
    int stored = 0;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = start;
        // Whole units are compared, not bytes: U+010A in UTF-16LE holds the byte 0A but does not
        // end the line.
        while (end < all.size() && unitAt(all, end, unit, big) != '\n')
            end += unit;
        const std::string_view line = all.substr(start, end - start);
        // Each piece is parsed as a line of its own, and one that cannot be decoded is skipped
        // without stopping the rest.
        for (size_t from = 0; from < line.size();) {
            const size_t to = pieceEnd(line, from, e);
            if (auto text = toUtf8(line.substr(from, to - from), e))
                stored += AddStringLine(*text, table) ? 1 : 0;
            from = to;
        }
        // Steps over the newline; after a last line without one, start passes the end and the loop
        // stops.
        start = end + unit;
    }
    return stored;
}
