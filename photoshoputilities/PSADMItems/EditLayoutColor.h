#pragma once

// EditLayoutColor: the editor of a layout's colour field, or of one stop of
// a gradient field, through the colour picker. It listens to a view pane's
// edit message (18204, a TViewItemInfo), runs the picker on the field's
// colour and answers with the changed message (18075) carrying its copy of
// the record: change flags 1 when the colour or the inks changed, 0 when
// the same colour was picked again (the message goes out in both cases). A
// cancelled picker sends nothing. The end-edit message (18076) sends the
// copy again. Messages go out with listening off; ChangeMessage renames.
//
// Field types: three families of 14 by component form, 100..113 bytes,
// 114..127 16-bit values, 128..141 floats; within one, base + space for a
// colour and base + 7 + space for a gradient (0 RGB, 1 HSB, 2 CMYK, 3 Lab,
// 4 gray, 5 HSL, 6 XYZ). A field of another type, of the wrong class for
// its type, or a gradient stop outside 0..255 is refused: nothing is
// picked or sent. With Shift the stops after the edited one are cleared,
// so the gradient runs from it straight to its last stop.

#include "ViewContainerPaneDD.h"

#include "CBroadcaster.h"
#include "CListener.h"

#include <cstdint>

class EditLayoutColor : public CBroadcaster, public CListener {
public:
    static constexpr int64_t kMsgEdit = 18204, kMsgChanged = 18075, kMsgEndEdit = 18076;

    EditLayoutColor();
    ~EditLayoutColor() override;

    virtual void NotifyDataChangedMessage();
    virtual EditLayoutColor* Clone();
    virtual void Copy(EditLayoutColor* source);
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;

    const TViewItemInfo& Record() const { return mRecord; }

    // The space and form of a field type: form 0 bytes, 1 16-bit, 2 floats;
    // false outside the families or of the other kind (colour or gradient).
    static bool TypeOf(uint8_t fieldType, bool gradient, short* space, int* form);
    static int Components(short space);

protected:
    // The record's colours in their field forms (0 bytes, 1 16-bit values,
    // 2 floats) to and from four floats of the space, shared with the
    // editors that get their colour elsewhere.
    static void ColourToFloats(const void* colour, short space, int form, float out[4]);
    static void ColourFromFloats(const float in[4], short space, int form, void* colour);
    // A gradient's colour at a stop (0..255).
    static void* GradientColour(TLayoutItemValue& value, int form, unsigned stop);
    // The colour stored and marked at the stop (0..255), the stops after it
    // up to 254 cleared when asked, and the gradient rebuilt from its marked
    // stops with the record's profile when it names one (logged and left
    // between the stops as it was when it cannot be built).
    static void StoreStop(TLayoutItemValue& value, short space, int form, unsigned stop,
                          const float colour[4], bool clearFollowing);
    TViewItemInfo& EditedRecord() { return mRecord; }
    int64_t EditMessage() const { return mMsgEdit; }

private:
    void _editColour();
    void _editGradientStop();
    // Runs the picker on the colour; true when it changed, false when the
    // same was picked; -1 (as the answer) when cancelled.
    int _pick(float colour[4], short space, bool inkColoursAlways);
    void _sendChanged();

    TViewItemInfo mRecord{};
    int64_t mMsgEdit = kMsgEdit, mMsgChanged = kMsgChanged, mMsgEndEdit = kMsgEndEdit;
    // The picker's answer for the inks.
    unsigned char mPickedInkEnable = 0;
    qelTypes::TRipInkLevels mPickedLevels{};
};
