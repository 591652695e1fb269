/*
 * Keeps image resource blocks packed in one memory controller buffer and adds, finds, removes and
 * copies them there. Searches walk the bytes from the start each time, since no index is kept.
 * Lock counts nested calls but locks the underlying buffer once, and _address is non-null only in
 * between. A change of size goes through AdjustAllocationPSRsrcController, which moves the content
 * to a new buffer, so block addresses must be computed after it. Loading checks the whole incoming
 * sequence before the old content is given up.
 */
#include "CPSRsrcController.h"

#include "CMemoryController.h"
#include "TPSRsrcBlock.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kNotFound = -1;
constexpr int16_t kNoMemory = -108;

// Locks the controller for a scope.
class TControllerLock {
public:
    // With no buffer, Lock counts nothing and Address() is null; the matching Unlock then does
    // nothing either.
    explicit TControllerLock(CPSRsrcController& c) : _c(c), _address(static_cast<uint8_t*>(c.Lock(nullptr))) {}
    ~TControllerLock() { _c.Unlock(); }
    TControllerLock(const TControllerLock&) = delete;
    TControllerLock& operator=(const TControllerLock&) = delete;
    uint8_t* Address() const { return _address; }

private:
    CPSRsrcController& _c;
    uint8_t* _address;
};

} // namespace

CPSRsrcController::CPSRsrcController(CMemoryController* controller) : _controller(controller) {}

CPSRsrcController::CPSRsrcController(CMemoryController* controller, int16_t firstIdentifier)
    : _controller(controller), _firstIdentifier(firstIdentifier)
{
}

CPSRsrcController::~CPSRsrcController()
{
    DisposePSRsrcController();
}

bool CPSRsrcController::GetResourceInfo(const uint8_t* block, uint32_t remaining, TPSRsrcBlock* info)
{
    // Parsed into a local, so the caller's info stays untouched when the block does not fit.
    TPSRsrcBlock parsed;
    if (!TPSRsrcWalker::Parse(block, remaining, 0, parsed))
        return false;
    if (info)
        *info = parsed;
    return true;
}

bool CPSRsrcController::_find(uint32_t type, int16_t identifier, TPSRsrcBlock& found)
{
    // Reads _address directly, so a lock must be held; without one the walker gets length 0 and
    // nothing is found.
    TPSRsrcWalker walker(_address, _address ? _size : 0);
    TPSRsrcBlock block;
    int32_t seen = 0;
    while (walker.Next(block) == TPSRsrcWalker::kBlock) {
        // Standard blocks match by identifier. For other types `identifier` is a 1-based number,
        // and `seen` advances only on blocks of that type, so number 2 is the second such block in
        // buffer order.
        if (type == kStandardType) {
            if (_isStandard(block.identifier) && block.identifier == identifier) {
                found = block;
                return true;
            }
        } else if (!_isStandard(block.identifier) && block.HasType(_address, type) && ++seen == identifier) {
            found = block;
            return true;
        }
    }
    return false;
}

int32_t CPSRsrcController::CountResources(uint32_t type)
{
    if (!_buffer)
        return 0;
    // Takes its own lock, so it works whether or not the caller holds one.
    TControllerLock lock(*this);
    TPSRsrcWalker walker(lock.Address(), lock.Address() ? _size : 0);
    TPSRsrcBlock block;
    int32_t count = 0;
    while (walker.Next(block) == TPSRsrcWalker::kBlock)
        if (type == kStandardType ? _isStandard(block.identifier)
                                  : !_isStandard(block.identifier) && block.HasType(lock.Address(), type))
            ++count;
    return count;
}

