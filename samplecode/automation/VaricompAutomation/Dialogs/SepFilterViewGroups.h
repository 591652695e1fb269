#pragma once

// The filter editor groups of the separation dialog: one group a filter
// kind (and the saturation, level and intensity editors shared by several
// kinds), each owning the panes that edit that kind and keeping the plain
// dialog items that go with them (labels right-justified at construction),
// so that the tab pane moves, shows and hides them as one page. The filter
// never passes through a group: the separation-item list tells the panes
// (16163) and they read and write the filter themselves. A group acts only
// on its tab menu's choices (18201 with the entry's 32-bit index) and the
// intensity group also shows itself for the nine kinds with an intensity
// and hides itself for 'sMed' or no filter.
//
// Geometry: the bounds are the frame item's (hidden at construction, never
// shown); moving moves the frame and then everything else by the frame's
// actual displacement; growing and sizing do nothing; groups are not cloned.
//
// Curve panes get their curve, horizontal and vertical position messages
// (18260, 18261, 18262) renamed to the group's; each position text hears
// its curve pane, in degrees for the hue position and in percent for every
// other.
//
// The strips beside the curves (gradient bases, spectrum) get the plug-in's
// closed and open padlock images. Both palette grids are sized to 257 by
// 257 points in the display's scale and set to 16 columns laid out
// horizontally, several swatches selected at once, always one, nothing
// dragged or dropped; the palette group also takes the skin's colours.

#include "ItemPane.h"
#include "TChannelInfo.h"
#include "ADMHandles.h"
#include "qelADMDrawer.h"
#include "qelADMItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CContainerMarked;
class CLayout;
class CLayoutFillData;
class CMemoryController;
class CSeparation;
class EditTextIntValuePane;
class SepFilterChannelPopupPane;
class SepFilterColorIndexedIntensityPane;
class SepFilterColorIndexedPane;
class SepFilterColorProfilePane;
class SepFilterCurveBrightPane;
class SepFilterCurveHuePane;
class SepFilterCurveLevelPane;
class SepFilterCurveLightPane;
class SepFilterCurveSaturationPane;
class SepFilterETextIntensPane;
class SepFilterModePopupPane;
class SepFilterPaletteSliderIntensPane;
class SepFilterSeparationPopupPane;
class SepFilterSliderCMYPane;
class SepFilterSliderIntensityPane;
class SepFilterSliderMedianPane;
class SepGradientBasePane;
class SepSpectrumPane;
class StaticTextIntValuePane;

// What a palette grid is built over: its item, the memory controller, the
// marked container, the card layout, the layout fill data and a spare.
struct TViewContainerDDParams {
    IADMItem item = nullptr;
    CMemoryController* controller = nullptr;
    CContainerMarked* marked = nullptr;
    CLayout* layout = nullptr;
    CLayoutFillData* fill = nullptr;
    void* spare = nullptr;
};

class SepFilterViewGroup : public ItemPane {
public:
    static constexpr int32_t kMsgFilterSelected = 16163, kMsgMenuChoice = 18201;
    static constexpr int kUnitsPercent = 6, kUnitsDegrees = 7;

    ~SepFilterViewGroup() override;
    SepFilterViewGroup(const SepFilterViewGroup&) = delete;
    SepFilterViewGroup& operator=(const SepFilterViewGroup&) = delete;

    ItemPane* Clone() override { return nullptr; }
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dh, int dv) override;
    void DoInflate(int, int) override {}
    void DoMove(int h, int v) override;
    void DoSize(int, int) override {}
    void DoShow(unsigned char show) override;
    void DoHide() override;
    bool Visible() override { return _visible; }
    void ListenToMessage(int32_t message, void* data) override;

    // The owned panes in construction order, and the plain items.
    const std::vector<ItemPane*>& Panes() const { return _panes; }
    const std::vector<IADMItem>& PlainItems() const { return _plain; }
    IADMItem Frame() const { return _frame; }

