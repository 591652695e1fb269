#pragma once

// CPIGridTextureComponent: edits the texture grid of the current simulation
// panel (its image-area lattice, texture pixels) on the texture preview,
// where the lattice is drawn turned by the panel's image-area angle A
// (degrees) about the top-left corner (T, L) of its bounding box. Arrow
// mode drags whole border lines of the lattice (a row by a point of its
// first or last column, a column by a point of its first or last row, both
// by a corner), each kept between its neighbours less one screen pixel:
// a step that would leave the limits is not taken. Move shifts the
// lattice; rotate changes A (the points stay); scale stretches the lattice
// about (T, L), the drag read in the lattice's own frame.
//
// A click without motion asks the numbers (offset at the panel's texture
// resolution, the angle A itself, the two factors) when it lies inside
// the lattice as drawn: turned by A about (T, L). The scale click is
// tested at A too, the angle the user sees, not at the scale gesture's
// reference angle 360 - A.
//
// A change is announced by one broadcast of the change message with the
// panel, the component's own listening off. A lattice without width or
// height is not stretched (its factor would divide by zero).

#include "CPIGridEditComponent.h"

class CLumetraData;

class CPIGridTextureComponent : public CPIGridEditComponent {
public:
    static constexpr int64_t kNoLimit = 32000;

    CPIGridTextureComponent(SPPluginRef plugin, CMemoryController* controller);
    ~CPIGridTextureComponent() override;

    int16_t Draw(const VRect* area, double scale, int view, void* drawer, void* item, void* data) override;

    int32_t TrackArrow(const VRect* area, double scale, int view, unsigned char* passOn,
                       unsigned char* cursor, void* tracker, void* item, void* data) override;
    int32_t TrackMove(const VRect* area, double scale, int view, unsigned char* passOn, unsigned char* cursor,
                      void* tracker, void* item, void* data) override;
    int32_t TrackRotate(const VRect* area, double scale, int view, unsigned char* passOn,
                        unsigned char* cursor, void* tracker, void* item, void* data) override;
    int32_t TrackScale(const VRect* area, double scale, int view, unsigned char* passOn,
                       unsigned char* cursor, void* tracker, void* item, void* data) override;

    void InitGridTextureComponent(SPPluginRef plugin);
    void DisposeGridTextureComponent();
    void SetContainer(CLumetraData* data) { _container = data; }
    CLumetraData* GetContainer() const { return _container; }

    int64_t GetSelectedRow() const { return _selectedRow; }
    int64_t GetSelectedColumn() const { return _selectedColumn; }
    // Lowest v, highest v, lowest h, highest h.
    void GetLimits(int64_t limits[4]) const;

protected:
    CFGridSelection* _gridOf(CLumetraPanel* panel) const override;
    void _announceChange(double scale, int view) override;
    bool _clickDialog(double scale, int view, void* tracker) override;

private:
    double _angle() const;
    void _announce();
    void _takeBox();
    bool _clickInside() const;
    void _selectBorder(int row, int column, double scale);

    CLumetraData* _container = nullptr;
    float _height = 0, _width = 0;
    float _originV = 0, _originH = 0;
    double _startAngle = 0;
    double _referenceAngle = 0;
    int64_t _selectedRow = -1, _selectedColumn = -1;
    int64_t _lowV = -kNoLimit, _highV = kNoLimit, _lowH = -kNoLimit, _highH = kNoLimit;
    double _sine = 0, _cosine = 1;
};
