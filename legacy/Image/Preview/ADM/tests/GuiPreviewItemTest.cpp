// A rectangle component over a real preview item of a dialog: drawn by the
// item's draw procedure through the dialog manager's drawer, dragged by the
// item's mouse events through its tracker, its cursor set on the control.

#include "GuiItemSupport.h"

#include "CNewDataController.h"
#include "CPIPreviewADMSuites.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPIRectComponent.h"
#include "qelADMBasic.h"
#include "qelsdk/PIUSupport.h"

namespace {

using qelTypes::VRect;

CPIPreviewComponentCTNR* gComponents = nullptr;
VRect gView{};

void drawPreview(wxControl* item, NDrawer* drawer)
{
    gComponents->Draw(&gView, 1.0, 0, drawer, item, nullptr);
}

unsigned char trackPreview(wxControl* item, qelADMTracker* tracker)
{
    unsigned char go = 1, handled = 0;
    gComponents->Track(&gView, 1.0, 0, &go, &handled, tracker, item, nullptr);
    return 0;
}

class Changes : public CListener {
public:
    using CListener::CListener;
    std::vector<VRect> rects;
    void ListenToMessage(int32_t message, void* parameter) override
    {
        if (message == CPIRectComponent::kMsgChanged)
            rects.push_back(*static_cast<VRect*>(parameter));
    }
};

bool mouseAt(wxWindow* window, wxEventType type, wxPoint at, bool leftDown)
{
    wxMouseEvent e(type);
    e.SetEventObject(window);
    e.SetId(window->GetId());
    e.SetPosition(at);
    e.SetLeftDown(leftDown);
    return window->GetEventHandler()->ProcessEvent(e);
}

class PreviewItem : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        // The dialog's plug-in carries the cursor images.
        for (const char* name : {"Cursor_Scale_LR", "Cursor_Offset"})
            dir.write(std::string("Preview.plugin/Contents/Resources/") + name + ".png",
                      qeltest::pngBytes(16, 16, 0, 0, 0, 1));
        SPPlatformFileSpecification spec;
        ASSERT_EQ(SPFileSpecFromPath((dir.path() / "Preview.plugin").c_str(), &spec), 0);
        qelADMBasicSuite4::SetPluginFileSpec(plugin, spec);
        gComponents = &components;
        rect.SetRect(VRect{5, 5, 25, 20});
        rect.SetCanvas(VRect{0, 0, 30, 40});
        rect.SetColor(CPIPreviewADM::TRGB16{0xFFFF, 0, 0});
        rect.AddListener(&changes);
        components.AddComponent(&rect, 1, 1);
    }
    void TearDown() override
    {
        // The dialog goes first: a paint it still handles while it closes
        // draws through the components.
        ItemDialog::TearDown();
        gComponents = nullptr;
        qelADMBasicSuite4::CleanUpPlugin(plugin);
    }

    CNewDataController controller;
    qelADMBasicSuite4 basic;
    CPIPreviewADMSuites suites{&basic, &items, true};
    CPIPreviewComponentCTNR components{&controller};
    CPIRectComponent rect{&controller};
    Changes changes{&controller};
};

TEST_F(PreviewItem, TheRectangleIsDrawnDraggedAndShowsItsCursorsOnTheControl)
{
    show();
    wxControl* preview = item(1);
    components.SetParentItem(preview);
    const wxSize size = preview->GetClientSize();
    gView = VRect{0, 0, size.y, size.x};
    items.SetDrawProc(preview, drawPreview);
    items.SetTrackProc(preview, trackPreview);
    preview->Refresh();
    preview->Update();
    qeltest::settle();

    // The left edge is a red line across the whole item; inside stays clear.
    const wxPoint origin = preview->ClientToScreen(wxPoint(0, 0));
    qeltest::Screenshot screen(dir);
    ASSERT_TRUE(screen.ok());
    // The drawer may put a one-pixel line on either side of its coordinate.
    const auto redAround = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            if (qeltest::near(screen.at(origin + wxPoint(x + dx, y)), {255, 0, 0}, 40))
                return true;
        return false;
    };
    EXPECT_TRUE(redAround(5, 2));
    EXPECT_TRUE(redAround(5, 28));
    EXPECT_TRUE(redAround(20, 15));
    EXPECT_FALSE(redAround(12, 15));

    // Down on the right edge, dragged 10 pixels right, released.
    mouseAt(preview, wxEVT_LEFT_DOWN, wxPoint(20, 15), true);
    EXPECT_STREQ(basic.GetItemCursor(preview), "Cursor_Scale_LR");
    EXPECT_TRUE(preview->GetCursor().IsOk());
    EXPECT_TRUE(rect.IsDragging());
    mouseAt(preview, wxEVT_MOTION, wxPoint(30, 15), true);
    mouseAt(preview, wxEVT_LEFT_UP, wxPoint(30, 15), false);
    qeltest::settle();
    EXPECT_FALSE(rect.IsDragging());
    ASSERT_EQ(changes.rects.size(), 1u);
    EXPECT_EQ(changes.rects[0].left, 5);
    EXPECT_EQ(changes.rects[0].right, 30);

    // Moving over the inside shows the move cursor.
    mouseAt(preview, wxEVT_MOTION, wxPoint(15, 15), false);
    EXPECT_STREQ(basic.GetItemCursor(preview), "Cursor_Offset");
}

} // namespace
