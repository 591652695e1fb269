// The i1 simulator's button press from another thread while the caller's
// thread works the library: built with ThreadSanitizer, which fails the run
// on any data race between them.
#include "I1Sim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> gPresses{0};
std::atomic<uint32_t> gEvent{0};

void onEvent(I1_DeviceHandle, uint32_t event, void*)
{
    gEvent = event;
    ++gPresses;
}

TEST(I1ButtonUnderThreadSanitizer, PressFromAnotherThreadRunsTheHandlerOnce)
{
    ASSERT_EQ(qelSimI1_Reset(), 0);
    const I1_DeviceHandle* devices = nullptr;
    int32_t count = 0;
    ASSERT_EQ(I1_GetDevices(&devices, &count), I1_OK);
    ASSERT_EQ(count, 1);
    const I1_DeviceHandle device = devices[0];
    ASSERT_EQ(I1_OpenDevice(device), I1_OK);
    ASSERT_EQ(I1_RegisterDeviceEventHandler(onEvent, nullptr), I1_OK);

    int pressed = -1;
    std::thread user([&] { pressed = qelSimI1_PressButton(); });
    // Meanwhile the driver's thread registers its handler again, sets options
    // and calibrates: the state the press reads.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(I1_RegisterDeviceEventHandler(onEvent, nullptr), I1_OK);
        EXPECT_EQ(I1_SetOption(device, "MeasurementMode", i % 2 ? "ReflectanceSpot" : "ReflectanceScan"),
                  I1_OK);
        EXPECT_EQ(I1_Calibrate(device), I1_OK);
        char buffer[256];
        int32_t size = sizeof buffer;
        EXPECT_EQ(I1_GetOption(device, "HWRevision", buffer, &size), I1_OK);
    }
    user.join();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(gPresses, 1);
    EXPECT_EQ(gEvent, uint32_t(I1_EventButtonPressed));
    EXPECT_EQ(I1_CloseDevice(device), I1_OK);
}

} // namespace
