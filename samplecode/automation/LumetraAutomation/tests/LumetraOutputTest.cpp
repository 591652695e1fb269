// A silent play renders the simulation into "LM-<title>" with one history
// step named after the plug-in; a failure after the new document was made
// closes it; the autorestore file is offered, written on a tick, and
// deleted on every path.
#include "LumetraTesting.h"

#include "URirLumetra.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace lumetratest {
namespace {

using qelhost::Document;

class LumetraOutputTest : public LumetraHost {
protected:
    // The byte order mark is removed because the path goes to std::filesystem and file streams.
    // File names are appended directly, so the folder has to end with its separator.
    std::string autosaveFolder()
    {
        return NString::RemoveBOMEncoding(run->AutorestoreFolder());
    }
};

TEST_F(LumetraOutputTest, ASilentPlayRendersTheModelIntoANewDocument)
{
    Document& source = modelWithPanel();
    const uint32_t sourceId = source.id;
    EXPECT_EQ(play(2), 0);
    // Mode 2 is the silent play: the counter shows that the main dialog was not opened.
    EXPECT_EQ(run->dialogs, 0);
    Document* result = find("LM-Shirt");
    ASSERT_NE(result, nullptr) << "LM- and the title without its extension";
    EXPECT_EQ(result->width, 40);
    EXPECT_EQ(result->height, 30);
    EXPECT_DOUBLE_EQ(result->resolution, 150);
    ASSERT_EQ(result->history.size(), 1u);
    EXPECT_EQ(result->history[0].name, "Qz Lumetra");
    EXPECT_EQ(host().requireTarget().id, sourceId) << "the source is the target again";
    // The panel's colour on the left, the photograph on the right.
    const auto plane = result->channelPlane(1);
    ASSERT_TRUE(plane);
    // Column 5 lies on the panel and column 35 on the bare photograph, so the two samples show
    // both that the panel was painted and that it stopped at its edge.
    EXPECT_EQ(plane->sample(5, 5), 200u);
    EXPECT_EQ(plane->sample(35, 5), 90u);
}

TEST_F(LumetraOutputTest, AFailureAfterTheNewDocumentWasMadeClosesIt)
{
    Document& source = modelWithPanel();
    const size_t before = host().documents().size();
    // The failure is injected when the run sets prompt 19101, a point at which the new document
    // already exists. An unchanged document count afterwards therefore means it was closed again.
    run->failAtPrompt = 19101;
    run->failCode = -43;
    EXPECT_EQ(play(2), -43);
    EXPECT_EQ(host().documents().size(), before);
    EXPECT_EQ(find("LM-Shirt"), nullptr);
    EXPECT_EQ(host().requireTarget().id, source.id);
}

TEST_F(LumetraOutputTest, AGreySourceGivesAGreyDocumentWithItsHistoryStep)
{
    Document& grey = host().newDocument("Grey.psd", qelhost::ImageMode::Gray, 8, 40, 30, 150);
    // A flat 90 makes the photograph recognisable: the panel covers columns 0 to 19, so column 35
    // must still read exactly 90 while column 5 must not.
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x)
            grey.channelPlane(1)->setSample(x, y, 90);
    CLumetraData stored(&memory, 40, 30, 150);
    colourPanel(stored, qelTypes::VRect{0, 0, 30, 20}, {200, 200, 200});
    storeModel(stored);
    EXPECT_EQ(play(2), 0);
    Document* result = find("LM-Grey");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->mode, qelhost::ImageMode::Gray);
    EXPECT_EQ(result->history.size(), 1u);
    const auto plane = result->channelPlane(1);
    ASSERT_TRUE(plane);
    // The panel's colour (200, 200, 200) through the grey conversion.
    EXPECT_NEAR(double(plane->sample(5, 5)), 200, 1) << "the panel's grey";
    EXPECT_EQ(plane->sample(35, 5), 90u) << "the photograph";
}

// The part after the last slash is taken, its extension is replaced by ".rir", and a backslash or
// a NUL becomes an underscore. So "a/b/Dress.tif" gives "Dress.rir", while a title with nothing
// left before its dot, such as ".hidden", gives no name at all.
TEST(AutorestoreName, IsOneSafeComponentOfTheTitle)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Shirt.psd", "Shirt.rir"}, {"Shirt", "Shirt.rir"},   {"a/b/Dress.tif", "Dress.rir"},
        {"../../etc", "etc.rir"},   {"..", ""},               {".", ""},
        {"", ""},                   {".hidden", ""},          {"Back\\slash.psd", "Back_slash.rir"},
        {"dir/", ""},
    };
    for (const auto& [title, want] : cases)
        EXPECT_EQ(LumetraRun::AutorestoreFileName(title), want) << title;
    // The length 9 is given because construction from the literal alone would stop at the embedded
    // NUL and test just "Nul".
    EXPECT_EQ(LumetraRun::AutorestoreFileName(std::string("Nul\0l.psd", 9)), "Nul_l.rir");
}

