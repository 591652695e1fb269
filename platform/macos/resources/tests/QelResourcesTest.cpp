#include "QelResources.h"
#include "ResourceFileBuilder.h"
#include "TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace qelresources;

constexpr ResType kSTR = 0x53545223; // 'STR#'
constexpr ResType kPICT = 0x50494354;

TEST(QelResources, OpensAFileAndFindsItsResourcesNewestFirst)
{
    qeltest::TempDir dir;
    const std::string a = dir.write("a.rsrc", qeltest::resourceFork({{kSTR, 128, "one"}, {kPICT, 5, "pic"}, {kSTR, 129, "two"}}));
    const std::string b = dir.write("b.rsrc", qeltest::resourceFork({{kSTR, 128, "newer"}}));
    const int16_t ra = open(a);
    ASSERT_GT(ra, 0);
    EXPECT_EQ(find(kSTR, 129), "two");
    EXPECT_EQ(find(kPICT, 5), "pic");
    EXPECT_EQ(count(kSTR), 2);
    const int16_t rb = open(b);
    ASSERT_GT(rb, ra);
    EXPECT_EQ(find(kSTR, 128), "newer");
    close(rb);
    EXPECT_EQ(find(kSTR, 128), "one");
    close(ra);
    EXPECT_FALSE(find(kSTR, 128));
    EXPECT_EQ(open(dir.path() / "missing.rsrc"), -1);
}

TEST(QelResources, DamagedFilesAreRefused)
{
    const std::string good = qeltest::resourceFork({{kSTR, 1, "abc"}});
    ASSERT_TRUE(parse(good));
    std::string longData = good;
    longData[256 + 3] = 100; // resource length past the data
    std::string badMap = good;
    badMap[7] = static_cast<char>(0xF0); // map offset past the file
    for (const std::string& bytes : {std::string(), good.substr(0, 15), good.substr(0, good.size() - 1), longData, badMap})
        EXPECT_FALSE(parse(bytes)) << bytes.size();
}
