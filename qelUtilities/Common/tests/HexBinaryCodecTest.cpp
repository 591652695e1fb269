#include "NHexBinaryCodec.h"
#include "NProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unistd.h>

namespace {

TEST(NHexBinaryCodec, EncodesUpperCaseWithALineFeedEvery72Digits)
{
    EXPECT_EQ(NHexBinaryCodec(std::string("abc")).encode(), "616263");
    EXPECT_EQ(NHexBinaryCodec("\x00\xff\x0a", 3).encode(), "00FF0A");
    EXPECT_EQ(NHexBinaryCodec(nullptr, 0).encode(), "");
    const std::string line(72, 'A');
    std::string thirtySix(36, '\xAA');
    EXPECT_EQ(NHexBinaryCodec(thirtySix).encode(), line); // exactly one line: no line feed at the end
    EXPECT_EQ(NHexBinaryCodec(thirtySix + "\xAA").encode(), line + "\nAA");
    EXPECT_EQ(NHexBinaryCodec(std::string(72, '\xAA')).encode(), line + "\n" + line);
}

TEST(NHexBinaryCodec, DecodingKeepsOnlyUpperCaseDigits)
{
    struct Case {
        std::string text;
        std::string bytes;
    };
    for (const Case& c : std::vector<Case>{{"61 62\n63", "abc"},
                                           {"6a", ""}, // the letter is dropped, a lone 6 makes nothing
                                           {"616", "a"},
                                           {"4-1:4\x01"
                                            "2",
                                            "AB"},
                                           {"", ""},
                                           {"00FF", std::string("\x00\xff", 2)}}) {
        EXPECT_EQ(NHexBinaryCodec(c.text).decode(), c.bytes) << c.text;
    }
    const std::string bytes("\x01\x02\xfe\xff", 4);
    EXPECT_EQ(NHexBinaryCodec(NHexBinaryCodec(std::string(50, '\x7f') + bytes).encode()).decode(),
              std::string(50, '\x7f') + bytes);
}

TEST(NProcess, IdsOfTheProcessAndItsThreads)
{
    EXPECT_EQ(NProcess::Id(), static_cast<int32_t>(getpid()));
    const int32_t mine = NProcess::ThreadId();
    int32_t other = mine;
    std::thread([&] { other = NProcess::ThreadId(); }).join();
    EXPECT_NE(other, mine);
    EXPECT_GT(other, 0);
}

} // namespace
