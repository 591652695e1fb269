#include "CSepFilterCMY.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterCMY::CSepFilterCMY(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _level(new CCurveLevel(controller))
{
    _level->Reset(1, nullptr);
    _imageFilter = new CSeparationCMYIF;
}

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
    record.previewKind = data ? *static_cast<const int32_t*>(data) : 0;
    record.intensity = qelsep::Scale255(_intensity);
    record.mode = GetMode();
    record.cyan = qelsep::Scale255(_cyan);
    record.magenta = qelsep::Scale255(_magenta);
    record.yellow = qelsep::Scale255(_yellow);
    qelsep::SampleLevel(*_level, record.level);
    record.contrast = qelsep::ContrastOf(GetSuper());
    record.spot = qelsep::SpotOf(GetSuper());
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

uint32_t CSepFilterCMY::GetStreamSize()
{
    return CSeparationFilter::GetStreamSize() + _level->GetStreamSize() + 1044;
}

int16_t CSepFilterCMY::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x10000);
        for (int32_t v : {_intensity, _cyan, _magenta, _yellow})
            out.I32(v);
        if (const int16_t result = qelsep::WriteCurve(out, *_level))
            return result;
        out.I32(GetMark());
        out.Zeros(1020);
        return 0;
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
        CCurveLevel level(*_level);
        if (const int16_t result = qelsep::ReadCurve(in, level))
            return result;
        if (!in.Has(4 + 1020))
            return qelsep::kShortStream;
        const int32_t mark = in.I32();
        in.Skip(1020);
        _intensity = v[0];
        _cyan = v[1];
        _magenta = v[2];
        _yellow = v[3];
        *_level = level;
        SetMark(mark);
        return 0;
    });
}
