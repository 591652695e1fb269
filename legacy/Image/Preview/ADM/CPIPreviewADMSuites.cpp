/*
 * Passes the preview's drawing, tracking, cursor and tip calls on to the ADM suites. Handles
 * arrive as void pointers and are cast to the type each suite expects. A null handle makes a call
 * do nothing or return an empty answer. While an object built with makeCurrent is alive, it can
 * serve as the current ADM that the preview code reaches through Current().
 */
#include "CPIPreviewADMSuites.h"

#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMItem.h"
#include "qelADMTracker.h"

#include <wx/toplevel.h>

// Both suites are borrowed: the destructor frees neither, so they must outlive this object. Either
// may be null, and the methods check before use.
CPIPreviewADMSuites::CPIPreviewADMSuites(qelADMBasicSuite4* basic, qelADMItemSuite* items, bool makeCurrent)
    : _basic(basic), _items(items), _current(makeCurrent)
{
    if (_current)
        SetTemporaryADM(this);
}

CPIPreviewADMSuites::~CPIPreviewADMSuites()
{
    // Restores only while this object is still the current one. If another was installed after it
    // and this one goes first, the newer stays in place.
    if (_current && Current() == this)
        RestoreTemporaryADM();
}

CPIPreviewADM::TPoint16 CPIPreviewADMSuites::GetPoint(void* tracker)
{
    ADMPoint point{0, 0};
    if (tracker)
        qelADMTrackerSuite().GetPoint(static_cast<const qelADMTracker*>(tracker), &point);
    // Vertical comes first in TPoint16. Without a tracker the point is 0,0, which a caller cannot
    // tell from a real origin.
    return TPoint16{int16_t(point.v), int16_t(point.h)};
}

bool CPIPreviewADMSuites::TestAction(void* tracker, int32_t action)
{
    return tracker && qelADMTrackerSuite().TestAction(static_cast<const qelADMTracker*>(tracker), action);
}

bool CPIPreviewADMSuites::TestModifier(void* tracker, uint32_t bits)
{
    return tracker && qelADMTrackerSuite().TestModifier(static_cast<const qelADMTracker*>(tracker), bits);
}

void CPIPreviewADMSuites::SetCursor(void* control, const char* name, const char* type, int32_t hotX,
                                    int32_t hotY)
{
    // The cast is unchecked: the handle must have been a wxControl pointer when it was turned into
    // void*.
    auto* item = static_cast<wxControl*>(control);
    if (!item || !_basic)
        return;
    // Without a fixed item suite, the one of the control's own dialog is looked up on each call,
    // so one object can serve several dialogs.
    qelADMItemSuite* items = _items ? _items : qelADMItemSuite::OfDialog(wxGetTopLevelParent(item));
    if (!items)
        return;
    _basic->SetCursor(item, items->GetPluginRef(item), name, type, hotX, hotY);
}

void CPIPreviewADMSuites::SetRGBColor(void* drawer, const TRGB16& colour)
{
    // A null drawer skips the call, here and in the drawing methods below.
    if (drawer)
        qelADMDrawerSuite5().SetRGBColor(static_cast<ADMDrawerRef>(drawer),
                                         ADMRGBColor{colour.red, colour.green, colour.blue});
}

void CPIPreviewADMSuites::DrawLine(void* drawer, const TPoint16& from, const TPoint16& to, float width,
                                   int32_t flags)
{
    if (drawer)
        qelADMDrawerSuite5().DrawLine(static_cast<ADMDrawerRef>(drawer), ADMPoint{from.v, from.h},
                                      ADMPoint{to.v, to.h}, width, flags);
}

void CPIPreviewADMSuites::DrawRect(void* drawer, const TRect16& rect, float width, int32_t flags)
{
    if (drawer)
        qelADMDrawerSuite5().DrawRect(static_cast<ADMDrawerRef>(drawer),
                                      ADMRect{rect.top, rect.left, rect.bottom, rect.right}, width, flags);
}

void CPIPreviewADMSuites::FillRect(void* drawer, const TRect16& rect)
{
    if (drawer)
        qelADMDrawerSuite5().FillRect(static_cast<ADMDrawerRef>(drawer),
                                      ADMRect{rect.top, rect.left, rect.bottom, rect.right});
}

void CPIPreviewADMSuites::SetADMColor(void* drawer, int32_t colour)
{
    // The number goes through as it is; its range is not checked here.
    if (drawer)
        qelADMDrawerSuite5().SetADMColor(static_cast<ADMDrawerRef>(drawer), static_cast<ADMColor>(colour));
}

void CPIPreviewADMSuites::Abort(void* tracker)
{
    if (tracker)
        qelADMTrackerSuite().Abort(static_cast<qelADMTracker*>(tracker));
}

void* CPIPreviewADMSuites::CreateTipWindow(void* control, const char* text)
{
    auto* item = static_cast<wxControl*>(control);
    // Null comes back without a control or basic suite, and the other tip methods accept that
    // null, so callers need not test it.
    return item && _basic ? _basic->CreateTipWindow(item, text) : nullptr;
}

void CPIPreviewADMSuites::SetTipWindowText(void* tip, const char* text)
{
    if (tip && _basic)
        _basic->SetTipWindowText(static_cast<wxWindow*>(tip), text);
}

void CPIPreviewADMSuites::RepositionTipWindowToMouse(void* tip)
{
    if (tip && _basic)
        _basic->RepositionTipWindowToMouse(static_cast<wxWindow*>(tip));
}

void CPIPreviewADMSuites::DestroyTipWindow(void* tip)
{
    if (tip && _basic)
        _basic->DestroyTipWindow(static_cast<wxWindow*>(tip));
}

void CPIPreviewADMSuites::ValueToString(double value, char* buffer, int32_t length, int32_t precision)
{
    if (_basic)
        _basic->ValueToString(float(value), buffer, length, 0, precision, false);
    else
        CPIPreviewADM::ValueToString(value, buffer, length, precision);
}
