// Choosing the loader of a file opened by descriptor: from the descriptor
// alone. Once the file is open its name may lead anywhere, and the text of
// its descriptor's link too (a removed file's link reads "<name>
// (deleted)", a name anybody may make): no probe, whatever libvips modules
// are installed, opens what such a name leads to.
#include "QelLoadFile.h"

#include "ImageTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file of `kind` written by libvips, none of ours: "png", "tif" or "bin"
// (bytes of no format).
std::string WriteFile(const qeltest::TempDir& dir, const std::string& kind)
{
    const std::string path = dir / ("dropped." + kind);
    if (kind == "bin") {
        std::mt19937 random(7);
        std::string bytes(300, '\0');
        for (char& byte : bytes)
            byte = char(random());
        return dir.write("dropped.bin", bytes);
    }
    VipsImage* black = nullptr;
    EXPECT_EQ(vips_black(&black, 12, 9, nullptr), 0);
    EXPECT_EQ(vips_image_write_to_file(black, path.c_str(), nullptr), 0) << imagetest::TakeVipsError();
    g_object_unref(black);
    return path;
}

TEST(QelLoadFile, NoProbeOpensWhatTheDescriptorsLinkNamesOnceTheFileIsGone)
{
    for (const std::string kind : {"bin", "png", "tif"}) {
        qeltest::TempDir dir;
        const std::string path = WriteFile(dir, kind);
        auto file = std::make_shared<qelfolders::TReadFile>();
        std::string reason;
        ASSERT_EQ(qelfolders::OpenForReading(path, *file, reason), 0) << reason;
        // Gone from its name, the descriptor's link reads what another file
        // is made under, watched for any open.
        const std::string linked = file->path() + " (deleted)";
        fs::remove(path);
        dir.write(fs::path(linked).filename().string(), "SQLite format 3");
        ASSERT_EQ(fs::read_symlink(file->DescriptorPath()).string(), linked);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0) << std::strerror(errno);
        ASSERT_GE(::inotify_add_watch(watch, linked.c_str(), IN_OPEN), 0) << std::strerror(errno);

        if (kind == "bin") {
            EXPECT_EQ(qelvips::LoaderOf(*file), nullptr) << kind;
            try {
                qelvips::LoadFile(file);
                ADD_FAILURE() << kind << " loaded";
            } catch (const vips::VError& error) {
                EXPECT_NE(std::string(error.what()).find("not a known format"), std::string::npos)
                    << error.what();
            }
        } else {
            ASSERT_NE(qelvips::LoaderOf(*file), nullptr) << kind;
            const QelVImage image = qelvips::LoadFile(file);
            EXPECT_EQ(image.Xsize(), 12) << kind;
            EXPECT_EQ(image.Ysize(), 9) << kind;
        }
        inotify_event events[4];
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << kind << ": " << linked << " was opened";
        EXPECT_EQ(errno, EAGAIN) << kind;
        ::close(watch);
    }
}

} // namespace
