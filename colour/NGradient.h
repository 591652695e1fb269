#pragma once

#include "NChecksum.h"
#include "NColor.h"
#include "NColorBaseXML.h"
#include "NPath.h"
#include "NProfile.h"
#include "NProfileResolver.h"
#include "NPromisedProfile.h"
#include "NString.h"
#include "NXML.h"
#include "qelTypes.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Taken by the conversion and separation block of NGradient.
class NChromundCfg;
class NInkScheme;

// The colour ramp of one ink channel: a table of 256 or 65536 steps whose
// colours are given at a few steps, the colour stops, and interpolated
// between them. A coloration item's gradient runs from the full ink at step 0
// to the paper white at the last step.
//
// Stops are sorted by index, one stop an index, all in the gradient's space.
// The ramp expects the first stop at 0 and the last at steps - 1: loading and
// the constructors that take a colour put white at the last step when nothing
// else stands there. Before the first stop and after the last the ramp holds
// that stop's colour.
//
// Interpolation: RGB in HSB, with an LCH interpolation mixed in for dark and
// greyish start colours; LAB in LCH; every other space component by
// component. Saturation and chroma follow the gamma curve, and a ramp into
// white keeps the hue of its coloured end.
//
// Stored as one element "Gradient" whose text is the values list, for example
// 255,0,0@0.00;255,255,255@255.00 with "Space" "RGB" and "MaxIndex" "255";
// every attribute the gradient does not interpret survives a load and a save.
//
// The profile may be a promise that is resolved on first use, so even reading
// changes a gradient: one gradient is used by one thread at a time.
class NGradient : public NColorBaseXML {
    NDECLARE_DYNAMIC(NGradient)

public:
    using TStops = std::vector<NColorIndexed>;

    // Results of the ramp and the tables besides 0 and the framework's codes.
    enum : int32_t {
        kErrFailed = -1,             // a short buffer, no memory, anything unexpected
        kErrNoStops = -3,            // nothing to interpolate
        kErrOneStop = -4,            // a single stop is no ramp
        kErrTooManyComponents = -100 // more components than a gradient table holds
    };

    // Steps 256, no space, no components, no profile, no stops. Any step
    // count other than 256 and 65536 is taken as 256.
    explicit NGradient(NColorBaseXML* parent = nullptr);
    NGradient(unsigned steps, NColorBaseXML* parent);
    NGradient(unsigned steps, unsigned space, bool useProfile, NColorBaseXML* parent);
    // The space of the profile, which the gradient keeps a reference to.
    NGradient(unsigned steps, void* profile, bool useProfile, NColorBaseXML* parent);
    // The profile loaded from a file or by description name.
    NGradient(unsigned steps, const NPath& profileFile, int engine, bool useProfile, NColorBaseXML* parent);
    NGradient(unsigned steps, const NString& profileName, int engine, bool useProfile, NColorBaseXML* parent);
    // From the colour at step 0 to white at the last step, in the colour's
    // space, profile and depth.
    NGradient(unsigned steps, const NColor& color, bool useProfile, NColorBaseXML* parent);
    // A copy: stored elements and everything but the parent.
    NGradient(const NGradient& other, NColorBaseXML* parent = nullptr);
    // Opacity 1: a copy. Between 0 and 1: the other's ramp from (1 - opacity)
    // of the way on, stretched over the whole gradient, so that the start is
    // lighter. Any other value: a white 256-step ramp of the other's space.
    NGradient(const NGradient& other, double opacity, NColorBaseXML* parent);
    // From a gradient table of 8-bit or float entries: the plain gradient
    // of the space (the colour model's numbering), with a stop at every entry
    // whose flag is exactly 255. Tables hold CMYK inverted, so CMYK stops are
    // inverted back. A space of more than four components takes four.
    template <typename T>
        requires(std::same_as<T, uint8_t> || std::same_as<T, float>)
    NGradient(unsigned steps, unsigned space, const qelTypes::TGradientType<T>& table, bool useProfile,
              NColorBaseXML* parent)
        : NGradient(steps, space, useProfile, parent)
    {
        const unsigned count = _components < qelTypes::TGradientType<T>::kComponents
                                   ? _components
                                   : static_cast<unsigned>(qelTypes::TGradientType<T>::kComponents);
        for (unsigned i = 0; i < qelTypes::TGradientType<T>::kSteps; ++i)
            if (table.stops[i] == 255)
                SetColor(i, NColor(space, count, table.colors[i]), 0);
        if (space == NColor::kSpaceCMYK)
            InvertComponents();
    }
    // Loaded from XML text or an element (see SetData).
    NGradient(const char* text, unsigned length, TProfileResolverProc resolver, void* user, int engine,
              NColorBaseXML* parent);
    NGradient(NXML& element, TProfileResolverProc resolver, void* user, int engine, NColorBaseXML* parent);
    ~NGradient() override;

