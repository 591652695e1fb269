// NGradient: conversion to other spaces and profiles, chromatic adaptation,
// transparency, the HSL edits and colour substitution.

#include "NGradient.h"
#include "UProfileRef.h"
#include "USubstitutionRecord.h"

#include "qelCMM.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The framework references of a profile chain, released together.
class TProfileChain {
public:
    TProfileChain() = default;
    TProfileChain(const TProfileChain&) = delete;
    TProfileChain& operator=(const TProfileChain&) = delete;
    ~TProfileChain()
    {
        for (void*& handle : handles)
            qelCMM_CloseProfile(&handle);
    }
    std::vector<void*> handles;
};

// Spaces that convert through profiles rather than formulas.
bool isProfileSpace(unsigned space)
{
    return space == NColor::kSpaceRGB || space == NColor::kSpaceLab || space == NColor::kSpaceCMYK ||
           space == NColor::kSpaceXYZ;
}

// Hands a transform to the caller's place, or closes it. A place that holds a
// transform already keeps it: that one is the caller's to close.
void handOver(void*& transform, void** place)
{
    if (place && !*place) {
        *place = transform;
        transform = nullptr;
    }
    qelCMM_CloseTransform(&transform, nullptr);
}

// Converts to one loaded profile; intent -1 takes the framework's intent and
// flags from the gradient's profile to that one. -1 when none was loaded.
int32_t convertToOne(NGradient& gradient, void* loaded, int intent, unsigned long flags, int engine)
{
    if (!loaded)
        return -1;
    if (intent == -1) {
        int defaultFlags = 0;
        qelCMM_DefaultColorSettings(gradient.ProfileAddr(false), loaded, &intent, &defaultFlags);
        flags = static_cast<unsigned long>(defaultFlags);
    }
    return gradient.Convert(&loaded, &intent, 1, flags, engine, nullptr);
}

// A value moved by percent towards 1 (positive) or 0 (negative).
double towards(double value, double percent)
{
    return percent > 0 ? value + (1 - value) * percent / 100 : value + value * percent / 100;
}

// The colour model the record gives for the stops' 32-bit format.
int32_t recordModel(int format)
{
    switch (format) {
    case qelCMM_RGBFloat:
        return 3;
    case qelCMM_CMYKFloat:
        return 4;
    case qelCMM_LabFloat:
        return 5;
    default:
        return 6;
    }
}

} // namespace

// --- Shared steps ---------------------------------------------------------------------------------

void* NGradient::_sourceProfile() const
{
    if (void* own = _profile.ProfileAddr(true))
        return own;
    if (_parent)
        if (void* working = _parent->WorkingProfileBySpace(_space))
            return working;
    return qelCMM_GetWorkingProfile(static_cast<int>(NColor::SpaceNative2CMM(_space)));
}

std::vector<float> NGradient::_stopFloats(unsigned count) const
{
    std::vector<float> values(std::max<size_t>(1, _stops.size() * count));
    for (size_t i = 0; i < _stops.size(); ++i)
        _stops[i].Value(count, &values[i * count]);
    return values;
}

void NGradient::_takeConverted(unsigned space, const std::vector<float>& values)
{
    _profile.CloseProfile();
    _space = space;
    _components = NColor::ComponentsBySpace(space);
    if (IsNCHASpace(space))
        _depth = 16;
    for (size_t i = 0; i < _stops.size(); ++i) {
        _stops[i].SetSpace(space);
        _stops[i].SetValue(_components, &values[i * _components]);
    }
    if (!_stops.empty())
        _stops.back() = NColorIndexed(NColor::White(space, _components), _steps - 1);
}

// --- Conversions ------------------------------------------------------------------------------------

