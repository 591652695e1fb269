#include "CDataContainer.h"

#include "CMemoryController.h"
#include "CSerializer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int64_t kLargestBlock = CMemoryBlock::kLargestBlock;
constexpr int64_t kHeadBytes = 6;  // tag and id
constexpr int64_t kSizeBytes = 4;  // data size

uint32_t getLE32(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void putLE32(char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>(value >> (8 * i));
}

// Bytes the name field takes: the length byte and the characters, rounded up
// to an even number.
int64_t nameFieldBytes(unsigned nameLength)
{
    return (nameLength + 2) & ~int64_t(1);
}

const unsigned char kEmptyName[1] = {0};

// A C string as a length-prefixed one, at most 255 characters.
struct TPascalName {
    unsigned char bytes[256];
    explicit TPascalName(const char* text)
    {
        const size_t n = text ? std::min<size_t>(std::strlen(text), 255) : 0;
        bytes[0] = static_cast<unsigned char>(n);
        if (n)
            std::memcpy(bytes + 1, text, n);
    }
};

const unsigned char* orEmpty(const unsigned char* name)
{
    return name ? name : kEmptyName;
}

bool sameName(const unsigned char* a, const unsigned char* b)
{
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

} // namespace

CDataContainer::CDataContainer(CMemoryController* controller) : _block(controller) {}

CDataContainer::CDataContainer(CMemoryController* controller, const unsigned char* name) : _block(controller)
{
    std::memcpy(_name, orEmpty(name), orEmpty(name)[0] + 1);
}

CDataContainer::CDataContainer(CMemoryController* controller, const char* name) : _block(controller)
{
    const TPascalName pascal(name);
    std::memcpy(_name, pascal.bytes, pascal.bytes[0] + 1);
}

CDataContainer::CDataContainer(const CDataContainer& source) : _block(source._block.Controller())
{
    *this = source;
}

CDataContainer::~CDataContainer() = default;

CDataContainer& CDataContainer::operator=(const CDataContainer& source)
{
    if (&source == this)
        return *this;
    DisposeContainer();
    _block.Reset(source._block.Controller());
    std::memcpy(_name, source._name, sizeof _name);
    if (source._used == 0)
        return *this;
    if (AdjustAllocationContainer(source._used) != 0)
        return *this;
    CDataContainer& from = const_cast<CDataContainer&>(source);
    CBlockLock to(_block);
    CBlockLock in(from._block);
    if (to.Base() && in.Base()) {
        std::memcpy(to.Base(), in.Base(), source._used);
        _used = source._used;
    }
    return *this;
}

bool CDataContainer::operator==(const CDataContainer& other) const
{
    if (&other == this)
        return true;
    if (_used != other._used)
        return false;
    if (_used == 0)
        return true;
    // Reading the bytes takes a lock, which changes no element.
    CBlockLock mine(const_cast<CDataContainer*>(this)->_block);
    CBlockLock theirs(const_cast<CDataContainer&>(other)._block);
    return mine.Base() && theirs.Base() && std::memcmp(mine.Base(), theirs.Base(), _used) == 0;
}

int16_t CDataContainer::Empty()
{
    return DisposeContainer();
}

bool CDataContainer::IsEmpty()
{
    return _used == 0;
}

int16_t CDataContainer::AddItem(uint32_t tag, int16_t id, const char* name, const void* data, int32_t size,
                                int32_t* index)
{
    return AddItem(tag, id, TPascalName(name).bytes, data, size, index);
}

int16_t CDataContainer::AddItem(uint32_t tag, int16_t id, const unsigned char* name, const void* data,
                                int32_t size, int32_t* index)
{
    int32_t scratch = 0;
    int32_t* at = index ? index : &scratch;
    *at = 0;
    return InsertElement(tag, id, name, data, size, at);
}

int16_t CDataContainer::AddItemAt(uint32_t tag, int16_t id, const char* name, const void* data, int32_t size,
                                  int32_t* index)
{
    return AddItemAt(tag, id, TPascalName(name).bytes, data, size, index);
}

int16_t CDataContainer::AddItemAt(uint32_t tag, int16_t id, const unsigned char* name, const void* data,
                                  int32_t size, int32_t* index)
{
    int32_t scratch = 0;
    return InsertElement(tag, id, name, data, size, index ? index : &scratch);
}

int16_t CDataContainer::ReplaceItem(uint32_t tag, int16_t id, const char* name, const void* data, int32_t size,
                                    int32_t index)
{
    return ReplaceItem(tag, id, TPascalName(name).bytes, data, size, index);
}

int16_t CDataContainer::ReplaceItem(uint32_t tag, int16_t id, const unsigned char* name, const void* data,
                                    int32_t size, int32_t index)
{
    if (size < 0 || (size > 0 && !data))
        return kBadSize;
    name = orEmpty(name);
    const int32_t offset = FindElementOffset(tag, id, index);
    if (offset < 0)
        return kNotFound;
    int64_t oldSize;
    {
        CBlockLock lock(_block);
        if (!lock.Base())
            return kNoRoom;
        oldSize = _elementSizeAt(lock.Base(), offset, _used);
    }
    const int64_t newSize = CalculateElementSize(name, static_cast<uint32_t>(size));
    const int64_t newUsed = int64_t(_used) - oldSize + newSize;
    if (newUsed > kLargestBlock)
        return kNoRoom;
    const int16_t grown = AdjustAllocationContainer(newUsed);
    if (grown != 0)
        return grown;
    CBlockLock lock(_block);
    if (!lock.Base())
        return kNoRoom;
    char* element = lock.Base() + offset;
    std::memmove(element + newSize, element + oldSize, static_cast<size_t>(_used - offset - oldSize));
    SetElementComponents(element, tag, id, name, data, static_cast<uint32_t>(size));
    _used = static_cast<uint32_t>(newUsed);
    return 0;
}

int16_t CDataContainer::DeleteItem(uint32_t tag, int16_t id, int32_t index)
{
    const int32_t offset = FindElementOffset(tag, id, index);
    if (offset < 0)
        return kNotFound;
    CBlockLock lock(_block);
    if (!lock.Base())
        return kNoRoom;
    char* element = lock.Base() + offset;
    const int64_t size = _elementSizeAt(lock.Base(), offset, _used);
    std::memmove(element, element + size, static_cast<size_t>(_used - offset - size));
    _used -= static_cast<uint32_t>(size);
    return 0;
}

int16_t CDataContainer::GetItemInfo(uint32_t tag, int16_t id, int32_t index, unsigned char* name, int32_t* size,
                                    int32_t* offset)
{
    const int32_t at = FindElementOffset(tag, id, index);
    if (at < 0)
        return kNotFound;
    CBlockLock lock(_block);
    if (!lock.Base())
        return kNoRoom;
    const char* element = lock.Base() + at;
    if (name)
        std::memcpy(name, GetElementName(element), GetElementName(element)[0] + 1);
    if (size)
        *size = static_cast<int32_t>(GetElementSize(element));
    if (offset)
        *offset = at;
    return 0;
}

int32_t CDataContainer::GetItemIndexByName(uint32_t tag, int16_t id, const char* name)
{
    return GetItemIndexByName(tag, id, TPascalName(name).bytes);
}

int32_t CDataContainer::GetItemIndexByName(uint32_t tag, int16_t id, const unsigned char* name)
{
    name = orEmpty(name);
    if (!_block.HasBlock() || _used == 0)
        return 0;
    CBlockLock lock(_block);
    if (!lock.Base())
        return 0;
    int32_t position = 0;
    for (int64_t offset = 0; offset < _used;) {
        const char* element = lock.Base() + offset;
        const int64_t size = _elementSizeAt(lock.Base(), offset, _used);
        if (size <= 0)
            break;
        if (GetElementTag(element) == tag && GetElementId(element) == id) {
            ++position;
            if (sameName(GetElementName(element), name))
                return position;
        }
        offset += size;
    }
    return 0;
}

int16_t CDataContainer::GetItemIndexed(uint32_t tag, int16_t id, int32_t index, void* destination,
                                       int32_t* size)
{
    const int32_t at = FindElementOffset(tag, id, index);
    if (at < 0)
        return kNotFound;
    CBlockLock lock(_block);
    if (!lock.Base())
        return kNoRoom;
    char* element = lock.Base() + at;
    const uint32_t dataSize = GetElementSize(element);
    const int64_t wanted = *size < 0 ? 0 : *size;
    const int64_t copied = std::min<int64_t>(wanted, dataSize);
    if (copied > 0)
        std::memcpy(destination, GetElementData(element), static_cast<size_t>(copied));
    if (dataSize < wanted)
        *size = static_cast<int32_t>(dataSize);
    return 0;
}

int16_t CDataContainer::GetItemPtrIndexed(uint32_t tag, int16_t id, int32_t index, char** element,
                                          int32_t* size)
{
    const int32_t at = FindElementOffset(tag, id, index);
    if (at < 0)
        return kNotFound;
    if (char* base = _block.Locked()) {
        *element = base + at;
        *size = static_cast<int32_t>(GetElementSize(*element));
    }
    return 0;
}

bool CDataContainer::CopyFirstElement(uint32_t tag, std::vector<char>& out)
{
    if (CountItems(tag, 0) <= 0)
        return false;
    char* at = nullptr;
    int32_t size = 0;
    Lock();
    const bool found = GetItemPtrIndexed(tag, 0, 1, &at, &size) == 0 && at && size >= 0;
    if (found) {
        const char* bytes = GetElementData(at);
        out.assign(bytes, bytes + size);
    }
    Unlock();
    return found;
}

int16_t CDataContainer::GetItemNamed(uint32_t tag, int16_t id, const char* name, void* destination,
                                     int32_t* size)
{
    return GetItemNamed(tag, id, TPascalName(name).bytes, destination, size);
}

int16_t CDataContainer::GetItemNamed(uint32_t tag, int16_t id, const unsigned char* name, void* destination,
                                     int32_t* size)
{
    const int32_t index = GetItemIndexByName(tag, id, name);
    return index > 0 ? GetItemIndexed(tag, id, index, destination, size) : kNotFound;
}

int16_t CDataContainer::GetItemPtrNamed(uint32_t tag, int16_t id, const char* name, char** element,
                                        int32_t* size)
{
    return GetItemPtrNamed(tag, id, TPascalName(name).bytes, element, size);
}

int16_t CDataContainer::GetItemPtrNamed(uint32_t tag, int16_t id, const unsigned char* name, char** element,
                                        int32_t* size)
{
    const int32_t index = GetItemIndexByName(tag, id, name);
    return index > 0 ? GetItemPtrIndexed(tag, id, index, element, size) : kNotFound;
}

uint32_t CDataContainer::GetElementTag(const char* element)
{
    return getLE32(element);
}

int16_t CDataContainer::GetElementId(const char* element)
{
    const auto* b = reinterpret_cast<const unsigned char*>(element + 4);
    return static_cast<int16_t>(uint16_t(b[0]) | uint16_t(b[1]) << 8);
}

const unsigned char* CDataContainer::GetElementName(const char* element)
{
    return reinterpret_cast<const unsigned char*>(element + kHeadBytes);
}

uint32_t CDataContainer::GetElementSize(const char* element)
{
    return getLE32(element + kHeadBytes + nameFieldBytes(GetElementName(element)[0]));
}

char* CDataContainer::GetElementData(char* element)
{
    return element + kHeadBytes + nameFieldBytes(GetElementName(element)[0]) + kSizeBytes;
}

int32_t CDataContainer::CountItems()
{
    int32_t count = 0;
    FindLastElementOffset(0, 0, &count);
    return count;
}

int32_t CDataContainer::CountItems(uint32_t tag, int16_t id)
{
    if (tag == 0 && id == 0) {
        // FindLastElementOffset counts every element for (0, 0); only the
        // elements that carry tag 0 and id 0 are asked for here.
        int32_t count = 0;
        while (FindElementOffset(0, 0, count + 1) >= 0)
            ++count;
        return count;
    }
    int32_t count = 0;
    FindLastElementOffset(tag, id, &count);
    return count;
}

int32_t CDataContainer::GetNextItemPtr(char* element, uint32_t* tag, int16_t* id, unsigned char* name,
                                       int32_t* size, char** data)
{
    char* base = _block.Locked();
    if (!base || !element)
        return 0;
    const int64_t offset = element - base;
    if (offset < 0 || offset >= _used)
        return 0;
    const int64_t elementSize = _elementSizeAt(base, offset, _used);
    if (elementSize <= 0)
        return 0;
    if (tag)
        *tag = GetElementTag(element);
    if (id)
        *id = GetElementId(element);
    if (name)
        std::memcpy(name, GetElementName(element), GetElementName(element)[0] + 1);
    if (size)
        *size = static_cast<int32_t>(GetElementSize(element));
    if (data)
        *data = GetElementData(element);
    return static_cast<int32_t>(elementSize);
}

char* CDataContainer::Lock()
{
    return _block.Lock();
}

void CDataContainer::Unlock()
{
    _block.Unlock();
}

bool CDataContainer::IsLocked()
{
    return _block.IsLocked();
}

uint32_t CDataContainer::GetStreamSize()
{
    return _used + 4;
}

int16_t CDataContainer::SaveToStream(char* destination)
{
    char* cursor = destination;
    CSerializer out(&cursor);
    out << _used;
    if (_used == 0)
        return 0;
    CBlockLock lock(_block);
    if (!lock.Base())
        return kNoRoom;
    out.Write(lock.Base(), static_cast<int>(_used));
    return 0;
}

int16_t CDataContainer::LoadFromStream(const char* source, long length)
{
    DisposeContainer();
    if (!source || length < 4)
        return kStreamTooShort;
    char* cursor = const_cast<char*>(source);
    CSerializer in(&cursor);
    uint32_t announced;
    in >> announced;
    const int64_t present = std::min<int64_t>(announced, length - 4);
    if (present > kLargestBlock)
        return kNoRoom;
    if (present > 0) {
        const int16_t grown = AdjustAllocationContainer(present);
        if (grown != 0)
            return grown;
        CBlockLock lock(_block);
        if (!lock.Base())
            return kNoRoom;
        in.Read(lock.Base(), static_cast<int>(present));
        // Keep the whole elements: a broken last one is cut off.
        int64_t whole = 0;
        for (;;) {
            const int64_t size = _elementSizeAt(lock.Base(), whole, present);
            if (size <= 0)
                break;
            whole += size;
        }
        _used = static_cast<uint32_t>(whole);
    }
    return present < announced ? kStreamTooShort : 0;
}

int16_t CDataContainer::InitContainer(CMemoryController* controller, const unsigned char* name)
{
    _block.Reset(controller);
    std::memcpy(_name, orEmpty(name), orEmpty(name)[0] + 1);
    _used = 0;
    return 0;
}

int16_t CDataContainer::AdjustAllocationContainer(int64_t bytes)
{
    if (bytes < 0)
        bytes = 0;
    return _block.Grow(bytes / kAllocationStep * kAllocationStep + kAllocationStep, _used);
}

int16_t CDataContainer::DisposeContainer()
{
    _block.Release();
    _used = 0;
    return 0;
}

int16_t CDataContainer::InsertElement(uint32_t tag, int16_t id, const unsigned char* name, const void* data,
                                      int32_t size, int32_t* index)
{
    if (size < 0 || (size > 0 && !data))
        return kBadSize;
    name = orEmpty(name);
    const int64_t elementSize = CalculateElementSize(name, static_cast<uint32_t>(size));
    int64_t place;
    if (!_block.HasBlock()) {
        place = 0;
        *index = 1;
    } else {
        const int32_t before = *index >= 1 ? FindElementOffset(tag, id, *index) : -1;
        if (before >= 0) {
            place = before;
        } else {
            place = _used;
            *index = CountItems(tag, id) + 1;
        }
    }
    if (int64_t(_used) + elementSize > kLargestBlock)
        return kNoRoom;
    const int16_t grown = AdjustAllocationContainer(int64_t(_used) + elementSize);
    if (grown != 0)
        return grown;
    CBlockLock lock(_block);
    if (!lock.Base())
        return kNoRoom;
    char* at = lock.Base() + place;
    std::memmove(at + elementSize, at, static_cast<size_t>(_used - place));
    SetElementComponents(at, tag, id, name, data, static_cast<uint32_t>(size));
    _used += static_cast<uint32_t>(elementSize);
    return 0;
}

int32_t CDataContainer::FindElementOffset(uint32_t tag, int16_t id, int32_t index)
{
    if (!_block.HasBlock() || _used == 0 || index < 1)
        return -1;
    CBlockLock lock(_block);
    if (!lock.Base())
        return -1;
    int32_t seen = 0;
    for (int64_t offset = 0; offset < _used;) {
        const char* element = lock.Base() + offset;
        const int64_t size = _elementSizeAt(lock.Base(), offset, _used);
        if (size <= 0)
            break;
        if (GetElementTag(element) == tag && GetElementId(element) == id && ++seen == index)
            return static_cast<int32_t>(offset);
        offset += size;
    }
    return -1;
}

int32_t CDataContainer::FindLastElementOffset(uint32_t tag, int16_t id, int32_t* count)
{
    int32_t seen = 0;
    int64_t last = -1;
    if (_block.HasBlock() && _used > 0) {
        CBlockLock lock(_block);
        if (lock.Base()) {
            const bool every = tag == 0 && id == 0;
            for (int64_t offset = 0; offset < _used;) {
                const char* element = lock.Base() + offset;
                const int64_t size = _elementSizeAt(lock.Base(), offset, _used);
                if (size <= 0)
                    break;
                if (every || (GetElementTag(element) == tag && GetElementId(element) == id)) {
                    ++seen;
                    last = offset;
                }
                offset += size;
            }
        }
    }
    if (count)
        *count = seen;
    return static_cast<int32_t>(last);
}

uint32_t CDataContainer::CalculateElementSize(const char* element)
{
    return CalculateElementSize(GetElementName(element), GetElementSize(element));
}

uint32_t CDataContainer::CalculateElementSize(const unsigned char* name, uint32_t size)
{
    const int64_t bytes = kHeadBytes + nameFieldBytes(orEmpty(name)[0]) + kSizeBytes + size + (size & 1);
    return static_cast<uint32_t>(std::min<int64_t>(bytes, UINT32_MAX));
}

void CDataContainer::SetElementComponents(char* destination, uint32_t tag, int16_t id, const unsigned char* name,
                                          const void* data, uint32_t size)
{
    name = orEmpty(name);
    putLE32(destination, tag);
    destination[4] = static_cast<char>(static_cast<uint16_t>(id) & 0xFF);
    destination[5] = static_cast<char>(static_cast<uint16_t>(id) >> 8);
    char* p = destination + kHeadBytes;
    const int64_t nameBytes = nameFieldBytes(name[0]);
    std::memset(p, 0, static_cast<size_t>(nameBytes));
    std::memcpy(p, name, name[0] + 1);
    p += nameBytes;
    putLE32(p, size);
    p += kSizeBytes;
    if (size)
        std::memcpy(p, data, size);
    if (size & 1)
        p[size] = 0;
}

int64_t CDataContainer::_elementSizeAt(const char* base, int64_t offset, int64_t used)
{
    if (offset < 0 || offset + kHeadBytes + 1 > used)
        return -1;
    const unsigned nameLength = static_cast<unsigned char>(base[offset + kHeadBytes]);
    const int64_t sizeAt = offset + kHeadBytes + nameFieldBytes(nameLength);
    if (sizeAt + kSizeBytes > used)
        return -1;
    const int64_t dataSize = getLE32(base + sizeAt);
    const int64_t total = sizeAt + kSizeBytes + dataSize + (dataSize & 1) - offset;
    if (total > used - offset)
        return -1;
    return total;
}

void CDataContainer::GetName(unsigned char* destination) const
{
    std::memcpy(destination, _name, _name[0] + 1);
}
