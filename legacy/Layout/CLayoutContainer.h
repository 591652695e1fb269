#pragma once

// A layout element that owns an ordered list of children. It draws and
// filters them in list order inside its own rectangle (clipped, with the
// drawer's origin at its top-left corner), stacks children of automatic
// top downwards and of automatic left to the right through two running
// offsets (points, reset before each pass), and takes its automatic size
// from its children. It also writes and reads the values of its text and
// field children as delimited text: begin characters, the value, end
// characters, separator characters. The three delimiters (length-prefixed,
// at most 15 characters) come from the enclosing container until one of
// them is set.

#include "CLayoutElement.h"
#include "NDrawerTypes.h"
#include "TLayoutItemInfo.h"

class CDataContainer;

class CLayoutContainer : public CLayoutElement {
public:
    static constexpr int kMaxDelimiter = 15;
    // How far ahead of the read position a value's begin marker is looked for.
    static constexpr long kSearchWindow = 256;
    // The longest value text read back, in bytes of UTF-8.
    static constexpr long kMaxValueBytes = 255;

    CLayoutContainer(CMemoryController* controller, CLayoutElement* parent);
    CLayoutContainer(const CLayoutContainer& other, CLayoutElement* parent);
    ~CLayoutContainer() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int16_t FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                       const char* profileName, uint8_t preserve, int intent, char blackPoint) override;
    void Reset() override;
    double GetWidthPt(double scale) const override;
    double GetHeightPt(double scale) const override;
    void Scale(double newScale) override;
    void TextScale(double factor) override;
    // Creates a child for each nested scope (see CreateElementFor), loads it
    // and appends it, blanks the scope, then reads the container's own
    // options from what is left; a child's non-zero result stops the load
    // and is returned (that child is not added).
    int16_t LoadOptionsFromStream(const char* text, long length, const char* basePath) override;

    virtual CLayoutContainer& operator=(const CLayoutContainer& other);
    virtual double GetCurrOffsetHPt(double scale) const;
    virtual void SetCurrOffsetHPt(double value, double scale);
    virtual double GetCurrOffsetVPt(double scale) const;
    virtual void SetCurrOffsetVPt(double value, double scale);
    virtual int CountItems() const;
    virtual CLayoutElement* GetItem(int index) const;
    virtual void AddItem(CLayoutElement* element);
    virtual void Empty();
    // Item access: descriptions by index (point: the point that picks a
    // gradient column, or none), by position (the first child holding the
    // point; -1 for none) and by field name (without regard to case; -1).
    virtual void GetItemInfoByIndex(int32_t index, TLayoutItemInfo& info, const Point* point) const;
    virtual int32_t GetItemInfoByPosition(const Point& point, TLayoutItemInfo& info) const;
    virtual int32_t GetItemInfoByFieldName(const char* name, TLayoutItemInfo& info, const Point* point) const;
    // Values by the child's field type: text, path, filter colour (by depth),
    // gradient (by depth) with the ink data; other types leave the record.
    virtual void SetItemValueByIndex(int32_t index, const TLayoutItemValue& value);
    virtual void GetItemValueByIndex(int32_t index, TLayoutItemValue& value) const;
    virtual int16_t AddFlavorsByIndex(int32_t index, CDataContainer* data, const Point& point) const;
    virtual bool IsAvailableFlavorByIndex(int32_t index, CDataContainer* data, uint32_t flavour,
                                          const Point& point) const;
    virtual bool ReciveFlavorsByIndex(int32_t index, CDataContainer* data, uint32_t flavour, const Point& point,
                                      int32_t mode);
    virtual void GetBeginChar(unsigned char* out) const;
    virtual void SetBeginChar(const unsigned char* text);
    virtual void GetEndChar(unsigned char* out) const;
    virtual void SetEndChar(const unsigned char* text);
    virtual void GetSeparatorChar(unsigned char* out) const;
    virtual void SetSeparatorChar(const unsigned char* text);
    virtual long GetStreamSizeASCII() const;
    // Writes GetStreamSizeASCII bytes.
    virtual int16_t SaveToStreamASCII(char* buffer) const;
    // Reads the values from length bytes; used (when given) receives how far
    // the reading went. Each value's begin marker is looked for within
    // kSearchWindow bytes (an element without one keeps its text and the
    // next is looked for from the same place); its end marker with the
    // separator anywhere before the length. A longer text is cut to
    // kMaxValueBytes, never inside a character. A value without its end
    // marker ends the reading: that element and the ones after it keep
    // their texts.
    virtual int16_t LoadFromStreamASCII(const char* buffer, long length, long* used = nullptr);
    virtual int GetIndexOrder(int index) const;
    virtual void InitLayoutContainer();
    virtual void DisposeLayoutContainer();
    virtual void CopyLayoutContainer(const CLayoutContainer& other);

    // The element a scope's inner text asks for, decided by the first of
    // the keywords REPEAT, ITEM, TEXT, FIELD, FILTERCOLOR, GRADIENT and IMAGE
    // found anywhere in it (case-sensitive); none for no keyword. The
    // element is created on the parent's memory controller with that parent.
    // 8, 16 or 32 for the colour and gradient field types, else -1.
    static int ColorDepthByType(uint8_t type);
    static CLayoutElement* CreateElementFor(const char* inner, long length, CLayoutElement* parent,
                                            const char* basePath);

protected:
    // Where a loaded child goes: the children of a container.
    virtual void AddLoadedElement(CLayoutElement* element);
    // Parses a list of decimal character codes separated by commas into a
    // length-prefixed text of at most 15 characters.
    static void ParseCharacterCodes(const char* value, long length, unsigned char* out);
    // The integers of a comma-separated list (empty pieces skipped), at most
    // capacity of them; the number read.
    static int ParseIntegerList(const char* value, long length, int32_t* out, int capacity);

private:
    int16_t _loadASCII(const char* buffer, long length, long& position, bool& ended);

    void _delimiter(const unsigned char* own, void (CLayoutContainer::*get)(unsigned char*) const,
                    unsigned char* out) const;

    CList* _children = nullptr;
    bool _inherit = true;
    unsigned char _begin[kMaxDelimiter + 1] = {};
    unsigned char _end[kMaxDelimiter + 1] = {};
    unsigned char _separator[kMaxDelimiter + 1] = {};
    CScaledDouble _offsetH;
    CScaledDouble _offsetV;
};
