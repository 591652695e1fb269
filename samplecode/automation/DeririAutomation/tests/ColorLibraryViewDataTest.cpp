// The open library record: its initial values, the library id as the CRC-32
// of the library path's UTF-8 text without byte-order mark, and the find
// texts held to 255 bytes at a character boundary.
#include "CColorLibraryViewData.h"

#include "CLayout.h"
#include "CMemoryController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks CColorLibraryViewData through records made in each test: the state after construction,
// the id derived from the library path, and the copying of find texts into the record's fixed
// buffers. ReleaseOwned is the way back to the closed state: after it, the tests expect a null
// layout, a cleared isOpen and a libraryID of 0.
TEST(ColorLibraryViewData, StartsClosedWithTheInitialSearchState)
{
    CMemoryController memory;
    // The controller is declared first so that it is destroyed after the record that was given its
    // address.
    CColorLibraryViewData record(&memory);
    EXPECT_FALSE(record.isOpen);
    EXPECT_EQ(record.database, nullptr);
    EXPECT_EQ(record.marked, nullptr);
    EXPECT_EQ(record.layoutFill, nullptr);
    ASSERT_NE(record.layout, nullptr);
    EXPECT_TRUE(record.layoutPath.Empty());
    EXPECT_EQ(record.originH, 0);
    EXPECT_EQ(record.originV, 0);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    // This compares bytes, so a fourth component of -0.0 would fail here although it equals 0.0f.
    EXPECT_EQ(std::memcmp(record.colorFind, grey, sizeof grey), 0);
    EXPECT_EQ(record.colorFindSpace, 0);
    EXPECT_STREQ(record.stringFind, "");
    EXPECT_STREQ(record.fieldFind, "");
    EXPECT_EQ(record.colorInfo, nullptr);
    EXPECT_FALSE(record.sharedFlag);
    EXPECT_EQ(record.libraryID, 0u);
    record.ReleaseOwned();
    EXPECT_EQ(record.layout, nullptr);
}

TEST(ColorLibraryViewData, TheLibraryIdIsTheCrc32OfThePathWithoutMark)
{
    // The check value of CRC-32.
    EXPECT_EQ(CColorLibraryViewData::LibraryIDOf(NPath("123456789")), 0xCBF43926u);
    const NPath plain("/Libraries/Cotton.vdb", NString::kEncodingUTF8);
    const NPath marked("\xEF\xBB\xBF/Libraries/Cotton.vdb", NString::kEncodingUTF8);
    EXPECT_EQ(CColorLibraryViewData::LibraryIDOf(plain), CColorLibraryViewData::LibraryIDOf(marked));
    EXPECT_NE(CColorLibraryViewData::LibraryIDOf(plain),
              CColorLibraryViewData::LibraryIDOf(NPath("/Libraries/Linen.vdb", NString::kEncodingUTF8)));

    CColorLibraryViewData record;
    record.libraryPath = plain;
    record.isOpen = true;
    // The path and the open flag are set before this call; the stored id must then match what the
    // static function gives for the same path.
    record.UpdateLibraryID();
    EXPECT_EQ(record.libraryID, CColorLibraryViewData::LibraryIDOf(plain));
    record.ReleaseOwned();
    EXPECT_EQ(record.libraryID, 0u);
    EXPECT_FALSE(record.isOpen);
}

TEST(ColorLibraryViewData, FindTextsAreHeldTo255BytesOnACharacterBoundary)
{
    CColorLibraryViewData record;
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "\xC3\xA9"; // two bytes a character
    CColorLibraryViewData::CopyFindText(record.fieldFind, text.c_str());
    // The 200 characters take 400 bytes. A cut at 255 would split the 128th character, so 127
    // whole ones remain, which is 254 bytes.
    EXPECT_EQ(std::strlen(record.fieldFind), 254u);
    CColorLibraryViewData::CopyFindText(record.stringFind, std::string(300, 'a').c_str());
    // One-byte letters can use the full limit, so the buffer needs 256 bytes with the terminator.
    EXPECT_EQ(std::strlen(record.stringFind), 255u);
    // Null empties the buffer, which still holds the 255 letters from the call before.
    CColorLibraryViewData::CopyFindText(record.stringFind, nullptr);
    EXPECT_STREQ(record.stringFind, "");
}

} // namespace
