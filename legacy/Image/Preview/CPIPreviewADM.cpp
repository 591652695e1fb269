/*
 * Forwards the preview components' dialog manager calls to one process-wide object. Each Do call
 * looks at sCurrent.current, passes its arguments on unchanged when an object is set, and
 * otherwise gives a neutral answer or does nothing, so components need no check of their own.
 * Number formatting is the exception: it works without a current object.
 */
#include "CPIPreviewADM.h"

#include <cstdio>

TCurrentObject<CPIPreviewADM> CPIPreviewADM::sCurrent;

CPIPreviewADM::~CPIPreviewADM()
{
    // Both slots are cleared, so neither a later call nor a restore can reach the destroyed
    // object. The saved object is not made current here; that takes RestoreTemporaryADM.
    if (sCurrent.current == this)
        sCurrent.current = nullptr;
    if (sCurrent.saved == this)
        sCurrent.saved = nullptr;
}

CPIPreviewADM::TPoint16 CPIPreviewADM::DoGetPoint(void* tracker)
{
    return sCurrent.current ? sCurrent.current->GetPoint(tracker) : TPoint16{0, 0};
}

bool CPIPreviewADM::DoTestAction(void* tracker, int32_t action)
{
    return sCurrent.current && sCurrent.current->TestAction(tracker, action);
}

bool CPIPreviewADM::DoTestModifier(void* tracker, uint32_t bits)
{
    return sCurrent.current && sCurrent.current->TestModifier(tracker, bits);
}

void CPIPreviewADM::DoSetCursor(void* control, const char* name, const char* type, int32_t hotX, int32_t hotY)
{
    if (sCurrent.current)
        sCurrent.current->SetCursor(control, name, type, hotX, hotY);
}

void CPIPreviewADM::DoSetRGBColor(void* drawer, const TRGB16& colour)
{
    if (sCurrent.current)
        sCurrent.current->SetRGBColor(drawer, colour);
}

void CPIPreviewADM::DoDrawLine(void* drawer, const TPoint16& from, const TPoint16& to, float width,
                               int32_t flags)
{
    if (sCurrent.current)
        sCurrent.current->DrawLine(drawer, from, to, width, flags);
}

void CPIPreviewADM::DoDrawRect(void* drawer, const TRect16& rect, float width, int32_t flags)
{
    if (sCurrent.current)
        sCurrent.current->DrawRect(drawer, rect, width, flags);
}

void CPIPreviewADM::DoFillRect(void* drawer, const TRect16& rect)
{
    if (sCurrent.current)
        sCurrent.current->FillRect(drawer, rect);
}

void CPIPreviewADM::DoSetADMColor(void* drawer, int32_t colour)
{
    if (sCurrent.current)
        sCurrent.current->SetADMColor(drawer, colour);
}

namespace {

void FormatValue(double value, char* buffer, int32_t length, int32_t precision)
{
    // Output is cut to the length, terminator included: 3.14159 at precision 2 gives 3.14, or 3.1
    // in a buffer of 4. A negative precision is raised to 0, since printf would take it as not
    // given and print six digits.
    if (buffer && length > 0)
        std::snprintf(buffer, size_t(length), "%.*f", precision < 0 ? 0 : int(precision), value);
}

} // namespace

void CPIPreviewADM::ValueToString(double value, char* buffer, int32_t length, int32_t precision)
{
    FormatValue(value, buffer, length, precision);
}

void CPIPreviewADM::DoAbort(void* tracker)
{
    if (sCurrent.current)
        sCurrent.current->Abort(tracker);
}

void* CPIPreviewADM::DoCreateTipWindow(void* control, const char* text)
{
    return sCurrent.current ? sCurrent.current->CreateTipWindow(control, text) : nullptr;
}

void CPIPreviewADM::DoSetTipWindowText(void* tip, const char* text)
{
    // DoCreateTipWindow can answer null, and the tip calls accept that handle and skip it.
    if (sCurrent.current && tip)
        sCurrent.current->SetTipWindowText(tip, text);
}

void CPIPreviewADM::DoRepositionTipWindowToMouse(void* tip)
{
    if (sCurrent.current && tip)
        sCurrent.current->RepositionTipWindowToMouse(tip);
}

void CPIPreviewADM::DoDestroyTipWindow(void* tip)
{
    if (sCurrent.current && tip)
        sCurrent.current->DestroyTipWindow(tip);
}

void CPIPreviewADM::DoValueToString(double value, char* buffer, int32_t length, int32_t precision)
{
    // Shares its helper with the base ValueToString, so the text matches that of an object which
    // does not override it.
    if (sCurrent.current)
        sCurrent.current->ValueToString(value, buffer, length, precision);
    else
        FormatValue(value, buffer, length, precision);
}
