#pragma once

// The level-type curve editors: dialog items in which the user shapes a
// curve (not owned) with the mouse, drawn over a background picture (not
// owned) through CPICurveLevelDrawerGW. CurveLevelPane edits a level curve
// (vertical scale of 255 units); CurveBrightPane, CurveLightPane and
// CurveSaturationPane (100 units, and the last out-handles reaching 382
// rather than 510) edit the weight curves of the separation filters.
//
// Geometry: the curve area is the item less 2 pixels at the top and left
// and 3 at the bottom and right; a unit is (area width) / 255 pixels
// across and (area height) / 255 or / 100 down. The user moves the points'
// out-handles; UpdateCurve derives every anchor and in-handle from them.
//
// Curve mode (mode 0): a button down within 4 pixels of a handle takes it,
// elsewhere inserts a point between the first and the last two; a drag
// moves it within its neighbours and the area; a double click deletes a
// point the user added (never the first or the last three); the release
// announces the curve (18260) when it changed. Free mode (mode 1): the
// mouse draws the weight of the column under it (Shift full weight 0,
// Shift and Option none, 100). Other modes are not edited; without a curve
// the pane draws an empty frame and ignores the mouse.
//
// Messages (renamed by ChangeMessage, every equal number): offset 18101 and
// inflate 18102 (a point, v then h), curve 18260 (also the announcement),
// horizontal and vertical position 18261 and 18262 (int64_t, announced on
// every tracking event, in percent), base, pick and result marks 18083,
// 18085, 18087 (int64_t). Cursors: "Cursor_Move" over a handle or while a
// button acts, "Cursor_Crosshair" elsewhere, "Cursor_Pencil" in free mode.

#include "ItemADMPane.h"

#include "CCurveBezier.h"

#include <cstdint>
#include <memory>

class CPICurveLevelDrawerGW;
class NOffscreen;

class CurveLevelPane : public ItemADMPane {
public:
    static constexpr int64_t kMsgCurve = 18260, kMsgHPosition = 18261, kMsgVPosition = 18262,
                             kMsgBaseMark = 18083, kMsgPickMark = 18085, kMsgResultMark = 18087;
    static constexpr int32_t kDown = 2, kDrag = 1, kUp = -2;
    static constexpr uint16_t kShift = 0x20, kOption = 0x80, kDoubleClick = 2048;

    CurveLevelPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~CurveLevelPane() override;

    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(CurveLevelPane* source);
    virtual qelTypes::VRect GetCurveRect();
    virtual void UpdateCurve();
    virtual void SetBackGW(NOffscreen* background) { _background = background; }
    virtual NOffscreen* GetBackGW() { return _background; }
    virtual CCurveBezier* GetCurve() { return _curve; }
    virtual void NotifyDataChangesMessage();
    virtual void ChangeMessage(int oldMessage, int newMessage);
    void ListenToMessage(int32_t message, void* data) override;
    virtual void BroadcastPositionMessage(double h, double v);

    double HScale() const { return _hScale; }
    double VScale() const { return _vScale; }
    int Selected() const { return _selected; }
    int64_t Message(int slot) const { return _messages[slot]; }
    // The base (0), pick (1) and result (2) marks.
    int64_t Mark(int which) const { return _marks[which]; }

protected:
    // The last out-handles' h, and the units of the vertical scale.
    CurveLevelPane(qelADMItemSuite& suite, IADMItem item, void* userData, int32_t end, double vUnits);
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    void Notify(IADMNotifier notifier) override;
    virtual void SetCursor(const char* name, int hotH, int hotV);
    virtual bool TrackFreeMode(int32_t action, uint16_t modifiers, ADMPoint mouse);

private:
    bool _trackCurveMode(int32_t action, uint16_t modifiers, ADMPoint mouse);
    int _hit(ADMPoint mouse, int* dh, int* dv);
    TCB2Point _point(int index);
    void _set(int index, const TCB2Point& point);
    void _redraw();
    ADMPoint _local(ADMPoint mouse);

    bool _needsInit = true;
    CCurveBezier* _curve = nullptr;
    double _hScale = 1.0, _vScale = 1.0;
    int64_t _marks[3] = {0, -1, -1};
    std::unique_ptr<CPICurveLevelDrawerGW> _drawer;
    NOffscreen* _background = nullptr;
    int _selected = -1;
    ADMPoint _mouse{0, 0}, _drag{0, 0};
    int32_t _limits[4] = {0, 0, 0, 0}; // minimum v, minimum h, maximum v, maximum h
    TCB2Point _record{};
    bool _modified = false;
    int32_t _end;
    double _vUnits;
    // offset, inflate, curve, h position, v position, base, pick, result
    int64_t _messages[8] = {kMsgOffset, kMsgInflate, kMsgCurve, kMsgHPosition, kMsgVPosition,
                            kMsgBaseMark, kMsgPickMark, kMsgResultMark};
};

// The weight curves' editors: the same, over 100 vertical units, and their
// position in percent limited to 0 to 100.
class CurveBrightPane : public CurveLevelPane {
public:
    CurveBrightPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ItemPane* Clone() override;
    void BroadcastPositionMessage(double h, double v) override;
};

class CurveLightPane : public CurveBrightPane {
public:
    using CurveBrightPane::CurveBrightPane;
    ItemPane* Clone() override;
};

class CurveSaturationPane : public CurveBrightPane {
public:
    using CurveBrightPane::CurveBrightPane;
    ItemPane* Clone() override;
};
