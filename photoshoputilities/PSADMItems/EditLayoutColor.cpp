/*
 * Lets the user edit a layout item's colour, or one stop of its gradient, when an edit message
 * arrives. The message's record is copied into mRecord, the colour is taken to floats, shown in
 * the picker and written back in the field's own form, and mRecord is broadcast with changeFlags
 * telling whether anything changed. The field type decides both colour space and number form
 * through TypeOf, and all conversions depend on that pair. A changed gradient stop also has the
 * colours between the stops rebuilt by NGradient.
 */
#include "EditLayoutColor.h"

#include "CStConvertColor.h"
#include "CStLogMessages.h"
#include "ItemPane.h"
#include "NColor.h"
#include "NGradient.h"
#include "NString.h"
#include "UColor32.h"
#include "UPSColorPickerDialog.h"

#include <cstring>

namespace {

constexpr uint32_t kColourClass = 0x4C494320;   // 'LIC '
constexpr uint32_t kGradientClass = 0x4C494720; // 'LIG '
constexpr unsigned short kShift = 32;
constexpr short kRGB = 0, kHSB = 1, kLab = 3;
// These values equal the family number that TypeOf computes, so their order must follow the field
// types.
constexpr int kBytes = 0, kWords = 1, kFloats = 2;

using Gradient8 = qelTypes::TGradientType8;
using Gradient16 = qelTypes::TGradientType16;
using Gradient32 = qelTypes::TGradientType32;

// A colour of the form as floats of the space.
void toFloats(const void* colour, short space, int form, float out[4])
{
    // Components that the space does not have stay 0.
    out[0] = out[1] = out[2] = out[3] = 0;
    if (form == kBytes) {
        // Bytes 0 to 255 become 0 to 1, so 51 gives 0.2. In Lab the first byte becomes 0 to 100
        // and the other two are shifted by 128, so 128 gives 0. Every space outside the first two
        // and Lab reads four bytes, which the buffer must hold.
        const auto* c = static_cast<const unsigned char*>(colour);
        if (space == kRGB || space == kHSB) {
            for (int i = 0; i < 3; ++i)
                out[i] = c[i] / 255.0f;
        } else if (space == kLab) {
            out[0] = c[0] * 100.0f / 255.0f;
            out[1] = float(c[1]) - 128.0f;
            out[2] = float(c[2]) - 128.0f;
        } else {
            for (int i = 0; i < 4; ++i)
                out[i] = c[i] / 255.0f;
        }
    } else if (form == kWords) {
        UColor32::Color16ToColor32(static_cast<const unsigned short*>(colour), out, space);
    } else {
        std::memcpy(out, colour, size_t(EditLayoutColor::Components(space)) * sizeof(float));
    }
}

void fromFloats(const float in[4], short space, int form, void* colour)
{
    if (form == kBytes)
        UColor32::Color32ToColor(in, static_cast<unsigned char*>(colour), space);
    else if (form == kWords)
        UColor32::Color32ToColor16(in, static_cast<unsigned short*>(colour), space);
    else
        std::memcpy(colour, in, size_t(EditLayoutColor::Components(space)) * sizeof(float));
}

// The address of the gradient's colour at the stop, and its stop flags.
void* gradientColour(TLayoutItemValue& value, int form, unsigned stop)
{
    // The gradient's storage is read as the table type of the form, so the form must come from the
    // same field type as the value; the stop must be 0 to 255.
    if (form == kBytes)
        return reinterpret_cast<Gradient8*>(value.gradient)->colors[stop];
    if (form == kWords)
        return reinterpret_cast<Gradient16*>(value.gradient)->colors[stop];
    return reinterpret_cast<Gradient32*>(value.gradient)->colors[stop];
}

uint8_t* gradientStops(TLayoutItemValue& value, int form)
{
    if (form == kBytes)
        return reinterpret_cast<Gradient8*>(value.gradient)->stops;
    if (form == kWords)
        return reinterpret_cast<Gradient16*>(value.gradient)->stops;
    return reinterpret_cast<Gradient32*>(value.gradient)->stops;
}

// The gradient rebuilt from its stops in the value's form, its 256 colours
// written back; false when the colour model cannot build it.
bool rebuildGradient(TLayoutItemValue& value, short space, int form, const char* profile)
{
    const unsigned native = NColor::SpacePS2Native(space);
    // Has to run before GetAsTGradient, so that the profile name is set when the colours are read
    // out.
    auto finish = [&](NGradient& gradient) {
        if (profile && *profile) {
            NString name;
            name.Assign(profile);
            gradient.Assign(name);
        }
    };
    if (form == kBytes) {
        auto& table = *reinterpret_cast<Gradient8*>(value.gradient);
        NGradient gradient(256, native, table, false, nullptr);
        finish(gradient);
        return gradient.GetAsTGradient(table) == 0;
    }
    if (form == kFloats) {
        auto& table = *reinterpret_cast<Gradient32*>(value.gradient);
        NGradient gradient(256, native, table, false, nullptr);
        finish(gradient);
        return gradient.GetAsTGradient(table) == 0;
    }
    // 16-bit values: the stops as floats, the result back in 16 bits.
    auto& table = *reinterpret_cast<Gradient16*>(value.gradient);
    // Starts zeroed, and only entries flagged 255 are converted: the colours between the stops are
    // computed anew and their old values are not needed.
    Gradient32 floats{};
    for (int i = 0; i < 256; ++i) {
        floats.stops[i] = table.stops[i];
        if (table.stops[i] == 255)
            UColor32::Color16ToColor32(table.colors[i], floats.colors[i], space);
    }
    NGradient gradient(256, native, floats, false, nullptr);
    finish(gradient);
    return gradient.GetAsTGradient(table) == 0;
}

} // namespace

