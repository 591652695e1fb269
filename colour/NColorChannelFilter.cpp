#include "NColorChannelFilter.h"

#include "NColor.h"
#include "NColorationFilterBuffers.h"
#include "NColorationItem.h"
#include "NProfile.h"
#include "UProfileRef.h"
#include "qelCMM.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace {

constexpr int kUnset = -1;

int IntentOf(const NProfile& profile)
{
    NString text;
    if (!profile.AttributeForKey("Intent", text))
        return kUnset;
    static const char* const kNames[] = {"Perceptual", "Saturation", "Relative", "Absolute", "Matching"};
    for (int i = 0; i < 5; ++i)
        if (text == kNames[i])
            return i;
    return kUnset;
}

// The profile references a preparation holds while it converts.
struct THandles {
    std::vector<void*> list;
    ~THandles()
    {
        for (void*& handle : list)
            qelCMM_CloseProfile(&handle);
    }
};

// The CIE 1931 white points of A, B, C, D50, D55, D65, D75, E, F2, F7, F11.
constexpr float kWhites[11][3] = {
    {1.09850f, 1.0f, 0.35585f}, {0.99072f, 1.0f, 0.85223f}, {0.98074f, 1.0f, 1.18232f},
    {0.9642f, 1.0f, 0.8249f},   {0.95682f, 1.0f, 0.92149f}, {0.95047f, 1.0f, 1.08883f},
    {0.94972f, 1.0f, 1.22638f}, {1.0f, 1.0f, 1.0f},         {0.99186f, 1.0f, 0.67393f},
    {0.95041f, 1.0f, 1.08747f}, {1.00962f, 1.0f, 0.64350f}};
constexpr int kD50 = 3;

} // namespace

NColorChannelFilter::NColorChannelFilter(NColorationItem& item, NProfile* const* profiles, int count,
                                         uint32_t stages, uint16_t depth, int cmFlags, void** transformPlace,
                                         NMap* sharedMap, int* backgroundMethod)
{
    Prepare(item, profiles, count, stages, depth, cmFlags, transformPlace, sharedMap, backgroundMethod);
}

NColorChannelFilter::NColorChannelFilter(const NColorChannelFilter& other)
    : _method(other._method), _channel(other._channel), _planeIndex(other._planeIndex),
      _planeShift(other._planeShift), _maximum(other._maximum), _opacity(other._opacity),
      _depth(other._depth), _components(other._components), _space(other._space),
      _toneMap(other._toneMap), _mapCode{other._mapCode[0], other._mapCode[1]}, _grayCode{other._grayCode[0],
                                                                                          other._grayCode[1]},
      _colorCode(other._colorCode), _map{other._map[0], other._map[1]}, _gray{other._gray[0], other._gray[1]},
      _color(other._color), _key{other._key[0], other._key[1], other._key[2]}, _empty(other._empty),
      _result(other._result)
{
    if (other._table) {
        _table = static_cast<uint8_t*>(std::malloc(other._tableSize ? other._tableSize : 1));
        if (!_table) {
            _noPart();
            _empty = true;
            _result = kErrMemory;
            return;
        }
        std::memcpy(_table, other._table, other._tableSize);
        _tableSize = other._tableSize;
    }
    _filterData = other._filterData ? _table : nullptr;
    if (other._usesOwnMap && other._ownMap) {
        _ownMap = static_cast<int32_t*>(std::malloc(NMap::kBytes));
        if (!_ownMap) {
            _result = kErrMemory;
            _toneMap = nullptr;
            return;
        }
        std::memcpy(_ownMap, other._ownMap, NMap::kBytes);
        _usesOwnMap = true;
        _toneMap = _ownMap;
    }
}

NColorChannelFilter::~NColorChannelFilter()
{
    _freeTable();
    std::free(_ownMap);
}

int32_t NColorChannelFilter::Prepare(NColorationItem& item, NProfile* const* profiles, int count,
                                     uint32_t stages, uint16_t depth, int cmFlags, void** transformPlace,
                                     NMap* sharedMap, int* backgroundMethod)
{
    _freeTable();
    try {
        _result = _prepare(item, profiles, count, stages, depth, cmFlags, transformPlace, sharedMap,
                           backgroundMethod);
    } catch (const std::bad_alloc&) {
        _result = kErrMemory;
    } catch (...) {
        _result = kErrOther;
    }
    return _result;
}

