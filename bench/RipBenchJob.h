#pragma once

// What the RIP transform benchmarks run through: a job (its "Output" as
// given, refactored) with one placed object (Id 1, source `sourceId`, and
// the caller's attributes) whose "Transformations" hold `list`. The job
// holds no sources: an object naming one is switched off by its refactor,
// which the transforms that never read the source do not mind. One that
// reads it (the repeat) names none, and the object is then refactored as
// written, since its geometry would make its image from the job's output
// space and source. The object is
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
                 const std::string& objectAttributes = "", const std::string& sourceId = "5")
    {
        const std::string source = sourceId.empty() ? "" : "SourceID=\"" + sourceId + "\" ";
        ticket.SetAsString("<Job>" + output + "<Object Id=\"1\" " + source + objectAttributes +
                           "><Transformations>" + list + "</Transformations></Object></Job>");
        ticket.GetObjectForKey("Job.Object", objectXml, -1);
        bare = objectXml;
        bare.RemoveObjectForKey("Object.Transformations", -1);
        job = std::make_unique<NRipJob>("Job", &ticket, nullptr);
        job->OutputAddr()->Refactor(0, nullptr);
        object = std::make_unique<NRipObject>("Object", &bare, job.get());
        if (sourceId.empty()) {
            ok = object->NRipBaseObject::Refactor(0, nullptr) == 0;
            for (NRipBaseObject* member : {static_cast<NRipBaseObject*>(object->SourceSizeAddr()),
                                           static_cast<NRipBaseObject*>(object->SourceOffsetAddr()),
                                           static_cast<NRipBaseObject*>(object->RapportInfoAddr())})
                ok = ok && member->Refactor(0, nullptr) == 0;
        } else {
            ok = object->Refactor(0, nullptr) == 0;
        }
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
