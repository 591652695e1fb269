#pragma once

// CurveHue256Pane: the editor of a hue curve (not owned), whose points
// repeat over four turns of 255 units (-255 to 765); the pane edits the
// first turn and keeps the other three copies 255 units apart. It draws
// through CPICurveHue256DrawerGW over a background (not owned), the strip
// shifted so that the base mark's hue lies in view.
//
// Geometry as the level editors (the area 2 pixels in at the top and left,
// 3 at the bottom and right; (width) / 255 pixels a unit across, (height)
// / 100 down). The mouse's horizontal position is taken into the first
// turn after adding the base mark's shift.
//
// Curve mode: a handle within 4 pixels takes the mouse (across, the test
// wraps: from 5 pixels left to 1 pixel right of the mouse); elsewhere a
// point is inserted in all four turns; a drag moves the four copies within
// the neighbours; a double click deletes the four copies while the curve
// holds more than 11 points. Free mode: the mouse draws the weight of the
// column under it in all four turns (Shift 0, Shift and Option 100).
//
// Messages (renamed by ChangeMessage, every equal number): offset 18101,
// inflate 18102, curve 18260 (also the announcement), horizontal position
// 18261 (degrees 0 to 359) and vertical position 18262 (percent), base mark
// 18081 and pick mark 18085 (int64_t, -1 none).

#include "ItemADMPane.h"

#include "CCurveBezier.h"

#include <cstdint>
#include <memory>

class CPICurveHue256DrawerGW;
class NOffscreen;

class CurveHue256Pane : public ItemADMPane {
public:
    static constexpr int64_t kMsgCurve = 18260, kMsgHPosition = 18261, kMsgVPosition = 18262,
                             kMsgBaseMark = 18081, kMsgPickMark = 18085;
    static constexpr int32_t kDown = 2, kDrag = 1, kUp = -2;
    static constexpr uint16_t kShift = 0x20, kOption = 0x80, kDoubleClick = 2048;
    static constexpr int kTurns = 4;

    CurveHue256Pane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~CurveHue256Pane() override;

    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(CurveHue256Pane* source);
    virtual qelTypes::VRect GetCurveRect();
    virtual void UpdateCurve();
    virtual void SetBackGW(NOffscreen* background) { _background = background; }
    virtual NOffscreen* GetBackGW() { return _background; }
    virtual CCurveBezier* GetCurve() { return _curve; }
    virtual int64_t GetBaseValue() { return _base - 128; }
    virtual int64_t GetMarkValue() { return _pick - 128; }
    virtual void NotifyDataChangesMessage();
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    virtual void BroadcastPositionMessage(double h, double v);

    double HScale() const { return _hScale; }
    double VScale() const { return _vScale; }
    int Selected() const { return _selected; }
    int64_t Message(int slot) const { return _messages[slot]; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;
    virtual void SetCursor(const char* name, int hotH, int hotV);
    virtual bool TrackCurveMode(int32_t action, uint16_t modifiers, double h, double v, int x, int y);
    virtual bool TrackFreeMode(int32_t action, uint16_t modifiers, int x, int y);

private:
    TCB2Point _point(int index);
    void _set(int index, const TCB2Point& point);
    int _perTurn();
    int _hit(int x, int y, int* dh, int* dv);
    void _redraw();

    bool _needsInit = true;
    CCurveBezier* _curve = nullptr;
    double _hScale = 1.0, _vScale = 1.0;
    int64_t _base = 0, _pick = -1;
    std::unique_ptr<CPICurveHue256DrawerGW> _drawer;
    NOffscreen* _background = nullptr;
    int _selected = -1; // in the first turn
    int _lastX = 0;
    ADMPoint _mouse{0, 0}, _drag{0, 0};
    int32_t _limits[4] = {0, 0, 0, 0}; // minimum v, minimum h, maximum v, maximum h
    TCB2Point _records[kTurns]{};
    bool _modified = false;
    // offset, inflate, curve, h position, v position, base, pick
    int64_t _messages[7] = {kMsgOffset, kMsgInflate, kMsgCurve, kMsgHPosition, kMsgVPosition, kMsgBaseMark,
                            kMsgPickMark};
};