int16_t CPSRsrcController::AddResource(uint32_t type, int16_t identifier, const uint8_t* name, int length,
                                       const void* data)
{
    if (length < 0 || (length > 0 && !data))
        return kNotFound;
    const bool standard = type == kStandardType;
    const uint32_t nameLength = name ? name[0] : 0;
    // Length byte plus characters, padded to even: 3 characters take 4 bytes, 4 take 6, and no
    // name takes 2.
    const uint32_t nameField = nameLength == 0 ? 2 : nameLength + 1 + ((nameLength & 1) ? 0 : 1);
    // The caller's identifier is ignored here: with two resources of the type present and a first
    // identifier of 4000, the new one gets 4002.
    if (!standard)
        identifier = int16_t(_firstIdentifier + CountResources(type));
    // Signature 4, identifier 2 and length 4 make 10; the type adds 4. Five bytes of unnamed typed
    // data give a header of 16, 21 in all, stored as 22. The sums are 64-bit so that the limit
    // check cannot wrap.
    const uint64_t header = nameField + (standard ? 10 : 14);
    const uint64_t grown = uint64_t(length) + header;
    const uint64_t even = grown + (grown & 1);
    if (uint64_t(_size) + even > uint64_t(INT32_MAX))
        return kNoMemory;
    // The old end is where the new block starts; it must be read before the adjustment changes
    // _size.
    const uint32_t at = _size;
    if (const int16_t err = AdjustAllocationPSRsrcController(uint32_t(at + even)))
        return err;
    // Locked only after the adjustment, which may have replaced the buffer.
    TControllerLock lock(*this);
    uint8_t* p = lock.Address();
    if (!p)
        return kNoMemory;
    p += at;
    std::memcpy(p, "8BIM", 4);
    PSRsrcPut16(p + 4, uint16_t(identifier));
    if (nameLength == 0) {
        p[6] = p[7] = 0;
    } else {
        std::memcpy(p + 6, name, nameLength + 1);
        if (nameField > nameLength + 1)
            p[6 + nameLength + 1] = 0;
    }
    uint8_t* q = p + 6 + nameField;
    // The stored length includes the type but not the pad byte.
    PSRsrcPut32(q, uint32_t(standard ? length : length + 4));
    q += 4;
    if (!standard) {
        PSRsrcPut32(q, type);
        q += 4;
    }
    if (length > 0)
        std::memcpy(q, data, size_t(length));
    if (grown & 1)
        q[length] = 0;
    return 0;
}

int16_t CPSRsrcController::DeleteResource(uint32_t type, int16_t identifier)
{
    if (!_buffer)
        return kNotFound;
    // The inner scope drops this lock before the buffer is resized or released.
    uint32_t removed = 0;
    {
        TControllerLock lock(*this);
        if (!lock.Address())
            return kNoMemory;
        TPSRsrcBlock block;
        if (!_find(type, identifier, block))
            return kNotFound;
        // The pad byte goes with the block. The cap keeps the length moved below from wrapping if
        // the last block has no pad byte in the buffer.
        removed = std::min(block.EvenLength(), _size - block.offset);
        std::memmove(lock.Address() + block.offset, lock.Address() + block.offset + removed,
                     _size - block.offset - removed);
    }
    // Removing the last block releases the buffer instead of keeping one of size 0.
    if (removed == _size) {
        EmptyResources();
        return 0;
    }
    return AdjustAllocationPSRsrcController(_size - removed);
}

int16_t CPSRsrcController::GetResource(uint32_t type, int16_t identifier, uint8_t* name, int32_t* length, void** data)
{
    if (!_address)
        return kNotFound;
    TPSRsrcBlock block;
    if (!_find(type, identifier, block))
        return kNotFound;
    if (name)
        std::memcpy(name, _address + block.nameOffset, size_t(_address[block.nameOffset]) + 1);
    uint32_t from = block.dataOffset, n = block.dataLength;
    // The type is stored as the first 4 data bytes and is not part of the content. HasType has
    // already required those 4 bytes, so n cannot wrap.
    if (type != kStandardType) {
        from += 4;
        n -= 4;
    }
    if (length)
        *length = int32_t(n);
    if (data)
        *data = _address + from;
    return 0;
}

void CPSRsrcController::EmptyResources()
{
    DisposePSRsrcController();
}

void CPSRsrcController::DisposePSRsrcController()
{
    if (_buffer && _controller) {
        // However deep the nesting, the buffer was locked once, so one unlock is enough.
        if (_locks)
            _controller->Unlock(_buffer);
        _controller->Release(_buffer);
    }
    _buffer = nullptr;
    _address = nullptr;
    _size = 0;
    _locks = 0;
}

void* CPSRsrcController::Lock(void** address)
{
    // The count rises only when there is a buffer; the memory controller is asked on the first
    // level alone.
    if (_buffer && _locks++ == 0)
        _address = reinterpret_cast<uint8_t*>(_controller->Lock(_buffer, 0));
    if (address)
        *address = _address;
    return _address;
}

void CPSRsrcController::Unlock()
{
    if (_locks == 0)
        return;
    if (--_locks == 0) {
        if (_buffer)
            _controller->Unlock(_buffer);
        _address = nullptr;
    }
}

bool CPSRsrcController::IsLocked()
{
    return _locks > 0;
}

uint32_t CPSRsrcController::GetSize()
{
    return _size;
}

void CPSRsrcController::InitPSRsrcController(CMemoryController* controller, int16_t firstIdentifier)
{
    _controller = controller;
    _buffer = nullptr;
    _address = nullptr;
    _size = 0;
    _locks = 0;
    _firstIdentifier = firstIdentifier;
}

