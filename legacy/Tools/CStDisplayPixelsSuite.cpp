/*
 * Forwards the static display-pixels entry point to the virtual operation of the most recently
 * constructed suite, which a derived class overrides to draw. Destroying the current suite leaves
 * none current; an earlier suite does not come back.
 */
#include "CStDisplayPixelsSuite.h"

CStDisplayPixelsSuite* CStDisplayPixelsSuite::sCurrent = nullptr;

CStDisplayPixelsSuite::CStDisplayPixelsSuite()
{
    sCurrent = this;
}

CStDisplayPixelsSuite::~CStDisplayPixelsSuite()
{
    if (sCurrent == this)
        sCurrent = nullptr;
}

CStDisplayPixelsSuite* CStDisplayPixelsSuite::Current()
{
    return sCurrent;
}

OSErr CStDisplayPixelsSuite::CustomDisplayPixels(const PSPixelMap*, const VRect*, int32, int32, void*)
{
    return 0;
}

OSErr CStDisplayPixelsSuite::DisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32 dstRow, int32 dstCol,
                                           void* platformContext)
{
    return sCurrent ? sCurrent->CustomDisplayPixels(source, srcRect, dstRow, dstCol, platformContext) : OSErr(-1);
}
