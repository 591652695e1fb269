#include "NCurveLUT.h"

NIMPLEMENT_DYNAMIC(NCurveLUT, NCurveMap)

NCurveLUT::NCurveLUT() = default;

NCurveLUT::~NCurveLUT() = default;
