// Ink-scheme (PrintScheme) files come from outside: any bytes must load into
// a scheme (or fail cleanly) whose tables stay within their fields, and
// whatever loaded must save, reload and mix ink levels without harm.
#include "NColor.h"
#include "NErrorHandler.h"
#include "NInkLevels.h"
#include "NInkScheme.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Output profiles named by the input are mostly missing; their reports are
// not the point here.
class TSilent : public NErrorHandler {
public:
    void exception(const NException&) override {}
    void exception(const std::exception&) override {}
    void exception() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TSilent silent;
    static NErrorHandler* const previous [[maybe_unused]] = NErrorHandler::set(&silent);

    const char* text = reinterpret_cast<const char*>(data);
    const unsigned length = static_cast<unsigned>(size);

    NInkScheme scheme(text, length);
    NXML saved = scheme.Data();
    NInkScheme again(saved);
    if (again.Size() != scheme.Size())
        std::abort();

    struct {
        qelTypes::TRipInkColors table;
        unsigned char guard[8];
    } colors;
    std::memset(&colors, 0x5A, sizeof colors);
    scheme.InkColors(&colors.table);
    for (unsigned char byte : colors.guard)
        if (byte != 0x5A)
            std::abort();
    NInkScheme fromTable(&colors.table, nullptr);

    NInkLevels levels(text, length);
    struct {
        qelTypes::TRipInkLevels table;
        unsigned char guard[8];
    } inkLevels;
    std::memset(&inkLevels, 0x5A, sizeof inkLevels);
    levels.InkLevels(&inkLevels.table);
    for (unsigned char byte : inkLevels.guard)
        if (byte != 0x5A)
            std::abort();
    NColor mixed;
    scheme.MixLevels(mixed, levels, 0);
    levels.SyncLevels(scheme);
    NXML levelsSaved = levels.Data();
    return 0;
}
