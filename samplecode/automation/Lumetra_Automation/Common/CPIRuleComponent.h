#pragma once

// CPIRuleComponent: the measuring rule of the simulation preview, a segment
// with two ends (image pixels; both (-30000, -30000) when there is none)
// that the user draws and drags. A mouse-down within the 9 x 9 screen box
// around an end grabs it; anywhere else it starts a new segment there.
// Dragging moves the grabbed end (the second of a new segment); with Shift
// the moved end snaps to the horizontal or vertical line through the other.
// Each phase whose segment is longer than 5 image pixels ends the tracker
// and broadcasts the phase's message (mouse-down and drag default 18034,
// mouse-up 18057) with a copy of the segment (first end, second end).
//
// Drawn as a cross of 10 pixels at each end and the line between them.

#include "CPIPreviewComponent.h"
#include "IADM.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>

class CPIRuleComponent : public CPIPreviewComponent {
public:
    static constexpr int32_t kNoSegment = -30000;
    struct TSegment {
        qelTypes::VPoint first;
        qelTypes::VPoint second;
    };

    CPIRuleComponent(SPPluginRef plugin, CMemoryController* controller);
    ~CPIRuleComponent() override;

    int16_t Draw(const VRect* area, double scale, int view, void* drawer, void* item, void* data) override;
    int32_t Track(const VRect* area, double scale, int view, unsigned char* passOn, unsigned char* cursor,
                  void* tracker, void* item, void* data) override;
    void ListenToMessage(int32_t message, void* data) override;
    // Each of the three ids equal to `oldId` becomes `newId`.
    virtual void ChangeMessage(int32_t oldId, int32_t newId);

    void InitRuleComponent(SPPluginRef plugin);
    void DisposeRuleComponent() {}
    void SetColor(const ADMRGBColor& colour) { _colour = colour; }
    ADMRGBColor GetColor() const { return _colour; }
    void SetSegment(const qelTypes::VPoint& first, const qelTypes::VPoint& second);
    // 1 when there is a segment.
    int16_t GetSegment(qelTypes::VPoint* first, qelTypes::VPoint* second) const;

private:
    bool _hasSegment() const;

    SPPluginRef _plugin = nullptr;
    qelTypes::VPoint _first{kNoSegment, kNoSegment};
    qelTypes::VPoint _second{kNoSegment, kNoSegment};
    ADMRGBColor _colour{65535, 65535, 65535};
    uint8_t _tracking = 0, _firstGrabbed = 0, _secondGrabbed = 0;
    int64_t _downMessage = 18034, _dragMessage = 18034, _upMessage = 18057;
};
