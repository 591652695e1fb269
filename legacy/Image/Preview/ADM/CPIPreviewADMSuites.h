#pragma once

// CPIPreviewADMSuites: the preview components' dialog manager calls over the
// dialog manager's own suites: trackers are qelADMTracker records, drawers
// NDrawer handles and controls wxControl items of a dialog. Cursors are
// shown through the basic suite with the plug-in that owns the control
// (asked from the item suite given, or else from the control's dialog).
// Made current for its lifetime when asked.

#include "CPIPreviewADM.h"

class qelADMBasicSuite4;
class qelADMItemSuite;

class CPIPreviewADMSuites : public CPIPreviewADM {
public:
    CPIPreviewADMSuites(qelADMBasicSuite4* basic, qelADMItemSuite* items, bool makeCurrent);
    ~CPIPreviewADMSuites() override;

    TPoint16 GetPoint(void* tracker) override;
    bool TestAction(void* tracker, int32_t action) override;
    bool TestModifier(void* tracker, uint32_t bits) override;
    void SetCursor(void* control, const char* name, const char* type, int32_t hotX, int32_t hotY) override;
    void SetRGBColor(void* drawer, const TRGB16& colour) override;
    void DrawLine(void* drawer, const TPoint16& from, const TPoint16& to, float width,
                  int32_t flags) override;
    void DrawRect(void* drawer, const TRect16& rect, float width, int32_t flags) override;
    void FillRect(void* drawer, const TRect16& rect) override;
    void SetADMColor(void* drawer, int32_t colour) override;
    void Abort(void* tracker) override;
    void* CreateTipWindow(void* control, const char* text) override;
    void SetTipWindowText(void* tip, const char* text) override;
    void RepositionTipWindowToMouse(void* tip) override;
    void DestroyTipWindow(void* tip) override;
    void ValueToString(double value, char* buffer, int32_t length, int32_t precision) override;

private:
    qelADMBasicSuite4* _basic;
    qelADMItemSuite* _items;
    bool _current;
};
