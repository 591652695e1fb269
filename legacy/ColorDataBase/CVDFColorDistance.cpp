#include "CVDFColorDistance.h"

#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

template <int Depth> struct DepthOf;
template <> struct DepthOf<8> {
    using T = unsigned char;
    using Record = qelTypes::TGradientType8;
};
template <> struct DepthOf<16> {
    using T = unsigned short;
    using Record = qelTypes::TGradientType16;
};
template <> struct DepthOf<32> {
    using T = float;
    using Record = qelTypes::TGradientType32;
};

short spaceOf(int depth, unsigned char type)
{
    if (depth == 8)
        return type >= 100 && type <= 113 ? static_cast<short>((type - 100) % 7) : 0;
    const int space = UVDBTable_v3::GetColorSpace(type);
    return static_cast<short>(space < 0 ? 0 : space);
}

// The four components of a stored colour value of the depth.
void storedColor(const void* value, unsigned char out[4])
{
    uint32_t v;
    std::memcpy(&v, value, 4);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
void storedColor(const void* value, unsigned short out[4])
{
    unsigned char bytes[8];
    std::memcpy(bytes, value, 8);
    std::reverse(bytes, bytes + 8);
    std::memcpy(out, bytes, 8);
}
void storedColor(const void* value, float out[4])
{
    std::memcpy(out, value, 16);
}

} // namespace

ColorDistanceFormulaBase::ColorDistanceFormulaBase(int depth, unsigned char type, const char* profileName,
                                                   const NColor* reference, int method,
                                                   fbl::smart_ptr<fbl::I_Field> field, unsigned int stepCount,
                                                   const unsigned char* steps, double initial,
                                                   fbl::smart_ptr<fbl::I_Field> markField)
    : distance(initial), _type(type), _field(field), _space(spaceOf(depth, type)), _method(method),
      _markField(markField)
{
    if (profileName && *profileName) {
        _profileName = NString(profileName);
        _profile = qelCMM_LoadProfileFromName(_profileName.DataBOM(NString::kEncodingUTF8).c_str(), 0);
    }
    if (reference)
        _reference = *reference;
    if (stepCount != 0 && steps) {
        _stepCount = std::min(stepCount, 256u);
        std::memcpy(_steps, steps, _stepCount);
    } else {
        _stepCount = 256;
        for (int i = 0; i < 256; ++i)
            _steps[i] = static_cast<unsigned char>(i);
    }
}

ColorDistanceFormulaBase::~ColorDistanceFormulaBase()
{
    if (_profile)
        qelCMM_CloseProfile(&_profile);
}

const std::pair<bool, NColor>* ColorDistanceConversions::Find(const std::string& key) const
{
    const auto found = _colors.find(key);
    return found == _colors.end() ? nullptr : &found->second;
}

const std::pair<bool, NColor>& ColorDistanceConversions::Keep(std::string key, bool comparable, NColor lab)
{
    return _colors.insert_or_assign(std::move(key), std::pair<bool, NColor>(comparable, std::move(lab)))
        .first->second;
}

template <typename T> bool ColorDistanceFormulaBase::toLab(const T* components, NColor& color)
{
    // HSB has no native space of its own in the host numbering; the colour
    // model's HSB stands in for it.
    const unsigned native = _space == 1 ? NColor::kSpaceHSB : NColor::SpacePS2Native(_space);
    color = NColor(native);
    if (_profile && color.Assign(_profile) != 0)
        return false;
    color.SetValue(std::min(color.Components(), 4u), components);
    if (_space == 2)
        color.InvertComponents();
    return !(_space != 3 && color.Convert(NColor::kSpaceLab) != 0);
}

template <typename T> bool ColorDistanceFormulaBase::difference(const T* components, double& out)
{
    if (!_conversions) {
        NColor color;
        if (!toLab(components, color))
            return false;
        out = static_cast<double>(_reference.dEPow(&color, _method));
        return true;
    }
    std::string key(reinterpret_cast<const char*>(&_space), sizeof _space);
    key += _profileName.DataBOM(NString::kEncodingUTF8);
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(components), 4 * sizeof(T));
    const std::pair<bool, NColor>* kept = _conversions->Find(key);
    if (!kept) {
        NColor color;
        const bool comparable = toLab(components, color);
        // A comparison reads only the Lab values of a colour in Lab: those
        // alone are kept, free of the profile this formula closes. Another
        // outcome is converted again at each use, as without sharing.
        if (comparable && color.Space() != NColor::kSpaceLab) {
            out = static_cast<double>(_reference.dEPow(&color, _method));
            return true;
        }
        kept = &_conversions->Keep(std::move(key), comparable,
                                   comparable ? NColor(NColor::kSpaceLab, 3, color.ValueAddr()) : NColor());
    }
    if (!kept->first)
        return false;
    out = static_cast<double>(_reference.dEPow(&kept->second, _method));
    return true;
}

