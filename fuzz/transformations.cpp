// Transformation lists arrive from outside in job tickets: any bytes that load
// as XML are read as a "Transformations" element. Every listed transform must
// load (or the load stop with -1), refactor through a resolver that answers
// variables from the list's own attributes, save, and the saved list must
// load back into as many transforms; sorting ends, whatever the order.
#include "FuzzSupport.h"
#include "NRipBasePtr.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NRipVariableProvider.h"
#include "NXML.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class TAttributeResolver : public NRipVariableProvider {
public:
    explicit TAttributeResolver(NDataContainer* xml) : NRipVariableProvider("Variables", xml, nullptr) {}
    int32_t ReplaceValue(const std::string& name, NString& value, int32_t, uint64_t) override
    {
        return AttributeForKey(name, value, 0) ? 0 : 1;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();
    NXML xml;
    if (!xml.SetAsString(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;

    NRipTransformManager manager;
    const int32_t loaded = manager.SetData(&xml);
    if (loaded != 0 && loaded != -1)
        std::abort();
    TAttributeResolver resolver(&xml);
    NRipBasePtrArray resolvers;
    resolvers.PushDirect(&resolver);
    for (NRipTransform* t : *manager.GetTransformationsPtr()) {
        const int32_t result = t->Refactor(0, &resolvers);
        if (result != 0 && result != -1)
            std::abort();
        t->IsEnabled();
        std::unique_ptr<NDataContainer> refactored(t->GetData(1));
    }

    std::unique_ptr<NDataContainer> saved(manager.GetData());
    if (!saved)
        std::abort();
    NRipTransformManager again;
    if (again.SetData(saved.get()) != 0 ||
        again.GetTransformationsPtr()->size() != manager.GetTransformationsPtr()->size())
        std::abort();
    const int32_t sorted = manager.Sort();
    if (sorted != 0 && sorted != -1)
        std::abort();
    return 0;
}
