// UPSColorSpectrometer::PickColor: one colour read with two questions
// through the dialog manager's alerts (UPSColorSpectrometer.h).
#include "CStConvertColor.h"
#include "CStSpectrometer.h"
#include "UPSColorSpectrometer.h"
#include "UPSColorSpectrometerDialog.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUIHooks.h>

#include <string>

namespace {

// The question alert answers 1 for its first button, 0 for the second and
// 2 for the third.
enum { kFirst = 1, kSecond = 0, kThird = 2 };

// With a null suite, or one without SetCursor, the cursor is left alone and the reading goes on,
// so the hooks are optional.
void watchCursor(const PSUIHooksSuite1* hooks)
{
    if (hooks && hooks->SetCursor)
        hooks->SetCursor(kPSCursorWatch);
}

} // namespace

// Returns 0 on success, -1 for a null colour, kCancelled when a question is declined, the
// spectrometer's own status when calibrating or measuring fails, and kNotConverted when the last
// step fails.
int16_t UPSColorSpectrometer::PickColor(const PSUIHooksSuite1* hooks, float* colour, int16_t wantedSpace)
{
    if (!colour)
        return -1;
    qelADMBasicSuite4 basic;
    // Read once, so the calibration check, the calibration and every measurement use the same
    // mode.
    const int16_t mode = CStSpectrometer::sMode;
    if (!CStSpectrometer::IsCalibrated(mode)) {
        basic.SetAlertButtonText(sStrAbsolute, sStrCancel, sStrSurface);
        const int32 answer = basic.QuestionAlert(sStrCalibrate);
        // The button texts are put back to null before the answer is examined, so the cancel
        // return cannot leave them set.
        basic.SetAlertButtonText(nullptr, nullptr, nullptr);
        if (answer != kFirst && answer != kThird)
            return UPSColorSpectrometerDialog::kCancelled;
        watchCursor(hooks);
        const int16_t status = CStSpectrometer::Calibrate(
            mode, answer == kFirst ? CStSpectrometer::kWhiteAbsolute : CStSpectrometer::kWhitePaper);
        basic.Beep();
        if (status != 0)
            return status;
    }
    basic.SetAlertButtonText(sStrSimple, sStrCancel, sStrTriple);
    const int32 answer = basic.QuestionAlert(sStrMesure);
    basic.SetAlertButtonText(nullptr, nullptr, nullptr);
    if (answer != kFirst && answer != kThird)
        return UPSColorSpectrometerDialog::kCancelled;

    // Starts equal to the wanted space, so no conversion follows unless Measure reports a
    // different one.
    int16_t deviceSpace = wantedSpace;
    int16_t status = 0;
    watchCursor(hooks);
    if (answer == kFirst) {
        status = CStSpectrometer::Measure(mode, wantedSpace, colour, &deviceSpace);
        basic.Beep();
    } else {
        // The three readings go to a local table, so a failure in any of them ends the loop and
        // leaves colour untouched. Channel values of 0.2, 0.3 and 0.4 give 0.3.
        float readings[3][4] = {};
        for (int i = 0; i < 3 && status == 0; ++i) {
            const std::string text = std::string(sStrMesure) + " : " + std::to_string(i + 1) + "-3";
            basic.MessageAlert(text.c_str());
            status = CStSpectrometer::Measure(mode, wantedSpace, readings[i], &deviceSpace);
        }
        basic.Beep();
        if (status == 0)
            for (int c = 0; c < 4; ++c)
                colour[c] = (readings[0][c] + readings[1][c] + readings[2][c]) / 3.0f;
    }
    if (status != 0)
        return status;
    if (deviceSpace == wantedSpace)
        return 0;
    // Converts in place: colour still holds the device's values here and is both source and
    // result.
    return CStConvertColor::ConvertColor(colour, deviceSpace, wantedSpace, nullptr, nullptr, -1, -1, nullptr,
                                         -1, -1, false, -1, nullptr)
               ? int16_t(0)
               : UPSColorSpectrometerDialog::kNotConverted;
}

int16_t UPSColorSpectrometer::PickColor(const PSUIHooksSuite1* hooks, unsigned char* colour,
                                        int16_t wantedSpace)
{
    if (!colour)
        return -1;
    // The reading goes through a local float colour, so a cancel or a failed measurement leaves
    // the caller's bytes as they were.
    float value[4] = {0, 0, 0, 0};
    const int16_t status = PickColor(hooks, value, wantedSpace);
    if (status == 0 && !CStConvertColor::ConvertColor32to8(value, colour, wantedSpace))
        return UPSColorSpectrometerDialog::kNotConverted;
    return status;
}
