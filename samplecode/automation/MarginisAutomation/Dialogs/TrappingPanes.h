#pragma once

// The panes of the trapping dialogs. The tolerance pair (a slider and a
// number field, both in percent 0 to 100, the settings holding 0 to 255)
// announce 16150 on a user's change and the slider 16151 while dragged;
// each shows what the other announces. The cell panes of the parameters
// grid edit one element of a trapping item (radius 0 to 50 pixels, shown in
// the display units; hardness 0 to 100 %; shape 1 round, 2 square; method
// 0 to 2) and announce 16155 with the element on a user's change; the fill
// button copies an element's four values within its item (16154 with the
// item) or to the same channel of every item (16153 with the settings, once
// per item). Every cell pane shows its element again on 16153, 16154 and
// 16155; the hardness, shape and method panes are shown only while the
// radius is not 0. Panes broadcast with their own listening off.

#include "EditTextPanes.h"
#include "ItemADMPane.h"
#include "MenuButtonPanes.h"
#include "SliderPanes.h"
#include "StaticTextPanes.h"
#include "ValuePanes.h"

#include <cstdint>

class CTrapping;
class CTrappingItem;
class CTrappingItemElement;
class wxDialog;

namespace trappingmsg {
constexpr int32_t kSelectRow = 16110, kRowSelected = 16111, kTolerance = 16150, kToleranceDrag = 16151,
                  kLive = 16152, kSettings = 16153, kItem = 16154, kElement = 16155, kUnits = 16156,
                  kHardness = 16157;
} // namespace trappingmsg

// The tolerance 0 to 255 in percent, halves away from zero (255 is 100, 128
// is 50, 1 is 0).
int32_t TolerancePercent(int32_t tolerance);

class TrappingSliderTolerancePane : public SliderPane {
public:
    TrappingSliderTolerancePane(qelADMItemSuite& suite, IADMItem item, int32_t percent);
    // A notice of the resource's slider, which the dialog manager gives the
    // dialog rather than the item.
    void Heard(IADMNotifier notifier) { Notify(notifier); }
    void NotifyValueMessage(long value) override;
    void ListenToMessage(int32_t message, void* data) override;

protected:
    void Notify(IADMNotifier notifier) override;
};

class TrappingETextTolerancePane : public EditTextIntValuePane {
public:
    TrappingETextTolerancePane(qelADMItemSuite& suite, IADMItem item, int32_t percent);
    void ListenToMessage(int32_t message, void* data) override;
};

// A swatch: a one-pixel frame in part colour 11 around the colour (three
// 16-bit components, black when made).
class ChannelColorPane : public ItemADMPane {
public:
    ChannelColorPane(qelADMItemSuite& suite, IADMItem item);
    void SetColor(uint16_t red, uint16_t green, uint16_t blue);
    const uint16_t* Color() const { return _color; }

protected:
    void Draw(IADMDrawer drawer) override;

private:
    uint16_t _color[3] = {0, 0, 0};
};

// A cell's frame in part colour 11, filled inside with a part colour (-1:
// not filled).
class UserFramePane : public ItemADMPane {
public:
    UserFramePane(qelADMItemSuite& suite, IADMItem item);
    void SetFillColor(int32_t index) { _fill = index; }
    int32_t FillColor() const { return _fill; }

protected:
    void Draw(IADMDrawer drawer) override;

private:
    int32_t _fill = -1;
};

class ChannelSizeETextPane : public ItemADMPane {
public:
    static constexpr int32_t kMaxRadius = 50;
    ChannelSizeETextPane(qelADMItemSuite& suite, IADMItem item, int32_t units, double resolution);
    void SetData(CTrappingItemElement* element);
    void ListenToMessage(int32_t message, void* data) override;
    int32_t Units() const { return _units; }

protected:
    void Notify(IADMNotifier notifier) override;

private:
    void _limits();
    CTrappingItemElement* _element = nullptr;
    int32_t _units;
    double _resolution;
};

class ChannelHardnessSliderPane : public SliderPane {
public:
    ChannelHardnessSliderPane(qelADMItemSuite& suite, IADMItem item);
    void SetData(CTrappingItemElement* element);
    void ListenToMessage(int32_t message, void* data) override;

protected:
    void Notify(IADMNotifier notifier) override;

private:
    CTrappingItemElement* _element = nullptr;
};

class ChannelHardnessSTextPane : public StaticTextPane {
public:
    ChannelHardnessSTextPane(qelADMItemSuite& suite, IADMItem item);
    void SetData(CTrappingItemElement* element);
    void ListenToMessage(int32_t message, void* data) override;

private:
    void _show(int64_t percent);
    CTrappingItemElement* _element = nullptr;
};

// The shape (entries 0 and 1: shapes 1 and 2, strings 16110 and 16111) and
// method (entries 0 to 2: methods 0 to 2, strings 16120 to 16122) buttons:
// one class, told which field it edits.
class ChannelChoiceMenuButtonPane : public PictureMenuButtonPane {
public:
    enum Field { kShape, kMethod };
    ChannelChoiceMenuButtonPane(qelADMItemSuite& suite, IADMItem item, Field field, int32_t pictureBase);
    void SetData(CTrappingItemElement* element);
    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void FillMenu();
    virtual void UpdateIcons();
    int32_t Checked() const { return _checked; }

private:
    int32_t _value() const;
    int32_t _entries() const { return _field == kShape ? 2 : 3; }
    Field _field;
    CTrappingItemElement* _element = nullptr;
    int32_t _checked = -1;
    int32_t _base;
};

class ChannelShapeMenuButtonPane : public ChannelChoiceMenuButtonPane {
public:
    ChannelShapeMenuButtonPane(qelADMItemSuite& suite, IADMItem item, int32_t base)
        : ChannelChoiceMenuButtonPane(suite, item, kShape, base)
    {
    }
};

class ChannelMethodMenuButtonPane : public ChannelChoiceMenuButtonPane {
public:
    ChannelMethodMenuButtonPane(qelADMItemSuite& suite, IADMItem item, int32_t base)
        : ChannelChoiceMenuButtonPane(suite, item, kMethod, base)
    {
    }
};

class ChannelFillMenuButtonPane : public PictureMenuButtonPane {
public:
    ChannelFillMenuButtonPane(qelADMItemSuite& suite, IADMItem item, int32_t pictureBase);
    void SetData(CTrappingItemElement* element);
    void NotifyMenuMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void FillMenu();

private:
    CTrappingItemElement* _element = nullptr;
};

// Font 2 on every item of the dialog, and on every item but a text edit
// the skin's text colour (part 29) and background (part 1).
void SkinTrappingItems(qelADMItemSuite& items, wxDialog* dialog);

// Copies radius, hardness, shape and method from one element to another.
void CopyTrappingValues(const CTrappingItemElement& from, CTrappingItemElement& to);
