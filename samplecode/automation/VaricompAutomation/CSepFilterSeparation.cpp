/*
 * Describes a filter whose input is another separation's channel: it stores that separation's
 * position, an intensity and a level curve, and packs them into a record for the channel pixel
 * filter. The position is a plain number, not a pointer, so it says nothing about whether such a
 * separation exists. Stream reading and writing mirror each other field by field, and
 * GetStreamSize has to follow any change to them.
 */
#include "CSepFilterSeparation.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterSeparation::CSepFilterSeparation(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CSeparationChannelIF;
}

// The copy names the same separation number but owns a level curve of its own, since each
// destructor deletes one.
CSepFilterSeparation::CSepFilterSeparation(CSepFilterSeparation* source, char* owner)
    : CSeparationFilter(source, owner), _intensity(source->_intensity), _separation(source->_separation),
      _level(new CCurveLevel(*source->_level))
{
    _imageFilter = new CSeparationChannelIF;
}

CSepFilterSeparation::~CSepFilterSeparation()
{
    delete _level;
}

uint32_t CSepFilterSeparation::GetClassID()
{
    return QelFourCC("sSep");
}

void CSepFilterSeparation::PrepareImageFilter(void* data)
{
    CSeparationChannelIF::TRecord record{};
    qelsep::FillRecord(record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
    // The number is passed on unchanged, so -1 (none) reaches the pixel filter as plane -1.
    record.plane = _separation;
    record.document = 0;
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

uint32_t CSepFilterSeparation::GetStreamSize()
{
    // 1036 is version, intensity, separation number and mark (4 bytes each) plus the 1020 zero
    // bytes.
    return CSeparationFilter::GetStreamSize() + _level->GetStreamSize() + 1036;
}

int16_t CSepFilterSeparation::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x10000);
        out.I32(_intensity);
        out.I32(_separation);
        return qelsep::WriteLevelTail(out, *_level, GetMark());
    });
}

int16_t CSepFilterSeparation::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x10000, [&](TStreamIn& in, int32_t) -> int16_t {
        if (!in.Has(2 * 4))
            return qelsep::kShortStream;
        const int32_t intensity = in.I32();
        const int32_t separation = in.I32();
        CCurveLevel level(*_level);
        int32_t mark = 0;
        if (const int16_t result = qelsep::ReadLevelTail(in, level, mark))
            return result;
        // Members change only from here on, after the last read that can fail.
        _intensity = intensity;
        _separation = separation;
        *_level = level;
        SetMark(mark);
        return 0;
    });
}