int32_t NGradient::Convert(unsigned space, void* cache)
{
    if (space == _space)
        return 0;
    try {
        if (isProfileSpace(space) && isProfileSpace(_space)) {
            UProfileRef target(_parent ? _parent->WorkingProfileBySpace(space) : nullptr);
            UProfileRef working(target.get() ? nullptr
                                             : qelCMM_GetWorkingProfile(int(NColor::SpaceNative2CMM(space))));
            void* targetHandle = target.get() ? target.get() : working.get();
            UProfileRef source(_sourceProfile());
            int intent = qelCMM_IntentDefault;
            int flags = 0;
            qelCMM_DefaultColorSettings(source.get(), targetHandle, &intent, &flags);
            return Convert(&targetHandle, &intent, 1, static_cast<unsigned long>(flags), 0, nullptr);
        }

        void* transform = qelCMM_CreateDirectColorTrans(nullptr);
        if (!transform)
            return kErrNoDirectTransform;
        const unsigned sourceCount = NColor::ComponentsBySpace(_space);
        const unsigned targetCount = NColor::ComponentsBySpace(space);
        const std::vector<float> in = _stopFloats(sourceCount);
        std::vector<float> out(std::max<size_t>(1, _stops.size() * targetCount));
        const int result =
            qelCMM_ConvertColors(transform, in.data(), NColor::FormatColorFromSpace(_space, 32), out.data(),
                                 NColor::FormatColorFromSpace(space, 32), _stops.size(), nullptr);
        qelCMM_CloseTransform(&transform, cache);
        if (result != 0)
            return result;
        _takeConverted(space, out);
        return 0;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return kErrFailed;
    }
}

int32_t NGradient::Convert(void* const* profiles, const int* intents, int count, unsigned long flags,
                           int engine, void** transformPlace)
{
    void* transform = nullptr;
    try {
        TProfileChain chain;
        std::vector<int> links;
        chain.handles.push_back(_sourceProfile());
        for (int i = 0; profiles && i < count; ++i) {
            if (qelCMM_CompareProfiles(profiles[i], chain.handles.back()) != 0) {
                chain.handles.push_back(qelCMM_RetainProfile(profiles[i]));
                links.push_back(intents ? intents[i] : qelCMM_IntentDefault);
            }
        }
        const bool appended = chain.handles.size() > 1;
        if (appended) {
            transform = qelCMM_CreateProfileColorTrans(chain.handles.data(), links.data(),
                                                       static_cast<int>(chain.handles.size()),
                                                       static_cast<uint32_t>(flags), engine, nullptr);
            if (!transform)
                return kErrNoProfileTransform;
        } else {
            transform = qelCMM_CreateDirectColorTrans(nullptr);
            if (!transform)
                return kErrNoChainTransform;
        }

        const unsigned target = NColor::SpaceFromProfile(chain.handles.back());
        const int sourceFormat = NColor::FormatColorFromSpace(_space, 32);
        const int targetFormat = NColor::FormatColorFromSpace(target, 32);
        int32_t result = 0;
        if (appended || sourceFormat != targetFormat) {
            const std::vector<float> in = _stopFloats(NColor::ComponentsBySpace(_space));
            std::vector<float> out(std::max<size_t>(1, _stops.size() * NColor::ComponentsBySpace(target)));
            result = qelCMM_ConvertColors(transform, in.data(), sourceFormat, out.data(), targetFormat,
                                          _stops.size(), nullptr);
            if (result == 0) {
                _takeConverted(target, out);
                // The conversion is unbounded: an ink beyond a device space's
                // gamut (cyan's red in sRGB below 0) would wrap round when
                // read as 8 bits, cyan coming out grey-blue and yellow
                // cyan-green. Clipped, it shows as the device shows it.
                if (target != NColor::kSpaceLab && target != NColor::kSpaceXYZ && target != NColor::kSpaceLCH)
                    ClipComponents();
                if (profiles && count > 0 && profiles[count - 1])
                    _profile.SetProfile(profiles[count - 1]);
            }
        }
        handOver(transform, transformPlace);
        return result;
    } catch (...) {
        qelCMM_CloseTransform(&transform, nullptr);
        return kErrFailed;
    }
}

