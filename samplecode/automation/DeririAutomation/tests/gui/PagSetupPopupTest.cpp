// The page-size presets popup over a fixture dialog's popup item: the menu
// with and without the caller's and the user's presets, the search of a
// size in any unit and either orientation at three decimals, messages 18200
// and 18201, the user's presets added and removed (question 17133) and
// written back without gaps, and titles cut at a character boundary.
#include "PopupPagSetupPane.h"
#include "PopupPagSetupPrefKeys.h"

#include "CListener.h"
#include "CStPrefFileXML.h"
#include "GuiItemSupport.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"
#include "qelADMMessageDialog.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kMark = "\xEF\xBB\xBF";

TPagSetupDefault size(double width, double height, int32_t wUnit, int32_t hUnit, const char* title = "")
{
    TPagSetupDefault r;
    std::strncpy(r.title, title, sizeof r.title - 1);
    r.widthSize = width;
    r.heightSize = height;
    r.widthUnits = wUnit;
    r.heightUnits = hUnit;
    return r;
}

// The records the pane broadcasts.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        records.push_back(*static_cast<TPagSetupDefault*>(data));
    }
    std::vector<int32_t> messages;
    std::vector<TPagSetupDefault> records;
};

bool validUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

class PagSetupPopup : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        auto& strings = qelADMBasicSuite4::m_pluginString[plugin];
        strings = {{"17000", "px"},     {"17001", "pt"},  {"17002", "in"},
                   {"17003", "mm"},     {"17004", "cm"},  {"17130", "Custom"},
                   {"17131", "Add..."}, {"17132", "Remove"}, {"17133", "Remove the page size?"}};
        popup = item(4);
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir.path() / "prefs.xprf").string()));
        formerQuestions = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog& q) {
            questions.push_back(q.GetMessage().utf8_string());
            return answer;
        });
    }
    void TearDown() override
    {
        qelADMMessageDialogCocoa::SetResponder(formerQuestions);
        prefs.reset();
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        ItemDialog::TearDown();
    }
    // A pane owns its item and destroys it: each new pane gets a new dialog.
    void fresh()
    {
        dialogs.Destroy(dialog);
        dialog = dialogs.Create(plugin, nullptr, 17000, 0, nullptr, nullptr, nullptr, 0);
        popup = item(4);
    }
    std::unique_ptr<PopupPagSetupPane> make(const TPagSetupDefault* current = nullptr,
                                            const TPagSetupDefault* presets = nullptr, long count = 0,
                                            double refW = 0, double refH = 0, double res = 72)
    {
        return std::make_unique<PopupPagSetupPane>(items, popup, refW, refH, res, current, presets, count);
    }
    std::vector<std::string> entries()
    {
        std::vector<std::string> out;
        IADMList list = items.GetList(popup);
        for (int i = 0; i < list->NumberOfEntries(); ++i) {
            char text[128] = {};
            list->IndexEntry(i)->GetText(text, sizeof text);
            out.push_back(list->IndexEntry(i)->IsSeparator()     ? "-"
                          : std::strncmp(text, kMark, 3) == 0 ? text + 3
                                                               : text);
        }
        return out;
    }
    int active()
    {
        qelADMEntry* entry = items.GetList(popup)->GetActiveEntry();
        return entry ? entry->GetIndex() : -1;
    }
    void choose(long index)
    {
        SelectItemPopup(items, popup, int(index));
        items.SendNotify(popup, kUserChanged);
    }
    void store(const std::vector<TPagSetupDefault>& presets)
    {
        CStPrefFileXML::SetInt32("General.CustomPage.count", int32_t(presets.size()));
        for (size_t i = 0; i < presets.size(); ++i) {
            const std::string page = "General.CustomPage.page" + std::to_string(i) + ".";
            CStPrefFileXML::SetString((page + "title").c_str(), std::string(kMark) + presets[i].title);
            CStPrefFileXML::SetDouble((page + "widthSize").c_str(), presets[i].widthSize);
            CStPrefFileXML::SetDouble((page + "heightSize").c_str(), presets[i].heightSize);
            CStPrefFileXML::SetInt32((page + "widthUnits").c_str(), presets[i].widthUnits);
            CStPrefFileXML::SetInt32((page + "heightUnits").c_str(), presets[i].heightUnits);
        }
    }
    std::string storedTitle(int n)
    {
        std::string title;
        CStPrefFileXML::GetString(("General.CustomPage.page" + std::to_string(n) + ".title").c_str(), title);
        return title.rfind(kMark, 0) == 0 ? title.substr(3) : title;
    }
    int32_t storedCount()
    {
        int32_t count = -1;
        CStPrefFileXML::GetInt32("General.CustomPage.count", &count);
        return count;
    }

    wxControl* popup = nullptr;
    std::unique_ptr<CStPrefFileXML> prefs;
    qelADMMessageDialogCocoa::Responder formerQuestions;
    std::vector<std::string> questions;
    int answer = wxID_YES;
};

