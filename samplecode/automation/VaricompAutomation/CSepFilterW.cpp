/*
 * Selects light pixels from a lightness curve, an intensity and a level curve, which
 * PrepareImageFilter samples into one record for the pixel filter. Editing goes through the curve
 * objects or through AddCurve and SubtractCurve, and has no effect on the pixel filter until it is
 * prepared again. The filter owns both curves; copies clone them and loading replaces their
 * contents, not the objects, so pointers from the getters stay valid.
 */
#include "CSepFilterW.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterW::CSepFilterW(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _lightness(qelsep::NewCurve<CCurveLight>(controller, 4)),
      _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CSeparationWIF;
}

CSepFilterW::CSepFilterW(CSepFilterW* source, char* owner)
    : CSeparationFilter(source, owner), _intensity(source->_intensity),
      _lightness(new CCurveLight(*source->_lightness)), _level(new CCurveLevel(*source->_level))
{
    _imageFilter = new CSeparationWIF;
}

CSepFilterW::~CSepFilterW()
{
    delete _lightness;
    delete _level;
}

uint32_t CSepFilterW::GetClassID()
{
    return QelFourCC("sW  ");
}

void CSepFilterW::PrepareImageFilter(void* data)
{
    CSeparationWIF::TRecord record{};
    qelsep::FillRecord(record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
    // FillRecord serves the fields shared with other kinds; the 256-entry lightness table is this
    // record's own and is sampled separately.
    qelsep::SampleSelection(*_lightness, 256, record.lightness, true);
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

int CSepFilterW::AddCurve(const uint8_t* lightness, int count, int factor)
{
    if (!lightness)
        return 0;
    // The answer is 1 whether or not the curve was in free mode, so it does not tell a caller that
    // the table changed.
    if (CCurveLight* curve = GetCurveLightness())
        qelsep::AddToFreeCurve(*curve, lightness, count, factor, 6);
    return 1;
}

int CSepFilterW::SubtractCurve(const uint8_t* lightness, int count)
{
    return AddCurve(lightness, count, -1);
}

uint32_t CSepFilterW::GetStreamSize()
{
    // 1032 is version, intensity, mode, lock and mark (4 bytes each) plus the 1012 zero bytes.
    return CSeparationFilter::GetStreamSize() + _lightness->GetStreamSize() + _level->GetStreamSize() + 1032;
}

int16_t CSepFilterW::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x10000);
        out.I32(_intensity);
        // Lightness comes before level, and the loader depends on that order. The casts give the
        // braced list a single element type.
        for (CCurveBezier* c : {static_cast<CCurveBezier*>(_lightness), static_cast<CCurveBezier*>(_level)})
            if (const int16_t result = qelsep::WriteCurve(out, *c))
                return result;
        qelsep::WriteModeLock(out, *_lightness);
        out.I32(GetMark());
        out.Zeros(1012);
        return 0;
    });
}

int16_t CSepFilterW::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x10000, [&](TStreamIn& in, int32_t) -> int16_t {
        if (!in.Has(4))
            return qelsep::kShortStream;
        const int32_t intensity = in.I32();
        CCurveLight lightness(*_lightness);
        CCurveLevel level(*_level);
        for (CCurveBezier* c : {static_cast<CCurveBezier*>(&lightness), static_cast<CCurveBezier*>(&level)})
            if (const int16_t result = qelsep::ReadCurve(in, *c))
                return result;
        // One check covers mode, lock, mark and the zero bytes, so nothing after it can run short
        // and the members below are set together.
        if (!in.Has(3 * 4 + 1012))
            return qelsep::kShortStream;
        const int32_t mode = in.I32();
        const int32_t lock = in.I32();
        const int32_t mark = in.I32();
        in.Skip(1012);

        _intensity = intensity;
        *_lightness = lightness;
        *_level = level;
        // Comes after the curve assignment, so that the assignment cannot overwrite the mode and
        // lock just read.
        qelsep::TakeModeLock(*_lightness, mode, lock);
        SetMark(mark);
        return 0;
    });
}
