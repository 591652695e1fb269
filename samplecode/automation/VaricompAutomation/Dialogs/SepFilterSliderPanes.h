#pragma once

// The sliders of the filter editors, each editing one integer parameter of
// the filter selected in the separation-item list (16163 brings it, or
// none) and paired with a text pane that shares its value message:
//
// | pane          | range       | parts | value message | kinds            | undo                  |
// |---------------|-------------|-------|---------------|------------------|-----------------------|
// | intensity     | -200 to 200 | 4     | 16200         | the nine of      | the owning separation |
// |               |             |       |               | SepFilterValues  |                       |
// | cyan, magenta, yellow | -200 to 200 | 4 | 16301, 16302, 16303 | 'sCMY' | the pane's undo target |
// | fuzziness     | 0 to 400    | 1     | 16691         | 'sLAB'           | the pane's undo target |
// | median radius | 0 to 10     | 1     | 16685         | 'sMed'           | none                  |
// | palette       | 0 to 100    | -     | 16662         | palette colours  | none                  |
//
// A filter of the pane's kind loads the slider and enables it; another
// kind or none disables it (the value shown stays) and nothing is written.
// While the thumb is dragged the slider only sends 18030 with the value
// (its text follows); the release writes the slider's value into the filter
// after one undo state (SaveState(1); a failing SaveState is passed over)
// and announces the value message. The median slider writes on every
// step, without undo. The CMY sliders also send 18030 when a filter loads
// them, so that their plain text panes show the value.
//
// The palette slider shows the selected palette colour's weight in percent
// (16670 with a CColorIndexedItem: (255 - intensity) x 100 / 255, halves
// away from zero), is enabled by it and by 16671 (an int32_t flag), and
// passes its enabling on with 18103 to its text pane.

#include "SliderPartsPane.h"

#include <cstdint>

class CSeparation;
class CSeparationFilter;

// What the six filter-aware sliders share.
class SepFilterSliderPane : public SliderPartsPane {
public:
    static constexpr int32_t kMsgFilterSelected = 16163;

    ~SepFilterSliderPane() override;

    void NotifyValueMessage(long value) override;
    void ListenToMessage(int32_t message, void* data) override;
    CSeparationFilter* Filter() const { return _filter; }
    CSeparation* UndoTarget() const { return _undo; }
    // The undo target's operations; without one 0 (EmptyRedo nothing).
    virtual int16_t SaveState(uint8_t clearRedo);
    virtual int16_t RemoveState();
    virtual void EmptyRedo();

protected:
    enum class Undo { kNone, kOwner, kTarget };

    SepFilterSliderPane(qelADMItemSuite& suite, IADMItem item, void* userData, int32_t minimum, int32_t maximum,
                        int32_t parts, int32_t valueMessage, Undo undo, bool followsDrag);
    void Notify(IADMNotifier notifier) override;
    // The filter's value when it is of the pane's kind.
    virtual bool Load(CSeparationFilter* filter, int32_t* value) = 0;
    virtual void Write(CSeparationFilter* filter, int32_t value) = 0;
    // Whether loading also sends 18030 to the plain text pane.
    virtual bool EchoesLoad() const { return false; }

private:
    void _select(CSeparationFilter* filter);

    CSeparationFilter* _filter = nullptr;
    CSeparation* _undo = nullptr;
    Undo _undoKind;
    bool _followsDrag;
};

class SepFilterSliderIntensityPane : public SepFilterSliderPane {
public:
    SepFilterSliderIntensityPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

protected:
    bool Load(CSeparationFilter* filter, int32_t* value) override;
    void Write(CSeparationFilter* filter, int32_t value) override;
};

// The three CMY amounts: which one by the channel (0 cyan, 1 magenta, 2
// yellow).
class SepFilterSliderCMYPane : public SepFilterSliderPane {
protected:
    SepFilterSliderCMYPane(qelADMItemSuite& suite, IADMItem item, void* userData, int channel);
    bool Load(CSeparationFilter* filter, int32_t* value) override;
    void Write(CSeparationFilter* filter, int32_t value) override;
    bool EchoesLoad() const override { return true; }

private:
    int _channel;
};

class SepFilterSliderCianPane : public SepFilterSliderCMYPane {
public:
    SepFilterSliderCianPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr)
        : SepFilterSliderCMYPane(suite, item, userData, 0)
    {
    }
};

class SepFilterSliderMagentaPane : public SepFilterSliderCMYPane {
public:
    SepFilterSliderMagentaPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr)
        : SepFilterSliderCMYPane(suite, item, userData, 1)
    {
    }
};

class SepFilterSliderYellowPane : public SepFilterSliderCMYPane {
public:
    SepFilterSliderYellowPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr)
        : SepFilterSliderCMYPane(suite, item, userData, 2)
    {
    }
};

class SepFilterSliderFuzzinessPane : public SepFilterSliderPane {
public:
    SepFilterSliderFuzzinessPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

protected:
    bool Load(CSeparationFilter* filter, int32_t* value) override;
    void Write(CSeparationFilter* filter, int32_t value) override;
};

class SepFilterSliderMedianPane : public SepFilterSliderPane {
public:
    SepFilterSliderMedianPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);

protected:
    bool Load(CSeparationFilter* filter, int32_t* value) override;
    void Write(CSeparationFilter* filter, int32_t value) override;
};

class SepFilterPaletteSliderIntensPane : public SliderPane {
public:
    static constexpr int32_t kMsgValue = 16662, kMsgColour = 16670, kMsgEnableFlag = 16671,
                             kMsgEnable = 18103, kMsgSetValue = 18030;

    SepFilterPaletteSliderIntensPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~SepFilterPaletteSliderIntensPane() override;

    void ListenToMessage(int32_t message, void* data) override;
    // The percent a palette colour's intensity shows.
    static int32_t PercentOf(int32_t intensity);

protected:
    void Notify(IADMNotifier notifier) override;

private:
    void _enable(bool on);
};
