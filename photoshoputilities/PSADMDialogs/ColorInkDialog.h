#pragma once

// ColorInkDialog: a colour edited as the levels of the inks of a print set
// (dialog 17061). One row an ink (its short name, its level, a unit
// label); the inks at their levels are mixed into a colour with the ink
// scheme made from the ink colours and the colour's profile, shown above
// the colour the dialog opened with. Levels are 0-255, shown in percent
// (2 decimals) or as they are ("U"); a press on a unit label switches every
// row, and OK keeps the choice ("InkPicker.Units").
//
// The caller's levels record is edited in place by every level change (and
// restored by a press on the source swatch), whatever the result. Ink
// counts come from ink-set files: at most 32 rows are made, and a count
// below 0 makes none. Broadcasts (listening off): 18301 and 18302 with the
// mixed colour and the levels. Results: 1 OK, 2 cancel, 3 the picker
// button. Host thread only.

#include "BaseADMDialog.h"
#include "CBroadcaster.h"
#include "CListener.h"
#include "ColorSampleSwatches.h"
#include "qelTypes.h"

class CProfileInfo;
class CProofingInfo;
class NInkScheme;
class PushButtonPane;
class StaticTextPane;
struct TPixel;

class ColorInkDialog : public BaseADMDialog, public CBroadcaster, public CListener, public ColorSampleSource {
public:
    static constexpr long kResourceID = 17061;
    static constexpr int kMaxInks = 32;
    static constexpr const char* kPositionKey = "InkPicker.PositionDLOG";
    static constexpr const char* kUnitsKey = "InkPicker.Units";

    ColorInkDialog(const unsigned char* colour, const short* space, const char* profileName,
                   CListener* listener, CProfileInfo* profileInfo, CProofingInfo* proofingInfo,
                   qelTypes::TRipInkColors* inkColors, qelTypes::TRipInkLevels* inkLevels,
                   bool showPickerButton, bool broadcastAtOnce);
    ~ColorInkDialog() override;

    long Run(SPPluginRef plugin, wxDialog* parent = nullptr);

    virtual float Proportion255ToInterface(int level);
    virtual int ProportionInterfaceTo255(float shown);
    void ListenToMessage(int32_t, void*) override {}
    virtual void UpdateColorSampleValue(bool redraw);
    virtual void UpdateColorTextValues();
    virtual bool ConvertColor(unsigned char* colour, short from, short to, const char* fromProfile,
                              const char* toProfile);
    virtual void RedrawCurrentColor();
    virtual void PrepareTPixel(TPixel* pixel);

    qelADMDialogSuite5& SampleDialogs() override { return Suite(); }
    void GetColorSample(bool source, TColorSample& sample) override;
    void RestoreSourceColor() override;

    const unsigned char* Color() const { return _color; }
    short ColorSpace() const { return _colorSpace; }
    bool PercentUnits() const { return _percentUnits; }
    long FirstRowItem() const { return _firstRowItem; }
    // The rows made: the ink count within 0..32.
    int Rows() const;
    // What the rows added to the resource's size, in points before scaling:
    // 90 wide for every 12 inks, 23 high for every row beyond 4 in the
    // tallest column.
    int ExtraWidth() const { return _extraWidth; }
    int ExtraHeight() const { return _extraHeight; }

    static qelADMDialogSuite5& DialogSuite();
    static qelADMItemSuite& ItemSuite();
    static unsigned char UnitInkItemTrackProc(wxControl* item, qelADMTracker* tracker);

protected:
    int Init() override;
    void Destroy() override;
    virtual void Notify(qelADMNotifier* notifier);

private:
    static void notifyProc(wxDialog* dialog, qelADMNotifier* notifier);
    wxControl* item(long id);
    void broadcast(bool colourRecord, bool fromSource);

    long _firstRowItem = 0;
    char _unitTexts[2][256] = {"%", "U"};
    wxControl* _labelItems[kMaxInks] = {};
    wxControl* _levelItems[kMaxInks] = {};
    wxControl* _unitItems[kMaxInks] = {};
    StaticTextPane* _labelPanes[kMaxInks] = {};
    StaticTextPane* _unitPanes[kMaxInks] = {};
    PushButtonPane *_okPane = nullptr, *_cancelPane = nullptr, *_pickerPane = nullptr;
    int* _tabOrder = nullptr;
    NInkScheme* _inkScheme = nullptr;
    qelTypes::TRipInkColors* _inkColors = nullptr;
    qelTypes::TRipInkLevels* _inkLevels = nullptr;
    bool _levelsEdited = false;
    unsigned char _color[4] = {};
    short _colorSpace = 0;
    char _profileName[256] = {};
    CProfileInfo* _profileInfo = nullptr;
    CProofingInfo* _proofingInfo = nullptr;
    unsigned char _sourceColor[4] = {};
    short _sourceSpace = 0;
    char _sourceProfileName[256] = {};
    qelTypes::TRipInkLevels _sourceLevels{};
    bool _showPickerButton = false;
    bool _percentUnits = true;
    int _extraWidth = 0, _extraHeight = 0;
    SPPluginRef _plugin = nullptr;
};
