#pragma once

// One panel of a fabric simulation model: a deformable float grid over the
// model photograph (the model grid, in model pixels at the model's
// resolution) paired with a grid over the texture (the image area grid, in
// texture pixels at the image area resolution), how the panel is filled
// (0 none, 1 the texture image, 2 a flat colour, 3 the image behind), its
// mask and shadows channels and its shading adjustments.
//
// Colour spaces: 0 RGB, 1 HSB, 2 CMYK, 3 LAB, 4 GRAY, 5 HSL; the four colour
// bytes are kept whole, whatever the space uses.
//
// Names (name, mask, shadows) keep at most 63 bytes in their stream form (a
// UTF-8 text counts its byte-order mark and is cut at a character boundary).
//
// Stream (big-endian, written as version 11, read in versions 1 to 11): see
// CLumetraPanelStream.cpp. The reader takes the stream's length: a stream
// shorter than its fields say, a negative length or a fixed grid of more
// than 33 rows or columns answers -1 and leaves the panel as it was.
//
// Undo keeps up to 20 snapshots of the panel's stream on each side.

#include "CMarker.h"
#include "NPath.h"
#include "NString.h"
#include "qelTypes.h"

#include <cstdint>
#include <memory>

class CFGridSelection;
class CMemoryController;
class CStreamCursor;
class CStreamUndo;

class CLumetraPanel : public CMarker {
public:
    static constexpr size_t kNameBytes = 63;
    static constexpr int kUndoDepth = 20;
    static constexpr int16_t kNoMemory = -108;
    static constexpr int16_t kShortStream = -1;

    enum FillMode : int16_t { kFillNone = 0, kFillImage = 1, kFillColor = 2, kFillBackImage = 3 };
    enum ColorSpace : int16_t { kRGB = 0, kHSB = 1, kCMYK = 2, kLAB = 3, kGRAY = 4, kHSL = 5 };

    CLumetraPanel(CMemoryController* controller, double resolution);
    CLumetraPanel(CMemoryController* controller, double resolution, const qelTypes::VRect& rect);
    CLumetraPanel(CMemoryController* controller, double resolution, CFGridSelection* grid);
    CLumetraPanel(CMemoryController* controller, double resolution, void* owner);
    CLumetraPanel(CMemoryController* controller, double resolution, void* owner, const qelTypes::VRect& rect);
    CLumetraPanel(CMemoryController* controller, double resolution, void* owner, CFGridSelection* grid);
    CLumetraPanel(CLumetraPanel& source, void* owner);
    virtual ~CLumetraPanel();

    CLumetraPanel& operator=(const CLumetraPanel& other);

    // Undo: the flag is not used.
    virtual int16_t SaveState(uint8_t flag);
    virtual void RemoveState();
    // 1 when there is nothing to undo (redo); otherwise the result of loading
    // the snapshot; -108 when a snapshot cannot be made or taken.
    virtual int16_t DoUndo();
    virtual int16_t DoRedo();
    virtual void EmptyUndo();
    virtual bool CanUndo();
    virtual bool CanRedo();

    virtual uint32_t GetStreamSize();
    virtual int16_t SaveToStream(char* destination);
    virtual int16_t LoadFromStream(const char* source, long length);
    // The same, answering in *used the bytes the stream's version took
    // (GetStreamSize for a version it does not know, which reads nothing).
    int16_t LoadFromStream(const char* source, long length, long* used);

    // Grids.
    void InitGrid(const qelTypes::VRect& rect);
    void InitGrid(CFGridSelection* grid);
    void SetRect(const qelTypes::VRect& rect, double scale);
    qelTypes::VRect GetRect() const;
    CFGridSelection* GetGrid() const { return _modelGrid.get(); }
    CFGridSelection* GetImageAreaGrid() const { return _textureGrid.get(); }
    void SetGrid(const CFGridSelection& grid);
    void SetImageAreaGrid(const CFGridSelection& grid);
    void OffsetGrid(int dx, int dy);

    // Physical sizes and texture scale.
    double GetGridsProportion(double resolution) const;
    void SetImageAreaRes(double resolution, bool rescale);
    double GetImageAreaRes() const { return _imageAreaRes; }
    double GetMaxImageScale() const;
    void ApplyImageScale(double factor);
    double GetMaxImageRealScale(double resolution) const;
    void ApplyImageRealScale(double resolution, double rate);

