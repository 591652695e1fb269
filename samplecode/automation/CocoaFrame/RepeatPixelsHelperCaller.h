#pragma once

// The caller class of the repeat pixels service as the Cocoa plug-ins
// carry it: a base of their plug-in classes with no data and no call of
// its own (the rapport plug-in is the one that plays the service).

class RepeatPixelsHelperCaller {
public:
    static constexpr const char* kEventString = "TvexRdWrRapportPixels_UniqueString";
    static constexpr const char* kCalleeName = "RepeatPixelsHelper";
};
