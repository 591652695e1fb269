#pragma once

// The hue strip beside the hue curve of the HSL and HSB editors: a hue
// spectrum picture (256 units wide in the drawer's scale) rolled so that
// the hue of the selected separation's base colour sits where the hue
// curve has its centre, drawn twice so that it wraps around, with the
// padlock of the hue curve (SepCurveLockPane). The picture's 256 units
// are drawn across the strip's inner width.
//
// The hue offset is (H + 128) mod 255 of the base colour's 8-bit hue, 128
// for a grey; it starts at 0. 16113 and 16122 set it from a separation
// (none keeps it) and redraw; 16163 attaches the hue curve of an 'sHSB' or
// 'sHSL' filter, none for other kinds.

#include "SepCurveLockPane.h"

#include <cstdint>

class SepSpectrumPane : public SepCurveLockPane {
public:
    static constexpr int32_t kMsgSeparationSelected = 16113, kMsgColorBaseChanged = 16122,
                             kMsgFilterSelected = 16163;

    SepSpectrumPane(qelADMItemSuite& suite, IADMItem item, long pictureID, ADMIconRef locked,
                    ADMIconRef unlocked, void* userData = nullptr);
    ~SepSpectrumPane() override;

    void ListenToMessage(int32_t message, void* data) override;
    int GetOffset() const { return _offset; }
    long PictureID() const { return _picture; }
    // Where the two copies of the picture start (h, in the drawer's units)
    // in an inner area from `left` to `right` rolled by `offset`.
    static void PicturePlaces(int left, int right, int offset, int& first, int& second);

protected:
    void Draw(IADMDrawer drawer) override;

private:
    long _picture;
    int _offset = 0;
};
