#pragma once

// ColorPickerDialog: the system's own modal colour picker (dialog 17060).
// It shows one colour in HSB, RGB, Lab and CMYK at once; one of nine
// components (0-2 H S B, 3-5 R G B, 6-8 L a b) is the selected one, driven
// on the slider (item 4) while the field (item 3) drives the other two of
// its space. Any component can be typed, the RGB colour too as six
// hexadecimal digits (item 43), and a colour can be read with the
// spectrophotometer (item 40), which returns it in Lab.
//
// Floats: RGB and HSB 0..1 (hue a fraction of a turn), CMYK 0..1 stored as
// 1 - ink, Lab L 0..100 and a, b -128..127; the 8-bit scale of messages,
// the hexadecimal text and the swatches is value x 255 (L x 255 / 100,
// a + 128, b + 128), rounded with halves away from zero.
//
// Every change recomputes all spaces with the caller's profile settings
// and is broadcast to the listeners, with the dialog's own listening off:
// 18053 (the selected component on the 8-bit scale), 18301 (two TPixel:
// the colour and the output record) and 18302 (the colour in the output
// space at full precision). Modal results: 1 OK, 2 cancel, 41 the ink
// button. The caller's space variable is kept equal to the output space.
// Host thread only.

#include "BaseADMDialog.h"
#include "CBroadcaster.h"
#include "CListener.h"
#include "ColorSampleSwatches.h"

#include <memory>

class CProfileInfo;
class CProofingInfo;
class ColorSpectrumPane;
class ColorSliderSpectrumPane;
class PushButtonPane;
class RadioButtonPane;
struct TPixel;

class ColorPickerDialog : public BaseADMDialog,
                          public CBroadcaster,
                          public CListener,
                          public ColorSampleSource {
public:
    static constexpr long kResourceID = 17060;
    static constexpr long kInkButton = 41, kReadButton = 40;
    static constexpr int kComponents = 9;
    static constexpr const char* kPositionKey = "ColorPicker.PositionDLOG";
    static constexpr const char* kComponentKey = "ColorPicker.Component";
    static constexpr int32_t kMsgSlider = 18053, kMsgColor = 18301, kMsgPixel = 18302;

    ColorPickerDialog(float* colour, short* space, const char* profileName, CListener* listener,
                      CProfileInfo* profileInfo, CProofingInfo* proofingInfo, bool showInkButton);
    ~ColorPickerDialog() override;

    long Run(SPPluginRef plugin, wxDialog* parent = nullptr);

    void ListenToMessage(int32_t message, void* data) override;
    virtual void ComputeAllFromSelectedSpace();
    virtual void ComputeAllFromColorSpace(const float* colour, short space);
    virtual bool ConvertColor(unsigned char* colour, short from, short to, const char* fromProfile,
                              const char* toProfile, short intent, char blackPoint);
    virtual bool ConvertColor(float* colour, short from, short to, const char* fromProfile,
                              const char* toProfile, short intent, char blackPoint);
    virtual void UpdateColorTextValues(bool hsb, bool rgb, bool lab, bool cmyk, bool hex);
    virtual void UpdateData(long component, const float* colour, short space, const char* profile,
                            short outputSpace, const char* outputProfile);
    virtual void SetOutputColorSpace(short space);
    virtual void RedrawCurrentColor();
    virtual void PrepareTPixel(TPixel* pixel);
    virtual short GetProfileInfo_ColorSpace();
    virtual const char* GetProfileInfo_ProfileName();
    virtual void SpectroReadStartTimer();
    virtual void SpectroReadStopTimer();
    virtual void SpectroReadColor(bool direct);

    // ColorSampleSource: the swatches of items 5 and 6.
    qelADMDialogSuite5& SampleDialogs() override { return Suite(); }
    void GetColorSample(bool source, TColorSample& sample) override;
    void RestoreSourceColor() override;

    // The values, for the caller once the dialog ended.
    const float* HSB() const { return _hsb; }
    const float* RGB() const { return _rgb; }
    const float* CMYK() const { return _cmyk; }
    const float* Lab() const { return _lab; }
    const float* OutputColor() const { return _outputColor; }
    short OutputSpace() const { return _outputSpace; }
    uint32_t Component() const { return _component; }
    bool ReadTimerRunning() const { return _readTimer != nullptr; }

    // The dialog and item suites the picker runs on.
    static qelADMDialogSuite5& DialogSuite();
    static qelADMItemSuite& ItemSuite();

protected:
    int Init() override;
    void Destroy() override;
    virtual void Notify(qelADMNotifier* notifier);

private:
    static void notifyProc(wxDialog* dialog, qelADMNotifier* notifier);
    static unsigned char SpectroReadTimerProc(wxDialog* dialog, wxTimer* timer);
    wxControl* item(long id);
    float* spaceArray(short space);
    const char* spaceProfile(short space);
    int selectedByte();
    void broadcastColor(short changedSpace);
    void broadcastAll();
    void layout();
    void editValue(long id);
    void hexEntry();

    ColorSpectrumPane* _fieldPane = nullptr;
    ColorSliderSpectrumPane* _sliderPane = nullptr;
    float _hsb[4] = {}, _rgb[4] = {}, _cmyk[4] = {}, _lab[4] = {};
    uint32_t _component = 0;
    short _outputSpace = 0;
    char _rgbProfileName[256] = {}, _cmykProfileName[256] = {}, _labProfileName[256] = {};
    short _intent = -1;
    char _blackPoint = char(255);
    CProfileInfo* _profileInfo = nullptr;
    CProofingInfo* _proofingInfo = nullptr;
    char _profileNameBuffer[256] = {};
    float _sourceColor[4] = {};
    short _sourceSpace = 0;
    short* _outputSpaceOut = nullptr;
    float* _outputColor = nullptr;
    char* _outputProfileName = nullptr;
    bool _showInkButton = false;
    bool _readBusy = false;
    wxTimer* _readTimer = nullptr;
    PushButtonPane *_okPane = nullptr, *_cancelPane = nullptr, *_readPane = nullptr, *_inkPane = nullptr;
    RadioButtonPane* _radioPanes[kComponents] = {};
    SPPluginRef _plugin = nullptr;
};
