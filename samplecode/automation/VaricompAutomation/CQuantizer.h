#pragma once

// CQuantizer: the dominant colours of RGB pixels, found with an octree that
// is kept across calls, so one quantiser gathers the colours of many
// rectangles. A pixel descends one level a bit of its red, green and blue
// (most significant first) down to `colour bits` levels; a leaf is one
// colour and sums the pixels that reached it. Whenever the tree holds more
// leaves than the reduction threshold (max(maximum colours, 16)) the newest
// node of the deepest level that still has children is folded into a leaf.
//
// A run of equal pixels (in scan order, across row ends, masked-out pixels
// not counted) adds one to its leaf, so the counts are runs, not pixels.
//
// Palette entries are four bytes: blue, green, red and the alpha average
// (the pixels enter with alpha 0). Leaf order is depth first, children in
// index order.

#include "qelTypes.h"

#include <cstdint>

class CQuantizer {
public:
    // One palette entry: blue, green, red, alpha average.
    struct TRGBQuad {
        uint8_t blue, green, red, reserved;
    };

    // `colourBits` above 8 counts as 8.
    CQuantizer(uint32_t maxColours, uint32_t colourBits);
    CQuantizer(const CQuantizer&) = delete;
    CQuantizer& operator=(const CQuantizer&) = delete;
    virtual ~CQuantizer();

    // Adds the pixels of `rect` (block coordinates; planes 0, 1, 2 read as
    // red, green and blue) to the tree. A block without data, fewer than
    // three planes or a rectangle outside the block adds nothing and
    // answers false.
    bool ProcessImage(const qelTypes::TImageRect& image, const qelTypes::VRect& rect);
    uint32_t GetColorCount() const { return _leafCount; }
    // Writes the leaves in leaf order at entries[index] on, advancing
    // `index`; `counts` (may be null) receives each leaf's pixel count at
    // the same place. The caller gives room for GetColorCount() entries
    // from the index on.
    void GetPalette(TRGBQuad* entries, uint32_t& index, uint64_t* counts) const;
    // The final colour table, min(GetColorCount(), maximum colours) entries
    // (the caller gives room for the maximum): the leaves in leaf order,
    // or, for at most 15 colours and more leaves than that, consecutive
    // leaves merged into their pixel-weighted averages.
    void SetColorTable(TRGBQuad* entries) const;
    // The packed index of pixel (x, y) for 1, 4 or 8 bits an index (0 for
    // any other count).
    static uint32_t GetPixelIndex(int32_t x, int32_t y, uint32_t bits, int64_t rowBytes, const uint8_t* data);

    uint32_t GetMaxColors() const { return _maxColours; }
    uint32_t GetColorBits() const { return _colourBits; }
    uint32_t GetThreshold() const { return _threshold; }

private:
    struct TNode {
        int32_t leaf;
        uint64_t pixelCount;
        uint64_t red, green, blue, alpha;
        TNode* children[8];
        TNode* nextReducible;
    };

    void AddColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // Folds one node; false when no node is left to fold.
    bool ReduceTree();
    TNode* CreateNode(uint32_t level);
    static void GetPaletteColors(const TNode* node, TRGBQuad* entries, uint32_t& index, uint64_t* counts);
    static void DeleteTree(TNode*& node);

    TNode* _root = nullptr;
    uint32_t _leafCount = 0;
    TNode* _reducible[9] = {};
    uint32_t _threshold;
    uint32_t _maxColours;
    uint32_t _colourBits;
};
