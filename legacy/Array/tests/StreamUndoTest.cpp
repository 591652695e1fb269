#include "CStreamUndo.h"

#include "TestControllers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using legacytest::TResizableController;

// A state block holding a short text.
char* state(CMemoryController& controller, const std::string& text)
{
    char* handle = controller.Alloc(static_cast<int>(text.size()));
    std::memcpy(controller.Lock(handle, 0), text.data(), text.size());
    controller.Unlock(handle);
    return handle;
}

std::string text(CMemoryController& controller, char* handle)
{
    if (!handle)
        return "(none)";
    std::string value(controller.Lock(handle, 0), controller.GetSize(handle));
    controller.Unlock(handle);
    return value;
}

TEST(StreamUndo, AFullStackReleasesItsOldestState)
{
    TResizableController controller;
    {
        CStreamUndo undo(&controller, 2);
        const int stacks = controller.live; // the stacks' own blocks
        EXPECT_FALSE(undo.CanUndo());
        for (const char* s : {"S1", "S2", "S3"})
            EXPECT_EQ(undo.AddUndo(state(controller, s), 0), 0);
        EXPECT_EQ(controller.live - stacks, 2); // S1 was released

        char* current = state(controller, "C");
        char* previous = nullptr;
        EXPECT_EQ(undo.DoUndo(current, &previous), 0);
        EXPECT_EQ(text(controller, previous), "S3");
        controller.Release(previous);
        EXPECT_EQ(undo.DoUndo(state(controller, "C2"), &previous), 0);
        EXPECT_EQ(text(controller, previous), "S2");
        controller.Release(previous);
        EXPECT_FALSE(undo.CanUndo());
        EXPECT_TRUE(undo.CanRedo());
    }
    EXPECT_EQ(controller.live, 0); // the destructor released the redo states
}

TEST(StreamUndo, UndoAndRedoSwapStates)
{
    TResizableController controller;
    CStreamUndo undo(&controller);
    const int stacks = controller.live;
    EXPECT_EQ(undo.GetMemoryController(), &controller);

    // Nothing to undo: null out, nothing changes.
    char* c0 = state(controller, "C0");
    char* out = c0;
    EXPECT_EQ(undo.DoUndo(c0, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(undo.CanRedo());
    controller.Release(c0);

    undo.AddUndo(state(controller, "S"), 1);
    char* previous = nullptr;
    EXPECT_EQ(undo.DoUndo(state(controller, "C"), &previous), 0);
    EXPECT_EQ(text(controller, previous), "S");
    EXPECT_FALSE(undo.CanUndo());
    ASSERT_TRUE(undo.CanRedo());

    char* next = nullptr;
    EXPECT_EQ(undo.DoRedo(previous, &next), 0);
    EXPECT_EQ(text(controller, next), "C");
    controller.Release(next);
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());

    // RemoveUndo drops the state that went back.
    EXPECT_TRUE(undo.RemoveUndo());
    EXPECT_FALSE(undo.RemoveUndo());
    EXPECT_EQ(controller.live, stacks);
}

TEST(StreamUndo, AddingWithClearRedoReleasesTheRedoStates)
{
    TResizableController controller;
    CStreamUndo undo(&controller);
    const int stacks = controller.live;
    undo.AddRedo(state(controller, "R1"));
    undo.AddRedo(state(controller, "R2"));
    undo.AddUndo(state(controller, "U"), 0);
    EXPECT_TRUE(undo.CanRedo());
    undo.AddUndo(state(controller, "V"), 1);
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(controller.live - stacks, 2);
    EXPECT_FALSE(undo.RemoveRedo());
    undo.Empty();
    EXPECT_EQ(controller.live, stacks);
    EXPECT_FALSE(undo.CanUndo());
}

} // namespace
