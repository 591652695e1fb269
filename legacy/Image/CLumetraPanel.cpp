/*
 * Holds a panel's shape as two float grids, one on the model image and one on the texture, and
 * scales the texture by comparing their physical sizes. Each grid is measured by its bounding
 * rectangle at its own resolution; the ratio between them turns a wanted rate into a pixel factor.
 * Constructors run _init first, which creates the grids and the undo store, and then fill the
 * grids. Undo works on whole stream snapshots: the present state is saved and exchanged for a
 * stored one, which is then loaded back.
 */
#include "CLumetraPanel.h"

#include "CFGridSelection.h"
#include "CMemoryController.h"
#include "CStreamUndo.h"
#include "UFGrid.h"
#include "USettingsText.h"
#include "UUnitConvert.h"

#include <algorithm>
#include <cstring>

namespace {

const qelTypes::VRect kDefaultRect{0, 0, 100, 100};

double Centimetres(double pixels, double resolution)
{
    return UUnitConvert::Convert(pixels, resolution, 0, UUnitConvert::kPixels, UUnitConvert::kCentimetres);
}

} // namespace

// --- Construction -----------------------------------------------------------------

void CLumetraPanel::_init(CMemoryController* controller, double resolution, void* owner)
{
    SetMark(0);
    _controller = controller;
    _owner = owner;
    _visible = 1;
    _name = NString();
    _mask = NString();
    _maskNo = -1;
    _shadows = NString("ShadowsImage");
    _shadowsNo = -1;
    _brightness = _contrast = _light = 0;
    _scale = 1.0;
    _modelGrid = std::make_unique<CFGridSelection>(controller);
    _textureGrid = std::make_unique<CFGridSelection>(controller);
    _imageFile = NPath();
    _imageAreaAngle = 0;
    // Starts equal to the resolution given for the model, so grids of the same pixel size have the
    // same physical size.
    _imageAreaRes = resolution;
    _colorSpace = kRGB;
    std::memset(_color, 0xFF, sizeof _color);
    _fillMode = kFillNone;
    _visibleMode = 0;
    _groupID = 0;
    _undo = std::make_unique<CStreamUndo>(controller, kUndoDepth);
    _defaultFolder = NPath();
    _defaultFolderActive = 0;
}

// The cast selects the owner overload; a bare nullptr would be ambiguous between void* and
// CFGridSelection*.
CLumetraPanel::CLumetraPanel(CMemoryController* controller, double resolution)
    : CLumetraPanel(controller, resolution, static_cast<void*>(nullptr))
{
}

CLumetraPanel::CLumetraPanel(CMemoryController* controller, double resolution, const qelTypes::VRect& rect)
    : CLumetraPanel(controller, resolution, nullptr, rect)
{
}

CLumetraPanel::CLumetraPanel(CMemoryController* controller, double resolution, CFGridSelection* grid)
    : CLumetraPanel(controller, resolution, nullptr, grid)
{
}

CLumetraPanel::CLumetraPanel(CMemoryController* controller, double resolution, void* owner)
{
    _init(controller, resolution, owner);
    InitGrid(kDefaultRect);
}

CLumetraPanel::CLumetraPanel(CMemoryController* controller, double resolution, void* owner,
                             const qelTypes::VRect& rect)
{
    _init(controller, resolution, owner);
    InitGrid(rect);
}

CLumetraPanel::CLumetraPanel(CMemoryController* controller, double resolution, void* owner,
                             CFGridSelection* grid)
{
    _init(controller, resolution, owner);
    if (grid)
        InitGrid(grid);
    else
        InitGrid(kDefaultRect);
}

CLumetraPanel::CLumetraPanel(CLumetraPanel& source, void* owner)
{
    // The image area resolution has to be passed here because the assignment below does not carry
    // it.
    _init(source._controller, source._imageAreaRes, owner);
    InitGrid(source.GetRect());
    *this = source;
    // The assignment has just taken the source's owner, so the requested one is set afterwards.
    _owner = owner;
}

CLumetraPanel::~CLumetraPanel() = default;

