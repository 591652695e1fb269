/*
 * Keeps the reference colour, tolerance, intensity and level curve of a Lab distance filter and
 * turns them into the record its pixel filter works from. The setters change only these fields, so
 * the pixel filter sees a change at the next PrepareImageFilter. Saving and loading hand _saveKind
 * and _loadKind a lambda for this kind's own part; GetStreamSize must agree with what the saving
 * lambda writes.
 */
#include "CSepFilterLAB.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

#include <cstring>

using qelsep::TStreamIn;
using qelsep::TStreamOut;

namespace {

// Copies the float's bits unchanged, so a value reads back exactly: 1.0f goes out as the word
// 0x3F800000.
void putFloat(TStreamOut& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    out.U32(bits);
}

float getFloat(TStreamIn& in)
{
    const uint32_t bits = in.U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

} // namespace

CSepFilterLAB::CSepFilterLAB(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CSeparationLABIF;
}

CSepFilterLAB::CSepFilterLAB(CMemoryController* controller, float L, float a, float b, char* owner)
    : CSepFilterLAB(controller, owner)
{
    _L = L;
    _a = a;
    _b = b;
    // L 0 gives 200, L 50 gives 125 and L 100 gives 50. SetLab does not apply this formula; it
    // leaves the tolerance as it is.
    _tolerance = static_cast<float>(double(L) * -1.5 + 200.0);
}

// The level curve is cloned because each filter deletes its own in the destructor.
CSepFilterLAB::CSepFilterLAB(CSepFilterLAB* source, char* owner)
    : CSeparationFilter(source, owner), _L(source->_L), _a(source->_a), _b(source->_b),
      _tolerance(source->_tolerance), _intensity(source->_intensity), _level(new CCurveLevel(*source->_level))
{
    _imageFilter = new CSeparationLABIF;
}

CSepFilterLAB::~CSepFilterLAB()
{
    delete _level;
}

uint32_t CSepFilterLAB::GetClassID()
{
    return QelFourCC("sLAB");
}

void CSepFilterLAB::PrepareImageFilter(void* data)
{
    _record = CSeparationLABIF::TRecord{};
    qelsep::FillRecord(_record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
    _record.L = _L;
    _record.a = _a;
    _record.b = _b;
    _record.tolerance = _tolerance;
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&_record));
}

uint32_t CSepFilterLAB::GetStreamSize()
{
    // 1044 is the version (4), four floats (16), the intensity (4) and the 1020 zero bytes.
    return CSeparationFilter::GetStreamSize() + _level->GetStreamSize() + 1044;
}

int16_t CSepFilterLAB::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x10000);
        for (float v : {_L, _a, _b, _tolerance})
            putFloat(out, v);
        out.I32(_intensity);
        if (const int16_t result = qelsep::WriteCurve(out, *_level))
            return result;
        out.Zeros(1020);
        return 0;
    });
}

int16_t CSepFilterLAB::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x10000, [&](TStreamIn& in, int32_t) -> int16_t {
        if (!in.Has(5 * 4))
            return qelsep::kShortStream;
        float v[4];
        for (float& x : v)
            x = getFloat(in);
        const int32_t intensity = in.I32();
        // Read into a copy, so that a short or bad stream leaves this filter's curve, colour and
        // tolerance as they were.
        CCurveLevel level(*_level);
        if (const int16_t result = qelsep::ReadCurve(in, level))
            return result;
        if (!in.Has(1020))
            return qelsep::kShortStream;
        in.Skip(1020);
        _L = v[0];
        _a = v[1];
        _b = v[2];
        _tolerance = v[3];
        _intensity = intensity;
        *_level = level;
        return 0;
    });
}
