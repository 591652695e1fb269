/*
 * Turns mouse events over the card layer into a current element and a message about it. Track
 * finds the element under the pointer, picks one of four message ids and, if the gesture counts,
 * frames the element through DoSelection, stores it in _current and broadcasts. ListenToMessage
 * takes the same three steps for select and deselect messages from outside. DoSelection compares
 * its argument with _current, so it has to run before _current is assigned.
 */
#include "CPICardSelectorComponent.h"

#include "CCard.h"
#include "CLayoutElement.h"
#include "CPILayerCard.h"
#include "CPIPreviewADM.h"

#include <climits>

namespace {

// Clears the busy flag however Track ends.
class TBusyScope {
public:
    explicit TBusyScope(uint8_t& busy) : _busy(busy) { _busy = 1; }
    ~TBusyScope() { _busy = 0; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    uint8_t& _busy;
};

} // namespace

CPICardSelectorComponent::CPICardSelectorComponent(CMemoryController* controller)
    : CPIRectComponent(controller)
{
    InitCardSelectorComponent();
}

CPICardSelectorComponent::~CPICardSelectorComponent()
{
    DisposeCardSelectorComponent();
}

int16_t CPICardSelectorComponent::InitCardSelectorComponent()
{
    // These are only the starting ids. ChangeMessage can replace them, so the other methods look
    // ids up here and not in the constants.
    _ids[kIdSelect] = kMsgSelect;
    _ids[kIdDeselect] = kMsgDeselect;
    _ids[kIdContext] = kMsgContext;
    _ids[kIdOpen] = kMsgOpen;
    _busy = 0;
    _current = nullptr;
    SetRect(VRect{});
    SetCanvas(VRect{-INT_MAX, -INT_MAX, INT_MAX, INT_MAX});
    SetRate(1.0);
    return 0;
}

int16_t CPICardSelectorComponent::Draw(const VRect* view, double rate, int viewIndex, void* drawer,
                                       void* item, void* data)
{
    if (!_current)
        return 0;
    return CPIRectComponent::Draw(view, rate, viewIndex, drawer, item, data);
}

void CPICardSelectorComponent::DoSelection(CLayoutElement* element, int view)
{
    // An element that is already current keeps its old rectangle and causes no redraw.
    if (element == _current)
        return;
    if (element) {
        const double res = element->GetResolution();
        // Position and size are each cut to whole pixels before they are added: left 10.6 and
        // width 20.7 give left 10 and right 30.
        const auto top = int32_t(element->GetTopPix(res, 1.0));
        const auto left = int32_t(element->GetLeftPix(res, 1.0));
        SetRect(VRect{top, left, top + int32_t(element->GetHeightPix(res, 1.0, 0)),
                      left + int32_t(element->GetWidthPix(res, 1.0, 0))});
    } else {
        SetRect(VRect{});
    }
    _invalidate(view, 0);
}

void CPICardSelectorComponent::_broadcast(int64_t message, void* data)
{
    // Quiet sending matters because ListenToMessage answers with the id it received; hearing its
    // own broadcast would make it loop.
    _broadcastQuietly(int32_t(message), data);
}

int32_t CPICardSelectorComponent::Track(const VRect* view, double rate, int viewIndex, unsigned char* passOn,
                                        unsigned char* redraw, void* tracker, void*, void*)
{
    if (passOn)
        *passOn = 1;
    if (redraw)
        *redraw = 0;
    // This test must come before the scope object, whose destructor would otherwise clear the flag
    // of the run still in progress.
    if (_busy)
        return 0;
    TBusyScope busy(_busy);
    if (CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kSpaceKey))
        return 0;
    const CPIPreviewADM::TPoint16 point = CPIPreviewADM::DoGetPoint(tracker);
    // The point is relative to the view, so the view's origin is added: h 30 in a view with left
    // 100 becomes 130.
    const int32_t h = point.h + (view ? view->left : 0), v = point.v + (view ? view->top : 0);
    auto* layer = dynamic_cast<CPILayerCard*>(GetLayerFilter());
    if (!layer)
        return 1;
    CCard* card = layer->GetCard();
    if (!card)
        return 1;
    CLayoutElement* element = card->GetElementByPosition(h, v, rate);

    const bool doubleClick = CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kDoubleClick);
    const bool press = CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kButtonDown);
    int id = -1;
    if (element) {
        // The double click is tested first, so an event that is also a press opens the element.
        if (doubleClick)
            id = kIdOpen;
        else if (CPIPreviewADM::DoTestAction(tracker, CPIPreviewADM::kButtonUp) &&
                 CPIPreviewADM::DoTestModifier(tracker, CPIPreviewADM::kControlKey))
            id = kIdContext;
        else if (press)
            id = kIdSelect;
    } else if (_current && (doubleClick || press)) {
        id = kIdDeselect;
    }
    // An id changed to 0 switches its gesture off before the selection is touched.
    if (id < 0 || _ids[id] == 0)
        return 1;

    DoSelection(element, viewIndex);
    _current = element;
    if (id == kIdOpen)
        CPIPreviewADM::DoAbort(tracker);
    _broadcast(_ids[id], _current);
    return 1;
}

void CPICardSelectorComponent::ListenToMessage(int32_t message, void* parameter)
{
    if (message == _ids[kIdSelect] && parameter) {
        auto* element = static_cast<CLayoutElement*>(parameter);
        DoSelection(element, -1);
        _current = element;
        _broadcast(_ids[kIdSelect], element);
        return;
    }
    if (message == _ids[kIdDeselect]) {
        DoSelection(nullptr, -1);
        _current = nullptr;
        _broadcast(_ids[kIdDeselect], nullptr);
        return;
    }
    CPIRectComponent::ListenToMessage(message, parameter);
}

void CPICardSelectorComponent::ChangeMessage(int32_t oldId, int32_t newId)
{
    // Gestures that share an id are all changed together.
    for (int64_t& id : _ids)
        if (id == oldId)
            id = newId;
    CPIRectComponent::ChangeMessage(oldId, newId);
}