CLumetraPanel& CLumetraPanel::operator=(const CLumetraPanel& other)
{
    // Self-assignment must stop here, or EmptyUndo below would throw away the panel's history.
    if (&other == this)
        return *this;
    _owner = other._owner;
    _name = other._name;
    _mask = other._mask;
    _shadows = other._shadows;
    _brightness = other._brightness;
    _contrast = other._contrast;
    _light = other._light;
    _scale = other._scale;
    _imageAreaAngle = other._imageAreaAngle;
    // Grid contents are copied into the panel's own grids, so the two panels do not share one.
    _modelGrid->CopyGridSelection(*other._modelGrid);
    _textureGrid->CopyGridSelection(*other._textureGrid);
    _imageFile = other._imageFile;
    _colorSpace = other._colorSpace;
    std::memcpy(_color, other._color, sizeof _color);
    _fillMode = other._fillMode;
    _visibleMode = other._visibleMode;
    _groupID = other._groupID;
    _defaultFolder = other._defaultFolder;
    _defaultFolderActive = other._defaultFolderActive;
    _visible = other._visible;
    EmptyUndo();
    return *this;
}

// --- Grids ------------------------------------------------------------------------

void CLumetraPanel::_set2x2(CFGridSelection& grid, double top, double left, double bottom, double right)
{
    const auto p = [](double v, double h) { return qelTypes::FPoint{static_cast<float>(v), static_cast<float>(h)}; };
    grid.Create(p(top, left), p(top, right), p(bottom, left), p(bottom, right));
}

void CLumetraPanel::InitGrid(const qelTypes::VRect& rect)
{
    _set2x2(*_modelGrid, rect.top, rect.left, rect.bottom, rect.right);
    // The texture grid has the rectangle's size with its origin at 0: top 10 and bottom 110 give 0
    // to 100. Converting to double first keeps the subtraction from overflowing an integer type.
    _set2x2(*_textureGrid, 0, 0, double(rect.bottom) - rect.top, double(rect.right) - rect.left);
}

void CLumetraPanel::InitGrid(CFGridSelection* grid)
{
    _modelGrid->CopyGridSelection(*grid);
    UFGrid::UpdateTextureGridFromGrid(_modelGrid.get(), _textureGrid.get());
}

void CLumetraPanel::SetRect(const qelTypes::VRect& rect, double scale)
{
    // Scale applies to the model grid alone: a height of 100 at scale 0.5 gives 50 model pixels
    // over 100 texture pixels.
    _set2x2(*_modelGrid, rect.top * scale, rect.left * scale, rect.bottom * scale, rect.right * scale);
    _set2x2(*_textureGrid, 0, 0, double(rect.bottom) - rect.top, double(rect.right) - rect.left);
    _imageAreaAngle = 0;
}

qelTypes::VRect CLumetraPanel::GetRect() const
{
    qelTypes::VRect r{};
    _modelGrid->RectGrid(&r);
    return r;
}

void CLumetraPanel::SetGrid(const CFGridSelection& grid)
{
    _modelGrid->CopyGridSelection(grid);
}

void CLumetraPanel::SetImageAreaGrid(const CFGridSelection& grid)
{
    _textureGrid->CopyGridSelection(grid);
}

void CLumetraPanel::OffsetGrid(int dx, int dy)
{
    // The texture grid stays put, so the panel keeps its texture area while it moves over the
    // model.
    _modelGrid->Offset(static_cast<float>(dx), static_cast<float>(dy));
}

// --- Physical sizes ---------------------------------------------------------------

double CLumetraPanel::GetGridsProportion(double resolution) const
{
    qelTypes::VRect model{}, texture{};
    _modelGrid->RectGrid(&model);
    _textureGrid->RectGrid(&texture);
    const double mw = Centimetres(double(model.right) - model.left, resolution);
    const double mh = Centimetres(double(model.bottom) - model.top, resolution);
    const double tw = Centimetres(double(texture.right) - texture.left, _imageAreaRes);
    const double th = Centimetres(double(texture.bottom) - texture.top, _imageAreaRes);
    // Averages the width and height ratios: 144 model pixels at 72 against 300 texture pixels at
    // 300 is 2; with a height ratio of 1 the result is 1.5. Both texture sides must be non-zero.
    return 0.5 * (mw / tw + mh / th);
}

double CLumetraPanel::GetMaxImageScale() const
{
    qelTypes::VRect r{};
    _textureGrid->RectGrid(&r);
    const double h = double(r.bottom) - r.top, w = double(r.right) - r.left;
    // Lets each side grow by at most 32000 pixels, and the longer side decides: 100 by 200 gives
    // 321 and 161, so 161.
    return std::min((h + 32000) / h, (w + 32000) / w);
}

