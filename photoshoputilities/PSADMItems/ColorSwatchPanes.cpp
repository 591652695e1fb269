/*
 * Implements two colour swatches, a plain one and one that also takes part in drags, over a shared
 * template that keeps the colour in a layout item. Drawing lets that item render into an offscreen
 * picture, and the first Draw runs Init if nothing did before. A click reaches Notify, which opens
 * the picker; a picked colour is stored, redrawn and announced as a TPixel. A colour announced by
 * another pane takes the opposite way, through TakeAnnounced into the item.
 */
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
    // Seven characters are asked for and the eighth byte is forced to zero, so the text ends even
    // when ValueToString fills its whole share.
    char text[8] = {};
    qelADMBasicSuite4().ValueToString(value, text, 7, 0, 0, false);
    text[sizeof text - 1] = 0;
    return text;
}

} // namespace

template <class Base>
ColorSwatch<Base>::ColorSwatch(qelADMItemSuite& suite, IADMItem item, void* userData)
    : Base(suite, item, userData),
      _item(new CLayoutFilterColorItem(ItemPane::MemoryController(), nullptr, nullptr))
{
}

template <class Base> ColorSwatch<Base>::~ColorSwatch()
{
    // The swatch owns the item it made in its constructor.
    delete _item;
}

// Copies the message ids only; the colour in the other swatch's item is not taken over here.
template <class Base> void ColorSwatch<Base>::CopyMessages(const ColorSwatch& other)
{
    _msgOffset = other._msgOffset;
    _msgInflate = other._msgInflate;
    _msgColour = other._msgColour;
}

// Each id is compared by itself, so if two of them hold the old number, both change. A number that
// matches none is ignored.
template <class Base> void ColorSwatch<Base>::ChangeMessage(int oldID, int newID)
{
    for (int64_t* id : {&_msgOffset, &_msgInflate, &_msgColour})
        if (*id == oldID)
            *id = newID;
}

template <class Base> void ColorSwatch<Base>::InitSwatch(const std::string& borderColour)
{
    option(*_item, "NAME=", "Color");
    option(*_item, "BORDER_WIDTH=", "1");
    option(*_item, "BORDER_HEIGHT=", "1");
    option(*_item, "BORDER_COLOR=", borderColour);
    // Scaling comes before the bounds are written, so it does not act on the width and height that
    // are then read from the dialog item.
    _item->Scale(GlobalsADMItem::ScaleX());
    UpdateLayoutBounds();
    _initialising = false;
}

// Fits the layout item to the dialog item. A local rectangle from 0,0 to 40,18 gives WIDTH 40 and
// HEIGHT 18; TOP and LEFT stay 0 because the item is drawn into a picture with its own origin.
template <class Base> void ColorSwatch<Base>::UpdateLayoutBounds()
{
    ADMRect l{};
    this->Suite().GetLocalRect(this->GetItemRef(), &l);
    option(*_item, "TOP=", number(0));
    option(*_item, "LEFT=", number(0));
    option(*_item, "WIDTH=", number(float(l.right - l.left)));
    option(*_item, "HEIGHT=", number(float(l.bottom - l.top)));
}

template <class Base> void ColorSwatch<Base>::DoOffset(int dx, int dy)
{
    // The base must act first, since UpdateLayoutBounds reads the rectangle back from the dialog
    // item. The three methods below keep the same order.
    Base::DoOffset(dx, dy);
    UpdateLayoutBounds();
}

template <class Base> void ColorSwatch<Base>::DoInflate(int dw, int dh)
{
    Base::DoInflate(dw, dh);
    UpdateLayoutBounds();
}

template <class Base> void ColorSwatch<Base>::DoMove(int x, int y)
{
    Base::DoMove(x, y);
    UpdateLayoutBounds();
}

template <class Base> void ColorSwatch<Base>::DoSize(int width, int height)
{
    Base::DoSize(width, height);
    UpdateLayoutBounds();
}

template <class Base> void ColorSwatch<Base>::Draw(IADMDrawer drawer)
{
    // InitSwatch clears the flag, so this happens once at most, and before the visibility test.
    if (_initialising)
        this->Init();
    if (!this->Visible())
        return;
    Rect b{};
    this->GetBounds(&b);
    NOffscreen* picture = this->Offscreen().Update(b.right - b.left, b.bottom - b.top, 72);
    if (!picture)
        return;
    NDrawer* into = picture->BeginDrawer();
    into->Clear();
    _item->DrawSelf(into, 1);
    // The drawer is closed before the picture is put on the dialog, and it must be closed on each
    // path once BeginDrawer has been called.
    picture->EndDrawer(into);
    this->Offscreen().Draw(drawer, 0, 0, picture);
}

template <class Base>
template <class Colour>
short ColorSwatch<Base>::ReadColor(Colour* colour, short* space, char* profile, int size)
{
    uint8_t s = 0;
    char none[1] = {};
    // Without a profile buffer the name goes to a one-byte scratch with size 1, and the caller's
    // `size` is ignored.
    _item->GetFieldAsFilterColor(colour, &s, profile ? profile : none, profile ? size_t(size) : 1);
    if (space)
        *space = s;
    return s;
}

// Takes a colour sent by another pane. The message is passed on to ItemPane even when it was used
// here, and a colour message without data changes nothing.
template <class Base> void ColorSwatch<Base>::TakeAnnounced(int32_t message, void* data, bool withInks)
{
    if (message == _msgColour && data) {
        UColorPixel::ApplyToItem(*_item, *static_cast<const TPixel*>(data), withInks);
        this->Suite().Invalidate(this->GetItemRef());
    }
    ItemPane::ListenToMessage(message, data);
}

