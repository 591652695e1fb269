#pragma once

// What the RIP transform benchmarks run through: a job (its "Output" as
// given, refactored) with one placed object (Id 1, source 5, and the
// caller's attributes) whose "Transformations" hold `list`. The object is
// built without its list, as a job builds it; the manager loads the list
// and refactors every step. `ok` says whether all of that succeeded, so a
// benchmark that cannot measure skips with an error instead of timing
// nothing.

#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NXML.h"

#include <memory>
#include <string>

namespace qelbench {

struct TRipBenchJob {
    TRipBenchJob(const std::string& list, const std::string& output = "<Output/>",
                 const std::string& objectAttributes = "")
    {
        ticket.SetAsString("<Job>" + output + "<Object Id=\"1\" SourceID=\"5\" " + objectAttributes +
                           "><Transformations>" + list + "</Transformations></Object></Job>");
        ticket.GetObjectForKey("Job.Object", objectXml, -1);
        bare = objectXml;
        bare.RemoveObjectForKey("Object.Transformations", -1);
        job = std::make_unique<NRipJob>("Job", &ticket, nullptr);
        job->OutputAddr()->Refactor(0, nullptr);
        object = std::make_unique<NRipObject>("Object", &bare, job.get());
        ok = object->Refactor(0, nullptr) == 0;
        manager.SetParent(object.get());
        ok = ok && manager.SetData(&objectXml) == 0 && !manager.GetTransformationsPtr()->empty();
        if (ok)
            for (NRipTransform* t : *manager.GetTransformationsPtr())
                ok = ok && t->Refactor(0, nullptr) == 0;
    }
    NXML ticket, objectXml, bare;
    std::unique_ptr<NRipJob> job;
    std::unique_ptr<NRipObject> object;
    NRipTransformManager manager;
    bool ok = false;
};

} // namespace qelbench
