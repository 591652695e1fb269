/*
 * Builds a separation record from an intensity, a tone curve and two selection curves, over
 * saturation and lightness, and streams these settings. PrepareImageFilter samples the selection
 * curves into 256-entry tables of a new record, so edits to them, also through AddCurve and
 * SubtractCurve, show only after it runs again. A load reads into copies and touches the members
 * once the whole record has been read. It accepts records with or without a saturation curve,
 * depending on their version.
 */
#include "CSepFilterK.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterK::CSepFilterK(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _lightness(qelsep::NewCurve<CCurveLight>(controller, 3)),
      _saturation(qelsep::NewCurve<CCurveSaturation>(controller, 1)),
      _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CSeparationKIF;
}

// All three curves are cloned because each filter deletes its own; sharing one would delete it
// twice.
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
    qelsep::FillRecord(record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
    qelsep::SampleSelection(*_saturation, 256, record.saturation, false);
    qelsep::SampleSelection(*_lightness, 256, record.lightness, true);
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

int CSepFilterK::AddCurve(const uint8_t* saturation, const uint8_t* lightness, int count, int factor)
{
    int result = 1;
    struct Entry {
        CCurveBezier* curve;
        const uint8_t* bytes;
    } entries[] = {{GetCurveSaturation(), saturation}, {GetCurveLightness(), lightness}};
    // A missing curve turns the answer to 0 but does not stop the loop, so the other curve is
    // still changed.
    for (const Entry& e : entries) {
        if (e.curve)
            qelsep::AddToFreeCurve(*e.curve, e.bytes, count, factor, 6);
        else
            result = 0;
    }
    return result;
}

int CSepFilterK::SubtractCurve(const uint8_t* saturation, const uint8_t* lightness, int count)
{
    return AddCurve(saturation, lightness, count, -1);
}

uint32_t CSepFilterK::GetStreamSize()
{
    // 1032 is version and intensity (8), mode and lock of two curves (16), the mark (4) and 1004
    // zeros.
    return CSeparationFilter::GetStreamSize() + _lightness->GetStreamSize() + _level->GetStreamSize() +
           _saturation->GetStreamSize() + 1032;
}

int16_t CSepFilterK::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x20000);
        out.I32(_intensity);
        // Saturation goes last: older records end their curves after lightness and level, so the
        // loader can read those two the same way for either layout.
        for (CCurveBezier* c : {static_cast<CCurveBezier*>(_lightness), static_cast<CCurveBezier*>(_level),
                                static_cast<CCurveBezier*>(_saturation)})
            if (const int16_t result = qelsep::WriteCurve(out, *c))
                return result;
        // Only the selection curves store a mode and lock; the level curve has none in the stream.
        // The loader relies on this order, lightness before saturation.
        for (CCurveBezier* c :
             {static_cast<CCurveBezier*>(_lightness), static_cast<CCurveBezier*>(_saturation)})
            qelsep::WriteModeLock(out, *c);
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
        // The copies take whatever is read, so a stream that breaks off in a later part leaves the
        // filter's own curves and intensity unchanged.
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
            // Five numbers follow the curves: mode and lock for lightness, the same for
            // saturation, then the mark.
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
            // Older records carry a filler of 1024 bytes here, as long as the newer tail of 20
            // bytes of numbers and 1004 zeros. It must be present in full even though nothing in
            // it is used.
            if (!in.Has(1024))
                return qelsep::kShortStream;
            in.Skip(1024);
        }

        _intensity = intensity;
        *_lightness = lightness;
        *_level = level;
        if (version == 0x20000) {
            *_saturation = saturation;
            // The array order matches the saved one, so modes[0] belongs to lightness and modes[1]
            // to saturation. For older records these values and the mark are not applied, and the
            // filter keeps its present mark.
            CCurveBezier* withModes[2] = {_lightness, _saturation};
            for (int i = 0; i < 2; ++i)
                qelsep::TakeModeLock(*withModes[i], modes[i][0], modes[i][1]);
            SetMark(mark);
        } else {
            // Older records knew no saturation curve: it selects everything.
            _saturation->Reset(1, nullptr);
        }
        return 0;
    });
}
