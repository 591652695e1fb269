#include "UNavigationDialogs.h"

#include "HostFixture.h"
#include "QelFilePanels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qelmacui::PanelRequest;

const std::string kMark = "\xEF\xBB\xBF";

// Answers every panel with the paths given (nothing: cancel) and keeps the
// requests.
class Choosers : public ::testing::Test {
protected:
    void SetUp() override
    {
        qelmacui::SetFilePanelResponder([this](const PanelRequest& r) {
            requests.push_back(r);
            return answer;
        });
    }
    void TearDown() override { qelmacui::SetFilePanelResponder(nullptr); }
    std::vector<PanelRequest> requests;
    std::optional<std::vector<std::string>> answer;
};

TEST_F(Choosers, AChosenFileComesBackMarkedAndWhole)
{
    const std::string longPath = "/tmp/" + std::string(1500, 'd') + "/motif.psd";
    answer = std::vector<std::string>{longPath};
    std::string path = "old";
    const std::vector<std::string> types{"psd", "tif"};
    // The folder as the path class reads it: marked UTF-8, or Mac Roman.
    ASSERT_EQ(CustomGetFileExtDlg(nullptr, path, &types, "Choose", "Open", kMark + "/data/Gr\xC3\xBCn"), 0);
    EXPECT_EQ(path, kMark + longPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].files);
    EXPECT_FALSE(requests[0].folders);
    EXPECT_FALSE(requests[0].multiple);
    EXPECT_TRUE(requests[0].resolveAliases);
    EXPECT_EQ(requests[0].types, types);
    EXPECT_EQ(requests[0].message, "Choose");
    EXPECT_EQ(requests[0].prompt, "Open");
    EXPECT_EQ(requests[0].folder, "/data/Gr\xC3\xBCn");

    ASSERT_EQ(CustomGetFolderExtDlg(nullptr, path, "", "", "/data/Caf\x8E"), 0);
    EXPECT_EQ(requests[1].folder, "/data/Caf\xC3\xA9");
    EXPECT_TRUE(requests[1].folders);
    EXPECT_FALSE(requests[1].files);
    EXPECT_TRUE(requests[1].types.empty());
}

TEST_F(Choosers, SeveralFilesInThePanelsOrderEachMarked)
{
    answer = std::vector<std::string>{"/b/two.tif", "/a/one.tif"};
    std::vector<std::string> paths{"kept"};
    ASSERT_EQ(CustomGetFileExtDlg(nullptr, paths, nullptr, "", "", ""), 0);
    EXPECT_EQ(paths, (std::vector<std::string>{"kept", kMark + "/b/two.tif", kMark + "/a/one.tif"}));
    EXPECT_TRUE(requests[0].multiple);

    // The start folder reaches the panel as plain UTF-8 in either form the
    // path class reads, as the one-file chooser's does.
    ASSERT_EQ(CustomGetFileExtDlg(nullptr, paths, nullptr, "", "", kMark + "/data/Gr\xC3\xBCn"), 0);
    EXPECT_EQ(requests[1].folder, "/data/Gr\xC3\xBCn");
    ASSERT_EQ(CustomGetFileExtDlg(nullptr, paths, nullptr, "", "", "/data/Caf\x8E"), 0);
    EXPECT_EQ(requests[2].folder, "/data/Caf\xC3\xA9");
}

TEST_F(Choosers, CancellingLeavesTheOutValuesAlone)
{
    std::string path = "before";
    EXPECT_EQ(CustomGetFileExtDlg(nullptr, path, nullptr, "", "", ""), -1);
    EXPECT_EQ(CustomGetFolderExtDlg(nullptr, path, "", "", ""), -1);
    EXPECT_EQ(path, "before");
    std::vector<std::string> paths;
    EXPECT_EQ(CustomGetFileExtDlg(nullptr, paths, nullptr, "", "", ""), -1);
    answer = std::vector<std::string>{};
    EXPECT_EQ(CustomGetFileExtDlg(nullptr, paths, nullptr, "", "", ""), -1);
    EXPECT_TRUE(paths.empty());
    // The save form keeps its input in plain UTF-8.
    answer.reset();
    std::string save = kMark + "/out/Gr\xC3\xBCn.psd";
    EXPECT_EQ(CustomPutFileExtDlg(nullptr, save, "Save as", ""), -1);
    EXPECT_EQ(save, "/out/Gr\xC3\xBCn.psd");
    EXPECT_EQ(requests.back().folder, "/out");
    EXPECT_EQ(requests.back().name, "Gr\xC3\xBCn.psd");
    EXPECT_TRUE(requests.back().save);
}

TEST_F(Choosers, ASavedPathComesBackMarked)
{
    answer = std::vector<std::string>{"/out/final.psd"};
    std::string save = "draft.psd";
    ASSERT_EQ(CustomPutFileExtDlg(nullptr, save, "", ""), 0);
    EXPECT_EQ(save, kMark + "/out/final.psd");
    EXPECT_EQ(requests[0].folder, "");
    EXPECT_EQ(requests[0].name, "draft.psd");
}

class HostChoosers : public qelhost::testing::HostFixture {};

TEST_F(HostChoosers, TheHostsFileAnswersServeThePanels)
{
    host().responders().fileAnswers.push_back(std::string("/answers/one.psd"));
    host().responders().fileAnswers.push_back(std::nullopt);
    std::string path;
    ASSERT_EQ(CustomGetFileExtDlg(nullptr, path, nullptr, "", "", "/start"), 0);
    EXPECT_EQ(path, kMark + "/answers/one.psd");
    std::string save = "/out/name.psd";
    EXPECT_EQ(CustomPutFileExtDlg(nullptr, save, "", ""), -1);
    EXPECT_EQ(host().responders().proposedPaths, (std::vector<std::string>{"/start", "/out/name.psd"}));
}

} // namespace
