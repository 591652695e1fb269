// Ink-scheme (PrintScheme) files come from outside: any bytes must load into
// a scheme (or fail cleanly) whose tables stay within their fields, and
// whatever loaded must save, reload and mix ink levels without harm.
#include "FuzzSupport.h"
#include "NColor.h"
#include "NInkLevels.h"
#include "NInkScheme.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A table with a guard behind it: writing the table must leave the guard.
template <typename T> struct TGuarded {
    TGuarded() { std::memset(static_cast<void*>(this), 0x5A, sizeof *this); }
    void check() const
    {
        for (unsigned char byte : guard)
            if (byte != 0x5A)
                std::abort();
    }
    T table;
    unsigned char guard[8];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();

    const char* text = reinterpret_cast<const char*>(data);
    const unsigned length = static_cast<unsigned>(size);

    NInkScheme scheme(text, length);
    NXML saved = scheme.Data();
    NInkScheme again(saved);
    if (again.Size() != scheme.Size())
        std::abort();

    TGuarded<qelTypes::TRipInkColors> colors;
    scheme.InkColors(&colors.table);
    colors.check();
    NInkScheme fromTable(&colors.table, nullptr);

    NInkLevels levels(text, length);
    TGuarded<qelTypes::TRipInkLevels> inkLevels;
    levels.InkLevels(&inkLevels.table);
    inkLevels.check();
    NColor mixed;
    scheme.MixLevels(mixed, levels, 0);
    NInkLevels full(scheme);
    for (auto it = full.Begin(); it != full.End(); ++it)
        (*it)->SetAttributeForKey("Level", 128);
    scheme.MixLevels(mixed, full, 0);
    levels.SyncLevels(scheme);
    NXML levelsSaved = levels.Data();
    return 0;
}
