#pragma once

// The colour swatch of the Lab editor: the target colour of the selected
// Lab filter ('sLAB'), which the filter keeps as CIE L*a*b* floats. The
// user sets it in the colour picker (a click, ColorProfilePane) or with
// the eyedropper over the source preview picked with Shift and Command
// (16243). Every colour the pane takes is announced as 16692: the picker's
// live colours (18302) and the pushed colour as colour message records
// (TPixel), an eyedropper pick as its pick record.
//
// The swatch is enabled while a Lab filter is selected (16163) and shows
// the filter's colour through Lab bytes. Undo: a colour set by the user
// is one step of the separation that owns the filter, taken only when the
// values differ; everything done while the picker is open is the one step
// of its first live change (the count of live changes is reset when the
// picker opens and when it closes); the final push records none.

#include "ValuePanes.h"

#include <cstdint>

class CSeparation;
class CSeparationFilter;

class SepFilterColorProfilePane : public ColorProfilePane {
public:
    static constexpr int32_t kMsgColor = 16692, kMsgPickerColor = 18302, kMsgPickUp = 16243,
                             kMsgFilterSelected = 16163;
    static constexpr uint64_t kShift = 0x20, kCommand = 0x40;

    SepFilterColorProfilePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~SepFilterColorProfilePane() override;

    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;
    // Stores the colour (bytes in `space`, converted to RGB, then to
    // L*a*b*) in an attached Lab filter; nothing for other filters. With
    // `undo` a step is recorded when the values differ.
    void SetFilterColor(const uint8_t* colour, int16_t space, const char* profile, unsigned char undo);

    virtual int16_t SaveState(unsigned char clearRedo);
    virtual int16_t RemoveState();
    virtual void EmptyRedo();

    CSeparationFilter* Filter() const { return _filter; }
    CSeparation* UndoSeparation() const { return _undo; }
    int LiveChanges() const { return _liveChanges; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    void _attach(CSeparationFilter* filter);
    bool _labAttached() const;

    CSeparationFilter* _filter = nullptr;
    CSeparation* _undo = nullptr;
    int _liveChanges = 0;
};
