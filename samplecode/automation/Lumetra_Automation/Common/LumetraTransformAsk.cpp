/*
 * Routes the static questions through the one shared slot, sCurrent, to the virtual method of the
 * asker it holds.
 */
#include "LumetraTransformAsk.h"

#include <algorithm>
#include <cmath>

TCurrentObject<CLumetraTransformAsk> CLumetraTransformAsk::sCurrent;

// Empties both slots, so neither a later question nor a Restore can reach a destroyed asker.
CLumetraTransformAsk::~CLumetraTransformAsk()
{
    if (sCurrent.current == this)
        sCurrent.current = nullptr;
    if (sCurrent.saved == this)
        sCurrent.saved = nullptr;
}

long CLumetraTransformAsk::DoAskOffset(TLumetraOffsetAsk& values)
{
    return sCurrent.current ? sCurrent.current->AskOffset(values) : kCancel;
}

long CLumetraTransformAsk::DoAskRotate(double& angle)
{
    return sCurrent.current ? sCurrent.current->AskRotate(angle) : kCancel;
}

long CLumetraTransformAsk::DoAskScale(double& horizontal, double& vertical)
{
    return sCurrent.current ? sCurrent.current->AskScale(horizontal, vertical) : kCancel;
}

double CLumetraTransformAsk::ClampAngle(double angle)
{
    // NaN is tested first because std::clamp would let it through: both of its comparisons are
    // false.
    return std::isnan(angle) ? 0 : std::clamp(angle, kMinAngle, kMaxAngle);
}

double CLumetraTransformAsk::ClampFactor(double factor)
{
    return std::isnan(factor) ? 1 : std::clamp(factor, kMinFactor, kMaxFactor);
}
