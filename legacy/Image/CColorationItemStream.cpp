// The stream forms of a coloration item: the item stream (versions 0x10000
// written, 0x20000 read too) and the extended form, the item stream followed
// by the extension's.
#include "CColorationItem.h"

#include "CSerializer.h"
#include "CStreamCursor.h"
#include "UColorGradient.h"

#include <cstring>

namespace {

// Fixed part of a version-0x10000 item stream before the curve data, and the
// two length fields.
constexpr long kFixedBeforeCurve = 1550;
// One byte of edit lock and 1024 bytes that loading skips.
constexpr long kVersion2Tail = 1025;
// Counted in the size but not written by SaveToStreamOffset: an item without curve and library
// data is sized at 1550 + 8 + 8 = 1566 bytes and writes 1558.
constexpr long kReservedExtra = 8;

} // namespace

long CColorationItem::GetStreamSizeByVersion(int32_t version) const
{
    const long base = kFixedBeforeCurve + 8 + _curve.Size() + static_cast<long>(_libData.size) + kReservedExtra;
    if (version == kStreamVersion1)
        return base;
    if (version == kStreamVersion2)
        return base + kVersion2Tail;
    return 0;
}

// Writes version 1 only, with the channel name and number taken from the extension and not from
// the item's own getters. The byte count comes from how far the serializer has moved `at`.
int16_t CColorationItem::SaveToStreamOffset(char* buffer, int* written) const
{
    char* at = buffer;
    CSerializer out(&at);
    unsigned char name[33] = {};
    _ext.GetChannelName(name);
    out << kStreamVersion1 << _ext.GetChannelNo();
    out.Write(name, 33);
    out.Write(&_gradient, sizeof _gradient);
    out << _colorSpace << _opacity << _channelMethod << _visible;
    out << static_cast<int32_t>(_curve.Size());
    out.Write(_curve.Bytes(), static_cast<int>(_curve.Size()));
    out << static_cast<int32_t>(_libData.size);
    if (_libData.Has())
        out.Write(_libData.pointer, static_cast<int>(_libData.size));
    if (written)
        *written = static_cast<int>(at - buffer);
    return 0;
}

int16_t CColorationItem::LoadFromStreamOffset(const char* buffer, long length, int* consumed)
{
    if (consumed)
        *consumed = 0;
    CStreamCursor in(buffer, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return CStreamCursor::kBadStream;
    // Stored ahead of the version and length checks, so this field changes even when the stream is
    // then refused.
    _streamVersion = version;
    // An unknown version counts as four bytes consumed and no error; the rest of the item keeps
    // its values.
    if (version != kStreamVersion1 && version != kStreamVersion2) {
        if (consumed)
            *consumed = 4;
        return 0;
    }
    // Every length is checked before anything is taken, so that a stream
    // cut short or with impossible lengths leaves the item as it was.
    CStreamCursor probe(buffer, length);
    int32_t curveLength = 0, libLength = 0;
    // The probe starts at the front of the buffer, so the 1550 includes the version: 4 + 2 number
    // + 33 name + 1504 gradient + 6 for space, opacity and method + 1 visible flag.
    probe.Skip(kFixedBeforeCurve).Number(curveLength);
    if (!probe.Failed() && curveLength < 0)
        probe.Fail();
    probe.Skip(curveLength).Number(libLength);
    if (!probe.Failed() && libLength < 0)
        probe.Fail();
    probe.Skip(libLength).Skip(version == kStreamVersion2 ? kVersion2Tail : 0);
    if (probe.Failed())
        return CStreamCursor::kBadStream;

    int16_t channelNo = 0;
    unsigned char name[33] = {};
    in.Number(channelNo).Bytes(name, 33).Bytes(&_gradient, sizeof _gradient);
    in.Number(_colorSpace).Number(_opacity).Number(_channelMethod).Number(_visible);
    _curve.Delete();
    // Steps over the curve length, which the probe has already read; the same goes for the library
    // length below.
    in.Skip(4);
    // A curve failure does not stop the load. Its code is held back and returned at the end,
    // unless the library data fails first.
    const int16_t curveCode = _curve.ReadBytes(_controller, in.Here(), curveLength);
    in.Skip(curveLength).Skip(4);
    int16_t result = 0;
    if (libLength)
        result = SetColorLibData(in.Here(), libLength);
    else
        DisposeColorLibData();
    in.Skip(libLength);
    // Version 1 ends here on a library failure. Version 2 first takes the edit lock and its tail,
    // so *consumed covers the whole stream in both cases.
    if (result != 0 && version == kStreamVersion1) {
        if (consumed)
            *consumed = static_cast<int>(in.Offset());
        return result;
    }
    if (version == kStreamVersion2) {
        in.Number(_editLock).Skip(kVersion2Tail - 1);
    }
    if (consumed)
        *consumed = static_cast<int>(in.Offset());
    if (result != 0)
        return result;
    TGradient gradient = _gradient;
    UColorGradient::UpdateGradient(&gradient.colors[0][0], gradient.stops, 256, _colorSpace);
    SetChannelGradient(&gradient, _colorSpace, nullptr, 0);
    if (name[0] > 32)
        name[0] = 32;
    SetChannelName(name);
    SetChannelNo(channelNo);
    return curveCode;
}

// The extension follows directly after the bytes reported as written, with no length or marker
// between them.
int16_t CColorationItem::SaveToStreamEXT(char* buffer) const
{
    int written = 0;
    SaveToStreamOffset(buffer, &written);
    return _ext.SaveToStream(buffer + written);
}

// A nonzero code from the item stream, a curve failure included, returns before the extension is
// read.
int16_t CColorationItem::LoadFromStreamEXT(const char* buffer, long length)
{
    int consumed = 0;
    if (int16_t code = LoadFromStreamOffset(buffer, length, &consumed))
        return code;
    return _ext.LoadFromStream(buffer + consumed, length - consumed);
}
