// Drags between drag-and-drop panes over the items of a loaded dialog, the
// mouse held by the display stand-in: the start threshold, the stacked
// outlines drawn on the window's port, the 'sREG' payload of tokens, only
// the first target in construction order asked, leaving, dropping, and the
// shared list and container going with the last pane.
#include "DragAndDropADMPane.h"

#include "CDataContainer.h"
#include "GuiItemSupport.h"
#include "QelDisplays.h"
#include "UFlavorObjects.h"
#include "qelADMTesting.h"
#include "qelADMViewPort.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kText = 0x54455854; // 'TEXT'

// A pane that drags a number of objects, each with a text flavour, accepts
// drops when told and writes what happens to a shared journal.
class Pane : public DragAndDropADMPane {
public:
    // The journal is kept by reference and must outlive the pane. Dragging and dropping are both
    // on, so any pane can play source or target.
    Pane(qelADMItemSuite& suite, IADMItem item, std::string name, std::vector<std::string>& journal,
         int objects = 1, bool accepts = false)
        : DragAndDropADMPane(suite, item), _name(std::move(name)), _journal(journal), _objects(objects),
          _accepts(accepts)
    {
        EnableDrag(true);
        EnableDrop(true);
    }
    // Puts one container into the drop for each object, with a text made of the name and a number
    // from 0, such as "s0". The size includes the terminator. With no objects it still returns
    // true, so a drag can start with an empty payload.
    bool StartDragging(Rect* rect, CDataContainer* drop, unsigned short, Point) override
    {
        GetBounds(rect);
        for (int i = 0; i < _objects; ++i) {
            CDataContainer* object = DragAndDropAddContainer(drop);
            if (!object)
                return false;
            const std::string text = _name + std::to_string(i);
            int32_t index = 0;
            object->AddItem(kText, 0, "text", text.c_str(), int32_t(text.size() + 1), &index);
        }
        return true;
    }
    // Notes the question before it answers, so a refusal is in the journal too. It accepts an
    // object with exactly one text flavour, and only when the pane was told to.
    bool IsAvailableFlavor(DragAndDropADMPane*, CDataContainer* object, unsigned short, Point) override
    {
        _journal.push_back("asked " + _name);
        return _accepts && object->CountItems(kText, 0) == 1;
    }
    void OnDragEnter(DragAndDropADMPane* s, CDataContainer* d, unsigned short m, Point p) override
    {
        _journal.push_back("enter " + _name);
        DragAndDropADMPane::OnDragEnter(s, d, m, p);
    }
    void OnDragOver(DragAndDropADMPane*, CDataContainer*, unsigned short, Point) override
    {
        _journal.push_back("over " + _name);
    }
    void OnDragLeave() override { _journal.push_back("leave " + _name); }
    int16_t ReciveFlavors(DragAndDropADMPane*, CDataContainer* object, unsigned short, Point point) override
    {
        char text[32] = {};
        int32_t size = sizeof text;
        // Indexes count from 1, so this takes the first text. The size goes in as the room in the
        // buffer.
        object->GetItemIndexed(kText, 0, 1, text, &size);
        _journal.push_back("drop " + _name + " " + text + " at " + std::to_string(point.h) + "," +
                           std::to_string(point.v));
        return 1;
    }

protected:
    // Hands the item's tracker events to the drag code; without this override the presses and
    // moves sent by the tests would not go through it.
    bool Track(IADMTracker tracker) override { return DragAndDropTrack(tracker); }

private:
    std::string _name;
    std::vector<std::string>& _journal;
    int _objects;
    bool _accepts;
};

