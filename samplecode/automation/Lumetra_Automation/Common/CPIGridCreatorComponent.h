#pragma once

// CPIGridCreatorComponent: draws a new deformation grid on the simulation
// preview from the points the user clicks on its four sides in turn: the
// top from left to right, the right downward, the bottom from right to
// left, the left upward. A double click ends the top and the right side
// (its point is the corner that starts the next side); the bottom ends when
// it has as many points as the top, the left when it has one point less
// than the right, after which the top's first point closes it and the
// component broadcasts its change message with the creation record
// (result 0), then starts over. Escape broadcasts the record with result
// -128; Backspace and Delete remove the last point, across a corner.
//
// Points are image pixels (floats, vertical first); the lists are owned,
// 8 bytes a point. A side holds at most kMaxSidePoints points (the grid's
// columns and rows): further clicks on a full side add nothing.
//
// Keys reach it as commands while it is enabled in its container.

#include "CCommander.h"
#include "CPIPreviewComponent.h"
#include "IADM.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>

class CList;

class CPIGridCreatorComponent : public CPIPreviewComponent, public CCommander {
public:
    static constexpr int kMaxSidePoints = 33;
    static constexpr int16_t kCancelled = -128;
    enum Side : int32_t { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3, kComplete = 4 };
    static constexpr uint16_t kBackspace = 8, kDelete = 127, kEscape = 27;

    // What the completion message carries.
    struct TCreation {
        int16_t result;
        CList* top;
        CList* right;
        CList* bottom;
        CList* left;
    };

    CPIGridCreatorComponent(SPPluginRef plugin, CMemoryController* controller);
    ~CPIGridCreatorComponent() override;

    int16_t Draw(const VRect* area, double scale, int view, void* drawer, void* item, void* data) override;
    int32_t Track(const VRect* area, double scale, int view, unsigned char* passOn, unsigned char* cursor,
                  void* tracker, void* item, void* data) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void ChangeMessage(int32_t oldId, int32_t newId);
    bool ObeyCommand(int32_t command, void* data) override;

    void InitGridComponent(SPPluginRef plugin, CMemoryController* controller);
    void DisposeGridComponent();
    void Reset();

    void SetColor(const ADMRGBColor& colour) { _colour = colour; }
    ADMRGBColor GetColor() const { return _colour; }
    int32_t GetSide() const { return _side; }
    CList* GetList(int side) const;
    int64_t GetChangeMessage() const { return _changeMessage; }

private:
    bool _enabled();
    void _broadcastRecord(int16_t result);
    void _append(int side, float v, float h);

    CMemoryController* _memory = nullptr;
    SPPluginRef _plugin = nullptr;
    int32_t _side = kTop;
    TCreation _record{0, nullptr, nullptr, nullptr, nullptr};
    ADMRGBColor _colour{65535, 65535, 65535};
    int32_t _pointerV = 0, _pointerH = 0;
    int32_t _clickV = -1, _clickH = -1;
    uint8_t _buttonDown = 0;
    uint8_t _enabledFlag = 1;
    int64_t _changeMessage = 18053;
};
