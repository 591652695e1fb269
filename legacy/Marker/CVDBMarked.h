#pragma once

// The records of a colour library's colour table as the list panes' marked
// container: item n (from 1) is the record at position n of the display
// order (by "__Code" unless a caller hands another order in), marks are a
// set of record ids for the selection bit (1) only, and the flavours carry a
// record to another library, a coloration or the clipboard.
//
// Flavours written for an item, in this order: 'cXML' and 'gXML' (the first
// colour and the first gradient field as XML text with its zero byte, named
// after the field), 'fIkL' (66 bytes of ink levels) and 'fIkC' (2372 bytes of
// the ink setting's colours) for ink-level fields while the library's ink is
// enabled, in mode 0 'gPrL' (4 bytes) and 'gPrS' (256 bytes) of the caller's
// extras, 'fvPf' (256 bytes: the profile name, zero-terminated) when the
// library has one, and last 'fvBO', the record stream.
//
// Receiving reads the first element of a type, and only in its own form:
// 'fvPf' 256 bytes ending within them, 'fIkL' 66, float colours ('fRGB' ..
// 'fXYZ') 16 and float gradient records ('gRGB' .. 'gXYZ') 4576 bytes, XML
// text zero-terminated within its element, 'cOpt' 4 bytes; 'cPTR' and 'gPTR'
// only as 8-byte tokens of live colours and gradients (UFlavorObjects),
// never as an address. Anything else passes the flavour over. Float colours
// are the colour model's values (0..1, Lab in CIE units, CMYK ink); float
// gradient records are stored records (CMYK complemented). Colours are
// converted when the sender's space or profile ('fvPf') is not the
// library's.
//
// Item number 0x7FFFFFFF means every item. Host thread only.

#include "CContainerMarked.h"
#include "Fbl.h"
#include "qelTypes.h"

class NColor;
class NGradient;

class CVDBMarked : public CContainerMarked {
public:
    using DatabasePtr = fbl::smart_ptr<fbl::I_Database>;
    using TablePtr = fbl::smart_ptr<fbl::I_Table>;
    using SetPtr = fbl::smart_ptr<fbl::ArraySet>;

    static constexpr int kAllItems = 0x7FFFFFFF;
    static constexpr uint64_t kSelectionBit = 1;
    static constexpr uint16_t kOpacityFlag = 0x80;

    explicit CVDBMarked(DatabasePtr database);
    ~CVDBMarked() override;

    void* GetContainer() override;
    // Takes the other container's database (a CVDBMarked or nothing).
    void SetContainer(void* other) override;
    int BaseItem() override;
    int CountItems() override;
    void Lock() override;
    void Unlock() override;
    bool IsLocked() override;
    bool MoveItems(int from, int to) override;
    int InsertItems(int index) override;
    // A new record with the code after the largest present; its item
    // number, or -1 when its code or status cannot be written.
    int AddItems() override;
    bool TestItemBit(int item, uint64_t bits) override;
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;
    // `name` is not used; `mode` 0 adds the extras (`value` 4 bytes,
    // `text` 256 bytes, each when given). 0 or the first failing code.
    int16_t AddFlavors(int item, CDataContainer* data, uint16_t flags, void* name, int mode, void* value,
                       void* text) override;
    bool IsAvailableFlavor(int item, CDataContainer* data, uint16_t flags) override;
    // 0 (also when nothing could be received) or the record stream's code
    // when a stream that did not load fell back to the fields.
    int16_t ReciveFlavors(int item, CDataContainer* data, uint16_t flags, void* name) override;

    virtual DatabasePtr GetDataBase();
    virtual void SetDataBase(DatabasePtr database);
    virtual TablePtr GetBaseObject();
    virtual SetPtr GetArraySet();
    virtual void SetArraySet(SetPtr set);
    virtual SetPtr GetSelectionSet();
    virtual void SetSelectionSet(SetPtr set);
    virtual fbl::REC_ID GetRecID(int item);
    virtual int GetIndex(fbl::REC_ID id);
    virtual bool TestItemRecIDBit(fbl::REC_ID id, uint64_t bits);
    virtual int MarkRecIDBit(fbl::REC_ID id, uint64_t bits);
    virtual int UnmarkRecIDBit(fbl::REC_ID id, uint64_t bits);
    // A gradient record (stored form) of the type's space and precision
    // float, converted to the library's profile (null or empty: none).
    virtual bool GetGradientByField(unsigned char type, uint16_t flags, CDataContainer* data,
                                    qelTypes::TGradientType32& record, const char* profile);
    // With bit 7 of the flags and an opacity other than 255, the gradient
    // is made that transparent.
    virtual bool GetGradientByField(unsigned char type, uint16_t flags, CDataContainer* data,
                                    NGradient* gradient);
    // Four floats of the type's space, the colour model's values.
    virtual bool GetColorByField(unsigned char type, uint16_t flags, CDataContainer* data, float* colour,
                                 const char* profile);
    virtual bool GetColorByField(unsigned char type, uint16_t flags, CDataContainer* data, NColor* colour);

private:
    bool _current(int item);
    void _buildArraySet();
    int _markRecord(fbl::REC_ID id);
    int _unmarkRecord(fbl::REC_ID id);
    bool _isMarked(fbl::REC_ID id) const;

    DatabasePtr _database;
    SetPtr _arraySet;
    SetPtr _selectionSet;
};
