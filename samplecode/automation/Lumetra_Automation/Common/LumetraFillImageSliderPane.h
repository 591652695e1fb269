#pragma once

// LumetraFillImageSliderPane: the slider (10 to 400 percent) that sets the
// fill-image scale of the current simulation panel and of the panels
// grouped with it (the same non-zero group id in the panel's simulation
// data). A move to a new value sets the scales, broadcasts 17400 (no data)
// when a grouped panel changed too, then its value message (default 17407)
// with a pointer to the value as an int64_t; a move to the panel's own
// value broadcasts nothing. 17213 makes a panel current (null: none); with
// a panel the slider shows its scale and broadcasts 18030 with a pointer to
// that value as an int32_t. The pane's own listening is off while it
// broadcasts.

#include "SliderPanes.h"

#include <cstdint>

class CLumetraPanel;

class LumetraFillImageSliderPane : public SliderPane {
public:
    static constexpr int32_t kMsgValue = 17407;
    static constexpr int32_t kMsgGroupChanged = 17400;
    static constexpr int32_t kMinimum = 10, kMaximum = 400;

    LumetraFillImageSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

    void NotifyValueMessage(long value) override;
    void ListenToMessage(int32_t message, void* data) override;
    CLumetraPanel* GetPanel() const { return _panel; }

private:
    void _quietly(int32_t message, void* data);

    CLumetraPanel* _panel = nullptr;
};