int NColorChannelFilter::MethodOf(const NColorationItem& item)
{
    NString text;
    item.AttributeForKey("Method", text);
    switch (NColorationItem::MethodFromString(text.Data())) {
    case NColorationItem::kMethodAdd:
        return kMethodAdd;
    case NColorationItem::kMethodMultiply:
    case NColorationItem::kMethodNormal:
        return kMethodMultiply;
    case NColorationItem::kMethodPigment:
        return kMethodPigment;
    case NColorationItem::kMethodCorrosion:
        return kMethodCorrosion;
    case NColorationItem::kMethodTexture:
        return kMethodTexture;
    default:
        return kMethodNone;
    }
}

int32_t NColorChannelFilter::_prepare(NColorationItem& item, NProfile* const* profiles, int count,
                                      uint32_t stages, uint16_t depth, int cmFlags, void** transformPlace,
                                      NMap* sharedMap, int* backgroundMethod)
{
    _space = -1;
    if (!profiles || count <= 0)
        return kErrSpace;
    THandles handles;
    std::vector<int> intents(static_cast<size_t>(count), kUnset);
    int blackPoint = kUnset;
    for (int i = 0; i < count; ++i) {
        NProfile* profile = profiles[i];
        handles.list.push_back(profile ? profile->ProfileAddr(true) : nullptr);
        if (!profile)
            continue;
        _space = static_cast<int>(profile->Space());
        intents[i] = IntentOf(*profile);
        if (i > 0 && intents[i - 1] == kUnset) {
            int intent = kUnset;
            int flags = 0;
            if (qelCMM_DefaultColorSettings(handles.list[i - 1], handles.list[i], &intent, &flags) == 0)
                intents[i - 1] = intent;
        }
        NString bpc;
        if (profile->AttributeForKey("BlackPoint", bpc)) {
            if (bpc == "N")
                blackPoint = 0;
            else if (bpc == "Y")
                blackPoint = 1;
        }
    }

    _components = NColor::ComponentsBySpace(static_cast<unsigned>(_space));
    _method = MethodOf(item);
    _depth = depth;
    if (depth == 8)
        _maximum = 255;
    else if (depth == 16 || depth == 32)
        _maximum = 65535;
    else
        return kErrDepth;

    double transparency = 255;
    item.AttributeForKey("Transparency", &transparency);
    _opacity = transparency / 255.0;

    // The tone map: the item's own curve, else the coloration's.
    NColorCurve curve = item.Curve();
    NString active;
    const bool curveOff = curve.AttributeForKey("Active", active) && active == "N";
    std::free(_ownMap);
    _ownMap = nullptr;
    _usesOwnMap = false;
    if (curveOff || !curve.Exists()) {
        _toneMap = sharedMap && !sharedMap->Empty() ? sharedMap->Table() : nullptr;
    } else {
        _ownMap = static_cast<int32_t*>(std::malloc(NMap::kBytes));
        if (!_ownMap)
            return kErrMemory;
        for (size_t i = 0; i < NMap::kEntries; ++i)
            _ownMap[i] = static_cast<int32_t>(i);
        _usesOwnMap = true;
        _toneMap = _ownMap;
        if (curve.RasterPoints(_ownMap, static_cast<int>(NMap::kEntries), NColorCurve::kInvert) != 0)
            return kErrCurve;
    }

    _channel = item.ChannelNo();
    NString visible;
    if (item.AttributeForKey("Visible", visible) && visible == "N")
        _channel = -1;
    if ((stages & 0x4) && !item.InkLevels().Empty())
        _channel = -1;
    _planeIndex = _channel;
    _planeShift = 0;
    _empty = false;

    const bool draws = _method >= kMethodAdd && _method <= kMethodCorrosion;
    if (_channel == NColorationItem::kBackgroundChannel) {
        _planeIndex = 0;
        if (backgroundMethod)
            *backgroundMethod = _method;
        if (!draws) {
            _noPart();
            return 0;
        }
        if (int32_t result = _prepareTable(item, handles.list.data(), intents.data(), count, blackPoint,
                                           cmFlags, transformPlace))
            return result;
        const int code = _colorCodeFor(_method);
        if (code < 0)
            return kErrSpace;
        if (_toneMap)
            _setMap(1, 3);
        else
            _setMap(0, 2);
        const bool pigment = _method == kMethodPigment || _method == kMethodCorrosion;
        if (pigment)
            _setGray(4, 9);
        else if (depth == 8)
            _setGray(2, 7);
        else
            _setGray(7, 7);
        _setColor(pigment ? 1 : code);
        _filterData = _table;
        return 0;
    }

    if (_channel == -1 || !draws) {
        _noPart();
        return 0;
    }
    if (int32_t result = _prepareTable(item, handles.list.data(), intents.data(), count, blackPoint, cmFlags,
                                       transformPlace))
        return result;
    // The float (XYZ) composition reads its inks on the 16-bit scale, as it
    // does without a tone map.
    if (_toneMap) {
        if (depth == 16 || depth == 32) {
            _setMap(4, 3);
            _setGray(8, 8);
        } else {
            _setMap(1, 5);
            _setGray(3, 3);
        }
    } else if (depth == 8) {
        _setMap(0, 2);
        _setGray(3, 10);
    } else {
        _setMap(0, 2);
        _setGray(11, 8);
    }
    const int code = _colorCodeFor(_method);
    if (code < 0)
        return kErrSpace;
    _setColor(code);
    _filterData = _table;
    return 0;
}

