// The main dialog's decisions without windows: the previews over one display
// sharing the free width (the original taking the larger half), over two
// displays, which preview keeps its first view, the skins' picture offset,
// Cancel's result and the keyboard commands.
#include "VaricompAutoDialogLayout.h"

#include "UDialogDisplays.h"

#include <gtest/gtest.h>

namespace {

using Command = VaricompAutoDialogLayout::Command;

const Rect kEdit{0, 0, 884, 420}, kOriginal{0, 427, 879, 840}, kSeparation{0, 847, 879, 1260};

TEST(VaricompAutoDialogLayout, OneDisplaySharesTheFreeWidthTheOriginalTakingTheLargerHalf)
{
    const Rect main{0, 0, 1000, 1300};
    const TVaricompOrganize o = VaricompAutoDialogLayout::Organize(main, Rect{0, 0, 0, 0}, kEdit, kOriginal, kSeparation);
    // W = 1300 - 7 - 413 - 413 - 420 = 47: 24 for the original, 23 for the separation.
    EXPECT_EQ(o.original.dh, 24);
    EXPECT_EQ(o.separation.dh, 23);
    EXPECT_FALSE(o.separation.move);
    EXPECT_EQ(o.separation.ox, 24) << "moved right by the original's share";
    EXPECT_EQ(o.original.dv, 1000 - 879 + 1);
    EXPECT_EQ(o.separation.dv, 1000 - 879 + 1);
    EXPECT_EQ(o.edit.dv, 1000 - 884);
    EXPECT_FALSE(o.edit.move) << "the edit group keeps its place";
    EXPECT_TRUE(o.originalQuiet) << "the original grew more";
}

TEST(VaricompAutoDialogLayout, TwoDisplaysGiveTheSeparationPreviewTheSecond)
{
    const Rect designed{0, 0, 884, 1262};
    const Rect mainDisplay{0, 0, 1024, 1280}, secondDisplay{0, 1280, 900, 2480};
    const TDialogDisplays d = DialogOverDisplays(designed, &mainDisplay, secondDisplay);
    EXPECT_EQ(d.bounds.right, 2480);
    EXPECT_EQ(d.second.left, 1280);
    EXPECT_EQ(d.second.bottom, 900);
    const TVaricompOrganize o = VaricompAutoDialogLayout::Organize(d.main, d.second, kEdit, kOriginal, kSeparation);
    EXPECT_TRUE(o.edit.move);
    EXPECT_EQ(o.edit.h, 0);
    EXPECT_EQ(o.original.h, 420);
    EXPECT_EQ(o.original.dh, 1280 - 420 - 413 - 1);
    EXPECT_EQ(o.separation.h, 1280);
    EXPECT_EQ(o.separation.v, 0);
    EXPECT_EQ(o.separation.dh, 1200 - 413 - 1);
    EXPECT_EQ(o.separation.dv, 900 - 879 + 1);
    // A tie leaves the separation preview's pane quiet.
    const TVaricompOrganize tie = VaricompAutoDialogLayout::Organize(Rect{0, 0, 879, 1253}, Rect{0, 0, 0, 0},
                                                                     kEdit, kOriginal, kSeparation);
    EXPECT_FALSE(tie.originalQuiet);

    // A second display above the main one lies wholly outside the window,
    // which starts at the main display's top: its area is all zero.
    const Rect far{-600, 0, -100, 1280};
    const TDialogDisplays outside = DialogOverDisplays(designed, &mainDisplay, far);
    EXPECT_EQ(outside.second.top, 0);
    EXPECT_EQ(outside.second.right, 0);
}

TEST(VaricompAutoDialogLayout, SkinsCancelAndCommands)
{
    EXPECT_EQ(VaricompAutoDialogLayout::SkinOffset(0), 0);
    EXPECT_EQ(VaricompAutoDialogLayout::SkinOffset(1), 0);
    EXPECT_EQ(VaricompAutoDialogLayout::SkinOffset(2), 1000);
    EXPECT_EQ(VaricompAutoDialogLayout::SkinOffset(3), 1000);

    EXPECT_EQ(VaricompAutoDialogLayout::CancelResult(false, 0), 2);
    EXPECT_EQ(VaricompAutoDialogLayout::CancelResult(true, 1), 1);
    EXPECT_EQ(VaricompAutoDialogLayout::CancelResult(true, 2), 2);
    EXPECT_EQ(VaricompAutoDialogLayout::CancelResult(true, 3), VaricompAutoDialogLayout::kStay);

    auto command = [](char key, uint16_t modifiers) { return int32_t((uint32_t(uint8_t(key)) << 16) | modifiers); };
    EXPECT_EQ(VaricompAutoDialogLayout::CommandOf(command('m', 0x40)), Command::kGenerate);
    EXPECT_EQ(VaricompAutoDialogLayout::CommandOf(command('Z', 0x40)), Command::kUndo);
    EXPECT_EQ(VaricompAutoDialogLayout::CommandOf(command('z', 0x60)), Command::kRedo);
    EXPECT_EQ(VaricompAutoDialogLayout::CommandOf(command('Z', 0)), Command::kNone);
    EXPECT_EQ(VaricompAutoDialogLayout::CommandOf(command('Q', 0x40)), Command::kNone);
}

} // namespace
