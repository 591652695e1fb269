#pragma once

// The display-pixels procedure made by the plug-in itself: a static entry
// point forwarding to the current suite (the last constructed; a destructor
// gives up the place only when it holds it; with none the entry answers -1).
// The base draws nothing and answers 0.

#include "qelsdk/PIUIHooks.h"

class CStDisplayPixelsSuite {
public:
    CStDisplayPixelsSuite();
    virtual ~CStDisplayPixelsSuite();
    CStDisplayPixelsSuite(const CStDisplayPixelsSuite&) = delete;
    CStDisplayPixelsSuite& operator=(const CStDisplayPixelsSuite&) = delete;

    virtual OSErr CustomDisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32 dstRow, int32 dstCol,
                                      void* platformContext);

    static OSErr DisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32 dstRow, int32 dstCol,
                               void* platformContext);
    static CStDisplayPixelsSuite* Current();

private:
    static CStDisplayPixelsSuite* sCurrent;
};
