// Job tickets arrive from outside: any bytes become a job through the ticket
// text reader; the job and its pages and variables must answer, copy, save
// both copies and be freed without failing, and what is saved must load
// again.
#include "FuzzSupport.h"
#include "NRipJob.h"
#include "NRipPage.h"
#include "NRipVariables.h"
#include "NXML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Each page of the layout as a page element, saved and described.
int32_t exercisePage(const std::string& name, void* context)
{
    auto& layout = *static_cast<NXML*>(context);
    NXML element;
    if (name.empty() || !layout.GetObjectForKey(layout.GetMainKey() + "." + name, element, -1))
        return 0;
    NRipPage page(&element, nullptr);
    page.Refactor(0, nullptr);
    delete page.GetData(0);
    delete page.GetData(1);
    delete page.GetPageInfo(0);
    NRipPage copy(page, nullptr);
    delete copy.GetData(0);
    std::vector<NRipObject*> objects;
    page.ObjectsAddr(&objects, 0);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    const NString text(std::string(reinterpret_cast<const char*>(data), size), kUTF8);
    auto job = std::make_unique<NRipJob>();
    if (job->Load(text, NPath(), nullptr, nullptr, nullptr) != 0)
        return 0;

    std::unique_ptr<NDataContainer> saved(job->GetData(0));
    if (!saved)
        std::abort();
    NXML again;
    if (!again.SetAsString(saved->GetAsString(0)))
        std::abort();
    job->OutputAddr()->Refactor(0, nullptr);
    job->Refactor(0, nullptr);
    delete job->GetData(1);
    NString value;
    for (const char* key : {"Output.Space", "Job.version", "collate", "Sources.Id", "OutputProfile.CMM"}) {
        job->ChildAttributeForKey(key, value, 1);
        job->ParentValueForKey(key, value, 0);
    }
    std::vector<NString> names;
    std::vector<_DisplayInfo> colours;
    job->OutputInkNames(names);
    job->OutputInkColors(colours);
    job->OutputFileName();
    NRipVariables* variables = job->PrintSchemeAddr()->VariablesAddr();
    for (const char* reference : {"a", "a@1", "Variables.Set.Count", "Variables.Set@1.a", "a.b.c"})
        variables->ReplaceValue(reference, value, -1, 1);

    NXML layout;
    if (std::unique_ptr<NDataContainer> layoutData{job->LayoutAddr()->GetData(0)}) {
        layout.Clone(*layoutData);
        layout.EnumKeys("", exercisePage, &layout);
    }
    NRipJob copy(*job, nullptr);
    job.reset();
    delete copy.GetData(0);
    return 0;
}