const std::vector<std::string> kStandardMenu = {"A0 840 x 1188 mm", "A1 594 x 840 mm", "A2 594 x 420 mm",
                                                "A3 420 x 297 mm",  "A4 297 x 210 mm", "-",
                                                "Custom",           "-",               "Add...",
                                                "Remove"};

TEST(PagSetupRecord, IsTwoHundredFiftySixBytesCopiedWhole)
{
    static_assert(sizeof(TPagSetupDefault) == 256);
    EXPECT_EQ(offsetof(TPagSetupDefault, widthSize), 64u);
    EXPECT_EQ(offsetof(TPagSetupDefault, userPreset), 88u);
    EXPECT_EQ(kPagSetupNULL.widthUnits, 3);
    EXPECT_EQ(kPagSetupNULL.heightUnits, 3);
}

TEST_F(PagSetupPopup, MenuWithoutAndWithTheCallersAndTheUsersPresets)
{
    {
        auto pane = make();
        EXPECT_EQ(entries(), kStandardMenu);
        EXPECT_EQ(pane->Records().size(), kStandardMenu.size());
        EXPECT_EQ(pane->CustomIndex(), 6);
        EXPECT_EQ(pane->AddIndex(), 8);
        EXPECT_EQ(pane->RemoveIndex(), 9);
        EXPECT_FALSE(pane->HasUserPresets());
    }
    // Nothing to store: the count is written as 0.
    EXPECT_EQ(storedCount(), 0);

    store({size(100, 50, 4, 4, "Banner"), size(11, 17, 2, 2, "Tabloid")});
    fresh();
    const TPagSetupDefault document = size(2000, 1000, 0, 0, "Document");
    auto pane = make(nullptr, &document, 1);
    std::vector<std::string> expected = {"Document", "-"};
    expected.insert(expected.end(), kStandardMenu.begin(), kStandardMenu.end());
    expected.insert(expected.end(), {"-", "Banner", "Tabloid"});
    EXPECT_EQ(entries(), expected);
    ASSERT_EQ(pane->Records().size(), expected.size());
    EXPECT_TRUE(pane->HasUserPresets());
    EXPECT_EQ(pane->Records()[13].userPreset, 1);
    EXPECT_EQ(pane->Records()[13].widthSize, 100);
    EXPECT_EQ(pane->Records()[14].heightUnits, 2);
    EXPECT_EQ(pane->Records()[0].userPreset, 0);
}

TEST_F(PagSetupPopup, SearchFindsAPresetInAnyUnitAndOrientationAtThreeDecimals)
{
    struct Case {
        TPagSetupDefault size;
        double resolution;
        long expected; // -1 the custom entry
    } cases[] = {
        {size(21, 29.7, 4, 4), 72, 4},        {size(297, 210, 3, 3), 72, 4},
        {size(8.268, 11.693, 2, 2), 300, 4},  {size(595.276, 841.89, 1, 1), 150, 4},
        {size(595.28, 841.89, 1, 1), 72, -1}, {size(210.0004, 297, 3, 3), 72, 4},
        {size(210.0006, 297, 3, 3), 72, -1},  {size(840, 1188, 3, 3), 72, 0},
        {size(1188, 840, 3, 3), 72, 0},       {size(0, 0, 3, 3), 72, -1},
        {size(59.4, 420, 4, 3), 72, 2},
    };
    for (const Case& c : cases) {
        fresh();
        auto pane = make(nullptr, nullptr, 0, 0, 0, c.resolution);
        const long want = c.expected < 0 ? pane->CustomIndex() : c.expected;
        EXPECT_EQ(pane->SearchPreset(&c.size), want) << c.size.widthSize << " x " << c.size.heightSize;
        EXPECT_EQ(active(), want);
    }
    // The caller's preset comes first and wins over A4.
    const TPagSetupDefault document = size(210, 297, 3, 3, "Document");
    const TPagSetupDefault a4cm = size(21, 29.7, 4, 4);
    fresh();
    auto pane = make(&a4cm, &document, 1);
    EXPECT_EQ(pane->SelectedIndex(), 0);
    EXPECT_EQ(pane->Current().widthSize, 21);
}

