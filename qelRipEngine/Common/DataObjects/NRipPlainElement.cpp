/*
 * Implements an element that adds only a folder to the base object's XML copies, with look-ups of
 * direct children by name.
 */
#include "NRipPlainElement.h"

#include "NRipErrorBoundary.h"
#include "NXML.h"

NIMPLEMENT_DYNAMIC(NRipPlainElement, NRipBaseObject)

NRipPlainElement::NRipPlainElement() = default;

NRipPlainElement::NRipPlainElement(const std::string& name, NBaseObject* parent)
    : NRipBaseObject(name, parent)
{
}

NRipPlainElement::NRipPlainElement(const std::string& name, const NPath& folder, NBaseObject* parent)
    : NRipBaseObject(name, parent), _folder(folder)
{
}

NRipPlainElement::~NRipPlainElement() = default;

void NRipPlainElement::Merge(NRipBaseObject& other)
{
    Clone(other);
}

void NRipPlainElement::SetParentURL(const NPath& folder)
{
    _folder = folder;
}

// The path is built from the copy's own main key, so the element's name does not matter. A missing
// or empty copy gives false before `out` is touched.
bool NRipPlainElement::Child(const std::string& child, int32_t index, NDataContainer& out)
{
    NDataContainer* copy = _getById(index);
    if (!copy || copy->Empty())
        return false;
    return HandledOr<bool>(false,
                           [&] { return copy->GetObjectForKey(copy->GetMainKey() + "." + child, out, -1); });
}

// A child that is found but holds nothing counts as absent.
bool NRipPlainElement::ChildPresent(const std::string& child, int32_t index)
{
    NXML found;
    return Child(child, index, found) && !found.Empty();
}
