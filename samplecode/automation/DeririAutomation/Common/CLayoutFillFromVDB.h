#pragma once

// The layout filler over the records of a colour library: for one record it
// fills the layout's field items ('LIF '), filter colour items ('LIC ') and
// gradient items ('LIG ') from the record's fields named by the items, or
// writes the items' values back into the record. Other elements are left
// alone.
//
// Field types handled: the scalars 2-5, 8, 9, 12, 13, 16, 17 and 19; 92
// (short text) counts as handled but transfers nothing; the colours 100-106,
// 114-120 and 128-134 and the gradients 107-113, 121-127 and 135-141 at 8,
// 16 and 32 bits, the offset in each run of seven the space (0 RGB, 1 HSB,
// 2 CMYK, 3 Lab, 4 gray, 5 HSL, 6 XYZ). 16-bit components reach the items
// as floats: RGB and HSB / 65535, Lab L x 100 / 65535 and a, b / 257 - 128,
// other spaces / 65535; written back the other way round, so a 16-bit
// field always receives 16-bit components.
//
// A gradient item without a field of its own takes a 256-step ramp made from
// the record's "Color"; a filter colour item without one the first colour of
// the record's "Gradient". In the fill direction an item left without data
// (a missing record, no field, an unlisted type) is filled from the system
// properties instead. Filling records in index order hands every swatch the
// colour of the record before it as its gap reference (class-wide state of
// CLayoutFilterColorItem), reset at the first index.
//
// The record set is not owned; the prepared field ids and types are, made
// by FillPrepareData and freed by FillDisposeData. Host thread only.

#include "CLayoutFillData.h"
#include "Fbl.h"

#include <cstdint>
#include <vector>

class CLayoutFilterColorItem;
class CVDBMarked;

class CLayoutFillFromVDB : public CLayoutFillData {
public:
    using TablePtr = fbl::smart_ptr<fbl::I_Table>;

    // The hue mode of every gradient this filler builds (true: LCh), set by
    // the colorations plug-in from its gradients-mode preference.
    static bool sLayoutGradientHSL2LCH;

    CLayoutFillFromVDB() = default;
    explicit CLayoutFillFromVDB(CVDBMarked* records);
    ~CLayoutFillFromVDB() override;

    // data: a CVDBMarked.
    void SetDataContainer(void* data) override;
    // Direction 0 fills, any other writes back. A negative index uses the
    // table's current record. False without a container or table, or as
    // soon as one element fails.
    bool FillData(int32_t index, CLayoutContainer* container, int16_t direction) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t direction, int32_t position) override;
    // 0 (nothing prepared) without a record set or table, -108 without a
    // container, else 0.
    int16_t FillPrepareData(CLayoutContainer* container) override;
    int16_t FillDisposeData() override;

    // The transfer of one element for the record; false only when a write
    // back could not be stored.
    virtual bool FillElementVDK(int32_t index, CLayoutElement* element, int16_t direction, int32_t position,
                                TablePtr table, fbl::REC_ID record, bool missing);
    // The ink levels of a filter colour item through the record's
    // "InkLevels" and the ink scheme of the name; false when a write failed.
    virtual bool FillInkSet(CLayoutFilterColorItem* item, TablePtr table, const char* inkSettingName,
                            int16_t direction);

    CVDBMarked* Records() const { return _records; }
    const std::vector<uint32_t>& PreparedIds() const { return _ids; }
    const std::vector<uint8_t>& PreparedTypes() const { return _types; }
    uint32_t ColorField() const { return _colorId; }
    uint32_t GradientField() const { return _gradientId; }

private:
    bool _fillData(int32_t index, CLayoutElement* element, int16_t direction, int32_t position,
                   TablePtr table);
    // Hands the colour of the field in the record before the index to the
    // gap reference (reset when there is none), then returns to the record.
    void _gapReference(int32_t index, TablePtr table, fbl::REC_ID record, uint32_t field, uint8_t type,
                       const char* profile);

    CVDBMarked* _records = nullptr;
    std::vector<uint32_t> _ids;
    std::vector<uint8_t> _types;
    uint32_t _colorId = 0;
    uint8_t _colorType = 0;
    uint32_t _gradientId = 0;
    uint8_t _gradientType = 0;
};
