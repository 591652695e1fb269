#include "ChannelColorServices.h"

#include "CStSpectrometer.h"
#include "UPSColorSpectrometerDialog.h"

namespace {

// No picker and no library panel yet; the spectrophotometer is the active
// driver, measured through its dialogs (none opens without a driver).
class NoServices : public IChannelColorServices {
public:
    int PickColor(SPPluginRef, TPickColorRequest&) override { return -128; }
    int SpectroStatus() override { return CStSpectrometer::GetStatus(); }
    bool SpectroIsCalibrated(int16_t mode) override { return CStSpectrometer::IsCalibrated(mode); }
    int16_t SpectroMode() override { return CStSpectrometer::sMode; }
    int SpectroKeyPressed() override { return CStSpectrometer::KeyPressed(); }
    void SpectroStart() override { CStSpectrometer::Start(); }
    void SpectroEnd() override { CStSpectrometer::End(); }
    int SpectroGetOption(int option, int* value) override
    {
        int32_t read = 0;
        const int16_t status = CStSpectrometer::GetOption(option, &read);
        if (status == 0 && value)
            *value = int(read);
        return status;
    }
    int SpectroCalibrate(SPPluginRef plugin) override
    {
        return CStSpectrometer::sStSpectrometer ? UPSColorSpectrometerDialog::Calibrate(plugin) : -1;
    }
    int SpectroMeasureSpot(SPPluginRef plugin, void* colour, int depth, int count, int16_t space, int option,
                           bool quiet) override
    {
        if (!CStSpectrometer::sStSpectrometer)
            return -1;
        return UPSColorSpectrometerDialog::MeasureSpot(plugin, colour, int16_t(depth), count, space, option,
                                                       quiet);
    }
    bool SpectroTimerBusy() override { return UPSColorSpectrometerDialog::mTimerBusy; }
    bool LibraryTimerInUse() override { return false; }
    void* LibraryTimerItem() override { return nullptr; }
    void LibraryTimerStop() override {}
    void LibraryTimerStart(void*) override {}
    CPIFileSharedList* FileSharedList() override { return nullptr; }
    PSChannelPortsSuite1* ChannelPorts() override { return nullptr; }
};

NoServices sNone;
IChannelColorServices* sInstalled = nullptr;

} // namespace

IChannelColorServices& ChannelColorServices::Get()
{
    return sInstalled ? *sInstalled : sNone;
}

IChannelColorServices* ChannelColorServices::Set(IChannelColorServices* services)
{
    IChannelColorServices* previous = sInstalled;
    sInstalled = services;
    return previous;
}
