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

#include "CPIPreviewComponent.h"
#include "IADM.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <memory>

class CFGridSelection;
class CLumetraPanel;

class CPIGridComponent : public CPIPreviewComponent {
public:
    CPIGridComponent(SPPluginRef plugin, double resolution, CMemoryController* controller);
    ~CPIGridComponent() override;

    int16_t Draw(const VRect* area, double scale, int view, void* drawer, void* item, void* data) override;
    int32_t Track(const VRect* area, double scale, int view, unsigned char* passOn, unsigned char* cursor,
                  void* tracker, void* item, void* data) override;
    void ListenToMessage(int32_t message, void* data) override;

    virtual void SetTrackCursor(int32_t id) { _cursors[0] = id; }
    virtual void SetTrackPtCursor(int32_t id) { _cursors[1] = id; }
    virtual void SetTrackLineCursor(int32_t id) { _cursors[2] = id; }
    virtual void SetTrackMoveCursor(int32_t id) { _cursors[3] = id; }
    virtual void SetTrackRotateCursor(int32_t id) { _cursors[4] = id; }
    virtual void SetTrackScaleCursor(int32_t id) { _cursors[5] = id; }
    // Renames the change message when it is `oldId`.
    virtual void ChangeMessage(int32_t oldId, int32_t newId);

    virtual int32_t TrackArrow(const VRect* area, double scale, int view, unsigned char* passOn,
                               unsigned char* cursor, void* tracker, void* item, void* data);
    virtual int32_t TrackMove(const VRect* area, double scale, int view, unsigned char* passOn,
                              unsigned char* cursor, void* tracker, void* item, void* data);
    virtual int32_t TrackRotate(const VRect* area, double scale, int view, unsigned char* passOn,
                                unsigned char* cursor, void* tracker, void* item, void* data);
    virtual int32_t TrackScale(const VRect* area, double scale, int view, unsigned char* passOn,
                               unsigned char* cursor, void* tracker, void* item, void* data);

    void InitGridComponent(SPPluginRef plugin, double resolution);
    void DisposeGridComponent();

    void SetGrid(CFGridSelection* grid) { _grid = grid; }
    CFGridSelection* GetGrid() const { return _grid; }
    void SetColor(const ADMRGBColor& colour) { _colour = colour; }
    ADMRGBColor GetColor() const { return _colour; }
    int64_t GetMode() const { return _mode; }
    CLumetraPanel* GetPanel() const { return _panel; }
    int64_t GetChangeMessage() const { return _changeMessage; }
    int32_t GetCursorID(int which) const { return _cursors[which]; }
    bool IsDialogOpen() const { return _dialogOpen != 0; }

private:
    // The common start: false when the event is not for this component.
    bool _start(unsigned char* passOn, void* tracker, bool blockedByDialog) const;
    void _setCursor(const char* name, unsigned char* cursor);
    void _saveState();
    void _removeState();
    // The two broadcasts of a finished change and the redraw.
    void _announce(const qelTypes::VRect& now, double scale, int view);
    // Bounding box, halves truncated, and centre (rotate and scale).
    void _takeBox(const qelTypes::VRect& box);
    // Mouse-up without a change in move, rotate or scale mode: the numeric
    // dialog when the click lies inside the grid; true when it changed it.
    bool _clickDialog(double scale, int view, void* tracker);
    void _tip(void* item, const char* text);
    void _tipText(const std::string& text);
    void _endTip();

    int64_t _mode = 0;
    CLumetraPanel* _panel = nullptr;
    CFGridSelection* _grid = nullptr;
    qelTypes::VRect _affected{};
    std::unique_ptr<CFGridSelection> _snapshot;
    int32_t _cursors[6] = {};
    ADMRGBColor _colour{65535, 65535, 65535};
    int32_t _lastV = 0, _lastH = 0;
    int32_t _sumV = 0, _sumH = 0;
    int32_t _dirV = 1, _dirH = 1;
    uint8_t _tracking = 0;
    uint8_t _changed = 0;
    float _halfHeight = 0, _halfWidth = 0;
    float _centreV = 0, _centreH = 0;
    double _startAngle = 0;
    uint8_t _dialogOpen = 0;
    int64_t _changeMessage = 18053;
    SPPluginRef _plugin = nullptr;
    double _resolution = 72;
    void* _tipWindow = nullptr;
};
