#pragma once

// ColorLibraryCountSTextPane: the count line of a colour library view group,
// "%d/%d/%d - %s/%d (%s)": the table's records, those shown, those selected
// (among the shown), the colour space and depth and the profile of the
// shown library. Without a profile the " (%s)" part is left out, without a
// space text too the " - %s/%d" part.
//
// 17435 (the record container or null) recounts and reads the colour
// information; 17436 recounts only; 17433 (a signed 32-bit change) adds to
// the selected count without a recount. A null container, or one without a
// colour table, shows 0/0/0 with depth 8 and no texts.
//
// The space text comes from the table's colour fields (the last RGB, CMYK
// or Lab field decides), overridden by an enabled ink setting found among
// the ink schemes ("Generic RGB Inkset" or "Generic CMYK Inkset" for the
// profile when the library embeds none). The profile text is the embedded
// profile's description when it is at most 255 bytes. Texts and the line
// are held in 256-byte buffers: at most 255 bytes, cut at a character
// boundary.

#include "StaticTextPanes.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>

class ColorLibraryCountSTextPane : public StaticTextPane {
public:
    static constexpr long kStrRGB = 17068, kStrCMYK = 17069, kStrLab = 17074;
    static constexpr long kStrRGBInk = 16235, kStrCMYKInk = 16236;

    ColorLibraryCountSTextPane(qelADMItemSuite& suite, IADMItem item, ADMFont font, ADMJustify justify,
                               unsigned char truncate, SPPluginRef plugin, void* userData = nullptr);
    ~ColorLibraryCountSTextPane() override;

    ItemPane* Clone() override;
    using StaticTextPane::Copy;
    virtual void Copy(ColorLibraryCountSTextPane* other);
    void ListenToMessage(int32_t message, void* data) override;

    // The line as shown (without byte-order mark).
    std::string Line() const;
    int32_t RecordCount() const { return _records; }
    int32_t ShownCount() const { return _shown; }
    int32_t SelectedCount() const { return _selected; }
    int32_t Depth() const { return _depth; }
    const char* SpaceText() const { return _spaceText; }
    const char* ProfileText() const { return _profileText; }

private:
    void _recount(void* container, bool readColorInfo);
    void _show();
    std::string _string(long id) const;

    SPPluginRef _plugin;
    unsigned char _truncate;
    int32_t _records = 0, _shown = 0, _selected = 0;
    int32_t _depth = 8;
    char _spaceText[32] = {};
    char _profileText[256] = {};
};
