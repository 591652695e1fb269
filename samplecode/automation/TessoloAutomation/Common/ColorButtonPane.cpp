/*
 * Holds one colour, draws it and passes it on to listeners. SetColor, the first Draw and a user's
 * click all go through NotifyPushMessage, so listeners get the current colour whichever way it
 * came about. The picker works with 8 bits a component while the stored colour has 16, so Notify
 * converts in both directions.
 */
#include "ColorButtonPane.h"

#include "ButtonPaneSupport.h"
#include "GlobalsADMItem.h"
#include "NDrawer.h"
#include "UPSColorPickerDialog.h"

ColorButtonPane::ColorButtonPane(qelADMItemSuite& suite, IADMItem item, const ADMRGBColor& colour, void* userData)
    : ItemADMPane(suite, item, userData), _colour(colour)
{
}

ColorButtonPane::~ColorButtonPane() = default;

// The clone starts with _firstDraw set, since Copy leaves that flag alone, and so announces its
// colour at its own first drawing. Answers null when the item cannot be cloned.
ItemPane* ColorButtonPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorButtonPane(Suite(), copy, _colour, GetUserData());
    pane->Copy(this);
    return pane;
}

void ColorButtonPane::Copy(ColorButtonPane* source)
{
    if (!source)
        return;
    ItemADMPane::Copy(source);
    _colour = source->_colour;
}

void ColorButtonPane::HighBytes(const ADMRGBColor& colour, unsigned char rgb[3])
{
    rgb[0] = static_cast<unsigned char>(colour.red >> 8);
    rgb[1] = static_cast<unsigned char>(colour.green >> 8);
    rgb[2] = static_cast<unsigned char>(colour.blue >> 8);
}

void ColorButtonPane::NotifyPushMessage()
{
    // Listeners get the address of a copy, so writing through it cannot change _colour.
    ADMRGBColor sent = _colour;
    Announce(kMsgColor, &sent);
}

void ColorButtonPane::SetColor(const ADMRGBColor& colour)
{
    _colour = colour;
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
    NotifyPushMessage();
}

void ColorButtonPane::GetColor(ADMRGBColor* colour) const
{
    if (colour)
        *colour = _colour;
}

int ColorButtonPane::Init()
{
    NotifyPushMessage();
    _firstDraw = false;
    return 0;
}

void ColorButtonPane::Draw(IADMDrawer drawer)
{
    // Comes before the checks below, so the colour is announced even when the item is hidden or
    // there is no drawer.
    if (_firstDraw)
        Init();
    if (!drawer || !GetItemRef() || !Visible())
        return;
    ADMRect local{};
    Suite().GetLocalRect(GetItemRef(), &local);
    NRect<long> frame;
    frame.top = local.top, frame.left = local.left, frame.bottom = local.bottom, frame.right = local.right;
    const ADMRGBColor line = *GlobalsADMItem::ColorPart(11);
    drawer->SetRGBColor(NRGBColor(line.red, line.green, line.blue));
    drawer->DrawRect(frame, 1.0, 0);
    NRect<long> inside = frame;
    inside.top += 1, inside.left += 1, inside.bottom -= 1, inside.right -= 1;
    drawer->SetRGBColor(NRGBColor(_colour.red, _colour.green, _colour.blue));
    drawer->FillRect(inside);
}

void ColorButtonPane::Notify(IADMNotifier notifier)
{
    if (!buttonpane::IsUserChange(notifier)) {
        ItemADMPane::Notify(notifier);
        return;
    }
    // The picker reads and writes four components.
    unsigned char rgb[4] = {};
    HighBytes(_colour, rgb);
    // An answer of 0 means a colour was picked. Its low bytes become zero: 0x12FF opens the picker
    // at 0x12 and, accepted unchanged, is stored as 0x1200.
    if (UPSColorPicker::PickColor(rgb, 0, nullptr) == 0) {
        _colour.red = uint16_t(rgb[0] * 256);
        _colour.green = uint16_t(rgb[1] * 256);
        _colour.blue = uint16_t(rgb[2] * 256);
    }
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
    NotifyPushMessage();
}
