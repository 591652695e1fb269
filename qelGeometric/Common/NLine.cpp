#include "NLine.h"

NIMPLEMENT_DYNAMIC_NOFACTORY(NLine, NBaseObject)
NIMPLEMENT_DYNAMIC_NOFACTORY(NSegment, NLine)

NLine::~NLine() = default;

void NLine::GetParameters(double* pa, double* pb, double* pc) const
{
    if (pa)
        *pa = line.a;
    if (pb)
        *pb = line.b;
    if (pc)
        *pc = line.c;
}

NSegment::~NSegment() = default;