    NGradient& operator=(const NGradient& other);

    // --- XML ------------------------------------------------------------------------

    // "Gradient".
    std::string MainKey() const override;
    // A new document: the stored element with the values list and the
    // gradient's attributes written into it. Never throws.
    NXML Data() override;
    using NColorBaseXML::SetData;
    // Reads the element: space, steps and depth from "Space", the profile
    // (the proposal when it is of the gradient's space, else from the
    // profile attributes, the parent's embedded or working profiles and the
    // resolver), then the values list; white is added at the last step when
    // no stop stands there. No gradient element: an empty gradient and 0.
    // Anything that fails: a white RGB ramp and -1.
    virtual int32_t SetData(NXML& element, void* profile, TProfileResolverProc resolver = nullptr,
                            void* user = nullptr, int engine = 0);
    // Feeds space, steps, depth, components, gamma, HSB to LCH, the profile's
    // checksum and every stop's colour (not its index).
    void UpdateChecksum(NChecksum* checksum) override;

    // --- Members ----------------------------------------------------------------------

    unsigned Space() const { return _space; }
    unsigned Depth() const { return _depth; }
    void SetDepth(unsigned depth) { _depth = depth; }
    unsigned Steps() const { return _steps; }
    // Only 256 and 65536 are taken. Indices are multiplied by 257, or divided
    // by 257 and rounded; stops that come to stand on one index leave the
    // later one. The depth stays.
    void SetSteps(unsigned steps);
    unsigned Components() const { return _components; }
    double Gamma() const { return _gamma; }
    void SetGamma(double gamma) { _gamma = gamma; }
    bool HSB2LCH() const { return _hsb2lch; }
    void SetHSB2LCH(bool mix) { _hsb2lch = mix; }
    bool UseProfile() const { return _useProfile; }
    void SetUseProfile(bool use) { _useProfile = use; }
    NColorBaseXML* Parent() const { return _parent; }
    void SetParent(NColorBaseXML* parent) { _parent = parent; }
    TStops::const_iterator Begin() const { return _stops.begin(); }
    TStops::const_iterator End() const { return _stops.end(); }

    // --- Stops ------------------------------------------------------------------------

    // Sets the stop at the index, replacing one that stands there. With a
    // profile the colour is converted to it (at the last step it is only
    // given the profile: the paper keeps its values). False for an index not
    // below steps, or, without a profile, a colour of another space.
    bool SetColor(unsigned index, const NColor& color, int engine);
    // From the colour at step 0 to white at the last step; steps stay, gamma
    // 1 and HSB to LCH on again.
    void Reset(const NColor& color, int engine, bool useProfile);
    // The step at that fraction of the ramp, rounded half away from zero;
    // kept within the steps.
    unsigned OpacityIndex(double opacity) const;
    // 1 - v for every component of every stop.
    void InvertComponents();
    // Every component of every stop kept within 0 to 1: a device space
    // holds nothing beyond its gamut.
    void ClipComponents();

    // --- Profile --------------------------------------------------------------------

    NPromisedProfile* PromisedProfileAddr() { return &_profile; }
    // The handle, resolving a promise; with retain a reference the caller closes.
    void* ProfileAddr(bool retain) const;
    // The profile as a profile setting: from the handle, named after it, or,
    // without one, the setting of the gradient's space.
    NProfile Profile() const;
    // Takes the handle (and its space) and gives it to every stop without
    // converting their values. 0, or -1 when anything failed.
    int32_t Assign(void* profile);
    // The profile from a file (an empty path: none) or by description name.
    int32_t Assign(const NPath& profileFile);
    int32_t Assign(const NString& profileName);

    // --- Ramp -----------------------------------------------------------------------

    // The colour at a step. An index not below steps, or no stops: white.
    NColor operator[](unsigned index) const;
    // Fills the caller's buffer with the ramp: steps x components values at
    // 8, 16 or 32 bits (depth 0: the gradient's), interpolated by the method
    // (0: the gradient's space code; 1 HSB with LCH mixed in, 3 LCH, any other
    // value component by component). Without a buffer the size in bytes goes
    // to length and the result is 0; a length below the size gives -1. Else
    // -3 without stops, -4 with one, or the framework's code.
    int32_t BufferAddr(void* buffer, size_t& length, unsigned depth = 0, unsigned method = 0);
    // The 256-step table of the gradient, filled from a 256-step copy when the
    // gradient has another step count; CMYK colours are complemented. 0, -3,
    // -4, -1 without memory, -100 for more than four components, or the
    // framework's code.
    int32_t GetAsTGradient(qelTypes::TGradientType8& table);
    int32_t GetAsTGradient(qelTypes::TGradientType16& table);
    int32_t GetAsTGradient(qelTypes::TGradientType32& table);
    // 1 - v for each of the table's colour values; the stop flags stay.
    static void InvertTGradient(qelTypes::TGradientType32& table);

