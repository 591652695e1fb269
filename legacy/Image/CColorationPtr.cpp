// The pointer forms of a coloration, as older documents kept them, applied
// to a coloration whose items exist already.
#include "CColoration.h"

#include "CColorationItem.h"
#include "CDataContainer.h"
#include "CSerializer.h"
#include "CStreamCursor.h"

namespace {

constexpr int16_t kWrittenVersion = 60;
constexpr long kCommentsField = 256;
constexpr long kHeader = 33 + 4;

bool hasHeader(int16_t version)
{
    switch (version) {
    case 30: case 40: case 50: case 51: case 52: case 60: case 61: return true;
    default: return false;
    }
}

} // namespace

long CColoration::GetPtrSize()
{
    long size = kHeader + 2 + _curve.Size() + static_cast<long>(_iData->GetStreamSize()) + kCommentsField + 4;
    for (int i = 0, n = CountItems(); i < n; ++i)
        if (CColorationItem* item = ItemAt(i))
            size += item->GetPtrSizeV60();
    return size;
}

int16_t CColoration::GetAsPtr(char* buffer, int16_t* version)
{
    char* at = buffer;
    CSerializer out(&at);
    unsigned char name[33] = {};
    _ext.GetName(name);
    out.Write(name, 33);
    out << static_cast<int32_t>(_curve.Size());
    out.Write(_curve.Bytes(), static_cast<int>(_curve.Size()));
    const int count = CountItems();
    out << static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i) {
        CColorationItem* item = ItemAt(i);
        item->GetAsPtr(at, nullptr);
        at += item->GetPtrSizeV60();
    }
    out.Write(_comments, kCommentsField);
    const int32_t dataLength = static_cast<int32_t>(_iData->GetStreamSize());
    out << dataLength;
    if (version)
        *version = kWrittenVersion;
    _streamVersion = kWrittenVersion;
    return _iData->SaveToStream(at);
}

int16_t CColoration::CountItemsFromPtr(const char* buffer, long size, int16_t version)
{
    if (version == 20)
        return static_cast<int16_t>(size / CColorationItem::GetPtrSizeV20());
    if (!hasHeader(version))
        return 0;
    CStreamCursor in(buffer, size);
    int32_t curveLength = 0;
    int16_t count = 0;
    if (in.Skip(33).Number(curveLength).Failed() || curveLength < 0 || in.Skip(curveLength).Number(count).Failed())
        return 0;
    return count < 0 ? 0 : count;
}

int16_t CColoration::SetFromPtr(const char* buffer, long size, int16_t version)
{
    CStreamCursor in(buffer, size);
    if (version == 20) {
        const long entries = size / CColorationItem::GetPtrSizeV20();
        for (long index = 1; index <= entries && in.Remaining() >= CColorationItem::GetPtrSizeV20(); ++index) {
            CColorationItem* item = ItemAt(static_cast<int>(index));
            if (!item)
                continue;
            long used = 0;
            if (int16_t code = item->SetFromPtr(in.Here(), in.Remaining(), version, &used))
                return code;
            in.Skip(used);
        }
        return 0;
    }
    if (!hasHeader(version))
        return 0;
    unsigned char name[33];
    int32_t curveLength = 0;
    int16_t count = 0;
    in.Bytes(name, 33).Number(curveLength);
    if (in.Failed() || curveLength < 0 || !in.Need(static_cast<long>(curveLength) + 2))
        return CStreamCursor::kBadStream;
    _ext.SetName(name);
    _curve.Delete();
    _curve.ReadBytes(GetMemoryController(), in.Here(), curveLength);
    in.Skip(curveLength).Number(count);
    if (count < 0)
        return CStreamCursor::kBadStream;
    int16_t result = 0;
    const bool skipsMissing = version != 30 && version != 40 && version != 50;
    for (int i = 0; i < count && in.Remaining() > 0; ++i) {
        CColorationItem* item = ItemAt(i);
        long used = 0;
        if (item) {
            result = item->SetFromPtr(in.Here(), in.Remaining(), version, &used);
        } else if (skipsMissing) {
            // Applied to a stand-in only to step over the block.
            const unsigned char noName[1] = {0};
            CColorationItem stray(GetMemoryController(), CColorationItem::kCompositeChannel, noName, this,
                                  nullptr);
            result = stray.SetFromPtr(in.Here(), in.Remaining(), version, &used);
        } else {
            break;
        }
        if (result == CStreamCursor::kBadStream)
            return result;
        in.Skip(used);
        if (result != 0)
            break;
    }
    if (!skipsMissing)
        return result;
    if (in.Bytes(_comments, kCommentsField).Failed())
        return CStreamCursor::kBadStream;
    if (version == 51 || version == 52)
        return result;
    int32_t dataLength = 0;
    if (in.Number(dataLength).Failed() || dataLength < 0 || !in.Need(dataLength))
        return CStreamCursor::kBadStream;
    return _iData->LoadFromStream(in.Here(), dataLength);
}
