// The colour library list's spectrophotometer reading: spot by spot on a
// 500 ms poll of the instrument's button, and stripes of patches until the
// user cancels. Measured colours are Lab floats ('fLab' items of the
// measurement container) that command 99 adds as new records.
#include "ColorLibraryViewContainerPaneUI.h"

#include "ColorLibraryStripeCountDialogUI.h"
#include "ColorationsPanelMessages.h"

#include "CDataContainer.h"
#include "CStSpectrometer.h"
#include "UPSColorSpectrometerDialog.h"

#include <cstdio>
#include <vector>

namespace msg = colorationspanels;

namespace {

constexpr int16_t kValueFloat = 32;
constexpr int16_t kSpaceLab = 3;
constexpr int kColorBytes = 16;

// Empties the container and adds the colours in order: 0, or the code of
// the addition that failed (the colours after it are not added).
int16_t fillMeasurements(CDataContainer& container, const float* colours, int32_t count)
{
    container.Empty();
    int16_t result = 0;
    for (int32_t i = 0; i < count && result == 0; ++i)
        result = container.AddItem(ColorLibraryViewContainerPane::kMeasuredTag, 0, "", colours + 4 * i,
                                   kColorBytes, nullptr);
    return result;
}

} // namespace

// ---- the measuring front's dialogs ----

int16_t ColorLibraryViewContainerPane::SpectroCalibrate()
{
    return UPSColorSpectrometerDialog::Calibrate(mPlugin);
}

int16_t ColorLibraryViewContainerPane::SpectroMeasureSpot(float* colour)
{
    return UPSColorSpectrometerDialog::MeasureSpot(mPlugin, colour, kValueFloat, 1, kSpaceLab, 1, true);
}

int16_t ColorLibraryViewContainerPane::SpectroMeasureScan(float* colours, int32_t count,
                                                          const TSpectroScanJob& job, int32_t& reported)
{
    const int16_t result =
        UPSColorSpectrometerDialog::MeasureScan(mPlugin, colours, kValueFloat, count, kSpaceLab, 1, false, &job);
    // The dialog answers 0 only when every patch asked for was read.
    reported = result == 0 ? count : 0;
    return result;
}

long ColorLibraryViewContainerPane::RunStripeCountDialog(int32_t& count, float& width)
{
    if (!sDialogSuite)
        return 2;
    ColorLibraryViewContainerStripeCountDialog dialog(*sDialogSuite, Suite());
    const long result = dialog.Run(mPlugin, ColorLibraryViewContainerStripeCountDialog::kResourceID);
    if (result == 1) {
        count = dialog.mPatchCount;
        width = dialog.mPatchWidth;
    }
    return result;
}

// ---- spot reading ----

void ColorLibraryViewContainerPane::SpectroReadStartTimer()
{
    if (_spotTimer || !GetItemRef())
        return;
    if (!CStSpectrometer::IsCalibrated(CStSpectrometer::sMode) && SpectroCalibrate() != 0)
        return;
    CStSpectrometer::Start();
    _spotTimer = Suite().CreateTimer(GetItemRef(), 500, 0, SpectroReadTimerProc, nullptr);
}

void ColorLibraryViewContainerPane::SpectroReadStopTimer()
{
    if (!_spotTimer)
        return;
    if (GetItemRef() && qelADMOwnedTimer<wxControl>::IsTimerOf(GetItemRef(), _spotTimer))
        Suite().AbortTimer(GetItemRef(), _spotTimer);
    _spotTimer = nullptr;
    CStSpectrometer::End();
}

unsigned char ColorLibraryViewContainerPane::SpectroReadTimerProc(wxControl* item, wxTimer*)
{
    auto* self = _fromItem(item);
    if (!self)
        return 0;
    try {
        return self->_spotTick() ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ColorLibraryViewContainerPane: the spot reading failed: %s\n", e.what());
    }
    // The timer is aborted here: answering true keeps the toolkit off it.
    self->SpectroReadStopTimer();
    self->_announce(msg::kMsgLibraryContainer, self->GetContainer());
    self->_measureBusy = false;
    return 1;
}

bool ColorLibraryViewContainerPane::_spotTick()
{
    if (!GetContainer()) {
        _spotTimer = nullptr;
        CStSpectrometer::End();
        return false;
    }
    if (UPSColorSpectrometerDialog::mTimerBusy || _measureBusy)
        return true;
    _measureBusy = true;
    if (CStSpectrometer::KeyPressed()) {
        float colour[4] = {};
        // A failed reading is dropped; the poll goes on.
        if (SpectroMeasureSpot(colour) == 0 && fillMeasurements(*_measurements, colour, 1) == 0) {
            int32_t command = msg::kLibraryAddMeasured;
            ListenToMessage(msg::kMsgLibraryCommand, &command);
        }
    }
    _measureBusy = false;
    return true;
}

// ---- stripes ----

void ColorLibraryViewContainerPane::SpectroReadStripesProc()
{
    const int16_t mode = CStSpectrometer::sMode;
    CStSpectrometer::sMode = CStSpectrometer::kModeScan;
    if (!CStSpectrometer::IsCalibrated(CStSpectrometer::kModeScan) && SpectroCalibrate() != 0) {
        CStSpectrometer::sMode = mode;
        return;
    }
    int32_t count = 0;
    float width = 0;
    if (RunStripeCountDialog(count, width) != 1) {
        CStSpectrometer::sMode = mode;
        return;
    }
    CStSpectrometer::Start();
    // The buffer follows the count asked for, whatever the device.
    const int32_t n = std::max<int32_t>(1, count);
    const TSpectroScanJob job{n, width};
    std::vector<float> colours(size_t(n) * 4);
    int failures = 0;
    for (;;) {
        std::fill(colours.begin(), colours.end(), 0.0f);
        int32_t reported = 0;
        const int16_t result = SpectroMeasureScan(colours.data(), n, job, reported);
        if (result == UPSColorSpectrometerDialog::kCancelled)
            break;
        if (result != 0) {
            // A device that fails without a dialog of its own would be asked forever.
            if (++failures >= kScanRetries) {
                _errorAlert(kStrMeasureError, result);
                break;
            }
            continue;
        }
        failures = 0;
        const int32_t taken = std::min(n, std::max<int32_t>(0, reported));
        // A colour that cannot be kept skips the whole stripe.
        if (fillMeasurements(*_measurements, colours.data(), taken) == 0 && taken > 0) {
            int32_t command = msg::kLibraryAddMeasured;
            ListenToMessage(msg::kMsgLibraryCommand, &command);
        }
    }
    CStSpectrometer::End();
    CStSpectrometer::sMode = mode;
}
