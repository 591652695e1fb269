#include "CSTK_SEP_Outputdata.h"

#include <cmath>

CSTK_SEP_Outputdata::CSTK_SEP_Outputdata(uint32_t pixelsX, uint32_t pixelsY, uint32_t drop, float resX,
                                         float resY)
    : CSTK_SEP_Header(pixelsX, pixelsY, drop, resX, resY, TNoDefaults{})
{
    CSTK_SEP_Outputdata::SetDefault();
}

void CSTK_SEP_Outputdata::SetDefault()
{
    for (size_t i = 0; i <= 8; ++i)
        _b.SetU8(i, 0);
    _setDefaultCommon(0);
}

void CSTK_SEP_Outputdata::Validate()
{
    CSTK_SEP_Header::Validate();
    _flag(kFlagCompressed, false);
    _flag(kFlagPreview, false);
    _b.SetU32(kPreviewPtr, 0);
}

void CSTK_SEP_Outputdata::SetRasterData(const CGRT_Rasterdata* raster)
{
    _raster = raster;
    CalcPlotFocus();
    CalcEngravingFocus();
}

void CSTK_SEP_Outputdata::CalcEngravingFocus()
{
    if (_raster) {
        _b.SetF32(kEngrFocus, stk::Clamp(float(1000.0 / _raster->ResX() * 1.25), 10.f, 500.f));
        return;
    }
    const double n = stk::RoundHalfAway(1000.0 / ResX() * 1.25);
    _b.SetF32(kEngrFocus, n < 10 ? 10.f : float(std::min(n, 500.0)));
}

void CSTK_SEP_Outputdata::CalcPlotFocus()
{
    const double r = _raster ? _raster->ResX() : ResX();
    _b.SetF32(kPlotFocus, stk::Clamp(float(1000.0 / r * 1.25), 15.f, 250.f));
}
