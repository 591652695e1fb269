// The i1Pro driver's device event, stored from the instrument library's own
// thread by a button press while the host's thread polls the driver: built
// with ThreadSanitizer, which fails the run on any race between them.
#include "Ci1.h"
#include "I1Sim.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(I1DriverEventUnderThreadSanitizer, ButtonFromTheLibrarysThreadIsTakenOnce)
{
    ASSERT_EQ(qelSimI1_Reset(), 0);
    Ci1 i1(true);
    ASSERT_EQ(i1.CustomGetStatus(), 1);
    int pressed = -1;
    std::thread user([&] { pressed = qelSimI1_PressButton(); });
    int taken = 0;
    // The host's timer polls meanwhile.
    for (int i = 0; i < 200 && taken == 0; ++i) {
        taken += CStSpectrometer::KeyPressed();
        std::this_thread::yield();
    }
    user.join();
    taken += CStSpectrometer::KeyPressed();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(CStSpectrometer::KeyPressed(), 0);
}

} // namespace
