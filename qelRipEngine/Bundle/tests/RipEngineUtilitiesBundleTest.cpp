// The bundle's image utilities without a job, bound by name: comparing
// files, the image information with its size rule and its own handler, and
// the resources by name.

#include "RipLoadedBundle.h"
#include "Utf8Marked.h"
#include "qelRE.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The reports of this thread's calls; the callback's user data is the
// file's path.
struct TTexts {
    std::vector<std::pair<int, std::string>> items;
    std::vector<std::string> files;
    static thread_local TTexts* current;
    static int Record(int code, const char* text, void* user)
    {
        current->items.emplace_back(code, text ? text : "");
        current->files.emplace_back(user ? static_cast<const char*>(user) : "");
        return 0;
    }
};
thread_local TTexts* TTexts::current = nullptr;

class TUtilities : public riptest::TLoadedBundle {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("qelre_utilities_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // A 4 x 2 grey image in the portable grey map format, its path as the
    // engine takes it.
    std::string Grey(const std::string& name, unsigned char level)
    {
        const fs::path path = folder / name;
        std::ofstream out(path, std::ios::binary);
        out << "P5\n4 2\n255\n" << std::string(8, char(level));
        return qeltest::Utf8Marked(path);
    }
    // The path of a file the folder does not hold, as the engine takes it.
    std::string Missing() const { return qeltest::Utf8Marked(folder / "missing.pgm"); }
    fs::path folder;
};

} // namespace

TEST_F(TUtilities, ComparesPixelsOfTwoFilesAndAMissingFileIsDifferent)
{
    auto compare = Bind<decltype(&qelRE_ImageCompare)>("qelRE_ImageCompare");
    const std::string a = Grey("a.pgm", 10), b = Grey("b.pgm", 10), c = Grey("c.pgm", 11);
    EXPECT_EQ(compare(a.c_str(), b.c_str()), 1);
    EXPECT_EQ(compare(a.c_str(), c.c_str()), 0);
    EXPECT_EQ(compare(a.c_str(), Missing().c_str()), 0);
    EXPECT_EQ(compare(nullptr, a.c_str()), 0);
}

TEST_F(TUtilities, ImageInformationWithItsSizeRuleAndItsOwnCallback)
{
    auto information = Bind<decltype(&qelRE_GetImageInfoEx)>("qelRE_GetImageInfoEx");
    const std::string a = Grey("a.pgm", 10);
    TTexts texts;
    TTexts::current = &texts;
    const int needed = information(a.c_str(), 0, nullptr, 0, &TTexts::Record);
    ASSERT_GT(needed, 1);
    std::vector<char> buffer(size_t(needed), 'x');
    // No room for the zero: refused, untouched.
    EXPECT_EQ(information(a.c_str(), 0, buffer.data(), needed - 1, &TTexts::Record), -1);
    ASSERT_EQ(texts.items.size(), 1u);
    EXPECT_NE(texts.items[0].second.find("Size error"), std::string::npos);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(information(a.c_str(), 0, buffer.data(), needed, &TTexts::Record), needed);
    EXPECT_EQ(buffer[size_t(needed - 1)], '\0');
    EXPECT_NE(std::string(buffer.data()).find("ImageInfo"), std::string::npos);
    // The monitor's form answers the same size.
    EXPECT_EQ(Bind<decltype(&qelRE_GetImageInfo)>("qelRE_GetImageInfo")(a.c_str(), nullptr, 0), needed);
    // A missing file: -1 and the callback hears it.
    EXPECT_EQ(information(Missing().c_str(), 0, nullptr, 0, &TTexts::Record), -1);
    ASSERT_EQ(texts.items.size(), 2u);
    EXPECT_EQ(texts.files[1], Missing());
}

TEST_F(TUtilities, TwoThreadsAskingAtOnceKeepTheirOwnCallbacks)
{
    auto information = Bind<decltype(&qelRE_GetImageInfoEx)>("qelRE_GetImageInfoEx");
    const std::string missing = Missing();
    TTexts first, second;
    auto ask = [&](TTexts* texts) {
        TTexts::current = texts;
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(information(missing.c_str(), 0, nullptr, 0, &TTexts::Record), -1);
    };
    std::thread one(ask, &first), two(ask, &second);
    one.join();
    two.join();
    EXPECT_EQ(first.items.size(), 20u);
    EXPECT_EQ(second.items.size(), 20u);
}

TEST_F(TUtilities, ResourcesOfAnUnknownNameAndUpdatesThatFail)
{
    const std::string a = Grey("a.pgm", 10);
    char buffer[64];
    EXPECT_EQ(Bind<decltype(&qelRE_GetImageResource)>("qelRE_GetImageResource")(a.c_str(), "Nothing", 1, buffer,
                                                                                 64),
              -1);
    void* block = nullptr;
    EXPECT_EQ(Bind<decltype(&qelRE_GetImageResourcePtr)>("qelRE_GetImageResourcePtr")(a.c_str(), "Other", 1,
                                                                                       &block, 0),
              -1);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(Bind<decltype(&qelRE_UpdateImageResource)>("qelRE_UpdateImageResource")(a.c_str(), "Colorations", 1,
                                                                                       nullptr, 0),
              -1);
    long x = 7, y = 7;
    EXPECT_EQ(Bind<decltype(&qelRE_CalculateVirtualTexturePt)>("qelRE_CalculateVirtualTexturePt")(a.c_str(), 0, 1,
                                                                                                   1, &x, &y),
              -1);
    EXPECT_EQ(x, 7);
}
