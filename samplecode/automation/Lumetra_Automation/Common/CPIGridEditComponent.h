#pragma once

// CPIGridEditComponent: what the two grid editors of the simulation
// previews share (CPIGridComponent on the model's deformation grid,
// CPIGridTextureComponent on the texture grid): the four modes (arrow,
// move, rotate, scale) and their messages, the colour, the current panel
// and its grid, the tracker contract, the named cursors, the tip window
// shown while rotating or scaling, the panel's undo state around a
// gesture and the block on tracking while a numeric dialog is open.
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
#include <string>

class CFGridSelection;
class CLumetraPanel;

class CPIGridEditComponent : public CPIPreviewComponent {
public:
    CPIGridEditComponent(SPPluginRef plugin, CMemoryController* controller);
    ~CPIGridEditComponent() override;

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
                               unsigned char* cursor, void* tracker, void* item, void* data) = 0;
    virtual int32_t TrackMove(const VRect* area, double scale, int view, unsigned char* passOn,
                              unsigned char* cursor, void* tracker, void* item, void* data) = 0;
    virtual int32_t TrackRotate(const VRect* area, double scale, int view, unsigned char* passOn,
                                unsigned char* cursor, void* tracker, void* item, void* data) = 0;
    virtual int32_t TrackScale(const VRect* area, double scale, int view, unsigned char* passOn,
                               unsigned char* cursor, void* tracker, void* item, void* data) = 0;

    void SetGrid(CFGridSelection* grid) { _grid = grid; }
    CFGridSelection* GetGrid() const { return _grid; }
    void SetColor(const ADMRGBColor& colour) { _colour = colour; }
    ADMRGBColor GetColor() const { return _colour; }
    int64_t GetMode() const { return _mode; }
    CLumetraPanel* GetPanel() const { return _panel; }
    int64_t GetChangeMessage() const { return _changeMessage; }
    int32_t GetCursorID(int which) const { return _cursors[which]; }
    bool IsDialogOpen() const { return _dialogOpen != 0; }

protected:
    // The grid the component edits on a panel.
    virtual CFGridSelection* _gridOf(CLumetraPanel* panel) const = 0;
    void _initEdit(SPPluginRef plugin);
    // The common start: false when the event is not for this component.
    bool _start(unsigned char* passOn, void* tracker, bool blockedByDialog) const;
    void _setCursor(const char* name, unsigned char* cursor);
    void _saveState();
    void _removeState();
    // A finished change announced to the listener (and the view redrawn
    // when the component does that).
    virtual void _announceChange(double scale, int view) = 0;
    // Mouse-up without a change in move, rotate or scale mode: the numeric
    // dialog when the click lies inside the grid; true when it changed it.
    virtual bool _clickDialog(double scale, int view, void* tracker) = 0;
    // The move gesture's mouse-down, for what a component notes then.
    virtual void _moveStarted() {}
    // The mouse-up of a move, rotate or scale gesture while tracking: the
    // change announced, or the click's dialog; true when handled.
    bool _finishGesture(double scale, int view, void* tracker);
    // A gesture's mouse-down at (v, h), image pixels; a drag step's end,
    // answering whether the gesture has changed the grid; the mouse-up of a
    // gesture with a tip window.
    void _beginGesture(int32_t v, int32_t h);
    bool _endStep(int32_t v, int32_t h);
    bool _endTippedGesture(double scale, int view, void* tracker);
    // The move mode, the same for both grids: the whole grid follows the
    // drag in whole image pixels.
    int32_t _trackMove(const VRect* area, double scale, int view, unsigned char* passOn,
                       unsigned char* cursor, void* tracker);
    void _tip(void* item, const char* text);
    void _tipText(const std::string& text);
    void _endTip();

    int64_t _mode = 0;
    CLumetraPanel* _panel = nullptr;
    CFGridSelection* _grid = nullptr;
    std::unique_ptr<CFGridSelection> _snapshot;
    int32_t _cursors[6] = {};
    ADMRGBColor _colour{65535, 65535, 65535};
    int32_t _lastV = 0, _lastH = 0;
    int32_t _sumV = 0, _sumH = 0;
    int32_t _dirV = 1, _dirH = 1;
    uint8_t _tracking = 0;
    uint8_t _changed = 0;
    uint8_t _dialogOpen = 0;
    int64_t _changeMessage = 18053;
    SPPluginRef _plugin = nullptr;
    void* _tipWindow = nullptr;
};

// Handled: the pass-on flag cleared and 1 answered.
inline int32_t GridEditAnswer(bool handled, unsigned char* passOn)
{
    if (handled && passOn)
        *passOn = 0;
    return handled ? 1 : 0;
}
