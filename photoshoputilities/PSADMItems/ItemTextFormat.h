#pragma once

// Formatted texts written into dialog items: a size in a measure unit (with
// its value in pixels or in repeats beside it), a resolution, a percentage
// and a boolean, each with its word from the plug-in's strings; the title
// of a group with its separator line; and a text shortened to fit its item,
// in the middle or at the ends of two parts.
//
// Sizes are in pixels with the document's resolution (pixels per inch) and
// the repeat size (pixels); units are UUnitConvert's (0 pixels .. 6
// repeats), each with its word in string 17000 + unit; resolutions per
// inch (0) or per centimetre (1), words 17010 + unit; true and false are
// 17045 and 17046. Numbers are the dialog manager's value texts with the
// given decimals (trailing zeros dropped). Composite texts go to the item
// as UTF-8 with the byte-order mark; the percentage goes without it.
//
// The crops measure through the item's best width and stop when the text
// fits, or when nothing is left to cut: the middle crop when its cut would
// reach the start of the text or no longer shortens it, the end crop when
// a prefix would become empty; neither takes more steps than the text has
// characters. The item then shows the shortest crop it reached.

#include "ADMHandles.h"
#include "qelADMItem.h"

#include <string>

// What the formatting needs of an item; the item form of each function
// goes through ADMItemTextTarget.
class ItemTextTarget {
public:
    virtual ~ItemTextTarget() = default;
    virtual void SetText(const std::string& text) = 0;
    // The plug-in's string id, entry 1, at most 255 bytes of UTF-8.
    virtual std::string String(int id) = 0;
    virtual ADMPoint BestSize() = 0; // height vertical, width horizontal
    virtual ADMRect LocalRect() = 0;
    virtual void SetLocalRect(const ADMRect& rect) = 0;
    virtual ADMRect BoundsRect() = 0;
    virtual void SetBoundsRect(const ADMRect& rect) = 0;
    virtual void SetFont(ADMFont font) = 0;
};

class ADMItemTextTarget : public ItemTextTarget {
public:
    ADMItemTextTarget(qelADMItemSuite& suite, IADMItem item) : _suite(suite), _item(item) {}
    void SetText(const std::string& text) override;
    std::string String(int id) override;
    ADMPoint BestSize() override;
    ADMRect LocalRect() override;
    void SetLocalRect(const ADMRect& rect) override;
    ADMRect BoundsRect() override;
    void SetBoundsRect(const ADMRect& rect) override;
    void SetFont(ADMFont font) override;

private:
    qelADMItemSuite& _suite;
    IADMItem _item;
};

// The value text of the dialog manager: the decimals, trailing zeros dropped.
std::string FormatItemValue(double value, int decimals);

void SetTextSizeUnits(ItemTextTarget& item, double pixels, double resolution, double repeat, short unit,
                      int decimals);
void SetTextSizePixelesUnits(ItemTextTarget& item, double pixels, double resolution, double repeat,
                             short unit, int decimals);
void SetTextSizeUnitsRepeats(ItemTextTarget& item, double pixels, double resolution, double repeat,
                             short unit, int decimals, int repeatDecimals);
void SetTextResolutionUnits(ItemTextTarget& item, double resolution, short unit, int decimals);
void SetTextPrecentage(ItemTextTarget& item, double value, int decimals);
void SetTextBoolean(ItemTextTarget& item, bool value);
void SetTextTitleGroupStyle(ItemTextTarget& item);
void SetTextTitleGroupStyleWithSeparator(ItemTextTarget& title, ItemTextTarget& separator);
// The text: UTF-8 when it begins with the byte-order mark, else Mac Roman.
void SetTextMiddleCrop(ItemTextTarget& item, const char* text);
void SetTextRightCrop(ItemTextTarget& item, const char* first, const char* separator, const char* second);

// The same over a dialog-manager item.
void SetTextSizeUnits(qelADMItemSuite& suite, IADMItem item, double pixels, double resolution, double repeat,
                      short unit, int decimals);
void SetTextSizePixelesUnits(qelADMItemSuite& suite, IADMItem item, double pixels, double resolution,
                             double repeat, short unit, int decimals);
void SetTextSizeUnitsRepeats(qelADMItemSuite& suite, IADMItem item, double pixels, double resolution,
                             double repeat, short unit, int decimals, int repeatDecimals);
void SetTextResolutionUnits(qelADMItemSuite& suite, IADMItem item, double resolution, short unit,
                            int decimals);
void SetTextPrecentage(qelADMItemSuite& suite, IADMItem item, double value, int decimals);
void SetTextBoolean(qelADMItemSuite& suite, IADMItem item, bool value);
void SetTextTitleGroupStyle(qelADMItemSuite& suite, IADMItem item);
void SetTextTitleGroupStyleWithSeparator(qelADMItemSuite& suite, IADMItem title, IADMItem separator);
void SetTextMiddleCrop(qelADMItemSuite& suite, IADMItem item, const char* text);
void SetTextRightCrop(qelADMItemSuite& suite, IADMItem item, const char* first, const char* separator,
                      const char* second);
