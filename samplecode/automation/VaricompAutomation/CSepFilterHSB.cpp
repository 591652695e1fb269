#include "CSepFilterHSB.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterHSB::CSepFilterHSB(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _hue(qelsep::NewCurve<CCurveHue256>(controller, 2)),
      _brightness(qelsep::NewCurve<CCurveBright>(controller, 1)),
      _saturation(qelsep::NewCurve<CCurveSaturation>(controller, 1)),
      _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CSeparationHSBIF;
}

CSepFilterHSB::CSepFilterHSB(CMemoryController* controller, int32_t hue, char* owner)
    : CSepFilterHSB(controller, owner)
{
    _hue->Reset(3, &hue);
}

CSepFilterHSB::CSepFilterHSB(CSepFilterHSB* source, char* owner)
    : CSeparationFilter(source, owner), _intensity(source->_intensity), _hue(new CCurveHue256(*source->_hue)),
      _brightness(new CCurveBright(*source->_brightness)),
      _saturation(new CCurveSaturation(*source->_saturation)), _level(new CCurveLevel(*source->_level))
{
    _imageFilter = new CSeparationHSBIF;
}

CSepFilterHSB::~CSepFilterHSB()
{
    delete _hue;
    delete _brightness;
    delete _saturation;
    delete _level;
}

uint32_t CSepFilterHSB::GetClassID()
{
    return QelFourCC("sHSB");
}

void CSepFilterHSB::PrepareImageFilter(void* data)
{
    CSeparationHSBIF::TRecord record{};
    qelsep::FillRecord(record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
    qelsep::SampleSelection(*_hue, 257, record.hue, true);
    qelsep::SampleSelection(*_brightness, 256, record.brightness, true);
    qelsep::SampleSelection(*_saturation, 256, record.saturation, true);
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

int CSepFilterHSB::AddCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* brightness,
                            int count, int factor)
{
    int result = 1;
    struct Entry {
        CCurveBezier* curve;
        const uint8_t* bytes;
        int rebuild;
    } entries[] = {{GetCurveHue(), hue, 5},
                   {GetCurveSaturation(), saturation, 6},
                   {GetCurveBrightness(), brightness, 5}};
    for (const Entry& e : entries) {
        if (e.curve)
            qelsep::AddToFreeCurve(*e.curve, e.bytes, count, factor, e.rebuild);
        else
            result = 0;
    }
    return result;
}

int CSepFilterHSB::SubtractCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* brightness,
                                 int count)
{
    if (!hue || !saturation || !brightness)
        return 0;
    return AddCurve(hue, saturation, brightness, count, -1);
}

uint32_t CSepFilterHSB::GetStreamSize()
{
    return CSeparationFilter::GetStreamSize() + _hue->GetStreamSize() + _brightness->GetStreamSize() +
           _level->GetStreamSize() + _saturation->GetStreamSize() + 1032;
}

int16_t CSepFilterHSB::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        return qelsep::WriteHueKind(out, _intensity, *_hue, *_brightness, *_level, *_saturation, *this);
    });
}

int16_t CSepFilterHSB::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x20000, [&](TStreamIn& in, int32_t version) -> int16_t {
        return qelsep::ReadHueKind(in, version, _intensity, *_hue, *_brightness, *_level, *_saturation,
                                   *this);
    });
}
