#pragma once

#include "CGRT_Rasterdata.h"
#include "STKRecordBlock.h"

#include <string>

// The pattern a SEP parameter record was made for: its size in pixels, its
// drop in pixels and its resolutions in dots per millimetre.
struct CSTK_Pattern {
    uint32_t pixelsX = 1, pixelsY = 1, drop = 0;
    float resX = 0.1f, resY = 0.1f;
};

// The SEP parameter record (256 bytes, little-endian): how a rotary-screen
// engraver and a film plotter output one separation. Lengths in millimetres,
// resolutions in dots per millimetre, times in seconds (engraving) and
// minutes (plotting). Every setter clamps its value and recomputes what
// depends on it; GetHeaderIntel validates first, so every stored record
// carries fresh validity words and flags. The record is the header of a SEP
// file and the SEP block of a GRT file (CSTK_SEP_Outputdata).
class CSTK_SEP_Header {
public:
    static constexpr size_t kSize = 256;
    enum : size_t {
        kImagePointer = 0,
        kMark = 4,
        kCustomer = 8,
        kDate = 28,
        kPixelX = 48,
        kPixelY = 52,
        kDrop = 56,
        kResX = 60,
        kResY = 64,
        kOpenArea = 68,
        kFlags = 72,
        kEngrStatus = 76,
        kPlotStatus = 78,
        kEngrOK = 80,
        kPlotOK = 82,
        kRepeats = 84,
        kCircumference = 88,
        kWidthScreen = 92,
        kHeightScreen = 96,
        kEngrResX = 100,
        kOutputWidth = 104,
        kEngrStart = 108,
        kCutSpeed = 112,
        kEngrFocus = 116,
        kLaserPower = 120,
        kEngrMode = 124,
        kEngrTime = 126,
        kHeightFilm = 128,
        kWidthFilm = 132,
        kPlotResX = 136,
        kPlotHeight = 140,
        kPlotWidth = 144,
        kPlotStart = 148,
        kPlotFocus = 152,
        kPlotPower = 156,
        kPlotSpeed = 160,
        kPlotMode = 164,
        kPlotTime = 166,
        kRemark = 168,
        kPreviewPtr = 196,
        kStartDeltaX = 204,
        kStartDeltaY = 208,
        kPulseLength = 212
    };
    enum : uint8_t { kFlagCompressed = 0x01, kFlagPreview = 0x02, kFlagValidated = 0x08 };

    // A record for a pattern: its defaults run.
    CSTK_SEP_Header(uint32_t pixelsX, uint32_t pixelsY, uint32_t drop, float resX, float resY);
    // A record from stored bytes: no defaults, the pattern refreshed.
    explicit CSTK_SEP_Header(const uint8_t* bytes);
    virtual ~CSTK_SEP_Header() = default;

    virtual void SetDefault();
    virtual void Validate();
    virtual void SetRasterData(const CGRT_Rasterdata* raster);
    virtual void CalcEngravingFocus();
    virtual void CalcPlotFocus();

    void SetHeader(const uint8_t* bytes);
    const std::array<uint8_t, kSize>& GetHeader() const { return _b.Bytes(); }
    const std::array<uint8_t, kSize>& GetHeaderIntel()
    {
        Validate();
        return _b.Bytes();
    }
    void UpdatePattern();
    const CSTK_Pattern& Pattern() const { return _pattern; }
    const CGRT_Rasterdata* Raster() const { return _raster; }

    void SetImagePointer(int32_t p) { _b.SetI32(kImagePointer, p); }
    void SetCustomer(const uint8_t* bytes20);
    void SetDate(const uint8_t* bytes20);
    void SetPixelX(uint32_t v) { _b.SetU32(kPixelX, stk::Clamp<uint32_t>(v, 1, 100000)); }
    void SetPixelY(uint32_t v) { _b.SetU32(kPixelY, stk::Clamp<uint32_t>(v, 1, 100000)); }
    void SetDrop(uint32_t v);
    void SetResX(float r);
    void SetResY(float r) { _b.SetF32(kResY, stk::Clamp(r, 0.1f, 100.f)); }
    // The share of set pixels the writer hands: stored as given.
    void SetOpenArea(float v) { _b.SetF32(kOpenArea, v); }
    void SetCompressed(bool on) { _flag(kFlagCompressed, on); }
    void SetPreview(bool on) { _flag(kFlagPreview, on); }
    void SetSep4Data(bool on) { _flag(kFlagValidated, on); }
    void SetEngrDataOK(bool ok) { _b.SetU16(kEngrOK, ok ? 1 : 0); }
    void SetPlotDataOK(bool ok) { _b.SetU16(kPlotOK, ok ? 1 : 0); }
    void SetRepeats(uint32_t n);
    void SetCircumference(float c);
    void SetWidthOnScreen(float w);
    void SetHeightOnScreen(float h);
    void SetEngraveResX(float r);
    void SetOutputWidth(float w) { _b.SetF32(kOutputWidth, stk::Clamp(w, 0.f, 6000.f)); }
    void SetEngravingStart(float s) { _b.SetF32(kEngrStart, stk::Clamp(s, 0.f, WidthOnScreen())); }
    void SetCutSpeed(float s);
    void SetEngravingFocus(float f) { _b.SetF32(kEngrFocus, stk::Clamp(f, 10.f, 500.f)); }
    void SetLaserPower(float p) { _b.SetF32(kLaserPower, stk::Clamp(p, 1.f, 1000.f)); }
    void SetEngravingMode(uint16_t m) { _b.SetU16(kEngrMode, m); }
    void SetHeightOnFilm(float h);
    void SetWidthOnFilm(float w);
    void SetPlotResX(float r);
    void SetPlotHeight(float h) { _b.SetF32(kPlotHeight, stk::Clamp(h, 0.1f, 6000.f)); }
    void SetPlotWidth(float w);
    void SetPlotStart(float s) { _b.SetF32(kPlotStart, stk::Clamp(s, 0.f, PlotWidth())); }
    void SetPlotFocus(float f) { _b.SetF32(kPlotFocus, stk::Clamp(f, 15.f, 250.f)); }
    void SetPlotPower(float p) { _b.SetF32(kPlotPower, stk::Clamp(p, 0.f, 255.f)); }
    void SetPlotSpeed(float s);
    void SetPlottingMode(uint16_t m) { _b.SetU16(kPlotMode, m); }
    void SetRemark(const uint8_t* pascal) { _b.SetText(kRemark, 26, pascal); }
    void SetRemark(const std::string& text) { _b.SetText(kRemark, 26, text); }
    std::string GetRemark() const { return _b.Text(kRemark, 26); }
    void SetPreviewPtr(uint32_t p);
    void SetStartDeltaX(float d) { _b.SetF32(kStartDeltaX, stk::Clamp(d, -2000.f, 2000.f)); }
    void SetStartDeltaY(float d) { _b.SetF32(kStartDeltaY, stk::Clamp(d, 0.f, 1000.f)); }
    void SetPulseLength(float l) { _b.SetF32(kPulseLength, stk::Clamp(l, 0.f, 300.f)); }

