#pragma once

// ColorButtonPane: the rapport preview's guide colour button. It draws its
// colour (three 16-bit components) inside a one-pixel frame in the skin's
// colour part 11 and announces the colour (18042, the three components) once
// when first drawn and after every click. A click opens the host's colour
// picker on the colour's high bytes as 8-bit RGB; a picked component c is
// stored as c x 256. A cancelled or failed pick keeps the colour, which is
// still announced.

#include "ItemADMPane.h"

#include <cstdint>

class ColorButtonPane : public ItemADMPane {
public:
    static constexpr int32_t kMsgColor = 18042;

    ColorButtonPane(qelADMItemSuite& suite, IADMItem item, const ADMRGBColor& colour, void* userData = nullptr);
    ~ColorButtonPane() override;

    ItemPane* Clone() override;
    virtual void NotifyPushMessage();
    using ItemADMPane::Copy;
    virtual void Copy(ColorButtonPane* source);
    // Stores the colour, redraws the item and announces the colour.
    virtual void SetColor(const ADMRGBColor& colour);
    virtual void GetColor(ADMRGBColor* colour) const;

    // The picker's answer for a colour: the 8-bit components it opens on.
    static void HighBytes(const ADMRGBColor& colour, unsigned char rgb[3]);

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;
    void Notify(IADMNotifier notifier) override;

private:
    ADMRGBColor _colour;
    bool _firstDraw = true;
};