int32_t NGradient::Convert(NProfile* const* profiles, int count, int engine, void** transformPlace)
{
    if (!profiles || count <= 0)
        return kErrFailed;
    try {
        TProfileChain chain;
        std::vector<int> intents(static_cast<size_t>(count), -1);
        int blackPoint = -1;
        unsigned lastSpace = NColor::kSpaceNone;
        for (int i = 0; i < count; ++i) {
            NProfile* profile = profiles[i];
            chain.handles.push_back(profile ? profile->ProfileAddr(true) : nullptr);
            lastSpace = profile ? profile->Space() : 0xFFFFFFFFu;
            // Only the five intents of a conversion; "Default" and the rest are left open.
            const int intent = profile ? profile->Intent() : -1;
            intents[size_t(i)] =
                intent >= NProfile::kIntentPerceptual && intent <= NProfile::kIntentMatching ? intent : -1;
            if (i > 0 && intents[size_t(i) - 1] == -1) {
                int flags = 0;
                qelCMM_DefaultColorSettings(chain.handles[size_t(i) - 1], chain.handles[size_t(i)],
                                            &intents[size_t(i) - 1], &flags);
            }
            // "Y" or "N" decides; "D" and the rest leave it as it was.
            if (profile && profile->BPC() != -1)
                blackPoint = profile->BPC();
        }
        if (lastSpace == 0xFFFFFFFFu)
            return kErrFailed;
        int& lastIntent = intents.back();
        if (blackPoint == -1 || lastIntent == -1) {
            UProfileRef source(_sourceProfile());
            int intent = qelCMM_IntentDefault;
            int flags = 0;
            qelCMM_DefaultColorSettings(source.get(), chain.handles.back(), &intent, &flags);
            if (lastIntent == -1)
                lastIntent = intent;
            if (blackPoint == -1)
                blackPoint = flags;
        }
        return Convert(chain.handles.data(), intents.data(), count, static_cast<unsigned long>(blackPoint),
                       engine, transformPlace);
    } catch (...) {
        return kErrFailed;
    }
}

int32_t NGradient::Convert(const NPath& profileFile, int intent, unsigned long flags, int engine, void*)
{
    UProfileRef loaded(UProfileRef::LoadFile(profileFile));
    return convertToOne(*this, loaded.get(), intent, flags, engine);
}

int32_t NGradient::Convert(const NString& profileName, int intent, unsigned long flags, int engine, void*)
{
    UProfileRef loaded(UProfileRef::LoadName(profileName));
    return convertToOne(*this, loaded.get(), intent, flags, engine);
}

int32_t NGradient::ChromaticAdaptation(const NColor& fromWhite, const NColor& toWhite)
{
    void* transform = qelCMM_CreateDirectColorTrans(nullptr);
    if (!transform)
        return kErrNoDirectTransform;
    try {
        const unsigned count = NColor::ComponentsBySpace(_space);
        const int format = NColor::FormatColorFromSpace(_space, 32);
        const std::vector<float> in = _stopFloats(count);
        std::vector<float> xyz(std::max<size_t>(1, _stops.size() * 3));
        int32_t result = qelCMM_ConvertColors(transform, in.data(), format, xyz.data(), qelCMM_XYZFloat,
                                              _stops.size(), nullptr);
        float whites[2][3] = {};
        const NColor* given[2] = {&fromWhite, &toWhite};
        for (int w = 0; w < 2 && result == 0; ++w) {
            NColor white(*given[w]);
            result = white.Convert(NColor::kSpaceXYZ);
            white.Value(3, whites[w]);
        }
        if (result == 0)
            result = qelCMM_ChromaticAdaptation(xyz.data(), whites[0], xyz.data(), whites[1], _stops.size());
        std::vector<float> out(in.size());
        if (result == 0)
            result = qelCMM_ConvertColors(transform, xyz.data(), qelCMM_XYZFloat, out.data(), format,
                                          _stops.size(), nullptr);
        qelCMM_CloseTransform(&transform, nullptr);
        if (result != 0)
            return result;
        for (size_t i = 0; i < _stops.size(); ++i)
            _stops[i].SetValue(count, &out[i * count]);
        return 0;
    } catch (...) {
        qelCMM_CloseTransform(&transform, nullptr);
        return kErrFailed;
    }
}

// --- Transparency ------------------------------------------------------------------------------------

