#include "ColorSwatchPanes.h"

#include "CDataContainer.h"
#include "CLayoutFilterColorItem.h"
#include "ColorPixel.h"
#include "ColorSwatchFlavors.h"
#include "GlobalsADMItem.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "NString.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMTracker.h"

#include <cstring>
#include <string>

namespace {

void option(CLayoutFilterColorItem& item, const char* name, const std::string& value)
{
    item.SetOptionValue(name, value.c_str(), long(value.size()), nullptr);
}

std::string number(float value)
{
    char text[8] = {};
    qelADMBasicSuite4().ValueToString(value, text, 7, 0, 0, false);
    text[sizeof text - 1] = 0;
    return text;
}

} // namespace

ColorPane::ColorPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData),
      _item(new CLayoutFilterColorItem(ItemPane::MemoryController(), nullptr, nullptr))
{
}

ColorPane::~ColorPane()
{
    delete _item;
}

ItemPane* ColorPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorPane(Suite(), copy, nullptr);
    pane->Copy(this);
    return pane;
}

void ColorPane::Copy(ColorPane* other)
{
    ItemADMPane::Copy(other);
    _msgOffset = other->_msgOffset;
    _msgInflate = other->_msgInflate;
    _msgColour = other->_msgColour;
}

void ColorPane::ChangeMessage(int oldID, int newID)
{
    for (int64_t* id : {&_msgOffset, &_msgInflate, &_msgColour})
        if (*id == oldID)
            *id = newID;
}

int ColorPane::Init()
{
    option(*_item, "NAME=", "Color");
    option(*_item, "BORDER_WIDTH=", "1");
    option(*_item, "BORDER_HEIGHT=", "1");
    const ADMRGBColor* frame = GlobalsADMItem::ColorPart(11);
    const unsigned char rgb[3] = {uint8_t(frame->red >> 8), uint8_t(frame->green >> 8),
                                  uint8_t(frame->blue >> 8)};
    option(*_item, "BORDER_COLOR=", "#" + NString::StringWithHex(rgb, 3));
    _item->Scale(GlobalsADMItem::ScaleX());
    UpdateLayoutBounds();
    _initialising = false;
    return 0;
}

void ColorPane::UpdateLayoutBounds()
{
    ADMRect l{};
    Suite().GetLocalRect(GetItemRef(), &l);
    option(*_item, "TOP=", number(0));
    option(*_item, "LEFT=", number(0));
    option(*_item, "WIDTH=", number(float(l.right - l.left)));
    option(*_item, "HEIGHT=", number(float(l.bottom - l.top)));
}

void ColorPane::DoOffset(int dx, int dy)
{
    ItemADMPane::DoOffset(dx, dy);
    UpdateLayoutBounds();
}

void ColorPane::DoInflate(int dw, int dh)
{
    ItemADMPane::DoInflate(dw, dh);
    UpdateLayoutBounds();
}

void ColorPane::DoMove(int x, int y)
{
    ItemADMPane::DoMove(x, y);
    UpdateLayoutBounds();
}

void ColorPane::DoSize(int width, int height)
{
    ItemADMPane::DoSize(width, height);
    UpdateLayoutBounds();
}

void ColorPane::Draw(IADMDrawer drawer)
{
    if (_initialising)
        Init();
    if (!Visible())
        return;
    Rect b{};
    GetBounds(&b);
    NOffscreen* picture = Offscreen().Update(b.right - b.left, b.bottom - b.top, 72);
    if (!picture)
        return;
    NDrawer* into = picture->BeginDrawer();
    into->Clear();
    _item->DrawSelf(into, 1);
    picture->EndDrawer(into);
    Offscreen().Draw(drawer, 0, 0, picture);
}

void ColorPane::SetColor(unsigned char* colour, short space, char* profile, CProfileInfo* profileInfo,
                         CProofingInfo* proofingInfo)
{
    _item->SetFieldAsFilterColor(colour, space, profile, profileInfo, proofingInfo);
    Suite().Invalidate(GetItemRef());
}

