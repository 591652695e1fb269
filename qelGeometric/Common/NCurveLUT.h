#pragma once

#include "NCurveMap.h"

// The curve map of ink-curve files (`lut`): one curve per ink, with 16-bit
// levels. NCurve makes it for files and streams of that type.
//
// The file reader, the inks and their tables are not here yet: until they
// are, the map holds no ink and answers as the base map does (a load reads
// nothing and gives 0, a save writes nothing and gives 0).
class NCurveLUT : public NCurveMap {
    NDECLARE_DYNAMIC(NCurveLUT)
public:
    NCurveLUT();
    ~NCurveLUT() override;
};
