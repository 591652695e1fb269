// The card selector with a scripted tracker over a card layer: select,
// deselect, open with the tracking ended, the context report, the space key
// passing the event on, re-entry, the frame it draws and the messages the
// dialog sends it.
#include "CPICardSelectorComponent.h"

#include "../../../../legacy/Image/LayerFilters/tests/LayerFiltersTestSupport.h"
#include "../../../../legacy/Image/Preview/tests/PreviewDoubles.h"
#include "CCard.h"
#include "CLayoutFilterRectItem.h"
#include "CPILayerCard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using previewtest::PreviewADMDouble;
using previewtest::RecordingDrawer;
using previewtest::RecordingListener;
using previewtest::ScriptedTracker;
using qelTypes::VRect;

// Stands in for the ADM and notes which trackers get aborted. The pointers are stored for
// comparison by address and are not followed here.
class AbortingADM : public PreviewADMDouble {
public:
    std::vector<void*> aborted;
    void Abort(void* tracker) override { aborted.push_back(tracker); }
};

// Logs each invalidation and then lets the base class do its own work, so the layer behaves as
// usual under the test.
class RecordingCardLayer : public CPILayerCard {
public:
    using CPILayerCard::CPILayerCard;
    std::vector<std::pair<int, int>> invalidations;
    void InvalidateView(int view, unsigned char flag) override
    {
        // The flag widens to int in the pair, so an expected {3, 0} reads as view 3 with flag 0.
        invalidations.emplace_back(view, flag);
        CPILayerCard::InvalidateView(view, flag);
    }
};

// Re-enters the selector from inside its own broadcast.
class ReenteringListener : public CListener {
public:
    ReenteringListener(CMemoryController* c, CPICardSelectorComponent& selector)
        : CListener(c), _selector(selector)
    {
    }
    void ListenToMessage(int32_t, void*) override
    {
        // The nested call has its own tracker and flags, so it cannot overwrite the outer call's.
        // The point lies in the first rectangle, where the same press returns 1 when no track is
        // running; a 0 can therefore be put down to the outer track.
        ScriptedTracker again;
        again.at(15, 15, CPIPreviewADM::kButtonDown);
        const VRect view{0, 0, 200, 200};
        unsigned char go = 0, redraw = 1;
        answers.push_back(_selector.Track(&view, 1.0, 0, &go, &redraw, &again, nullptr, nullptr));
    }
    std::vector<int32_t> answers;

private:
    CPICardSelectorComponent& _selector;
};

class CardSelector : public layerfilterstest::LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        // The double stays installed until TearDown restores the previous one, and as a fixture
        // member it outlives that span.
        CPIPreviewADM::SetTemporaryADM(&adm);
        // Two filter rectangles: (10, 10) 20 x 20 and (50, 40) 30 x 10 points.
        first = card.NewFilterRect(nullptr, nullptr, 0);
        first->SetTopPt(10, 1);
        first->SetLeftPt(10, 1);
        first->SetWidthPt(20, 1);
        first->SetHeightPt(20, 1);
        // The second rectangle covers 50 to 60 down and 40 to 70 across; the first covers 10 to 30
        // both ways. They don't overlap, so each test point has one possible answer.
        second = card.NewFilterRect(nullptr, nullptr, 0);
        second->SetTopPt(50, 1);
        second->SetLeftPt(40, 1);
        second->SetWidthPt(30, 1);
        second->SetHeightPt(10, 1);
        layer = std::make_unique<RecordingCardLayer>(suite(), &controller);
        // The layer learns its card through a message, and the same message with null takes the
        // card away again.
        layer->ListenToMessage(CPILayerCard::kMsgCard, &card);
        selector = std::make_unique<CPICardSelectorComponent>(&controller);
        selector->SetLayerFilter(layer.get());
        // The listener joins last, so the tests start with an empty message log.
        selector->AddListener(&listener);
    }
    void TearDown() override
    {
        // The selector goes first because it was handed a plain pointer to the layer. The layer
        // then lets go of the card before it is destroyed, while the card itself lives on as a
        // member.
        selector.reset();
        layer->ListenToMessage(CPILayerCard::kMsgCard, nullptr);
        layer.reset();
        CPIPreviewADM::RestoreTemporaryADM();
        LayerFiltersTest::TearDown();
    }
    // One event at a point of the item (the view scrolled by `scroll`).
    int32_t track(int16_t v, int16_t h, int32_t action, uint32_t modifiers = 0, int scroll = 0)
    {
        // The vertical coordinate comes first, then the horizontal one.
        tracker.at(v, h, action, modifiers);
        const VRect view{scroll, scroll, scroll + 200, scroll + 200};
        // Both flags start at the opposite of what a press should leave (go 1, redraw 0), so the
        // checks prove that Track wrote them.
        go = 0;
        redraw = 1;
        return selector->Track(&view, 1.0, 3, &go, &redraw, &tracker, nullptr, nullptr);
    }

    AbortingADM adm;
    CCard card{&controller, nullptr};
    CLayoutFilterRectItem* first = nullptr;
    CLayoutFilterRectItem* second = nullptr;
    std::unique_ptr<RecordingCardLayer> layer;
    std::unique_ptr<CPICardSelectorComponent> selector;
    RecordingListener listener{&controller};
    ScriptedTracker tracker;
    unsigned char go = 0, redraw = 1;
};

