#pragma once

// One channel (one ink) of a coloration of the older colorations model. The
// channel's colour is a 256-step gradient record (1504 bytes: 256 colours of
// four bytes from full ink at 0 to the paper at 255, 256 stop flags, a tail
// carried along) in the item's colour space (0 RGB, 1 HSB, 2 CMYK, 3 Lab,
// 4 gray, 5 HSL, 6 XYZ), with the channel's opacity (0 transparent .. 255),
// method (1 disable, 2 add, 3 multiply, 4 pigment, 5 corrosion, 6 texture),
// visibility, edit lock, mask mode, an optional tone curve and colour-library
// record, and the embedded extension (name, channel number -2 for the
// composite channel, profile, texture, ink levels, comments).
//
// The RGB, Lab, CMYK and sRGB views are caches of the gradient converted to
// those spaces; every change of colour, gradient or opacity marks them dirty
// and they are recomputed on demand, only when the settings asked for differ
// from those they were made with. Conversions go through the registered
// colour converter.
//
// Items are owned by their coloration and destroyed through this type.

#include "CColorationItemEXT.h"
#include "CCurveData.h"
#include "CLibDataBlock.h"
#include "CMarker.h"
#include "qelTypes.h"

#include <cstdint>

class CArbitraryMap;
class CColoration;
class CMemoryController;
class NPath;

class CColorationItem final : public CMarker {
public:
    static constexpr uint32_t kClassID = qelfolders::FourCC('C', 'o', 'l', 'i');
    static constexpr int16_t kCompositeChannel = -2;
    static constexpr int32_t kDisabledInMask1 = 0x100;
    static constexpr int32_t kDisabledInMask2 = 0x200;
    using TGradient = qelTypes::TGradientType8;
    // The colours and stop flags of the opacity gradient.
    struct TOpacityGradient {
        uint8_t colors[256][4];
        uint8_t stops[256];
    };

    CColorationItem(CMemoryController* controller, int16_t channelNo, const unsigned char* name, CColoration* owner,
                    const NPath* relativePath);
    CColorationItem(CColorationItem& source, CColoration* owner);
    ~CColorationItem();
    CColorationItem(const CColorationItem&) = delete;

    uint32_t GetClassID() const { return kClassID; }
    CColoration* GetSuper() const { return _owner; }
    CColorationItem& operator=(CColorationItem& source);
    bool operator==(CColorationItem& other);

    // --- colour and gradient --------------------------------------------------
    int16_t GetChannelColorSpace() const { return _colorSpace; }
    void GetChannelColorProfile(char* destination, long length) const;
    void GetChannelColor(unsigned char* colour) const;
    void SetChannelColorProfile(int16_t space, const char* profile);
    // Colour 0 := the colour, colour 255 := the paper of the space, two end
    // stops, the ramp between filled. Always true.
    bool SetChannelColor(const unsigned char* colour, int16_t space, const char* profile, uint8_t setProfile);
    bool ChangeChannelColor(const unsigned char* colour, int16_t space, const char* profile, uint8_t setProfile);
    long GetUseColorProfile() const { return _ext.GetUseColorProfile(); }
    void SetUseColorProfile(long use) { _ext.SetUseColorProfile(use); }
    const TGradient* GetColorColoration() const { return &_gradient; }
    const TGradient* GetChannelGradient() const { return &_gradient; }
    bool SetChannelGradient(const TGradient* gradient, int16_t space, const char* profile, uint8_t setProfile);
    bool ChangeChannelGradient(const TGradient* gradient, int16_t space, const char* profile, uint8_t setProfile);
    // Gradient colour 255 - opacity: what a full-ink pixel shows.
    void GetChannelColorOpacityPart(unsigned char* colour) const;
    int16_t GetOpacity() const { return _opacity; }
    void SetOpacity(int16_t opacity);