double CLumetraPanel::GetMaxImageRealScale(double resolution) const
{
    // Divides out the proportion that ApplyImageRealScale multiplies in, so the result is a rate
    // and not a pixel factor.
    return GetMaxImageScale() / GetGridsProportion(resolution);
}

void CLumetraPanel::ApplyImageScale(double factor)
{
    qelTypes::VRect r{};
    _textureGrid->RectGrid(&r);
    const float h = static_cast<float>(double(r.bottom) - r.top);
    const float w = static_cast<float>(double(r.right) - r.left);
    const qelTypes::FPoint origin{static_cast<float>(r.top), static_cast<float>(r.left)};
    const qelTypes::FPoint extent{h, w};
    // ProportionPoint is given the growth of the sides, not the factor: 1.5 on a height of 100
    // passes 50, and a factor of 1 passes 0.
    const qelTypes::FPoint change{static_cast<float>(factor * h - h), static_cast<float>(factor * w - w)};
    int rows = 0, columns = 0;
    _textureGrid->GetNumOfPoints(&rows, &columns);
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < rows; ++i)
            _textureGrid->ProportionPoint(i, j, origin, extent, change);
}

void CLumetraPanel::ApplyImageRealScale(double resolution, double rate)
{
    // The proportion is measured afresh from the current texture grid, so applying the same rate
    // again does not compound. At rate 2 the first call leaves a proportion of 0.5, and 0.5 x 2
    // makes the next factor 1, apart from rounding.
    ApplyImageScale(GetGridsProportion(resolution) * rate);
}

void CLumetraPanel::SetImageAreaRes(double resolution, bool rescale)
{
    // Without rescale only the number changes, so the same texture pixels then stand for a
    // different physical size.
    if (rescale && resolution != _imageAreaRes) {
        qelTypes::VRect r{};
        _textureGrid->RectGrid(&r);
        const double w = double(r.right) - r.left, h = double(r.bottom) - r.top;
        // Goes through centimetres at the old resolution and back at the new one, which keeps the
        // physical size: 100 pixels at 72 become 200 at 144.
        const auto again = [&](double pixels) {
            return UUnitConvert::Convert(Centimetres(pixels, _imageAreaRes), resolution, 0,
                                         UUnitConvert::kCentimetres, UUnitConvert::kPixels);
        };
        const double w2 = again(w), h2 = again(h);
        const qelTypes::FPoint origin{static_cast<float>(r.top), static_cast<float>(r.left)};
        const qelTypes::FPoint extent{static_cast<float>(h), static_cast<float>(w)};
        const qelTypes::FPoint change{static_cast<float>(h2 - h), static_cast<float>(w2 - w)};
        int rows = 0, columns = 0;
        _textureGrid->GetNumOfPoints(&rows, &columns);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                _textureGrid->ProportionPoint(i, j, origin, extent, change);
        // Bounds are read again because scaling may have moved them; a left or top edge below 0 is
        // brought back to 0.
        _textureGrid->RectGrid(&r);
        if (r.left < 0)
            _textureGrid->Offset(static_cast<float>(-double(r.left)), 0.f);
        if (r.top < 0)
            _textureGrid->Offset(0.f, static_cast<float>(-double(r.top)));
    }
    // Stored last, since the conversion above still needs the old resolution.
    _imageAreaRes = resolution;
}

// --- Names, levels, colour, image file ------------------------------------------

void CLumetraPanel::SetName(const char* text)
{
    _name = USettingsText::Limited(text ? text : "", kNameBytes);
}

void CLumetraPanel::SetMask(const char* text)
{
    _mask = USettingsText::Limited(text ? text : "", kNameBytes);
}

void CLumetraPanel::SetShadows(const char* text)
{
    _shadows = USettingsText::Limited(text ? text : "", kNameBytes);
}

void CLumetraPanel::GetName(char* buffer, size_t size) const
{
    USettingsText::CopyOut(_name, buffer, size);
}

void CLumetraPanel::GetMask(char* buffer, size_t size) const
{
    USettingsText::CopyOut(_mask, buffer, size);
}

