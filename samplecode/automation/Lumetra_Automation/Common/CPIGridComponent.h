#pragma once

// CPIGridComponent: edits the deformation grid of the current simulation
// panel on the simulation preview, in one of four modes: arrow (select grid
// points and lines and drag the selection), move (drag the whole grid),
// rotate (turn it about its bounding box's centre) and scale (stretch it
// about that centre). In the move, rotate and scale modes a click inside
// the grid without motion asks the numbers instead (CLumetraTransformAsk).
//
// Coordinates: grid points are image pixels, vertical first; the visible
// area is in scaled image coordinates, its top-left the scroll origin; the
// tracker's point is 16-bit, relative to the preview item. A scaled value
// becomes an image value through UScale::UnscaleLong.
//
// A gesture pushes the panel's state on its undo stack before its first
// change (or before the numeric dialog opens; Cancel drops it again) and
// announces its end with the change message twice: with the area the
// change covered at mouse-down, then with the area it covers at mouse-up
// (the selection's bounds in arrow mode, the panel's rectangle otherwise),
// both scaled to the view only when the view scale is below 1.
//
// Tracking contract: the pass-on flag is set to 1 first, and to 0 with an
// answer of 1 when the event is handled; the cursor flag is 1 when a
// cursor was set. Space held, no grid, or (move, rotate, scale) an open
// numeric dialog: not handled. Messages: 17500 to 17503 the mode, 18042 the
// colour (ADMRGBColor*), 17213 the current panel (CLumetraPanel* or null).

#include "CPIGridEditComponent.h"

class CPIGridComponent : public CPIGridEditComponent {
public:
    CPIGridComponent(SPPluginRef plugin, double resolution, CMemoryController* controller);
    ~CPIGridComponent() override;

    int16_t Draw(const VRect* area, double scale, int view, void* drawer, void* item, void* data) override;

    int32_t TrackArrow(const VRect* area, double scale, int view, unsigned char* passOn,
                       unsigned char* cursor, void* tracker, void* item, void* data) override;
    int32_t TrackMove(const VRect* area, double scale, int view, unsigned char* passOn, unsigned char* cursor,
                      void* tracker, void* item, void* data) override;
    int32_t TrackRotate(const VRect* area, double scale, int view, unsigned char* passOn,
                        unsigned char* cursor, void* tracker, void* item, void* data) override;
    int32_t TrackScale(const VRect* area, double scale, int view, unsigned char* passOn,
                       unsigned char* cursor, void* tracker, void* item, void* data) override;

    void InitGridComponent(SPPluginRef plugin, double resolution);
    void DisposeGridComponent();

protected:
    CFGridSelection* _gridOf(CLumetraPanel* panel) const override;
    void _announceChange(double scale, int view) override;
    bool _clickDialog(double scale, int view, void* tracker) override;
    void _moveStarted() override;

private:
    // The two broadcasts of a finished change and the redraw.
    void _announce(const qelTypes::VRect& now, double scale, int view);
    // Bounding box, halves truncated, and centre (rotate and scale).
    void _takeBox(const qelTypes::VRect& box);

    qelTypes::VRect _affected{};
    float _halfHeight = 0, _halfWidth = 0;
    float _centreV = 0, _centreH = 0;
    double _startAngle = 0;
    double _resolution = 72;
};
