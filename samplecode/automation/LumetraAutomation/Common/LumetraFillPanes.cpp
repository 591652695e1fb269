/*
 * Applies the user's fill choices to the current panel and its group, from the mode radios and the
 * colour swatch. Each pane holds its own pointer to the current panel, replaced by
 * lumetramsg::kCurrentPanel, and does nothing to a panel while that pointer is null. In the
 * swatch, a click passes through Notify to the picker, whose tried colours come back through
 * ListenToMessage and reach the panel by NotifyPushMessage. The swatch's colour, space and profile
 * are therefore overwritten while the picker is open, and Notify keeps copies for a cancel.
 */
#include "LumetraFillPanes.h"

#include "CLumetraPanel.h"
#include "LumetraMessages.h"
#include "LumetraPanelGroup.h"
#include "UColor32.h"
#include "UPSColorPickerDialog.h"
#include "qelADMTracker.h"

#include <algorithm>
#include <cstring>

// ---- radios ----

LumetraFillRadioBPane::LumetraFillRadioBPane(qelADMItemSuite& suite, IADMItem item, bool state, int16_t mode,
                                             int32_t message, void* userData)
    : RadioButtonPane(suite, item, state, userData), _mode(mode), _message(message)
{
    ChangeMessage(int(kMsgCheck), message);
}

void LumetraFillRadioBPane::NotifyCheckMessage(bool state)
{
    if (!state || !_panel || _panel->GetFillMode() == _mode)
        return;
    _panel->SetFillMode(_mode);
    // The members take the mode before anything is announced, so listeners find the whole group in
    // step. The radio's own message below goes out whether or not there was a group change to
    // announce.
    if (ForEachGroupMember(_panel, [&](CLumetraPanel* member) { member->SetFillMode(_mode); }))
        Announce(lumetramsg::kPanelChanged, nullptr);
    uint8_t on = 1;
    Announce(_message, &on);
}

void LumetraFillRadioBPane::ListenToMessage(int32_t message, void* data)
{
    if (message != lumetramsg::kCurrentPanel) {
        RadioButtonPane::ListenToMessage(message, data);
        return;
    }
    _panel = static_cast<CLumetraPanel*>(data);
    // The item is set directly, not through NotifyCheckMessage, so showing a panel's mode does not
    // write it back. With a null panel the radio keeps its last look.
    if (_panel && GetItemRef())
        Suite().SetBooleanValue(GetItemRef(), _panel->GetFillMode() == _mode ? 1 : 0);
}

// ---- colour swatch ----

LumetraFillColorPreviewPane::LumetraFillColorPreviewPane(qelADMItemSuite& suite, IADMItem item,
                                                         const char* profileName, void* userData)
    : ColorPane(suite, item, userData)
{
    // The bounded length check reads at most 257 characters: a name of 256 is taken, a longer one
    // leaves the profile empty.
    if (profileName && strnlen(profileName, 257) < 257)
        _profile = profileName;
}

void LumetraFillColorPreviewPane::_draw()
{
    if (!GetItemRef())
        return;
    // SetColor is given a writable buffer, so it gets a copy and _profile keeps its value.
    std::string profile = _profile;
    SetColor(_colour, _space, profile.data(), nullptr, nullptr);
}

void LumetraFillColorPreviewPane::_announceColour()
{
    TPixel pixel{};
    pixel.version = 2;
    // The record points at the swatch's own bytes and is itself a local, so both are meant for use
    // during the Announce call.
    pixel.colour = _colour;
    pixel.space = _space;
    std::memcpy(pixel.channels, qelTypes::kNormalPlaneMap.data(),
                std::min(sizeof pixel.channels, sizeof(int16_t) * qelTypes::kNormalPlaneMap.size()));
    pixel.reserved = 0;
    // At most kProfileSize - 1 characters are copied; the record was zeroed, so a name cut short
    // still ends in a null.
    std::strncpy(pixel.profile, _profile.c_str(), TPixel::kProfileSize - 1);
    pixel.depth = 8;
    Announce(kMsgColour, &pixel);
}

void LumetraFillColorPreviewPane::UpdateFillColor()
{
    if (!_panel)
        return;
    _panel->SetFillMode(2);
    _panel->SetColor(_colour, _space);
    if (ForEachGroupMember(_panel, [&](CLumetraPanel* member) {
            member->SetColor(_colour, _space);
            member->SetFillMode(2);
        }))
        Announce(lumetramsg::kPanelChanged, nullptr);
}

// Puts back the mode alone; the colour is written separately by Notify.
void LumetraFillColorPreviewPane::RestoreFillColor(int16_t mode)
{
    if (!_panel)
        return;
    _panel->SetFillMode(mode);
    if (ForEachGroupMember(_panel, [&](CLumetraPanel* member) { member->SetFillMode(mode); }))
        Announce(lumetramsg::kPanelChanged, nullptr);
}

// Runs for the first click and again for each colour tried in the picker. The panel is updated
// before the announcements, so listeners that read it find the new colour.
void LumetraFillColorPreviewPane::NotifyPushMessage()
{
    _draw();
    UpdateFillColor();
    _announceColour();
    uint8_t on = 1;
    Announce(17405, &on);
}

