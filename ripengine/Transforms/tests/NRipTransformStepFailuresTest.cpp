// A transform's own step (reading its settings, finding its files) that
// meets an exception which is not of the system's family, std::bad_alloc
// among them: the step fails and the report names the transform and what
// did not happen, with the exception's text.
#include "ColorTransformTestSupport.h"

#include "NRipHalftoneTransform.h"
#include "NRipLumetraTransform.h"
#include "NRipMapLutTransform.h"

#include <new>
#include <string>

using colourtest::TColorJob;
using transformtest::TCapturedErrors;

namespace {

// A job whose source look-ups run out of memory.
class TExhaustedJob : public colourtest::TSourceJob {
public:
    using TSourceJob::TSourceJob;
    bool GetSourceURLbyID(const NString&, NPath&) override { throw std::bad_alloc(); }
    NBaseObject* GetSourceObjectByID(const NString&) override { throw std::bad_alloc(); }
};

// The fixture's object placed under the exhausted job for the test's scope.
struct TExhausted {
    explicit TExhausted(TColorJob& fixture) : fixture(fixture), job(fixture.ticket.get())
    {
        fixture.object->SetParent(&job);
    }
    ~TExhausted() { fixture.object->SetParent(fixture.job.get()); }
    TColorJob& fixture;
    TExhaustedJob job;
};

// Whether one report names the transform, the step and the exception.
bool Reported(const TCapturedErrors& errors, const std::string& transform, const std::string& step)
{
    for (const std::string& text : errors.texts)
        if (text.find(transform) != std::string::npos && text.find(step) != std::string::npos &&
            text.find("std::bad_alloc") != std::string::npos)
            return true;
    return false;
}

std::string Texts(const TCapturedErrors& errors)
{
    std::string all;
    for (const std::string& text : errors.texts)
        all += text + "\n";
    return all;
}

TEST(TransformStepFailures, AHalftoneCurveSourceThatRunsOutOfMemoryIsReported)
{
    TColorJob fixture("<Halftone type=\"AM\" levels=\"2\" curveID=\"7\"/>");
    ASSERT_EQ(fixture.manager->SetData(fixture.objectXml.get()), 0);
    auto* halftone = dynamic_cast<NRipHalftoneTransform*>(fixture.First());
    ASSERT_NE(halftone, nullptr);
    ASSERT_EQ(halftone->Refactor(0, nullptr), 0);
    TExhausted exhausted(fixture);
    TCapturedErrors errors;
    NRasterType element;
    std::vector<NRasterType> children;
    EXPECT_EQ(halftone->_params(element, children), -1);
    EXPECT_TRUE(Reported(errors, "Halftone transformation error", "The halftone settings")) << Texts(errors);
}

TEST(TransformStepFailures, AMapLutCurveSourceThatRunsOutOfMemoryIsReported)
{
    TColorJob fixture("<MapLut Id=\"7\"/>");
    TExhausted exhausted(fixture);
    TCapturedErrors errors;
    EXPECT_NE(fixture.Load(), 0);
    EXPECT_TRUE(Reported(errors, "Maplut transformation error", "The curve file could not be found"))
        << Texts(errors);
}

TEST(TransformStepFailures, ALumetraProfileSourceThatRunsOutOfMemoryIsReported)
{
    TColorJob fixture(
        "<Lumetra><Panel Id=\"0\" mode=\"color\"><Color ProfileID=\"7\">10,20,30</Color></Panel></Lumetra>");
    TExhausted exhausted(fixture);
    TCapturedErrors errors;
    EXPECT_NE(fixture.Load(), 0);
    EXPECT_TRUE(Reported(errors, "Lumetra transformation error", "The textures could not be read"))
        << Texts(errors);
}

} // namespace