TEST_F(PagSetupPopup, MessagesSelectAndOnlyTheNotifyMessageOfAPresetIsAnswered)
{
    auto pane = make();
    Heard heard;
    pane->AddListener(&heard);
    TPagSetupDefault a4cm = size(29.7, 21, 4, 4);
    pane->ListenToMessage(18200, &a4cm);
    EXPECT_EQ(active(), 4);
    EXPECT_EQ(pane->Current().widthSize, 29.7);
    EXPECT_TRUE(heard.messages.empty());

    pane->ListenToMessage(18201, &a4cm);
    ASSERT_EQ(heard.messages, std::vector<int32_t>{18201});
    EXPECT_STREQ(heard.records[0].title, "A4 297 x 210 mm");
    EXPECT_EQ(heard.records[0].widthSize, 210);
    EXPECT_EQ(heard.records[0].widthUnits, 3);

    TPagSetupDefault odd = size(123, 45, 3, 3);
    pane->ListenToMessage(18201, &odd);
    EXPECT_EQ(active(), pane->CustomIndex());
    EXPECT_EQ(heard.messages.size(), 1u);

    // The user's choice of a preset is broadcast; the custom entry is not.
    choose(1);
    ASSERT_EQ(heard.messages.size(), 2u);
    EXPECT_STREQ(heard.records[1].title, "A1 594 x 840 mm");
    choose(pane->CustomIndex());
    EXPECT_EQ(heard.messages.size(), 2u);

    // A renamed notify message: the old number is no longer heard.
    pane->ChangeMessage(18201, 18900);
    pane->ListenToMessage(18201, &a4cm);
    EXPECT_EQ(heard.messages.size(), 2u);
    pane->ListenToMessage(18900, &a4cm);
    ASSERT_EQ(heard.messages.size(), 3u);
    EXPECT_EQ(heard.messages[2], 18900);
}

TEST_F(PagSetupPopup, UserPresetsAreAddedRemovedAndWrittenBackWithoutGaps)
{
    store({size(1, 1, 3, 3, "one"), size(2, 2, 3, 3, "two"), size(3, 3, 3, 3, "three")});
    std::string title;
    {
        TPagSetupDefault current = size(21, 29.7, 4, 4);
        auto pane = make(&current);
        Heard heard;
        pane->AddListener(&heard);
        EXPECT_EQ(pane->SelectedIndex(), 4);

        // The remove entry with a standard preset selected changes nothing.
        choose(pane->RemoveIndex());
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(active(), 4);

        // Adding the current size twice: two presets with the same title.
        choose(pane->AddIndex());
        choose(pane->AddIndex());
        char number[32] = {};
        items.DefaultFloatToText(popup, 21.0f, number, sizeof number);
        std::string width = std::strncmp(number, kMark, 3) == 0 ? number + 3 : number;
        items.DefaultFloatToText(popup, 29.7f, number, sizeof number);
        std::string height = std::strncmp(number, kMark, 3) == 0 ? number + 3 : number;
        title = width + " cm x " + height + " cm";
        std::vector<std::string> menu = entries();
        ASSERT_EQ(menu.size(), 16u);
        EXPECT_EQ(menu[14], title);
        EXPECT_EQ(menu[15], title);
        EXPECT_EQ(std::string(pane->Records()[15].title, 3), kMark);
        EXPECT_EQ(active(), 15);
        EXPECT_TRUE(heard.messages.empty());

        // "two" (entry 12) answered No stays; answered Yes goes.
        choose(12);
        ASSERT_EQ(heard.messages.size(), 1u);
        answer = wxID_NO;
        choose(pane->RemoveIndex());
        ASSERT_EQ(questions, std::vector<std::string>{"Remove the page size?"});
        EXPECT_EQ(active(), 12);
        EXPECT_EQ(entries().size(), 16u);
        answer = wxID_YES;
        choose(pane->RemoveIndex());
        EXPECT_EQ(active(), pane->CustomIndex());
        menu = entries();
        EXPECT_EQ(std::vector<std::string>(menu.begin() + 10, menu.end()),
                  (std::vector<std::string>{"-", "one", "three", title, title}));
        EXPECT_EQ(heard.messages.size(), 1u);
    }
    // page0 .. page3 in menu order.
    EXPECT_EQ(storedCount(), 4);
    EXPECT_EQ(storedTitle(0), "one");
    EXPECT_EQ(storedTitle(1), "three");
    EXPECT_EQ(storedTitle(3), title);
    double w = 0;
    EXPECT_TRUE(CStPrefFileXML::GetDouble("General.CustomPage.page2.widthSize", &w));
    EXPECT_EQ(w, 21);
    int32_t unit = 0;
    EXPECT_TRUE(CStPrefFileXML::GetInt32("General.CustomPage.page3.heightUnits", &unit));
    EXPECT_EQ(unit, 4);
    std::string none;
    EXPECT_FALSE(CStPrefFileXML::GetString("General.CustomPage.page4.title", none));
}

