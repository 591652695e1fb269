// The texture tab's image button over a button of a loaded dialog, with
// the shared file list and the file chooser answered by the test: the
// accepted types, the port mode the document asks (a wrong one refused
// with 16010, an unreadable file with 16012 and its code), the panel and
// its group taking the image with one 17400, and the references: a new one
// taken before an old one goes, so that choosing the image the panel has
// keeps its count and never drops it to none.
#include "CLumetraData.h"
#include "CNewDataController.h"
#include "CPIFileSharedList.h"
#include "CPILayerPort.h"
#include "GuiItemSupport.h"
#include "LumetraFillImagePreviewPane.h"
#include "LumetraMessages.h"
#include "PreviewDoubles.h"
#include "TDocumentInfo.h"
#include "TFileSharedItem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared files by path: their reference counts (every change recorded),
// their ports and the read error a test gives them.
class CountingFiles : public CPIFileSharedList {
public:
    explicit CountingFiles(CMemoryController* controller) : CPIFileSharedList(controller) {}
    struct File {
        int refs = 0;
        std::unique_ptr<CPILayerPort> port;
        int16_t readError = 0;
        int32_t hres = 150 << 16;
    };
    std::map<std::string, File> files;
    std::vector<std::pair<std::string, int>> history; // path, count after the change
    int16_t addError = 0;

    void add(const std::string& path, int32_t mode)
    {
        files[path].port = std::make_unique<CPILayerPort>(nullptr, mode, "texture", 8);
    }
    void SetProfileConversion(const char*, int, int, int, int) override {}
    void SetMaxSize(unsigned long, unsigned long) override {}
    CPIVipsFileShared* GetFileRef(const NString&) override { return nullptr; }
    int16_t AddFileRef(const NString& path) override
    {
        if (addError)
            return addError;
        File& f = files[path.Data()];
        history.emplace_back(path.Data(), ++f.refs);
        return 0;
    }
    int16_t RemoveFileRef(const NString& path) override
    {
        File& f = files[path.Data()];
        history.emplace_back(path.Data(), --f.refs);
        return 0;
    }
    int16_t GetFileItem(const NString& path, TFileSharedItem* item) override { return GetReadFileItem(path, item); }
    int16_t GetReadFileItem(const NString& path, TFileSharedItem* item) override
    {
        auto it = files.find(path.Data());
        if (it == files.end())
            return -1;
        if (it->second.readError)
            return it->second.readError;
        *item = TFileSharedItem{};
        item->refCount = it->second.refs;
        item->port = it->second.port.get();
        item->hres = item->vres = it->second.hres;
        return 0;
    }
    bool neverZeroWhileHeld(const std::string& path) const
    {
        for (size_t i = 1; i < history.size(); ++i)
            if (history[i].first == path && history[i].second == 0 && i + 1 < history.size() &&
                history[i + 1].first == path && history[i + 1].second > 0)
                return false;
        return true;
    }
};

class AnsweredImagePane : public LumetraFillImagePreviewPane {
public:
    using LumetraFillImagePreviewPane::LumetraFillImagePreviewPane;
    std::string answer; // empty: cancelled
    std::vector<std::pair<long, long>> alerts;

protected:
    int ChooseFile(std::string& path) override
    {
        path = answer;
        return answer.empty() ? 1 : 0;
    }
    void AlertCode(long id, long code) override { alerts.emplace_back(id, code); }
    void AlertMessage(long id) override { alerts.emplace_back(id, 0); }
};

class FillImage : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        ItemPane::SetMemoryController(&memory);
        document.mode = 0x45434D59; // 'ECMY'
        for (int i = 0; i < 3; ++i)
            panels.push_back(data.NewItem(qelTypes::VRect{0, 0, 10, 10}));
        const ADMRect bounds{100, 10, 160, 70};
        item = dialogs.CreateItem(dialog, 55, kADMPicturePushButtonType, &bounds, nullptr, nullptr, 0);
        ASSERT_NE(item, nullptr);
    }
    void TearDown() override
    {
        data.DisposeOwned();
        ItemDialog::TearDown();
    }

    CNewDataController memory;
    CLumetraData data{&memory, 1000, 1000, 72.0};
    std::vector<CLumetraPanel*> panels;
    TDocumentInfo document{};
    wxControl* item = nullptr;
};