short ColorPane::GetColor(unsigned char* colour, short* space, char* profile, int size)
{
    uint8_t s = 0;
    char none[1] = {};
    _item->GetFieldAsFilterColor(colour, &s, profile ? profile : none, profile ? size_t(size) : 1);
    if (space)
        *space = s;
    return s;
}

void ColorPane::NotifyPushMessage()
{
    TPixel pixel;
    unsigned char bytes[4] = {};
    UColorPixel::FillFromItem(*_item, pixel, bytes);
    Announce(_msgColour, &pixel);
}

void ColorPane::Notify(IADMNotifier notifier)
{
    qelADMNotifierSuite2 n;
    if (!n.IsNotifierType(notifier, "ADM User Changed Notifier"))
        return;
    if (!UColorPixel::PickColor(*_item))
        return;
    Suite().Invalidate(GetItemRef());
    NotifyPushMessage();
}

void ColorPane::ListenToMessage(int32_t message, void* data)
{
    if (message == _msgColour && data) {
        UColorPixel::ApplyToItem(*_item, *static_cast<const TPixel*>(data), false);
        Suite().Invalidate(GetItemRef());
    }
    ItemPane::ListenToMessage(message, data);
}

ColorPaneDD::ColorPaneDD(qelADMItemSuite& suite, IADMItem item, void* userData)
    : DragAndDropADMPane(suite, item, userData),
      _item(new CLayoutFilterColorItem(ItemPane::MemoryController(), nullptr, nullptr))
{
}

ColorPaneDD::~ColorPaneDD()
{
    delete _item;
}

ItemPane* ColorPaneDD::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new ColorPaneDD(Suite(), copy, nullptr);
    pane->Copy(this);
    return pane;
}

void ColorPaneDD::Copy(ColorPaneDD* other)
{
    DragAndDropADMPane::Copy(other);
    _msgOffset = other->_msgOffset;
    _msgInflate = other->_msgInflate;
    _msgColour = other->_msgColour;
}

void ColorPaneDD::ChangeMessage(int oldID, int newID)
{
    for (int64_t* id : {&_msgOffset, &_msgInflate, &_msgColour})
        if (*id == oldID)
            *id = newID;
}

int ColorPaneDD::Init()
{
    option(*_item, "NAME=", "Color");
    option(*_item, "BORDER_WIDTH=", "1");
    option(*_item, "BORDER_HEIGHT=", "1");
    option(*_item, "BORDER_COLOR=", "#888888");
    _item->Scale(GlobalsADMItem::ScaleX());
    UpdateLayoutBounds();
    _initialising = false;
    return 0;
}

void ColorPaneDD::UpdateLayoutBounds()
{
    ADMRect l{};
    Suite().GetLocalRect(GetItemRef(), &l);
    option(*_item, "TOP=", number(0));
    option(*_item, "LEFT=", number(0));
    option(*_item, "WIDTH=", number(float(l.right - l.left)));
    option(*_item, "HEIGHT=", number(float(l.bottom - l.top)));
}

void ColorPaneDD::DoOffset(int dx, int dy)
{
    DragAndDropADMPane::DoOffset(dx, dy);
    UpdateLayoutBounds();
}

void ColorPaneDD::DoInflate(int dw, int dh)
{
    DragAndDropADMPane::DoInflate(dw, dh);
    UpdateLayoutBounds();
}

void ColorPaneDD::DoMove(int x, int y)
{
    DragAndDropADMPane::DoMove(x, y);
    UpdateLayoutBounds();
}

void ColorPaneDD::DoSize(int width, int height)
{
    DragAndDropADMPane::DoSize(width, height);
    UpdateLayoutBounds();
}

void ColorPaneDD::Draw(IADMDrawer drawer)
{
    if (_initialising)
        Init();
    if (!Visible())
        return;
    Rect b{};
    GetBounds(&b);
    NOffscreen* picture = Offscreen().Update(b.right - b.left, b.bottom - b.top, 72);
    if (!picture)
        return;
    NDrawer* into = picture->BeginDrawer();
    into->Clear();
    _item->DrawSelf(into, 1);
    picture->EndDrawer(into);
    Offscreen().Draw(drawer, 0, 0, picture);
}

