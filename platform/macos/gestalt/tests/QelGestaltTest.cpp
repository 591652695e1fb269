// The environment query knows no selector here: the processor features are
// not present and the response is not touched.

#include "QelGestalt.h"

#include <gtest/gtest.h>

TEST(QelGestalt, EverySelectorIsUnknownAndLeavesTheResponse)
{
    for (uint32_t selector : {kQelGestaltProcessorFeatures, uint32_t(0), uint32_t(0x73797376)}) {
        int32_t response = 12345;
        EXPECT_EQ(Gestalt(selector, &response), kQelGestaltUndefinedSelector);
        EXPECT_EQ(response, 12345);
    }
}