TEST_F(FillImage, AcceptsTheDocumentsModeAndRefusesTheRest)
{
    EXPECT_EQ(LumetraFillImagePreviewPane::FileTypes(),
              (std::vector<std::string>{"PSD", "PSB", "PDF", "EPS", "AI", "PS", "TIF", "TIFF", "JPG", "JPEG", "PNG",
                                        "PPM", "V", "PKSP"}));
    const std::pair<uint32_t, int32_t> modes[] = {
        {0x45434D59, 4}, {0x47727973, 1}, {0x47727963, 1}, {0x52474243, 3}, {0x4C616243, 0}};
    for (auto [mode, required] : modes)
        EXPECT_EQ(LumetraFillImagePreviewPane::RequiredMode(mode), required) << std::hex << mode;

    CountingFiles files(&memory);
    files.add("/t/rgb.tif", 3);
    files.add("/t/cmyk.tif", 4);
    files.add("/t/broken.tif", 4);
    files.files["/t/broken.tif"].readError = -39;
    AnsweredImagePane pane(items, item, &files, nullptr, nullptr, &document, true, "No image", plugin);
    previewtest::RecordingListener heard(&memory);
    pane.AddListener(&heard);
    EXPECT_EQ(pane.GetFillImagePreview(), 1) << "no panel yet";
    pane.ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);

    EXPECT_EQ(pane.GetFillImagePreview(), 1) << "cancelled";
    pane.answer = "/t/rgb.tif";
    EXPECT_EQ(pane.GetFillImagePreview(), 1);
    pane.answer = "/t/broken.tif";
    EXPECT_EQ(pane.GetFillImagePreview(), -39);
    EXPECT_EQ(pane.alerts, (std::vector<std::pair<long, long>>{{16010, 0}, {16012, -39}}));
    EXPECT_EQ(files.files["/t/rgb.tif"].refs, 0) << "the refused file's reference is released";
    EXPECT_EQ(files.files["/t/broken.tif"].refs, 0);
    EXPECT_EQ(panels[0]->GetFillMode(), 0);
    EXPECT_TRUE(heard.heard.empty());

    files.addError = -108;
    pane.answer = "/t/cmyk.tif";
    EXPECT_EQ(pane.GetFillImagePreview(), -108) << "the list could not take it";
    files.addError = 0;

    // A grey document takes a grey image.
    document.mode = 0x47727963; // 'Gryc'
    files.add("/t/grey.tif", 1);
    pane.answer = "/t/grey.tif";
    EXPECT_EQ(pane.GetFillImagePreview(), 0);
    EXPECT_EQ(panels[0]->GetFillMode(), 1);
}

TEST_F(FillImage, TheGroupTakesTheImageAndReferencesNeverDropToNone)
{
    panels[0]->SetGroupID(3);
    panels[2]->SetGroupID(3);
    CountingFiles files(&memory);
    files.add("/t/a.tif", 4);
    files.add("/t/b.tif", 4);
    auto pane = std::make_unique<AnsweredImagePane>(items, item, &files, nullptr, nullptr, &document, true,
                                                    "No image", plugin);
    previewtest::RecordingListener heard(&memory);
    pane->AddListener(&heard);
    pane->ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);

    pane->answer = "/t/a.tif";
    ASSERT_EQ(pane->GetFillImagePreview(), 0);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17400}));
    EXPECT_EQ(files.files["/t/a.tif"].refs, 3) << "the pane, the panel and its group member";
    for (CLumetraPanel* p : {panels[0], panels[2]}) {
        NString path;
        p->GetImageFile(&path);
        EXPECT_EQ(path.Data(), "/t/a.tif");
        EXPECT_EQ(p->GetFillMode(), 1);
        EXPECT_DOUBLE_EQ(p->GetImageAreaRes(), 150.0);
    }
    EXPECT_EQ(panels[1]->GetFillMode(), 0);

    heard.heard.clear();
    pane->NotifyPushMessage();
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17409, 17406}));

    // The same image again: its count stays and never touches zero.
    ASSERT_EQ(pane->GetFillImagePreview(), 0);
    EXPECT_EQ(files.files["/t/a.tif"].refs, 3);
    EXPECT_TRUE(files.neverZeroWhileHeld("/t/a.tif"));

    // Another image: the old one's references go once the new ones are held.
    pane->answer = "/t/b.tif";
    ASSERT_EQ(pane->GetFillImagePreview(), 0);
    EXPECT_EQ(files.files["/t/b.tif"].refs, 3);
    EXPECT_EQ(files.files["/t/a.tif"].refs, 0);

    // Shown for another panel, the pane moves its own reference; gone, it
    // gives it up.
    panels[1]->SetImageFile(NString("/t/a.tif"));
    files.AddFileRef(NString("/t/a.tif")); // the panel's own
    pane->ListenToMessage(lumetramsg::kCurrentPanel, panels[1]);
    EXPECT_EQ(files.files["/t/a.tif"].refs, 2);
    EXPECT_EQ(files.files["/t/b.tif"].refs, 2);
    EXPECT_TRUE(pane->ObeyCommand(CCommander::CompactCommand('t', 0x80), nullptr)) << "Option-T chooses";
    EXPECT_FALSE(pane->ObeyCommand(CCommander::CompactCommand('t', 0), nullptr));
    EXPECT_EQ(files.files["/t/a.tif"].refs, 0);
    EXPECT_EQ(files.files["/t/b.tif"].refs, 4);
    pane.reset();
    EXPECT_EQ(files.files["/t/b.tif"].refs, 3) << "the panels' references are their own";
}

TEST_F(FillImage, OptionTWithoutAPanelIsNotHandled)
{
    CountingFiles files(&memory);
    AnsweredImagePane pane(items, item, &files, nullptr, nullptr, &document, true, "No image", plugin);
    EXPECT_FALSE(pane.ObeyCommand(CCommander::CompactCommand('T', 0x80), nullptr));
}

} // namespace