short LumetraFillColorPreviewPane::PickColor()
{
    std::string profile = _profile;
    // Widens the buffer to 256 characters so that a longer name can be written back; on
    // acceptance, c_str() cuts the padding off at the first null.
    profile.resize(256);
    unsigned char colour[4];
    std::memcpy(colour, _colour, 4);
    short space = _space;
    const short result = UPSColorPickerDialog::PickColor(colour, &space, profile.data(), nullptr, this, nullptr,
                                                         nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr);
    if (result == 0) {
        std::memcpy(_colour, colour, 4);
        _space = space;
        _profile = profile.c_str();
    }
    return result;
}

void LumetraFillColorPreviewPane::Notify(IADMNotifier notifier)
{
    qelADMNotifierSuite2 n;
    if (!n.IsNotifierType(notifier, "ADM User Changed Notifier") || !_panel)
        return;
    // These copies must be taken before UpdateFillColor, which sets mode 2, and before the picker
    // opens, since tried colours replace _colour and _space.
    uint8_t keptColour[4];
    std::memcpy(keptColour, _colour, 4);
    const int16_t keptSpace = _space;
    const std::string keptProfile = _profile;
    const int16_t keptMode = _panel->GetFillMode();

    UpdateFillColor();
    NotifyPushMessage();
    if (PickColor() != 0) {
        // The fields go back first because SetColor, _draw and _announceColour below all read
        // them.
        std::memcpy(_colour, keptColour, 4);
        _space = keptSpace;
        _profile = keptProfile;
        RestoreFillColor(keptMode);
        uint8_t on = 1;
        // The message must name the radio of the restored mode: a panel that had mode 1 announces
        // 17406, which undoes the 17405 sent when the click began.
        Announce(keptMode == 0 ? 17404 : keptMode == 1 ? 17406 : 17405, &on);
        _panel->SetColor(_colour, _space);
        ForEachGroupMember(_panel, [&](CLumetraPanel* member) { member->SetColor(_colour, _space); });
        _draw();
        _announceColour();
    } else {
        _draw();
        UpdateFillColor();
        _announceColour();
    }
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

bool LumetraFillColorPreviewPane::BytesFromPick(const TPixel& pick, uint8_t bytes[4])
{
    if (!pick.colour)
        return false;
    if (pick.version < 4 || pick.depth == 8) {
        std::memcpy(bytes, pick.colour, 4);
        return true;
    }
    if (pick.depth == 32) {
        UColor32::Color32ToColor(static_cast<const float*>(pick.colour), bytes, pick.space);
        return true;
    }
    if (pick.depth != 16)
        return false;
    const auto* c = static_cast<const uint16_t*>(pick.colour);
    auto high = [](uint16_t v) { return uint8_t(v >> 8); };
    switch (pick.space) {
    case 0:
        // Three channels are written and the fourth byte keeps what the caller put there. High
        // bytes are taken, so 0xABCD becomes 0xAB.
        for (int i = 0; i < 3; ++i)
            bytes[i] = high(c[i]);
        break;
    case 1:
        // The hue comes in degrees: scaled as the 8-bit picker scales it,
        // never wrapped past a byte.
        bytes[0] = uint8_t(std::min<uint32_t>(255, uint32_t(c[0]) * 255 / 359));
        bytes[1] = high(c[1]);
        bytes[2] = high(c[2]);
        break;
    case 3: {
        // The a and b channels can be negative and are read as signed: 0 gives 12800 / 100 = 128,
        // -12800 gives 0, and 12800 gives 256, clamped to 255.
        const auto* s = static_cast<const int16_t*>(pick.colour);
        bytes[0] = uint8_t(std::clamp(int32_t(c[0]) * 255 / 10000, 0, 255));
        bytes[1] = uint8_t(std::clamp((int32_t(s[1]) + 12800) / 100, 0, 255));
        bytes[2] = uint8_t(std::clamp((int32_t(s[2]) + 12800) / 100, 0, 255));
        break;
    }
    case 4:
        // Ink is turned into lightness: K 0 gives 255, 2500 gives 255 - 63 = 192, 10000 gives 0.
        // The other three bytes are left alone.
        bytes[0] = uint8_t(255 - std::clamp(int32_t(c[0]) * 255 / 10000, 0, 255));
        break;
    default:
        for (int i = 0; i < 4; ++i)
            bytes[i] = high(c[i]);
        break;
    }
    return true;
}

void LumetraFillColorPreviewPane::ListenToMessage(int32_t message, void* data)
{
    if (message == lumetramsg::kCurrentPanel) {
        _panel = static_cast<CLumetraPanel*>(data);
        if (!_panel)
            return;
        _panel->GetColor(_colour, &_space);
        _draw();
        return;
    }
    if (message == kMsgPickerColour) {
        const auto* pick = static_cast<const TPixel*>(data);
        if (!pick)
            return;
        uint8_t bytes[4];
        // Starts from the current colour because some spaces fill fewer than four bytes; without
        // this the rest would be uninitialised.
        std::memcpy(bytes, _colour, 4);
        if (!BytesFromPick(*pick, bytes))
            return; // a depth the swatch cannot read: the colour stays
        std::memcpy(_colour, bytes, 4);
        _space = pick->space;
        NotifyPushMessage();
        return;
    }
    ColorPane::ListenToMessage(message, data);
}
