#pragma once

// ColorLibrarySpaceBtnPane: the colour-space button of a colour library view
// group. Its menu shows and changes the shown library's colour model:
//   0 RGB, 1 CMYK, 2 Lab, 3 RGB ink setting, 4 CMYK ink setting (the space
//   codes 0, 2, 3, 0x4000, 0x4002), 6 "8 " and 7 "32 " bits (16-bit
//   libraries check 8), 9 colour fields to gradient fields, 10 back,
//   12 assign a profile, 13 convert to a profile; 5, 8 and 11 separate.
//
// 17435 (the record container or null) brings the button up to date: null
// disables it; a container enables it, checks the space and depth of the
// table's fields (the last colour or gradient field decides the space; an
// enabled ink setting found among the ink schemes overrides it) and
// enables the entries: none of 0-4, 6, 7, 9, 10, 12, 13 while the library
// is locked by a password, else 0-4, 6, 7, 12, 13, with 9 only for a table
// of colour fields and 10 only for one of gradient fields.
//
// A chosen space or depth is confirmed by a question (string 16262) and
// sent as 17951 (low 16 bits the current space's code, high 16 the new
// one's) or 17953 (a 16-bit depth); 9 and 10 after question 16263 send
// 17421 or 17422; 12 sends 17950 with the current space's 16-bit code and
// 13 sends 17951 with the current code in both halves. The checked space
// follows the next 17435, not the choice. A library whose fields are of
// another space (HSB, grey, HSL, XYZ) has no checked space; its entries 12
// and 13 carry the RGB code 0.

#include "MenuButtonPanes.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>

class ColorLibrarySpaceBtnPane : public PictureMenuButtonPane {
public:
    static constexpr long kStrSpaces[5] = {16100, 16101, 16102, 16235, 16236};
    static constexpr long kStrBits = 16955, kStrToGradient = 16103, kStrToColor = 16104, kStrAssign = 16105,
                          kStrConvert = 16106, kStrAskSpace = 16262, kStrAskKind = 16263;
    static constexpr int kEntryCount = 14;

    ColorLibrarySpaceBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                             void* userData = nullptr);
    ~ColorLibrarySpaceBtnPane() override;

    ItemPane* Clone() override;
    using PictureMenuButtonPane::Copy;
    virtual void Copy(ColorLibrarySpaceBtnPane* source);
    void ListenToMessage(int32_t message, void* data) override;
    // Carries out the chosen entry (the user's choice in the menu).
    void NotifyMenuMessage(int index) override;
    virtual void FillMenu();

    // The host code of a space entry (0 for none).
    static int16_t SpaceCode(int entry);
    int32_t SpaceEntry() const { return _spaceEntry; }
    int32_t DepthEntry() const { return _depthEntry; }
    int32_t ColorKind() const { return _kind; }
    bool ButtonEnabled() const { return _enabled; }
    bool EntryEnabled(int index);
    bool EntryChecked(int index);

    SPPluginRef mPlugin = nullptr;

protected:
    int Init() override;
    // The yes-or-no question of the string; 1 for yes.
    virtual int Ask(long stringID);

private:
    void _update(void* container);
    void _enableButton(bool on);
    void _enableEntry(int index, bool on);
    void _checkEntry(int index, bool on);
    void _checkSpace();

    int32_t _spaceEntry = -1;
    int32_t _depthEntry = 6;
    int32_t _kind = -1;
    bool _enabled = false;
    int _normalID, _pressedID, _disabledID;
};
