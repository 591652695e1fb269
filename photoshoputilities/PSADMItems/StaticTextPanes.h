#pragma once

// Two panes over static-text items. StaticTextPane draws the item's text in
// the skin's text colour (part 29) with the dialog manager's font 2, one
// line centred vertically and aligned by the item's justification (0 left,
// 1 centre, 2 right; any other value given to the pane draws no text),
// optionally framed in
// part 11; message 18041 (a zero-terminated text) sets the text.
//
// StaticTextColorValuePane shows the component values of a colour through a
// layout colour item in a chosen composition (colour space -1 the colour's
// own, 0..6 RGB, HSB, CMYK, Lab, gray, HSL, XYZ) and arrangement (side by
// side or stacked), drawn through the pane's picture at the screen's
// resolution. It follows the colour panes' colour message (18250, a
// TPixel) and takes a composition by message 18251 (a 16-bit space).

#include "ItemADMPane.h"

#include <cstdint>

class CLayoutFieldItem;
class CLayoutFilterColorItem;
class NOffscreen;

// Draws a layout field of the pane's size in the skin's text colour (part
// 29) through a picture at the screen's resolution, kept in `picture` while
// its size and resolution stay the same, into the pane's item; nothing is
// drawn when no picture can be made.
void DrawLayoutFieldThroughPicture(ItemADMPane& pane, ItemADMOffscreen& offscreen, CLayoutFieldItem& field,
                                   NOffscreen*& picture, IADMDrawer drawer);

class StaticTextPane : public ItemADMPane {
public:
    static constexpr int32_t kMsgSetText = 18041;

    StaticTextPane(qelADMItemSuite& suite, IADMItem item, ADMFont font, ADMJustify justify, bool framed,
                   void* userData = nullptr);
    ~StaticTextPane() override;

    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(StaticTextPane* other);
    virtual void ChangeMessage(int oldID, int newID);
    void ListenToMessage(int32_t message, void* data) override;

    // The rectangle the text is drawn in: the local rectangle less these.
    void SetTextMargins(int16_t top, int16_t left, int16_t bottom, int16_t right)
    {
        _marginTop = top;
        _marginLeft = left;
        _marginBottom = bottom;
        _marginRight = right;
    }
    bool Framed() const { return _framed; }

protected:
    void Draw(IADMDrawer drawer) override;

private:
    bool _framed;
    // The justification given: the dialog manager keeps only 0..2 on its
    // items, so a value outside them is remembered here.
    ADMJustify _justify;
    int16_t _marginTop = 0, _marginLeft = 0, _marginBottom = 0, _marginRight = 0;
    int64_t _msgOffset = kMsgOffset;
    int64_t _msgInflate = kMsgInflate;
    int64_t _msgSetText = kMsgSetText;
};

class StaticTextColorValuePane : public ItemADMPane {
public:
    static constexpr int32_t kMsgColour = 18250;
    static constexpr int32_t kMsgComposition = 18251;

    StaticTextColorValuePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~StaticTextColorValuePane() override;

    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(StaticTextColorValuePane* other);
    // -1 to 6; any other space is not taken.
    virtual void SetColorSpace(short space);
    virtual short GetColorSpace() { return _space; }
    virtual void SetArrange(bool sideBySide);
    virtual bool GetArrange() { return _arrange; }
    virtual void ChangeMessage(int oldID, int newID);
    void ListenToMessage(int32_t message, void* data) override;

    CLayoutFilterColorItem& LayoutItem() { return *_item; }
    // The picture of the last draw (null before it).
    NOffscreen* Picture() { return _picture; }

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;

private:
    CLayoutFilterColorItem* _item;
    short _space = -1;
    bool _arrange = true;
    bool _needsInit = true;
    NOffscreen* _picture = nullptr;
    int64_t _msgOffset = kMsgOffset;
    int64_t _msgInflate = kMsgInflate;
    int64_t _msgColour = kMsgColour;
    int64_t _msgComposition = kMsgComposition;
};
