/*
 * Checks which files IsTrustedSettingsFile accepts, by giving small files a chosen mode, kind or
 * owner and asking about their path.
 */
#include "QelTrustedFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class TrustedFileTest : public ::testing::Test {
protected:
    std::string file(const std::string& name, mode_t mode)
    {
        const std::string path = _temp.write(name, "<Server/>");
        // Set explicitly, since the process's umask would otherwise take bits such as group write
        // away from a new file.
        chmod(path.c_str(), mode);
        return path;
    }

    qeltest::TempDir _temp;
    // Must stay below _temp: members are initialised in the order they are declared.
    const fs::path _dir = _temp.path();
};

TEST_F(TrustedFileTest, OwnFileWritableOnlyByItsOwner)
{
    struct Case {
        mode_t mode;
        bool trusted;
    };
    // A write bit for the group (0664) or for others (0646) is enough to refuse a file; read bits
    // don't matter.
    for (const Case& c : {Case{0600, true}, Case{0644, true}, Case{0444, true}, Case{0664, false},
                          Case{0646, false}, Case{0666, false}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(qelfolders::IsTrustedSettingsFile(file("settings.xml", c.mode)), c.trusted);
    }
}

TEST_F(TrustedFileTest, LinksFoldersAndMissingFilesRefused)
{
    // The target would be accepted by itself, so the refusal below is due to the link alone.
    const std::string target = file("target.xml", 0644);
    const fs::path link = _dir / "link.xml";
    fs::create_symlink(target, link);
    EXPECT_FALSE(qelfolders::IsTrustedSettingsFile(link.string()));
    EXPECT_FALSE(qelfolders::IsTrustedSettingsFile(_dir.string()));
    EXPECT_FALSE(qelfolders::IsTrustedSettingsFile((_dir / "missing.xml").string()));
    EXPECT_FALSE(qelfolders::IsTrustedSettingsFile(""));
}

TEST_F(TrustedFileTest, FileOfAnotherUserRefused)
{
    // A file the superuser owns answers true only when the process may not
    // change its owner away from root; as root, chown gives it to nobody.
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    const std::string path = file("other.xml", 0644);
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(qelfolders::IsTrustedSettingsFile(path));
}

} // namespace
