#pragma once

// A layout envelope: the element of a card that shows one coloration as a
// colour layout (header, one body entry a channel, rules) read from a
// layout file. The envelope is itself the layout; it lays the body entries
// out in rows (horizontal) or columns, at most "maximum elements" a row or
// a column (0: no limit), may leave out the channels marked hidden
// (compact) and the first channel, the background (hide background), and
// scales the whole by its rate (1.0 is 100 %). Its pixels come from one
// view it keeps in a layout layer; it draws nothing itself.
//
// Its data index selects a marked coloration in its container (not owned,
// nor are the layer and the filler). Options besides the element's:
// "RATE=" (percent), "PATH=" (the layout file, ':' separating folders, a
// leading ':' dropped; relative to the card file's folder, and nothing read
// without one), "ARRANGE=" ("H" or "V"), "MAX_ELEMENTS=", "COMPACT=" and
// "HIDE_BACK=" ("Y" or "N"), letters compared without regard to case.
// Every setter of a shown property marks the envelope's view dirty in the
// layer. Results: 0, -50 nothing to render, a 16-bit error of the layer or
// of the pixel copy unchanged, -108 for any other failure. Class code 'LLE '.

#include "CLayout.h"

#include <cstdint>
#include <vector>

class CContainerMarked;
class CLayoutFillData;
class CLayoutFilterColorItem;
class CPILayerLayout;

class CLayoutEnvelopItem : public CLayout {
public:
    static constexpr uint32_t kClassID = layoutcodes::Code("LLE ");
    static constexpr int16_t kNothingToRender = -50;
    static constexpr int16_t kFailed = -108;
    // The marked colorations a data index chooses from.
    using TContainer = std::vector<CContainerMarked*>;
    // The item bit of a channel marked hidden.
    static constexpr uint64_t kHiddenBit = 4;
    // Messages to the layout layer while preparing.
    enum : int32_t {
        kMsgObject = 17800,
        kMsgLayout = 17801,
        kMsgFiller = 17802,
        kMsgRate = 17803,
        kMsgHorizontal = 17804,
        kMsgCompact = 17805,
        kMsgHideBackground = 17806,
        kMsgColumns = 17807,
        kMsgRows = 17808,
    };

    CLayoutEnvelopItem(CMemoryController* controller, CLayoutElement* parent, TContainer* container,
                       CPILayerLayout* layer, CLayoutFillData* filler);
    ~CLayoutEnvelopItem() override;
    CLayoutEnvelopItem(const CLayoutEnvelopItem&) = delete;

    uint32_t GetClassID() const override { return kClassID; }
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int16_t FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                       const char* profileName, uint8_t preserve, int intent, char blackPoint) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    void Reset() override;
    void SetResolution(double resolution) override;
    double GetWidthPt(double scale) const override;
    void SetWidthPt(double value, double scale) override;
    double GetHeightPt(double scale) const override;
    void SetHeightPt(double value, double scale) override;
    void SetDataIndex(int32_t index) override;
    int16_t SetPath(const NString& path, bool read) override;
    using CLayout::GetBoundsPix;
    using CLayout::GetBoundsPt;
    using CLayout::operator=;

    virtual CLayoutEnvelopItem& operator=(const CLayoutEnvelopItem& other);
    virtual void Dirty(unsigned char dirty);
    // Copies the layout's header, body and rules into the envelope.
    virtual void SetLayout(CLayout* layout);
    virtual double GetRate() const { return _rate; }
    virtual void SetRate(double rate);
    virtual bool IsExportHeader() const { return _exportHeader != 0; }
    virtual void SetExportHeader(bool flag);
    virtual bool IsHorizontal() const { return _horizontal != 0; }
    virtual void SetHorizontal(bool flag);
    virtual int32_t GetMaxElements() const { return _maxElements; }
    virtual void SetMaxElements(int32_t count);
    virtual bool IsCompact() const { return _compact != 0; }
    virtual void SetCompact(bool flag);
    virtual bool IsHideBackground() const { return _hideBackground != 0; }
    virtual void SetHideBackground(bool flag);
    virtual CPILayerLayout* GetLayerLayout() const { return _layer; }
    // Leaves the old layer's view and opens one in the new layer.
    virtual void SetLayerLayout(CPILayerLayout* layer);
    virtual TContainer* GetContainer() const { return _container; }
    virtual void SetContainer(TContainer* container);
    virtual CLayoutFillData* GetLayoutFiller() const { return _filler; }
    virtual void SetLayoutFiller(CLayoutFillData* filler);
    // The rows and columns the body entries take.
    virtual void GetOrganization(int32_t* rows, int32_t* columns) const;
    // The whole envelope in points at the scale times the rate.
    virtual qelTypes::DRect GetBoundsPt(double scale) const;
    // The same in pixels at the resolution.
    virtual qelTypes::VRect GetBoundsPix(double res, double scale) const;
    virtual void ShowEmptyArea(unsigned char show) { _showEmptyArea = show; }
    virtual void InitLayoutEnvelopItem(TContainer* container, CPILayerLayout* layer, CLayoutFillData* filler);
    virtual void DisposeLayoutEnvelopItem();
    virtual void CopyLayoutEnvelopItem(const CLayoutEnvelopItem& other);
    // The body entries to show of the coloration at the data index.
    virtual int32_t BodyCountLayoutEnvelopItem() const;
    // Hands the coloration and the envelope's settings to the layer: 0, or
    // -50 when there is nothing to render.
    virtual int16_t PrepareLayoutEnvelopItem();
    // Renders the area (pixels relative to the envelope) in the layer's view.
    virtual int16_t FilterLayoutEnvelopItem(const qelTypes::VRect* area, int depth, int mode, double scale,
                                            const char* profileName, uint8_t preserve, int intent,
                                            char blackPoint);

    int32_t GetView() const { return _view; }
    unsigned char ShowsEmptyArea() const { return _showEmptyArea; }
    CLayoutFilterColorItem* EmptyAreaItem() const { return _emptyArea; }

private:
    // The marked coloration at the data index, or null.
    CContainerMarked* _object() const;
    // Stores a shown property and marks the view dirty.
    template <typename Field, typename Value> void _store(Field& field, Value value)
    {
        field = Field(value);
        Dirty(1);
    }
    // The options' own loading of a layout file.
    void _loadPath(const char* value, long length, const char* basePath);

    double _rate = 1.0;
    uint8_t _horizontal = 0;
    uint8_t _compact = 0;
    uint8_t _hideBackground = 0;
    int32_t _maxElements = 0;
    uint8_t _exportHeader = 1;
    CPILayerLayout* _layer = nullptr;
    TContainer* _container = nullptr;
    CLayoutFillData* _filler = nullptr;
    int32_t _view = -1;
    unsigned char _showEmptyArea = 0;
    CLayoutFilterColorItem* _emptyArea = nullptr;
};
