// The working-profile and ink-set popup menus, filled into a list of the
// test's own (the dialog manager's list interface without a toolkit).
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "ColorationProfileMenus.h"
#include "NString.h"
#include "TProfileDesc.h"
#include "TempDir.h"
#include "Utf8Marked.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The UTF-8 byte order mark, which the menu texts carry in front. Its three bytes count against
// the size of a text buffer.
const std::string kBOM = "\xEF\xBB\xBF";
// An invented reference that serves as the key of the string table; nothing here dereferences it.
const SPPluginRef kPlugin = reinterpret_cast<SPPluginRef>(0x7616);

// Entry and list need each other: the entry keeps a pointer to its list, and the methods that look
// into the list are defined after both classes.
class TestList;

class TestEntry : public qelADMEntry {
public:
    explicit TestEntry(TestList* list) : _list(list) {}
    void SetID(int32 id) override { _id = id; }
    int32 GetID() override { return _id; }
    // The position is looked up on each call and not stored, because inserting or removing another
    // entry would make a stored one stale.
    int32 GetIndex() override;
    qelADMList* GetList() override;
    void Select(bool flag) override;
    bool IsSelected() override { return _selected; }
    void SetText(const char* text) override { _text = text; }
    void GetText(char* buffer, int32 length) override
    {
        std::strncpy(buffer, _text.c_str(), size_t(length));
        // strncpy writes no terminator when the text fills the buffer, so the last byte is always
        // set to zero. The length must be at least 1.
        buffer[length - 1] = 0;
    }
    int32 GetTextLength() override { return int32(_text.size()); }
    void Enable(bool flag) override { _enabled = flag; }
    bool IsEnabled() override { return _enabled; }
    void Check(bool flag) override { _checked = flag; }
    bool IsChecked() override { return _checked; }
    void MakeSeparator(bool flag) override { _separator = flag; }
    bool IsSeparator() override { return _separator; }
    void SetPictureID(SPPluginRef, int32, float, float) override {}

    std::string _text;
    bool _selected = false, _enabled = true, _checked = false, _separator = false;

private:
    TestList* _list;
    int32 _id = 0;
};

// Owns its entries through pointers, so an entry handed out by InsertEntry keeps its address while
// the vector grows or shifts.
class TestList : public qelADMList {
public:
    qelADMEntry* InsertEntry(int32 index) override
    {
        // An index beyond the end appends. A negative one becomes a huge size_t in the cast and
        // appends as well.
        auto at = entries.begin() + std::min<size_t>(size_t(index), entries.size());
        return entries.insert(at, std::make_unique<TestEntry>(this))->get();
    }
    // Destroys the entry, so pointers to it end here. The index must name an existing entry, as it
    // is not clamped like the one for insertion.
    void RemoveEntry(int32 index) override { entries.erase(entries.begin() + index); }
    qelADMEntry* IndexEntry(int32 index) override
    {
        return index >= 0 && size_t(index) < entries.size() ? entries[size_t(index)].get() : nullptr;
    }
    qelADMEntry* FindEntry(const char* text) override
    {
        for (auto& e : entries)
            if (!e->_separator && e->_text == text)
                return e.get();
        return nullptr;
    }
    qelADMEntry* GetActiveEntry() override
    {
        for (auto& e : entries)
            if (e->_selected)
                return e.get();
        return nullptr;
    }
    int32 NumberOfEntries() override { return int32(entries.size()); }

    // The entries as texts without their marks, "-" for a separator.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (auto& e : entries)
            out.push_back(e->_separator ? "-" : NString::RemoveBOMEncoding(e->_text));
        return out;
    }
    // Gives the first selected position, or -1 when no entry is selected or the list is empty.
    int selected() const
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->_selected)
                return int(i);
        return -1;
    }

    std::vector<std::unique_ptr<TestEntry>> entries;
};

int32 TestEntry::GetIndex()
{
    for (size_t i = 0; i < _list->entries.size(); ++i)
        if (_list->entries[i].get() == this)
            return int32(i);
    return -1;
}
qelADMList* TestEntry::GetList()
{
    return _list;
}
void TestEntry::Select(bool flag)
{
    // Single selection: every entry is cleared first, so Select(false) on one entry leaves the
    // whole list without a selection.
    for (auto& e : _list->entries)
        e->_selected = false;
    _selected = flag;
}

class ProfileMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The label of the first entry. The working profile's name follows it in brackets, giving
        // "Working (Press CMYK)" for CMYK; the two spaces get different names so that a mix-up
        // shows.
        qelADMBasicSuite4::m_pluginString[kPlugin]["16205"] = "Working";
        CStPrefColorSettings::SetRGBWorkingProfile("sRGB IEC61966-2.1");
        CStPrefColorSettings::SetCMYKWorkingProfile("Press CMYK");
    }
    // The string table is static and would otherwise carry this label into other tests.
    void TearDown() override { qelADMBasicSuite4::m_pluginString.erase(kPlugin); }
    static TProfileDesc profile(const std::string& name, int16_t space, bool inMemory)
    {
        TProfileDesc d;
        d.name = NString(name);
        d.colorSpace = space;
        d.path = NString("/profiles/" + name + ".icc");
        d.checksum = std::hash<std::string>{}(name); // the list keeps one profile a checksum
        if (inMemory) {
            const char bytes[4] = {1, 2, 3, 4};
            // The bytes are a local array, so the descriptor needs its own copy. Four arbitrary
            // bytes are enough to mark the profile as held in memory; they are no real profile.
            d.TakeCopyOf(bytes, sizeof bytes);
        }
        return d;
    }

    CStPrefColorSettings colours;
    CStProfileList profiles;
    TestList list;
};

TEST_F(ProfileMenus, ProfilesInMemoryComeFirstEachGroupAfterOneSeparator)
{
    const int index = 0; // the RGB list
    // The file profile is added first on purpose, so the memory profiles can lead the menu only if
    // the filling sorts the groups.
    ASSERT_TRUE(CStProfileList::AddProfileDescriptor(profile("File A", 0, false), false));
    ASSERT_TRUE(CStProfileList::AddProfileDescriptor(profile("Doc A", 0, true), false));
    ASSERT_TRUE(CStProfileList::AddProfileDescriptor(profile("Doc B", 0, true), false));
    // The file names are taken from the list itself, so profiles it holds besides the ones added
    // here do not upset the expected menu.
    std::vector<std::string> memory, files;
    for (int i = 0; i < CStProfileList::CountEntries(index); ++i) {
        TProfileDesc d;
        ASSERT_TRUE(CStProfileList::GetEntry(index, i, d));
        (d.hasRawData ? memory : files)
            .push_back(NString::RemoveBOMEncoding(d.name.Data(NString::kEncodingUTF8)));
    }
    ASSERT_EQ(memory, (std::vector<std::string>{"Doc A", "Doc B"}));
    std::vector<std::string> expected = {"Working (sRGB IEC61966-2.1)", "-", "Doc A", "Doc B", "-"};
    expected.insert(expected.end(), files.begin(), files.end());

    EXPECT_TRUE(ColorationFillColorProfileMenu(&list, kPlugin, 0, NString()));
    EXPECT_EQ(list.texts(), expected);
    EXPECT_EQ(list.selected(), 0);
    EXPECT_TRUE(ColorationFillColorProfileMenu(&list, kPlugin, 0, NString("Doc B")));
    EXPECT_EQ(list.texts(), expected); // emptied first
    // Position 3, since the separator counts: working entry 0, separator 1, Doc A 2, Doc B 3.
    EXPECT_EQ(list.selected(), 3);
    // A name that is not found returns false but still leaves a valid choice, the working entry at
    // 0.
    EXPECT_FALSE(ColorationFillColorProfileMenu(&list, kPlugin, 0, NString("Unknown")));
    EXPECT_EQ(list.selected(), 0);
}

TEST_F(ProfileMenus, WithoutProfilesInMemoryOneSeparatorAndOtherSpacesEmpty)
{
    ASSERT_TRUE(CStProfileList::AddProfileDescriptor(profile("Press CMYK", 2, false), false));
    EXPECT_TRUE(ColorationFillColorProfileMenu(&list, kPlugin, 2, NString("Press CMYK")));
    const std::vector<std::string> texts = list.texts();
    // Guards the fixed positions read below: working entry, separator and at least one profile.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Working (Press CMYK)");
    EXPECT_EQ(texts[1], "-");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "-"), 1);
    EXPECT_EQ(texts[size_t(list.selected())], "Press CMYK");

    // A space without entries still empties the menu left by the previous call. The result speaks
    // of the name alone: false for one that cannot be found, true when none was asked for.
    EXPECT_FALSE(ColorationFillColorProfileMenu(&list, kPlugin, 4, NString("Press CMYK")));
    EXPECT_EQ(list.NumberOfEntries(), 0);
    EXPECT_TRUE(ColorationFillColorProfileMenu(&list, kPlugin, 4, NString()));
    EXPECT_FALSE(ColorationFillColorProfileMenu(nullptr, kPlugin, 0, NString()));
}

