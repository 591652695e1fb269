#pragma once

// Helpers of the item, list and dispatch window tests: a dialog resource
// with one control of each kind, a fixture that loads it through a dialog
// suite with an item suite beside it, and synthetic mouse and key events.

#include "ADMTestSupport.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"
#include "qelCustomCtrl.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <cairo.h>
#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace qeltest {

inline const char* kItemsXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17000">
    <title>Items</title>
    <size>420,300</size>
    <object class="qelCustomCtrl" name="1"><pos>10,10</pos><size>40,30</size></object>
    <object class="qelCustomCtrl" name="2"><pos>60,10</pos><size>40,30</size></object>
    <object class="wxTextCtrl" name="3"><pos>10,50</pos><size>80,-1</size></object>
    <object class="wxChoice" name="4"><pos>10,90</pos></object>
    <object class="wxComboBox" name="5"><pos>10,130</pos></object>
    <object class="wxButton" name="6"><label>OK</label><pos>150,10</pos></object>
    <object class="wxButton" name="7"><label>Other</label><pos>150,50</pos></object>
    <object class="wxScrollBar" name="8"><pos>150,90</pos><size>100,16</size></object>
    <object class="wxSlider" name="9"><pos>150,120</pos><size>100,-1</size></object>
    <object class="wxStaticText" name="10"><label>Abc</label><pos>150,160</pos></object>
    <object class="wxCheckBox" name="11"><label>check</label><pos>150,190</pos></object>
    <object class="wxTextCtrl" name="12"><style>wxTE_MULTILINE</style><pos>10,170</pos><size>80,40</size></object>
    <object class="wxStaticBitmap" name="13"><pos>300,10</pos><size>16,16</size></object>
    <object class="wxTextCtrl" name="14"><pos>10,230</pos><size>80,-1</size></object>
  </object>
</resource>
)";

// Lets the toolkit run what is pending.
inline void settle(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

// Runs the event loop until the condition holds (or many rounds passed).
template <class F> void runUntil(F done)
{
    for (int i = 0; i < 5000 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
}

// Paints the window again until the condition holds (or many rounds
// passed): on a busy machine the first paint can come late, or be lost while
// the window manager is still mapping the dialog.
template <class F> void repaintUntil(wxWindow* window, F done)
{
    for (int i = 0; i < 300 && !done(); ++i) {
        window->Refresh();
        window->Update();
        settle();
        wxMilliSleep(5);
    }
}

// Waits until a window manager runs the screen and has given the top-level
// window the keyboard, so that its frame has found its place; without a
// window manager (QEL_GUI_WINDOW_MANAGER unset) windows are placed at once.
inline void waitUntilPlaced(wxTopLevelWindow* window)
{
    if (std::getenv("QEL_GUI_WINDOW_MANAGER"))
        runUntil([&] { return window->IsActive(); });
    settle();
}

// A mouse event of the type at the position in the window's client area;
// answers whether a handler took it (not skipped).
inline bool mouse(wxWindow* window, wxEventType type, wxPoint at, int clicks = 1)
{
    wxMouseEvent e(type);
    e.SetEventObject(window);
    e.SetId(window->GetId());
    e.SetPosition(at);
    e.m_clickCount = clicks;
    if (type == wxEVT_LEFT_DOWN)
        e.SetLeftDown(true);
    if (type == wxEVT_RIGHT_DOWN)
        e.SetRightDown(true);
    return window->GetEventHandler()->ProcessEvent(e);
}

// A click pressed and released at the position.
inline void click(wxWindow* window, wxPoint at = wxPoint(5, 5))
{
    mouse(window, wxEVT_LEFT_DOWN, at);
    mouse(window, wxEVT_LEFT_UP, at);
}

// The virtual screen as the X server shows it, read back from ImageMagick's
// screenshot of the root window.
class Screenshot {
public:
    explicit Screenshot(const TempDir& dir)
    {
        const std::string file = (dir.path() / "screen.png").string();
        wxTheApp->Yield(true);
        syncWithServer();
        const ProgramRun run = RunProgram({"import", "-window", "root", "png:" + file});
        EXPECT_TRUE(run.ok()) << "ImageMagick's import: " << run.err;
        if (run.ok())
            _surface = cairo_image_surface_create_from_png(file.c_str());
    }
    ~Screenshot()
    {
        if (_surface)
            cairo_surface_destroy(_surface);
    }
    bool ok() const { return _surface && cairo_surface_status(_surface) == CAIRO_STATUS_SUCCESS; }
    // Red, green, blue of the screen pixel.
    std::array<int, 3> at(wxPoint p) const
    {
        const unsigned char* data = cairo_image_surface_get_data(_surface);
        const int stride = cairo_image_surface_get_stride(_surface);
        const uint32_t v = reinterpret_cast<const uint32_t*>(data + p.y * stride)[p.x];
        return {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)};
    }

private:
    // The screenshot is taken by another X client: unless the toolkit's own
    // drawing requests have been processed by the server first, a busy
    // machine can capture the screen before them. GDK is already loaded by
    // the toolkit, so its round trip is looked up rather than linked.
    static void syncWithServer()
    {
        using DisplayFn = void* (*)();
        using SyncFn = void (*)(void*);
        const auto display = reinterpret_cast<DisplayFn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
        const auto sync = reinterpret_cast<SyncFn>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
        if (display && sync)
            if (void* d = display())
                sync(d);
    }

    cairo_surface_t* _surface = nullptr;
};

// Whether two colours differ by at most the tolerance in each channel.
inline bool near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance = 1)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// One notification as a proc saw it.
struct Heard {
    std::string who; // "dialog" or "item"
    wxControl* item;
    std::string type;
};

inline std::vector<Heard>& heard()
{
    static std::vector<Heard> h;
    return h;
}

// The notifications about the item (the window's own, such as its
// activation, left out).
inline std::vector<Heard> heardAbout(wxControl* item)
{
    std::vector<Heard> out;
    for (const Heard& h : heard())
        if (h.item == item)
            out.push_back(h);
    return out;
}

inline void dialogHeard(wxDialog*, qelADMNotifier* n)
{
    heard().push_back({"dialog", n->control, n->type});
}

inline void itemHeard(wxControl*, qelADMNotifier* n)
{
    heard().push_back({"item", n->control, n->type});
}

class ItemDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        wxXmlResource* xrc = wxXmlResource::Get();
        xrc->InitAllHandlers();
        xrc->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        path = dir.write("items.xrc", kItemsXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
        logged().clear();
        assertions().clear();
        heard().clear();
        dialog = dialogs.Create(plugin, nullptr, 17000, 0, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        if (dialog)
            dialogs.Destroy(dialog);
        settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
    }
    template <class T = wxControl> T* item(long id) { return dynamic_cast<T*>(dialogs.GetItem(dialog, id)); }
    void show()
    {
        dialog->Show();
        runUntil([&] { return dialog->IsShownOnScreen(); });
        waitUntilPlaced(dialog);
    }

    qeltest::TempDir dir;
    std::string path;
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x46));
    wxDialog* dialog = nullptr;
};

} // namespace qeltest
