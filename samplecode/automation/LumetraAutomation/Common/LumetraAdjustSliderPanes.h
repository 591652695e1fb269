#pragma once

// The settings tab's three adjustment sliders of the current simulation
// panel: brightness (-100 to 100, value message 17412, drawn in 2 parts),
// contrast (-100 to 100, 17413, 2 parts) and light (0 to 100, 17414, 1
// part). A slider is disabled until the first panel arrives (17213, which
// shows the panel's value, enables the slider and broadcasts 18030 with a
// pointer to the value as int32_t so the paired field shows it without
// applying it). A user's value goes to the current panel and is announced
// as the value message (int64_t) then 17400 with the panel; with the
// all-panels flag (17418, a byte, which re-applies the shown value at once)
// it goes to every panel of the panel's simulation data, announced as the
// value message then 17300 with the data. The pane's own listening is off
// while it broadcasts.

#include "SliderPartsPane.h"

#include <cstdint>

class CLumetraPanel;

class LumetraAdjustSliderPane : public SliderPartsPane {
public:
    static constexpr int32_t kMsgAllPanels = 17418;

    // What one slider of the family reads and writes.
    struct TAdjustment {
        int16_t (CLumetraPanel::*get)() const;
        void (CLumetraPanel::*set)(int16_t);
        int32_t minimum, maximum;
        int32_t valueMessage;
        int32_t parts;
    };

    LumetraAdjustSliderPane(qelADMItemSuite& suite, IADMItem item, const TAdjustment& adjustment,
                            void* userData = nullptr);

    void NotifyValueMessage(long value) override;
    void ListenToMessage(int32_t message, void* data) override;

    CLumetraPanel* GetPanel() const { return _panel; }
    bool AllPanels() const { return _allPanels != 0; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    TAdjustment _adjustment;
    CLumetraPanel* _panel = nullptr;
    uint8_t _allPanels = 0;
};

class LumetraBrightnessSliderPane : public LumetraAdjustSliderPane {
public:
    static constexpr int32_t kMsgValue = 17412;
    explicit LumetraBrightnessSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
};

class LumetraContrastSliderPane : public LumetraAdjustSliderPane {
public:
    static constexpr int32_t kMsgValue = 17413;
    explicit LumetraContrastSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
};

class LumetraLightSliderPane : public LumetraAdjustSliderPane {
public:
    static constexpr int32_t kMsgValue = 17414;
    explicit LumetraLightSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
};
