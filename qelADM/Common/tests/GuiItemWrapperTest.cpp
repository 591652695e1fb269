// A plug-in-style bundle whose XRC dialog has custom items written on the
// wrappers, driven by id: fields filled, the custom item clicked, the
// default button pressed; the modal run answers the pressed item's id.
#include "ADMTestSupport.h"
#include "BaseADMDialog.h"
#include "BaseADMEntry.h"
#include "BaseADMItem.h"
#include "BaseADMList.h"
#include "GuiItemSupport.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMPlatform.h"

#include <qelsdk/PIUSupport.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

using qeltest::ItemDialog;

// The numeric names are the ids used below: 3 is the custom item, 4 the text field, 5 the popup,
// and 1 and 2 are the buttons that a run can press.
const char* kDialog = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="16100">
    <title>Swatch</title>
    <size>300,200</size>
    <object class="qelCustomCtrl" name="3"><pos>10,10</pos><size>60,40</size></object>
    <object class="wxTextCtrl" name="4"><pos>10,60</pos><size>80,-1</size></object>
    <object class="wxChoice" name="5"><pos>10,100</pos></object>
    <object class="wxButton" name="1"><label>OK</label><pos>200,10</pos></object>
    <object class="wxButton" name="2"><label>Cancel</label><pos>200,50</pos></object>
  </object>
</resource>
)";

// The plug-in's custom item: a swatch that paints itself and counts clicks.
class Swatch : public BaseADMItem {
public:
    Swatch(qelADMItemSuite& suite, IADMItem item)
        : BaseADMItem(suite, item)
    {
    }
    int draws = 0;
    int notifications = 0;
    int tracks = 0;

protected:
    void Draw(IADMDrawer drawer) override
    {
        ++draws;
        qelADMDrawerSuite5 drawers;
        ADMRect bounds;
        drawers.GetBoundsRect(drawer, &bounds);
        // Channels are 16 bits wide, so an 8-bit level is multiplied by 257: 65535 is 255 and
        // 32896 is 128. The screenshot test expects 255, 128, 0 for this reason.
        drawers.SetRGBColor(drawer, ADMRGBColor{65535, 32896, 0});
        drawers.FillRect(drawer, bounds);
    }
    void Notify(IADMNotifier notifier) override
    {
        if (std::string(notifier->type) == "ADM User Changed Notifier")
            ++notifications;
        BaseADMItem::Notify(notifier);
    }
    bool Track(IADMTracker tracker) override
    {
        ++tracks;
        return BaseADMItem::Track(tracker);
    }
};

// The plug-in's dialog: Init wraps the swatch, fills the popup and sets
// the default and cancel items.
class SwatchDialog : public BaseADMDialog {
public:
    SwatchDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
        : BaseADMDialog(dialogs)
        , _items(items)
    {
    }
    std::unique_ptr<Swatch> swatch;
    std::string typed;
    int chosen = -1;

protected:
    int Init() override
    {
        // The wrapper can only be made here, not in the constructor, because the item is looked up
        // in the dialog that Modal has loaded by now.
        swatch = std::make_unique<Swatch>(_items, Suite().GetItem(GetDialogRef(), 3));
        qelADMListSuite lists;
        qelADMEntrySuite entries;
        BaseADMList list(lists, _items.GetList(Suite().GetItem(GetDialogRef(), 5)));
        for (int i = 0; i < 3; ++i) {
            BaseADMEntry entry(entries, list.InsertEntry(i));
            entry.SetText(i == 0 ? "Linen" : i == 1 ? "Silk" : "Wool");
        }
        Suite().SetDefaultItemID(GetDialogRef(), 1);
        Suite().SetCancelItemID(GetDialogRef(), 2);
        return 0;
    }
    // Reads the results while the controls still exist and keeps them in plain members, so that
    // the test can check them after Modal has returned.
    void Destroy() override
    {
        char text[32];
        _items.GetText(Suite().GetItem(GetDialogRef(), 4), text, sizeof text);
        // GetText puts a three-byte UTF-8 mark before the text. "Indigo" therefore comes back as
        // nine bytes, and dropping three leaves the six that the test compares.
        typed = std::string(text).substr(3);
        qelADMListSuite lists;
        qelADMEntry* active = lists.GetActiveEntry(_items.GetList(Suite().GetItem(GetDialogRef(), 5)));
        chosen = active ? active->GetIndex() : -1;
        swatch.reset(); // the wrapper takes its item along
    }

private:
    qelADMItemSuite& _items;
};

// The dialog driver: fills items by their id and presses one.
struct Driver {
    qelADMDialogSuite5* dialogs;
    qelADMItemSuite* items;
    long press;
    bool done = false;
};
// The proc given to the timer has no parameter for the test's data, so it finds its driver here.
// It must point to a living Driver before Modal starts.
Driver* gDriver = nullptr;

