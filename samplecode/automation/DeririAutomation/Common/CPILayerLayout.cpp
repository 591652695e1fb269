#include "CPILayerLayout.h"

CPILayerLayout::CPILayerLayout(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr)
{
}

CPILayerLayout::~CPILayerLayout() = default;

void CPILayerLayout::ListenToMessage(int32_t message, void* parameter)
{
    const auto changed = [this](auto& field, auto value) {
        if (field == value)
            return;
        field = value;
        Dirty(1, nullptr);
    };
    switch (message) {
    case kMsgLibrary:
        changed(_library, parameter);
        return;
    case kMsgLayout:
        changed(_layout, static_cast<CLayout*>(parameter));
        return;
    case kMsgFiller:
        changed(_filler, static_cast<CLayoutFillData*>(parameter));
        return;
    case kMsgScale:
        if (parameter)
            changed(_scale, *static_cast<double*>(parameter));
        return;
    case kMsgDirection:
        if (parameter)
            changed(_direction, *static_cast<unsigned char*>(parameter) != 0);
        return;
    case kMsgCellsAcross:
        if (parameter)
            changed(_across, *static_cast<int32_t*>(parameter));
        return;
    case kMsgCellsDown:
        if (parameter)
            changed(_down, *static_cast<int32_t*>(parameter));
        return;
    case kMsgDirty:
        if (parameter)
            Dirty(*static_cast<unsigned char*>(parameter), nullptr);
        return;
    default:
        CPILayerFilterItem::ListenToMessage(message, parameter);
    }
}