// The template bodies are in this file, so other files can link only against the bases
// instantiated here; a swatch over a further base needs its own line.
template class ColorSwatch<ItemADMPane>;
template class ColorSwatch<DragAndDropADMPane>;

ColorPane::ColorPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ColorSwatch(suite, item, userData)
{
}

// Null when the dialog item cannot be cloned; otherwise the caller gets a new pane over the copied
// item.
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
    CopyMessages(*other);
}

int ColorPane::Init()
{
    const ADMRGBColor* frame = GlobalsADMItem::ColorPart(11);
    // The high byte of each 16-bit channel is kept: 0xC0A0 becomes 0xC0.
    const unsigned char rgb[3] = {uint8_t(frame->red >> 8), uint8_t(frame->green >> 8),
                                  uint8_t(frame->blue >> 8)};
    InitSwatch("#" + NString::StringWithHex(rgb, 3));
    return 0;
}

// Stores and redraws the colour but does not announce it; a caller that wants listeners to know
// calls NotifyPushMessage afterwards.
void ColorPane::SetColor(unsigned char* colour, short space, char* profile, CProfileInfo* profileInfo,
                         CProofingInfo* proofingInfo)
{
    ColourItem().SetFieldAsFilterColor(colour, space, profile, profileInfo, proofingInfo);
    Suite().Invalidate(GetItemRef());
}

short ColorPane::GetColor(unsigned char* colour, short* space, char* profile, int size)
{
    return ReadColor(colour, space, profile, size);
}

void ColorPane::NotifyPushMessage()
{
    TPixel pixel;
    unsigned char bytes[4] = {};
    UColorPixel::FillFromItem(ColourItem(), pixel, bytes);
    // The pixel is a local, so its address is good only until this method returns; a listener that
    // needs it longer must copy it.
    Announce(ColourMessage(), &pixel);
}

void ColorPane::Notify(IADMNotifier notifier)
{
    qelADMNotifierSuite2 n;
    if (!n.IsNotifierType(notifier, "ADM User Changed Notifier"))
        return;
    // When the picker gives no new colour, there is neither a redraw nor an announcement.
    if (!UColorPixel::PickColor(ColourItem()))
        return;
    Suite().Invalidate(GetItemRef());
    NotifyPushMessage();
}

void ColorPane::ListenToMessage(int32_t message, void* data)
{
    TakeAnnounced(message, data, false);
}

ColorPaneDD::ColorPaneDD(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ColorSwatch(suite, item, userData)
{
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
    CopyMessages(*other);
}

int ColorPaneDD::Init()
{
    InitSwatch("#888888");
    return 0;
}

void ColorPaneDD::SetColor(float* colour, short space, char* profile, CProfileInfo* profileInfo,
                           CProofingInfo* proofingInfo)
{
    ColourItem().SetFieldAsFilterColor(colour, space, profile, profileInfo, proofingInfo);
    Suite().Invalidate(GetItemRef());
}

short ColorPaneDD::GetColor(float* colour, short* space, char* profile, int size)
{
    return ReadColor(colour, space, profile, size);
}

bool ColorPaneDD::IsInkEnable()
{
    return ColourItem().IsInkEnable();
}

// Null means that there are no levels and turns the ink display off, unlike SetInkColors, where
// null leaves everything as it was.
void ColorPaneDD::SetInkLevels(qelTypes::TRipInkLevels* levels)
{
    if (!levels) {
        ColourItem().SetInkEnable(false);
        return;
    }
    ColourItem().SetInkEnable(true);
    ColourItem().SetInkLevels(*levels);
}

void ColorPaneDD::GetInkLevels(qelTypes::TRipInkLevels* levels)
{
    if (levels)
        ColourItem().GetInkLevels(*levels);
}

void ColorPaneDD::SetInkColors(qelTypes::TRipInkColors* colours)
{
    if (colours)
        ColourItem().SetInkColors(*colours);
}

void ColorPaneDD::GetInkColors(qelTypes::TRipInkColors* colours)
{
    if (colours)
        ColourItem().GetInkColors(*colours);
}

void ColorPaneDD::NotifyPushMessage()
{
    TPixel pixel;
    float floats[4] = {};
    UColorPixel::FillFromItem(ColourItem(), pixel, floats);
    Announce(ColourMessage(), &pixel);
}

bool ColorPaneDD::Track(IADMTracker tracker)
{
    // A gesture taken by the drag handling ends here, so dragging a colour does not also open the
    // picker.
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
        picked = UColorPixel::PickColor(ColourItem());
    } catch (...) {
        // If the flag stayed set after an exception, no swatch of this class could open the picker
        // again, so it is cleared before the exception goes on.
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
    TakeAnnounced(message, data, true);
}

int16_t ColorPaneDD::AddFlavors(CDataContainer* object, unsigned short, Point, int, void*, void*)
{
    return UColorSwatchFlavors::AddFlavors(object, ColourItem());
}

bool ColorPaneDD::IsAvailableFlavor(DragAndDropADMPane* source, CDataContainer* object, unsigned short, Point)
{
    // A swatch refuses its own drag, so dropping a colour back where it came from changes nothing.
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
    // A drop without levels passes null and switches the ink display off, so the new colour is not
    // shown with the old levels. Without ink colours, the next call keeps the present ones.
    SetInkLevels(drop.haveLevels ? &drop.levels : nullptr);
    SetInkColors(drop.haveColours ? &drop.colours : nullptr);
    // The announcement comes last and once, when colour and inks are all in place. ApplyDrop makes
    // the same changes to an item but neither redraws nor announces, hence the setters here.
    NotifyPushMessage();
    return 0;
}
