#include "ColorSpectrumPanes.h"

#include "ColorPixel.h"
#include "ItemADMSkin.h"
#include "NOffscreen.h"
#include "PreviewPane.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32 kDown = 2, kDragged = 1, kUp = -2;
constexpr int kFramePart = 11;

// Halves away from zero, in single precision.
long roundHalfAway(float value)
{
    return long(std::lround(value));
}

void keepExtras(TSpectrumExtras& kept, char flag, const char* text2, short byte, char b1, char b2, char b3,
                char b4, const unsigned char* further)
{
    // The arguments may be the kept values themselves.
    TSpectrumExtras extras{};
    extras.flag = flag != 0 ? 1 : 0;
    if (text2)
        std::strncpy(extras.text, text2, sizeof extras.text - 1);
    extras.byte = uint8_t(byte);
    extras.bytes[0] = uint8_t(b1), extras.bytes[1] = uint8_t(b2), extras.bytes[2] = uint8_t(b3),
    extras.bytes[3] = uint8_t(b4);
    if (further)
        std::memcpy(extras.further, further, 4);
    else
        extras.further[0] = 255, extras.further[1] = extras.further[2] = extras.further[3] = 0;
    kept = extras;
}

void keepProfile(char out[256], const char* profile)
{
    out[0] = 0;
    if (profile && strnlen(profile, 256) < 256)
        std::strcpy(out, profile);
}

// The colour record's bytes and what UpdateData needs beside them.
struct Decoded {
    uint8_t colour[4];
    short space;
    char profile[TPixel::kProfileSize];
};

Decoded decode(const TPixel& pixel)
{
    Decoded d{};
    UColorSpectrum::Decode(pixel, d.colour);
    d.space = pixel.space;
    UColorPixel::ProfileOf(pixel, d.profile);
    return d;
}

void moveBy(ItemPane& pane, void* data, bool offset)
{
    const auto* point = static_cast<const int16_t*>(data); // vertical, horizontal
    if (offset)
        pane.DoOffset(point[1], point[0]);
    else
        pane.DoInflate(point[1], point[0]);
}

ADMRGBColor frameColour()
{
    return *GlobalsADMItem::ColorPart(kFramePart);
}

// The spectrum items write in the palette font and hear every event.
void prepareItem(qelADMItemSuite& suite, IADMItem item)
{
    if (item) {
        suite.SetFont(item, kADMPaletteFont);
        suite.SetMask(item, -1);
    }
}

// A pane of the source's kind over a copy of its item, with its messages.
template <class Pane> ItemPane* clonePane(Pane& source)
{
    IADMItem copy = source.CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new Pane(source.Suite(), copy, nullptr);
    pane->Copy(&source);
    return pane;
}

// The colour message: the pane's picture at the record's colour, with the
// fixed component and the extras the pane keeps.
template <class Pane>
void takePickerColour(Pane& pane, const TPixel& pixel, long fixed, TSpectrumExtras& extras)
{
    Decoded d = decode(pixel);
    char text[256] = {};
    std::memcpy(text, pixel.extraText, sizeof text - 1);
    pane.UpdateData(fixed, d.colour, d.space, d.profile, pixel.extra, text, char(extras.flag), extras.text,
                    extras.byte, char(extras.bytes[0]), char(extras.bytes[1]), char(extras.bytes[2]),
                    char(extras.bytes[3]), extras.further);
}

} // namespace

// ---- the field ----

ColorSpectrumPane::ColorSpectrumPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    prepareItem(suite, item);
}

ColorSpectrumPane::~ColorSpectrumPane()
{
    delete mDrawer;
}

int ColorSpectrumPane::Init()
{
    delete mDrawer;
    mDrawer = new CPIColorSpectrumGW;
    mInitialising = false;
    mTrackState = 0;
    mMarkVisible = true;
    mFixed = 0;
    mProfile[0] = 0;
    return 0;
}

ItemPane* ColorSpectrumPane::Clone()
{
    return clonePane(*this);
}

