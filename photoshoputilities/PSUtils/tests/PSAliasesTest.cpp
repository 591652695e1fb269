/*
 * Turns a full path into an alias handle, reads it back as text and as a file reference, and feeds
 * the same calls input they must refuse. HostFixture supplies the directory and the handle suite
 * with which each test frees what it made.
 */
#include "PSAliases.h"

#include "HostFixture.h"
#include "qelsdk/PIUSuites.h"

#include <string>

namespace {

using qelhost::testing::HostFixture;

class PSAliases : public HostFixture {};

TEST_F(PSAliases, PathsGoToAliasesAndBack)
{
    const std::string path = dir() / "Motif \xC3\xA9t\xC3\xA9.psd";
    // The second form starts with a UTF-8 byte order mark, which must not come back in the path.
    for (const std::string& given : {path, "\xEF\xBB\xBF" + path}) {
        Handle alias = nullptr;
        ASSERT_EQ(MacFullPathToAlias(given.c_str(), &alias), 0);
        ASSERT_NE(alias, nullptr);

        char text[512] = "x";
        MacAliasToFullPath(alias, text, sizeof text);
        EXPECT_EQ(std::string(text), path);

        FSRef file{};
        ASSERT_EQ(AliasToFSRef(alias, &file), 0);
        char resolved[512];
        ASSERT_EQ(SPFileSpecToPath(&file, resolved, sizeof resolved), 0);
        EXPECT_EQ(std::string(resolved), path);
        sPSHandle->Dispose(alias);
    }
}

TEST_F(PSAliases, WhatCannotBeResolvedGivesNothing)
{
    const std::string path = dir() / "long-enough-name.psd";
    Handle alias = nullptr;
    ASSERT_EQ(MacFullPathToAlias(path.c_str(), &alias), 0);
    // Too small for the path (with its terminator): empty, never cut.
    char text[16] = "x";
    // The file name alone has 20 characters, so 16 bytes are too few whatever the directory.
    MacAliasToFullPath(alias, text, sizeof text);
    EXPECT_STREQ(text, "");
    MacAliasToFullPath(alias, nullptr, 64);
    sPSHandle->Dispose(alias);

    // Not made by MacFullPathToAlias, so it names no file.
    Handle other = sPSHandle->New(12);
    char full[64] = "x";
    MacAliasToFullPath(other, full, sizeof full);
    EXPECT_STREQ(full, "");
    FSRef file{};
    EXPECT_NE(AliasToFSRef(other, &file), 0);
    sPSHandle->Dispose(other);

    EXPECT_NE(AliasToFSRef(nullptr, &file), 0);
    EXPECT_NE(MacFullPathToAlias(nullptr, &alias), 0);
    EXPECT_NE(MacFullPathToAlias(path.c_str(), nullptr), 0);
}

} // namespace
