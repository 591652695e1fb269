/*
 * Binds the element name "SourceOffset" and one static table of two range entries, for "x" and
 * "y", to NRipObjectMember; each constructor passes both on and adds no behaviour of its own. The
 * bounds run from -DBL_MAX to DBL_MAX, so negative offsets lie within them.
 */
#include "NRipSourceOffset.h"

#include "NRipValidator.h"
#include "QelRipEngineExceptions.h"

#include <cfloat>

NIMPLEMENT_DYNAMIC(NRipSourceOffset, NRipObjectMember)

namespace {

// Lengths may carry a unit word (0x08): its number is what is checked.
const NRipValidationManager kValidators[] = {
    {"SourceOffset", "x", 10, -DBL_MAX, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {"SourceOffset", "y", 10, -DBL_MAX, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {},
};

} // namespace

NRipSourceOffset::NRipSourceOffset() : NRipObjectMember("SourceOffset", kValidators, nullptr) {}

NRipSourceOffset::NRipSourceOffset(NBaseObject* parent)
    : NRipObjectMember("SourceOffset", kValidators, parent)
{
}

NRipSourceOffset::NRipSourceOffset(NDataContainer* container, NBaseObject* parent)
    : NRipObjectMember("SourceOffset", kValidators, container, parent)
{
}

// The copy gets the same static table as its original and takes the parent given here.
NRipSourceOffset::NRipSourceOffset(const NRipSourceOffset& other, NBaseObject* parent)
    : NRipObjectMember("SourceOffset", kValidators, other, parent)
{
}

NRipSourceOffset::~NRipSourceOffset() = default;
