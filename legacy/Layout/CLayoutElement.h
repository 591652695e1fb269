#pragma once

// The root of every class of a colour layout: the parent link, the memory
// controller, the geometry in points relative to the parent (-1 meaning
// automatic, stored at scale 1 of the current scale), its conversion to
// pixels at a resolution (edges rounded half away from zero, so that
// neighbours meet without gaps), the drawing scale, the enable and visible
// flags, the option names an element accepts from a layout file (texts of at
// most 32 characters ending in "="), the data index and the elements that
// follow it, and the drawing and filtering protocol of the containers.
//
// Class codes are four characters; the first two give the family ("LL" the
// document, "LC" a container, "LI" an item). The whole tree uses the root's
// resolution. The global filter origin is one value for the whole process,
// in points.

#include "CScaledDouble.h"
#include "qelTypes.h"

#include <cstdint>

class CList;
class CMemoryController;

namespace layoutcodes {
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}
// The family of a class code: its upper two characters.
constexpr uint32_t Family(uint32_t code)
{
    return code & 0xFFFF0000u;
}
constexpr uint32_t kDocument = Code("LL  ");
constexpr uint32_t kContainer = Code("LC  ");
constexpr uint32_t kBody = Code("LCB ");
constexpr uint32_t kHeader = Code("LCH ");
constexpr uint32_t kRepeat = Code("LCL ");
constexpr uint32_t kRules = Code("LCR ");
constexpr uint32_t kItem = Code("LI  ");
constexpr uint32_t kFieldItem = Code("LIF ");
constexpr uint32_t kTextItem = Code("LIT ");
constexpr uint32_t kImageItem = Code("LII ");
constexpr uint32_t kSharedImageItem = Code("LISI");
constexpr uint32_t kFilterColorItem = Code("LIC ");
constexpr uint32_t kGradientItem = Code("LIG ");
} // namespace layoutcodes

class CLayoutElement {
public:
    static constexpr int kOptionNameSize = 33;
    static constexpr double kAutomatic = -1.0;

    CLayoutElement(CMemoryController* controller, CLayoutElement* parent);
    CLayoutElement(const CLayoutElement& other, CLayoutElement* parent);
    virtual ~CLayoutElement();

    virtual uint32_t GetClassID() const = 0;
    virtual CLayoutElement* GetSuper() const;
    virtual void SetSuper(CLayoutElement* parent);
    virtual CLayoutElement& operator=(const CLayoutElement& other);
    virtual CLayoutElement* Clone(CLayoutElement* parent) const = 0;
    // drawer is an NDrawer.
    virtual void DrawSelf(void* drawer, double scale) = 0;
    virtual void DrawSelfSelected(void* drawer, uint32_t selection, double scale);
    virtual int16_t FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags,
                               double scale, const char* profileName, uint8_t preserve, int intent,
                               char blackPoint);
    virtual int GetMaxOptions() const;
    virtual bool GetOptionName(int index, char* buffer) const;
    // 1 when the option is handled, 0 otherwise; value bytes are UTF-8.
    virtual int SetOptionValue(const char* name, const char* value, long length, const char* basePath);
    virtual int16_t LoadOptionsFromStream(const char* text, long length, const char* basePath);
    virtual void Reset();
    virtual bool IsEnable() const;
    virtual void Enable(bool flag);
    virtual void Show(bool flag);
    virtual void Hide();
    virtual bool IsVisible() const;
    virtual double GetResolution() const;
    virtual void SetResolution(double resolution);
    virtual double GetTopPt(double scale) const;
    virtual void SetTopPt(double value, double scale);
    virtual double GetLeftPt(double scale) const;
    virtual void SetLeftPt(double value, double scale);
    virtual double GetWidthPt(double scale) const;
    virtual void SetWidthPt(double value, double scale);
    virtual double GetHeightPt(double scale) const;
    virtual void SetHeightPt(double value, double scale);
    virtual long GetTopPix(double res, double scale) const;
    virtual void SetTopPix(double res, long pixels, double scale);
    virtual long GetLeftPix(double res, double scale) const;
    virtual void SetLeftPix(double res, long pixels, double scale);
    virtual long GetWidthPix(double res, double scale, double extra) const;
    virtual void SetWidthPix(double res, long pixels, double scale);
    virtual long GetHeightPix(double res, double scale, double extra) const;
    virtual void SetHeightPix(double res, long pixels, double scale);
    virtual bool IsAutoTop() const;
    virtual bool IsAutoLeft() const;
    virtual bool IsAutoWidth() const;
    virtual bool IsAutoHeight() const;
    virtual double GetScale() const;
    virtual void Scale(double newScale);
    virtual void TextScale(double factor);
    virtual int32_t GetDataIndex() const;
    virtual void SetDataIndex(int32_t index);
    virtual void LinkDataIndex(CLayoutElement* element);
    virtual CList* GetLinkDataIndexList() const;
    virtual void StartLinking();
    virtual void StopLinking();
    virtual bool IsLinking() const;
    virtual void InitLayoutElement(CMemoryController* controller, CLayoutElement* parent);
    virtual void DisposeLayoutElement();
    virtual void CopyLayoutElement(const CLayoutElement& other, bool copyAll);
    virtual double CalculateDrawingTopPt(double scale);
    virtual double CalculateDrawingLeftPt(double scale);
    virtual long CalculateDrawingTopPix(double res, double scale);
    virtual long CalculateDrawingLeftPix(double res, double scale);

    CMemoryController* GetMemoryController() const { return _controller; }

    // The process-wide filter origin.
    static void SetGlobalFilterOriginPt(double h, double v, double scale);
    static double GetGlobalFilterOriginHPt(double scale);
    static double GetGlobalFilterOriginVPt(double scale);
    static long GetGlobalFilterOriginHPix(double res, double scale);
    static long GetGlobalFilterOriginVPix(double res, double scale);
    static void SetGlobalFilterOriginPix(double res, long h, long v, double scale);

    static CScaledDouble sGlobalFilterOriginH;
    static CScaledDouble sGlobalFilterOriginV;

    // Points to whole pixels at a resolution, halves away from zero.
    static double PointsToPixels(double points, double res);
    // The same as a whole number of pixels, held to the 32-bit range (a
    // measure read from a file can be any double; NaN gives 0), so sums and
    // differences of such numbers stay defined.
    static long PointsToWholePixels(double points, double res);
    // A measure in points as a whole number of drawing units (truncated),
    // held to the 32-bit range the same way.
    static long WholePoints(double points);
    static double PixelsToPoints(double pixels, double res);

protected:
    // Appends an option name (cut to 32 characters).
    void AddOptionName(const char* name);
    // Whether the parent's class code is of the family.
    bool ParentIs(uint32_t family) const;

private:
    CMemoryController* _controller = nullptr;
    CLayoutElement* _parent = nullptr;
    double _resolution = 72.0;
    double _scale = 1.0;
    CList* _optionNames = nullptr;
    bool _enable = true;
    bool _visible = true;
    CScaledDouble _top, _left, _width, _height;
    CScaledDouble _drawingTop, _drawingLeft;
    int32_t _dataIndex = -1;
    CList* _linked = nullptr;
    bool _linking = false;
};
