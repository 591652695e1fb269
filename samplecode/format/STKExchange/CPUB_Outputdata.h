/*
 * Holds the output record as a single byte block that the accessors read and write at fixed
 * offsets. The inline setters store just their own field, while those defined out of line may also
 * refresh the repeats, the focus or the output start. Some bounds are read from the record itself,
 * so sizes have to be set before the drop and the start that depend on them. Records loaded from
 * bytes skip both the bounds and the recalculation.
 */
#pragma once

#include "STKRecordBlock.h"

// The 704-byte output record of a PUB file (little-endian): the pattern's
// size on the screen, the cylinder's circumference and repeats, the output
// geometry, the laser settings and the halftone settings with the gradation
// table. Lengths in millimetres, resolutions in dots per millimetre.
class CPUB_Outputdata {
public:
    static constexpr size_t kSize = 704;
    // Byte offsets in the file record; moving one changes the format. The first five fields, bytes
    // 0 to 39, are the constructor's arguments and survive SetDefault().
    enum : size_t {
        kWidthScreen = 0,
        kHeightScreen = 8,
        kDropScreen = 16,
        kResX = 24,
        kResY = 32,
        kPresent = 40,
        kRepeats = 44,
        kOutputs = 48,
        kCircumference = 64,
        kOutputWidth = 72,
        kOutputHeight = 80,
        kOutputStart = 88,
        kStartDeltaX = 96,
        kStartDeltaY = 104,
        kCutSpeed = 112,
        kFocus = 120,
        kPower = 128,
        kPulse = 136,
        kOutputType = 144,
        kRasterType = 146,
        kThreshold = 148,
        kLines = 152,
        kAngle = 160,
        kDotName = 168,
        kGradation = 188
    };

    CPUB_Outputdata(double widthScreen, double heightScreen, double dropScreen, double resX, double resY);
    explicit CPUB_Outputdata(const uint8_t* bytes) { _b.Assign(bytes); }
    void SetDefault();

    void SetWidthScreen(double w);
    void SetHeightScreen(double h);
    // The upper bound is the screen height in force, so set that first; a drop equal to it is
    // stored as 0.
    void SetDropScreen(double d);
    void SetResX(double r);
    void SetResY(double r) { _b.SetF64(kResY, stk::Clamp(r, 0.1, 100.0)); }
    // Leaves height and circumference alone; a later SetHeightScreen() or SetCircumference()
    // computes the repeats afresh and replaces this value.
    void SetRepeats(int32_t n) { _b.SetI32(kRepeats, stk::Clamp<int32_t>(n, 1, 9999)); }
    void SetCircumference(double c);
    void SetOutputWidth(double w) { _b.SetF64(kOutputWidth, stk::Clamp(w, 1.0, 100000.0)); }
    void SetOutputHeight(double h) { _b.SetF64(kOutputHeight, stk::Clamp(h, 1.0, 100000.0)); }
    // Bounded by the output width at the time of the call, so the width goes in first.
    void SetOutputStart(double s) { _b.SetF64(kOutputStart, stk::Clamp(s, 0.0, OutputWidth())); }
    void SetStartDeltaX(double d) { _b.SetF64(kStartDeltaX, stk::Clamp(d, 0.0, 100000.0)); }
    void SetStartDeltaY(double d) { _b.SetF64(kStartDeltaY, stk::Clamp(d, 0.0, 100000.0)); }
    void SetCutSpeed(double s) { _b.SetF64(kCutSpeed, stk::Clamp(s, 0.05, 25.0)); }
    // A focus set by hand lasts until SetResX() or SetDefault() derives it again.
    void SetOutputFocus(double f) { _b.SetF64(kFocus, stk::Clamp(f, 10.0, 500.0)); }
    void SetOutputPower(double p) { _b.SetF64(kPower, stk::Clamp(p, 0.0, 1000.0)); }
    void SetPulseLength(double l) { _b.SetF64(kPulse, stk::Clamp(l, 0.0, 300.0)); }
    void SetOutputType(uint16_t t) { _b.SetU16(kOutputType, t); }

    double WidthScreen() const { return _b.F64(kWidthScreen); }
    double HeightScreen() const { return _b.F64(kHeightScreen); }
    double DropScreen() const { return _b.F64(kDropScreen); }
    double ResX() const { return _b.F64(kResX); }
    double ResY() const { return _b.F64(kResY); }
    int32_t Present() const { return _b.I32(kPresent); }
    int32_t Repeats() const { return _b.I32(kRepeats); }
    double Circumference() const { return _b.F64(kCircumference); }
    double OutputWidth() const { return _b.F64(kOutputWidth); }
    double OutputHeight() const { return _b.F64(kOutputHeight); }
    double OutputStart() const { return _b.F64(kOutputStart); }
    double StartDeltaX() const { return _b.F64(kStartDeltaX); }
    double StartDeltaY() const { return _b.F64(kStartDeltaY); }
    double CutSpeed() const { return _b.F64(kCutSpeed); }
    double OutputFocus() const { return _b.F64(kFocus); }
    double OutputPower() const { return _b.F64(kPower); }
    double PulseLength() const { return _b.F64(kPulse); }
    uint16_t OutputType() const { return _b.U16(kOutputType); }

    // Both getters return the same bytes, because the block is already kept in little-endian
    // order.
    const std::array<uint8_t, kSize>& GetHeader() const { return _b.Bytes(); }
    const std::array<uint8_t, kSize>& GetHeaderIntel() const { return _b.Bytes(); }
    void SetHeader(const uint8_t* bytes) { _b.Assign(bytes); }

private:
    void _calcFocus();
    // Repeats around the circumference for a height: whole part of c / h + 0.5.
    static int32_t _repeats(double c, double h);

    TRecordBlock<kSize> _b;
};
