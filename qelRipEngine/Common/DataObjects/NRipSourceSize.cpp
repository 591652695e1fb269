/*
 * Binds the element name "SourceSize" and one static table of two range entries, for "h" and "v",
 * to NRipObjectMember; each constructor passes both on and adds no behaviour of its own. The lower
 * bound is 0.0, so a negative extent lies outside the range.
 */
#include "NRipSourceSize.h"

#include "NRipValidator.h"
#include "QelRipEngineExceptions.h"

#include <cfloat>

NIMPLEMENT_DYNAMIC(NRipSourceSize, NRipObjectMember)

namespace {

// Lengths may carry a unit word (0x08): its number is what is checked.
const NRipValidationManager kValidators[] = {
    {"SourceSize", "h", 10, 0.0, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {"SourceSize", "v", 10, 0.0, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {},
};

} // namespace

NRipSourceSize::NRipSourceSize() : NRipObjectMember("SourceSize", kValidators, nullptr) {}

NRipSourceSize::NRipSourceSize(NBaseObject* parent) : NRipObjectMember("SourceSize", kValidators, parent) {}

NRipSourceSize::NRipSourceSize(NDataContainer* container, NBaseObject* parent)
    : NRipObjectMember("SourceSize", kValidators, container, parent)
{
}

// The copy gets the same static table as its original and takes the parent given here.
NRipSourceSize::NRipSourceSize(const NRipSourceSize& other, NBaseObject* parent)
    : NRipObjectMember("SourceSize", kValidators, other, parent)
{
}

NRipSourceSize::~NRipSourceSize() = default;
