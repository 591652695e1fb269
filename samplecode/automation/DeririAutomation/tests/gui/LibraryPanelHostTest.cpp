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

// The probe's answer in its three parts.
struct Panel {
    std::string views, title, menu;
};

class LibraryPanelHost : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(8, 8);
    }
    Panel run(const std::string& libraries, int32_t rows, int32_t columns)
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
            return {};
        }
        EXPECT_EQ(*reply->integer(code("Rslt")), 0);
        const std::string out = *reply->text(code("Msgs"));
        const size_t first = out.find('|'), last = out.rfind('|');
        if (first == std::string::npos || first == last) {
            ADD_FAILURE() << out;
            return {};
        }
        return {out.substr(0, first), out.substr(first + 1, last - first - 1), out.substr(last + 1)};
    }

    qeltest::TempDir dir;
};

TEST_F(LibraryPanelHost, AGridOfViewsShowsTheLibrariesWithThePluginsTexts)
{
    const Panel out = run("Wool;Silk;Linen", 2, 2);
    // The last opened shows first; the grid adds the others in list order.
    EXPECT_EQ(out.views, "Linen,Wool;Silk,-");
    EXPECT_EQ(out.title, "No library,-,Wool,Silk,Linen");
    EXPECT_EQ(out.menu, "New Library from a Template...:1,Open or Import...:1,-,Save a Copy...:1,"
                        "Save an Empty Copy...:1,-,Close Library:1");
    // Closed with the panel: no lock file stays.
    for (const char* name : {"Wool.usr", "Silk.usr", "Linen.usr"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
}

TEST_F(LibraryPanelHost, WithoutALibraryTheMenuOffersOnlyNewAndOpen)
{
    const Panel out = run("", 1, 3);
    EXPECT_EQ(out.views, "-,-,-");
    EXPECT_EQ(out.title, "No library");
    EXPECT_EQ(out.menu, "New Library from a Template...:1,Open or Import...:1,-,Save a Copy...:0,"
                        "Save an Empty Copy...:0,-,Close Library:0");
}

} // namespace
} // namespace qelhost::testing
