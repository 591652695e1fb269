// The stream of a coloration extension, with its item extensions.
#include "CColorationEXT.h"

#include "CSerializer.h"
#include "CStreamCursor.h"

#include <cstring>

namespace {

// Written at the head of the stream; the reader loads the remaining fields for this version alone.
constexpr int32_t kVersion = 0x10000;
constexpr long kPasswordField = 32;
constexpr long kInkNameField = 64;
constexpr long kZeroTail = 927;
// Item extensions of some older streams are this much shorter.
constexpr long kOlderShortfall = 256;

} // namespace

uint32_t CColorationEXT::GetStreamSize()
{
    // The 40 is version 4, name 33, zero byte 1 and item count 2. The 1024 is password 32, ink
    // flag 1, ink name 64 and zero tail 927. A field added to the writer must be taken from the
    // tail or added here.
    return _profile->GetStreamSize() + _proofing->GetStreamSize() + 40 +
           static_cast<uint32_t>(CountItems() * CColorationItemEXT::kStreamSize) + 1024;
}

int16_t CColorationEXT::SaveToStream(char* buffer)
{
    char* at = buffer;
    // The serializer holds the address of the cursor and moves it with each write. The nested
    // writers get only its value, so their sizes are added by hand.
    CSerializer out(&at);
    out << kVersion;
    out.Write(_name, 33);
    if (int16_t code = _profile->SaveToStream(at))
        return code;
    at += _profile->GetStreamSize();
    if (int16_t code = _proofing->SaveToStream(at))
        return code;
    at += _proofing->GetStreamSize();
    const int count = CountItems();
    out << static_cast<unsigned char>(0) << static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i) {
        if (int16_t code = ItemAt(i)->SaveToStream(at))
            return code;
        at += CColorationItemEXT::kStreamSize;
    }
    out.Write(_password, kPasswordField);
    out << _inkEnable;
    out.Write(_inkSettingName, kInkNameField);
    static const char kZeros[kZeroTail] = {};
    out.Write(kZeros, kZeroTail);
    return 0;
}

int16_t CColorationEXT::LoadFromStream(const char* buffer, long length)
{
    CStreamCursor in(buffer, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return CStreamCursor::kBadStream;
    _streamVersion = version;
    if (version != kVersion)
        return 0;
    unsigned char name[33];
    // The profile reader is given no length, so its whole size is checked before it is called.
    if (in.Bytes(name, 33).Failed() || !in.Need(_profile->GetStreamSize()))
        return CStreamCursor::kBadStream;
    SetName(name);
    _profile->LoadFromStream(in.Here());
    in.Skip(_profile->GetStreamSize());
    if (!in.Need(_proofing->GetStreamSize()))
        return CStreamCursor::kBadStream;
    int16_t result = _proofing->LoadFromStream(in.Here());
    in.Skip(_proofing->GetStreamSize());
    int16_t count = 0;
    if (in.Skip(1).Number(count).Failed() || count < 0)
        return CStreamCursor::kBadStream;
    // The old items are dropped only once the count has proved readable and not negative; an
    // earlier failure keeps them.
    DisposeAllItems();
    long stride = CColorationItemEXT::kStreamSize;
    for (int i = 0; i < count && result == 0; ++i) {
        CColorationItemEXT* item = NewItem(nullptr);
        if (!item)
            return -108;
        const long start = in.Offset();
        result = item->LoadFromStream(in.Here(), in.Remaining());
        if (result == CStreamCursor::kBadStream)
            return result;
        static const char kNextVersion[4] = {0, 1, 0, 0};
        // If no version number stands where a full-size item would end, the items are taken to lie
        // 256 bytes closer together. The stride shrinks at most once, and then holds for the rest.
        const long next = start + stride;
        if (stride == CColorationItemEXT::kStreamSize && i + 1 < count &&
            !(next + 4 <= length && std::memcmp(buffer + next, kNextVersion, 4) == 0))
            stride -= kOlderShortfall;
        // The item read through a cursor of its own, so this one is moved on from the item's
        // start.
        if (!in.Seek(start + stride))
            return CStreamCursor::kBadStream;
    }
    if (!in.Need(kPasswordField + 1 + kInkNameField))
        return CStreamCursor::kBadStream;
    in.Bytes(_password, kPasswordField);
    // A password of 32 characters fills its field without a terminator, so one is set behind it.
    _password[kPasswordField] = 0;
    in.Number(_inkEnable).Bytes(_inkSettingName, kInkNameField);
    _inkSettingName[kInkNameField - 1] = 0;
    return result;
}
