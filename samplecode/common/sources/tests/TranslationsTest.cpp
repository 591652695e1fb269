// Where the translations loader looks for a catalog.
#include "TempDir.h"
#include "qelFileTranslationsLoader.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdlib>

namespace {

TEST(CatalogSearch, FourFoldersPerPrefixInOrder)
{
    // The path is put together from text alone, so "/a" and "/b" need not exist.
    EXPECT_EQ(qelFileTranslationsLoader::SearchPath({"/a", "/b"}, "fr"),
              "/a/fr.lproj/LC_MESSAGES:/a/fr.lproj:/a/fr/LC_MESSAGES:/a/fr:"
              "/b/fr.lproj/LC_MESSAGES:/b/fr.lproj:/b/fr/LC_MESSAGES:/b/fr");
}

TEST(CatalogSearch, TheFirstHitWins)
{
    qeltest::TempDir dir;
    const std::string prefix = dir.path().string();
    const std::string path = qelFileTranslationsLoader::SearchPath({prefix}, "fr");
    EXPECT_EQ(qelFileTranslationsLoader::FindCatalog(path, "locale"), "");
    // The files are written from the least preferred folder upwards, so each new one has to
    // displace the hit before it. Written the other way round, the first file would win every time
    // and the order would go untested.
    dir.write("fr/locale.mo", "x");
    EXPECT_EQ(qelFileTranslationsLoader::FindCatalog(path, "locale"), prefix + "/fr/locale.mo");
    dir.write("fr.lproj/locale.mo", "x");
    EXPECT_EQ(qelFileTranslationsLoader::FindCatalog(path, "locale"), prefix + "/fr.lproj/locale.mo");
    dir.write("fr.lproj/LC_MESSAGES/locale.mo", "x");
    EXPECT_EQ(qelFileTranslationsLoader::FindCatalog(path, "locale"),
              prefix + "/fr.lproj/LC_MESSAGES/locale.mo");
    // Three catalogs are there by now, but the file name has to match the domain.
    EXPECT_EQ(qelFileTranslationsLoader::FindCatalog(path, "other"), "");
}

TEST(CatalogSearch, EachPrefixOnceTheLoadersFolderFirst)
{
    wxInitializer toolkit; // the standard folders are those of the running program
    ASSERT_TRUE(toolkit.IsOk());
    qeltest::TempDir dir;
    const std::string own = dir.path().string();
    {
        // LC_PATH repeats the loader's own folder, which must then appear once and in front. The
        // block ends this setting before the next one is made.
        qeltest::ScopedEnv lcPath("LC_PATH", own);
        const auto prefixes = qelFileTranslationsLoader(wxString::FromUTF8(own)).SearchPrefixes();
        ASSERT_FALSE(prefixes.empty());
        EXPECT_EQ(prefixes.front(), own);
        EXPECT_EQ(std::count(prefixes.begin(), prefixes.end(), own), 1);
    }
    qeltest::ScopedEnv lcPath("LC_PATH", "/elsewhere");
    const auto prefixes = qelFileTranslationsLoader(wxString::FromUTF8(own)).SearchPrefixes();
    // The remaining prefixes depend on the machine, so only the first one and the presence of
    // LC_PATH's are checked.
    ASSERT_GE(prefixes.size(), 2u);
    EXPECT_EQ(prefixes.front(), own);
    EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), "/elsewhere"), prefixes.end());
}

} // namespace