    // --- colour views ------------------------------------------------------------
    // Profile names may be null (none); intent and black point -1 for the
    // defaults. The pointers are to 256 colours of four bytes.
    const uint8_t* GetColorColorationRGB(const char* profile, uint8_t preserve, int16_t intent, char blackPoint);
    const uint8_t* GetColorColorationLab(const char* profile, uint8_t preserve, int16_t intent, char blackPoint);
    const uint8_t* GetColorColorationCMYK(const char* profile, uint8_t preserve, int16_t intent, char blackPoint);
    void GetChannelColorRGB(unsigned char* out, const char* profile, uint8_t preserve, int16_t intent,
                            char blackPoint);
    void GetChannelColorLab(unsigned char* out, const char* profile, uint8_t preserve, int16_t intent,
                            char blackPoint);
    void GetChannelColorCMYK(unsigned char* out, const char* profile, uint8_t preserve, int16_t intent,
                             char blackPoint);
    const uint8_t* GetColorColorationRGBOpacityPart(const char* profile, uint8_t preserve, int16_t intent,
                                                    char blackPoint);
    const uint8_t* GetColorColorationLabOpacityPart(const char* profile, uint8_t preserve, int16_t intent,
                                                    char blackPoint);
    const uint8_t* GetColorColorationCMYKOpacityPart(const char* profile, uint8_t preserve, int16_t intent,
                                                     char blackPoint);
    const uint8_t* GetColorColorationRGBFromLabOpacityPart(const char* profile, uint8_t preserve, int16_t intent,
                                                           char blackPoint);
    const TOpacityGradient* GetColorColorationOpacityPart();
    const TOpacityGradient* GetChannelGradientOpacityPart();
    void UpdateColorColoration(uint8_t force);
    void UpdateColorColorationRGB(uint8_t force, const char* profile, uint8_t preserve, int16_t intent,
                                  char blackPoint);
    void UpdateColorColorationLab(uint8_t force, const char* profile, uint8_t preserve, int16_t intent,
                                  char blackPoint);
    void UpdateColorColorationCMYK(uint8_t force, const char* profile, uint8_t preserve, int16_t intent,
                                   char blackPoint);
    void UpdateColorColorationRGBFromLab(uint8_t force, const char* profile, uint8_t preserve, int16_t intent,
                                         char blackPoint);
    void UpdateColorColorationSRGB(uint8_t force);
    // Null while the sRGB gradient is out of date (after updating first when
    // `update` is set).
    const TGradient* GetChannelGradientSRGB(uint8_t update);
    void SetColorColorationSRGB(const TGradient* gradient);
    void ConvertColorSpace(int16_t space, const char* profile, uint8_t setProfile, int16_t intent, char blackPoint);

    // --- colour adjustments --------------------------------------------------------
    // Change the stops through RGB, whatever the item's space: hue in
    // degrees, saturation and lightness in percent (-100..100). Nothing while
    // ink is enabled. The combined form leaves the paper end (entry 255) alone.
    void ChangeChannelColorHSL(long hue, long saturation, long lightness);
    void ChangeChannelColorHue(long hue);
    void ChangeChannelColorSaturation(long saturation);
    void ChangeChannelColorLightness(long lightness);

    // --- other state -------------------------------------------------------------
    uint8_t GetVisible() const { return _visible; }
    void SetVisible(uint8_t visible) { _visible = visible; }
    long GetMaskMode() const { return _maskMode; }
    void SetMaskMode(long mode) { _maskMode = static_cast<int32_t>(mode); }
    void LockEdit(uint8_t lock) { _editLock = lock; }
    void UnlockEdit() { _editLock = 0; }
    uint8_t IsEditLocked() const { return _editLock; }
    // The stored method, or 1 while the mask mode disables the channel.
    int16_t GetChannelMethod() const;
    void SetChannelMethod(int16_t method) { _channelMethod = method; }
    void GetComments(char* destination, unsigned long size) const { _ext.GetComments(destination, size); }
    void SetComments(const char* text) { _ext.SetComments(text); }
    void GetChannelName(unsigned char* destination) const { _ext.GetChannelName(destination); }
    void SetChannelName(const unsigned char* name) { _ext.SetChannelName(name); }
    int16_t GetChannelNo() const { return _ext.GetChannelNo(); }
    void SetChannelNo(int16_t channelNo) { _ext.SetChannelNo(channelNo); }
    CColorationItemEXT* GetDataEXT() { return &_ext; }

