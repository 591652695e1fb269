#pragma once

// SeparationTextGrayPane: the read-out under the separation list of both
// separation plug-ins. A sample of the separated preview's eyedropper
// (16246 or 16247, the eyedropper's record) gives one grey byte a
// separation: the alpha channels of the sample, walked from bit 0 of its
// alpha mask while the bits are set (at most 64). The pane shows the
// lowest grey of the visible separations as a coverage percentage and the
// total coverage of all visible ones: "c / t%", each separation's coverage
// (255 - grey) x 100 / 255 rounded half up. 16118 and 16119 (a separation
// shown or hidden) recompute it from the kept sample.
//
// Two forms: over the automatic plug-in's CSeparation (the alpha values
// start at byte 4 of the sample, the visible flag of each item) and over
// the mask plug-in's NMSeparation (they start after the composite bytes, 3
// when the sample has composite channels, plus 1 with transparency; the
// "Visible" attribute of each item). An Option-click (tracker modifier 256
// on the button up) opens the eyedropper size menu (strings 17210 to
// 17213: 1, 3, 5, 10); a choice is broadcast as 18330 with a 64-bit size.

#include "ItemADMPane.h"

#include "CPIEyedropperComponent.h"

#include <array>
#include <cstdint>
#include <string>

class CLayoutFieldItem;
class CSeparation;
class NMSeparation;
class NOffscreen;
class StdContextualPopup;

class SeparationTextGrayPane : public ItemADMPane {
public:
    static constexpr int kTableSize = 224;
    static constexpr int32_t kMsgSample = 18250, kMsgDrag = 18253, kMsgShown = 16118, kMsgHidden = 16119,
                             kMsgDropperSize = 18330;
    static constexpr int32_t kSizeMenuModifier = 256;
    static constexpr int32_t kButtonUp = -2;

    SeparationTextGrayPane(qelADMItemSuite& suite, IADMItem item, CSeparation* separation,
                           void* userData = nullptr);
    SeparationTextGrayPane(qelADMItemSuite& suite, IADMItem item, NMSeparation* separation,
                           void* userData = nullptr);
    ~SeparationTextGrayPane() override;

    ItemPane* Clone() override { return nullptr; }
    void ListenToMessage(int32_t message, void* data) override;
    virtual void ChangeMessage(int oldID, int newID);
    virtual void SetDropperSize(long size) { _dropperSize = size; }
    long GetDropperSize() const { return _dropperSize; }
    // The read-out's text of the current values.
    std::string DoString() const;
    // One separation's coverage in percent of a grey value.
    static int Coverage(int grey);

    uint8_t LowestGrey() const { return _lowest; }
    int32_t Total() const { return _total; }
    int Count() const { return _count; }
    uint8_t TableAt(int index) const { return _table[size_t(index)]; }
    CLayoutFieldItem& Field() { return *_field; }
    // The picture of the last draw (null before it).
    NOffscreen* Picture() { return _picture; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;
    // The size menu at the point; the entry chosen, -1 none.
    virtual int ShowSizeMenu(StdContextualPopup& popup, ADMPoint point);

private:
    void _construct();
    void _sample(const CPIEyedropperComponent::TSample* sample);
    void _recompute();
    int _separations() const;
    bool _visibleAt(int index) const;

    std::array<uint8_t, kTableSize> _table;
    int _count = 0;
    CSeparation* _automatic = nullptr;
    NMSeparation* _mask = nullptr;
    CLayoutFieldItem* _field = nullptr;
    bool _needsLayout = true;
    uint8_t _lowest = 255;
    int32_t _total = 0;
    long _dropperSize = 1;
    int64_t _messages[4] = {kMsgSample, kMsgDrag, kMsgShown, kMsgHidden};
    NOffscreen* _picture = nullptr;
};
