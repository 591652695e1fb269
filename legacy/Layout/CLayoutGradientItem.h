#pragma once

// The filter colour item that shows the gradient of a coloration item (256
// steps, step 0 the full colour, step 255 the lightest) as a row of
// columns: swatches, composition texts, control-point markers (black at a
// stop, white elsewhere) or part labels. Each column shows one step (the
// visible steps, set by PERCENTAGES); the columns share the item's width or
// have a fixed width in points. Labels hold at most 15 characters (longer
// words are cut). The gradient is kept in float form; its stop bytes at
// steps 0 and 255 are always 255.

#include "CLayoutFilterColorItem.h"

class CLayoutGradientItem : public CLayoutFilterColorItem {
public:
    static constexpr int kSteps = 256;
    static constexpr int kLabelSize = 16;
    static constexpr int16_t kModeColours = 0;
    static constexpr int16_t kModeControlPoints = 1;
    static constexpr int16_t kModeParts = 2;

    CLayoutGradientItem(CMemoryController* controller, CLayoutElement* parent);
    CLayoutGradientItem(const CLayoutGradientItem& other, CLayoutElement* parent);
    ~CLayoutGradientItem() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;
    int16_t FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                       const char* profileName, uint8_t preserve, int intent, char blackPoint) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;
    void Reset() override;
    void TextScale(double factor) override;
    void SetFieldBlank() override;
    int16_t AddFlavors(CDataContainer* container, Point point) const override;
    bool IsAvailableFlavor(CDataContainer* container, uint32_t flags, Point point) const override;
    bool ReciveFlavors(CDataContainer* container, uint32_t flags, Point point, int32_t index) override;

    virtual CLayoutGradientItem& operator=(const CLayoutGradientItem& other);
    virtual int16_t GetVisbleColumns() const;
    virtual void SetVisbleColumns(int16_t columns);
    virtual void GetVisblePercentages(uint8_t* steps) const;
    virtual void SetVisblePercentages(const uint8_t* steps);
    virtual void GetVisbleParts(unsigned char (*labels)[kLabelSize]) const;
    virtual void GetVisblePart(unsigned char* label, int step) const;
    virtual void SetVisbleParts(const unsigned char (*labels)[kLabelSize]);
    virtual double GetColumWidth(double scale) const;
    virtual void SetColumWidth(double width, double scale);
    virtual bool GetAutoColumWidth() const;
    virtual void SetAutoColumWidth(bool flag);
    virtual int16_t GetDrawingMode() const;
    virtual void SetDrawingMode(int16_t mode);
    virtual void GetColorGradient(int step, unsigned char* colour, uint8_t* stop, uint8_t* space, char* name,
                                  size_t size) const;
    virtual void SetColorGradient(int step, const unsigned char* colour, int16_t space, bool stop,
                                  const char* profile);
    virtual void GetFieldAsGradient(qelTypes::TGradientType8& table, uint8_t* space, char* name,
                                    size_t size) const;
    virtual void GetFieldAsGradient(qelTypes::TGradientType16& table, uint8_t* space, char* name,
                                    size_t size) const;
    virtual void GetFieldAsGradient(qelTypes::TGradientType32& table, uint8_t* space, char* name,
                                    size_t size) const;
    virtual void SetFieldAsGradient(const qelTypes::TGradientType8& table, int16_t space, const char* profile,
                                    const CProfileInfo* profileInfo, const CProofingInfo* proofingInfo);
    virtual void SetFieldAsGradient(const qelTypes::TGradientType16& table, int16_t space, const char* profile,
                                    const CProfileInfo* profileInfo, const CProofingInfo* proofingInfo);
    virtual void SetFieldAsGradient(const qelTypes::TGradientType32& table, int16_t space, const char* profile,
                                    const CProfileInfo* profileInfo, const CProofingInfo* proofingInfo);
    virtual void InitLayoutGradientItem();
    virtual void DisposeLayoutGradientItem();
    virtual void CopyLayoutGradientItem(const CLayoutGradientItem& other);

    const qelTypes::TGradientType32& Gradient() const { return _gradient; }

private:
    // The column width in pixels.
    double _columnPixels(double res, double scale) const;
    void _blank();

    qelTypes::TGradientType32 _gradient{};
    int16_t _columns = kSteps;
    uint8_t _visible[kSteps] = {};
    unsigned char _labels[kSteps][kLabelSize] = {};
    CScaledDouble _columnWidth;
    bool _autoColumnWidth = true;
    int16_t _drawingMode = kModeColours;
};