protected:
    SepFilterViewGroup(qelADMItemSuite& items, IADMItem frame);
    // A tab-menu entry; false passes the message on to ItemPane.
    virtual bool MenuChoice(int32_t) { return false; }
    template <class P> P* Own(std::unique_ptr<P> pane)
    {
        _panes.push_back(pane.get());
        return pane.release();
    }
    void Plain(IADMItem item);
    void Label(IADMItem item);
    // The position text over the item for a curve pane's position message.
    StaticTextIntValuePane* PositionText(ItemPane* curve, IADMItem item, int message, int units);
    qelADMItemSuite& Items() const { return _items; }

    // Curve reset of the selection curves: one undo step, the mode switched
    // to 0, Reset(kind, data), the curve recomputed; the pane invalidated and
    // its curve message sent whether or not it had a curve. `hueData` is
    // read for kind 3 only.
    template <class Pane> void ResetCurve(Pane* pane, int32_t kind, bool hue, const int64_t* hueData = nullptr);
    // A selection curve over its histogram with its messages renamed, its
    // gradient base (with the padlock images) and its two position texts
    // (in percent) after their labels.
    template <class Pane, class Base>
    Pane* CurveWithTexts(IADMItem curve, IADMItem base, IADMItem label1, IADMItem text1, IADMItem label2,
                         IADMItem text2, const int (&messages)[3], unsigned long pixels, long double* histogram,
                         ADMIconRef locked, ADMIconRef unlocked, SepGradientBasePane** basePane);
    // Entries `low` and `low` + 1: the curve reset to 0 and to 100.
    template <class Pane> void ResetLowOrHigh(Pane* pane, int32_t index, int32_t low);

private:
    qelADMItemSuite& _items;
    IADMItem _frame;
    std::vector<ItemPane*> _panes;
    std::vector<IADMItem> _plain;
    bool _visible = true;
};

class SepFilterIntensityViewGroup : public SepFilterViewGroup {
public:
    SepFilterIntensityViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem slider, IADMItem text,
                                IADMItem label, IADMItem item, IADMItem popup, IADMItem label2);
    void ListenToMessage(int32_t message, void* data) override;
    SepFilterSliderIntensityPane* Slider() const { return _slider; }
    SepFilterETextIntensPane* Text() const { return _text; }
    SepFilterModePopupPane* Mode() const { return _mode; }

private:
    SepFilterSliderIntensityPane* _slider;
    SepFilterETextIntensPane* _text;
    SepFilterModePopupPane* _mode;
};

// The items of a curve editor with its gradient base and its two position
// texts with their labels.
struct TSepCurveItems {
    IADMItem curve = nullptr, base = nullptr;
    IADMItem labelH = nullptr, textH = nullptr, labelV = nullptr, textV = nullptr;
};

// HSL and HSB: the hue curve with its spectrum, then the lightness or
// brightness curve.
class SepFilterHueViewGroup : public SepFilterViewGroup {
public:
    SepFilterCurveHuePane* Hue() const { return _hue; }
    ItemPane* Second() const { return _second; }
    SepSpectrumPane* Spectrum() const { return _spectrum; }
    SepGradientBasePane* SecondBase() const { return _secondBase; }

protected:
    SepFilterHueViewGroup(qelADMItemSuite& items, IADMItem frame);
    // The hue pane with its spectrum, and the second curve pane of its
    // class with its gradient base, each with its position texts.
    template <class Second, class Base>
    void Build(const TSepCurveItems& hue, IADMItem spectrum, long spectrumPicture, const int (&hueMessages)[3],
               const TSepCurveItems& second, const int (&secondMessages)[3], ADMIconRef locked,
               ADMIconRef unlocked, unsigned long pixels, long double* hueHistogram, long double* secondHistogram);
    // Entries 0 to 3 act on the hue curve, 5 and 6 on the second one.
    bool MenuChoice(int32_t index) override;

    SepFilterCurveHuePane* _hue = nullptr;
    ItemPane* _second = nullptr;
    SepSpectrumPane* _spectrum = nullptr;
    SepGradientBasePane* _secondBase = nullptr;
    std::function<void(int32_t)> _resetSecond;
};

