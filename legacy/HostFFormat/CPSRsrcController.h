#pragma once

// A sequence of image resource blocks (see TPSRsrcBlock.h) kept in one
// block of a memory controller, always with every block at an even offset,
// handing out its resources. Blocks with an identifier below the first
// identifier (4000 unless told) are standard image resources ('8BIM',
// found by identifier); the others are the system's resources (found by
// type and 1-based number), which are numbered from the first identifier
// up within their type as they are added.
//
// Resources are reached only while the controller is locked (locks nest);
// the addresses handed out stay valid until the last unlock.
//
// Results: 0; -1 not found, not locked, or a malformed sequence; -108 a
// buffer that cannot be locked; the memory controller's error when it
// gives no memory (the previous buffer then stays).

#include <cstdint>

class CMemoryController;

struct TPSRsrcBlock;

class CPSRsrcController {
public:
    static constexpr int16_t kDefaultFirstIdentifier = 4000;
    static constexpr uint32_t kStandardType = 0x3842494D; // '8BIM'

    explicit CPSRsrcController(CMemoryController* controller);
    CPSRsrcController(CMemoryController* controller, int16_t firstIdentifier);
    virtual ~CPSRsrcController();
    CPSRsrcController(const CPSRsrcController&) = delete;
    CPSRsrcController& operator=(const CPSRsrcController&) = delete;

    // The name is length-prefixed (null or empty: no name).
    virtual int16_t AddResource(uint32_t type, int16_t identifier, const uint8_t* name, int length, const void* data);
    virtual int16_t DeleteResource(uint32_t type, int16_t identifier);
    // While locked: the name (length byte and characters) into a 256-byte
    // buffer when given, the content's length and its address in the buffer.
    virtual int16_t GetResource(uint32_t type, int16_t identifier, uint8_t* name, int32_t* length, void** data);
    virtual int32_t CountResources(uint32_t type);
    virtual void EmptyResources();
    // The buffer's address (null when empty), also stored where `address` points.
    virtual void* Lock(void** address);
    virtual void Unlock();
    virtual bool IsLocked();
    virtual uint32_t GetSize();
    // Replaces the content with a sequence of either layout.
    virtual int16_t LoadFromStream(const void* data, int32_t length);
    // Sets the fields to empty; a buffer held is not released.
    virtual void InitPSRsrcController(CMemoryController* controller, int16_t firstIdentifier);
    // Resizes the buffer, keeping its start.
    virtual int16_t AdjustAllocationPSRsrcController(uint32_t size);
    virtual void DisposePSRsrcController();
    // Takes the other's memory controller, first identifier and bytes.
    virtual int16_t CopyPSRsrcController(CPSRsrcController* other);

    // Parses the block at the start of `block` within `remaining` bytes; false when it does not fit.
    static bool GetResourceInfo(const uint8_t* block, uint32_t remaining, TPSRsrcBlock* info);

private:
    // Finds the block of a request in the locked buffer; false when absent.
    bool _find(uint32_t type, int16_t identifier, TPSRsrcBlock& found);
    bool _isStandard(int16_t identifier) const { return identifier < _firstIdentifier; }

    CMemoryController* _controller;
    char* _buffer = nullptr;
    uint8_t* _address = nullptr;
    uint32_t _size = 0;
    uint32_t _locks = 0;
    int16_t _firstIdentifier = kDefaultFirstIdentifier;
};
