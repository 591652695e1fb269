// Starts the image engine once for the tests that open, convert or inspect
// images, as the engine's bundle does before any job.
#include "QelVips.h"

#include <gtest/gtest.h>

namespace {

class TImageWorld : public ::testing::Environment {
public:
    void SetUp() override { QelVips::InitWorld(1024, 0x20000000, 0); }
    void TearDown() override { QelVips::Terminate(); }
};

const auto* const kWorld = ::testing::AddGlobalTestEnvironment(new TImageWorld);

} // namespace