TEST_F(CardSelector, APressSelectsAndFramesTheElementUnderThePointer)
{
    EXPECT_EQ(track(15, 15, CPIPreviewADM::kButtonDown), 1);
    EXPECT_EQ(go, 1);
    EXPECT_EQ(redraw, 0);
    EXPECT_EQ(selector->GetCurrentElement(), first);
    // 18256 is heard when an element is selected, 18257 on a deselect, 18258 on open and 18259 for
    // the context report.
    ASSERT_EQ(listener.messages(), (std::vector<int32_t>{18256}));
    EXPECT_EQ(selector->GetRect().top, 10);
    EXPECT_EQ(selector->GetRect().right, 30);
    // View 3 is the number that track() passes to the selector.
    EXPECT_EQ(layer->invalidations, (std::vector<std::pair<int, int>>{{3, 0}}));

    // The current element again: broadcast, no new frame, no invalidation.
    EXPECT_EQ(track(16, 16, CPIPreviewADM::kButtonDown), 1);
    EXPECT_EQ(listener.messages().size(), 2u);
    EXPECT_EQ(layer->invalidations.size(), 1u);

    // The view's scroll is added to the point: (5, 5) over a view at (45, 45)
    // is (50, 50), the second rectangle.
    EXPECT_EQ(track(7, 5, CPIPreviewADM::kButtonDown, 0, 45), 1);
    EXPECT_EQ(selector->GetCurrentElement(), second);
    EXPECT_EQ(selector->GetRect().bottom, 60);
    EXPECT_EQ(selector->GetRect().left, 40);

    // Moves and drags say nothing.
    EXPECT_EQ(track(15, 15, CPIPreviewADM::kDragged), 1);
    EXPECT_EQ(track(15, 15, CPIPreviewADM::kMoved), 1);
    EXPECT_EQ(listener.messages().size(), 3u);
}

TEST_F(CardSelector, EmptyPaperDeselectsOnlyWhatIsSelected)
{
    // With nothing current there is nothing to undo: the event is still accepted with 1, but no
    // message goes out and no view is redrawn.
    EXPECT_EQ(track(150, 150, CPIPreviewADM::kButtonDown), 1);
    EXPECT_TRUE(listener.messages().empty());
    EXPECT_TRUE(layer->invalidations.empty());

    track(15, 15, CPIPreviewADM::kButtonDown);
    // Drops the entry made by the selecting press, so the one expected below comes from the
    // deselect.
    layer->invalidations.clear();
    EXPECT_EQ(track(150, 150, CPIPreviewADM::kMoved), 1);
    EXPECT_EQ(selector->GetCurrentElement(), first);
    EXPECT_EQ(track(150, 150, CPIPreviewADM::kButtonDown), 1);
    EXPECT_EQ(selector->GetCurrentElement(), nullptr);
    EXPECT_EQ(listener.messages(), (std::vector<int32_t>{18256, 18257}));
    EXPECT_EQ(selector->GetRect().right, 0);
    EXPECT_EQ(layer->invalidations, (std::vector<std::pair<int, int>>{{3, 0}}));
    // A double click on paper deselects as well.
    track(15, 15, CPIPreviewADM::kButtonDown);
    // The double click arrives as a button-up carrying the kDoubleClick modifier, not as a press.
    track(150, 150, CPIPreviewADM::kButtonUp, CPIPreviewADM::kDoubleClick);
    EXPECT_EQ(listener.messages().back(), 18257);
}

TEST_F(CardSelector, DoubleClickOpensAndEndsTheTrackingControlReleaseReportsContext)
{
    // No press comes first, so the double click itself makes the element current. Only 18258 is
    // heard; there is no separate select message.
    EXPECT_EQ(track(15, 15, CPIPreviewADM::kButtonUp, CPIPreviewADM::kDoubleClick), 1);
    EXPECT_EQ(listener.messages(), (std::vector<int32_t>{18258}));
    EXPECT_EQ(adm.aborted, (std::vector<void*>{&tracker}));
    EXPECT_EQ(selector->GetCurrentElement(), first);

    // The context report moves the selection to the second rectangle without an 18256, and it
    // leaves the tracking alone: the abort count stays at 1.
    EXPECT_EQ(track(52, 45, CPIPreviewADM::kButtonUp, CPIPreviewADM::kControlKey), 1);
    EXPECT_EQ(listener.messages().back(), 18259);
    EXPECT_EQ(selector->GetCurrentElement(), second);
    EXPECT_EQ(adm.aborted.size(), 1u);
    // A release without the control key says nothing.
    EXPECT_EQ(track(15, 15, CPIPreviewADM::kButtonUp), 1);
    EXPECT_EQ(listener.messages().size(), 2u);
}

