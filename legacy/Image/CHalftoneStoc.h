#pragma once

// The stochastic halftone settings kept with a document: the path depth and
// the input and output resolutions of the run, and for each channel (an item)
// the pattern it is halftoned with.
//
// Streams are big-endian (doubles as IEEE binary64), version 0x00010000: the
// settings 28 bytes, the items (1024 bytes each), then 1000 zero bytes. An
// item writes its pattern's horizontal size before the vertical one.
//
// The input resolution is the one the settings were made with: a stream made
// at another input resolution has its output resolution scaled to this one,
// and never below it.
//
// Readers take the stream's length and never read past it: a stream of
// another version reads nothing and answers 0; a stream shorter than its
// fields and count answers -1 and leaves the settings as they were.

#include "CMarker.h"
#include "TOwnedList.h"
#include "qelTypes.h"

#include <cstdint>

class CMemoryController;
class CHalftoneStoc;

class CHalftoneStocItem : public CMarker {
public:
    static constexpr int32_t kVersion = 0x00010000;
    static constexpr uint32_t kStreamSize = 1024;
    static constexpr size_t kNameChars = 32;

    // The name is length-prefixed (null: empty), cut to 32 characters.
    CHalftoneStocItem(int16_t channelNo, const unsigned char* name, CHalftoneStoc* owner);
    CHalftoneStocItem(const CHalftoneStocItem& model, CHalftoneStoc* owner);
    virtual ~CHalftoneStocItem();

    virtual CHalftoneStoc* GetSuper() const { return _owner; }
    virtual CHalftoneStocItem& operator=(const CHalftoneStocItem& other);
    virtual uint32_t GetStreamSize();
    virtual int16_t SaveToStream(char* destination);
    virtual int16_t LoadFromStream(const char* source, long length);
    virtual void InitHalftoneStocItem(int16_t channelNo, const unsigned char* name, CHalftoneStoc* owner);
    virtual void DisposeHalftoneStocItem();
    virtual void CopyHalftoneStocItem(const CHalftoneStocItem& other);

    uint8_t GetVisible() const { return _visible; }
    void SetVisible(uint8_t visible) { _visible = visible; }
    uint8_t GetEnable() const { return _enable; }
    void SetEnable(uint8_t enable) { _enable = enable; }
    int16_t GetChannelNo() const { return _channelNo; }
    void SetChannelNo(int16_t channel) { _channelNo = channel; }
    // Copies the length byte and the characters.
    void GetChannelName(unsigned char* buffer) const;
    void SetChannelName(const unsigned char* name);
    int16_t GetPatternShape() const { return _shape; }
    void SetPatternShape(int16_t shape) { _shape = shape; }
    int16_t GetPatternHSize() const { return _size.h; }
    int16_t GetPatternVSize() const { return _size.v; }
    void SetPatternSize(Point size) { _size = size; }

private:
    CHalftoneStoc* _owner = nullptr;
    uint8_t _visible = 1;
    uint8_t _enable = 1;
    int16_t _channelNo = 0;
    unsigned char _name[33] = {};
    int16_t _shape = 1;
    Point _size{6, 6};
};

class CHalftoneStoc : public TOwnedList<CHalftoneStocItem>, public CMarker {
public:
    static constexpr int32_t kVersion = 0x00010000;
    static constexpr uint32_t kHeaderSize = 28;
    static constexpr uint32_t kTrailerSize = 1000;

    CHalftoneStoc(CMemoryController* controller, double resolution, char* owner);
    CHalftoneStoc(CHalftoneStoc& other, char* owner);
    ~CHalftoneStoc() override;

    uint32_t GetStreamSize() override;
    int16_t SaveToStream(char* destination) override;
    int16_t LoadFromStream(const char* source, long length) override;
    virtual char* GetSuper() const { return _owner; }
    virtual CHalftoneStoc& operator=(CHalftoneStoc& other);
    virtual void InitHalftoneStoc(double resolution, char* owner);
    virtual void DisposeHalftoneStoc();
    virtual void CopyHalftoneStoc(CHalftoneStoc& other);

    // A copy of the model, or a default item (channel 0, empty name).
    CHalftoneStocItem* NewItem(const CHalftoneStocItem* model);
    CHalftoneStocItem* GetHalftoneStocItemFromChannelNo(int16_t channelNo);
    // The largest vertical and horizontal sizes over the items (0, 0 none).
    void GetPatternMaxSize(Point* size);

    int32_t GetPathDepth() const { return _pathDepth; }
    void SetPathDepth(int32_t depth) { _pathDepth = depth; }
    double GetInResolution() const { return _inResolution; }
    void SetInResolution(double resolution) { _inResolution = resolution; }
    double GetOutResolution() const { return _outResolution; }
    void SetOutResolution(double resolution) { _outResolution = resolution; }

private:
    char* _owner = nullptr;
    int32_t _pathDepth = 8;
    double _inResolution = 0;
    double _outResolution = 0;
};
