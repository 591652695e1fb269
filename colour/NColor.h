#pragma once

#include "NBaseObject.h"
#include "NChecksum.h"
#include "NPath.h"
#include "NProfileResolver.h"
#include "NString.h"
#include "NXML.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One colour in a native colour space: the space, the bit depth in which the
// values were last given, up to 16 components and, optionally, the profile of
// the colour-management framework that defines them.
//
// Native spaces: 1 RGB, 2 GRAY, 3 LAB, 4 CMYK, 5 HSL, 6 HSB, 7 XYZ, 8 LCH,
// 9 multichannel, 10 to 17 NCHA5 to NCHA12, 0xFFFF none. Stored values are
// 0..1 for device spaces, L* 0..100 and a*, b* in CIE units for LAB, L and C
// 0..100 and h in degrees for LCH, the framework's float forms otherwise.
//
// 8- and 16-bit integers map to values through the framework's Lab encodings
// for the first three LAB components, through 2.55 / 655.35 for L and C and
// 255/360 / 65535/360 for h of LCH, and through 255 / 65535 for every other
// component. Values become integers rounded half away from zero; the 8-bit
// array form clamps to 0..255, the single components and the 16-bit forms
// keep the low bits.
//
// A colour holds its own reference to its profile. Colours are values owned by
// one thread at a time.
class NColor : public NBaseObject {
    NDECLARE_DYNAMIC(NColor)

public:
    static constexpr unsigned kMaxComponents = 16;

    enum : unsigned {
        kSpaceRGB = 1,
        kSpaceGray = 2,
        kSpaceLab = 3,
        kSpaceCMYK = 4,
        kSpaceHSL = 5,
        kSpaceHSB = 6,
        kSpaceXYZ = 7,
        kSpaceLCH = 8,
        kSpaceMultichannel = 9,
        kSpaceNCHA5 = 10,
        kSpaceNCHA12 = 17,
        kSpaceNone = 0xFFFF
    };

    // Colour-difference formulas of dE and dEPow.
    enum : int { kDE76 = 0, kDECMC11 = 1, kDECMC21 = 2, kDE94Graphics = 3, kDE94Textiles = 4 };

    // --- Construction. The depth is 32 and there is no profile unless said.
    // Counts above 16 are cut to 16. ------------------------------------------

    // No space, no components.
    NColor();
    // ComponentsBySpace zero components.
    explicit NColor(unsigned space);
    NColor(unsigned space, unsigned count);
    NColor(unsigned space, unsigned count, const double* values);
    NColor(unsigned space, unsigned count, const float* values);
    // Scaled as SetValue scales them (depth 16 or 8).
    NColor(unsigned space, unsigned count, const unsigned short* values);
    NColor(unsigned space, unsigned count, const unsigned char* values);
    // Components from a text split at ",": depth 8 and 16 read integers as
    // SetValue does, depth 32 decimal numbers; another depth leaves them 0.
    NColor(unsigned space, unsigned depth, const char* text);
    // The profile's space with its zero components, the profile retained. A
    // null profile gives no space.
    explicit NColor(void* profile);
    NColor(void* profile, unsigned count, const double* values);
    NColor(void* profile, unsigned count, const float* values);
    NColor(void* profile, unsigned count, const unsigned short* values);
    NColor(void* profile, unsigned count, const unsigned char* values);
    // The profile loaded from a file or by description name; the engine is
    // not interpreted.
    NColor(const NPath& file, int engine);
    NColor(const NString& name, int engine);
    NColor(const NPath& file, int engine, unsigned count, const double* values);
    NColor(const NPath& file, int engine, unsigned count, const float* values);
    NColor(const NPath& file, int engine, unsigned count, const unsigned short* values);
    NColor(const NPath& file, int engine, unsigned count, const unsigned char* values);
    NColor(const NColor& other);
    // Loaded from a "Color" element (see SetData).
    explicit NColor(NXML& element, TProfileResolverProc resolver = nullptr, void* user = nullptr,
                    int engine = 0);
    // The first `length` bytes parsed as XML and loaded; a text that does not
    // parse leaves the empty colour.
    NColor(const char* text, unsigned length, TProfileResolverProc resolver = nullptr, void* user = nullptr,
           int engine = 0);
    ~NColor() override;

    NColor& operator=(const NColor& other);

    // --- XML --------------------------------------------------------------------

