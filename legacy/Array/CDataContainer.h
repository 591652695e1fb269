#pragma once

// A bag of typed, named byte elements kept back to back in one block of a
// memory controller. An element is addressed by its tag (a four-character
// code), a 16-bit id and either its position (from 1) among the elements
// with the same tag and id, or its name.
//
// Element layout, unchanged in the block, the stream form and files (all
// integers little-endian): tag (4), id (2), name (a length byte n, the n
// characters and a pad byte when n + 1 is odd; 2 bytes for an empty name),
// data size d (4), the d data bytes and a pad byte when d is odd. Pad bytes
// carry no meaning. Names are compared byte for byte, case included.
//
// Stream form: the used length as a 32-bit big-endian number, then the used
// bytes. A loaded stream keeps the whole elements it holds: a broken last
// element is cut off, and nothing past the bytes given is ever read.
//
// The container owns its block and is given its controller by its creator.
// Element addresses handed out are valid only while it stays locked and
// unchanged. Names are length-prefixed strings (first byte the length) or C
// strings (at most 255 characters are kept). Codes: 0; -192 no such element;
// -108 no room or a block that cannot be locked; the controller's code when
// growing fails; -50 a negative data size; -39 a stream that ends before the
// length it announces (the whole elements present are kept).

#include "CMemoryBlock.h"

#include <cstdint>
#include <vector>

class CMemoryController;

class CDataContainer {
public:
    static constexpr int16_t kNotFound = -192;
    static constexpr int16_t kNoRoom = -108;
    static constexpr int16_t kBadSize = -50;
    static constexpr int16_t kStreamTooShort = -39;
    static constexpr uint32_t kAllocationStep = 10240;

    explicit CDataContainer(CMemoryController* controller);
    CDataContainer(CMemoryController* controller, const unsigned char* name);
    CDataContainer(CMemoryController* controller, const char* name);
    CDataContainer(const CDataContainer& source);

    virtual ~CDataContainer();
    virtual CDataContainer& operator=(const CDataContainer& source);
    // Equal elements; the containers' names are not compared.
    virtual bool operator==(const CDataContainer& other) const;
    virtual int16_t Empty();
    virtual bool IsEmpty();
    // Appends; `index` (when given) receives the element's position.
    virtual int16_t AddItem(uint32_t tag, int16_t id, const char* name, const void* data, int32_t size,
                            int32_t* index);
    virtual int16_t AddItem(uint32_t tag, int16_t id, const unsigned char* name, const void* data, int32_t size,
                            int32_t* index);
    // Inserts before the element at `index` (appends when there is none or
    // no index is given; `index` then receives the new position).
    virtual int16_t AddItemAt(uint32_t tag, int16_t id, const char* name, const void* data, int32_t size,
                              int32_t* index);
    virtual int16_t AddItemAt(uint32_t tag, int16_t id, const unsigned char* name, const void* data,
                              int32_t size, int32_t* index);
    virtual int16_t ReplaceItem(uint32_t tag, int16_t id, const char* name, const void* data, int32_t size,
                                int32_t index);
    virtual int16_t ReplaceItem(uint32_t tag, int16_t id, const unsigned char* name, const void* data,
                                int32_t size, int32_t index);
    virtual int16_t DeleteItem(uint32_t tag, int16_t id, int32_t index);
    // The name goes into the caller's 256-byte area.
    virtual int16_t GetItemInfo(uint32_t tag, int16_t id, int32_t index, unsigned char* name, int32_t* size,
                                int32_t* offset);
    // The position of the first element with that name, 0 when none.
    virtual int32_t GetItemIndexByName(uint32_t tag, int16_t id, const char* name);
    virtual int32_t GetItemIndexByName(uint32_t tag, int16_t id, const unsigned char* name);
    // Copies at most *size data bytes; a shorter element sets *size to its size.
    virtual int16_t GetItemIndexed(uint32_t tag, int16_t id, int32_t index, void* destination, int32_t* size);
    // While locked: the element's address (its tag) and its data size.
    virtual int16_t GetItemPtrIndexed(uint32_t tag, int16_t id, int32_t index, char** element, int32_t* size);
    // A copy of the data of the first element of that type (id 0), whatever
    // its size; false, with `out` unchanged, when there is none.
    bool CopyFirstElement(uint32_t tag, std::vector<char>& out);
    virtual int16_t GetItemNamed(uint32_t tag, int16_t id, const char* name, void* destination, int32_t* size);
    virtual int16_t GetItemNamed(uint32_t tag, int16_t id, const unsigned char* name, void* destination,
                                 int32_t* size);
    virtual int16_t GetItemPtrNamed(uint32_t tag, int16_t id, const char* name, char** element, int32_t* size);
    virtual int16_t GetItemPtrNamed(uint32_t tag, int16_t id, const unsigned char* name, char** element,
                                    int32_t* size);
    virtual uint32_t GetElementTag(const char* element);
    virtual int16_t GetElementId(const char* element);
    virtual const unsigned char* GetElementName(const char* element);
    virtual uint32_t GetElementSize(const char* element);
    virtual char* GetElementData(char* element);
    virtual int32_t CountItems();
    virtual int32_t CountItems(uint32_t tag, int16_t id);
    // Walks a locked container from its locked pointer: fills the element's
    // fields (the name into a 256-byte area) and answers its size, which the
    // caller adds to the address; 0 at the end.
    virtual int32_t GetNextItemPtr(char* element, uint32_t* tag, int16_t* id, unsigned char* name, int32_t* size,
                                   char** data);
    virtual char* Lock();
    virtual void Unlock();
    virtual bool IsLocked();
    virtual uint32_t GetStreamSize();
    // The destination holds GetStreamSize bytes.
    virtual int16_t SaveToStream(char* destination);
    // Loads from the `length` bytes at the source.
    virtual int16_t LoadFromStream(const char* source, long length);
    virtual int16_t InitContainer(CMemoryController* controller, const unsigned char* name);
    virtual int16_t AdjustAllocationContainer(int64_t bytes);
    virtual int16_t DisposeContainer();
    virtual int16_t InsertElement(uint32_t tag, int16_t id, const unsigned char* name, const void* data,
                                  int32_t size, int32_t* index);
    virtual int32_t FindElementOffset(uint32_t tag, int16_t id, int32_t index);
    // Counts the elements with that tag and id (every element when both are 0).
    virtual int32_t FindLastElementOffset(uint32_t tag, int16_t id, int32_t* count);
    virtual uint32_t CalculateElementSize(const char* element);
    virtual uint32_t CalculateElementSize(const unsigned char* name, uint32_t size);
    virtual void SetElementComponents(char* destination, uint32_t tag, int16_t id, const unsigned char* name,
                                      const void* data, uint32_t size);

    CMemoryController* GetMemoryController() const { return _block.Controller(); }
    // Copies the container's name (length byte first) into a 256-byte area.
    void GetName(unsigned char* destination) const;

private:
    // The size of the element at `offset` of the used bytes, -1 when it does
    // not lie wholly within them.
    static int64_t _elementSizeAt(const char* base, int64_t offset, int64_t used);

    unsigned char _name[256] = {};
    // The element block: controller, handle, locked pointer, bytes
    // allocated and lock count.
    CMemoryBlock _block;
    uint32_t _used = 0;
};
