/*
 * Builds a colour palette with an octree: a colour walks down from the root by one bit of red,
 * green and blue a level and adds to the sums of the leaf it ends in. When the leaves outnumber
 * the threshold, the deepest inner nodes are folded into leaves, which bounds the tree while
 * pixels stream in. The palette is read afterwards from the leaves' averages, so SetColorTable
 * follows ProcessImage. Growing and folding share the leaf count and the per-level lists of
 * foldable nodes, which must change together with the tree.
 */
#include "CQuantizer.h"

#include "CSeparationIF.h"

#include <algorithm>
#include <vector>

// The tree may hold 16 leaves even when fewer colours are wanted; SetColorTable merges them later.
// The depth stops at 8, the bits of a channel byte, which keeps AddColor's shift from going
// negative.
CQuantizer::CQuantizer(uint32_t maxColours, uint32_t colourBits)
    : _threshold(std::max<uint32_t>(maxColours, 16)), _maxColours(maxColours),
      _colourBits(std::min<uint32_t>(colourBits, 8))
{
}

CQuantizer::~CQuantizer()
{
    DeleteTree(_root);
}

bool CQuantizer::ProcessImage(const qelTypes::TImageRect& image, const qelTypes::VRect& rect)
{
    if (!image.data || int(image.hiPlane) - image.loPlane + 1 < 3)
        return false;
    // Rectangles are in the block's own coordinates, from its first byte.
    const int64_t height = int64_t(image.bounds.bottom) - image.bounds.top;
    const int64_t width = int64_t(image.bounds.right) - image.bounds.left;
    if (rect.top < 0 || rect.left < 0 || rect.bottom > height || rect.right > width)
        return false;
    const auto* mask = static_cast<const CSeparationIF::TPixelMask*>(image.masks);
    if (mask && !mask->maskData)
        mask = nullptr;
    const int64_t p = image.planeBytes;
    bool havePrevious = false;
    uint8_t previous[3] = {0, 0, 0};
    for (int64_t y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* in = static_cast<const uint8_t*>(image.data) + y * image.rowBytes + rect.left * image.colBytes;
        // The mask is addressed by its own steps, as in the separation
        // filters' pass.
        const uint8_t* e =
            mask ? mask->maskData + y * int64_t(mask->rowBytes) + rect.left * int64_t(mask->colBytes) : nullptr;
        for (int64_t x = rect.left; x < rect.right; ++x, in += image.colBytes) {
            if (e) {
                const uint8_t m = *e;
                e += mask->colBytes;
                if (m == 0)
                    continue;
            }
            const uint8_t r = in[0], g = in[p], b = in[2 * p];
            // A repeated colour is added once, so leaf counts weigh runs, not pixels: A A B A adds
            // A twice and B once. The comparison carries across row ends and masked pixels.
            if (havePrevious && r == previous[0] && g == previous[1] && b == previous[2])
                continue;
            havePrevious = true;
            previous[0] = r;
            previous[1] = g;
            previous[2] = b;
            AddColor(r, g, b, 0);
            // One fold may not be enough: a node with a single child becomes a leaf and loses one,
            // which leaves the count unchanged.
            while (_leafCount > _threshold && ReduceTree()) {
            }
        }
    }
    return true;
}

CQuantizer::TNode* CQuantizer::CreateNode(uint32_t level)
{
    auto* node = new TNode{};
    if (level == _colourBits) {
        node->leaf = 1;
        ++_leafCount;
    } else {
        node->nextReducible = _reducible[level];
        _reducible[level] = node;
    }
    return node;
}

void CQuantizer::AddColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    TNode** slot = &_root;
    for (uint32_t level = 0;; ++level) {
        if (!*slot)
            *slot = CreateNode(level);
        TNode* node = *slot;
        if (node->leaf) {
            node->pixelCount += 1;
            node->red += red;
            node->green += green;
            node->blue += blue;
            node->alpha += alpha;
            return;
        }
        const int shift = 7 - int(level);
        // Red gives the high bit of the child number. For 200, 100, 50 the top bits are 1, 0, 0,
        // so level 0 takes child 4; the next bits 1, 1, 0 take child 6.
        const int child = (((red >> shift) & 1) << 2) | (((green >> shift) & 1) << 1) | ((blue >> shift) & 1);
        slot = &node->children[child];
    }
}

