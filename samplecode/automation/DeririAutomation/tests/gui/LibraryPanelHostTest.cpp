// The colour library panel in the host, built by the test bundle on the
// main dialog's resource with the plug-in's own strings: the views of a
// grid show the opened libraries in order, the title popup lists them after
// its "No library" entry, and the open menu offers the plug-in's texts with
// the shown library's entries enabled. Libraries live in a temporary folder
// and leave no lock file behind.
#include "HostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qelhost::testing {
namespace {

constexpr const char* kEvent = "QelProbeColorations_UniqueString";
constexpr int32_t kMainDialog = 16000;

class LibraryPanelHost : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(8, 8);
    }
    std::string run(const std::string& libraries, int32_t rows, int32_t columns)
    {
        std::optional<Descriptor> reply;
        EXPECT_EQ(play(kEvent,
                       Desc()
                           .i("Dlog", kMainDialog)
                           .s("Fold", dir.path().string())
                           .s("Libs", libraries)
                           .i("Rows", rows)
                           .i("Cols", columns),
                       1, &reply),
                  0);
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return "";
        }
        EXPECT_EQ(*reply->integer(code("Rslt")), 0);
        return *reply->text(code("Msgs"));
    }

    qeltest::TempDir dir;
};

TEST_F(LibraryPanelHost, AGridOfViewsShowsTheLibrariesWithThePluginsTexts)
{
    const std::string out = run("Wool;Silk;Linen", 2, 2);
    // The last opened shows first; the grid adds the others in list order.
    EXPECT_EQ(out.substr(0, out.find('|')), "Linen,Wool;Silk,-");
    const std::string title = out.substr(out.find('|') + 1, out.rfind('|') - out.find('|') - 1);
    EXPECT_EQ(title, "No library,-,Wool,Silk,Linen");
    EXPECT_EQ(out.substr(out.rfind('|') + 1),
              "New Library from a Template...:1,Open or Import...:1,-,Save a Copy...:1,"
              "Save an Empty Copy...:1,-,Close Library:1");
    // Closed with the panel: no lock file stays.
    for (const char* name : {"Wool.usr", "Silk.usr", "Linen.usr"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
}

TEST_F(LibraryPanelHost, WithoutALibraryTheMenuOffersOnlyNewAndOpen)
{
    const std::string out = run("", 1, 3);
    EXPECT_EQ(out.substr(0, out.find('|')), "-,-,-");
    const std::string title = out.substr(out.find('|') + 1, out.rfind('|') - out.find('|') - 1);
    EXPECT_EQ(title, "No library");
    EXPECT_EQ(out.substr(out.rfind('|') + 1),
              "New Library from a Template...:1,Open or Import...:1,-,Save a Copy...:0,"
              "Save an Empty Copy...:0,-,Close Library:0");
}

} // namespace
} // namespace qelhost::testing
