#pragma once

// CPIRectComponent: a movable, resizable rectangle drawn over a preview, by
// which the user picks a region of the document. The rectangle and the
// canvas (the area it may not leave while dragged) are in document pixels;
// the rate scales them to preview pixels. It is drawn as four lines of
// width 1 across the whole view at its scaled edges (nothing when it has no
// area, unless the keep-drawn flag is set; set at construction).
//
// Tracking: near an edge, a corner or inside, the mouse shows the zone's
// cursor; a button down in a zone starts a drag, which moves that edge, both
// corner edges or the whole rectangle, clamped so that the rectangle stays
// on the canvas; an edge dragged past its opposite edge swaps with it and
// the drag goes on with the other handle. Every change while dragging is
// broadcast (kMsgChanged, data: the rectangle); button up ends the drag with
// left <= right and top <= bottom. Space bar held: nothing.
//
// Messages heard (defaults; ChangeMessage renames any of them):
//   kMsgSetRect (a VRect; then every view invalidated dirty),
//   kMsgSetTopLeft (a VPoint: the top-left corner, size kept),
//   kMsgOffset (a VPoint), kMsgSetSize (a VPoint: height, width),
//   kMsgSetRate (a double), kMsgSetColor (three 16-bit components),
//   kMsgToggle (the component's enabled state in its container);
// after each but kMsgSetRect the layer filter invalidates its views clean.

#include "CPIPreviewADM.h"
#include "CPIPreviewComponent.h"

class CPIRectComponent : public CPIPreviewComponent {
public:
    static constexpr int32_t kMsgChanged = 18267;
    static constexpr int32_t kMsgSetRect = 18268;
    static constexpr int32_t kMsgSetTopLeft = 18269;
    static constexpr int32_t kMsgOffset = 18270;
    static constexpr int32_t kMsgSetSize = 18271;
    static constexpr int32_t kMsgSetRate = 18272;
    static constexpr int32_t kMsgSetColor = 18042;
    static constexpr int32_t kMsgToggle = 18052;

    enum Zone {
        kNone,
        kInside,
        kLeft,
        kTop,
        kRight,
        kBottom,
        kTopLeft,
        kTopRight,
        kBottomLeft,
        kBottomRight
    };

    explicit CPIRectComponent(CMemoryController* controller);
    ~CPIRectComponent() override;

    int16_t Draw(const VRect* view, double rate, int viewIndex, void* drawer, void* item,
                 void* data) override;
    int32_t Track(const VRect* view, double rate, int viewIndex, unsigned char* keepGoing,
                  unsigned char* handled, void* tracker, void* item, void* data) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    // Replaces every message identifier equal to oldId.
    virtual void ChangeMessage(int32_t oldId, int32_t newId);

    void SetRect(const VRect& rect) { _rect = rect; }
    VRect GetRect() const { return _rect; }
    void SetCanvas(const VRect& canvas) { _canvas = canvas; }
    VRect GetCanvas() const { return _canvas; }
    void SetRate(double rate) { _rate = rate; }
    double GetRate() const { return _rate; }
    void SetColor(const CPIPreviewADM::TRGB16& colour) { _colour = colour; }
    CPIPreviewADM::TRGB16 GetColor() const { return _colour; }
    void SetKeepDrawn(bool keep) { _keepDrawn = keep; }
    bool GetKeepDrawn() const { return _keepDrawn; }
    int GetZone() const { return _zone; }
    bool IsDragging() const { return _dragging; }

    // The zone of a preview point over a scaled rectangle (kNone outside).
    static int ZoneOf(const VRect& scaled, int32_t v, int32_t h);
    // The cursor of a zone.
    static const char* CursorOf(int zone);

private:
    enum Id {
        kIdChanged,
        kIdSetRect,
        kIdSetTopLeft,
        kIdOffset,
        kIdSetSize,
        kIdSetRate,
        kIdSetColor,
        kIdToggle
    };
    static constexpr int kIds = 8;

    void _startDrag(int zone, int32_t v, int32_t h, const VRect& scaled, double rate);
    // Moves the dragged edges by (dv, dh), swapping crossed edges.
    void _move(int16_t dv, int16_t dh);

    VRect _rect{};
    VRect _canvas{};
    double _rate = 1.0;
    bool _keepDrawn = true;
    CPIPreviewADM::TRGB16 _colour{0xFFFF, 0xFFFF, 0xFFFF};
    int _zone = kNone;
    VPoint _last{};
    VRect _limit{};
    bool _dragging = false;
    int32_t _ids[kIds] = {kMsgChanged, kMsgSetRect, kMsgSetTopLeft, kMsgOffset,
                          kMsgSetSize, kMsgSetRate, kMsgSetColor,   kMsgToggle};
};
