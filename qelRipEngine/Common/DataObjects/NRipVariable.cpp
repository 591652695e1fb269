/*
 * Looks up a variable's content by dotted path and resolves working-path names in its value. Value
 * picks the container, then _value takes one path part per call and descends into its own copy of
 * the matched child until the last part yields an element's text or an attribute. _refactor reads
 * the loaded value and writes its result as the refactored one, so a new pass starts from the
 * loaded text again.
 */
#include "NRipVariable.h"

#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NRipWorkingPaths.h"
#include "NXML.h"

#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipVariable, NRipBaseObject)

namespace {

// Deeper than any variable's content; the loader refuses deeper XML anyway.
constexpr size_t kMaxPathDepth = 1000;

} // namespace

NRipVariable::NRipVariable() : NRipBaseObject("Variable", nullptr) {}

NRipVariable::NRipVariable(NDataContainer* data, NBaseObject* parent)
    : NRipBaseObject("Variable", data, parent)
{
}

NRipVariable::NRipVariable(const NRipVariable& other, NBaseObject* parent)
    : NRipBaseObject("Variable", other, parent)
{
}

NRipVariable::~NRipVariable() = default;

int32_t NRipVariable::Value(const std::string& path, NString& value, NDataContainer* within, uint64_t)
{
    NDataContainer* container = within ? within : _getById(kLoaded);
    if (!container)
        return -1;
    return HandledOr<int32_t>(-1, [&] { return _value(path, value, *container, 0); });
}

int32_t NRipVariable::_value(const std::string& path, NString& value, NDataContainer& within, size_t depth)
{
    if (depth > kMaxPathDepth)
        return -1;
    std::string part, rest;
    int32_t m = -1;
    DecomposeKey(path, part, rest, m);
    if (part.empty())
        return -1;
    const std::string key = within.GetMainKey();
    NXML found;
    bool got = false;
    if (m < 0) {
        got = within.GetObjectForKey(key + "." + part, found, -1);
    } else {
        NDataContainerArray children;
        within.GetObjectsForKey(key, children);
        int32_t seen = 0;
        // `seen` advances only on a name match, so children of other names don't count: "rgb@1"
        // among rgb, cmyk, rgb takes the third child.
        for (NDataContainer* child : children)
            if (strcasecmp(child->GetMainKey().c_str(), part.c_str()) == 0 && seen++ == m) {
                found.Clone(*child);
                got = true;
                break;
            }
    }
    // An absent or empty element is not yet a failure: the same part is then tried as an attribute
    // of `within`.
    if (got && !found.Empty()) {
        if (rest.empty()) {
            value.Assign(found.GetMainValue(), NString::kEncodingUTF8);
            return 0;
        }
        return _value(rest, value, found, depth + 1);
    }
    std::string text;
    if (!within.GetMainAttributeByName(part, text))
        return -1;
    value.Assign(text, NString::kEncodingUTF8);
    return 0;
}

int32_t NRipVariable::Refactor(uint64_t flags, NRipBasePtrArray* scope)
{
    return _refactorOnce(flags, scope);
}

int32_t NRipVariable::_refactor(uint64_t, NRipBasePtrArray* scope)
{
    NString text;
    if (!scope || !AttributeForKey("value", text, kLoaded) || text.Empty())
        return 0;
    // There is no early exit: a later entry works on the text the earlier ones left, and each
    // success overwrites the refactored value.
    for (NRipBasePtr* entry : *scope) {
        auto* paths = entry ? dynamic_cast<NRipWorkingPaths*>(entry->Ptr()) : nullptr;
        if (paths && paths->Resolve(&text, 0) == 0)
            SetAttributeForKey("value", text, kRefactored);
    }
    return 0;
}
