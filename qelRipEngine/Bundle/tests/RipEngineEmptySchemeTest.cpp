// A print scheme argument that names nothing: null, an empty text and the
// byte-order mark alone (the queue monitor marks every path it hands over,
// an empty RIP settings path too) all create the job without a scheme, with
// no report; a mark followed by text that is not XML still fails.

#include "RipLoadedBundle.h"
#include "qelRE.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kTicket[] = "<Job><Layout><Page Id=\"1\" Width=\"10\" Height=\"10\"/></Layout>"
                       "<Output ResolutionX=\"72\" ResolutionY=\"72\" ResolutionUnits=\"dpi\"/></Job>";

struct TReportCount {
    int count = 0;
    static int Record(int, const char*, void* user)
    {
        ++static_cast<TReportCount*>(user)->count;
        return 0;
    }
};

class TEmptyScheme : public riptest::TLoadedBundle {
protected:
    decltype(&qelRE_CreateJob) createJob = Bind<decltype(&qelRE_CreateJob)>("qelRE_CreateJob");
    decltype(&qelRE_CloseJob) closeJob = Bind<decltype(&qelRE_CloseJob)>("qelRE_CloseJob");
};

} // namespace

TEST_F(TEmptyScheme, NullEmptyAndTheMarkAloneNameNoScheme)
{
    const char* const none[] = {nullptr, "", "\xEF\xBB\xBF"};
    for (const char* scheme : none) {
        for (const char* base : none) {
            SCOPED_TRACE(std::string(scheme ? scheme : "null") + " / " + (base ? base : "null"));
            TReportCount reports;
            void* job = createJob(kTicket, scheme, base, 0, &TReportCount::Record, nullptr, nullptr, &reports);
            EXPECT_NE(job, nullptr);
            EXPECT_EQ(reports.count, 0);
            closeJob(&job);
        }
    }
    TReportCount reports;
    EXPECT_EQ(createJob(kTicket, "\xEF\xBB\xBF<PrintScheme", nullptr, 0, &TReportCount::Record, nullptr, nullptr,
                        &reports),
              nullptr);
    EXPECT_GT(reports.count, 0);
}