void ColorSpectrumPane::Copy(ColorSpectrumPane* source)
{
    ItemADMPane::Copy(source);
    mMsgOffset = source->mMsgOffset;
    mMsgInflate = source->mMsgInflate;
    mMsgSpare = source->mMsgSpare;
    mMsgPosition = source->mMsgPosition;
}

void ColorSpectrumPane::ChangeMessage(int oldMessage, int newMessage)
{
    for (int64_t* id : {&mMsgOffset, &mMsgInflate, &mMsgSpare, &mMsgPosition})
        if (*id == oldMessage)
            *id = newMessage;
}

void ColorSpectrumPane::Notify(IADMNotifier notifier)
{
    if (mInitialising)
        Init();
    ItemADMPane::Notify(notifier);
}

void ColorSpectrumPane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    if (message == mMsgOffset || message == mMsgInflate) {
        moveBy(*this, data, message == mMsgOffset);
    } else if (message == kMsgPickerColor) {
        takePickerColour(*this, *static_cast<const TPixel*>(data), long(mFixed), mExtras);
    }
}

void ColorSpectrumPane::BroadcastPositionMessage(long a, long b)
{
    int16_t point[2] = {int16_t(b - 1), int16_t(a - 1)}; // vertical, horizontal
    Announce(mMsgPosition, point);
}

void ColorSpectrumPane::UpdateMarkSelection(long h, long v)
{
    mMarkH = int16_t(h + 1);
    mMarkV = int16_t(v + 1);
}

void ColorSpectrumPane::UpdateData(long component, unsigned char* colour, short, char* profile, short value,
                                   char* text, char flag, char* text2, short byte, char b1, char b2, char b3,
                                   char b4, unsigned char* further)
{
    if (mInitialising)
        Init();
    UColorSpectrum::Axes axes{};
    if (!colour || !UColorSpectrum::Table(component, &axes))
        return; // no such fixed component: the pane keeps its colour
    mFixed = component;
    keepExtras(mExtras, flag, text2, byte, b1, b2, b3, b4, further);
    keepProfile(mProfile, profile);
    TSpectrumDrawData record{};
    UColorSpectrum::FieldData(component, colour, profile, text, value, mExtras, &record);
    UpdateMarkSelection(colour[axes.x], 255 - colour[axes.y]);
    ADMRect local{0, 0, 0, 0};
    Suite().GetLocalRect(GetItemRef(), &local);
    const qelTypes::VRect area{local.top, local.left, local.bottom - 2, local.right - 2};
    mDrawer->UpdateOffscreen(&area, &record, nullptr, 72);
    Suite().Update(GetItemRef());
    Suite().Invalidate(GetItemRef());
}

