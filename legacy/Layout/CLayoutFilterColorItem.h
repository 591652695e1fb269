#pragma once

// The field item that presents one colour of a coloration: a swatch, the
// numeric composition of the colour (its components in a chosen space, or
// its ink levels) or, in image mode, a picture through a shared image
// controller. It keeps the colour in float form (Lab as L 0..100 with signed
// a and b, CMYK and gray as 1 minus the ink) with the profile it is defined
// in, the target profile settings and proofing settings it is shown under,
// its ink levels and ink names, and the colour-engine configuration. Its
// field type records the form the colour was given in: 100 + space (8-bit),
// 114 + space (16-bit), 128 + space (float); gradients use 107, 121 and 135
// (CLayoutGradientItem). Profile names and engine texts hold at most 255
// bytes (longer profile names are stored empty, longer engine texts cut).
// Drawing and pixel output go through ULayoutFilterColorDrawer.

#include "CLayoutFieldItem.h"
#include "CScaledDouble.h"
#include "ULayoutFilterColorDrawer.h"
#include "qelTypes.h"

class CLayoutSharedImageController;
class CProfileInfo;
class CProofingInfo;

class CLayoutFilterColorItem : public CLayoutFieldItem {
public:
    static constexpr int kNameSize = 256;
    static constexpr int64_t kModeColour = 0;
    static constexpr int64_t kModeImage = 1;

    CLayoutFilterColorItem(CMemoryController* controller, CLayoutElement* parent, const char* imagePath);
    CLayoutFilterColorItem(const CLayoutFilterColorItem& other, CLayoutElement* parent);
    ~CLayoutFilterColorItem() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int16_t FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                       const char* profileName, uint8_t preserve, int intent, char blackPoint) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    void Reset() override;
    void Scale(double newScale) override;
    void TextScale(double factor) override;
    void SetFieldBlank() override;
    void GetFieldAsPath(char* buffer, size_t size) const override;
    void SetFieldAsPath(const NString& path) override;
    int16_t AddFlavors(CDataContainer* container, Point point) const override;
    bool IsAvailableFlavor(CDataContainer* container, uint32_t flags, Point point) const override;
    bool ReciveFlavors(CDataContainer* container, uint32_t flags, Point point, int32_t index) override;

    virtual CLayoutFilterColorItem& operator=(const CLayoutFilterColorItem& other);
    virtual void ResetProfileInfo();
    virtual void ResetProofingInfo();
    virtual int16_t GetColorSpaceComposition() const;
    virtual void SetColorSpaceComposition(int16_t space);
    virtual void GetCompositionSeparator(char* buffer, size_t size) const;
    virtual void SetCompositionSeparator(const NString& separator);
    virtual int16_t GetCompositionPrecision() const;
    virtual void SetCompositionPrecision(int16_t precision);
    virtual bool GetCompositionCompact() const;
    virtual void SetCompositionCompact(bool flag);
    virtual bool GetCompositionPercent() const;
    virtual void SetCompositionPercent(bool flag);
    virtual int16_t GetArrangement() const;
    virtual void SetArrangement(int16_t value);
    virtual bool IsGapEnable() const;
    virtual void GetFilePath(char* buffer, size_t size) const;
    virtual int16_t SetFilePath(const NString& path);
    virtual void GetRelPath(char* buffer, size_t size) const;
    virtual void SetRelPath(const NString& path);
    virtual int32_t GetRateType() const;
    virtual void SetRateType(int32_t type);
    virtual void GetFieldAsFilterColor(unsigned char* colour, uint8_t* space, char* name, size_t size) const;
    virtual void GetFieldAsFilterColor(unsigned short* colour, uint8_t* space, char* name, size_t size) const;
    virtual void GetFieldAsFilterColor(float* colour, uint8_t* space, char* name, size_t size) const;
    virtual void SetFieldAsFilterColor(const unsigned char* colour, int16_t space, const char* profile,
                                       const CProfileInfo* profileInfo, const CProofingInfo* proofingInfo);
    virtual void SetFieldAsFilterColor(const unsigned short* colour, int16_t space, const char* profile,
                                       const CProfileInfo* profileInfo, const CProofingInfo* proofingInfo);
    virtual void SetFieldAsFilterColor(const float* colour, int16_t space, const char* profile,
                                       const CProfileInfo* profileInfo, const CProofingInfo* proofingInfo);
    virtual int64_t GetModeUse() const;
    virtual void DisableTemporalDraw();
    virtual void SetInkSupported(bool flag);
    virtual bool IsInkSupported() const;
    virtual void SetInkEnable(bool flag);
    virtual bool IsInkEnable() const;
    virtual void SetInkLevels(const qelTypes::TRipInkLevels& levels);
    virtual void GetInkLevels(qelTypes::TRipInkLevels& levels) const;
    virtual qelTypes::TRipInkLevels* GetInkLevelsAddr();
    virtual void SetInkColors(const qelTypes::TRipInkColors& colours);
    virtual void GetInkColors(qelTypes::TRipInkColors& colours) const;
    virtual qelTypes::TRipInkColors* GetInkColorsAddr();
    virtual void SetChromundConfig(int32_t version, int16_t space, const char* baseConfiguration,
                                   const char* extraParameters);
    virtual int32_t GetChromundVersion() const;
    virtual int16_t GetChromundSpace() const;
    virtual const char* GetChromundBaseConfigAddr() const;
    virtual const char* GetChromundExtraParamsAddr() const;
    virtual void InitLayoutFilterColorItem(const char* imagePath);
    virtual void DisposeLayoutFilterColorItem();
    virtual void CopyLayoutFilterColorItem(const CLayoutFilterColorItem& other);

    static void SetGapLastColor(const unsigned char* colour);
    static void ResetGapLastColor();
    // (type - 100) modulo 7 for the colour and gradient types 100..141, else -1.
    static int16_t PSColorSpaceByType(uint8_t type);
    // 8 for 100..113, 16 for 114..127, 32 for 128..141, else -1.
    static int ColorDepthByType(uint8_t type);
    // The exchange type of a colour in a space ('f', 'g' or 'r' kinds: fRGB,
    // fHSB, fCMY, fLab, fGry, fHSL, fXYZ), 0 outside 0..6.
    static uint32_t FlavorOf(char kind, int16_t space);

    CLayoutSharedImageController* SharedImage() const { return _image; }
    const float* Colour() const { return _colour; }
    const char* ProfileName() const { return _profile; }
    bool CompositionOn() const { return _composition; }
    bool DrawSuppressed() const { return _suppressed; }
    void ClearDrawSuppressed() { _suppressed = false; }
    long GapWidthPix(double res, double scale) const;
    long GapHeightPix(double res, double scale) const;
    int64_t GapDistance() const { return _gapDistance; }
    ULayoutFilterColorDrawer::TTarget Target() const;
    ULayoutFilterColorDrawer::TProof Proof() const;
    // The composition settings with the item's font at a resolution and
    // scale; the ink step is 0.
    ULayoutFilterColorDrawer::TComposition Composition(double res, double scale) const;
    // Stores a profile name of at most 255 bytes, else none.
    static void StoreName(char* field, const char* name);

    // An 8-bit colour in floats by the rules of its space (RGB and HSB three
    // bytes / 255; Lab L x 100 / 255, a - 128, b - 128; others four / 255).
    static void BytesToFloats(const unsigned char* in, float* out, int16_t space);
    // Copies the profile name when the buffer holds it, else an empty text.
    static void NameOut(const char* profile, char* name, size_t size);
    static bool InRun(uint8_t type, int first) { return type >= first && type < first + 7; }

