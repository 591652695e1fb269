// The classification of a job when an allocation fails: the bundle loaded by
// dlopen into a program whose global allocation functions refuse one
// allocation on request (FailingAllocation.h), which the bundle's own
// allocations reach, so it is a program of its own.
#include "FailingAllocation.h"
#include "RipLoadedBundle.h"
#include "TempDir.h"
#include "Utf8Marked.h"
#include "qelRE.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TFormatAllocation : public riptest::TLoadedBundle {
protected:
    decltype(&qelRE_GetJobFormat) format = Bind<decltype(&qelRE_GetJobFormat)>("qelRE_GetJobFormat");
};

} // namespace

// Each allocation of a classification fails in turn. The answer is -1 and
// the error handler is told why every time: a job the engine could not look
// at is never silently taken for one that is not a ticket. (Without a
// callback, the bundle's default handler writes the report to the standard
// error stream.) The job is a file of another kind, which the engine
// classifies without a word once nothing fails.
TEST_F(TFormatAllocation, AFailedAllocationIsReportedNotTakenForNoTicket)
{
    qeltest::TempDir dir;
    // Marked before any allocation is made to fail.
    const std::string job = qeltest::Utf8Marked(dir.write(std::string(100, 'n') + "/notes.txt", "not a ticket"));
    for (long n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ::testing::internal::CaptureStderr();
        qeltest::FailAllocationIn(n);
        const int code = format(job.c_str());
        const bool failed = qeltest::AllocationFailed();
        qeltest::FailAllocationIn(0);
        const std::string reported = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, -1);
        if (!failed) {
            EXPECT_EQ(reported, "");
            break;
        }
        EXPECT_NE(reported.find("bad_alloc"), std::string::npos) << reported;
    }
}
