/*
 * Holds the binding to one document channel, by name and number, and passes the number to the
 * pixel filter. The name plays no part in PrepareImageFilter; it is only kept, copied and
 * streamed, so name and number have to be set separately. As with the other settings, a new
 * channel number takes effect at the next PrepareImageFilter.
 */
#include "CSepFilterChannel.h"

#include "CCurveKinds.h"
#include "SepFilterParts.h"

#include <cstring>

using qelsep::TStreamIn;
using qelsep::TStreamOut;

CSepFilterChannel::CSepFilterChannel(CMemoryController* controller, char* owner)
    : CSeparationFilter(owner), _level(qelsep::NewCurve<CCurveLevel>(controller, 1))
{
    _imageFilter = new CSeparationChannelIF;
}

CSepFilterChannel::CSepFilterChannel(CSepFilterChannel* source, char* owner)
    : CSeparationFilter(source, owner), _intensity(source->_intensity), _channel(source->_channel),
      _level(new CCurveLevel(*source->_level))
{
    std::memcpy(_name, source->_name, sizeof _name);
    _imageFilter = new CSeparationChannelIF;
}

CSepFilterChannel::~CSepFilterChannel()
{
    delete _level;
}

uint32_t CSepFilterChannel::GetClassID()
{
    return QelFourCC("sChn");
}

void CSepFilterChannel::GetChannelName(unsigned char* counted)
{
    // Copies the length byte and its characters only: a name of 5 characters writes 6 bytes and
    // leaves the rest of the caller's buffer alone.
    if (counted)
        std::memcpy(counted, _name, size_t(_name[0]) + 1);
}

void CSepFilterChannel::SetChannelName(const unsigned char* counted)
{
    // Clearing first keeps the tail of a longer old name out of the 256 bytes that are saved
    // whole. A null name therefore ends up as the empty name.
    std::memset(_name, 0, sizeof _name);
    if (counted)
        std::memcpy(_name, counted, size_t(counted[0]) + 1);
}

void CSepFilterChannel::PrepareImageFilter(void* data)
{
    CSeparationChannelIF::TRecord record{};
    qelsep::FillRecord(record, data, qelsep::Scale255(_intensity), GetMode(), *_level, GetSuper());
    record.plane = _channel;
    record.document = 1;
    GetPixelFilter()->SetFilterData(reinterpret_cast<char*>(&record));
}

uint32_t CSepFilterChannel::GetStreamSize()
{
    // 1292 is version, intensity and channel (12), the name field (256), the mark (4) and 1020
    // zeros.
    return CSeparationFilter::GetStreamSize() + _level->GetStreamSize() + 1292;
}

int16_t CSepFilterChannel::SaveToStreamOffset(char* destination, int* used)
{
    return _saveKind(destination, used, [&](TStreamOut& out) -> int16_t {
        out.I32(0x10000);
        out.I32(_intensity);
        out.I32(_channel);
        out.Bytes(_name, sizeof _name);
        return qelsep::WriteLevelTail(out, *_level, GetMark());
    });
}

int16_t CSepFilterChannel::LoadFromStreamOffset(const char* source, long length, int* used)
{
    return _loadKind(source, length, used, 0x10000, [&](TStreamIn& in, int32_t) -> int16_t {
        // One test covers the 264 bytes of both numbers and the name, so the reads up to the level
        // curve need no further check.
        if (!in.Has(2 * 4 + 256))
            return qelsep::kShortStream;
        const int32_t intensity = in.I32();
        const int32_t channel = in.I32();
        unsigned char name[256];
        in.Bytes(name, sizeof name);
        CCurveLevel level(*_level);
        int32_t mark = 0;
        if (const int16_t result = qelsep::ReadLevelTail(in, level, mark))
            return result;
        _intensity = intensity;
        _channel = channel;
        std::memcpy(_name, name, sizeof _name);
        *_level = level;
        SetMark(mark);
        return 0;
    });
}