void CLumetraPanel::GetShadows(char* buffer, size_t size) const
{
    USettingsText::CopyOut(_shadows, buffer, size);
}

int16_t CLumetraPanel::GetLevel() const
{
    // Integer division drops the odd step: brightness 25 gives level 62, and setting 62 gives 24
    // back.
    return static_cast<int16_t>((_brightness + 100) / 2);
}

void CLumetraPanel::SetLevel(int16_t level)
{
    _brightness = static_cast<int16_t>(2 * level - 100);
}

int16_t CLumetraPanel::GetColor(uint8_t* bytes, int16_t* space) const
{
    if (bytes)
        std::memcpy(bytes, _color, sizeof _color);
    if (space)
        *space = _colorSpace;
    return _colorSpace;
}

void CLumetraPanel::SetColor(const uint8_t* bytes, int16_t space)
{
    if (bytes)
        std::memcpy(_color, bytes, sizeof _color);
    _colorSpace = space;
}

int16_t CLumetraPanel::GetImageFile(NString* path) const
{
    if (path)
        *path = _imageFile;
    return 0;
}

int16_t CLumetraPanel::SetImageFile(const NString& path)
{
    _imageFile = NPath(path);
    return 0;
}

int16_t CLumetraPanel::DeleteImageFile()
{
    _imageFile = NPath();
    if (_fillMode == kFillImage)
        _fillMode = kFillNone;
    return 0;
}

// --- Undo -------------------------------------------------------------------------

int16_t CLumetraPanel::_snapshot(char** handle)
{
    // Blocks come from the undo store's controller, the same one that later frees them. On success
    // the caller owns the block; on failure nothing is left allocated and *handle is unchanged.
    CMemoryController* memory = _undo->GetMemoryController();
    const uint32_t size = GetStreamSize();
    char* block = memory ? memory->Alloc(static_cast<int>(size)) : nullptr;
    char* bytes = block ? memory->Lock(block, 0) : nullptr;
    if (!bytes) {
        if (block)
            memory->Release(block);
        return kNoMemory;
    }
    const int16_t code = SaveToStream(bytes);
    memory->Unlock(block);
    if (code != 0) {
        memory->Release(block);
        return code;
    }
    *handle = block;
    return 0;
}

// Consumes the handle: it is released whether or not the lock or the load succeeds.
int16_t CLumetraPanel::_restore(char* handle)
{
    CMemoryController* memory = _undo->GetMemoryController();
    const char* bytes = memory->Lock(handle, 0);
    int16_t code = kNoMemory;
    if (bytes) {
        code = LoadFromStream(bytes, static_cast<long>(memory->GetSize(handle)));
        memory->Unlock(handle);
    }
    memory->Release(handle);
    return code;
}

int16_t CLumetraPanel::SaveState(uint8_t)
{
    char* block = nullptr;
    if (const int16_t code = _snapshot(&block))
        return code;
    // The undo store owns the block once AddUndo answers 0; otherwise it is still this method's to
    // release.
    if (_undo->AddUndo(block, 1) != 0) {
        _undo->GetMemoryController()->Release(block);
        return kNoMemory;
    }
    return 0;
}

void CLumetraPanel::RemoveState()
{
    _undo->RemoveUndo();
}

int16_t CLumetraPanel::_step(bool undo)
{
    if (!(undo ? CanUndo() : CanRedo()))
        return 1;
    // The present state is saved first because loading the stored one overwrites it; handed over
    // in the exchange, it lets the opposite step come back here.
    char* present = nullptr;
    if (_snapshot(&present) != 0)
        return kNoMemory;
    char* taken = nullptr;
    const int16_t code = undo ? _undo->DoUndo(present, &taken) : _undo->DoRedo(present, &taken);
    if (code != 0 || !taken) {
        _undo->GetMemoryController()->Release(present);
        return kNoMemory;
    }
    return _restore(taken);
}

int16_t CLumetraPanel::DoUndo()
{
    return _step(true);
}

int16_t CLumetraPanel::DoRedo()
{
    return _step(false);
}

void CLumetraPanel::EmptyUndo()
{
    _undo->Empty();
}

bool CLumetraPanel::CanUndo()
{
    return _undo->CanUndo();
}

bool CLumetraPanel::CanRedo()
{
    return _undo->CanRedo();
}
