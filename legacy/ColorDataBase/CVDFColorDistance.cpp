#include "CVDFColorDistance.h"

#include "UVDBFormula_v3.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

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
    : distance(initial), _type(type), _field(field), _space(spaceOf(depth, type)), _depth(depth),
      _method(method), _markField(markField)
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

template <typename T> bool ColorDistanceFormulaBase::toLab(const T* components, NColor& color) const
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

NColor ColorDistanceFormulaBase::comparable(const NColor& converted)
{
    return converted.Space() == NColor::kSpaceLab ? NColor(NColor::kSpaceLab, 3, converted.ValueAddr())
                                                  : converted;
}

template <typename T> std::string ColorDistanceFormulaBase::conversionKey(const T* components) const
{
    std::string key(reinterpret_cast<const char*>(&_space), sizeof _space);
    key += _profileName.DataBOM(NString::kEncodingUTF8);
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(components), 4 * sizeof(T));
    return key;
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
    std::string key = conversionKey(components);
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
        kept =
            &_conversions->Keep(std::move(key), comparable, comparable ? this->comparable(color) : NColor());
    }
    if (!kept->first)
        return false;
    out = static_cast<double>(_reference.dEPow(&kept->second, _method));
    return true;
}

template <typename Visit>
void ColorDistanceFormulaBase::stored(const void* value, bool isNull, Visit visit) const
{
    if (isNull)
        return;
    const int first = _depth == 8 ? 100 : _depth == 16 ? 114 : 128;
    const int offset = _type - first;
    if (offset < 0 || offset >= 14)
        return;
    auto each = [&]<typename T, typename Record>(T*, Record*) {
        if (offset < 7) {
            if (!value)
                return;
            T color[4];
            storedColor(value, color);
            visit(static_cast<const T*>(color));
            return;
        }
        auto record = std::make_unique<Record>();
        const size_t size = sizeof(Record);
        size_t got = 0;
        if (_depth == 8) {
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
            if (!visit(static_cast<const T*>(record->colors[_steps[i]])))
                return;
    };
    if (_depth == 8)
        each(static_cast<unsigned char*>(nullptr), static_cast<qelTypes::TGradientType8*>(nullptr));
    else if (_depth == 16)
        each(static_cast<unsigned short*>(nullptr), static_cast<qelTypes::TGradientType16*>(nullptr));
    else
        each(static_cast<float*>(nullptr), static_cast<qelTypes::TGradientType32*>(nullptr));
}

template <typename Visit>
void ColorDistanceFormulaBase::candidates(const void* value, bool isNull, Visit visit)
{
    stored(value, isNull, [&](const auto* components) {
        double d = 0;
        return !difference(components, d) || visit(d);
    });
}

// --- Records read once ---------------------------------------------------------------

// The walk that reads the records: each candidate of each record brought
// into Lab by the reading formula, a candidate met before taken from the
// first conversion.
class ColorDistanceRecords::Collector : public fbl::FBL_ConstFormula {
public:
    Collector(const ColorDistanceFormulaBase& reader, ColorDistanceRecords& out) : _reader(reader), _out(out)
    {
    }

    bool DoFormula(fbl::REC_ID id, const void* value, bool isNull) override
    {
        TRecord record{id, uint32_t(_out._candidates.size()), 0};
        _reader.stored(value, isNull, [&](const auto* components) {
            auto [at, added] = _index.try_emplace(_reader.conversionKey(components), kNone);
            if (added) {
                NColor color;
                if (_reader.toLab(components, color)) {
                    at->second = uint32_t(_out._colors.size());
                    _out._colors.push_back(ColorDistanceFormulaBase::comparable(color));
                }
            }
            if (at->second != kNone)
                _out._candidates.push_back(at->second);
            return true;
        });
        record.end = uint32_t(_out._candidates.size());
        _out._records.push_back(record);
        return true;
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    const ColorDistanceFormulaBase& _reader;
    ColorDistanceRecords& _out;
    std::unordered_map<std::string, uint32_t> _index;
};

namespace {

// What decides how a formula reads a record's candidates.
std::string readingOf(unsigned char type, int depth, short space, const NString& profileName,
                      const void* field, uint32_t stepCount, const unsigned char* steps)
{
    std::string key;
    auto add = [&key](const void* bytes, size_t size) { key.append(static_cast<const char*>(bytes), size); };
    add(&type, sizeof type);
    add(&depth, sizeof depth);
    add(&space, sizeof space);
    add(&field, sizeof field);
    add(&stepCount, sizeof stepCount);
    add(steps, stepCount);
    key += profileName.DataBOM(NString::kEncodingUTF8);
    return key;
}

bool sameColour(const NColor& a, const NColor& b)
{
    return a.Space() == b.Space() && a.Components() == b.Components() && a.Depth() == b.Depth() &&
           a.ProfileAddr(false) == b.ProfileAddr(false) &&
           std::memcmp(a.ValueAddr(), b.ValueAddr(), NColor::kMaxComponents * sizeof(double)) == 0;
}

} // namespace

bool ColorDistanceRecords::readsAs(const ColorDistanceFormulaBase& f) const
{
    return _read && _reading == readingOf(f._type, f._depth, f._space, f._profileName, f._field.get(),
                                          f._stepCount, f._steps);
}

bool ColorDistanceRecords::measuredFor(const ColorDistanceFormulaBase& f) const
{
    return _measured && _measuredMethod == f._method && sameColour(_measuredReference, f._reference);
}

bool ColorDistanceRecords::Read(const ColorDistanceFormulaBase& reader, fbl::smart_ptr<fbl::BitSet> set)
{
    *this = ColorDistanceRecords();
    if (!set || !reader._field)
        return false;
    Collector collector(reader, *this);
    UVDBFormula_v3::MakeUseFormula(reader._field, &collector, set);
    if (_records.size() != set->get_Count()) {
        *this = ColorDistanceRecords();
        return false;
    }
    _reading = readingOf(reader._type, reader._depth, reader._space, reader._profileName, reader._field.get(),
                         reader._stepCount, reader._steps);
    _read = true;
    return true;
}

bool ColorDistanceRecords::Minimum(ColorDistanceFormulaBase& least)
{
    if (!readsAs(least))
        return false;
    _differences.resize(_colors.size());
    for (size_t c = 0; c < _colors.size(); ++c)
        _differences[c] = static_cast<double>(least._reference.dEPow(&_colors[c], least._method));
    _measuredReference = least._reference;
    _measuredMethod = least._method;
    _measured = true;
    for (const TRecord& record : _records)
        for (uint32_t i = record.first; i < record.end; ++i)
            if (least.distance > _differences[_candidates[i]])
                least.distance = _differences[_candidates[i]];
    return true;
}

bool ColorDistanceFormulaBase::measured(fbl::REC_ID id, bool& any, bool& found)
{
    if (_sharing < 0)
        _sharing = _records && _records->readsAs(*this) && _records->measuredFor(*this) ? 1 : 0;
    const ColorDistanceRecords::TRecord* known = _sharing ? _records->find(id) : nullptr;
    if (!known)
        return false;
    any = known->first != known->end;
    found = false;
    for (uint32_t i = known->first; i < known->end && !found; ++i)
        found = _records->_differences[_records->_candidates[i]] == distance;
    return true;
}

void ColorDistanceFormulaBase::wrote(fbl::REC_ID id, bool mark)
{
    if (_records)
        _records->_written.emplace_back(id, mark);
}

std::vector<std::pair<fbl::REC_ID, bool>> ColorDistanceRecords::TakeWrittenMarks()
{
    return std::exchange(_written, {});
}

const ColorDistanceRecords::TRecord* ColorDistanceRecords::find(fbl::REC_ID id)
{
    // The walks visit the records in the order they were read: the next
    // one is nearly always the one asked.
    if (_cursor < _records.size() && _records[_cursor].id == id)
        return &_records[_cursor++];
    const auto at = std::lower_bound(_records.begin(), _records.end(), id,
                                     [](const TRecord& r, fbl::REC_ID v) { return r.id < v; });
    if (at == _records.end() || at->id != id)
        return nullptr;
    _cursor = size_t(at - _records.begin()) + 1;
    return &*at;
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
    candidates(value, isNull, [this](double d) {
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
bool CVDFSelEqualColorDistanceOf<Depth>::DoFormula(fbl::REC_ID id, const void* value, bool isNull)
{
    bool any = false, found = false;
    if (!measured(id, any, found)) {
        candidates(value, isNull, [&](double d) {
            any = true;
            found = d == distance;
            return !found;
        });
    }
    if (!any || !_markField)
        return true;
    _markField->get_Value(fbl::forUpdate)->put_Boolean(found);
    _markField->get_Table()->UpdateRecord(0);
    wrote(id, found);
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