class SepFilterHSLViewGroup : public SepFilterHueViewGroup {
public:
    // Items 69; 31, 32 (+ picture 16010), 33, 34; labels and texts 57, 59,
    // 58, 60, 61, 63, 62, 64; the padlocks, histograms.
    SepFilterHSLViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem hueCurve, IADMItem spectrum,
                          long spectrumPicture, IADMItem lightCurve, IADMItem lightBase, IADMItem label1,
                          IADMItem text1, IADMItem label2, IADMItem text2, IADMItem label3, IADMItem text3,
                          IADMItem label4, IADMItem text4, ADMIconRef lockClosed, ADMIconRef lockOpen, unsigned long pixels,
                          long double* hueHistogram, long double* lightHistogram);
};

class SepFilterHSBViewGroup : public SepFilterHueViewGroup {
public:
    SepFilterHSBViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem hueCurve, IADMItem spectrum,
                          long spectrumPicture, IADMItem brightCurve, IADMItem brightBase, IADMItem label1,
                          IADMItem text1, IADMItem label2, IADMItem text2, IADMItem label3, IADMItem text3,
                          IADMItem label4, IADMItem text4, ADMIconRef lockClosed, ADMIconRef lockOpen, unsigned long pixels,
                          long double* hueHistogram, long double* brightHistogram);
};

class SepFilterCMYViewGroup : public SepFilterViewGroup {
public:
    SepFilterCMYViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem cyan, IADMItem magenta,
                          IADMItem yellow, IADMItem cyanText, IADMItem magentaText, IADMItem yellowText,
                          IADMItem label1, IADMItem label2, IADMItem label3, IADMItem item1, IADMItem item2,
                          IADMItem item3);
    SepFilterSliderCMYPane* Slider(int channel) const { return _sliders[channel]; }
    EditTextIntValuePane* Text(int channel) const { return _texts[channel]; }

protected:
    bool MenuChoice(int32_t index) override;

private:
    SepFilterSliderCMYPane* _sliders[3] = {};
    EditTextIntValuePane* _texts[3] = {};
};

// K: the lightness curve, then the saturation curve.
class SepFilterKViewGroup : public SepFilterViewGroup {
public:
    SepFilterKViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem lightCurve, IADMItem lightBase,
                        IADMItem saturationCurve, IADMItem saturationBase, IADMItem label1, IADMItem text1,
                        IADMItem label2, IADMItem text2, IADMItem label3, IADMItem text3, IADMItem label4,
                        IADMItem text4, ADMIconRef lockClosed, ADMIconRef lockOpen, unsigned long pixels,
                        long double* lightHistogram, long double* saturationHistogram);
    SepFilterCurveLightPane* Light() const { return _light; }
    SepFilterCurveSaturationPane* Saturation() const { return _saturation; }
    SepGradientBasePane* LightBase() const { return _lightBase; }
    SepGradientBasePane* SaturationBase() const { return _saturationBase; }

protected:
    bool MenuChoice(int32_t index) override;

private:
    SepFilterCurveLightPane* _light;
    SepFilterCurveSaturationPane* _saturation;
    SepGradientBasePane* _lightBase = nullptr;
    SepGradientBasePane* _saturationBase = nullptr;
};

class SepFilterWViewGroup : public SepFilterViewGroup {
public:
    SepFilterWViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem lightCurve, IADMItem lightBase,
                        IADMItem label1, IADMItem text1, IADMItem label2, IADMItem text2, ADMIconRef lockClosed,
                        ADMIconRef lockOpen, unsigned long pixels, long double* lightHistogram);
    SepFilterCurveLightPane* Light() const { return _light; }
    SepGradientBasePane* LightBase() const { return _lightBase; }

protected:
    bool MenuChoice(int32_t index) override;

private:
    SepFilterCurveLightPane* _light;
    SepGradientBasePane* _lightBase = nullptr;
};