    // Names: byte strings (UTF-8 after its mark, or Mac Roman); the getters
    // copy the text with a terminator only into a buffer larger than it.
    void SetName(const char* text);
    void SetMask(const char* text);
    void SetShadows(const char* text);
    void GetName(char* buffer, size_t size) const;
    void GetMask(char* buffer, size_t size) const;
    void GetShadows(char* buffer, size_t size) const;
    const NString& Name() const { return _name; }
    const NString& Mask() const { return _mask; }
    const NString& Shadows() const { return _shadows; }

    int16_t GetMaskNo() const { return _maskNo; }
    void SetMaskNo(int16_t n) { _maskNo = n; }
    int16_t GetShadowsNo() const { return _shadowsNo; }
    void SetShadowsNo(int16_t n) { _shadowsNo = n; }
    int16_t GetBrightness() const { return _brightness; }
    void SetBrightness(int16_t v) { _brightness = v; }
    int16_t GetContrast() const { return _contrast; }
    void SetContrast(int16_t v) { _contrast = v; }
    int16_t GetLight() const { return _light; }
    void SetLight(int16_t v) { _light = v; }
    double GetScale() const { return _scale; }
    void SetScale(double v) { _scale = v; }
    int16_t GetFillMode() const { return _fillMode; }
    void SetFillMode(int16_t v) { _fillMode = v; }
    int16_t GetVisibleMode() const { return _visibleMode; }
    void SetVisibleMode(int16_t v) { _visibleMode = v; }
    int32_t GetGroupID() const { return _groupID; }
    void SetGroupID(int32_t v) { _groupID = v; }
    uint8_t GetVisible() const { return _visible; }
    void SetVisible(uint8_t v) { _visible = v; }
    double GetImageAreaAngle() const { return _imageAreaAngle; }
    void SetImageAreaAngle(double v) { _imageAreaAngle = v; }
    void* GetOwner() const { return _owner; }
    CMemoryController* GetMemoryController() const { return _controller; }

    // (brightness + 100) / 2; the setter makes brightness 2 x level - 100.
    int16_t GetLevel() const;
    void SetLevel(int16_t level);

    // The four colour bytes out, the space answered.
    int16_t GetColor(uint8_t* bytes, int16_t* space) const;
    void SetColor(const uint8_t* bytes, int16_t space);

    bool HaveImageFile() const { return !_imageFile.Empty(); }
    int16_t GetImageFile(NString* path) const;
    int16_t SetImageFile(const NString& path);
    // Empties the path; an image fill becomes no fill.
    int16_t DeleteImageFile();
    const NPath& ImageFile() const { return _imageFile; }

    void UseDefaultFolder(uint8_t active) { _defaultFolderActive = active; }
    bool IsActiveDefaultFolder() const { return _defaultFolderActive != 0; }
    void SetDefaultFolder(const char* path) { _defaultFolder = NPath(path ? path : ""); }
    const NPath& GetDefaultFolder() const { return _defaultFolder; }

private:
    void _init(CMemoryController* controller, double resolution, void* owner);
    void _set2x2(CFGridSelection& grid, double top, double left, double bottom, double right);
    // A snapshot of the panel's stream in a new handle; -108 when none.
    int16_t _snapshot(char** handle);
    int16_t _restore(char* handle);
    int16_t _step(bool undo);
    int16_t _read(CStreamCursor& in, int version);
    // Takes the fields the stream holds from the panel read.
    void _takeStreamFields(const CLumetraPanel& read);

    CMemoryController* _controller = nullptr;
    void* _owner = nullptr;
    uint8_t _visible = 1;
    NString _name;
    NString _mask;
    int16_t _maskNo = -1;
    NString _shadows;
    int16_t _shadowsNo = -1;
    int16_t _brightness = 0;
    int16_t _contrast = 0;
    int16_t _light = 0;
    double _scale = 1.0;
    std::unique_ptr<CFGridSelection> _modelGrid;
    NPath _imageFile;
    std::unique_ptr<CFGridSelection> _textureGrid;
    double _imageAreaAngle = 0;
    double _imageAreaRes = 0;
    int16_t _colorSpace = kRGB;
    uint8_t _color[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    int16_t _fillMode = kFillNone;
    int16_t _visibleMode = 0;
    int32_t _groupID = 0;
    std::unique_ptr<CStreamUndo> _undo;
    NPath _defaultFolder;
    uint8_t _defaultFolderActive = 0;
};