    // "Color".
    virtual std::string MainKey() const;
    // A new "Color" element: the components as text, "Space" naming space and
    // depth, and the profile's "ProfileName" and "Alias". Spaces without an
    // XML name (GRAY, HSL, HSB, XYZ, LCH, NCHA at depth 8 or 32) get the text
    // only. Never throws.
    virtual NXML Data();
    // Reads a "Color" element. A given profile is used when its space is the
    // element's; otherwise "ProfileName" and "Alias" are resolved with the
    // resolver. No element: the empty colour and 0. An unknown space name, a
    // profile not found, a value that does not parse or more than 16 values:
    // RGB white and -1. Never throws.
    virtual int32_t SetData(NXML& element, void* profile = nullptr, TProfileResolverProc resolver = nullptr,
                            void* user = nullptr, int engine = 0);
    // Feeds space, depth, count, the profile's checksum and the values as
    // decimal texts.
    virtual void UpdateChecksum(NChecksum* checksum);

    // --- Accessors ----------------------------------------------------------------

    unsigned Space() const { return _colorSpace; }
    unsigned Depth() const { return _depth; }
    // Sets the field only.
    void SetDepth(unsigned depth) { _depth = depth; }
    unsigned Components() const { return _count; }
    // The 16 values.
    double* ValueAddr() { return _values; }
    const double* ValueAddr() const { return _values; }
    // The profile, or null; with retain a new reference the caller closes.
    void* ProfileAddr(bool retain) const;
    // The value, 0 at or beyond the count.
    double operator[](unsigned index) const;
    float Component32(unsigned index) const;

    // --- Setting values ---------------------------------------------------------------

    void SetValue(unsigned count, const double* values);
    void SetValue(unsigned count, const float* values);
    void SetValue(unsigned count, const unsigned short* values);
    void SetValue(unsigned count, const unsigned char* values);
    // Below the count only; the depth becomes 32.
    void SetComponent(unsigned index, double value);
    void SetComponent(unsigned index, float value);
    // The first three components of LAB and LCH whatever the count, others
    // below the count; the depth becomes 16 or 8.
    void SetComponent(unsigned index, unsigned short value);
    void SetComponent(unsigned index, unsigned char value);
    // After the last component; nothing when the colour holds 16.
    void AppendComponent(double value);
    // All 16 values become 0; the count stays.
    void ResetComponents();
    // v becomes 1 - v for each component.
    void InvertComponents();
    // Drops the profile and takes the space's component count; values stay.
    void SetSpace(unsigned space);
    // Takes the profile (and, when there is one, its space and component
    // count); values stay. 0, or -1 when anything fails.
    int32_t Assign(void* profile);
    // The profile from a file or by name; an empty one means none.
    int32_t Assign(const NPath& file);
    int32_t Assign(const NString& name);

    // --- Reading values -------------------------------------------------------------------

    // The first `count` values (at most 16).
    void Value(unsigned count, double* values) const;
    void Value(unsigned count, float* values) const;
    // The first `count` integers, as far as the colour's count reaches; the
    // first three LAB components are always given.
    void Value(unsigned count, unsigned short* values) const;
    void Value(unsigned count, unsigned char* values) const;
    // One integer; 0 at or beyond the count except for the first three
    // components of LAB and LCH.
    unsigned short Component16(unsigned index) const;
    unsigned char Component8(unsigned index) const;
    // The components joined by ","; 0 when the text and its terminating zero
    // fit the buffer, else -1 with the buffer untouched.
    int32_t ValueString32(char* buffer, size_t size) const;
    int32_t ValueString16(char* buffer, size_t size) const;
    int32_t ValueString8(char* buffer, size_t size) const;

    // --- Conversion ------------------------------------------------------------------------

    // In place to another native space: among RGB, LAB, CMYK and XYZ through
    // the framework's working profiles (the colour ends with the target's
    // working profile), otherwise by formula (the colour ends without
    // profile). 0, -1 when no transform can be made, or the framework's code
    // with the colour unchanged. A cache slot that holds no transform
    // receives the one used, for the caller to close; a transform already in
    // the slot is left alone.
    int32_t Convert(unsigned space, void** cache = nullptr);
    // Through the colour's profile (or its space's working profile) and each
    // given profile that differs from the one before, with that profile's
    // intent. The colour ends in the last profile's space with the last given
    // profile. -108 when no transform can be made.
    int32_t Convert(void* const* profiles, const int* intents, int count, unsigned long flags, int options,
                    void** cache = nullptr);
    // To one profile from a file or by description name; intent -1 takes the
    // framework's default intent and flags. -1 when it cannot be loaded.
    int32_t Convert(const NPath& file, int intent, unsigned long flags, int options, void** cache = nullptr);
    int32_t Convert(const NString& name, int intent, unsigned long flags, int options,
                    void** cache = nullptr);

