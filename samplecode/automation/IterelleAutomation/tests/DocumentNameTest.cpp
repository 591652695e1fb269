#include "IterelleDocumentName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DocumentName, LongNamesAreCutAtACharacterBoundaryAndTerminated)
{
    struct Case {
        std::string name, kept;
    } const cases[] = {
        {"R-design", "R-design"},
        {std::string(63, 'a'), std::string(63, 'a')},
        {std::string(255, 'b'), std::string(63, 'b')},
        // "é" is two bytes: at bytes 62 and 63 it would be cut, so it is left out.
        {std::string(62, 'c') + "\xC3\xA9" + "tail", std::string(62, 'c')},
        // A three-byte character ending at byte 63 fits whole.
        {std::string(60, 'd') + "\xE2\x82\xAC" + "x", std::string(60, 'd') + "\xE2\x82\xAC"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        char field[64];
        std::memset(field, 'z', sizeof field);
        iterelle::CopyDocumentName(field, c.name.c_str());
        EXPECT_EQ(std::string(field), c.kept);
        EXPECT_EQ(field[63], 0);
    }
    char field[64] = {'x'};
    iterelle::CopyDocumentName(field, nullptr);
    EXPECT_EQ(field[0], 0);
}

} // namespace
