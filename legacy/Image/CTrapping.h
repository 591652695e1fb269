#pragma once

// The trapping settings kept with a document: for each channel (an item),
// the spreads of its ink into other channels (the item's elements), with the
// size in pixels (radix), shape, method and hardness of each spread.
//
// Streams are big-endian and fixed in size: the settings 1028 bytes and their
// items; an item 516 bytes and, per element, a 32-bit length (1026) and the
// element; an element 1026 bytes, of which the last 2 are reserved. Settings
// are version 0x00010000, items and elements 0x00020000 (their channel name
// zero-terminated, UTF-8 after its byte-order mark); items and elements of
// version 0x00010000 (a length-prefixed name) are read too.
//
// Readers take the stream's length and never read past it. A stream of a
// version they do not know reads nothing and answers 0; a stream shorter
// than its fields and counts say answers -1 and leaves the object as it was.
//
// Names: the settings' own name is a length-prefixed string of at most 32
// characters; channel names keep at most 32 bytes in their stream form. A
// UTF-8 name is cut at a character boundary.

#include "CMarker.h"
#include "NString.h"
#include "TOwnedList.h"

#include <cstdint>

class CMemoryController;
class CStreamCursor;
class CTrapping;
class CTrappingItem;

class CTrappingItemElement : public CMarker {
public:
    static constexpr int32_t kVersion1 = 0x00010000;
    static constexpr int32_t kVersion2 = 0x00020000;
    static constexpr uint32_t kStreamSize = 1026;
    static constexpr size_t kNameBytes = 32;

    explicit CTrappingItemElement(CTrappingItem* owner);
    CTrappingItemElement(const CTrappingItemElement& model, CTrappingItem* owner);
    virtual ~CTrappingItemElement();

    virtual uint32_t GetStreamSize();
    // Writes the 1026 bytes (the reserved pair as zeros); 0.
    virtual int16_t SaveToStream(char* destination);
    virtual int16_t LoadFromStream(const char* source, long length);
    virtual CTrappingItemElement& operator=(const CTrappingItemElement& other);
    virtual void InitTrappingItemElement(CTrappingItem* owner);
    virtual void DisposeTrappingItemElement();
    virtual void CopyTrappingItemElement(const CTrappingItemElement& other);

    CTrappingItem* GetSuper() const { return _owner; }
    uint8_t GetEnable() const { return _enable; }
    void SetEnable(uint8_t enable) { _enable = enable; }
    int16_t GetChannelNo() const { return _channelNo; }
    void SetChannelNo(int16_t channel) { _channelNo = channel; }
    // See USettingsText::CopyOut.
    void GetChannelName(char* buffer, size_t size) const;
    void SetChannelName(const char* text);
    const NString& ChannelName() const { return _channelName; }
    int16_t GetMethod() const { return _method; }
    void SetMethod(int16_t method) { _method = method; }
    int32_t GetShape() const { return _shape; }
    void SetShape(int32_t shape) { _shape = shape; }
    int32_t GetRadix() const { return _radix; }
    void SetRadix(int32_t radix) { _radix = radix; }
    int32_t GetHardness() const { return _hardness; }
    void SetHardness(int32_t hardness) { _hardness = hardness; }

private:
    CTrappingItem* _owner = nullptr;
    uint8_t _enable = 1;
    int16_t _channelNo = -1;
    NString _channelName;
    int16_t _method = 0;
    int32_t _shape = 1;
    int32_t _radix = 0;
    int32_t _hardness = 100;
};

class CTrappingItem : public TOwnedList<CTrappingItemElement>, public CMarker {
public:
    static constexpr int32_t kVersion1 = 0x00010000;
    static constexpr int32_t kVersion2 = 0x00020000;
    static constexpr uint32_t kFixedSize = 516;

    CTrappingItem(CMemoryController* controller, CTrapping* owner);
    CTrappingItem(CTrappingItem& model, CTrapping* owner);
    ~CTrappingItem() override;

    uint32_t GetStreamSize() override;
    int16_t SaveToStream(char* destination) override;
    int16_t LoadFromStream(const char* source, long length) override;
    virtual CTrappingItem& operator=(CTrappingItem& other);
    virtual void InitTrappingItem(CTrapping* owner);
    virtual void DisposeTrappingItem();
    virtual void CopyTrappingItem(CTrappingItem& other);

    // Appends a copy of the model, or a default element; null when the list
    // cannot take it.
    CTrappingItemElement* NewElement(const CTrappingItemElement* model);
    void DisposeElement(CTrappingItemElement* element) { DisposeItem(element); }
    CTrappingItemElement* ElementAt(int index) { return ItemAt(index); }
    int32_t GetMaxRadix();

    CTrapping* GetSuper() const { return _owner; }
    uint8_t GetEnable() const { return _enable; }
    void SetEnable(uint8_t enable) { _enable = enable; }
    uint8_t GetVisible() const { return _visible; }
    void SetVisible(uint8_t visible) { _visible = visible; }
    int16_t GetChannelNo() const { return _channelNo; }
    void SetChannelNo(int16_t channel) { _channelNo = channel; }
    void GetChannelName(char* buffer, size_t size) const;
    void SetChannelName(const char* text);
    const NString& ChannelName() const { return _channelName; }

private:
    // Reads the fields after the version into this (default) item; -1 for
    // a short stream.
    int16_t _read(CStreamCursor& in, int32_t version);

    CTrapping* _owner = nullptr;
    uint8_t _enable = 1;
    uint8_t _visible = 1;
    int16_t _channelNo = -1;
    NString _channelName;
};

class CTrapping : public TOwnedList<CTrappingItem>, public CMarker {
public:
    static constexpr int32_t kVersion = 0x00010000;
    static constexpr uint32_t kFixedSize = 1028;
    static constexpr size_t kNameChars = 32;

    CTrapping(CMemoryController* controller, char* owner);
    CTrapping(CTrapping& other, char* owner);
    ~CTrapping() override;

    uint32_t GetStreamSize() override;
    // 0, or the first item's error.
    int16_t SaveToStream(char* destination) override;
    int16_t LoadFromStream(const char* source, long length) override;
    virtual char* GetSuper() const { return _owner; }
    virtual CTrapping& operator=(CTrapping& other);
    virtual void InitTrapping(char* owner);
    virtual void DisposeTrapping();
    virtual void CopyTrapping(CTrapping& other);

    CTrappingItem* NewItem(CTrappingItem* model);
    int32_t GetMaxRadix();

    // Copies the length-prefixed name (length byte and characters).
    void GetName(unsigned char* buffer) const;
    void SetName(const unsigned char* pascal);
    int32_t GetTolerance() const { return _tolerance; }
    void SetTolerance(int32_t tolerance) { _tolerance = tolerance; }
    int32_t GetMethod() const { return _method; }
    void SetMethod(int32_t method) { _method = method; }
    void SetEnableAll(uint8_t enable);

private:
    char* _owner = nullptr;
    unsigned char _name[33] = {};
    int32_t _tolerance = 255;
    int32_t _method = 0;
};
