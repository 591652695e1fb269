#include "CPIPreviewADM.h"

TCurrentObject<CPIPreviewADM> CPIPreviewADM::sCurrent;

CPIPreviewADM::~CPIPreviewADM()
{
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

void CPIPreviewADM::DoAbort(void* tracker)
{
    if (sCurrent.current)
        sCurrent.current->Abort(tracker);
}