    bool HaveImageFile() const { return _ext.HaveImageFile(); }
    bool HaveRelativeImageFile() const { return _ext.HaveRelativeImageFile(); }
    bool IsRelativeImageFile() const { return _ext.IsRelativeImageFile(); }
    int16_t GetImageFile(NString& path) const { return _ext.GetImageFile(path); }
    int16_t GetImageFile(NString& path, bool relative) const { return _ext.GetImageFile(path, relative); }
    int16_t SetImageFile(const NString& path, bool makeRelative) { return _ext.SetImageFile(path, makeRelative); }
    int16_t DeleteImageFile() { return _ext.DeleteImageFile(); }
    int32_t GetRepeatModeImageFile() const { return _ext.GetRepeatModeImageFile(); }
    void SetRepeatModeImageFile(int32_t mode) { _ext.SetRepeatModeImageFile(mode); }
    void GetOriginHImageFile(double* origin, MeasureUnits* units) const { _ext.GetOriginHImageFile(origin, units); }
    void GetOriginVImageFile(double* origin, MeasureUnits* units) const { _ext.GetOriginVImageFile(origin, units); }
    void SetOriginHImageFile(double origin, MeasureUnits units) { _ext.SetOriginHImageFile(origin, units); }
    void SetOriginVImageFile(double origin, MeasureUnits units) { _ext.SetOriginVImageFile(origin, units); }
    double GetOriginHPixImageFile(double resolution, double repeat) const
    {
        return _ext.GetOriginHPixImageFile(resolution, repeat);
    }
    double GetOriginVPixImageFile(double resolution, double repeat) const
    {
        return _ext.GetOriginVPixImageFile(resolution, repeat);
    }
    double GetRateImageFile() const { return _ext.GetRateImageFile(); }
    void SetRateImageFile(double rate) { _ext.SetRateImageFile(rate); }
    long GetTransparency() const { return _ext.GetTransparency(); }
    void SetTransparency(long value) { _ext.SetTransparency(value); }
    uint8_t* GetInkEnableAddr() { return _ext.GetInkEnableAddr(); }
    uint8_t IsInkEnable() const { return _ext.IsInkEnable(); }
    void SetInkEnable(uint8_t enable) { _ext.SetInkEnable(enable); }
    qelTypes::TRipInkLevels* GetInkLevelsAddr() { return _ext.GetInkLevelsAddr(); }
    void GetInkLevels(qelTypes::TRipInkLevels* levels) const { _ext.GetInkLevels(levels); }
    void SetInkLevels(const qelTypes::TRipInkLevels* levels) { _ext.SetInkLevels(levels); }

    // --- colour-library record ------------------------------------------------------
    // The field of that length-prefixed name in the library data, null when
    // none; length and (current) type code through the outputs not null.
    char* GetColorLibFieldDataAddr(const unsigned char* name, unsigned* length, unsigned char* type);
    bool HaveColorLibData() const { return _libData.Has(); }
    // Stores a library record (replacing the one held), without the fields
    // that describe an item (its "Color", "Gradient" and "Profile") and with
    // the suffix (length-prefixed, may be null) appended to its "Name" after
    // a '-'; a record left without fields frees the library data. 0 or the
    // controller's code.
    int16_t SetColorLibData(const char* stream, long length);
    int16_t SetColorLibData(const char* stream, long length, const unsigned char* suffix);
    // Adds a field, replacing the one of that type and name.
    int16_t SetColorLibFieldData(const char* data, long length, const unsigned char* name, unsigned char type);
    // Builds the item's description (the library record, then its colour,
    // gradient, profile, ink levels and channel name) in the I/O block; null
    // when the block cannot be had.
    char* GetColorLibDataAddr(unsigned* size);
    void DisposeColorLibData();
    int16_t ResizeColorLibData(long size);
    int16_t ResizeColorLibDataIO(long size);
    void DisposeColorLibDataIO();
    bool HaveColorLibDataIO() const { return _libDataIO.Has(); }
    // The present type code of a field of an older record.
    static unsigned char DataTypev1tov3(long length, unsigned char type);

    // --- curves ----------------------------------------------------------------
    bool HaveCurve() const { return _curve.Have(); }
    CArbitraryMap* GetCurve() { return _curve.Map(); }
    // 0 with curve data, else 1; the reference is not filled.
    int16_t GetCurve(NPath* reference) const;
    void GetCurveFileName(unsigned char* destination) const;
    int16_t SetCurve(const NPath& file) { return ReadCurve(file); }
    int16_t DeleteCurve();
    // Reads a curve file: the map holds its curves, the curve data its bytes,
    // and the file's name (its last 63 characters at most) is kept.
    int16_t ReadCurve(const NPath& file);

