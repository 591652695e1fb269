/*
 * Evaluates a test on the element's attributes and fills the refactored member list only when it
 * holds. The test runs first, inside HandledOr, so an exception there gives -1 before the old
 * result is touched. Loaded members are then cloned, refactored and pushed one by one, and stay
 * unchanged themselves.
 */
#include "NRipConditional.h"

#include "NRipErrorBoundary.h"
#include "NRipJob.h"

#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipConditional, NRipContainer)

NRipConditional::NRipConditional() : NRipContainer("Conditional", nullptr) {}

NRipConditional::NRipConditional(NBaseObject* parent) : NRipContainer("Conditional", parent) {}

NRipConditional::NRipConditional(NDataContainer* container, NBaseObject* parent)
    : NRipContainer("Conditional", container, parent)
{
}

NRipConditional::NRipConditional(const NRipConditional& other, NBaseObject* parent)
    : NRipContainer("Conditional", other, parent)
{
}

NRipConditional::~NRipConditional() = default;

int32_t NRipConditional::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipConditional::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    bool holds = false;
    const int32_t tested = HandledOr<int32_t>(-1, [&] {
        const std::vector<const char*> names = {"SourceID", "enable", "condition", "equals", "negate"};
        // The order of the names fixes the indexes v[0] to v[4] below.
        std::vector<std::string> v = _loadedValues(names);
        _replaceVariables(names, v, providers);
        const std::string &sourceId = v[0], &enable = v[1], &condition = v[2], &equals = v[3], &negate = v[4];
        NString refactoredEnable;
        auto* job = dynamic_cast<NRipJob*>(ParentKindOf(NRipJob::GetThisClass()));
        const bool disabled =
            (AttributeForKey("enable", refactoredEnable, kRefactored) &&
             _falseWord(refactoredEnable.Data(NString::kEncodingUTF8))) ||
            (!sourceId.empty() && job && !job->ValidSourcebyID(NString(sourceId, NString::kEncodingUTF8))) ||
            (!enable.empty() && _falseWord(enable));
        if (!disabled) {
            // Condition "A" with equals "a" holds; condition "0" without equals does not, but does
            // once negate is "yes".
            holds = equals.empty() ? !condition.empty() && !_falseWord(condition)
                                   : strcasecmp(condition.c_str(), equals.c_str()) == 0;
            if (_trueWord(negate))
                holds = !holds;
        }
        return 0;
    });
    if (tested != 0)
        return -1;
    // Stands before the early return so that it runs for a false test too.
    _clearRefactored();
    if (!holds)
        return 0;
    for (const auto& member : _loadedMembers()) {
        std::unique_ptr<NRipBaseObject> copy = _cloneMember(*member);
        if (!copy)
            return -1;
        // A failing member is destroyed with its copy; those pushed before it stay in the list.
        if (const int32_t result = copy->Refactor(flags, providers))
            return result;
        _pushRefactored(std::move(copy));
    }
    return 0;
}