protected:
    // A dropped 'path' item at the index goes to SetFieldAsPath: true.
    bool ReceivePath(CDataContainer* container, int32_t index);
    // The dropped 'fvPf' profile name at the index, empty when none.
    static void ReceiveProfile(CDataContainer* container, int32_t index, char (&profile)[kNameSize + 1]);
    // The first dropped float gradient at the index: with bit 7 of the flags
    // the 'r' kinds first, then the 'g' kinds, each in the order RGB, HSB,
    // CMY, Lab, Gry, HSL, XYZ.
    static bool ReceiveGradient(CDataContainer* container, uint32_t flags, int32_t index,
                                qelTypes::TGradientType32& table, int16_t& space);
    // The float colour and profile name, kept apart from the field type
    // (used by the gradient item for its first colour).
    void StoreColour(const float* colour, const char* profile);
    void TakeSettings(const CProfileInfo* profileInfo, const CProofingInfo* proofingInfo);
    void SetModeUse(int64_t mode) { _mode = mode; }

private:
    float _colour[4] = {1, 1, 1, 0};
    char _profile[kNameSize] = {};
    bool _composition = false;
    int16_t _compSpace = -1;
    NString _separator;
    int16_t _precision = 1;
    int16_t _arrangement = 2;
    CScaledDouble _gapWidth;
    CScaledDouble _gapHeight;
    int64_t _gapDistance = 20;
    int8_t _targetSpace = -1;
    char _targetProfile[kNameSize] = {};
    bool _preserve = false;
    int64_t _targetIntent = -1;
    int8_t _targetBlackPoint = -1;
    char _proofProfile[kNameSize] = {};
    int64_t _proofIntent = -1;
    int8_t _proofBlackPoint = -1;
    bool _blackInk = false;
    bool _paperWhite = false;
    bool _showProof = false;
    bool _showGamut = false;
    unsigned char _gamut[4] = {255, 0, 0, 0};
    CLayoutSharedImageController* _image = nullptr;
    int64_t _mode = kModeColour;
    bool _suppressed = false;
    bool _inksSupported = false;
    bool _inksEnabled = false;
    qelTypes::TRipInkLevels _levels{};
    qelTypes::TRipInkColors _inks{};
    int32_t _engineVersion = 0;
    int16_t _engineSpace = 0;
    char _engineBase[kNameSize] = {};
    char _engineExtra[kNameSize] = {};
    bool _compact = false;
    bool _percent = false;
};
