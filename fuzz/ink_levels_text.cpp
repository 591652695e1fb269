// Ink-level text comes from colour library records, drags and users' typing:
// any bytes, under any separator, must read into a levels record that holds
// the ink set's count and identifiers and no level outside its inks, and the
// levels read must print back as text that reads to the same levels.
#include "FuzzSupport.h"
#include "URipInk.h"
#include "qelTypes.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

qelTypes::TRipInkColors inks()
{
    qelTypes::TRipInkColors table{};
    table.count = 5;
    table.colorSpace = qelTypes::TRipInkColors::kSpaceCMYK;
    const char* names[] = {"C", "M", "Y", "K", "Rd"};
    for (int i = 0; i < 5; ++i) {
        table.ids[i] = uint8_t(3 * i + 1);
        std::strcpy(table.shortNames[i], names[i]);
    }
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    if (size < 1)
        return 0;
    const char separator = char(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const qelTypes::TRipInkColors table = inks();

    qelTypes::TRipInkLevels levels;
    std::memset(&levels, 0xA5, sizeof levels);
    URipInk::String2Levels(&levels, &table, text, separator);
    check(levels.count == table.count);
    check(std::memcmp(levels.ids, table.ids, sizeof levels.ids) == 0);
    for (int i = table.count; i < qelTypes::TRipInkLevels::kMaxLevels; ++i)
        check(levels.levels[i] == 0);

    // The C-string form reads up to the first zero byte.
    qelTypes::TRipInkLevels fromC{};
    URipInk::String2Levels(&fromC, &table, text.c_str(), separator);
    check(fromC.count == table.count);

    // Entries are parted by a character that the normalised text drops:
    // printable ASCII other than letters, digits and "=*.%".
    const auto s = static_cast<unsigned char>(separator);
    if (s < 0x20 || s > 0x7E || std::isalnum(s) || std::strchr("=*.%", separator))
        return 0;
    std::string written;
    URipInk::Levels2String(written, levels, &table, separator);
    qelTypes::TRipInkLevels back{};
    URipInk::String2Levels(&back, &table, written, separator);
    check(std::memcmp(back.levels, levels.levels, sizeof back.levels) == 0);
    return 0;
}
