// The grid tools' cursors: every picture the grid, rule and creator
// components ask the preview for by name is in the built bundle, and the
// dialog manager makes a cursor of it with the hot spot (1, 1) the
// components give, on the picture's tip.
#include "qelADMBasic.h"

#include <gtest/gtest.h>
#include <qelsdk/PIUSupport.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <filesystem>
#include <string>

namespace {

TEST(GridCursors, EveryGridCursorIsInTheBundleAndBecomesACursor)
{
    const std::filesystem::path bundle = QEL_LUMETRA_BUNDLE;
    SPPlatformFileSpecification spec;
    ASSERT_EQ(SPFileSpecFromPath(bundle.c_str(), &spec), 0);
    const SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x16400));
    qelADMBasicSuite4::SetPluginFileSpec(plugin, spec);

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    qelADMBasicSuite4 basic;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host");
    auto* preview = new wxButton(frame, wxID_ANY, "preview");
    for (const char* name : {"Cursor_GridBlackSelector", "Cursor_GridWhiteSelector", "Cursor_GridPointSelector",
                             "Cursor_GridLineSelector", "Cursor_GridMove", "Cursor_GridRotate", "Cursor_GridScale",
                             "Cursor_GridRule", "Cursor_GridCreatorTop", "Cursor_GridCreatorRight",
                             "Cursor_GridCreatorBottom", "Cursor_GridCreatorLeft"}) {
        wxImage image;
        const std::filesystem::path file = bundle / "Contents" / "Resources" / (std::string(name) + ".png");
        ASSERT_TRUE(image.LoadFile(file.string(), wxBITMAP_TYPE_PNG)) << name;
        EXPECT_EQ(image.GetWidth(), 16) << name;
        EXPECT_EQ(image.GetHeight(), 16) << name;
        ASSERT_TRUE(image.HasAlpha()) << name;
        // The hot spot lies on the shape; the picture is not filled edge to edge.
        EXPECT_EQ(image.GetAlpha(1, 1), 255) << name;
        EXPECT_EQ(image.GetAlpha(15, 0), 0) << name;

        EXPECT_EQ(basic.SetCursor(preview, plugin, name, "png", 1, 1), 1) << name;
        EXPECT_TRUE(preview->GetCursor().IsOk()) << name;
        EXPECT_STREQ(basic.GetItemCursor(preview), name);
    }
    frame->Destroy();
}

} // namespace