void ColorPaneDD::SetColor(float* colour, short space, char* profile, CProfileInfo* profileInfo,
                           CProofingInfo* proofingInfo)
{
    _item->SetFieldAsFilterColor(colour, space, profile, profileInfo, proofingInfo);
    Suite().Invalidate(GetItemRef());
}

short ColorPaneDD::GetColor(float* colour, short* space, char* profile, int size)
{
    uint8_t s = 0;
    char none[1] = {};
    _item->GetFieldAsFilterColor(colour, &s, profile ? profile : none, profile ? size_t(size) : 1);
    if (space)
        *space = s;
    return s;
}

bool ColorPaneDD::IsInkEnable()
{
    return _item->IsInkEnable();
}

void ColorPaneDD::SetInkLevels(qelTypes::TRipInkLevels* levels)
{
    if (!levels) {
        _item->SetInkEnable(false);
        return;
    }
    _item->SetInkEnable(true);
    _item->SetInkLevels(*levels);
}

void ColorPaneDD::GetInkLevels(qelTypes::TRipInkLevels* levels)
{
    if (levels)
        _item->GetInkLevels(*levels);
}

void ColorPaneDD::SetInkColors(qelTypes::TRipInkColors* colours)
{
    if (colours)
        _item->SetInkColors(*colours);
}

void ColorPaneDD::GetInkColors(qelTypes::TRipInkColors* colours)
{
    if (colours)
        _item->GetInkColors(*colours);
}

void ColorPaneDD::NotifyPushMessage()
{
    TPixel pixel;
    float floats[4] = {};
    UColorPixel::FillFromItem(*_item, pixel, floats);
    Announce(_msgColour, &pixel);
}

bool ColorPaneDD::Track(IADMTracker tracker)
{
    if (DragAndDropTrack(tracker))
        return false;
    if (tracker && tracker->action == -2 && _trackEnabled)
        Suite().SendNotify(GetItemRef(), "ADM User Changed Notifier");
    return DragAndDropADMPane::Track(tracker);
}

void ColorPaneDD::Notify(IADMNotifier notifier)
{
    qelADMNotifierSuite2 n;
    if (!n.IsNotifierType(notifier, "ADM User Changed Notifier"))
        return;
    // One picker at a time, whichever swatch was clicked.
    if (!_trackEnabled || sPicking)
        return;
    sPicking = true;
    bool picked = false;
    try {
        picked = UColorPixel::PickColor(*_item);
    } catch (...) {
        sPicking = false;
        throw;
    }
    sPicking = false;
    if (!picked)
        return;
    Suite().Invalidate(GetItemRef());
    NotifyPushMessage();
}

void ColorPaneDD::ListenToMessage(int32_t message, void* data)
{
    if (message == _msgColour && data) {
        UColorPixel::ApplyToItem(*_item, *static_cast<const TPixel*>(data), true);
        Suite().Invalidate(GetItemRef());
    }
    ItemPane::ListenToMessage(message, data);
}

int16_t ColorPaneDD::AddFlavors(CDataContainer* object, unsigned short, Point, int, void*, void*)
{
    return UColorSwatchFlavors::AddFlavors(object, *_item);
}

bool ColorPaneDD::IsAvailableFlavor(DragAndDropADMPane* source, CDataContainer* object, unsigned short, Point)
{
    return source != this && object && UColorSwatchFlavors::IsAvailableFlavor(object);
}

int16_t ColorPaneDD::ReciveFlavors(DragAndDropADMPane* source, CDataContainer* object,
                                   unsigned short modifiers, Point)
{
    if (source == this || !object)
        return 0;
    UColorSwatchFlavors::TDrop drop{};
    if (!UColorSwatchFlavors::ReadFlavors(object, modifiers, drop))
        return 0;
    SetColor(drop.colour, drop.space, drop.profile, nullptr, nullptr);
    SetInkLevels(drop.haveLevels ? &drop.levels : nullptr);
    SetInkColors(drop.haveColours ? &drop.colours : nullptr);
    NotifyPushMessage();
    return 0;
}
