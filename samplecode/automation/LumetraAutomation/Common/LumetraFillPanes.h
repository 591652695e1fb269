#pragma once

// The texture tab's fill panes of the current simulation panel: three radio
// buttons for the fill mode (none 0 announcing 17404, image 1 with 17406,
// colour 2 with 17405) and the colour swatch. Every change made to the
// current panel is made on its group members too (ForEachGroupMember),
// which is then announced once as 17400 with null. 17213 (a panel, or
// null) makes a panel current and shows its fill without changing it.
//
// Radios: switched on by the user with a mode the panel does not have yet,
// the radio sets it and announces its own message with a byte 1 (the tab
// then switches the two others off); a radio switched off, or on with the
// panel's own mode, changes and announces nothing. Exclusivity is the
// tab's: a radio never turns the others off itself.
//
// Colour swatch: four colour bytes (255 at start) in a colour space (0 RGB,
// 1 HSB, 2 CMYK, 3 Lab, 4 grey, 5 HSL, 6 XYZ) drawn through the document's
// profile. A click sets fill mode 2 at once, opens the colour picker (the
// colours the user tries arrive as 18302 and are applied live) and keeps
// the picked colour, or on cancel restores the colour and the fill mode
// the panel had before. It announces 17408 with the colour record (TPixel,
// version 2) and 17405 with a byte 1.

#include "ColorPixel.h"
#include "ColorSwatchPanes.h"
#include "TogglePanes.h"

#include <cstdint>
#include <string>

class CLumetraPanel;

class LumetraFillRadioBPane : public RadioButtonPane {
public:
    LumetraFillRadioBPane(qelADMItemSuite& suite, IADMItem item, bool state, int16_t mode, int32_t message,
                          void* userData);

    void NotifyCheckMessage(bool state) override;
    void ListenToMessage(int32_t message, void* data) override;

    CLumetraPanel* GetPanel() const { return _panel; }
    int16_t Mode() const { return _mode; }
    int32_t Message() const { return _message; }

private:
    int16_t _mode;
    int32_t _message;
    CLumetraPanel* _panel = nullptr;
};

class LumetraFillNoneRadioBPane : public LumetraFillRadioBPane {
public:
    static constexpr int32_t kMsg = 17404;
    LumetraFillNoneRadioBPane(qelADMItemSuite& suite, IADMItem item, bool state, void* userData = nullptr)
        : LumetraFillRadioBPane(suite, item, state, 0, kMsg, userData)
    {
    }
};

class LumetraFillImageRadioBPane : public LumetraFillRadioBPane {
public:
    static constexpr int32_t kMsg = 17406;
    LumetraFillImageRadioBPane(qelADMItemSuite& suite, IADMItem item, bool state, void* userData = nullptr)
        : LumetraFillRadioBPane(suite, item, state, 1, kMsg, userData)
    {
    }
};

class LumetraFillColorRadioBPane : public LumetraFillRadioBPane {
public:
    static constexpr int32_t kMsg = 17405;
    LumetraFillColorRadioBPane(qelADMItemSuite& suite, IADMItem item, bool state, void* userData = nullptr)
        : LumetraFillRadioBPane(suite, item, state, 2, kMsg, userData)
    {
    }
};

class LumetraFillColorPreviewPane : public ColorPane {
public:
    static constexpr int32_t kMsgColour = 17408;
    static constexpr int32_t kMsgPickerColour = 18302;

    LumetraFillColorPreviewPane(qelADMItemSuite& suite, IADMItem item, const char* profileName,
                                void* userData = nullptr);

    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;
    virtual void UpdateFillColor();
    virtual void RestoreFillColor(int16_t mode);

    // A picked colour as the swatch's four bytes: depth 8 (or a record
    // below version 4) as they are, 32 through the float conversion, 16 by
    // space (RGB and the other spaces the high bytes, Lab L x 255 / 10000
    // and (a or b + 12800) / 100, grey 255 - K x 255 / 10000, HSB the hue in
    // degrees x 255 / 359 and the high bytes of saturation and brightness).
    // False for any other depth: nothing is taken.
    static bool BytesFromPick(const TPixel& pick, uint8_t bytes[4]);

    const uint8_t* Colour() const { return _colour; }
    int16_t Space() const { return _space; }
    const std::string& ProfileName() const { return _profile; }
    CLumetraPanel* GetPanel() const { return _panel; }

protected:
    void Notify(IADMNotifier notifier) override;
    // The picker over the swatch's colour: 0 when the user accepted.
    virtual short PickColor();

private:
    void _draw();
    void _announceColour();

    uint8_t _colour[4] = {255, 255, 255, 255};
    int16_t _space = 0;
    std::string _profile;
    CLumetraPanel* _panel = nullptr;
};
