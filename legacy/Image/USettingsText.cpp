#include "USettingsText.h"

#include "CSerializer.h"
#include "CStreamCursor.h"

#include <algorithm>
#include <cstring>

namespace USettingsText {

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The largest length not above `limit` that ends at a UTF-8 character
// boundary of `bytes` from `start` on.
size_t Boundary(const std::string& bytes, size_t start, size_t limit)
{
    if (limit >= bytes.size())
        return bytes.size();
    size_t n = limit;
    while (n > start && IsContinuation(static_cast<unsigned char>(bytes[n])))
        --n;
    return n;
}

const char kMark[] = "\xEF\xBB\xBF";

} // namespace

std::string Cut(const NString& text, size_t maxBytes)
{
    const std::string& bytes = text.DataBOM();
    if (bytes.size() <= maxBytes)
        return bytes;
    if (text.Encoding() == NString::kEncodingUTF8 && bytes.compare(0, 3, kMark) == 0)
        return bytes.substr(0, maxBytes < 3 ? 0 : Boundary(bytes, 3, maxBytes));
    return bytes.substr(0, maxBytes);
}

NString Limited(const std::string& bytes, size_t maxBytes)
{
    NString text(bytes);
    const std::string cut = Cut(text, maxBytes);
    if (cut.size() != text.DataBOM().size())
        text = NString(cut);
    return text;
}

void CutPascal(const unsigned char* source, unsigned char* destination, size_t maxChars, size_t sourceSize)
{
    if (!source || sourceSize == 0) {
        destination[0] = 0;
        return;
    }
    const size_t length = std::min<size_t>(source[0], sourceSize - 1);
    std::string bytes(reinterpret_cast<const char*>(source + 1), length);
    size_t n = std::min(bytes.size(), maxChars);
    if (n < bytes.size() && bytes.compare(0, 3, kMark) == 0)
        n = Boundary(bytes, 3, n);
    destination[0] = static_cast<unsigned char>(n);
    std::memcpy(destination + 1, bytes.data(), n);
}

void PutTerminated(char* field, size_t fieldSize, const NString& text)
{
    std::memset(field, 0, fieldSize);
    if (fieldSize == 0)
        return;
    const std::string bytes = Cut(text, fieldSize - 1);
    std::memcpy(field, bytes.data(), bytes.size());
}

NString TakeTerminated(CStreamCursor& in, size_t fieldSize)
{
    std::string field(fieldSize, '\0');
    in.Bytes(field.data(), static_cast<long>(fieldSize));
    field.resize(std::strlen(field.c_str()));
    return NString(field);
}

NString TakePascal(CStreamCursor& in, size_t fieldSize)
{
    std::string field(fieldSize, '\0');
    in.Bytes(field.data(), static_cast<long>(fieldSize));
    if (fieldSize == 0)
        return NString();
    const size_t length = std::min<size_t>(static_cast<unsigned char>(field[0]), fieldSize - 1);
    return NString(field.substr(1, length));
}

void PutZeros(CSerializer& out, int count)
{
    static const char zeros[1024] = {};
    for (; count > 0; count -= static_cast<int>(sizeof zeros))
        out.Write(zeros, std::min(count, static_cast<int>(sizeof zeros)));
}

void CopyOut(const NString& text, char* buffer, size_t size)
{
    const std::string& bytes = text.DataBOM();
    if (!buffer || bytes.size() >= size)
        return;
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
}

} // namespace USettingsText
