#include "QelOperationClasses.h"

#include <vector>

namespace qelvips {
namespace {

// Filled as the engine's files are loaded (static initialisation, one
// thread), read once when the engine starts.
std::vector<OperationClassGetter>& listed()
{
    static std::vector<OperationClassGetter> getters;
    return getters;
}

} // namespace

bool ListOperationClass(OperationClassGetter getter)
{
    listed().push_back(getter);
    return true;
}

void RegisterOperationClasses()
{
    for (OperationClassGetter getter : listed())
        getter();
}

} // namespace qelvips
