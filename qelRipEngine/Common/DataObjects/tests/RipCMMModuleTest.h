// The fixture of the tests that run against our rip-CMM module stand-in: it
// loads the module for the test, unloads it afterwards, and gives the test a
// temporary folder for its settings files.
#pragma once

#include "NOutputRipNSCmm.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace riptest {

class RipCMMModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QEL_RCMM_MODULE", QEL_RCMM_TEST_MODULE, 1);
        NOutputRipNSCmm::_unload();
    }
    void TearDown() override
    {
        NOutputRipNSCmm::_unload();
        unsetenv("QEL_RCMM_MODULE");
    }

    qeltest::TempDir dir;
};

} // namespace riptest