int16_t CPSRsrcController::AdjustAllocationPSRsrcController(uint32_t size)
{
    if (!_controller)
        return kNoMemory;
    // The buffer test matters: with none, a size of 0 still allocates.
    if (_buffer && size == _size)
        return 0;
    if (size > uint32_t(INT32_MAX))
        return kNoMemory;
    char* fresh = _controller->Alloc(int(size));
    if (!fresh) {
        // The memory controller may report 0 although it gave nothing; that must not be returned
        // as success.
        const int16_t err = _controller->Error();
        return err ? err : kNoMemory;
    }
    if (_buffer) {
        char* to = _controller->Lock(fresh, 0);
        // When already locked, the known address is reused so that the old buffer carries a single
        // lock in both cases.
        const char* from = _locks ? reinterpret_cast<const char*>(_address) : _controller->Lock(_buffer, 0);
        if (!to || !from) {
            if (to)
                _controller->Unlock(fresh);
            if (from && !_locks)
                _controller->Unlock(_buffer);
            _controller->Release(fresh);
            return kNoMemory;
        }
        // Growing from 28 to 40 copies 28 bytes and leaves the other 12 for the caller to fill;
        // shrinking from 40 to 28 keeps the first 28.
        std::memcpy(to, from, std::min(size, _size));
        // The old buffer is locked once, by this call or by the controller's own lock.
        _controller->Unlock(_buffer);
        _controller->Release(_buffer);
        _buffer = fresh;
        // Under a lock the new buffer stays locked in place of the old one and _address moves to
        // it, with the nesting count unchanged.
        if (_locks)
            _address = reinterpret_cast<uint8_t*>(to);
        else
            _controller->Unlock(fresh);
    } else {
        _buffer = fresh;
        if (_locks)
            _address = reinterpret_cast<uint8_t*>(_controller->Lock(_buffer, 0));
    }
    _size = size;
    return 0;
}

int16_t CPSRsrcController::LoadFromStream(const void* data, int32_t length)
{
    const auto* src = static_cast<const uint8_t*>(data);
    const uint32_t n = src && length > 0 ? uint32_t(length) : 0;
    TPSRsrcWalker walker(src, n);
    TPSRsrcBlock block;
    uint64_t sum = 0;
    TPSRsrcWalker::EStep step;
    while ((step = walker.Next(block)) == TPSRsrcWalker::kBlock)
        sum += block.EvenLength();
    // The refusals from here to the dispose call leave the present content as it was.
    if (step == TPSRsrcWalker::kMalformed)
        return kNotFound;
    if (sum > uint64_t(INT32_MAX))
        return kNoMemory;
    if (_locks)
        return kNoMemory; // its storage must not move under a lock
    DisposePSRsrcController();
    if (sum == 0)
        return 0;
    if (const int16_t err = AdjustAllocationPSRsrcController(uint32_t(sum)))
        return err;
    TControllerLock lock(*this);
    uint8_t* dst = lock.Address();
    if (!dst)
        return kNoMemory;
    // The bytes walked cover the blocks and their pad bytes.
    const uint32_t walked = std::min<uint32_t>(walker.Position(), n);
    // Equal sums allow one copy. Blocks of 13 and 12 bytes without padding are walked as 25 but
    // need 26, so they are copied one by one below.
    if (sum == walked) {
        std::memcpy(dst, src, size_t(sum));
        return 0;
    }
    TPSRsrcWalker again(src, n);
    uint32_t at = 0;
    while (again.Next(block) == TPSRsrcWalker::kBlock) {
        std::memcpy(dst + at, src + block.offset, block.blockLength);
        // The pad byte is written here, not taken from the source, which may have none.
        if (block.blockLength & 1)
            dst[at + block.blockLength] = 0;
        at += block.EvenLength();
    }
    return 0;
}

int16_t CPSRsrcController::CopyPSRsrcController(CPSRsrcController* other)
{
    if (!other || other == this)
        return 0;
    if (_locks)
        return kNoMemory;
    // Must come before _controller is replaced, because the buffer goes back to the memory
    // controller that allocated it.
    DisposePSRsrcController();
    _controller = other->_controller;
    _firstIdentifier = other->_firstIdentifier;
    if (!other->_buffer)
        return 0;
    if (const int16_t err = AdjustAllocationPSRsrcController(other->_size))
        return err;
    TControllerLock mine(*this);
    TControllerLock theirs(*other);
    if (!mine.Address() || !theirs.Address())
        return kNoMemory;
    std::memcpy(mine.Address(), theirs.Address(), other->_size);
    return 0;
}
