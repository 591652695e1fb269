#pragma once

// CLumetraTransformAsk: how a grid component asks the numbers of a move,
// turn or stretch when the user clicks inside a grid: the offset (two
// values, each in a measure unit of UUnitConvert, at a resolution in pixels
// per inch), the angle (degrees) or the two factors (1.0 is 100 %). Each
// question answers the dialog's result, 1 for OK (the values then hold the
// user's entry) and 2 for Cancel. The plug-in makes the dialogs' asker
// current while its simulation dialog runs; tests make their own current.
// Without a current asker every question is cancelled.
//
// The ranges below are the dialogs' own; a value that comes back outside
// them is clamped by the caller, so a grid never takes a wild turn or a
// zero-size stretch.

#include "TCurrentObject.h"

#include <cstdint>

struct TLumetraOffsetAsk {
    double horizontal = 0;
    double vertical = 0;
    int32_t horizontalUnit = 0;
    int32_t verticalUnit = 0;
    double resolution = 72;
};

class CLumetraTransformAsk {
public:
    static constexpr long kOK = 1;
    static constexpr long kCancel = 2;
    static constexpr double kMinAngle = -360, kMaxAngle = 360;
    // Factors: 1 % to 10000 %.
    static constexpr double kMinFactor = 0.01, kMaxFactor = 100;

    CLumetraTransformAsk() = default;
    virtual ~CLumetraTransformAsk();
    CLumetraTransformAsk(const CLumetraTransformAsk&) = delete;
    CLumetraTransformAsk& operator=(const CLumetraTransformAsk&) = delete;

    virtual long AskOffset(TLumetraOffsetAsk& values) = 0;
    virtual long AskRotate(double& angle) = 0;
    virtual long AskScale(double& horizontal, double& vertical) = 0;

    // The questions to the current asker.
    static long DoAskOffset(TLumetraOffsetAsk& values);
    static long DoAskRotate(double& angle);
    static long DoAskScale(double& horizontal, double& vertical);

    static double ClampAngle(double angle);
    static double ClampFactor(double factor);

    static CLumetraTransformAsk* Current() { return sCurrent.current; }
    static CLumetraTransformAsk* SetTemporary(CLumetraTransformAsk* ask)
    {
        return sCurrent.SetTemporary(ask);
    }
    static CLumetraTransformAsk* Restore() { return sCurrent.Restore(); }

private:
    static TCurrentObject<CLumetraTransformAsk> sCurrent;
};
