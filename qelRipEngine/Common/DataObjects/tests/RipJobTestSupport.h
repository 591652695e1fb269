// Helpers of the job ticket tests: the job limits put back after a test, XML
// text of an element's copy, an engine stand-in that gives the job's tree a
// notification centre (and can be told to fail while answering for it).
#pragma once

#include "NNotificationCenter.h"
#include "NRipBaseObject.h"
#include "NRipJob.h"
#include "NRipJobLimits.h"
#include "RipTestElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace riptest {

// Puts back, as it goes, the job limits the process's jobs were made with
// when it came (the defaults the other tests run with).
struct DefaultsScope {
    DefaultsScope() : saved(DefaultRipJobLimits()) {}
    ~DefaultsScope() { SetDefaultRipJobLimits(saved); }
    DefaultsScope(const DefaultsScope&) = delete;
    DefaultsScope& operator=(const DefaultsScope&) = delete;
    // With the object cap of the jobs made meanwhile set to `objects`.
    explicit DefaultsScope(int64_t objects) : DefaultsScope()
    {
        SetDefaultRipJobLimits({saved.maxPixels, saved.maxOutputBytes, objects});
    }
    TRipJobLimits saved;
};

// The unindented text of a container, owned or not; "" for none.
inline std::string Text(NDataContainer* container, bool owned = true)
{
    if (!container)
        return "";
    std::string text = container->GetAsString(0);
    if (owned)
        delete container;
    return text;
}

// The job's own kept copy (the base element's data, without the members).
inline std::string Kept(NRipJob& job, int32_t index = 0)
{
    return Text(job.NRipBaseObject::GetData(index));
}

inline std::unique_ptr<NRipJob> Job(const std::string& ticket, NBaseObject* parent = nullptr)
{
    auto xml = Xml(ticket);
    auto job = std::make_unique<NRipJob>(NPath(), parent, nullptr, nullptr);
    EXPECT_EQ(job->SetData(xml.get()), 0) << ticket;
    return job;
}

// The per-job engine's place above a job: the notification centre of the
// tree below it.
class TEngineStandIn : public NRipBaseObject {
public:
    TEngineStandIn() : NRipBaseObject("Engine", nullptr) {}
    NBaseObject* NotificationCenter() override
    {
        if (failing)
            throw std::runtime_error("the engine is gone");
        return &centre;
    }
    NNotificationCenter centre;
    bool failing = false;
};

} // namespace riptest
