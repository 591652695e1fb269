// The stream forms of a coloration: the coloration stream with its items'
// streams, the extended form the undo history keeps, and the undo steps.
#include "CColoration.h"

#include "CColorationItem.h"
#include "CDataContainer.h"
#include "CMemoryController.h"
#include "CSerializer.h"
#include "CStreamCursor.h"
#include "CStreamUndo.h"
#include "QelBitTst.h"
#include "UOwnedPointers.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr long kCommentsField = 256;
constexpr long kLockBytes = CColoration::kMaxLockedItems / 8;
constexpr long kZeroTail = 479;
// The settings after the IData block of a version-0x20000 stream.
constexpr long kSettingsBytes = 7 * 4 + 1 + kLockBytes + 4;
constexpr long kFixedBytes = 4 + 33 + 4 + 2 + kCommentsField + 4 + kSettingsBytes + kZeroTail;
constexpr int16_t kNoMemory = -108;

} // namespace

uint32_t CColoration::GetStreamSize()
{
    uint32_t size = kFixedBytes + _curve.Size() + static_cast<long>(_iData->GetStreamSize());
    for (int i = 0, n = CountItems(); i < n; ++i)
        if (CColorationItem* item = ItemAt(i))
            size += item->GetStreamSize();
    return size;
}

int16_t CColoration::SaveToStream(char* buffer)
{
    char* at = buffer;
    CSerializer out(&at);
    unsigned char name[33] = {};
    _ext.GetName(name);
    out << kStreamVersion2;
    out.Write(name, 33);
    out << static_cast<int32_t>(_curve.Size());
    out.Write(_curve.Bytes(), static_cast<int>(_curve.Size()));
    const int count = CountItems();
    out << static_cast<int16_t>(count);
    unsigned char locks[kLockBytes] = {};
    for (int i = 0; i < count; ++i) {
        CColorationItem* item = ItemAt(i);
        if (!item)
            break;
        int written = 0;
        if (item->SaveToStreamOffset(at, &written) != 0)
            break;
        at += written;
        // Only the first items have a lock bit.
        if (item->IsEditLocked() && i < kMaxLockedItems)
            BitSet(locks, i);
    }
    out.Write(_comments, kCommentsField);
    const int32_t dataLength = static_cast<int32_t>(_iData->GetStreamSize());
    out << dataLength;
    const int16_t result = _iData->SaveToStream(at);
    at += dataLength;
    out << static_cast<int32_t>(_backPredominance) << static_cast<int32_t>(_forePredominance)
        << static_cast<int32_t>(_darkPredominance) << static_cast<int32_t>(_supportDensity)
        << static_cast<int32_t>(_maxInk) << static_cast<int32_t>(_simulationType)
        << static_cast<int32_t>(_darkMode) << _editLock;
    out.Write(locks, kLockBytes);
    out << _location;
    static const char kZeros[kZeroTail] = {};
    out.Write(kZeros, kZeroTail);
    return result;
}

int16_t CColoration::LoadFromStream(const char* buffer, long length)
{
    _loadPath.clear();
    CStreamCursor in(buffer, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return CStreamCursor::kBadStream;
    _streamVersion = version;
    if (version != kStreamVersion1 && version != kStreamVersion2)
        return 0;
    unsigned char name[33];
    int32_t curveLength = 0;
    if (in.Bytes(name, 33).Number(curveLength).Failed() || curveLength < 0 || !in.Need(curveLength))
        return CStreamCursor::kBadStream;
    _ext.SetName(name);
    _curve.Delete();
    const int16_t curveCode = _curve.ReadBytes(GetMemoryController(), in.Here(), curveLength);
    int16_t count = 0;
    if (in.Skip(curveLength).Number(count).Failed() || count < 0)
        return CStreamCursor::kBadStream;
    UOwnedPointers::DisposeAll<CColorationItem>(*this);
    const unsigned char noName[1] = {0};
    for (int i = 0; i < count; ++i) {
        auto* item = new CColorationItem(GetMemoryController(), 0, noName, this, &_relativePath);
        int consumed = 0;
        const int16_t code = item->LoadFromStreamOffset(in.Here(), in.Remaining(), &consumed);
        if (code != 0) {
            delete item;
            if (code == CStreamCursor::kBadStream)
                return code;
            break;
        }
        in.Skip(consumed);
        if (!UOwnedPointers::Append(*this, item))
            return kNoMemory;
    }
    int32_t dataLength = 0;
    in.Bytes(_comments, kCommentsField).Number(dataLength);
    if (in.Failed() || dataLength < 0 || !in.Need(dataLength))
        return CStreamCursor::kBadStream;
    int16_t result = _iData->LoadFromStream(in.Here(), dataLength);
    in.Skip(dataLength);
    if (version == kStreamVersion2) {
        if (!in.Need(kSettingsBytes))
            return CStreamCursor::kBadStream;
        int32_t values[7];
        for (int32_t& value : values)
            in.Number(value);
        _backPredominance = static_cast<uint32_t>(values[0]);
        _forePredominance = static_cast<uint32_t>(values[1]);
        _darkPredominance = static_cast<uint32_t>(values[2]);
        _supportDensity = static_cast<uint32_t>(values[3]);
        _maxInk = static_cast<uint32_t>(values[4]);
        _simulationType = static_cast<uint32_t>(values[5]);
        _darkMode = static_cast<uint32_t>(values[6]);
        unsigned char locks[kLockBytes];
        in.Number(_editLock).Bytes(locks, kLockBytes).Number(_location);
        if (result == 0) {
            const int locked = std::min(CountItems(), kMaxLockedItems);
            for (int i = 0; i < locked; ++i)
                if (BitTst(locks, i))
                    ItemAt(i)->LockEdit(1);
        }
    }
    return result != 0 ? result : curveCode;
}

long CColoration::GetStreamSizeEXT()
{
    return static_cast<long>(GetStreamSize() + _ext.GetStreamSize()) + 2 +
           CountItems() * CColorationItemEXT::kStreamSize;
}

int16_t CColoration::SaveToStreamEXT(char* buffer)
{
    if (int16_t code = SaveToStream(buffer))
        return code;
    char* at = buffer + GetStreamSize();
    if (int16_t code = _ext.SaveToStream(at))
        return code;
    at += _ext.GetStreamSize();
    const int count = CountItems();
    CSerializer out(&at);
    out << static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i) {
        if (int16_t code = ItemAt(i)->GetDataEXT()->SaveToStream(at))
            return code;
        at += CColorationItemEXT::kStreamSize;
    }
    return 0;
}