    int32_t GetStreamVersion() const { return _streamVersion; }

    // --- stream forms ------------------------------------------------------------
    // Item stream of version 0x10000: 1558 bytes plus the curve and library
    // data; the reserved size is eight bytes more. Readers take the stream's
    // length and answer -36 (reading nothing more) when a count or fixed
    // field passes its end.
    static constexpr int32_t kStreamVersion1 = 0x10000;
    static constexpr int32_t kStreamVersion2 = 0x20000;
    long GetStreamSize() const { return GetStreamSizeByVersion(kStreamVersion1); }
    // 0 for a version that cannot be read.
    long GetStreamSizeByVersion(int32_t version) const;
    int16_t SaveToStreamOffset(char* buffer, int* written) const;
    int16_t LoadFromStreamOffset(const char* buffer, long length, int* consumed);
    // The item stream followed by the extension's.
    long GetStreamSizeEXT() const { return GetStreamSize() + CColorationItemEXT::kStreamSize; }
    int16_t SaveToStreamEXT(char* buffer) const;
    int16_t LoadFromStreamEXT(const char* buffer, long length);

    // --- pointer forms of the older documents ----------------------------------------
    static long GetPtrSizeV20() { return 41; }
    long GetPtrSizeV30() const { return 46 + _curve.Size(); }
    long GetPtrSizeV40() const { return 48 + _curve.Size(); }
    long GetPtrSizeV5x() const { return 1092 + _curve.Size() + _libData.size; }
    long GetPtrSizeV60() const { return 1572 + _curve.Size() + _libData.size; }
    long GetPtrSizeV61() const { return 1574 + _curve.Size() + _libData.size; }
    // The block size of the version for the item as it is now; 0 for a
    // version that cannot be read.
    long GetPtrSizeByVersion(int16_t version) const;
    // Writes a version-60 block (GetPtrSizeV60 bytes).
    int16_t GetAsPtr(char* buffer, int16_t* version);
    // Applies a block of that version; -36 when the block is shorter than its
    // fields and counts (nothing changes then). `used` receives the block's
    // size as its own lengths give it.
    int16_t SetFromPtr(const char* buffer, long length, int16_t version, long* used = nullptr);

    void InitColorationItem(CMemoryController* controller, int16_t channelNo, const unsigned char* name,
                            CColoration* owner);
    void DisposeColorationItem();
    void CopyColorationItem(CColorationItem& source);
    bool CompColorationItem(CColorationItem& other);

private:
    template <class Change> void _adjustStops(int entries, Change change);
    enum TView { kViewRGB, kViewLab, kViewCMYK };
    struct TViewCache {
        uint8_t colors[1024];
        uint8_t opacity[1024];
        char profile[65];
        uint8_t preserve;
        uint8_t dirty;
    };
    void _updateView(TView view, uint8_t force, const char* profile, uint8_t preserve, int16_t intent,
                     char blackPoint);
    void _updateOpacityView(TViewCache& cache, int16_t target, const char* own, const char* profile,
                            uint8_t preserve, int16_t intent, char blackPoint);
    void _stretchOpacity();
    void _markDirty();

    CColoration* _owner = nullptr;
    CMemoryController* _controller = nullptr;
    CCurveData _curve;
    uint8_t _visible = 1;
    int32_t _maskMode = 0;
    uint8_t _editLock = 0;
    TGradient _gradient = {};
    int16_t _colorSpace = 0;
    TViewCache _views[3] = {};
    uint8_t _rgbFromLab = 0;
    int16_t _opacity = 255;
    int16_t _channelMethod = 3;
    CLibDataBlock _libData;
    CLibDataBlock _libDataIO;
    TOpacityGradient _opacityGradient = {};
    uint8_t _srgbDirty = 1;
    TGradient _srgb = {};
    int32_t _streamVersion = 0x10000;
    CColorationItemEXT _ext;
};

// Two profile names are the same when both are empty (null counts as empty)
// or both are equal byte for byte.
bool SameProfileName(const char* a, const char* b);