EditLayoutColor::EditLayoutColor()
    : CBroadcaster(ItemPane::MemoryController()), CListener(ItemPane::MemoryController())
{
}

EditLayoutColor::~EditLayoutColor() = default;

// Splits the types 100 to 141 into three forms of 14, each with seven plain spaces and then seven
// gradient ones. 117 is 17 past the start, so form 1 and space 3, plain; 124 is form 1 and space 3
// as a gradient. The outputs are written only on success.
bool EditLayoutColor::TypeOf(uint8_t fieldType, bool gradient, short* space, int* form)
{
    if (fieldType < 100 || fieldType > 141)
        return false;
    const int family = (fieldType - 100) / 14, within = (fieldType - 100) % 14;
    if ((within >= 7) != gradient)
        return false;
    *form = family;
    *space = short(within % 7);
    return true;
}

// Sets how many floats are copied or compared for a colour; spaces other than 2 and 4 count as
// three.
int EditLayoutColor::Components(short space)
{
    return space == 2 ? 4 : space == 4 ? 1 : 3;
}

EditLayoutColor* EditLayoutColor::Clone()
{
    auto* editor = new EditLayoutColor;
    editor->Copy(this);
    return editor;
}

// Only the message numbers are taken over; the record being edited is not.
void EditLayoutColor::Copy(EditLayoutColor* source)
{
    mMsgEdit = source->mMsgEdit;
    mMsgChanged = source->mMsgChanged;
    mMsgEndEdit = source->mMsgEndEdit;
}

void EditLayoutColor::ChangeMessage(int oldMessage, int newMessage)
{
    // Numbers that have become equal are renamed together and cannot be told apart again by this
    // call.
    for (int64_t* id : {&mMsgEdit, &mMsgChanged, &mMsgEndEdit})
        if (*id == oldMessage)
            *id = newMessage;
}

void EditLayoutColor::ListenToMessage(int32_t message, void* data)
{
    if (message == mMsgEdit && data) {
        // A copy is edited, so the sender's record keeps its value and the result travels with the
        // changed message.
        mRecord = *static_cast<const TViewItemInfo*>(data);
        if (mRecord.item.classID == kColourClass)
            _editColour();
        else if (mRecord.item.classID == kGradientClass)
            _editGradientStop();
    } else if (message == mMsgEndEdit) {
        // Sends the record of the last edit again, with the changeFlags it had then.
        NotifyDataChangedMessage();
    }
}

void EditLayoutColor::NotifyDataChangedMessage()
{
    _sendChanged();
}

void EditLayoutColor::ColourToFloats(const void* colour, short space, int form, float out[4])
{
    toFloats(colour, space, form, out);
}

void EditLayoutColor::ColourFromFloats(const float in[4], short space, int form, void* colour)
{
    fromFloats(in, space, form, colour);
}

void* EditLayoutColor::GradientColour(TLayoutItemValue& value, int form, unsigned stop)
{
    return gradientColour(value, form, stop);
}

// Writes the colour in the value's form, marks the stop and rebuilds the table. The stop must be
// at most 255; nothing here checks it.
void EditLayoutColor::StoreStop(TLayoutItemValue& value, short space, int form, unsigned stop,
                                const float colour[4], bool clearFollowing)
{
    fromFloats(colour, space, form, gradientColour(value, form, stop));
    uint8_t* stops = gradientStops(value, form);
    stops[stop] = 255;
    if (clearFollowing) {
        // With stop 100, the flags 101 to 254 are cleared and 255 is set, so the gradient runs
        // straight from the edited stop to the colour at the end. With stop 255 the loop does
        // nothing.
        for (unsigned i = stop + 1; i < 255; ++i)
            stops[i] = 0;
        stops[255] = 255;
    }
    char profile[256] = {};
    // A name with no terminator inside its field is treated as no name, since copying it would
    // read past the field.
    if (strnlen(value.colourName, sizeof value.colourName) < sizeof value.colourName)
        std::strcpy(profile, value.colourName);
    // The edited stop is kept either way; the colours between the stops
    // stay as they were when the colour model cannot interpolate them.
    if (!rebuildGradient(value, space, form, profile))
        CStLogMessages::AddMessage("EditLayoutColor: the gradient could not be rebuilt from its stops", true);
}