void ColorSpectrumPane::Draw(IADMDrawer drawer)
{
    if (mInitialising)
        Init();
    if (!Visible())
        return;
    BaseADMItem::Draw(drawer);
    qelADMDrawerSuite5 d;
    ADMRect l{0, 0, 0, 0};
    Suite().GetLocalRect(GetItemRef(), &l);
    d.SetRGBColor(drawer, frameColour());
    d.DrawRect(drawer, l, 1, 0);
    mDrawer->DrawOffscreen(int16_t(l.left + 1), int16_t(l.top + 1), drawer);
    NOffscreen* picture = mDrawer->GetOffscreen();
    if (!mMarkVisible || !picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        return;
    const float width = float(l.right - l.left), height = float(l.bottom - l.top);
    const long h = roundHalfAway(float(mMarkH) * width / 256.0f),
               v = roundHalfAway(float(mMarkV) * height / 256.0f);
    // The picture's pixel under the mark's centre (its rows lie bottom up).
    const long ph = std::clamp(h, 0L, long(picture->GetWidth()) - 1);
    const long pv = std::clamp(v, 0L, long(picture->GetHeight()) - 1);
    ADMRGBColor under{0, 0, 0};
    qelADMImageSuite2().GetPixel(picture, ADMPoint{int16(picture->GetHeight() - 1 - pv), int16(ph)}, &under);
    const int top = std::max({under.red, under.green, under.blue}) >> 8;
    const long brightness = long(std::floor(top * 100.0 / 255.0 + 0.5));
    d.SetADMColor(drawer, brightness > 59 ? 1 : 0);
    d.DrawOval(drawer, ADMRect{int16(v - 5), int16(h - 5), int16(v + 5), int16(h + 5)}, 1, 0);
}

bool ColorSpectrumPane::Track(IADMTracker tracker)
{
    if (!tracker)
        return BaseADMItem::Track(tracker);
    const int32 action = tracker->action;
    mTrackState = action == kDown ? 2 : action == kDragged ? 1 : action == kUp ? -2 : 0;
    IADMItem item = GetItemRef();
    if (action == kUp) {
        if (!mMarkVisible) {
            mMarkVisible = true;
            Suite().Update(item);
            Suite().Invalidate(item);
        }
        Announce(kMsgReleased, nullptr);
    } else if (action == kDown || action == kDragged) {
        ADMPoint point{0, 0};
        qelADMTrackerSuite().GetPoint(tracker, &point);
        ADMRect l{0, 0, 0, 0};
        Suite().GetLocalRect(item, &l);
        const float width = float(l.right - l.left), height = float(l.bottom - l.top);
        const long hx = std::clamp(roundHalfAway(float(point.h) / (width / 256.0f)), 1L, 256L);
        const long vy = std::clamp(roundHalfAway(float(point.v) / (height / 256.0f)), 1L, 256L);
        const bool changed = mMarkH != hx || mMarkV != vy;
        mMarkV = int16_t(vy);
        mMarkH = int16_t(hx);
        if (mMarkVisible) {
            mMarkVisible = false; // the spectrum unmarked while the mouse moves the mark
            Suite().Update(item);
            Suite().Invalidate(item);
        }
        if (changed)
            BroadcastPositionMessage(hx, vy);
    }
    PreviewPane::CursorSuite().SetCursor(item, Suite().GetPluginRef(item),
                                         mMarkVisible ? "Cursor_Picker_MouseUp" : "Cursor_Picker_MouseDown",
                                         "png", 9, 9);
    return BaseADMItem::Track(tracker);
}

// ---- the slider ----

ColorSliderSpectrumPane::ColorSliderSpectrumPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SliderPane(suite, item, userData)
{
    prepareItem(suite, item);
}

ColorSliderSpectrumPane::~ColorSliderSpectrumPane()
{
    delete mDrawer;
}

int ColorSliderSpectrumPane::Init()
{
    SliderPane::Init();
    delete mDrawer;
    mDrawer = new CPIColorSliderSpectrumGW;
    mInitialising = false;
    mFixed = 0;
    mProfile[0] = 0;
    return 0;
}

ItemPane* ColorSliderSpectrumPane::Clone()
{
    return clonePane(*this);
}

void ColorSliderSpectrumPane::Copy(ColorSliderSpectrumPane* source)
{
    SliderPane::Copy(source);
    mMsgOffset = source->mMsgOffset;
    mMsgInflate = source->mMsgInflate;
    mMsgRedraw = source->mMsgRedraw;
    mMsgHue = source->mMsgHue;
    mMsgSaturation = source->mMsgSaturation;
}

void ColorSliderSpectrumPane::ChangeMessage(int oldMessage, int newMessage)
{
    for (int64_t* id : {&mMsgOffset, &mMsgInflate, &mMsgRedraw, &mMsgHue, &mMsgSaturation})
        if (*id == oldMessage)
            *id = newMessage;
}

void ColorSliderSpectrumPane::Notify(IADMNotifier notifier)
{
    if (mInitialising)
        Init();
    ItemADMPane::Notify(notifier);
}

void ColorSliderSpectrumPane::ListenToMessage(int32_t message, void* data)
{
    if (mMsgRedraw != 0 && message == mMsgRedraw) {
        Suite().Invalidate(GetItemRef());
        return;
    }
    if (!data)
        return;
    if (message == mMsgOffset || message == mMsgInflate) {
        moveBy(*this, data, message == mMsgOffset);
    } else if (message == kMsgReleased) {
        mValue = *static_cast<const int64_t*>(data);
    } else if (message == ColorSpectrumPane::kMsgPickerColor) {
        takePickerColour(*this, *static_cast<const TPixel*>(data), long(mFixed), mExtras);
    }
}

void ColorSliderSpectrumPane::BroadcastPositionMessage(long a, long b)
{
    int64_t hue = std::clamp<int64_t>(std::lround(double(a + 255) * 359.0 / 255.0), 0, 359);
    int64_t saturation = std::clamp<int64_t>(100 - b, 0, 100);
    Announce(mMsgHue, &hue);
    Announce(mMsgSaturation, &saturation);
}

void ColorSliderSpectrumPane::UpdateData(long component, unsigned char* colour, short space, char* profile,
                                         short value, char* text, char flag, char* text2, short byte, char b1,
                                         char b2, char b3, char b4, unsigned char* further)
{
    if (mInitialising)
        Init();
    TSliderSpectrumDrawData record{};
    TSpectrumExtras extras{};
    keepExtras(extras, flag, text2, byte, b1, b2, b3, b4, further);
    if (!colour ||
        !UColorSpectrum::SliderData(component, colour, space, profile, text, value, extras, &record))
        return; // no such fixed component: the pane keeps its colour
    mFixed = component;
    mExtras = extras;
    keepProfile(mProfile, profile);
    ADMRect l{0, 0, 0, 0};
    Suite().GetLocalRect(GetItemRef(), &l);
    const qelTypes::VRect area{l.top + 2, l.left + 5, l.bottom - 13, l.right - 5};
    mDrawer->UpdateOffscreen(&area, &record, nullptr, 72);
    Suite().Update(GetItemRef());
    Suite().Invalidate(GetItemRef());
}

void ColorSliderSpectrumPane::Draw(IADMDrawer drawer)
{
    if (mInitialising)
        Init();
    if (!Visible())
        return;
    BaseADMItem::Draw(drawer);
    qelADMDrawerSuite5 d;
    ADMRect l{0, 0, 0, 0};
    Suite().GetLocalRect(GetItemRef(), &l);
    d.SetRGBColor(drawer, frameColour());
    d.DrawRect(drawer, ADMRect{int16(l.top + 1), int16(l.left + 4), int16(l.bottom - 12), int16(l.right - 4)},
               1, 0);
    mDrawer->DrawOffscreen(int16_t(l.left + 5), int16_t(l.top + 2), drawer);
    ItemADMSkin::DrawCustomSliderEnable(
        *this, drawer, IASRect{int16(l.bottom - 12), l.left, l.bottom, l.right}, 0, 255, int(mValue));
}

bool ColorSliderSpectrumPane::Track(IADMTracker tracker)
{
    if (!tracker)
        return BaseADMItem::Track(tracker);
    IADMItem item = GetItemRef();
    PreviewPane::CursorSuite().SetCursor(item, Suite().GetPluginRef(item), "Cursor_Move", "png", 6, 1);
    const int32 action = tracker->action;
    if (action == kDown || action == kDragged) {
        ADMPoint point{0, 0};
        qelADMTrackerSuite().GetPoint(tracker, &point);
        ADMRect l{0, 0, 0, 0};
        Suite().GetLocalRect(item, &l);
        const float step = float(l.right - l.left - 10) / 256.0f;
        long position = step > 0 ? roundHalfAway(float(point.h) / step) - 5 : 1;
        if (position <= 0)
            position = 1;
        mValue = std::clamp(position, 1L, 256L) - 1;
        Announce(kMsgMoving, &mValue);
        Suite().Update(item);
        Suite().Invalidate(item);
    } else if (action == kUp) {
        Announce(kMsgReleased, &mValue);
    }
    return BaseADMItem::Track(tracker);
}