class DragDrop : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
    }
    // The mouse is released before the dialog goes, so that no held position is left for the next
    // test.
    void TearDown() override
    {
        qelmacui::SetTestMousePosition(std::nullopt);
        ItemDialog::TearDown();
    }
    // Takes the rectangle in the dialog's coordinates, in the order top, left, bottom, right:
    // {100, 200, 160, 300} spans 200 to 300 across.
    wxControl* userItem(int id, ADMRect r)
    {
        return dialogs.CreateItem(dialog, id, "ADM User Type", &r, nullptr, nullptr, 0);
    }
    bool track(wxControl* item, int32 action, short h, short v)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{v, h};
        return qeladm::SendTrackerEvent(items, item, event);
    }
    // Holds the mouse at the dialog point and lets the drag timer see it.
    void moveTo(Pane& source, short h, short v)
    {
        const wxPoint screen = dialog->ClientToScreen(wxPoint(h, v));
        qelmacui::SetTestMousePosition(std::make_pair(screen.x, screen.y));
        const size_t before = journal.size();
        // The outline keeps its distance from the mouse. The press is 5 pixels inside the item, so
        // with the mouse at 270 its left edge belongs at 265. This uses startRect and downH, so
        // press must have run first.
        const int16_t wantedLeft = int16_t(startRect.left + (h - downH));
        // Waits for the outline to arrive and for a new journal entry, so that the hooks have run
        // before the test goes on.
        qeltest::runUntil([&] { return source.DragRect().left == wantedLeft && journal.size() > before; });
        // A tick that asks nobody (empty space) adds nothing: let it pass.
        qeltest::settle();
    }
    // Alpha of the window port's pending picture at the dialog point.
    int portAlpha(int h, int v)
    {
        auto* surface = static_cast<cairo_surface_t*>(qelADMViewPort::PendingSurface(dialog));
        // -1 stands for no picture at all and cannot be mistaken for a transparent pixel, 0, or a
        // drawn one, 255.
        if (!surface)
            return -1;
        // Cairo needs the flush before its pixels are read directly, or drawing still pending
        // could be missed.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // The stride is in bytes, so the row is found on the byte pointer first and the pixel is
        // then taken as 32 bits, with alpha in the top eight.
        return int(reinterpret_cast<const uint32_t*>(data + v * stride)[h] >> 24);
    }
    // Presses in the pane's item at (5, 5) and drags to the item point.
    void press(Pane& pane, short h, short v)
    {
        Rect r;
        pane.GetBounds(&r);
        // Keeps the starting rectangle and the press position, from which moveTo works out where
        // the outline must be.
        startRect = r;
        downH = short(r.left + 5);
        const wxPoint screen = dialog->ClientToScreen(wxPoint(r.left + 5, r.top + 5));
        // The scripted mouse is put on the press point before the events are sent, since the drag
        // follows that position and not just the tracker's.
        qelmacui::SetTestMousePosition(std::make_pair(screen.x, screen.y));
        track(pane.GetItemRef(), 2, 5, 5);
        track(pane.GetItemRef(), 1, h, v);
    }
    std::vector<std::string> journal;
    Rect startRect{0, 0, 0, 0};
    short downH = 0;
};

TEST_F(DragDrop, ADragStartsOnlyBeyondThreePixels)
{
    Pane source(items, item(1), "a", journal);
    EXPECT_FALSE(track(item(1), 1, 9, 9)); // no press yet
    EXPECT_FALSE(source.Dragging());
    track(item(1), 2, 5, 5);
    // Three pixels on both axes do not start a drag although the straight distance is more than
    // four, so each axis is measured by itself. The move to (5, 9) is four on one axis and does.
    EXPECT_FALSE(track(item(1), 1, 8, 8));
    EXPECT_FALSE(track(item(1), 1, 2, 2));
    EXPECT_FALSE(source.Dragging());
    EXPECT_TRUE(track(item(1), 1, 5, 9));
    EXPECT_TRUE(source.Dragging());
    // The release still belongs to the drag and is answered with true, although it ends it.
    EXPECT_TRUE(track(item(1), -2, 5, 9));
    EXPECT_FALSE(source.Dragging());
    // Dragging switched off: no event belongs to a drag.
    source.EnableDrag(false);
    EXPECT_FALSE(track(item(1), 2, 5, 5));
    EXPECT_FALSE(track(item(1), 1, 20, 20));
    EXPECT_FALSE(source.Dragging());
}