void EditLayoutColor::_sendChanged()
{
    // Listening is off during the broadcast, so that messages sent in answer are not taken for new
    // edits while mRecord is in use.
    StopListening();
    BroadcastMessage(int32_t(mMsgChanged), &mRecord);
    StartListening();
}

// Shows the picker on the colour and returns -1 when it gives no result, 0 when the colour and ink
// settings came back the same, 1 when something changed. The colour is returned in the space asked
// for; the ink results wait in mPickedInkEnable and mPickedLevels for the caller to store.
int EditLayoutColor::_pick(float colour[4], short space, bool inkColoursAlways)
{
    TLayoutItemValue& value = mRecord.value;
    float before[4];
    std::memcpy(before, colour, sizeof before);
    char profile[256] = {};
    if (strnlen(value.colourName, sizeof value.colourName) < sizeof value.colourName)
        std::strcpy(profile, value.colourName);
    const bool inks = value.inkDataPresent != 0;
    // Both are loaded from the record first. Without ink data the picker gets null for them, they
    // keep these values and the comparison below finds them equal.
    mPickedInkEnable = value.inkEnabled;
    mPickedLevels = value.inkLevels;
    qelTypes::TRipInkColors inkColours = value.inkColours;
    short picked = space;
    if (UPSColorPickerDialog::PickColor(
            colour, &picked, profile, nullptr, nullptr, nullptr, nullptr, inks ? &mPickedInkEnable : nullptr,
            inks || inkColoursAlways ? &inkColours : nullptr, inks ? &mPickedLevels : nullptr,
            value.engineVersion, value.engineSpace, value.engineBase, value.engineExtra) != 0)
        return -1;
    // The picker may answer in another space, but the field's type fixes its own, so the colour is
    // converted back before it is compared or stored.
    if (picked != space)
        CStConvertColor::ConvertColor(colour, picked, space, profile, profile, 0, -1, nullptr, -1, -1, false,
                                      -1, nullptr);
    // The floats are compared bit for bit and only for the components of the space; the ink switch
    // is compared as on or off, so differing non-zero values count as equal.
    bool same = std::memcmp(colour, before, size_t(Components(space)) * sizeof(float)) == 0 &&
                mPickedLevels.count == value.inkLevels.count &&
                (mPickedInkEnable != 0) == (value.inkEnabled != 0);
    // Runs only while all is equal so far, when the two counts are known to match, and stays
    // within the fixed arrays.
    for (int i = 0; same && i < value.inkLevels.count && i < qelTypes::TRipInkLevels::kMaxLevels; ++i)
        same = mPickedLevels.ids[i] == value.inkLevels.ids[i] &&
               mPickedLevels.levels[i] == value.inkLevels.levels[i];
    return same ? 0 : 1;
}

void EditLayoutColor::_editColour()
{
    short space = 0;
    int form = 0;
    if (!TypeOf(mRecord.item.fieldType, false, &space, &form))
        return; // a field of no known colour type is refused
    float colour[4];
    toFloats(mRecord.value.colour, space, form, colour);
    const int changed = _pick(colour, space, true);
    // No picker result means no message, whereas an unchanged colour is still announced, with
    // changeFlags 0.
    if (changed < 0)
        return;
    if (changed == 0) {
        mRecord.changeFlags = 0;
    } else {
        fromFloats(colour, space, form, mRecord.value.colour);
        // The ink fields are written only when the record carries ink data.
        if (mRecord.value.inkDataPresent) {
            mRecord.value.inkEnabled = mPickedInkEnable ? 1 : 0;
            mRecord.value.inkLevels = mPickedLevels;
        }
        mRecord.changeFlags = 1;
    }
    NotifyDataChangedMessage();
}

// Works like _editColour on one entry of the gradient's table, and passes the ink colours to the
// picker only when the record has ink data.
void EditLayoutColor::_editGradientStop()
{
    short space = 0;
    int form = 0;
    if (!TypeOf(mRecord.item.fieldType, true, &space, &form))
        return;
    // Ink data directs the edit to stop 0, whichever stop was asked for; this must come before the
    // stop is read below.
    if (mRecord.value.inkDataPresent)
        mRecord.item.gradientPercentage = 0;
    // Despite its name the field is used as an index from 0 to 255 into the table, not as a
    // percentage.
    const uint32_t stop = mRecord.item.gradientPercentage;
    if (stop > 255)
        return; // no such stop
    TLayoutItemValue& value = mRecord.value;
    float colour[4];
    toFloats(gradientColour(value, form, stop), space, form, colour);
    const int changed = _pick(colour, space, false);
    if (changed < 0)
        return;
    if (changed == 0) {
        mRecord.changeFlags = 0;
        NotifyDataChangedMessage();
        return;
    }
    // Shift held in the record's modifiers also clears the stops after the edited one.
    StoreStop(value, space, form, stop, colour, (mRecord.modifiers & kShift) != 0);
    if (value.inkDataPresent) {
        value.inkEnabled = mPickedInkEnable ? 1 : 0;
        value.inkLevels = mPickedLevels;
    }
    mRecord.changeFlags = 1;
    NotifyDataChangedMessage();
}
