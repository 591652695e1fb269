#pragma once

// CPIRapportComponent: the rapport tile's frame over the rapport dialog's
// live preview. It keeps its own copy of the tile record; the tile is the
// record's rectangle size placed at its offset ("OffsetVertical",
// "OffsetHorizontal"), in document pixels, scaled to preview pixels by the
// zoom the preview passes. It draws four lines of width 1 across the whole
// view (the two vertical and two horizontal edges of the tile), in its line
// colour (white at first).
//
// Tracking: a pointer inside the scaled tile shows the "Cursor_Offset"
// cursor; a button down there starts a drag, and every move while dragging
// adds the unscaled pointer difference to the offset, broadcasts the offset
// (a VPoint, vertical first; message 17102 unless ChangeMessage renamed it)
// and has the layer filter recompute the view. The offset is not limited
// here: the listener gets the raw value. With the space bar held nothing is
// tracked, so the preview scrolls.
//
// Messages heard: 17100 (a TVRapportInfo: the whole record, views
// invalidated dirty), 17102 (a VPoint: the offset) and 18042 (three 16-bit
// components: the line colour), both invalidated clean; any other message
// is ignored.

#include "CPIPreviewADM.h"
#include "CPIPreviewComponent.h"
#include "qelRapport.h"

#include <cstdint>

class CPIRapportComponent : public CPIPreviewComponent {
public:
    static constexpr int32_t kMsgRapport = 17100;
    static constexpr int32_t kMsgOffset = 17102;
    static constexpr int32_t kMsgColor = 18042;

    CPIRapportComponent(CMemoryController* controller, const qelTypes::TVRapportInfo* rapport);
    ~CPIRapportComponent() override;

    // Back to the state construction leaves: the record copied, white, not
    // dragging, message 17102. Answers 0.
    int32_t InitRapportComponent(const qelTypes::TVRapportInfo* rapport);
    void DisposeRapportComponent() {}
    // Copies the record without a redraw.
    void SetRapportInfo(const qelTypes::TVRapportInfo* rapport);
    qelTypes::TVRapportInfo* GetRapportInfo() { return &_rapport; }

    int16_t Draw(const VRect* view, double zoom, int viewIndex, void* drawer, void* item, void* data) override;
    int32_t Track(const VRect* view, double zoom, int viewIndex, unsigned char* keepGoing, unsigned char* cursorSet,
                  void* tracker, void* item, void* data) override;
    void ListenToMessage(int32_t message, void* parameter) override;
    // The drag's message becomes newId when it is oldId now.
    virtual void ChangeMessage(int32_t oldId, int32_t newId);

    CPIPreviewADM::TRGB16 GetColor() const { return _colour; }
    bool IsDragging() const { return _dragging; }
    int32_t Message() const { return _message; }

private:
    qelTypes::TVRapportInfo _rapport{};
    CPIPreviewADM::TRGB16 _colour{0xFFFF, 0xFFFF, 0xFFFF};
    VPoint _last{};
    bool _dragging = false;
    int32_t _message = kMsgOffset;
};