NColor NGradient::_rampStep(const NColor& from, const NColor& to, unsigned method, unsigned step) const
{
    // A ramp of the two colours alone, interpolated by the one method asked
    // for: no LCH share in an HSB ramp.
    NGradient ramp(256, _space, false, nullptr);
    ramp._components = _components;
    ramp._gamma = _gamma;
    ramp._hsb2lch = false;
    ramp._stops = {NColorIndexed(from, 0), NColorIndexed(to, 255)};
    std::vector<float> values(std::max<size_t>(1, size_t(256) * _components));
    size_t length = values.size() * sizeof(float);
    if (const int32_t result = ramp.BufferAddr(values.data(), length, 32, method))
        throw result;
    NColor color(from);
    color.SetValue(_components, &values[size_t(step) * _components]);
    return color;
}

int32_t NGradient::ApplyTransparency(double opacity)
{
    try {
        const double x = std::round((1 - opacity) * 255);
        // Step 0 of each ramp is the stop itself.
        if (!(x > 0))
            return 0;
        const unsigned step = x >= 255 ? 255 : static_cast<unsigned>(x);
        const double hsb = _space == NColor::kSpaceRGB && _hsb2lch ? _averageHSBLCH() : 1.0;
        for (NColorIndexed& stop : _stops) {
            // The stop's own count: a multichannel stop holds more values than
            // its space names.
            const unsigned count = std::max(_components, stop.Components());
            const NColor white = NColor::White(_space, count);
            NColor moved(stop);
            if (step == 255) {
                moved = white;
            } else if (_space == NColor::kSpaceRGB) {
                moved = _rampStep(stop, white, NColor::kSpaceRGB, step);
                if (hsb < 1) {
                    // The LCH ramp from the HSB colour into white, mixed in.
                    const NColor lch = _rampStep(moved, white, NColor::kSpaceLab, step);
                    double mixed[NColor::kMaxComponents] = {};
                    for (unsigned i = 0; i < count; ++i)
                        mixed[i] = moved[i] * hsb + lch[i] * (1 - hsb);
                    moved.SetValue(count, mixed);
                }
            } else if (_space == NColor::kSpaceLab) {
                moved = _rampStep(stop, white, NColor::kSpaceLab, step);
            } else {
                double values[NColor::kMaxComponents] = {};
                for (unsigned i = 0; i < count; ++i)
                    values[i] = stop[i] + (white[i] - stop[i]) * step / 255.0;
                moved.SetValue(count, values);
            }
            stop.SetValue(count, moved.ValueAddr());
        }
        return 0;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return kErrFailed;
    }
}

// --- Colour edits ----------------------------------------------------------------------------------------

int32_t NGradient::_editHSL(const double* hueDegrees, const double* saturationPercent,
                            const double* lightnessPercent)
{
    try {
        UProfileRef kept(ProfileAddr(true));
        const unsigned space = _space;
        if (const int32_t result = Convert(NColor::kSpaceHSL))
            return result;
        for (NColorIndexed& stop : _stops) {
            double hsl[3] = {stop[0], stop[1], stop[2]};
            if (hueDegrees) {
                hsl[0] += *hueDegrees / 360;
                // One turn either way: a hue pushed past 1 or below 0 comes round again.
                if (hsl[0] > 1)
                    hsl[0] -= 1;
                else if (hsl[0] < 0)
                    hsl[0] += 1;
            }
            if (saturationPercent)
                hsl[1] = towards(hsl[1], *saturationPercent);
            if (lightnessPercent)
                hsl[2] = towards(hsl[2], *lightnessPercent);
            stop.SetValue(3, hsl);
        }
        if (const int32_t result = Convert(space))
            return result;
        Assign(kept.get());
        return 0;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return kErrFailed;
    }
}

int32_t NGradient::ChangeHSL(double hueDegrees, double saturationPercent, double lightnessPercent)
{
    return _editHSL(&hueDegrees, &saturationPercent, &lightnessPercent);
}

int32_t NGradient::ChangeHue(double degrees)
{
    return _editHSL(&degrees, nullptr, nullptr);
}

int32_t NGradient::ChangeSaturation(double percent)
{
    return _editHSL(nullptr, &percent, nullptr);
}

