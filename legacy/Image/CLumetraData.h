#pragma once

// A fabric simulation model: the ordered panels (owned, one 8-byte pointer a
// list item), the model image's resolution and original size in pixels, the
// texture rate (texture size relative to the panels' physical size) and an
// optional measuring segment on the model image.
//
// Stream (big-endian): version 0x00010000, 1024 zero bytes, the panel count
// and the panels' streams in list order. The model's own fields are not in
// it. The reader takes the stream's length: a stream of another version is
// ignored (0); a stream shorter than its count and panels say answers -1 and
// leaves the panels as they were.

#include "TOwnedList.h"
#include "qelTypes.h"

#include <cstdint>

#include "CLumetraPanel.h"

class CFGridSelection;
class CMemoryController;

class CLumetraData : public TOwnedList<CLumetraPanel> {
public:
    static constexpr int32_t kVersion = 0x00010000;
    static constexpr uint32_t kHeaderSize = 1032;

    CLumetraData(CMemoryController* controller, int32_t originalSizeX, int32_t originalSizeY, double resolution);
    ~CLumetraData() override;
    CLumetraData(const CLumetraData&) = delete;
    CLumetraData& operator=(const CLumetraData&) = delete;

    virtual void SetVisibleMode(int16_t mode);
    virtual double GetResolution() const { return _resolution; }
    virtual void SetResolution(double resolution, bool rescale);
    virtual int32_t GetOriginalSizeX() const { return _originalX; }
    virtual int32_t GetOriginalSizeY() const { return _originalY; }
    virtual void SetOriginalSize(int32_t x, int32_t y, bool rescale);
    virtual double GetMaxOriginalRate();
    virtual double GetOriginalRate() const { return _rate; }
    virtual void SetOriginalRate(double rate, bool apply);
    // False, writing nothing, when the ends share a coordinate.
    virtual bool GetRuleSegment(qelTypes::VPoint* start, qelTypes::VPoint* end) const;
    virtual void SetRuleSegment(const qelTypes::VPoint& start, const qelTypes::VPoint& end);
    virtual void ApplyOffset(int dx, int dy);
    virtual void DisposeAllItems();
    virtual void InitLumetraData(int32_t originalSizeX, int32_t originalSizeY, double resolution);
    virtual void DisposeLumetraData();

    uint32_t GetStreamSize() override;
    // 0, or the first panel's error.
    int16_t SaveToStream(char* destination) override;
    int16_t LoadFromStream(const char* source, long length) override;

    // A copy of the source (owner this list), or a default panel scaled to
    // the model's rate.
    CLumetraPanel* NewItem(CLumetraPanel* source);
    CLumetraPanel* NewItem(const qelTypes::VRect& rect);
    CLumetraPanel* NewItem(CFGridSelection* grid);
    CLumetraPanel* PanelAt(int index) { return ItemAt(index); }

private:
    double _resolution = 72;
    double _rate = 1;
    int32_t _originalX = 0;
    int32_t _originalY = 0;
    qelTypes::VPoint _ruleStart{0, 0};
    qelTypes::VPoint _ruleEnd{0, 0};
};
