#pragma once

#include "CSTK_SEP_Header.h"

// The SEP parameter record as the SEP block of a GRT file: the attached
// raster record, when there is one, supplies the resolutions of the focus
// computations, and a stored block never claims compressed rows or a
// preview.
class CSTK_SEP_Outputdata : public CSTK_SEP_Header {
public:
    CSTK_SEP_Outputdata(uint32_t pixelsX, uint32_t pixelsY, uint32_t drop, float resX, float resY);
    explicit CSTK_SEP_Outputdata(const uint8_t* bytes) : CSTK_SEP_Header(bytes) {}

    void SetDefault() override;
    void Validate() override;
    void SetRasterData(const CGRT_Rasterdata* raster) override;
    void CalcEngravingFocus() override;
    void CalcPlotFocus() override;
};
