/*
 * Exercises undo and redo of colorations through the global sColorationsUndo and through
 * NColorationUndoMarked, which works on one coloration and also keeps texture file references in
 * step. SaveState is called before a change and stores the state as it is; DoUndo restores the
 * newest stored state and puts the current one on the redo list, and DoRedo goes the other way.
 * The fixture makes the global object anew for each test, so no history carries over from one to
 * the next.
 */
#include "NColorationUndoMarked.h"
#include "NColorationsUndo.h"

#include "CImageFileRefs.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NTexture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

NString nameOf(const NColoration& c)
{
    NString name;
    c.AttributeForKey("Name", name);
    return name;
}

void rename(NColoration& c, const char* name)
{
    c.SetAttributeForKey("Name", NString(name));
}

class ColorationsUndo : public ::testing::Test {
protected:
    void SetUp() override { sColorationsUndo = new NColorationsUndo(); }
    void TearDown() override
    {
        // Colorations local to a test body are destroyed before this runs, so their histories are
        // dropped while the object still exists.
        delete sColorationsUndo;
        sColorationsUndo = nullptr;
    }
};

TEST_F(ColorationsUndo, SnapshotsComeBackNewestFirstAndRedoMirrorsThem)
{
    NColoration c;
    EXPECT_FALSE(sColorationsUndo->DoUndo(&c));
    EXPECT_FALSE(sColorationsUndo->DoRedo(&c));
    for (const char* name : {"one", "two", "three"}) {
        rename(c, name);
        sColorationsUndo->SaveState(&c, false);
    }
    // This state is not saved, yet redo reaches it at the end, because the first DoUndo puts the
    // current state on the redo list when it restores "three".
    rename(c, "four");
    for (const char* want : {"three", "two", "one"}) {
        ASSERT_TRUE(sColorationsUndo->DoUndo(&c));
        EXPECT_EQ(nameOf(c).Data(), want);
    }
    EXPECT_FALSE(sColorationsUndo->DoUndo(&c));
    EXPECT_EQ(nameOf(c).Data(), "one");
    for (const char* want : {"two", "three", "four"}) {
        ASSERT_TRUE(sColorationsUndo->DoRedo(&c));
        EXPECT_EQ(nameOf(c).Data(), want);
    }
    EXPECT_FALSE(sColorationsUndo->DoRedo(&c));
}

TEST_F(ColorationsUndo, SavingWithTheFlagEndsRedoAndRemoveUndoesASave)
{
    NColoration c;
    rename(c, "kept");
    sColorationsUndo->SaveState(&c, false);
    rename(c, "changed");
    ASSERT_TRUE(sColorationsUndo->DoUndo(&c));
    EXPECT_TRUE(sColorationsUndo->_getColorationUndo(&c).CanRedo());
    sColorationsUndo->SaveState(&c, true);
    EXPECT_FALSE(sColorationsUndo->DoRedo(&c));

    // Save then remove: both lists as they were.
    const size_t undo = sColorationsUndo->_getColorationUndo(&c).UndoCount();
    sColorationsUndo->SaveState(&c, false);
    EXPECT_TRUE(sColorationsUndo->RemoveState(&c));
    EXPECT_EQ(sColorationsUndo->_getColorationUndo(&c).UndoCount(), undo);
    EXPECT_EQ(sColorationsUndo->_getColorationUndo(&c).RedoCount(), 0u);
    // The save with the flag left one stored state, so one more removal succeeds and the next
    // finds the list empty.
    EXPECT_TRUE(sColorationsUndo->RemoveState(&c));
    EXPECT_FALSE(sColorationsUndo->RemoveState(&c));
}

