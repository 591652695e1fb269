/*
 * Gives preview components their neutral defaults and the helpers they share for finding the
 * preview's control, broadcasting and invalidating views. Helpers that need a container or a layer
 * filter answer null or do nothing until one is set.
 */
#include "CPIPreviewComponent.h"

#include "CPILayerFilter.h"

CPIPreviewComponent::CPIPreviewComponent(CMemoryController* controller)
    : CBroadcaster(controller), CListener(controller), _controller(controller)
{
}

CPIPreviewComponent::~CPIPreviewComponent() = default;

int16_t CPIPreviewComponent::Draw(const VRect*, double, int, void*, void*, void*)
{
    return 0;
}

int32_t CPIPreviewComponent::Track(const VRect*, double, int, unsigned char* keepGoing,
                                   unsigned char* handled, void*, void*, void*)
{
    if (keepGoing)
        *keepGoing = 1;
    if (handled)
        *handled = 0;
    return 0;
}

void CPIPreviewComponent::ListenToMessage(int32_t message, void* parameter)
{
    // A message without data invalidates with the byte 0.
    if (message == kMsgInvalidate)
        _invalidate(-1, parameter ? *static_cast<unsigned char*>(parameter) : static_cast<unsigned char>(0));
}

void* CPIPreviewComponent::_previewControl()
{
    // The stored void pointer is cast back unchecked, so SetComponentContainer must be given the
    // address of a CPIPreviewComponent.
    auto* container = static_cast<CPIPreviewComponent*>(_container);
    return container ? container->GetParentItem() : nullptr;
}

void CPIPreviewComponent::_broadcastQuietly(int32_t message, void* parameter)
{
    StopListening();
    BroadcastMessage(message, parameter);
    StartListening();
}

void CPIPreviewComponent::_invalidate(int view, unsigned char dirty)
{
    if (_filter)
        _filter->InvalidateView(view, dirty);
}
