/*
 * Handles edit requests for layout colours by measuring them, and passes the requests it does not
 * take to EditLayoutColor. An accepted request is copied into the record kept by the base class.
 * The field type is then checked, the stored colour becomes four floats, the dialogs run, and the
 * reading is written back in the field's own form before the change is sent. Both measuring paths
 * work on that one record, so it has to be filled before either starts.
 */
#include "EditLayoutColorSpectrometerPro.h"

#include "CStSpectrometer.h"
#include "UPSColorSpectrometerDialog.h"
#include "UStdAlerts.h"

#include <cstring>

namespace {

constexpr uint32_t kColourClass = 0x4C494320;   // 'LIC '
constexpr uint32_t kGradientClass = 0x4C494720; // 'LIG '
constexpr int32_t kReadCountOption = 4;

} // namespace

EditLayoutColorSpectrometerPro::EditLayoutColorSpectrometerPro(SPPluginRef plugin) : mPlugin(plugin) {}

EditLayoutColor* EditLayoutColorSpectrometerPro::Clone()
{
    auto* editor = new EditLayoutColorSpectrometerPro(mPlugin);
    editor->Copy(this);
    return editor;
}

void EditLayoutColorSpectrometerPro::Copy(EditLayoutColor* source)
{
    // The plug-in reference is taken only from a source that is itself a measuring editor; a plain
    // EditLayoutColor leaves the current one in place.
    EditLayoutColor::Copy(source);
    if (auto* other = dynamic_cast<EditLayoutColorSpectrometerPro*>(source))
        mPlugin = other->mPlugin;
}

std::string EditLayoutColorSpectrometerPro::ErrorText(int16_t code)
{
    // Byte 0 holds the length and the text starts at byte 1, so 256 bytes fit the longest such
    // string. The buffer starts zeroed: if nothing is written to it, code -5 gives just "Error -5"
    // and the line break.
    unsigned char reason[256] = {};
    CStSpectrometer::GetStrError(code, reason);
    return "Error " + std::to_string(code) + "\r\n" +
           std::string(reinterpret_cast<const char*>(reason + 1), reason[0]);
}

void EditLayoutColorSpectrometerPro::ListenToMessage(int32_t message, void* data)
{
    if (message != EditMessage() || !data) {
        EditLayoutColor::ListenToMessage(message, data);
        return;
    }
    const auto& asked = *static_cast<const TViewItemInfo*>(data);
    if (!(asked.modifiers & kMeasureFlag) || CStSpectrometer::GetStatus() != 1) {
        EditLayoutColor::ListenToMessage(message, data);
        return;
    }
    EditedRecord() = asked;
    if (asked.item.classID == kColourClass)
        _measureColour();
    else if (asked.item.classID == kGradientClass)
        _measureGradientStop();
}

bool EditLayoutColorSpectrometerPro::_measure(float colour[4], short space)
{
    int16_t outcome = 0;
    if (!CStSpectrometer::IsCalibrated(CStSpectrometer::sMode))
        outcome = UPSColorSpectrometerDialog::Calibrate(mPlugin);
    if (outcome == 0) {
        int32_t readCount = 1;
        if (CStSpectrometer::GetOption(kReadCountOption, &readCount) != 0)
            readCount = 1;
        // Reached only when no calibration was needed or it succeeded. The callers pass a local
        // array, so a cancel or failure here leaves the record's colour as it was.
        outcome = UPSColorSpectrometerDialog::MeasureSpot(mPlugin, colour, 32, 1, space, readCount, false);
    }
    // Cleared after a good reading too; the callers raise it to 1 once the colour is stored.
    EditedRecord().changeFlags = 0;
    if (outcome != 0 && outcome != UPSColorSpectrometerDialog::kCancelled)
        AlertErrorStr(ErrorText(outcome).c_str());
    return outcome == 0;
}

void EditLayoutColorSpectrometerPro::_measureColour()
{
    TViewItemInfo& record = EditedRecord();
    short space = 0;
    int form = 0;
    // For example, type 130 (128 + 2) is a CMYK colour in floats and passes here, while 137 (128 +
    // 7 + 2) is the matching gradient and is refused.
    if (!TypeOf(record.item.fieldType, false, &space, &form))
        return; // a field of no known colour type is refused
    float colour[4];
    ColourToFloats(record.value.colour, space, form, colour);
    if (!_measure(colour, space))
        return;
    ColourFromFloats(colour, space, form, record.value.colour);
    record.value.inkEnabled = 0;
    record.changeFlags = 1;
    NotifyDataChangedMessage();
}

void EditLayoutColorSpectrometerPro::_measureGradientStop()
{
    TViewItemInfo& record = EditedRecord();
    short space = 0;
    int form = 0;
    if (!TypeOf(record.item.fieldType, true, &space, &form))
        return;
    // The value is unsigned, so one upper test covers the whole range. It has to come before
    // GradientColour, which takes only 0..255.
    const uint32_t stop = record.item.gradientPercentage;
    if (stop > 255)
        return; // no such stop
    TLayoutItemValue& value = record.value;
    float colour[4];
    ColourToFloats(GradientColour(value, form, stop), space, form, colour);
    if (!_measure(colour, space))
        return;
    StoreStop(value, space, form, stop, colour, (record.modifiers & kClearFollowingStopsFlag) != 0);
    value.inkEnabled = 0;
    record.changeFlags = 1;
    NotifyDataChangedMessage();
}