    // --- Comparison and arithmetic ---------------------------------------------------------

    // Space, count, profile and values equal; the depth takes no part.
    bool operator==(const NColor& other) const;
    bool operator!=(const NColor& other) const;
    // Overprint: each value becomes 1 - ((1 - a) + (1 - b)), 0 when that sum
    // reaches 1.
    NColor& operator+=(const NColor& other);
    // Multiply: values multiplied; LAB through the 16-bit Lab encoding.
    NColor& operator*=(const NColor& other);

    // --- Colour differences ----------------------------------------------------------------

    // The squared difference by formula code (kDE76 .. kDE94Textiles; any
    // other code gives 0), on both colours brought into LAB. This colour is
    // the reference of the asymmetric formulas. The context is handed to the
    // framework's direct transforms.
    float dEPow(const NColor* other, int code, void* context = nullptr) const;
    float dE(const NColor* other, int code, void* context = nullptr) const;
    // The sum of the squared differences of the raw components over this
    // colour's count.
    float Distance(const NColor* other) const;

    // --- Tables --------------------------------------------------------------------------------

    static unsigned ComponentsBySpace(unsigned space);
    static unsigned SpaceNative2CMM(unsigned space);
    static unsigned SpaceCMM2Native(int space);
    static int SpaceNative2PS(unsigned space);
    static unsigned SpacePS2Native(int mode);
    // The framework's pixel format of one colour; 0 for none.
    static int FormatColorFromSpace(unsigned space, unsigned depth);
    static unsigned SpaceFromFormatColor(int format);
    static unsigned DepthFromFormatColor(int format);
    // "GRAY", "RGB"/"RGB16"/"RGB32", "CMYK..", "LAB..", "MULTICHANNEL..",
    // "NCHA5".."NCHA12", "XYZ" (any case); 0xFFFF otherwise.
    static unsigned SpaceFromString(const std::string& text);
    // The space's name; empty for the multichannel space and unknown codes.
    static std::string SpaceToString(unsigned space);
    static unsigned SpaceFromProfile(void* profile);
    // The white of a space at depth 32 (XYZ: the media white of the XYZ
    // working profile).
    static NColor White(unsigned space);
    // The same with the given count; the multichannel white is 1 throughout.
    static NColor White(unsigned space, unsigned count);

protected:
    // Closes the profile, retains the given one, sets space and count.
    void _space(unsigned space, unsigned count, void* profile);
    // As _space after resetting depth and values.
    void _init(unsigned space, unsigned count, void* profile);
    void _copy(const NColor& other);
    void _dispose();
    int32_t _load(NXML& element, void* profile, TProfileResolverProc resolver, void* user, int engine);
    void _save(NXML& output);
    // A profile found by alias and name, reporting one that cannot be found;
    // a new reference, or null.
    static void* _resolveProfile(const NPath& alias, const NString& name, TProfileResolverProc resolver,
                                 void* user, int engine);

private:
    // The value as an integer by the scaling of that component.
    int64_t _scaled(unsigned index, double factor8or16) const;
    double _factor(unsigned index, bool sixteen) const;
    // The first three values through the framework's Lab encoding.
    void _labInts(int format, void* out) const;
    template <typename T> void _setIntegers(unsigned count, const T* values, unsigned depth);
    template <typename T> void _readIntegers(unsigned count, T* values, bool clamp) const;
    template <typename T> void _setComponentInteger(unsigned index, T value, unsigned depth);
    template <typename T> T _componentInteger(unsigned index) const;
    int32_t _copyText(const std::string& text, char* buffer, size_t size) const;
    std::string _text32() const;
    template <typename T> std::string _textInts() const;
    // Converts the first components with a transform; 0 or the framework's code.
    int32_t _convertValues(void* transform, unsigned target, float* out) const;

    void* _profile = nullptr;
    unsigned _colorSpace = kSpaceNone;
    unsigned _depth = 32;
    unsigned _count = 0;
    double _values[kMaxComponents] = {};
};

// A colour stop of a gradient: a colour and the step at which it stands.
class NColorIndexed : public NColor {
    NDECLARE_DYNAMIC(NColorIndexed)

public:
    NColorIndexed() = default;
    NColorIndexed(const NColor& color, unsigned index) : NColor(color), _index(index) {}
    NColorIndexed(const NColorIndexed& other) = default;
    ~NColorIndexed() override;
    NColorIndexed& operator=(const NColorIndexed& other) = default;

    unsigned Index() const { return _index; }
    void SetIndex(unsigned index) { _index = index; }

private:
    unsigned _index = 0;
};