class SepFilterChannelViewGroup : public SepFilterViewGroup {
public:
    SepFilterChannelViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem popup, IADMItem label,
                              const std::vector<TChannelInfo>* channels, int64_t excluded);
    SepFilterChannelPopupPane* Popup() const { return _popup; }

protected:
    bool MenuChoice(int32_t index) override;

private:
    SepFilterChannelPopupPane* _popup;
};

class SepFilterSeparationViewGroup : public SepFilterViewGroup {
public:
    SepFilterSeparationViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem popup, IADMItem label,
                                 CSeparation* set);
    SepFilterSeparationPopupPane* Popup() const { return _popup; }

protected:
    bool MenuChoice(int32_t index) override;

private:
    SepFilterSeparationPopupPane* _popup;
};

class SepFilterSaturationViewGroup : public SepFilterViewGroup {
public:
    SepFilterSaturationViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem saturationCurve,
                                 IADMItem saturationBase, IADMItem label1, IADMItem text1, IADMItem label2,
                                 IADMItem text2, ADMIconRef lockClosed, ADMIconRef lockOpen, unsigned long pixels,
                                 long double* saturationHistogram);
    SepFilterCurveSaturationPane* Saturation() const { return _saturation; }
    SepGradientBasePane* SaturationBase() const { return _saturationBase; }

protected:
    bool MenuChoice(int32_t index) override;

private:
    SepFilterCurveSaturationPane* _saturation;
    SepGradientBasePane* _saturationBase = nullptr;
};

class SepFilterLevelViewGroup : public SepFilterViewGroup {
public:
    SepFilterLevelViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem levelCurve, IADMItem picture1,
                            long picture1ID, IADMItem picture2, long picture2ID, IADMItem label1, IADMItem text1,
                            IADMItem label2, IADMItem text2);
    SepFilterCurveLevelPane* Level() const { return _level; }

protected:
    bool MenuChoice(int32_t index) override;

private:
    SepFilterCurveLevelPane* _level;
};

class SepFilterLABViewGroup : public SepFilterViewGroup {
public:
    SepFilterLABViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem label1, IADMItem slider,
                          IADMItem text, IADMItem label2, IADMItem colour, CSeparation* set);
    SepFilterColorProfilePane* Colour() const { return _colour; }

private:
    SepFilterColorProfilePane* _colour;
};

class SepFilterColorIndexedViewGroup : public SepFilterViewGroup {
public:
    SepFilterColorIndexedViewGroup(qelADMItemSuite& items, const TViewContainerDDParams& grid, IADMItem frame);
    SepFilterColorIndexedPane* Grid() const { return _grid; }

protected:
    // Entry 0: one undo step, then every palette colour deselected.
    bool MenuChoice(int32_t index) override;

private:
    SepFilterColorIndexedPane* _grid;
};

class SepFilterColorIndexedIntensityViewGroup : public SepFilterViewGroup {
public:
    SepFilterColorIndexedIntensityViewGroup(qelADMItemSuite& items, const TViewContainerDDParams& grid,
                                            IADMItem frame, IADMItem slider, IADMItem text, IADMItem label,
                                            IADMItem item);
    SepFilterColorIndexedIntensityPane* Grid() const { return _grid; }
    SepFilterPaletteSliderIntensPane* Slider() const { return _slider; }
    EditTextIntValuePane* Text() const { return _text; }

protected:
    // Entry 0: every colour of the filter back to its default intensity.
    bool MenuChoice(int32_t index) override;

private:
    SepFilterColorIndexedIntensityPane* _grid;
    SepFilterPaletteSliderIntensPane* _slider;
    EditTextIntValuePane* _text;
};

class SepFilterMedianViewGroup : public SepFilterViewGroup {
public:
    SepFilterMedianViewGroup(qelADMItemSuite& items, IADMItem frame, IADMItem label, IADMItem slider,
                             IADMItem text, CSeparation* set);
    SepFilterSliderMedianPane* Slider() const { return _slider; }

private:
    SepFilterSliderMedianPane* _slider;
};