int32_t NColorChannelFilter::_prepareTable(NColorationItem& item, void* const* handles, int* intents,
                                           int count, int blackPoint, int cmFlags, void** transformPlace)
{
    NGradient gradient = item.GradientWithOpacity();
    if (_method != kMethodPigment && _opacity != 1.0)
        if (int32_t result = gradient.ApplyTransparency(_opacity))
            return result;

    unsigned method = 0;
    if (handles[0]) {
        int32_t lastSpace = -1;
        qelCMM_GetProfileInformation(handles[count - 1], qelCMM_InfoSpace, &lastSpace, sizeof lastSpace);
        if (lastSpace == qelCMM_SpaceXYZ) {
            // Abstract compositions take the gradient's own values as XYZ.
            method = 7;
        } else {
            if (blackPoint == kUnset || intents[0] == kUnset) {
                UProfileRef source(gradient.ProfileAddr(true));
                if (!source.get())
                    source.reset(item.WorkingProfileBySpace(gradient.Space()));
                int intent = kUnset;
                int flags = 0;
                qelCMM_DefaultColorSettings(source.get(), handles[0], &intent, &flags);
                if (intents[0] == kUnset)
                    intents[0] = intent;
                if (blackPoint == kUnset)
                    blackPoint = (flags & qelCMM_FlagBlackPoint) ? 1 : 0;
            }
            const unsigned long flags = blackPoint == 1 ? qelCMM_FlagBlackPoint : 0;
            if (int32_t result = gradient.Convert(handles, intents, count, flags, cmFlags, transformPlace))
                return result;
        }
    } else if (static_cast<int>(gradient.Space()) != _space) {
        if (int32_t result = gradient.Convert(static_cast<unsigned>(_space)))
            return result;
    }
    // The composition reads as many components an entry as the computation
    // space has: a table of another shape would be read past its end.
    if (gradient.Components() != _components)
        return kErrSpace;

    gradient.SetSteps(_depth == 8 ? 256 : 65536);
    gradient.SetDepth(_depth);
    size_t size = 0;
    if (int32_t result = gradient.BufferAddr(nullptr, size, _depth, method))
        return result;
    _table = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!_table)
        return kErrMemory;
    _tableSize = size;
    if (int32_t result = gradient.BufferAddr(_table, size, _depth, method))
        return result;
    if (_depth == 32)
        _compensateBufferWithWhiteXYZ32(reinterpret_cast<float*>(_table), _tableSize, kD50);
    return 0;
}