    // --- Comparison -------------------------------------------------------------------

    // Space, steps, components, gamma, HSB to LCH, profile and the stops'
    // colours equal; indices, depth, use profile and the elements take no part.
    bool operator==(const NGradient& other) const;
    bool operator!=(const NGradient& other) const;

protected:
    // Fill a table from a 256-step gradient, its colours as the ramp gives them.
    int32_t _tgradient(qelTypes::TGradientType8& table);
    int32_t _tgradient16(qelTypes::TGradientType16& table);
    int32_t _tgradient32(qelTypes::TGradientType32& table);

    // Writes the values list and the attributes into the output.
    void _save(NXML& output);
    int32_t _load(NXML& element, void* profile, TProfileResolverProc resolver, void* user, int engine);
    void _loadText(const char* text, unsigned length, TProfileResolverProc resolver, void* user, int engine);
    // Reads the values list into stops.
    void _parseValues(const std::string& text, double maxIndex, int engine);
    // The values list of the stops.
    std::string _valuesText() const;
    // Every member but the parent (and the stored elements).
    void _copyMembers(const NGradient& other);
    // Steps, space, components and profile; no stops.
    void _init(unsigned steps, unsigned space, void* profile, bool useProfile);

private:
    enum class TMethod { HSB, LCH, Native };
    struct TPolar;
    static const TPolar _hsbPolar;
    static const TPolar _lchPolar;

    // The weight of the HSB interpolation in an RGB ramp: min(L + C, 25) / 25
    // of the first stop in LCH, so that dark and greyish starts mix LCH in.
    double _averageHSBLCH() const;
    template <typename T> int32_t _fill(unsigned method, T* buffer) const;
    template <typename Table> int32_t _table(Table& table, unsigned depth);
    template <typename Table> int32_t _asTable(Table& table);

    // The ramp methods: the whole buffer, step after step from step 0, the
    // first stop's components, then for every further stop the colours since
    // the one before (mixed in with the weight) and the stop's own. 0, -3
    // without stops, -4 with one; the framework's code is thrown.
    template <typename T> int32_t _calculateMethodHSB(T* buffer, double weight) const;
    template <typename T> int32_t _calculateMethodLCH(T* buffer, double weight) const;
    template <typename T> int32_t _calculateMethodNative(T* buffer, double weight) const;
    template <typename T> int32_t _calculateMethod(TMethod method, T* buffer, double weight) const;

    // The interpolation families: the colours strictly between stops at the
    // steps a and b that lie within first to last, step k written at
    // out + (k - first) * components and mixed in with the weight. The number
    // of values written; the framework's code is thrown. The plain names
    // write doubles (the colour at a step) or floats (32 bits).
    template <typename T>
    using TFamily = size_t (NGradient::*)(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                          T* out, double weight, unsigned first, unsigned last) const;
    template <std::floating_point T>
    size_t _intermediateColorsHSB(const NColor& start, const NColor& end, unsigned a, unsigned b, T* out,
                                  double weight, unsigned first, unsigned last) const;
    size_t _intermediateColorsHSB16(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                    uint16_t* out, double weight, unsigned first, unsigned last) const;
    size_t _intermediateColorsHSB8(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                   uint8_t* out, double weight, unsigned first, unsigned last) const;
    template <std::floating_point T>
    size_t _intermediateColorsLCH(const NColor& start, const NColor& end, unsigned a, unsigned b, T* out,
                                  double weight, unsigned first, unsigned last) const;
    size_t _intermediateColorsLCH16(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                    uint16_t* out, double weight, unsigned first, unsigned last) const;
    size_t _intermediateColorsLCH8(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                   uint8_t* out, double weight, unsigned first, unsigned last) const;
    template <std::floating_point T>
    size_t _intermediateColorsNative(const NColor& start, const NColor& end, unsigned a, unsigned b, T* out,
                                     double weight, unsigned first, unsigned last) const;
    size_t _intermediateColorsNative16(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                       uint16_t* out, double weight, unsigned first, unsigned last) const;
    size_t _intermediateColorsNative8(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                      uint8_t* out, double weight, unsigned first, unsigned last) const;
    // The family of a method for the output form T.
    template <typename T> static TFamily<T> _family(TMethod method);
    // What the families share: the HSB and LCH interpolations differ only in
    // their polar space.
    template <typename T>
    size_t _interpolatePolar(const TPolar& polar, const NColor& start, const NColor& end, unsigned a,
                             unsigned b, T* out, double weight, unsigned first, unsigned last) const;
    template <typename T>
    size_t _interpolateNative(const NColor& start, const NColor& end, unsigned a, unsigned b, T* out,
                              double weight, unsigned first, unsigned last) const;
    // Converts colours of a polar space (three floats each) into the
    // gradient's space; throws the framework's code.
    std::vector<float> _fromPolar(unsigned polarSpace, const std::vector<float>& polar, size_t count) const;
    unsigned _valuesPerStep(TMethod method) const;

