/*
 * Keeps the inks of a set as objects beside the base element's own container. Loading lets the
 * base make its loaded copy first and then turns that copy's "Ink" children into NRipInk objects;
 * saving takes the base's output first and adds the inks to it. Refactor and Unrefactor pass from
 * the set down to its inks, and the base's kRefactored entry tells both whether there is anything
 * to do.
 */
#include "NRipInkset.h"

#include "NRipErrorBoundary.h"

NIMPLEMENT_DYNAMIC(NRipInk, NRipBaseObject)
NIMPLEMENT_DYNAMIC(NRipInkset, NRipBaseObject)

NRipInk::NRipInk() : NRipBaseObject("Ink", nullptr) {}

NRipInk::NRipInk(NDataContainer* container, NBaseObject* parent) : NRipBaseObject("Ink", container, parent) {}

NRipInk::NRipInk(const NRipInk& other, NBaseObject* parent) : NRipBaseObject("Ink", other, parent) {}

NRipInk::~NRipInk() = default;

NRipInkset::NRipInkset() : NRipBaseObject("InkSet", nullptr) {}

NRipInkset::NRipInkset(NDataContainer* container, NBaseObject* parent) : NRipBaseObject("InkSet", parent)
{
    SetData(container);
}

NRipInkset::NRipInkset(const NRipInkset& other, NBaseObject* parent) : NRipBaseObject("InkSet", parent)
{
    Clone(const_cast<NRipInkset&>(other));
}

NRipInkset::~NRipInkset() = default;

void NRipInkset::Clone(NRipBaseObject& other)
{
    if (&other == this)
        return;
    NRipBaseObject::Clone(other);
    if (const auto* set = dynamic_cast<const NRipInkset*>(&other))
        HandledOr<int>(0, [&] {
            _inks.copy(set->_inks, this);
            return 0;
        });
}

NRipInkset& NRipInkset::operator=(const NRipInkset& other)
{
    Clone(const_cast<NRipInkset&>(other));
    return *this;
}

int32_t NRipInkset::SetData(NDataContainer* container)
{
    if (!container)
        return -1;
    return HandledOr<int32_t>(-1, [&] {
        // The old inks go before the load, so a container that fails to load leaves no inks of the
        // former one behind; a null container has left them untouched above.
        _inks.clear();
        if (const int32_t result = _load(container))
            return result;
        _inks.load(*_getById(kLoaded), "Ink", this,
                   [&](NDataContainer* child) { return new NRipInk(child, this); });
        return 0;
    });
}

NDataContainer* NRipInkset::GetData(int32_t index)
{
    return HandledOr<NDataContainer*>(nullptr, [&]() -> NDataContainer* {
        NDataContainer* saved = _save(index);
        if (saved)
            _inks.save(*saved, index);
        return saved;
    });
}

void NRipInkset::Clear()
{
    NRipBaseObject::Clear();
    _inks.clear();
}

bool NRipInkset::Empty(int32_t index)
{
    return NRipBaseObject::Empty(index) && _inks.empty();
}

int32_t NRipInkset::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    // A set already refactored answers 0 at once, so its inks are not refactored twice.
    if (_getById(kRefactored))
        return 0;
    if (const int32_t result = NRipBaseObject::Refactor(flags, providers))
        return result;
    for (NRipInk* ink : _inks)
        ink->Refactor(flags, providers);
    return 0;
}

void NRipInkset::Unrefactor(uint64_t flags)
{
    if (!_getById(kRefactored))
        return;
    // The set and its inks get 0; the caller's flags go only to the parent.
    NRipBaseObject::Unrefactor(0);
    for (NRipInk* ink : _inks)
        ink->Unrefactor(0);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}