bool CQuantizer::ReduceTree()
{
    int level = int(_colourBits) - 1;
    while (level >= 1 && !_reducible[level])
        --level;
    // The root is folded last; when it is not in the list either, the false answer ends the
    // caller's loop.
    if (level < 1)
        level = 0;
    TNode* node = _reducible[level];
    if (!node)
        return false;
    _reducible[level] = node->nextReducible;
    node->nextReducible = nullptr;
    uint32_t children = 0;
    for (TNode*& child : node->children) {
        if (!child)
            continue;
        // An inner node's own sums are zero until this point, since AddColor adds to leaves only.
        node->pixelCount += child->pixelCount;
        node->red += child->red;
        node->green += child->green;
        node->blue += child->blue;
        node->alpha += child->alpha;
        ++children;
        // The deepest level is folded first, so every child is a leaf.
        DeleteTree(child);
    }
    node->leaf = 1;
    // The node counts as a leaf and its children no longer do: 17 leaves with three children
    // folded leave 15.
    _leafCount = _leafCount + 1 - children;
    return true;
}

void CQuantizer::GetPaletteColors(const TNode* node, TRGBQuad* entries, uint32_t& index, uint64_t* counts)
{
    if (!node)
        return;
    if (node->leaf) {
        const uint64_t n = node->pixelCount ? node->pixelCount : 1;
        entries[index] = TRGBQuad{uint8_t(node->blue / n), uint8_t(node->green / n), uint8_t(node->red / n),
                                  uint8_t(node->alpha / n)};
        if (counts)
            counts[index] = node->pixelCount;
        ++index;
        return;
    }
    // Visiting children in order puts leaves of the same branch side by side, which the grouping
    // in SetColorTable relies on.
    for (const TNode* child : node->children)
        GetPaletteColors(child, entries, index, counts);
}

void CQuantizer::GetPalette(TRGBQuad* entries, uint32_t& index, uint64_t* counts) const
{
    if (_root)
        GetPaletteColors(_root, entries, index, counts);
}

void CQuantizer::SetColorTable(TRGBQuad* entries) const
{
    uint32_t index = 0;
    if (_maxColours > 15) {
        GetPalette(entries, index, nullptr);
        return;
    }
    const uint32_t n = _leafCount;
    std::vector<TRGBQuad> leaves(n);
    std::vector<uint64_t> counts(n);
    GetPalette(leaves.data(), index, counts.data());
    const uint32_t c = _maxColours;
    if (n <= c) {
        std::copy(leaves.begin(), leaves.begin() + index, entries);
        return;
    }
    // Splits the leaves into c consecutive groups and averages each by its counts. With n = 16 and
    // c = 3 the groups are 0 to 4, 5 to 9 and 10 to 15; as n exceeds c, no group is empty.
    for (uint32_t i = 0; i < c; ++i) {
        uint64_t sum[4] = {0, 0, 0, 0}, total = 0;
        for (uint64_t j = uint64_t(n) * i / c; j < uint64_t(n) * (i + 1) / c; ++j) {
            sum[0] += uint64_t(leaves[j].blue) * counts[j];
            sum[1] += uint64_t(leaves[j].green) * counts[j];
            sum[2] += uint64_t(leaves[j].red) * counts[j];
            sum[3] += uint64_t(leaves[j].reserved) * counts[j];
            total += counts[j];
        }
        if (total == 0)
            total = 1;
        entries[i] = TRGBQuad{uint8_t(sum[0] / total), uint8_t(sum[1] / total), uint8_t(sum[2] / total),
                              uint8_t(sum[3] / total)};
    }
}

uint32_t CQuantizer::GetPixelIndex(int32_t x, int32_t y, uint32_t bits, int64_t rowBytes, const uint8_t* data)
{
    if (!data || x < 0 || y < 0)
        return 0;
    const uint8_t* row = data + int64_t(y) * rowBytes;
    switch (bits) {
    case 8:
        return row[x];
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
        return (row[x / 8] >> (7 - (x % 8))) & 1;
    case 4:
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
        return 0;
    }
}

// Clears the caller's pointer as well, so a folded node's child slots end up null. The leaf count
// is left to the caller.
void CQuantizer::DeleteTree(TNode*& node)
{
    if (!node)
        return;
    for (TNode*& child : node->children)
        DeleteTree(child);
    delete node;
    node = nullptr;
}
