/*
 * Checks the buffer limits at the exact byte, which keys and values are refused, and that a
 * refused write keeps the page.
 */
#include "CColorLibraryProperties.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorLibraryProperties, TileNameAndPage)
{
    CColorLibraryProperties properties("Autumn 2026");
    EXPECT_EQ(properties.CheckSupported(), 1);
    // The name's eleven characters and the terminator fill this exactly, so a size of 11 fails.
    char name[12];
    EXPECT_EQ(properties.GetTileName(name, sizeof name), 0);
    EXPECT_STREQ(name, "Autumn 2026");
    EXPECT_EQ(properties.GetTileName(name, 11), -1);

    char page[4];
    EXPECT_EQ(properties.GetProperty("Page", 0, page, sizeof page), 0);
    EXPECT_STREQ(page, "1");
    EXPECT_EQ(properties.SetProperty("Page", 0, "123"), 0);
    EXPECT_EQ(properties.GetProperty("Page", 0, page, 3), -1); // not above the text's length
    EXPECT_EQ(properties.GetProperty("Page", 0, page, 4), 0);
    EXPECT_STREQ(page, "123");
    EXPECT_EQ(properties.GetProperty("Tile", 0, page, sizeof page), -1);
    EXPECT_EQ(properties.SetProperty("Tile", 0, "2"), -1);
    EXPECT_EQ(properties.SetProperty("Page", 0, "two"), -1);
    // Still the last accepted value, after both the foreign key and the text "two" were refused.
    EXPECT_EQ(properties.PageNumber(), 123);
    // The defaults of the base answer the rest.
    long channels = 0;
    EXPECT_EQ(properties.GetNChanels(channels), -1);
    // A call through the base must reach the override, not the default.
    CPSProperties& base = properties;
    EXPECT_EQ(base.GetTileName(name, sizeof name), 0);
}

} // namespace