TEST_F(ColorationsUndo, HistoriesAreIndependentAndGoWithTheirColoration)
{
    NColorations collection;
    auto* a = new NColoration();
    auto* b = new NColoration();
    collection.PushBack(a, false);
    collection.PushBack(b, false);
    rename(*a, "a1");
    sColorationsUndo->SaveState(a, false);
    rename(*a, "a2");
    rename(*b, "b1");
    EXPECT_FALSE(sColorationsUndo->DoUndo(b));
    EXPECT_EQ(nameOf(*b).Data(), "b1");
    // A copy has an empty history of its own.
    NColoration copy(*a);
    EXPECT_FALSE(sColorationsUndo->DoUndo(&copy));
    ASSERT_TRUE(sColorationsUndo->DoUndo(a));
    EXPECT_EQ(nameOf(*a).Data(), "a1");

    // Erasing a coloration takes its history along.
    sColorationsUndo->SaveState(a, false);
    // The address serves as a mere key after the erase and is not dereferenced. The history has to
    // go, since a later coloration allocated at the same address could otherwise inherit it.
    const NColoration* erased = a;
    collection.Erase(a);
    EXPECT_FALSE(sColorationsUndo->HasHistory(erased));
    {
        auto local = std::make_unique<NColoration>();
        sColorationsUndo->SaveState(local.get(), false);
        const NColoration* address = local.get();
        local.reset();
        EXPECT_FALSE(sColorationsUndo->HasHistory(address));
    }
}

// Counts references as the shared file list would.
class CountingRefs : public CImageFileRefs {
public:
    int AddFileRef(const std::string& path) override
    {
        // A path seen for the first time starts at 0, so a removal without an earlier add shows as
        // -1.
        ++refs[path];
        return 0;
    }
    int RemoveFileRef(const std::string& path) override
    {
        --refs[path];
        return 0;
    }
    std::map<std::string, int> refs;
};

TEST_F(ColorationsUndo, MarkedUndoMovesTheTextureReferences)
{
    CountingRefs files;
    sFileSharedList = &files;
    NColorations collection;
    collection.SetRelativePath(NPath("/textures/"));
    auto* c = new NColoration();
    collection.PushBack(c, false);
    auto* textured = new NColorationItem();
    textured->TextureAddr()->SetAttributeForKey("Path", NString("old.tif"));
    c->PushBack(textured, false);
    c->PushBack(new NColorationItem(), false); // no texture: takes nothing

    NColorationUndoMarked marked(c);
    EXPECT_EQ(marked.SaveState(0), 0);
    c->GetAt(0)->TextureAddr()->SetAttributeForKey("Path", NString("/abs/new.tif"));
    EXPECT_EQ(marked.DoUndo(), 0);
    const std::string bom = "\xEF\xBB\xBF";
    // Undo gives up the texture in use and takes the restored one. The relative path is joined to
    // the collection's "/textures/", while the absolute one stays as it is.
    EXPECT_EQ(files.refs[bom + "/abs/new.tif"], -1);
    EXPECT_EQ(files.refs[bom + "/textures/old.tif"], 1);
    EXPECT_EQ(files.refs.size(), 2u);
    EXPECT_EQ(marked.DoRedo(), 0);
    EXPECT_EQ(files.refs[bom + "/abs/new.tif"], 0);
    EXPECT_EQ(files.refs[bom + "/textures/old.tif"], 0);
    // Redo put the undone state back on the undo list; once it is removed
    // there is nothing left to remove. Without a coloration nothing is done.
    EXPECT_EQ(marked.RemoveState(), 0);
    // RemoveState answers 1 when nothing is left, where the same call on NColorationsUndo answers
    // false.
    EXPECT_EQ(marked.RemoveState(), 1);
    EXPECT_EQ(marked.DoUndo(), 0); // nothing to restore still counts as done
    NColorationUndoMarked empty(nullptr);
    EXPECT_EQ(empty.SaveState(1), 1);
    EXPECT_EQ(empty.DoUndo(), 1);
    EXPECT_EQ(empty.RemoveState(), 1);
    // The counter is local to this test, so the global pointer to it is cleared before it is
    // destroyed.
    sFileSharedList = nullptr;
}

} // namespace