// Answers 1 while the dialog is not yet modal and on screen, so that the timer calls again. Then
// it does all its work in one call and answers 0.
unsigned char drive(wxDialog* dialog, wxTimer*)
{
    if (!dialog->IsModal() || !dialog->IsShownOnScreen())
        return 1;
    Driver& d = *gDriver;
    wxControl* field = d.dialogs->GetItem(dialog, 4);
    d.items->SetText(field, "Indigo");
    // Entry 1 is the one Init named "Silk"; Destroy reports its index as chosen.
    d.items->GetList(d.dialogs->GetItem(dialog, 5))->IndexEntry(1)->Select(true);
    wxControl* swatch = d.dialogs->GetItem(dialog, 3);
    swatch->Refresh();
    swatch->Update();
    qeltest::click(swatch);
    auto* pressed = dynamic_cast<wxButton*>(d.dialogs->GetItem(dialog, d.press));
    if (pressed) {
        wxCommandEvent e(wxEVT_BUTTON, pressed->GetId());
        e.SetEventObject(pressed);
        // ProcessEvent runs the button's handlers before it returns, so the modal run may already
        // have been ended by the next check.
        pressed->GetEventHandler()->ProcessEvent(e);
    }
    // Ends the run only if the press has not done so. Otherwise the dialog would stay open and
    // Modal would not return to the test.
    if (dialog->IsModal())
        d.dialogs->EndModal(dialog, d.press, 1);
    d.done = true;
    return 0;
}

class Driving : public SwatchDialog {
public:
    using SwatchDialog::SwatchDialog;

protected:
    int Init() override
    {
        // The base goes first: the swatch, the popup's entries and the default items must be in
        // place before the timer can call drive.
        SwatchDialog::Init();
        Suite().CreateTimer(GetDialogRef(), 5, 0, drive, nullptr, 0);
        return 0;
    }
};

} // namespace

TEST(WrappedItems, APlugInDialogRunsDrivenByItemIds)
{
    qeltest::TempDir dir;
    dir.write("Swatch.plugin/Contents/Resources/Swatch.xrc", kDialog);
    SPPlatformFileSpecification spec;
    ASSERT_EQ(SPFileSpecFromPath((dir.path() / "Swatch.plugin").c_str(), &spec), 0);
    // An invented handle. The same value goes to SetPluginFileSpec, Modal and CleanUpPlugin, which
    // ties the bundle's location to the dialog run.
    const SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x5A));
    qelADMBasicSuite4::SetPluginFileSpec(plugin, spec);
    std::string xrc;
    ASSERT_TRUE(GetResourcePath(xrc, spec, "Swatch", "xrc"));
    wxXmlResource::Get()->InitAllHandlers();
    // The resource system takes ownership of the handler. It has to be registered before the
    // dialog is built, since the standard handlers don't know the qelCustomCtrl class.
    wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)));

    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items(&dialogs);
    // One run ends through OK (1) and one through Cancel (2). Both must bring back the same text
    // and choice, because Destroy collects them whichever button was pressed.
    for (long press : {1L, 2L}) {
        Driver driver{&dialogs, &items, press};
        gDriver = &driver;
        Driving dialog(dialogs, items);
        EXPECT_EQ(dialog.Modal(plugin, nullptr, 16100), press);
        EXPECT_TRUE(driver.done);
        EXPECT_EQ(dialog.typed, "Indigo");
        EXPECT_EQ(dialog.chosen, 1);
        // Null shows that Destroy has run and released the wrapper.
        EXPECT_EQ(dialog.swatch, nullptr);
        // Lets a pending deletion of this round's dialog finish before the next round starts or
        // the resource is unloaded.
        qeltest::settle();
    }
    wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
    qelADMBasicSuite4::CleanUpPlugin(plugin);
}

TEST_F(ItemDialog, TheItemWrapperRoutesProcsAndGoesWithItsItem)
{
    show();
    auto* custom = item(1);
    // Constructing the wrapper is enough to hook it up: it stores itself as the item's user data
    // and installs its procs.
    auto swatch = std::make_unique<Swatch>(items, custom);
    EXPECT_EQ(items.GetUserData(custom), swatch.get());
    EXPECT_NE(items.GetDrawProc(custom), nullptr);
    qeltest::repaintUntil(custom, [&] { return swatch->draws > 0; });
    EXPECT_GT(swatch->draws, 0);
    qeltest::Screenshot screen(dir);
    ASSERT_TRUE(screen.ok());
    EXPECT_TRUE(qeltest::near(screen.at(custom->ClientToScreen(wxPoint(4, 4))), {255, 128, 0}));

    qeltest::click(custom);
    EXPECT_EQ(swatch->notifications, 1);
    // Track hears the press and the release separately, while the whole click gives one changed
    // notification.
    EXPECT_EQ(swatch->tracks, 2);

    // Its end clears its procs (the track proc stays) and destroys the item.
    swatch.reset();
    // The lookup by id comes after the pending events, so that a deferred destruction of the
    // control has been carried out.
    qeltest::settle();
    EXPECT_EQ(item(1), nullptr);

    // An item going first leaves a wrapper that touches nothing at its end.
    auto other = std::make_unique<Swatch>(items, item(2));
    delete item(2);
    EXPECT_EQ(other->GetItemRef(), nullptr);
    other.reset();

    // Made through Create, the item runs Init once it exists.
    struct Made : Swatch {
        using Swatch::Swatch;
        int inits = 0;
        int Init() override { return ++inits, 0; }
    } made(items, nullptr);
    // Create takes no suite, so the class has to be given one first.
    BaseADMItem::SetDialogSuite(&dialogs);
    // The wrapper began with a null item; Create makes the control and attaches it. The wrapper
    // lives on the stack and so ends before TearDown destroys the dialog.
    IADMItem created = made.Create(dialog, ADMRect{200, 200, 230, 260}, kADMUserType, 77);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(made.inits, 1);
    EXPECT_EQ(made.GetItemRef(), created);
    EXPECT_EQ(items.GetUserData(created), &made);
}
