#pragma once

// The editors of an indexed-colour filter ('sCID'): the document's palette
// shown as a grid of swatches (a view over the palette's marked container;
// mark 1 selected).
//
// SepFilterColorIndexedPane edits which palette colours belong to the
// filter: selecting a swatch adds a copy of its entry to the filter's
// colour list (one undo step, none when the colour is there already),
// deselecting removes every colour equal to it; the eyedropper over the
// source preview (16241, 16242) adds the nearest palette colour with Shift
// (0x20), removes it with Shift and Option (0x80), and without Shift makes
// it blink until the button is released (16243).
// SepFilterColorIndexedIntensityPane edits intensities: the palette
// colours of the filter carry mark 2 (their tick), the user selects
// swatches and sets their intensity from the palette intensity slider
// (16662, a percentage: 255 - round(p x 255 / 100)); the separation's spot
// and contrast (16123) and the filter's intensity (16200) are copied to
// every palette entry. Selecting announces 16670 with the entry, a
// deselection 16671 with the number of entries selected. Up and Down move
// the selection, Home, End, Page Up and Page Down scroll.
//
// Colours are compared by their first three bytes (R, G, B). Both panes
// announce 16661 with the filter's colour list whenever they change it;
// undo goes to the separation owning the filter. A blinking entry flips
// its inverted flag every 250 ms on the item's timer.

#include "CCommander.h"
#include "CPIEyedropperComponent.h"
#include "ViewContainerPaneDD.h"

#include <cstdint>

class CColorIndexed;
class CColorIndexedItem;
class CSeparation;
class CSeparationFilter;

// What both panes share: the filter bound, its colour list, the undo
// forwarding and the blink.
class SepFilterColorIndexedBase : public ViewContainerPaneDD, public CCommander {
public:
    static constexpr int32_t kMsgSeparationSelected = 16113, kMsgColorBaseChanged = 16122,
                             kMsgFilterSelected = 16163, kMsgPickDown = 16241, kMsgPickDrag = 16242,
                             kMsgPickUp = 16243, kMsgColors = 16661;
    static constexpr uint64_t kSelected = 1;
    static constexpr uint64_t kShift = 0x20, kOption = 0x80;
    static constexpr unsigned long kBlinkMilliseconds = 250;

    ~SepFilterColorIndexedBase() override;

    void NotifyDBLClickMessage(TViewItemInfo* info) override;
    void NotifyDataChangesMessage(TViewItemInfo* info) override;
    int16_t SaveState(unsigned char clearRedo) override;
    int16_t RemoveState() override;
    void EmptyRedo() override;

    virtual void SelectCLUTColors() = 0;
    virtual void BlinkItemStartTimer(int index);
    virtual void BlinkItemStopTimer();
    bool ObeyCommand(int32_t command, void* data) override;
    virtual void DeselectAll() = 0;

    CSeparationFilter* Filter() const { return _filter; }
    CSeparation* UndoSeparation() const { return _undo; }
    CColorIndexed* Colors() const { return _colors; }
    CColorIndexed* Palette();
    wxTimer* BlinkTimer() const { return _blinkTimer; }
    int BlinkIndex() const { return _blinkIndex; }

protected:
    SepFilterColorIndexedBase(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                              CContainerMarked* palette, CLayout* layout, CLayoutFillData* fill,
                              void* userData);
    void Draw(IADMDrawer drawer) override;
    // The filter, its undo separation and colour list; true for an
    // indexed-colour filter.
    bool Attach(CSeparationFilter* filter);
    // The nearest palette index of an eyedropper pick, -1 without an
    // indexed-colour filter or a palette entry.
    int PickedIndex(const CPIEyedropperComponent::TSample* pick);
    // Whether the colour list holds a colour equal to the entry's.
    bool Holds(CColorIndexedItem* entry);
    void ClearMarks(uint64_t bits);
    void Redraw();
    static unsigned char BlinkItemTimerProc(wxControl* item, wxTimer* timer);

private:
    void _tick();

    CSeparationFilter* _filter = nullptr;
    CSeparation* _undo = nullptr;
    CColorIndexed* _colors = nullptr;
    wxTimer* _blinkTimer = nullptr;
    int _blinkIndex = -1;
    CColorIndexedItem* _blinkEntry = nullptr;
    int _ticks = 0;
};

class SepFilterColorIndexedPane : public SepFilterColorIndexedBase {
public:
    SepFilterColorIndexedPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                              CContainerMarked* palette, CLayout* layout, CLayoutFillData* fill,
                              void* userData = nullptr);

    void NotifySelectMessage(int index) override;
    void NotifyDeselectMessage(int index) override;
    void NotifyRightClickMessage(TViewItemInfo* info) override;
    void ListenToMessage(int32_t message, void* data) override;
    void SelectCLUTColors() override;
    void DeselectAll() override;

    // The index of the palette colour nearest to (r, g, b): an exact one at
    // once, else the first of the smallest squared distance; -1 without a
    // palette or entries.
    static int GetNearestColorIndex(uint8_t red, uint8_t green, uint8_t blue, CColorIndexed* palette);
};

class SepFilterColorIndexedIntensityPane : public SepFilterColorIndexedBase {
public:
    static constexpr int32_t kMsgOptionsChanged = 16123, kMsgFilterIntensity = 16200,
                             kMsgPaletteIntensity = 16662, kMsgEntrySelected = 16670,
                             kMsgSelectedCount = 16671;
    static constexpr uint64_t kInFilter = 2;
    enum Key : uint16_t {
        kKeyHome = 4,
        kKeyEnd = 5,
        kKeyPageUp = 6,
        kKeyPageDown = 7,
        kKeyUp = 30,
        kKeyDown = 31
    };

    SepFilterColorIndexedIntensityPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                                       CContainerMarked* palette, CLayout* layout, CLayoutFillData* fill,
                                       void* userData = nullptr);

    void NotifySelectMessage(int index) override;
    void NotifyDeselectMessage(int index) override;
    void ListenToMessage(int32_t message, void* data) override;
    void SelectCLUTColors() override;
    bool ObeyCommand(int32_t command, void* data) override;
    void DeselectAll() override;
    // Every colour of the filter's list gets its lightness as intensity;
    // no undo step.
    virtual void ResetAll();

    // The intensity a palette percentage sets.
    static int32_t IntensityOfPercent(int32_t percent);

private:
    // Writes every palette entry; one undo step when there was one.
    template <class Write> void _updateAll(Write write);
    void _setSelectedIntensity(int32_t percent);
    bool _selectByKey(uint16_t key, uint16_t modifiers);
};
