#pragma once

// WColorLayoutFillFromColoration: the coloration a colour layout sheet
// presents, with the marks of its items, the two fillers that put it into a
// layout (the sheet's and the mask's), and the colour space, name and handle
// of its profile. It decides which items take part in a sheet and how the
// body is arranged in rows and columns.
//
// Item marks: 4 the item is disabled (its "Method" is "Disable", any letter
// case), 8 the item is hidden from the drawing of the body. The background
// item is the one whose "ChannelNo" is -2, taken to be item 0 when counting.
// The item 2147483647 stands for every item.
//
// The coloration must outlive the wrapper; the profile handle taken from it
// is held until the wrapper goes.

#include "NString.h"

#include <cstdint>

class CLayoutFillFromNColoration;
class CLayoutFillMaskFromNColoration;
class NColoration;
class NColorationMarked;

class WColorLayoutFillFromColoration {
public:
    static constexpr int kAllItems = 2147483647;
    static constexpr uint64_t kDisabledMark = 4;
    static constexpr uint64_t kHiddenMark = 8;

    WColorLayoutFillFromColoration();
    WColorLayoutFillFromColoration(const WColorLayoutFillFromColoration&) = delete;
    WColorLayoutFillFromColoration& operator=(const WColorLayoutFillFromColoration&) = delete;
    virtual ~WColorLayoutFillFromColoration();

    virtual int16_t SetColoration(NColoration* coloration);
    // Null until a coloration is set.
    virtual NColorationMarked* GetContainer();
    virtual CLayoutFillFromNColoration* GetLayoutFiller();
    virtual CLayoutFillMaskFromNColoration* GetMaskFiller();
    // Host colour-space code of the profile: 0 RGB, 2 CMYK, 3 Lab, ...
    virtual int16_t GetColorSpace();
    virtual const char* GetColorProfileName();
    virtual void* GetColorProfileAddr();
    virtual uint8_t GetPreserveColors();
    virtual int GetColorRenderingIntent();
    virtual uint8_t GetColorBPC();
    virtual bool HaveBackground();
    virtual int CountItems(uint8_t activeOnly, uint8_t noBackground);
    virtual int GetRows(uint8_t horizontal, uint8_t activeOnly, uint8_t noBackground);
    virtual int GetColumns(uint8_t horizontal, uint8_t activeOnly, uint8_t noBackground);
    virtual bool TestItemBit(int item, uint64_t bits);
    virtual int MarkItemBit(int item, uint64_t bits);
    virtual int UnmarkItemBit(int item, uint64_t bits);
    // Shows again (unmarks 8) every item with ink levels; the item count.
    virtual int RestoreItemBits();
    // Hides (marks 8) what a sheet must not draw: on the colour sheet
    // (allItems 0) the items printed with their ink levels, on the mask
    // (allItems 1) every other item; nothing hides for ink levels when
    // specialColor is set or the ink setting is off.
    virtual int16_t DoParameters(int specialColor, int allItems);

    virtual void InitLayoutFillFromColoration();
    virtual void DisposeLayoutFillFromColoration();

private:
    bool _hasInkLevels(int item) const;
    void _closeProfile();

    NColoration* _coloration = nullptr;
    int16_t _space = 0;
    NString _profileName;
    void* _profile = nullptr;
    uint8_t _preserve = 0;
    int _intent = -1;
    uint8_t _bpc = 255;
    NColorationMarked* _container = nullptr;
    CLayoutFillFromNColoration* _layoutFiller = nullptr;
    CLayoutFillMaskFromNColoration* _maskFiller = nullptr;
};