    void CalcEngravingTime();
    void CalcPlotTime();
    void ValidateEngraver();
    void ValidatePlotter();

    int32_t ImagePointer() const { return _b.I32(kImagePointer); }
    uint32_t PixelX() const { return _b.U32(kPixelX); }
    uint32_t PixelY() const { return _b.U32(kPixelY); }
    uint32_t Drop() const { return _b.U32(kDrop); }
    float ResX() const { return _b.F32(kResX); }
    float ResY() const { return _b.F32(kResY); }
    float OpenArea() const { return _b.F32(kOpenArea); }
    uint8_t Flags() const { return _b.U8(kFlags); }
    bool Compressed() const { return Flags() & kFlagCompressed; }
    bool HasPreview() const { return Flags() & kFlagPreview; }
    uint16_t EngrDataOK() const { return _b.U16(kEngrOK); }
    uint16_t PlotDataOK() const { return _b.U16(kPlotOK); }
    uint32_t Repeats() const { return _b.U32(kRepeats); }
    float Circumference() const { return _b.F32(kCircumference); }
    float WidthOnScreen() const { return _b.F32(kWidthScreen); }
    float HeightOnScreen() const { return _b.F32(kHeightScreen); }
    float EngraveResX() const { return _b.F32(kEngrResX); }
    float OutputWidth() const { return _b.F32(kOutputWidth); }
    float EngravingStart() const { return _b.F32(kEngrStart); }
    float CutSpeed() const { return _b.F32(kCutSpeed); }
    float EngravingFocus() const { return _b.F32(kEngrFocus); }
    float LaserPower() const { return _b.F32(kLaserPower); }
    uint16_t EngravingMode() const { return _b.U16(kEngrMode); }
    uint16_t EngravingTime() const { return _b.U16(kEngrTime); }
    float HeightOnFilm() const { return _b.F32(kHeightFilm); }
    float WidthOnFilm() const { return _b.F32(kWidthFilm); }
    float PlotResX() const { return _b.F32(kPlotResX); }
    float PlotHeight() const { return _b.F32(kPlotHeight); }
    float PlotWidth() const { return _b.F32(kPlotWidth); }
    float PlotStart() const { return _b.F32(kPlotStart); }
    float PlotFocus() const { return _b.F32(kPlotFocus); }
    float PlotPower() const { return _b.F32(kPlotPower); }
    float PlotSpeed() const { return _b.F32(kPlotSpeed); }
    uint16_t PlottingMode() const { return _b.U16(kPlotMode); }
    uint16_t PlotTime() const { return _b.U16(kPlotTime); }
    uint32_t PreviewPtr() const { return _b.U32(kPreviewPtr); }
    float StartDeltaX() const { return _b.F32(kStartDeltaX); }
    float StartDeltaY() const { return _b.F32(kStartDeltaY); }
    float PulseLength() const { return _b.F32(kPulseLength); }
    double ScreenScale() const { return _screenScale; }

protected:
    // Both variants' defaults after the first block of the record is set.
    void _setDefaultCommon(uint8_t flags);
    void _engraverDefaults();
    void _plotterDefaults();
    void _flag(uint8_t bit, bool on) { _b.SetU8(kFlags, on ? (Flags() | bit) : (Flags() & ~bit)); }
    // Engraving resolution across from the width on screen, when no raster
    // record supplies it.
    void _engraveResFromWidth();

    CSTK_Pattern _pattern;
    TRecordBlock<kSize> _b;
    const CGRT_Rasterdata* _raster = nullptr;
    double _screenScale = 0;

    struct TNoDefaults {};
    CSTK_SEP_Header(uint32_t pixelsX, uint32_t pixelsY, uint32_t drop, float resX, float resY, TNoDefaults);
};