template <typename Visit>
void ColorDistanceFormulaBase::candidates(int depth, const void* value, bool isNull, Visit visit)
{
    if (isNull)
        return;
    const int first = depth == 8 ? 100 : depth == 16 ? 114 : 128;
    const int offset = _type - first;
    if (offset < 0 || offset >= 14)
        return;
    auto each = [&]<typename T, typename Record>(T*, Record*) {
        double d = 0;
        if (offset < 7) {
            if (!value)
                return;
            T color[4];
            storedColor(value, color);
            if (difference(color, d))
                visit(d);
            return;
        }
        auto record = std::make_unique<Record>();
        const size_t size = sizeof(Record);
        size_t got = 0;
        if (depth == 8) {
            auto* blob = dynamic_cast<fbl::I_FldBlob*>(_field.get());
            if (!blob)
                return;
            got = blob->ReadData(reinterpret_cast<char*>(record.get()), size);
        } else {
            got = _field->get_Value(fbl::forReading)->get_Bytes(record.get(), size);
        }
        if (got != size)
            return;
        for (uint32_t i = 0; i < _stepCount; ++i)
            if (difference(record->colors[_steps[i]], d) && !visit(d))
                return;
    };
    if (depth == 8)
        each(static_cast<unsigned char*>(nullptr), static_cast<qelTypes::TGradientType8*>(nullptr));
    else if (depth == 16)
        each(static_cast<unsigned short*>(nullptr), static_cast<qelTypes::TGradientType16*>(nullptr));
    else
        each(static_cast<float*>(nullptr), static_cast<qelTypes::TGradientType32*>(nullptr));
}

template <int Depth>
CVDFCalcMinColorDistanceOf<Depth>::CVDFCalcMinColorDistanceOf(unsigned char type, const char* profileName,
                                                              const NColor* reference, int method,
                                                              fbl::smart_ptr<fbl::I_Field> field,
                                                              unsigned int stepCount,
                                                              const unsigned char* steps, double initial)
    : ColorDistanceFormulaBase(Depth, type, profileName, reference, method, field, stepCount, steps, initial,
                               nullptr)
{
}

template <int Depth>
bool CVDFCalcMinColorDistanceOf<Depth>::DoFormula(fbl::REC_ID, const void* value, bool isNull)
{
    candidates(Depth, value, isNull, [this](double d) {
        if (distance > d)
            distance = d;
        return true;
    });
    return true;
}

template <int Depth>
CVDFSelEqualColorDistanceOf<Depth>::CVDFSelEqualColorDistanceOf(
    unsigned char type, const char* profileName, const NColor* reference, int method, double threshold,
    fbl::smart_ptr<fbl::I_Field> field, fbl::smart_ptr<fbl::I_Field> markField, unsigned int stepCount,
    const unsigned char* steps)
    : ColorDistanceFormulaBase(Depth, type, profileName, reference, method, field, stepCount, steps,
                               threshold, markField)
{
}

template <int Depth>
bool CVDFSelEqualColorDistanceOf<Depth>::DoFormula(fbl::REC_ID, const void* value, bool isNull)
{
    bool any = false, found = false;
    candidates(Depth, value, isNull, [&](double d) {
        any = true;
        found = d == distance;
        return !found;
    });
    if (!any || !_markField)
        return true;
    _markField->get_Value(fbl::forUpdate)->put_Boolean(found);
    _markField->get_Table()->UpdateRecord(0);
    return true;
}

template class CVDFCalcMinColorDistanceOf<8>;
template class CVDFCalcMinColorDistanceOf<16>;
template class CVDFCalcMinColorDistanceOf<32>;
template class CVDFSelEqualColorDistanceOf<8>;
template class CVDFSelEqualColorDistanceOf<16>;
template class CVDFSelEqualColorDistanceOf<32>;

ColorDistanceFormulaBase* CreateCVDFCalcMinColorDistance(unsigned char type, char* profileName,
                                                         NColor* reference, int method,
                                                         fbl::smart_ptr<fbl::I_Field> field,
                                                         unsigned short depth, unsigned int stepCount,
                                                         unsigned char* steps, double initial)
{
    if (depth == 16)
        return new CVDFCalcMinColorDistance16(type, profileName, reference, method, field, stepCount, steps,
                                              initial);
    if (depth == 8)
        return new CVDFCalcMinColorDistance(type, profileName, reference, method, field, stepCount, steps,
                                            initial);
    return new CVDFCalcMinColorDistance32(type, profileName, reference, method, field, stepCount, steps,
                                          initial);
}

ColorDistanceFormulaBase* CreateCVDFSelEqualColorDistance(unsigned char type, char* profileName,
                                                          NColor* reference, int method, double threshold,
                                                          fbl::smart_ptr<fbl::I_Field> field,
                                                          fbl::smart_ptr<fbl::I_Field> markField,
                                                          unsigned short depth, unsigned int stepCount,
                                                          unsigned char* steps)
{
    if (depth == 16)
        return new CVDFSelEqualColorDistance16(type, profileName, reference, method, threshold, field,
                                               markField, stepCount, steps);
    if (depth == 8)
        return new CVDFSelEqualColorDistance(type, profileName, reference, method, threshold, field,
                                             markField, stepCount, steps);
    return new CVDFSelEqualColorDistance32(type, profileName, reference, method, threshold, field, markField,
                                           stepCount, steps);
}
