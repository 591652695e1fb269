#pragma once

// ColorLibraryFindColorBtnPane: the colour swatch of the colour library
// search bar. It holds the search colour (always Lab: L*, a*, b* and a
// fourth component that travels with it; (50, 0, 0, 0) and not set at
// first), is shown only while the chosen search field holds colours or
// gradients (kinds 100 to 141), and shows the difference between the
// search colour and the first selected record of the active library as
// "<method> %.2f " (dE, CMC1, CMC2, CIEa, CIEt by UColorDelta::sMethod).
//
// A click (while shown, one at a time) takes a new colour: with Option and
// a ready spectrophotometer one measured spot (after a calibration when
// the mode needs one; the read count is the instrument's option 4, or 1),
// otherwise the colour picker. A new colour is reported as 17428 with the
// colour; a failed or cancelled dialog changes nothing.
//
// Drops (never its own) take the colour flavour of the highest space code
// present, else a gradient's first colour ('r' before 'g' with Option);
// drags give 'fLab' and the empty profile 'fvPf' under the name "Color".
//
// Messages: 17412 the chosen field; 17415, 17416 the active library;
// 17417, 17418 the first library of the list; 17419 reports the colour
// again; 17424, 17425 clear it (and report null); 17431 the selection changed.

#include "DragAndDropADMPane.h"
#include "NString.h"

#include "Fbl.h"
#include <qelsdk/SPPlugins.h>

#include <cstdint>

class CContainerMarked;

class ColorLibraryFindColorBtnPane : public DragAndDropADMPane {
public:
    static constexpr int16_t kSpaceLab = 3, kSpaceGray = 4;

    ColorLibraryFindColorBtnPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ColorLibraryFindColorBtnPane() override;

    virtual void NotifyPushMessage();
    virtual bool GetShowStatus() { return _shown; }
    virtual void ClearValue();
    virtual void SetColor(const float* colour, short space, NString profile);
    virtual void GetColor(float* colour, short* space, NString* profile);
    virtual void SetField(const char* name);
    void ListenToMessage(int32_t message, void* data) override;
    void UpdateDeltaE();

    int16_t AddFlavors(CDataContainer* object, unsigned short modifiers, Point point, int index, void* data1,
                       void* data2) override;
    bool IsAvailableFlavor(DragAndDropADMPane* source, CDataContainer* object, unsigned short modifiers,
                           Point point) override;
    int16_t ReciveFlavors(DragAndDropADMPane* source, CDataContainer* object, unsigned short modifiers,
                          Point point) override;

    bool ColorSet() const { return _colorSet != nullptr; }
    bool DifferenceShown() const { return _differenceShown; }
    const char* DifferenceText() const { return _difference; }
    const float* SearchColor() const { return _color; }
    float DisplayGrey() const { return _grey[0]; }
    // The swatch's 8-bit Lab paint of the search colour.
    static void PaintBytes(const float* lab, unsigned char* bytes);
    // Handles a click's release as the user's (the Option modifier given).
    void Click(bool option);

    SPPluginRef mPlugin = nullptr;

protected:
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    // The measuring front and the picker; 0 when a colour was returned.
    virtual bool SpectroReady();
    virtual bool SpectroCalibrated();
    virtual int16_t SpectroCalibrate();
    virtual int16_t SpectroMeasureSpot(float* lab, int32_t reads);
    virtual int16_t PickColor(float* colour, short* space, char* profile);

private:
    void _takeLibrary(CContainerMarked* library);
    void _setShown(bool shown);
    void _recomputeGrey();
    void _redraw();

    CContainerMarked* _library = nullptr;
    fbl::smart_ptr<fbl::I_Table> _table;
    float _color[4] = {50, 0, 0, 0};
    float _grey[4] = {};
    float* _colorSet = nullptr;
    bool _shown = false;
    bool _differenceShown = false;
    char _difference[256] = {};
    char _field[256] = {};
    static inline bool sTrackBusy = false;
};
