#pragma once

// The card selector: a preview component over the card layer that lets the
// user pick an element of the card. A button press on an element selects
// and frames it, a double click asks to open it (and ends the tracking), a
// button release with the control key (or the secondary button) reports it
// for a context action, and a press or double click on empty paper clears
// a selection there is. Each is broadcast to the dialog (data: the element,
// none for deselect) with the component's own listening off. The dialog
// moves or clears the selection with the select (data: the element) and
// deselect messages, which the component broadcasts back the same way.
//
// The frame is the element's rectangle in pixels at the element's
// resolution, drawn in the frame colour only while an element is current.
// With the space key held the event is refused (left to scrolling); the
// container may offer every event to the components below. A second Track
// while one runs is refused. The current element is not owned: the dialog
// sends deselect after every reload of the card.

#include "CPIRectComponent.h"

#include <cstdint>

class CLayoutElement;

class CPICardSelectorComponent : public CPIRectComponent {
public:
    static constexpr int32_t kMsgSelect = 18256;
    static constexpr int32_t kMsgDeselect = 18257;
    static constexpr int32_t kMsgOpen = 18258;
    static constexpr int32_t kMsgContext = 18259;

    explicit CPICardSelectorComponent(CMemoryController* controller);
    ~CPICardSelectorComponent() override;

    int16_t Draw(const VRect* view, double rate, int viewIndex, void* drawer, void* item,
                 void* data) override;
    // True when the event was looked at, false when refused.
    int32_t Track(const VRect* view, double rate, int viewIndex, unsigned char* passOn, unsigned char* redraw,
                  void* tracker, void* item, void* data) override;
    void ListenToMessage(int32_t message, void* parameter) override;
    void ChangeMessage(int32_t oldId, int32_t newId) override;

    // Frames the element (none: an empty frame) and has the layer
    // invalidate the view (-1: every view); the current element stays.
    virtual void DoSelection(CLayoutElement* element, int view);
    virtual int16_t InitCardSelectorComponent();
    virtual void DisposeCardSelectorComponent() {}

    CLayoutElement* GetCurrentElement() const { return _current; }
    bool IsTracking() const { return _busy != 0; }

private:
    enum Id { kIdSelect, kIdDeselect, kIdContext, kIdOpen, kIds };
    void _broadcast(int64_t message, void* data);

    int64_t _ids[kIds] = {kMsgSelect, kMsgDeselect, kMsgContext, kMsgOpen};
    uint8_t _busy = 0;
    CLayoutElement* _current = nullptr;
};