int NColorChannelFilter::_colorCodeFor(int method) const
{
    if (method < kMethodAdd || method > kMethodCorrosion)
        return -1;
    // Columns Multiply, Add, Pigment, Corrosion.
    static constexpr int kRows[8][4] = {{3, 4, 5, 6},     {8, 10, 11, 12},  {14, 15, 16, 17},
                                        {19, 20, 21, 22}, {24, 25, 26, 27}, {29, 30, 31, 32},
                                        {34, 35, 36, 37}, {39, 40, 41, 42}};
    const int column = method == kMethodMultiply  ? 0
                       : method == kMethodAdd     ? 1
                       : method == kMethodPigment ? 2
                                                  : 3;
    int row = -1;
    const bool ncha =
        _space >= static_cast<int>(NColor::kSpaceNCHA5) && _space <= static_cast<int>(NColor::kSpaceNCHA12);
    if (_depth == 8) {
        row = _space == NColor::kSpaceRGB    ? 0
              : _space == NColor::kSpaceCMYK ? 2
              : _space == NColor::kSpaceLab  ? 4
                                             : -1;
    } else if (_depth == 16) {
        row = _space == NColor::kSpaceRGB    ? 1
              : _space == NColor::kSpaceCMYK ? 3
              : _space == NColor::kSpaceLab  ? 5
              : ncha                         ? 6
                                             : -1;
    } else if (_depth == 32) {
        row = _space == NColor::kSpaceXYZ ? 7 : -1;
    }
    return row < 0 ? -1 : kRows[row][column];
}

void NColorChannelFilter::_setMap(int code8, int code16)
{
    _mapCode[0] = code8;
    _mapCode[1] = code16;
    _map[0] = UChannelPixel::MapFunction(code8);
    _map[1] = UChannelPixel::MapFunction(code16);
}

void NColorChannelFilter::_setGray(int code8, int code16)
{
    _grayCode[0] = code8;
    _grayCode[1] = code16;
    _gray[0] = UChannelPixel::GrayFunction(code8);
    _gray[1] = UChannelPixel::GrayFunction(code16);
}

void NColorChannelFilter::_setColor(int code)
{
    _colorCode = code;
    _color = UChannelPixel::ColorFunction(code);
}

void NColorChannelFilter::_noPart()
{
    _setMap(0, 2);
    _setGray(1, 6);
    _setColor(0);
    _filterData = nullptr;
    _empty = _method != kMethodTexture;
}

void NColorChannelFilter::_freeTable()
{
    std::free(_table);
    _table = nullptr;
    _tableSize = 0;
    _filterData = nullptr;
}

void NColorChannelFilter::SetGrayFilter(UChannelPixel::TGrayFn function)
{
    _gray[0] = _gray[1] = function;
    _grayCode[0] = _grayCode[1] = -1;
}

void NColorChannelFilter::SetColorFilter(UChannelPixel::TColorFn function)
{
    _color = function;
    _colorCode = -1;
}

void NColorChannelFilter::RebindSharedMap(const int32_t* from, const int32_t* to)
{
    if (!_usesOwnMap && _toneMap == from)
        _toneMap = to;
}

void NColorChannelFilter::SetSortKey(int32_t lightness, int32_t chroma, int32_t hue)
{
    _key[0] = lightness;
    _key[1] = chroma;
    _key[2] = hue;
}

int NColorChannelFilter::Compare(const NColorChannelFilter& other) const
{
    for (int i = 0; i < 2; ++i) {
        if (_key[i] < other._key[i])
            return -1;
        if (_key[i] > other._key[i])
            return 1;
    }
    return 0;
}

bool NColorChannelFilter::FirstValues32(float (&values)[3]) const
{
    if (_depth != 32 || !_filterData || _filterData != _table || _tableSize < sizeof values)
        return false;
    std::memcpy(values, _filterData, sizeof values);
    for (int i = 0; i < 3; ++i)
        values[i] *= kWhites[kD50][i];
    return true;
}

void NColorChannelFilter::_compensateBufferWithWhiteXYZ32(float* buffer, size_t bytes, int illuminant)
{
    if (!buffer || bytes < sizeof(float) || illuminant < 0 || illuminant > 10)
        return;
    const float* white = kWhites[illuminant];
    const size_t floats = bytes / sizeof(float);
    for (size_t i = 0; i < floats; ++i)
        buffer[i] /= white[i % 3];
}