TEST_F(DragDrop, TheOutlinesStackUpToThreeAndThePayloadHoldsTokens)
{
    struct Case {
        int objects, outlines;
    };
    // The number of outlines is the number of objects held between 1 and 3: five objects draw
    // three and none draws one. Four corners are probed, so an outline too many would show.
    for (const Case c : {Case{5, 3}, Case{2, 2}, Case{0, 1}}) {
        SCOPED_TRACE(c.objects);
        journal.clear();
        // A new item number for each case, 45, 42 and 40, because the earlier items stay in the
        // dialog.
        wxControl* item = userItem(40 + c.objects, ADMRect{100, 100, 140, 160});
        auto source = std::make_unique<Pane>(items, item, "s", journal, c.objects);
        press(*source, 5, 10);
        ASSERT_TRUE(source->Dragging());
        CDataContainer* drop = DragAndDropADMPane::DropContainer();
        ASSERT_EQ(drop->CountItems(DragAndDropADMPane::kFlavorREG, 0), c.objects);
        // The corners of the outlines on the window's port, 4 pixels apart.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(portAlpha(101 + 4 * k, 102 + 4 * k), k < c.outlines ? 255 : 0) << k;
        for (int i = 1; i <= c.objects; ++i) {
            // The payload holds an 8-byte token instead of a pointer. Looking it up in the
            // registry must lead to the same container that ObjectContainer returns.
            uint64_t token = 0;
            int32_t size = sizeof token;
            ASSERT_EQ(drop->GetItemIndexed(DragAndDropADMPane::kFlavorREG, 0, i, &token, &size), 0);
            EXPECT_EQ(size, 8);
            UFlavorObjects::TEntry entry;
            ASSERT_TRUE(UFlavorObjects::Find(UFlavorObjects::Kind::kDataContainer, token, &entry));
            EXPECT_EQ(entry.object, DragAndDropADMPane::ObjectContainer(drop, i));
        }
        track(item, -2, 5, 10);
        // The only pane goes here and takes the shared container with it, so the next case starts
        // with an empty one.
        source.reset();
        // The next paint shows the port's picture and drops it; the next drag
        // draws on a fresh one.
        qeltest::repaintUntil(dialog, [&] { return !qelADMViewPort::PendingSurface(dialog); });
    }
}

TEST_F(DragDrop, AnAddressWrittenIntoThePayloadNamesNothing)
{
    // This target accepts text, so the refusals below come from the payload and not from its own
    // answer.
    Pane target(items, item(2), "t", journal, 1, true);
    CDataContainer forged(ItemPane::MemoryController(), DragAndDropADMPane::kContainerName);
    CDataContainer object(ItemPane::MemoryController(), DragAndDropADMPane::kContainerName);
    int32_t index = 0;
    object.AddItem(kText, 0, "text", "x", 2, &index);
    // The address is that of a live container with a proper text in it, in the size of a token.
    // Since it was never registered, the lookup must find nothing and the address must not be
    // followed.
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(&object));
    forged.AddItem(DragAndDropADMPane::kFlavorREG, 0, DragAndDropADMPane::kContainerName, &address, 8,
                   &index);
    EXPECT_EQ(DragAndDropADMPane::ObjectContainer(&forged, 1), nullptr);
    EXPECT_FALSE(target.IsValidDrop(&target, &forged, 0, Point{1, 1}));
    EXPECT_FALSE(target.OnDrop(&target, &forged, 0, Point{1, 1}));
    EXPECT_TRUE(journal.empty()); // the hooks never saw it
    // A token of another kind names nothing either.
    const uint64_t token = UFlavorObjects::Register(UFlavorObjects::Kind::kItem, &object, this);
    forged.ReplaceItem(DragAndDropADMPane::kFlavorREG, 0, DragAndDropADMPane::kContainerName, &token, 8, 1);
    EXPECT_EQ(DragAndDropADMPane::ObjectContainer(&forged, 1), nullptr);
    // Removes what was registered under this test as owner, before the object it names is
    // destroyed.
    UFlavorObjects::Forget(this);
}

