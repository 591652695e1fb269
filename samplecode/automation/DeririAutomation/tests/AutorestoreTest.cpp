/*
 * Drives the save, ask and restore cycle of unsaved colorations against a temporary folder, with
 * the two user dialogs replaced by a preset answer and records of the calls. InitFileAutorestore
 * has to set the file path first; DoAutorestore then writes the working collection, and
 * TestAutorestore decides whether that file replaces what the collections hold. The restore tests
 * recognise a collection's content by the "Name" attribute of its first coloration.
 */
#include "CColorationsRun.h"

#include "NColorations.h"
#include "TempDir.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class AnsweringRun : public CColorationsRun {
public:
    bool answer = true;
    int asked = 0;
    std::vector<std::string> told;

    // Needed before a test fills or restores collections; the path test does without it.
    void makeCollections()
    {
        mWorking = new NColorations();
        mLocal = new NColorations();
    }

protected:
    bool AskAutorestore(void*) override
    {
        ++asked;
        return answer;
    }
    // Keeps the path, because TestAutorestore returns false for a refusal and for a failed load
    // alike.
    void TellAutorestoreFailed(const std::string& path, int32_t) override { told.push_back(path); }
};

NColoration* named(const char* name)
{
    auto* c = new NColoration();
    c->SetAttributeForKey("Name", name);
    return c;
}

std::string nameAt(const NColorations& c, int i)
{
    NString name;
    c.GetAt(i)->AttributeForKey("Name", name);
    return name.Data(4);
}

TEST(Autorestore, ThePathIsTheTitleWithTheExtensionXCM)
{
    AnsweringRun run;
    for (const char* title : {"Design.psd", "Design"}) {
        run.InitFileAutorestore("\xEF\xBB\xBF/F/", title);
        EXPECT_EQ(run.AutorestorePath(), "\xEF\xBB\xBF/F/Design.XCM") << title;
    }
}

TEST(Autorestore, SavedColorationsComeBackWhenTheUserAgrees)
{
    qeltest::TempDir dir;
    AnsweringRun run;
    run.makeCollections();
    run.InitFileAutorestore(qeltest::Utf8Marked(dir.path()) + "/", "Design.psd");
    EXPECT_FALSE(run.TestAutorestore(nullptr)); // no file: nothing asked
    EXPECT_EQ(run.asked, 0);

    run.mWorking->PushBack(named("Saved"), false);
    run.DoAutorestore();
    ASSERT_TRUE(fs::exists(dir.path() / "Design.XCM"));
    // Different content than the file's, so that a restore shows in the name.
    run.mWorking->Clear();
    run.mWorking->PushBack(named("Document's"), false);
    run.mLocal->PushBack(named("Local"), false);

    // A refusal keeps the file, which lets the later call ask again.
    run.answer = false;
    EXPECT_FALSE(run.TestAutorestore(nullptr));
    EXPECT_EQ(nameAt(*run.mWorking, 0), "Document's");
    EXPECT_TRUE(fs::exists(dir.path() / "Design.XCM"));

    run.answer = true;
    EXPECT_TRUE(run.TestAutorestore(nullptr));
    // One coloration, not two: the restore replaces the working collection instead of appending,
    // and empties the local one.
    ASSERT_EQ(run.mWorking->Size(-1), 1);
    EXPECT_EQ(nameAt(*run.mWorking, 0), "Saved");
    EXPECT_EQ(run.mLocal->Size(-1), 0);

    run.DeleteFileAutorestore();
    EXPECT_FALSE(fs::exists(dir.path() / "Design.XCM"));
    run.DeleteFileAutorestore(); // no file: nothing to do
}

TEST(Autorestore, AFileThatDoesNotLoadLosesNothing)
{
    qeltest::TempDir dir;
    AnsweringRun run;
    run.makeCollections();
    run.InitFileAutorestore(qeltest::Utf8Marked(dir.path()) + "/", "Design.psd");
    // Cut off inside a tag, so the user is asked and agrees before the load fails.
    std::ofstream(dir.path() / "Design.XCM") << "<Colorations><Coloration";
    run.mWorking->PushBack(named("Document's"), false);
    run.mLocal->PushBack(named("Local"), false);
    EXPECT_FALSE(run.TestAutorestore(nullptr));
    EXPECT_EQ(run.asked, 1);
    ASSERT_EQ(run.told.size(), 1u);
    EXPECT_EQ(run.told[0], run.AutorestorePath());
    ASSERT_EQ(run.mWorking->Size(-1), 1);
    EXPECT_EQ(nameAt(*run.mWorking, 0), "Document's");
    EXPECT_EQ(run.mLocal->Size(-1), 1);
    EXPECT_TRUE(fs::exists(dir.path() / "Design.XCM"));
}

} // namespace
