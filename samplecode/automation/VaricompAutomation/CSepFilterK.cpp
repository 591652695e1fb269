#include "CSepFilterK.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

#include <algorithm>

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterK::CSepFilterK(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _lightness(new CCurveLight(controller)),
      _saturation(new CCurveSaturation(controller)), _level(new CCurveLevel(controller))
{
    _lightness->Reset(3, nullptr);
    _saturation->Reset(1, nullptr);
    _level->Reset(1, nullptr);
    _imageFilter = new CSeparationKIF;
}

CSepFilterK::CSepFilterK(CSepFilterK* source, char* owner)
    : CSeparationFilter(source, owner), _intensity(source->_intensity),
      _lightness(new CCurveLight(*source->_lightness)),
      _saturation(new CCurveSaturation(*source->_saturation)), _level(new CCurveLevel(*source->_level))
{
    _imageFilter = new CSeparationKIF;
}

CSepFilterK::~CSepFilterK()
{
    delete _lightness;
    delete _saturation;
    delete _level;
}

uint32_t CSepFilterK::GetClassID()
{
    return QelFourCC("sK  ");
}

void CSepFilterK::PrepareImageFilter(void* data)
{
    CSeparationKIF::TRecord record{};
    record.previewKind = data ? *static_cast<const int32_t*>(data) : 0;
    record.intensity = qelsep::Scale255(_intensity);
    record.mode = GetMode();
    qelsep::SampleSelection(*_saturation, 256, record.saturation, false);
    qelsep::SampleSelection(*_lightness, 256, record.lightness, true);
    qelsep::SampleLevel(*_level, record.level);
    record.contrast = qelsep::ContrastOf(GetSuper());
    record.spot = qelsep::SpotOf(GetSuper());
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

int CSepFilterK::AddCurve(const uint8_t* saturation, const uint8_t* lightness, int count, int factor)
{
    int result = 1;
    count = std::clamp(count, 0, CCurveBezier::kTableSize);
    struct Entry {
        CCurveBezier* curve;
        const uint8_t* bytes;
    } entries[] = {{GetCurveSaturation(), saturation}, {GetCurveLightness(), lightness}};
    for (const Entry& e : entries) {
        if (!e.curve) {
            result = 0;
            continue;
        }
        if (e.curve->GetMode() != CCurve::kModeFree || !e.bytes)
            continue;
        uint8_t* table = e.curve->GetTable();
        for (int j = 0; j < count; ++j)
            table[j] = static_cast<uint8_t>(qelsep::Clamp(table[j] + factor * e.bytes[j]));
        e.curve->Reset(6, nullptr);
    }
    return result;
}

int CSepFilterK::SubtractCurve(const uint8_t* saturation, const uint8_t* lightness, int count)
{
    return AddCurve(saturation, lightness, count, -1);
}

uint32_t CSepFilterK::GetStreamSize()
{
    return CSeparationFilter::GetStreamSize() + _lightness->GetStreamSize() + _level->GetStreamSize() +
           _saturation->GetStreamSize() + 1032;
}

int16_t CSepFilterK::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x20000);
        out.I32(_intensity);
        for (CCurveBezier* c : {static_cast<CCurveBezier*>(_lightness), static_cast<CCurveBezier*>(_level),
                                static_cast<CCurveBezier*>(_saturation)})
            if (const int16_t result = qelsep::WriteCurve(out, *c))
                return result;
        for (CCurveBezier* c :
             {static_cast<CCurveBezier*>(_lightness), static_cast<CCurveBezier*>(_saturation)}) {
            out.I32(c->GetMode());
            out.I32(c->IsLockedAdd() ? 1 : 0);
        }
        out.I32(GetMark());
        out.Zeros(1004);
        return 0;
    });
}

int16_t CSepFilterK::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x20000, [&](TStreamIn& in, int32_t version) -> int16_t {
        if (!in.Has(4))
            return qelsep::kShortStream;
        const int32_t intensity = in.I32();
        CCurveLight lightness(*_lightness);
        CCurveLevel level(*_level);
        CCurveSaturation saturation(*_saturation);
        for (CCurveBezier* c : {static_cast<CCurveBezier*>(&lightness), static_cast<CCurveBezier*>(&level)})
            if (const int16_t result = qelsep::ReadCurve(in, *c))
                return result;
        int32_t modes[2][2] = {};
        int32_t mark = GetMark();
        if (version == 0x20000) {
            if (const int16_t result = qelsep::ReadCurve(in, saturation))
                return result;
            if (!in.Has(5 * 4))
                return qelsep::kShortStream;
            for (auto& m : modes) {
                m[0] = in.I32();
                m[1] = in.I32();
            }
            mark = in.I32();
            if (!in.Has(1004))
                return qelsep::kShortStream;
            in.Skip(1004);
        } else {
            if (!in.Has(1024))
                return qelsep::kShortStream;
            in.Skip(1024);
        }

        _intensity = intensity;
        *_lightness = lightness;
        *_level = level;
        if (version == 0x20000) {
            *_saturation = saturation;
            CCurveBezier* withModes[2] = {_lightness, _saturation};
            for (int i = 0; i < 2; ++i) {
                withModes[i]->SetMode(modes[i][0]);
                if (modes[i][1])
                    withModes[i]->LockAdd();
                else
                    withModes[i]->UnLockAdd();
            }
            SetMark(mark);
        } else {
            // Older records knew no saturation curve: it selects everything.
            _saturation->Reset(1, nullptr);
        }
        return 0;
    });
}
