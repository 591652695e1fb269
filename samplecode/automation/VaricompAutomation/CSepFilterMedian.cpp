/*
 * Holds the separation number, window radius and level curve of a median filter, copies them into
 * a record for the pixel filter and exchanges them with a stream. A radius from a caller or a
 * stream goes through SetKernelRadius, so both obey the same limits. Changes reach the pixel
 * filter only when PrepareImageFilter runs again.
 */
#include "CSepFilterMedian.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

#include <algorithm>

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterMedian::CSepFilterMedian(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CMedianIF;
}

CSepFilterMedian::CSepFilterMedian(CSepFilterMedian* source, char* owner)
    : CSeparationFilter(source, owner), _separation(source->_separation),
      _level(new CCurveLevel(*source->_level)), _radius(source->_radius)
{
    _imageFilter = new CMedianIF;
}

CSepFilterMedian::~CSepFilterMedian()
{
    delete _level;
}

uint32_t CSepFilterMedian::GetClassID()
{
    return QelFourCC("sMed");
}

void CSepFilterMedian::SetKernelRadius(int32_t v)
{
    _radius = std::clamp(v, 0, CMedianIF::kMaxRadius);
}

void CSepFilterMedian::PrepareImageFilter(void* data)
{
    CMedianIF::TRecord record{};
    // This kind has no intensity, so a fixed 255 goes where CSepFilterSeparation passes its scaled
    // intensity.
    qelsep::FillRecord(record, data, 255, GetMode(), *_level, GetSuper());
    record.separation = _separation;
    record.radius = _radius;
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

uint32_t CSepFilterMedian::GetStreamSize()
{
    // 1036 is version, separation number, radius and mark (4 bytes each) plus the 1020 zero bytes.
    return CSeparationFilter::GetStreamSize() + _level->GetStreamSize() + 1036;
}

int16_t CSepFilterMedian::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x10000);
        out.I32(_separation);
        out.I32(_radius);
        return qelsep::WriteLevelTail(out, *_level, GetMark());
    });
}

int16_t CSepFilterMedian::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x10000, [&](TStreamIn& in, int32_t) -> int16_t {
        if (!in.Has(2 * 4))
            return qelsep::kShortStream;
        const int32_t separation = in.I32();
        const int32_t radius = in.I32();
        // The curve is read into a copy and the members are set only after the whole tail has been
        // read, so a failed read changes none of them.
        CCurveLevel level(*_level);
        int32_t mark = 0;
        if (const int16_t result = qelsep::ReadLevelTail(in, level, mark))
            return result;
        _separation = separation;
        // Clamps the stored value too: a stream holding 70 gives a radius of 64, one holding -3
        // gives 0.
        SetKernelRadius(radius);
        *_level = level;
        SetMark(mark);
        return 0;
    });
}
