#pragma once

// CLayoutSharedImageLayerDrawer: the plug-ins' drawing of a layout's shared
// images through the layer pipeline. Each image controller gets a reader of
// its own: a filter container whose only filter is a shared-file reader
// over the plug-in's shared file list. Drawing reads the image's port
// (bounds, channel map, mode), takes a rate (rate type 3 fits the image
// into the rectangle, 4 fills it, any other type takes the caller's rate;
// times the controller's scale, never above 1), and draws the cached image
// rectangle of that rate, keyed by the CRC-32 of the file's absolute path,
// centred in the rectangle through the drawing service (CStDraw) on the
// drawer's port. The cache reference is held only for the call. Nothing is
// reported: missing lists, reader, file or port and failed cache calls leave
// the rectangle undrawn (an exception is logged).
//
// Installed by a plug-in for its whole process
// (CLayoutSharedImageController::SetPluginDrawer); the lists are the
// plug-in's and outlive the drawer. Host thread only.

#include "CLayoutSharedImageController.h"
#include "CPILayerFilter.h"

#include <cstdint>

class CPIFileSharedList;
class CPIImageRectSharedList;

class CLayoutSharedImageLayerDrawer : public CLayoutSharedImagePluginDrawer {
public:
    static constexpr int32_t kRateFit = 3;
    static constexpr int32_t kRateFill = 4;

    CLayoutSharedImageLayerDrawer(PSChannelPortsSuite1* suite, CPIFileSharedList* files,
                                  CPIImageRectSharedList* rects);

    void* MakeReader(CMemoryController* controller) override;
    void DisposeReader(void* reader) override;
    void Draw(void* reader, const CLayoutSharedImageController& image, void* drawer, const Rect& rect,
              double rate) override;

    // The drawing rate of an image of the size in a rectangle of the size.
    static double DrawingRate(int32_t rateType, double given, double scale, double imageWidth,
                              double imageHeight, double width, double height);

private:
    PSChannelPortsSuite1* _suite;
    CPIFileSharedList* _files;
    CPIImageRectSharedList* _rects;
};