TEST_F(DragDrop, OnlyTheFirstTargetUnderTheMouseIsAskedAndLeaveComesBeforeTheDrop)
{
    Pane source(items, item(1), "s", journal);
    // Two overlapping targets; the refusing one was made first.
    Pane refuses(items, userItem(50, ADMRect{100, 200, 160, 300}), "first", journal, 1, false);
    Pane accepts(items, userItem(51, ADMRect{100, 250, 160, 350}), "second", journal, 1, true);
    press(source, 5, 10);
    ASSERT_TRUE(source.Dragging());
    moveTo(source, 270, 120); // in both: the first is asked and refuses
    // A refusal does not pass the question on to the pane behind: the second one would have
    // accepted and is not asked.
    EXPECT_EQ(source.CurrentTarget(), nullptr);
    moveTo(source, 320, 120); // in the second only
    // Entering does not count as moving over, so a second move inside the target is needed for its
    // "over" entry.
    moveTo(source, 322, 121);
    EXPECT_EQ(source.CurrentTarget(), &accepts);
    const std::string leftAt = "asked second";
    moveTo(source, 380, 250); // nowhere: the target is left
    EXPECT_EQ(source.CurrentTarget(), nullptr);
    moveTo(source, 330, 130);
    // The release point is (0, 0), yet the journal shows the drop at 330,130: the position comes
    // from the mouse, in the dialog's coordinates. The target is left first and then receives the
    // drop.
    track(item(1), -2, 0, 0);
    EXPECT_FALSE(source.Dragging());
    EXPECT_EQ(journal,
              (std::vector<std::string>{"asked first", "asked second", "enter second", "asked second",
                                        "over second", "leave second", "asked second", "enter second",
                                        "leave second", "drop second s0 at 330,130"}));
}

TEST_F(DragDrop, ReleasingOverNothingDropsNothing)
{
    Pane source(items, item(1), "s", journal);
    Pane target(items, item(2), "t", journal, 1, true);
    press(source, 5, 10);
    moveTo(source, 70, 20);
    moveTo(source, 380, 250);
    // The target was left when the mouse moved away, so the release adds neither a second leave
    // nor a drop.
    track(item(1), -2, 0, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"asked t", "enter t", "leave t"}));
}

TEST_F(DragDrop, TheLastPaneTakesTheSharedListAndContainerWithIt)
{
    // Declared outside the block so that it can still be looked up when both panes are gone.
    uint64_t token = 0;
    {
        Pane source(items, item(1), "s", journal, 2);
        auto other = std::make_unique<Pane>(items, item(2), "o", journal);
        EXPECT_EQ(DragAndDropADMPane::CountDropTargets(), 2);
        press(source, 5, 10);
        track(item(1), -2, 5, 10);
        int32_t size = sizeof token;
        // Read after the release: the payload stays in the shared container when a drag ends.
        ASSERT_EQ(DragAndDropADMPane::DropContainer()->GetItemIndexed(DragAndDropADMPane::kFlavorREG, 0, 2,
                                                                      &token, &size),
                  0);
        other.reset();
        EXPECT_EQ(DragAndDropADMPane::CountDropTargets(), 1);
        // With no entry to fill, Find just tells whether the token is known. One pane is left, so
        // it must be.
        EXPECT_TRUE(UFlavorObjects::Find(UFlavorObjects::Kind::kDataContainer, token, nullptr));
    }
    EXPECT_EQ(DragAndDropADMPane::CountDropTargets(), 0);
    EXPECT_EQ(DragAndDropADMPane::DropContainer(), nullptr);
    // The token has to go together with its container, or it would lead to a destroyed object.
    EXPECT_FALSE(UFlavorObjects::Find(UFlavorObjects::Kind::kDataContainer, token, nullptr));
    // A pane made after the last one has gone sets the container up again.
    Pane fresh(items, userItem(60, ADMRect{100, 100, 140, 160}), "f", journal);
    EXPECT_NE(DragAndDropADMPane::DropContainer(), nullptr);
    std::unique_ptr<ItemPane> copy(fresh.Clone());
    auto* clone = dynamic_cast<DragAndDropADMPane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsEnableDrag());
    EXPECT_TRUE(clone->IsEnableDrop());
    // The copy counts as a target of its own, besides taking over both switches.
    EXPECT_EQ(DragAndDropADMPane::CountDropTargets(), 2);
}

} // namespace
