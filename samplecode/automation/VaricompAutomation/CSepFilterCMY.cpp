/*
 * Carries a CMY separation's settings between callers, the stream and the pixel filter.
 * PrepareImageFilter packs them into a fresh record each time, so a changed weight reaches the
 * pixels only at its next call. Saving and loading handle the fields in the same order, and a load
 * sets the members last, after the mark has been read.
 */
#include "CSepFilterCMY.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterCMY::CSepFilterCMY(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CSeparationCMYIF;
}

// Each filter deletes its own level curve, so the copy gets a clone. Its pixel filter is new too:
// a record prepared in the source is not carried over.
CSepFilterCMY::CSepFilterCMY(CSepFilterCMY* source, char* owner)
    : CSeparationFilter(source, owner), _intensity(source->_intensity), _cyan(source->_cyan),
      _magenta(source->_magenta), _yellow(source->_yellow), _level(new CCurveLevel(*source->_level))
{
    _imageFilter = new CSeparationCMYIF;
}

CSepFilterCMY::~CSepFilterCMY()
{
    delete _level;
}

uint32_t CSepFilterCMY::GetClassID()
{
    return QelFourCC("sCMY");
}

void CSepFilterCMY::PrepareImageFilter(void* data)
{
    CSeparationCMYIF::TRecord record{};
    qelsep::FillRecord(record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
    record.cyan = qelsep::Scale255(_cyan);
    record.magenta = qelsep::Scale255(_magenta);
    record.yellow = qelsep::Scale255(_yellow);
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

uint32_t CSepFilterCMY::GetStreamSize()
{
    // 1044 is the version (4), four settings (16), the mark (4) and 1020 zeros; it must change
    // together with SaveToStreamOffset.
    return CSeparationFilter::GetStreamSize() + _level->GetStreamSize() + 1044;
}

int16_t CSepFilterCMY::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x10000);
        for (int32_t v : {_intensity, _cyan, _magenta, _yellow})
            out.I32(v);
        return qelsep::WriteLevelTail(out, *_level, GetMark());
    });
}

int16_t CSepFilterCMY::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x10000, [&](TStreamIn& in, int32_t) -> int16_t {
        if (!in.Has(4 * 4))
            return qelsep::kShortStream;
        int32_t v[4];
        for (int32_t& x : v)
            x = in.I32();
        // The curve is read into a copy, so a failing tail leaves the four settings and the level
        // curve as they were.
        CCurveLevel level(*_level);
        int32_t mark = 0;
        if (const int16_t result = qelsep::ReadLevelTail(in, level, mark))
            return result;
        _intensity = v[0];
        _cyan = v[1];
        _magenta = v[2];
        _yellow = v[3];
        *_level = level;
        SetMark(mark);
        return 0;
    });
}