    bool _useProfile = false;
    NPromisedProfile _profile;
    unsigned _space = NColor::kSpaceNone;
    unsigned _depth = 8;
    unsigned _steps = 256;
    unsigned _components = 0;
    double _gamma = 1.0;
    TStops _stops;
    bool _hsb2lch = true;
    NColorBaseXML* _parent = nullptr;

    // ==== Conversion, separation and colour edits (NGradientConvert.cpp, NGradientSeparate.cpp) ====
    // Each changes the stops in place (their indices stay) and answers 0, one
    // of the codes below, or the colour-management framework's or a
    // separation engine's own code. On failure the stops keep their values,
    // but for what each operation says of itself.
public:
    enum : int32_t {
        kErrNoFormat = -100,           // a space without components or format; an unusable substitute
        kErrNoDirectTransform = -104,  // no formula transform for a space conversion or adaptation
        kErrNoProfileTransform = -105, // no transform through the profile chain
        kErrNoSourceProfile = -106,    // nothing defines the stops' colours
        kErrNoChainTransform = -108,   // no formula transform for a chain that adds no profile
        kErrNoInkScheme = -200,
        kErrTooManyInks = -201,   // more inks than an engine separates into
        kErrEngineVersion = -300, // an engine configuration of no known generation
        kErrNoEngine = -301,      // no engine made, or one that does not fit the gradient
                                  // (other input, more output channels than a colour holds)
        kErrNoBaseConfig = -302,
        kErrNoExtraParams = -303,
        kErrNoConfiguration = -304,
        kErrNoVariables = -305,
        kErrNoSubstitution = -307, // no substitution callback
        kErrSeparation = -999      // anything unexpected during a separation
    };

    // The record a substitution callback is called with (selector 103):
    // little-endian 32-bit integers and floats at these byte offsets.
    struct TSubstitutionRecord {
        static constexpr int kSelector = 103;
        static constexpr size_t kSize = 19120;
        static constexpr size_t kName = 0; // the name, NUL-terminated, 256 bytes at most
        static constexpr size_t kNameSize = 256;
        static constexpr size_t kModel = 514;      // 3 RGB, 4 CMYK, 5 LAB, 6 any other space
        static constexpr size_t kComponents = 518; // the stop's components (floats)
        static constexpr size_t kPosition = 774;   // 1 - index / 255 (float)
        // Filled by the callback:
        static constexpr size_t kSubstitute = 778;          // the substitute components (floats)
        static constexpr size_t kSubstituteModel = 1038;    // 2 GRAY, 3 RGB, 4 CMYK, 5 LAB, 6 N channels
        static constexpr size_t kSubstituteChannels = 1042; // 5 to 12 for model 6
        static constexpr size_t kSubstituteDepth = 1046;    // 8, 16, 32; 0 for none
    };
    // Answers above 0 keep the plain conversion of the stop, 0 takes the
    // record's substitute, below 0 ends the substitution with that answer.
    using TColorSubstitutionProc = int (*)(int selector, void* record, void* user);