TEST_F(ProfileMenus, InkSetsShowTheBuiltInNameOnceAndSchemesOfTheSpace)
{
    // No RIP settings at all: the built-in entry alone.
    EXPECT_TRUE(ColorationFillColorProfileMenu(&list, kPlugin, 0x4000 | 2, NString()));
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"Generic CMYK Inkset"}));

    qeltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "empty");
    // Builds a minimal scheme file; its InputColorspace decides which menu the scheme appears in.
    const auto scheme = [](const std::string& name, const char* space) {
        return "<?xml version='1.0' encoding='utf-8'?>\n<PrintScheme Name=\"" + name +
               "\"><Chromund Version=\"2\" InputColorspace=\"" + space +
               "\"/><InkSet NumChannels=\"1\"><Ink Id=\"1\" ShortName=\"C\" LongName=\"Cyan\" "
               "RGB=\"0,255,255\" "
               "ChromundPosition=\"0\"/></InkSet></PrintScheme>\n";
    };
    dir.write("full/a.xml", scheme("Press C", "CMYK"));
    dir.write("full/b.xml", scheme("Press R", "RGB"));
    // Carries the name of the built-in RGB entry and must therefore not appear a second time after
    // the separator.
    dir.write("full/c.xml", scheme("Generic RGB Inkset", "RGB"));
    CStRipSettings registry;
    CStRipSettings::SetFolder(qeltest::Utf8Marked(dir / "empty"));
    EXPECT_TRUE(ColorationFillColorProfileMenu(&list, kPlugin, 0x4000 | 2, NString()));
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"Generic CMYK Inkset"}));

    CStRipSettings::SetFolder(qeltest::Utf8Marked(dir / "full"));
    EXPECT_TRUE(ColorationFillColorProfileMenu(&list, kPlugin, 0x4000 | 0, NString("Press R")));
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"Generic RGB Inkset", "-", "Press R"}));
    EXPECT_EQ(list.selected(), 2);
    EXPECT_TRUE(ColorationFillColorProfileMenu(&list, kPlugin, 0x4000 | 2, NString("Press C")));
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"Generic CMYK Inkset", "-", "Press C"}));
    // Press R exists but belongs to RGB, so the CMYK menu does not find it and falls back to the
    // first entry.
    EXPECT_FALSE(ColorationFillColorProfileMenu(&list, kPlugin, 0x4000 | 2, NString("Press R")));
    EXPECT_EQ(list.selected(), 0);
    // No built-in entry for Lab, and no separator before the first group.
    EXPECT_TRUE(ColorationFillColorProfileMenu(&list, kPlugin, 0x4000 | 3, NString()));
    EXPECT_EQ(list.NumberOfEntries(), 0);
}

TEST_F(ProfileMenus, TheEntryTextIsCutAtACharacterToItsBuffer)
{
    qelADMBasicSuite4::m_pluginString[kPlugin]["16205"] = std::string(300, 'L');
    char buffer[256];
    ColorationWorkingProfileTextInfo(kPlugin, 0, buffer, sizeof buffer);
    EXPECT_EQ(std::strlen(buffer), 255u);
    // The 256 bytes hold 3 for the mark, 249 letters, 3 dots and the terminator.
    EXPECT_EQ(std::string(buffer), kBOM + std::string(249, 'L') + "...");

    // A label of several-byte characters is cut before one that does not fit whole.
    std::string wide;
    for (int i = 0; i < 10; ++i)
        wide += "\xC3\xA9";
    qelADMBasicSuite4::m_pluginString[kPlugin]["16205"] = wide;
    char small[16];
    ColorationWorkingProfileTextInfo(kPlugin, 0, small, sizeof small);
    // Of 16 bytes, the terminator, the mark and the dots take 7, leaving 9. Four characters of two
    // bytes use 8, and a fifth would need 10.
    EXPECT_EQ(std::string(small), kBOM + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" + "...");

    // Whole when shorter than the buffer; other spaces have no working name.
    qelADMBasicSuite4::m_pluginString[kPlugin]["16205"] = "Working";
    ColorationWorkingProfileTextInfo(kPlugin, 9, buffer, sizeof buffer);
    EXPECT_EQ(NString::RemoveBOMEncoding(buffer), "Working ()");
    // Three bytes cannot hold the mark and a terminator, so the text becomes empty instead of a
    // broken mark.
    char tiny[3] = {'x', 'x', 'x'};
    ColorationWorkingProfileTextInfo(kPlugin, 0, tiny, sizeof tiny);
    EXPECT_EQ(tiny[0], 0);
}

} // namespace