int32_t NGradient::ChangeLightness(int percent)
{
    const double value = percent;
    return _editHSL(nullptr, nullptr, &value);
}

// --- Colour substitution
// ------------------------------------------------------------------------------------

int32_t NGradient::ColorSubstitution(const NString& name, int format, const NPath& targetProfile,
                                     TColorSubstitutionProc callback, void* user, int engine,
                                     unsigned long flags)
{
    if (!callback)
        return kErrNoSubstitution;
    try {
        const int ownFormat = NColor::FormatColorFromSpace(_space, 32);
        const unsigned count = NColor::ComponentsBySpace(_space);
        if (count == 0 || ownFormat == 0)
            return kErrNoFormat;
        UProfileRef source(_sourceProfile());
        if (!source.get())
            return kErrNoSourceProfile;
        char sourceFile[512] = {};
        if (const int answer =
                qelCMM_GetProfileInformation(source.get(), qelCMM_InfoPath, sourceFile, sizeof sourceFile))
            return answer;

        SetSteps(256);
        if (flags & 1) {
            // The colours of the ramp as it stands, before any of them becomes a stop.
            std::vector<NColor> odd;
            for (unsigned k = 1; k <= 253; k += 2)
                odd.push_back((*this)[k]);
            for (unsigned k = 1, i = 0; k <= 253; k += 2, ++i)
                SetColor(k, odd[i], engine);
        }

        NProfile target(targetProfile, engine, nullptr);
        NGradient converted(*this, _parent);
        NProfile* targets[1] = {&target};
        if (const int32_t result = converted.Convert(targets, 1, engine, nullptr))
            return result;
        UProfileRef targetHandle(target.ProfileAddr(true));
        int intent = qelCMM_IntentAbsolute;
        int settings = qelCMM_FlagBlackPoint;
        qelCMM_DefaultColorSettings(source.get(), targetHandle.get(), &intent, &settings);
        const unsigned callerCount = NColor::ComponentsBySpace(NColor::SpaceFromFormatColor(format));

        std::vector<unsigned char> record(TSubstitutionRecord::kSize);
        for (const NColorIndexed& stop : _stops) {
            std::fill(record.begin(), record.end(), 0);
            USubstitutionRecord::PutText(record, TSubstitutionRecord::kName, TSubstitutionRecord::kNameSize,
                                         name);
            USubstitutionRecord::PutInt(record, TSubstitutionRecord::kModel, recordModel(ownFormat));
            for (unsigned i = 0; i < count; ++i)
                USubstitutionRecord::PutFloat(record, TSubstitutionRecord::kComponents + 4 * i,
                                              stop.Component32(i));
            USubstitutionRecord::PutFloat(record, TSubstitutionRecord::kPosition,
                                          static_cast<float>(1 - stop.Index() / 255.0));

            const int answer = callback(TSubstitutionRecord::kSelector, record.data(), user);
            if (answer > 0)
                continue;
            if (answer < 0)
                return answer;
            const int returned = USubstitutionRecord::Format(
                USubstitutionRecord::GetInt(record, TSubstitutionRecord::kSubstituteModel),
                USubstitutionRecord::GetInt(record, TSubstitutionRecord::kSubstituteChannels),
                USubstitutionRecord::GetInt(record, TSubstitutionRecord::kSubstituteDepth));
            float values[NColor::kMaxComponents] = {};
            for (unsigned i = 0; i < NColor::kMaxComponents; ++i)
                values[i] = USubstitutionRecord::GetFloat(record, TSubstitutionRecord::kSubstitute + 4 * i);
            if (returned == 0 || returned == format) {
                converted.SetColor(stop.Index(), NColor(targetHandle.get(), callerCount, values), engine);
            } else if (returned == ownFormat) {
                NColor substitute(source.get(), count, values);
                void* to = targetHandle.get();
                substitute.Convert(&to, &intent, 1, static_cast<unsigned long>(settings), engine, nullptr);
                converted.SetColor(stop.Index(), substitute, engine);
            } else {
                return kErrNoFormat;
            }
        }
        NColorBaseXML::operator=(converted);
        _copyMembers(converted);
        return 0;
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return kErrFailed;
    }
}
