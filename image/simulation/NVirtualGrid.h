#pragma once

// NVirtualGrid: a deformation grid of a simulation panel as an XML element
// holding one child "Grid" with the attributes "Rows" and "Columns" and
// "Units" (a unit name, "pixels" when written), and the points as its text:
// row after row, each "x,y" (horizontal first), the points joined by ";".
//
// In memory the grid is an NFGridSelection in whole pixels of the model
// image: a load converts the points from their unit at the given resolution
// and rounds them; the "Grid" child then leaves the data document, so the
// points are held once, and every save writes them anew. A "Grid" whose
// counts are not both positive, or that holds more than 1,000,000 points,
// gives an empty grid; points missing from the text are (0, 0), points
// beyond the counts are dropped.
//
// NVirtualModelGrid ("ModelGrid") lies over the photographed model and
// NVirtualTextureGrid ("TextureGrid") over the design; they differ in their
// element name only.

#include "NFGridSelection.h"
#include "NVirtualBaseXML.h"

class NVirtualGrid : public NVirtualBaseXML {
public:
    static constexpr long long kMaxPoints = 1000000;

    NVirtualGrid();
    NVirtualGrid(NXML& xml, double resolution);
    NVirtualGrid(const char* bytes, unsigned length, double resolution);
    NVirtualGrid(const NVirtualGrid& other);
    ~NVirtualGrid();
    NVirtualGrid& operator=(const NVirtualGrid& other);

    // Empty here; the two kinds of grid name their element.
    std::string MainKey() const override;

    using NVirtualBaseXML::SetData;
    // The element loaded with its points converted at `resolution` pixels
    // per inch.
    virtual void SetData(NXML& xml, double resolution);

    NFGridSelection* Grid() { return &_grid; }
    NFGrid* GridAddr() { return &_grid; }
    void SetGrid(NFGridSelection& grid) { _grid = grid; }

protected:
    void _init() override;
    void _save(NXML& out) override;
    void _dispose() override;
    void _copy(const NVirtualBaseXML& other) override;
    virtual void _copy(const NVirtualGrid& other);
    using NVirtualBaseXML::_load;
    virtual void _load(NXML& xml, double resolution);
    // The bytes parsed and, when they are XML, loaded through this object's
    // own operations (for the constructors of the named grids).
    void _loadBytes(const char* bytes, unsigned length, double resolution);

private:
    NFGridSelection _grid;
};

// The two named grids: NVirtualGrid under their own element name, loading
// through their own MainKey from their constructors.
template <const char* Key> class TNamedVirtualGrid : public NVirtualGrid {
public:
    TNamedVirtualGrid() = default;
    TNamedVirtualGrid(NXML& xml, double resolution) { TNamedVirtualGrid::_load(xml, resolution); }
    TNamedVirtualGrid(const char* bytes, unsigned length, double resolution)
    {
        _loadBytes(bytes, length, resolution);
    }
    std::string MainKey() const override { return Key; }
};

inline constexpr char kModelGridKey[] = "ModelGrid";
inline constexpr char kTextureGridKey[] = "TextureGrid";

class NVirtualModelGrid : public TNamedVirtualGrid<kModelGridKey> {
public:
    using TNamedVirtualGrid::TNamedVirtualGrid;
};

class NVirtualTextureGrid : public TNamedVirtualGrid<kTextureGridKey> {
public:
    using TNamedVirtualGrid::TNamedVirtualGrid;
};
