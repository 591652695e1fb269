#include "CSepFilterHSL.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterHSL::CSepFilterHSL(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _hue(qelsep::NewCurve<CCurveHue256>(controller, 2)),
      _lightness(qelsep::NewCurve<CCurveLight>(controller, 1)),
      _saturation(qelsep::NewCurve<CCurveSaturation>(controller, 1)),
      _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CSeparationHSLIF;
}

CSepFilterHSL::CSepFilterHSL(CMemoryController* controller, int32_t hue, char* owner)
    : CSepFilterHSL(controller, owner)
{
    _hue->Reset(3, &hue);
}

CSepFilterHSL::CSepFilterHSL(CSepFilterHSL* source, char* owner)
    : CSeparationFilter(source, owner), _intensity(source->_intensity), _hue(new CCurveHue256(*source->_hue)),
      _lightness(new CCurveLight(*source->_lightness)),
      _saturation(new CCurveSaturation(*source->_saturation)), _level(new CCurveLevel(*source->_level))
{
    _imageFilter = new CSeparationHSLIF;
}

CSepFilterHSL::~CSepFilterHSL()
{
    delete _hue;
    delete _lightness;
    delete _saturation;
    delete _level;
}

uint32_t CSepFilterHSL::GetClassID()
{
    return QelFourCC("sHSL");
}

void CSepFilterHSL::PrepareImageFilter(void* data)
{
    CSeparationHSLIF::TRecord record{};
    qelsep::FillRecord(record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
    qelsep::SampleSelection(*_hue, 257, record.hue, true);
    qelsep::SampleSelection(*_lightness, 256, record.lightness, true);
    qelsep::SampleSelection(*_saturation, 256, record.saturation, true);
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

int CSepFilterHSL::AddCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* lightness,
                            int count, int factor)
{
    int result = 1;
    struct Entry {
        CCurveBezier* curve;
        const uint8_t* bytes;
        int rebuild;
    } entries[] = {
        {GetCurveHue(), hue, 5}, {GetCurveSaturation(), saturation, 6}, {GetCurveLightness(), lightness, 6}};
    for (const Entry& e : entries) {
        if (e.curve)
            qelsep::AddToFreeCurve(*e.curve, e.bytes, count, factor, e.rebuild);
        else
            result = 0;
    }
    return result;
}

int CSepFilterHSL::SubtractCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* lightness,
                                 int count)
{
    return AddCurve(hue, saturation, lightness, count, -1);
}

uint32_t CSepFilterHSL::GetStreamSize()
{
    return CSeparationFilter::GetStreamSize() + _hue->GetStreamSize() + _lightness->GetStreamSize() +
           _level->GetStreamSize() + _saturation->GetStreamSize() + 1032;
}

int16_t CSepFilterHSL::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        return qelsep::WriteHueKind(out, _intensity, *_hue, *_lightness, *_level, *_saturation, *this);
    });
}

int16_t CSepFilterHSL::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x20000, [&](TStreamIn& in, int32_t version) -> int16_t {
        return qelsep::ReadHueKind(in, version, _intensity, *_hue, *_lightness, *_level, *_saturation, *this);
    });
}