TEST_F(LumetraOutputTest, AnAutorestoreFileIsOfferedAndTakenWhenWhole)
{
    modelWithPanel("Offered.psd");
    const std::string file = autosaveFolder() + "Offered.rir";
    CLumetraData saved(&memory, 40, 30, 150);
    // Three panels against the single one in the document: a count of 3 in the dialog can only
    // come from the file.
    for (int i = 0; i < 3; ++i)
        colourPanel(saved, qelTypes::VRect{0, 0, 5, 5}, {1, 2, 3});
    ASSERT_EQ(URirLumetra::SaveLumetraData(&saved, file.c_str()), 0);
    run->onDialog = [](LumetraRun& r) {
        EXPECT_EQ(r.Data()->CountItems(), 3);
        EXPECT_TRUE(r.LumetraDataHaveChanges()) << "restored data counts as changed";
    };
    // Answer 2 cancels the dialog and the play returns -128, which shows that the file is deleted
    // on a cancelled run too.
    run->dialogAnswer = 2;
    EXPECT_EQ(play(1), -128);
    EXPECT_EQ(run->asked, std::vector<int32>{16041});
    EXPECT_FALSE(std::filesystem::exists(file)) << "deleted at the end of the run";
}

TEST_F(LumetraOutputTest, ACorruptAutorestoreFileLeavesThePanelsAndTellsTheUser)
{
    modelWithPanel("Corrupt.psd");
    const std::string file = autosaveFolder() + "Corrupt.rir";
    // The stream is a temporary, so the file is closed and complete before play reads it.
    std::ofstream(file, std::ios::binary) << "RIR \xff\xff\xff\xff broken";
    run->onDialog = [](LumetraRun& r) { EXPECT_EQ(r.Data()->CountItems(), 1); };
    run->dialogAnswer = 1;
    EXPECT_EQ(play(1), 0);
    EXPECT_EQ(run->told, std::vector<int32>{16042});
    CLumetraData back(&memory, 1, 1, 1);
    EXPECT_EQ(storedPanels(back), 1) << "OK wrote the document's own panel back";
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LumetraOutputTest, DecliningKeepsTheStoredDataAndATickWritesTheFile)
{
    modelWithPanel("Declined.psd");
    const std::string file = autosaveFolder() + "Declined.rir";
    // This saved model has no panels. Had the file been taken despite the answer, the count in the
    // dialog would be 0 and not 1.
    CLumetraData saved(&memory, 40, 30, 150);
    ASSERT_EQ(URirLumetra::SaveLumetraData(&saved, file.c_str()), 0);
    run->answers[16041] = 2;
    run->onDialog = [&](LumetraRun& r) {
        EXPECT_EQ(r.Data()->CountItems(), 1);
        r.Data()->NewItem(qelTypes::VRect{1, 1, 4, 4});
        r.DoAutorestore(); // the dialog's timer tick
        CLumetraData written(&memory, 40, 30, 150);
        // Loading reports success with 1, whereas saving reports it with 0. The tick has replaced
        // the empty model with the document's panel and the new one, hence two.
        EXPECT_EQ(URirLumetra::LoadLumetraData(&written, file.c_str()), 1);
        EXPECT_EQ(written.CountItems(), 2);
        // The file's type and creator, where the file system keeps them.
        char type[5] = {};
        // getxattr adds no terminator; the fifth, zeroed byte of the buffer makes the four bytes
        // read a valid string for the comparison.
        if (getxattr(file.c_str(), "user.qel.type", type, 4) == 4)
            EXPECT_STREQ(type, "RIR ");
        else
            EXPECT_TRUE(errno == ENOTSUP || errno == ENODATA) << errno;
    };
    run->dialogAnswer = 2;
    EXPECT_EQ(play(1), -128);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LumetraOutputTest, ASilentPlayStillOffersAndDeletesTheFile)
{
    modelWithPanel("Silent.psd");
    const std::string file = autosaveFolder() + "Silent.rir";
    CLumetraData saved(&memory, 40, 30, 150);
    // This panel covers the whole 40 by 30 document. Column 35 would read 90 with the document's
    // own panel, so the 7 below proves that the restored model was rendered.
    colourPanel(saved, qelTypes::VRect{0, 0, 30, 40}, {7, 7, 7});
    ASSERT_EQ(URirLumetra::SaveLumetraData(&saved, file.c_str()), 0);
    EXPECT_EQ(play(2), 0);
    EXPECT_EQ(run->asked, std::vector<int32>{16041});
    EXPECT_FALSE(std::filesystem::exists(file));
    Document* result = find("LM-Silent");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->channelPlane(1)->sample(35, 5), 7u) << "the restored panel was rendered";
}

} // namespace
} // namespace lumetratest
