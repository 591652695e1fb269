// The pointer forms of a coloration item, as older documents kept them: one
// block layout per version (20, 30, 40, 50, 51, 52, 60, 61), 60 written.
#include "CColorationItem.h"

#include "CSerializer.h"
#include "CStreamCursor.h"
#include "UColorGradient.h"

#include <cstring>

namespace {

// GetAsPtr writes this version and no other, whatever version the item was loaded from.
constexpr int16_t kWrittenVersion = 60;
constexpr long kReserved = 20;

// What a block of a version holds, in its order.
struct TLayout {
    // Stays false for a version outside the switch in layoutOf, which is how SetFromPtr recognises
    // an unknown one.
    bool known = false;
    bool number = false;  // the channel number in front
    long colourBytes = 0; // 4 (one RGB colour), 1024 (gradient colours) or 1504 (the gradient)
    bool space = false;   // the colour space after the gradient
    bool visible = false; // visible flag and curve data
    bool library = false; // library data and the reserved bytes
};

// The initialisers follow the member order of TLayout, so a member added in the middle shifts the
// values after it.
TLayout layoutOf(int16_t version)
{
    TLayout l;
    switch (version) {
    case 20: l = {true, false, 4, false, false, false}; break;
    case 30: l = {true, false, 4, false, true, false}; break;
    case 40: l = {true, true, 4, false, true, false}; break;
    case 50:
    case 51: l = {true, true, 1024, false, true, true}; break;
    case 52:
    case 60: l = {true, true, 1504, false, true, true}; break;
    case 61: l = {true, true, 1504, true, true, true}; break;
    default: break;
    }
    return l;
}

// The block's size from its own lengths, or -1 when it passes the end.
long blockSize(const TLayout& l, const char* buffer, long length)
{
    CStreamCursor in(buffer, length);
    // The name (33 bytes) and opacity with method (4 bytes) stand in each version. Version 20
    // comes to 33 + 4 + 4 = 41 bytes here, version 60 to 2 + 33 + 1504 + 4 = 1543.
    in.Skip((l.number ? 2 : 0) + 33 + l.colourBytes + (l.space ? 2 : 0) + 4);
    if (l.visible) {
        int32_t curve = 0;
        in.Skip(1).Number(curve);
        // A negative length is turned into a failure, so the result is -1 and not a size reckoned
        // from it.
        if (curve < 0)
            in.Fail();
        in.Skip(curve);
    }
    if (l.library) {
        int32_t library = 0;
        in.Number(library);
        if (library < 0)
            in.Fail();
        in.Skip(library).Skip(kReserved);
    }
    return in.Failed() ? -1 : in.Offset();
}

} // namespace

// Groups the versions as layoutOf does, so a version added there needs a case here too. An unknown
// version gives 0.
long CColorationItem::GetPtrSizeByVersion(int16_t version) const
{
    switch (version) {
    case 20: return GetPtrSizeV20();
    case 30: return GetPtrSizeV30();
    case 40: return GetPtrSizeV40();
    case 50:
    case 51: return GetPtrSizeV5x();
    case 52:
    case 60: return GetPtrSizeV60();
    case 61: return GetPtrSizeV61();
    default: return 0;
    }
}

// Writes the fields in the order SetFromPtr reads them. The room in buffer is not checked here, so
// the caller must provide it: 1572 bytes plus the curve and library data.
int16_t CColorationItem::GetAsPtr(char* buffer, int16_t* version)
{
    char* at = buffer;
    CSerializer out(&at);
    unsigned char name[33] = {};
    if (GetChannelNo() != kCompositeChannel)
        GetChannelName(name);
    out << GetChannelNo();
    out.Write(name, 33);
    // The RGB view as it stands, not brought up to date.
    out.Write(_views[kViewRGB].colors, sizeof _views[kViewRGB].colors);
    // The rest of the gradient after its colours; with the write above it fills the 1504 bytes
    // that are read back as one TGradient.
    out.Write(_gradient.stops, sizeof _gradient - sizeof _gradient.colors);
    out << _opacity << _channelMethod << _visible;
    out << static_cast<int32_t>(_curve.Size());
    out.Write(_curve.Bytes(), static_cast<int>(_curve.Size()));
    out << static_cast<int32_t>(_libData.size);
    if (_libData.Has())
        out.Write(_libData.pointer, static_cast<int>(_libData.size));
    static const char kZeros[kReserved] = {};
    out.Write(kZeros, kReserved);
    if (version)
        *version = kWrittenVersion;
    _streamVersion = kWrittenVersion;
    return 0;
}

// An unknown version returns 0 and a damaged block kBadStream, both with *used at 0 and the item
// untouched, because blockSize walks the whole block before anything is stored.
int16_t CColorationItem::SetFromPtr(const char* buffer, long length, int16_t version, long* used)
{
    if (used)
        *used = 0;
    const TLayout l = layoutOf(version);
    if (!l.known)
        return 0;
    const long size = blockSize(l, buffer, length);
    if (size < 0)
        return CStreamCursor::kBadStream;
    if (used)
        *used = size;

    CStreamCursor in(buffer, size);
    // Versions 20 and 30 carry no number, so -1 is what SetChannelNo gets for them.
    int16_t channelNo = -1;
    unsigned char name[33];
    unsigned char colours[1024] = {};
    int16_t space = 0;
    if (l.number)
        in.Number(channelNo);
    in.Bytes(name, 33);
    // The field has one length byte and 32 characters, so a larger length would point past it.
    if (name[0] > 32)
        name[0] = 32;
    if (l.colourBytes == sizeof _gradient)
        in.Bytes(&_gradient, sizeof _gradient);
    else
        in.Bytes(colours, l.colourBytes);
    if (l.space)
        in.Number(space);
    in.Number(_opacity).Number(_channelMethod);
    if (version == 20)
        ++_channelMethod; // counted from 0 then
    if (l.visible) {
        int32_t curveLength = 0;
        in.Number(_visible).Number(curveLength);
        _curve.Delete();
        _curve.ReadBytes(_controller, in.Here(), curveLength);
        in.Skip(curveLength);
    }
    if (l.library) {
        int32_t libLength = 0;
        in.Number(libLength);
        if (libLength) {
            // A failure returns before the colour, name and number are set, but *used already
            // holds the block's size, so a caller can still step to the next block.
            if (int16_t code = SetColorLibData(in.Here(), libLength))
                return code;
        } else {
            DisposeColorLibData();
        }
    }
    if (l.colourBytes == sizeof _gradient) {
        // UpdateGradient works on a copy, so its changes reach the item through SetChannelGradient
        // and not directly.
        TGradient gradient = _gradient;
        UColorGradient::UpdateGradient(&gradient.colors[0][0], gradient.stops, 256, space);
        SetChannelGradient(&gradient, space, nullptr, 0);
    } else {
        SetChannelColor(colours, 0, nullptr, 0);
    }
    SetChannelName(name);
    SetChannelNo(channelNo);
    return 0;
}