int16_t CColoration::LoadFromStreamEXT(const char* buffer, long length)
{
    if (int16_t code = LoadFromStream(buffer, length))
        return code;
    CStreamCursor in(buffer, length);
    if (!in.Seek(GetStreamSize()))
        return CStreamCursor::kBadStream;
    int16_t result = _ext.LoadFromStream(in.Here(), in.Remaining());
    if (result != 0)
        return result;
    int16_t count = 0;
    if (!in.Seek(in.Offset() + _ext.GetStreamSize()) || in.Number(count).Failed() || count < 0)
        return CStreamCursor::kBadStream;
    for (int i = 0; i < count && result == 0; ++i) {
        CColorationItem* item = ItemAt(i);
        if (!item)
            break;
        result = item->GetDataEXT()->LoadFromStream(in.Here(), in.Remaining());
        in.Skip(CColorationItemEXT::kStreamSize);
    }
    return result;
}

// --- undo ------------------------------------------------------------------------------

int16_t CColoration::_snapshot(char** handle)
{
    *handle = nullptr;
    CMemoryController* memory = _undo->GetMemoryController();
    const long size = GetStreamSizeEXT();
    char* block = memory ? memory->Alloc(static_cast<int>(size)) : nullptr;
    char* bytes = block ? memory->Lock(block, 0) : nullptr;
    if (!bytes) {
        if (block)
            memory->Release(block);
        return kNoMemory;
    }
    const int16_t code = SaveToStreamEXT(bytes);
    memory->Unlock(block);
    if (code != 0) {
        memory->Release(block);
        return code;
    }
    *handle = block;
    return 0;
}

int16_t CColoration::_restore(char* handle)
{
    CMemoryController* memory = _undo->GetMemoryController();
    const char* bytes = memory->Lock(handle, 0);
    int16_t code = kNoMemory;
    if (bytes) {
        code = LoadFromStreamEXT(bytes, static_cast<long>(memory->GetSize(handle)));
        memory->Unlock(handle);
    }
    memory->Release(handle);
    return code;
}

int16_t CColoration::SaveState(uint8_t clearRedo)
{
    if (!_undo)
        return kNoMemory;
    char* block = nullptr;
    if (int16_t code = _snapshot(&block))
        return code;
    return _undo->AddUndo(block, clearRedo);
}

int16_t CColoration::_step(bool undo)
{
    if (!(undo ? CanUndo() : CanRedo()))
        return 1;
    char* present = nullptr;
    if (_snapshot(&present) != 0)
        return kNoMemory;
    char* taken = nullptr;
    const int16_t code = undo ? _undo->DoUndo(present, &taken) : _undo->DoRedo(present, &taken);
    if (code != 0 || !taken) {
        // The history did not take the present state.
        _undo->GetMemoryController()->Release(present);
        return kNoMemory;
    }
    return _restore(taken);
}

int16_t CColoration::DoUndo()
{
    return _step(true);
}

int16_t CColoration::DoRedo()
{
    return _step(false);
}