    // To another native space: among RGB, LAB, CMYK and XYZ through the
    // working profiles (the parent's, else the framework's), otherwise by
    // formula, which leaves the gradient without profile. The transform is
    // closed through the cache given. The last stop becomes the white of the
    // new space at the last step.
    int32_t Convert(unsigned space, void* cache = nullptr);
    // Through the gradient's profile (else the working one of its space) and
    // each given profile that differs from the one before, with its intent.
    // The gradient takes the last given profile and its space. The transform
    // made goes to an empty transform place for the caller to close.
    int32_t Convert(void* const* profiles, const int* intents, int count, unsigned long flags, int engine,
                    void** transformPlace = nullptr);
    // The same through profile settings, with their "Intent" and
    // "BlackPoint"; what they leave open comes from the framework's defaults.
    int32_t Convert(NProfile* const* profiles, int count, int engine, void** transformPlace = nullptr);
    // To one profile from a file or by description name; intent -1 takes the
    // framework's default intent and flags. -1 when it cannot be loaded.
    int32_t Convert(const NPath& profileFile, int intent, unsigned long flags, int engine, void* unused);
    int32_t Convert(const NString& profileName, int intent, unsigned long flags, int engine, void* unused);
    // Separates the stops into the output channels of the scheme's separation
    // engine (the generation its engine configuration names): the gradient
    // becomes multichannel without profile.
    int32_t Convert(NInkScheme* scheme);
    // Adapts the stops from the first white to the second (Bradford, in XYZ).
    int32_t ChromaticAdaptation(const NColor& fromWhite, const NColor& toWhite);
    // Moves every stop towards white: to where a ramp from the stop into
    // white stands at (1 - opacity) of the way. 1 changes nothing, 0 makes
    // every stop white.
    int32_t ApplyTransparency(double opacity);
    // Edits the stops in HSL: the hue turned by the degrees (wrapping round),
    // saturation and lightness moved by the percent towards 1 (positive) or
    // 0 (negative). The gradient comes back to its space and profile; when
    // the way back fails it is left in HSL.
    int32_t ChangeHSL(double hueDegrees, double saturationPercent, double lightnessPercent);
    int32_t ChangeHue(double degrees);
    int32_t ChangeSaturation(double percent);
    int32_t ChangeLightness(int percent);
    // Converts the gradient, at 256 steps, to the target profile and lets the
    // callback replace the colour of each stop (see TSubstitutionRecord). The
    // format is the caller's framework pixel format of substitute values.
    // Bit 0 of the flags first sets a stop at every odd step from 1 to 253.
    // The switch to 256 steps and those stops stay when the substitution fails.
    int32_t ColorSubstitution(const NString& name, int format, const NPath& targetProfile,
                              TColorSubstitutionProc callback, void* user, int engine, unsigned long flags);

private:
    // The profile of the stops as a new reference: the gradient's, else the
    // parent's working profile of its space, else the framework's.
    void* _sourceProfile() const;
    // Every stop's first count components as floats, stop after stop.
    std::vector<float> _stopFloats(unsigned count) const;
    // After a conversion: the gradient without profile in the new space, each
    // stop taking its converted values, the last stop the new white.
    void _takeConverted(unsigned space, const std::vector<float>& values);
    // The edit of ChangeHSL; a null value leaves its component alone.
    int32_t _editHSL(const double* hueDegrees, const double* saturationPercent,
                     const double* lightnessPercent);
    // The colour at a step of a 256-step ramp from one colour into another,
    // in the gradient's space, by the ramp method (the BufferAddr codes).
    NColor _rampStep(const NColor& from, const NColor& to, unsigned method, unsigned step) const;
    // The separation by each engine generation; they raise the codes.
    void _separateFirstGeneration(NChromundCfg& config);
    void _separateSecondGeneration(NChromundCfg& config, const NPath& schemeFile);
    // The gradient becomes multichannel without profile, the stops taking
    // the separated values at that depth.
    template <typename T> void _takeSeparated(const std::vector<T>& values, unsigned channels);
    // ==== End of conversion, separation and colour edits ====
};

// The gradient of a coloration item shown in sRGB: the same gradient stored
// under the element "sRGBGradient". Assigning between the two kinds copies the
// gradient, not the stored element.
class NSRGBGradient : public NGradient {
    NDECLARE_DYNAMIC(NSRGBGradient)

public:
    using NGradient::NGradient;
    explicit NSRGBGradient(NColorBaseXML* parent = nullptr);
    NSRGBGradient(const NSRGBGradient& other, NColorBaseXML* parent = nullptr);
    // The other's gradient, not its element.
    NSRGBGradient(const NGradient& other, NColorBaseXML* parent = nullptr);
    // Loaded from XML text or an "sRGBGradient" element.
    NSRGBGradient(const char* text, unsigned length, TProfileResolverProc resolver, void* user, int engine,
                  NColorBaseXML* parent);
    NSRGBGradient(NXML& element, TProfileResolverProc resolver, void* user, int engine,
                  NColorBaseXML* parent);
    ~NSRGBGradient() override;

    NSRGBGradient& operator=(const NGradient& other);
    NSRGBGradient& operator=(const NSRGBGradient& other);

    // "sRGBGradient".
    std::string MainKey() const override;
};