TEST_F(CardSelector, SpaceKeyRefusesAndWithoutLayerOrCardNothingHappens)
{
    EXPECT_EQ(track(15, 15, CPIPreviewADM::kButtonDown, CPIPreviewADM::kSpaceKey), 0);
    // The refusal shows in the return value alone, since go is set even here.
    EXPECT_EQ(go, 1);
    EXPECT_TRUE(listener.messages().empty());
    // The busy state must be dropped on the refusing path too, or the next Track would be turned
    // away as a re-entry.
    EXPECT_FALSE(selector->IsTracking());

    // First the card is missing, then the layer as well; both times the event is accepted and
    // nothing is sent.
    layer->ListenToMessage(CPILayerCard::kMsgCard, nullptr);
    EXPECT_EQ(track(15, 15, CPIPreviewADM::kButtonDown), 1);
    selector->SetLayerFilter(nullptr);
    EXPECT_EQ(track(15, 15, CPIPreviewADM::kButtonDown), 1);
    EXPECT_TRUE(listener.messages().empty());
    EXPECT_FALSE(selector->IsTracking());
}

TEST_F(CardSelector, ASecondTrackWhileOneRunsIsRefused)
{
    ReenteringListener reentering(&controller, *selector);
    selector->AddListener(&reentering);
    EXPECT_EQ(track(15, 15, CPIPreviewADM::kButtonDown), 1);
    // One answer means the nested call was refused before it broadcast anything; a broadcast from
    // it would have called this listener again.
    EXPECT_EQ(reentering.answers, (std::vector<int32_t>{0}));
    EXPECT_FALSE(selector->IsTracking());
    // The deselect broadcast is guarded in the same way, and the outer call still succeeds after
    // an earlier refusal.
    EXPECT_EQ(track(150, 150, CPIPreviewADM::kButtonDown), 1);
    EXPECT_EQ(reentering.answers, (std::vector<int32_t>{0, 0}));
}

TEST_F(CardSelector, DialogMessagesMoveOrClearTheSelectionAndEchoIt)
{
    selector->ListenToMessage(CPICardSelectorComponent::kMsgSelect, second);
    EXPECT_EQ(selector->GetCurrentElement(), second);
    EXPECT_EQ(selector->GetRect().top, 50);
    EXPECT_EQ(listener.messages(), (std::vector<int32_t>{18256}));
    // A dialog message comes with no event view, so the invalidation carries -1 instead of 3.
    EXPECT_EQ(layer->invalidations, (std::vector<std::pair<int, int>>{{-1, 0}}));

    selector->ListenToMessage(CPICardSelectorComponent::kMsgDeselect, nullptr);
    EXPECT_EQ(selector->GetCurrentElement(), nullptr);
    EXPECT_EQ(listener.messages().back(), 18257);
    // After the deselect, a click on the element selected before frames it again.
    layer->invalidations.clear();
    // Had the deselect kept the old element in mind, this press would count as a repeat and cause
    // no invalidation.
    track(52, 45, CPIPreviewADM::kButtonDown);
    EXPECT_EQ(selector->GetCurrentElement(), second);
    EXPECT_EQ(selector->GetRect().top, 50);
    EXPECT_EQ(layer->invalidations.size(), 1u);

    // Renamed messages.
    selector->ChangeMessage(18256, 1);
    // ChangeMessage takes the id in use first and its replacement second, so the later call has to
    // name 1, not 18256.
    track(15, 15, CPIPreviewADM::kButtonDown);
    EXPECT_EQ(listener.messages().back(), 1);
    // A message id of 0 sends nothing.
    selector->ChangeMessage(1, 0);
    const size_t heard = listener.messages().size();
    track(52, 45, CPIPreviewADM::kButtonDown);
    EXPECT_EQ(listener.messages().size(), heard);
    EXPECT_EQ(selector->GetCurrentElement(), first);
}

TEST_F(CardSelector, TheFrameIsDrawnOnlyWhileAnElementIsCurrent)
{
    RecordingDrawer drawer;
    const VRect view{0, 0, 200, 200};
    selector->Draw(&view, 1.0, 3, &drawer, nullptr, nullptr);
    EXPECT_TRUE(drawer.lines.empty());
    track(15, 15, CPIPreviewADM::kButtonDown);
    selector->Draw(&view, 1.0, 3, &drawer, nullptr, nullptr);
    // The first Draw added nothing, so all four lines come from the second one. Their starts at 10
    // and 30 are the left edge and the left edge plus the width of 20.
    ASSERT_EQ(drawer.lines.size(), 4u);
    EXPECT_EQ(drawer.lines[0].fromH, 10);
    EXPECT_EQ(drawer.lines[1].fromH, 30);
}

} // namespace
