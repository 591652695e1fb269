#pragma once

// CPIPreviewComponent: an object drawn over a dialog's preview of a layer
// filter chain and fed with the preview's mouse events (the movable
// rectangle, the eyedropper). Components talk to their dialogs only through
// numbered broadcast messages. The container (a CPIPreviewComponentCTNR),
// the parent item (the preview's control) and the layer filter whose
// preview the component sits on are not owned; each is null at first.
//
// The base draws nothing and answers 0; its tracking sets the keep-going
// flag to 1 and the handled flag to 0 and answers 0. Message heard:
// kMsgInvalidate (data: one byte), which has the layer filter invalidate all
// its views with that byte.

#include "CBroadcaster.h"
#include "CListener.h"
#include "qelTypes.h"

#include <cstdint>

class CMemoryController;
class CPILayerFilter;

class CPIPreviewComponent : public CBroadcaster, public CListener {
public:
    using VRect = qelTypes::VRect;
    using VPoint = qelTypes::VPoint;

    static constexpr int32_t kMsgInvalidate = 18100;

    explicit CPIPreviewComponent(CMemoryController* controller);
    ~CPIPreviewComponent() override;

    virtual void* GetComponentContainer() { return _container; }
    virtual void SetComponentContainer(void* container) { _container = container; }
    virtual void* GetParentItem() { return _parentItem; }
    virtual void SetParentItem(void* item) { _parentItem = item; }
    // view: the preview area shown (preview pixels); rate: preview pixels a
    // document pixel.
    virtual int16_t Draw(const VRect* view, double rate, int viewIndex, void* drawer, void* item, void* data);
    virtual int32_t Track(const VRect* view, double rate, int viewIndex, unsigned char* keepGoing,
                          unsigned char* handled, void* tracker, void* item, void* data);
    void ListenToMessage(int32_t message, void* parameter) override;

    CPILayerFilter* GetLayerFilter() const { return _filter; }
    void SetLayerFilter(CPILayerFilter* filter) { _filter = filter; }

protected:
    // The preview's control, for cursors: the container's parent item.
    void* _previewControl();
    // Broadcasts without hearing the message itself.
    void _broadcastQuietly(int32_t message, void* parameter);
    // Has the layer filter, when set, invalidate a view (-1: all).
    void _invalidate(int view, unsigned char dirty);

    CMemoryController* _controller;

private:
    void* _container = nullptr;
    void* _parentItem = nullptr;
    CPILayerFilter* _filter = nullptr;
};
