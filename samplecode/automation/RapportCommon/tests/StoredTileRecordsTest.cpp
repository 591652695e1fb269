// The readers of stored tile records take only a record whose tile can be
// repeated: not empty, not beyond the largest image, a denominator that is
// not negative. Anything else counts as absent and leaves the record.
#include "PSRapportRecords.h"
#include "URapportInfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StoredTileRecords, UnusableTilesCountAsAbsent)
{
    struct Case {
        const char* what;
        qelTypes::VRect tile;
        int32_t denominator;
        bool taken;
    };
    const Case cases[] = {
        {"plain", {0, 0, 300, 200}, 3, true},
        {"empty", {0, 0, 300, 0}, 3, false},
        {"negative denominator", {0, 0, 300, 200}, -2, false},
        {"beyond the largest image", {0, 0, int32_t(URapportInfo::sImageMaxSize) + 1, 200}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qelTypes::TVRapportInfo r{};
        qelRapp_ResetVRapport(&r, 10, 10, 100);
        r.rapportRect = c.tile;
        r.dropDenominator = c.denominator;
        const std::string stored = psrapport::VRapportToStored(r);
        qelTypes::TVRapportInfo back;
        std::memset(&back, 0x5A, sizeof back);
        EXPECT_EQ(psrapport::VRapportFromStored(stored.data(), stored.size(), back), c.taken);
        EXPECT_EQ(back.rapportRect.bottom, c.taken ? c.tile.bottom : 0x5A5A5A5A);
        if (c.tile.bottom <= 30000) {
            const std::string older = psrapport::RapportToStored(r);
            EXPECT_EQ(psrapport::RapportFromStored(older.data(), older.size(), back), c.taken);
        }
    }
}

} // namespace