TEST_F(PagSetupPopup, RemovingTheLastUserPresetTakesItsSeparatorAlong)
{
    store({size(5, 5, 3, 3, "only")});
    {
        auto pane = make();
        ASSERT_EQ(entries().size(), 12u);
        choose(11);
        choose(pane->RemoveIndex());
        EXPECT_EQ(entries(), kStandardMenu);
        EXPECT_FALSE(pane->HasUserPresets());
        EXPECT_EQ(active(), pane->CustomIndex());
    }
    EXPECT_EQ(storedCount(), 0);
    std::string none;
    EXPECT_FALSE(CStPrefFileXML::GetString("General.CustomPage.page0.title", none));
}

TEST_F(PagSetupPopup, LongTitlesAreCutAtACharacterBoundary)
{
    // The mark, "a" and 40 two-byte characters: 84 bytes; at 63 bytes the
    // cut would split a character, so 62 remain.
    std::string long_ = std::string(kMark) + "a";
    for (int i = 0; i < 40; ++i)
        long_ += "\xC3\xA9";
    store({size(7, 7, 3, 3)});
    CStPrefFileXML::SetString("General.CustomPage.page0.title", long_);
    {
        auto pane = make();
        const std::string title = pane->Records().back().title;
        EXPECT_EQ(title.size(), 62u);
        EXPECT_TRUE(validUtf8(title));
        EXPECT_EQ(title, long_.substr(0, 62));
    }
    const std::string saved = storedTitle(0);
    EXPECT_EQ(saved, long_.substr(3, 59));
    EXPECT_TRUE(validUtf8(saved));

    EXPECT_EQ(PopupPagSetupPane::CutTitle("abc"), "abc");
    EXPECT_EQ(PopupPagSetupPane::CutTitle(std::string(70, 'x')).size(), 63u);
    EXPECT_EQ(PopupPagSetupPane::CutTitle(std::string(62, 'x') + "\xE2\x82\xAC").size(), 62u);
}

TEST_F(PagSetupPopup, CloneTakesTheMenuAndSelectionOnce)
{
    store({size(5, 5, 3, 3, "only")});
    const TPagSetupDefault document = size(2000, 1000, 0, 0, "Document");
    const TPagSetupDefault a4 = size(210, 297, 3, 3);
    auto pane = make(&a4, &document, 1);
    pane->ChangeMessage(18201, 18950);
    std::unique_ptr<ItemPane> clone(pane->Clone());
    ASSERT_NE(clone, nullptr);
    auto* copy = dynamic_cast<PopupPagSetupPane*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Records().size(), pane->Records().size());
    EXPECT_EQ(copy->SelectedIndex(), 6);
    EXPECT_EQ(copy->CustomIndex(), pane->CustomIndex());
    EXPECT_STREQ(copy->Current().title, "A4 297 x 210 mm");
    Heard heard;
    copy->AddListener(&heard);
    TPagSetupDefault a1 = size(594, 840, 3, 3);
    copy->ListenToMessage(18950, &a1);
    EXPECT_EQ(heard.messages, std::vector<int32_t>{18950});
    clone.reset();
    pane.reset();
    EXPECT_EQ(storedCount(), 1);
}

} // namespace
