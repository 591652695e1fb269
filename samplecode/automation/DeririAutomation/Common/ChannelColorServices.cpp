#include "ChannelColorServices.h"

namespace {

class NoServices : public IChannelColorServices {
public:
    int PickColor(SPPluginRef, TPickColorRequest&) override { return -128; }
    int SpectroStatus() override { return 0; }
    bool SpectroIsCalibrated(int16_t) override { return false; }
    int16_t SpectroMode() override { return 2; }
    int SpectroKeyPressed() override { return 0; }
    void SpectroStart() override {}
    void SpectroEnd() override {}
    int SpectroGetOption(int, int*) override { return -1; }
    int SpectroCalibrate(SPPluginRef) override { return -1; }
    int SpectroMeasureSpot(SPPluginRef, void*, int, int, int16_t, int, bool) override { return -1; }
    bool SpectroTimerBusy() override { return false; }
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
