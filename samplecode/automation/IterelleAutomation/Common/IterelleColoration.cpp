// The preview coloration of a document's channels: one coloration item a
// channel of the source list, with the channel's display colour as an RGB
// gradient in the RGB working profile, its opacity and blend, behind them a
// white background item; and the colour filter prepared for it. The
// channel-visibility counters decide which channels show.

#include "IterelleRepeat.h"

#include "RapportReportXML.h"

#include "qelCMM.h"
#include "qelColor.h"

#include <cmath>
#include <string>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    // The array reference accepts only a literal of four characters plus its terminator, and
    // constexpr lets the result serve as a case label.
    return FourCC(s);
}

constexpr int32 kNoMemory = -108;

long RoundHalfAway(double x)
{
    return std::lround(x); // halves away from zero
}

uint8_t LowByte(int16_t component)
{
    // Wraps instead of clamping: 300 gives 44 and -1 gives 255.
    return uint8_t(uint16_t(component) & 0xFF);
}

// The channel's display colour as 8-bit RGB, through the direct transform
// for the spaces that need a conversion; black for any other space or when
// the conversion fails.
void DisplayRGB(const TChannelInfo& c, qelCMM_Transform transform, uint8_t (&rgb)[3])
{
    // Black is set first, so a colour space without a case below simply keeps it.
    rgb[0] = rgb[1] = rgb[2] = 0;
    // Converts one pixel straight into rgb; a non-zero result puts black back, whatever the call
    // may have written.
    const auto convert = [&](const void* source, int format) {
        if (qelCMM_ConvertColors(transform, source, format, rgb, qelCMM_RGB8, 1, nullptr) != 0)
            rgb[0] = rgb[1] = rgb[2] = 0;
    };
    switch (c.colorSpace) {
    case 0:
        for (int i = 0; i < 3; ++i)
            rgb[i] = LowByte(c.color[i]);
        break;
    case 1:
    case 5: {
        // Hue runs to 359 and the other two components to 100, each stretched to a byte: hue 180
        // gives 127.86, stored as 128, and 50 percent gives 127.5, also 128.
        const uint8_t hsx[3] = {uint8_t(RoundHalfAway(double(c.color[0]) * 255 / 359)),
                                uint8_t(RoundHalfAway(double(c.color[1]) * 255 / 100)),
                                uint8_t(RoundHalfAway(double(c.color[2]) * 255 / 100))};
        convert(hsx, c.colorSpace == 1 ? qelCMM_HSB8 : qelCMM_HSL8);
        break;
    }
    case 2: {
        // The ink bytes are complemented before conversion, so 0 is passed as 255 and 255 as 0.
        const uint8_t cmyk[4] = {uint8_t(~LowByte(c.color[0])), uint8_t(~LowByte(c.color[1])),
                                 uint8_t(~LowByte(c.color[2])), uint8_t(~LowByte(c.color[3]))};
        convert(cmyk, qelCMM_CMYK8);
        break;
    }
    case 3: {
        // Lightness 0 to 100 is stretched to 0 to 255. The two signed components are shifted by
        // 128 in byte arithmetic: -128 becomes 0, 0 becomes 128 and 127 becomes 255.
        const uint8_t lab[3] = {uint8_t(RoundHalfAway(double(c.color[0]) * 255 / 100)),
                                uint8_t(LowByte(c.color[1]) - 128), uint8_t(LowByte(c.color[2]) - 128)};
        convert(lab, qelCMM_LabPS);
        break;
    }
    case 4:
        rgb[0] = rgb[1] = rgb[2] = LowByte(c.color[0]);
        break;
    case 6: {
        const float xyz[3] = {float(c.color[0]) / 255.0f, float(c.color[1]) / 255.0f,
                              float(c.color[2]) / 255.0f};
        convert(xyz, qelCMM_XYZFloat);
        break;
    }
    default:
        break;
    }
}

int32 SetAttribute(void* object, const char* key, const std::string& value)
{
    return qelColor_SetAttribute(object, key, value.c_str(), value.size());
}

} // namespace

int32_t IterelleRepeat::VisibleChannels() const
{
    // Once an error is recorded the counters report nothing visible, so callers need no error test
    // of their own.
    if (_error)
        return 0;
    int32_t n = 0;
    for (const TChannelInfo& c : _channels)
        n += c.visible ? 1 : 0;
    return n;
}

int32_t IterelleRepeat::VisibleAlphaChannels() const
{
    if (_error)
        return 0;
    int32_t n = 0;
    // hasOptions separates alpha channels from base channels, so this count and
    // VisibleBaseChannels add up to VisibleChannels.
    for (const TChannelInfo& c : _channels)
        n += c.visible && c.hasOptions ? 1 : 0;
    return n;
}

int32_t IterelleRepeat::VisibleBaseChannels(uint32) const
{
    if (_error)
        return 0;
    int32_t n = 0;
    for (const TChannelInfo& c : _channels)
        n += c.visible && !c.hasOptions ? 1 : 0;
    return n;
}

bool IterelleRepeat::VisibleAllBaseChannels(uint32 mode) const
{
    // Needed stays 0 after an error or for a mode not listed, and the answer is then true. For
    // RGBC with two base channels showing, 2 >= 3 gives false.
    int32_t needed = 0;
    if (!_error) {
        switch (mode) {
        case K("LbCF"):
        case K("LbCl"):
        case K("RGBC"):
        case K("RGBF"):
            needed = 3;
            break;
        case K("GryX"):
        case K("Gryc"):
        case K("Grys"):
            needed = 1;
            break;
        case K("CMSF"):
        case K("ECMY"):
            needed = 4;
            break;
        default:
            break;
        }
    }
    return VisibleBaseChannels(mode) >= needed;
}

void IterelleRepeat::ChannelInfo2Coloration(void** colorationOut, void** filterOut, uint32 mode,
                                            bool composite, bool transparency)
{
    *colorationOut = nullptr;
    *filterOut = nullptr;
    // Both counts cover the whole channel list and are taken before the loop, because each
    // channel's colour, opacity and blend depend on how many others show.
    const int32_t V = VisibleChannels();
    const int32_t B = VisibleBaseChannels(mode);
    // Created before the other handles, so the early return below has nothing to release; every
    // later path runs down to the close at the end.
    qelCMM_Transform transform = qelCMM_CreateDirectColorTrans(nullptr);
    if (!transform) {
        _error = -104;
        return;
    }
    void* coloration = nullptr;
    void* filter = nullptr;
    void* item = nullptr;
    // The profile name goes into attribute values: escaped, so that a name
    // with quotes or brackets can neither break nor extend the mark-up.
    const std::string profile = EncodeXMLText(_rgbProfile);
    // Keeps the first error and ignores later codes. It also returns false when _error was set
    // before this method began, which stops the work at the first check.
    const auto step = [&](int32 code) {
        if (code && !_error)
            _error = code;
        return _error == 0;
    };
    const auto made = [&](void* handle) { return step(handle ? 0 : kNoMemory); };
    // The loop body runs once; break serves as the jump to the shared clean-up below it.
    do {
        coloration = qelColor_CreateColoration("PreviewPS", 0);
        if (!made(coloration))
            break;
        if (V > 1 && composite && !step(SetAttribute(coloration, "CopySource", "Y")))
            break;
        const std::string profileInfo =
            "<ProfileInfo BlackPoint=\"D\" Intent=\"Default\" PreserveColors=\"Y\" "
            "ProfileName=\"" +
            profile + "\" Space=\"RGB\"/>";
        if (!step(qelColor_SetColorationXMLObject(coloration, "ProfileInfo", profileInfo.c_str(),
                                                  profileInfo.size())))
            break;
        // The background is appended ahead of the channels. Its number -2 cannot meet a channel's,
        // since those start at 0.
        item = qelColor_CreateColorationItem("Fondo", -2, 0);
        if (!made(item))
            break;
        const std::string white =
            "<Gradient Space=\"RGB\" UseProfile=\"N\">255,255,255@0.00;255,255,255@255.00</Gradient>";
        if (!step(qelColor_SetColorationItemXMLObject(item, "Gradient", white.c_str(), white.size())) ||
            !step(SetAttribute(item, "Method", "Disable")) ||
            !step(qelColor_AppendColorationItem(coloration, &item)))
            break;
        qelColor_DeleteColorationItem(&item);

        int32_t position = 0;
        for (const TChannelInfo& c : _channels) {
            if (_error)
                break;
            ++position;
            const bool alpha = c.hasOptions != 0;
            // With transparency the alpha channels move up by one. For three base channels and one
            // alpha, the bases get 0, 1 and 2, and the alpha gets 4 instead of 3.
            const int32_t number = alpha && transparency ? position : position - 1;
            item = qelColor_CreateColorationItem(c.name, number, 0);
            if (!made(item))
                break;
            uint8_t rgb[3] = {0, 0, 0};
            // A channel showing alone is drawn black, and so is a single visible base channel.
            // With one base and one alpha visible, V is 2 and B is 1: the base is black and the
            // alpha keeps its colour.
            const bool black = alpha ? V == 1 : (B == 1 || V == 1);
            if (!black)
                DisplayRGB(c, transform, rgb);
            const std::string gradient = "<Gradient Space=\"RGB\" ProfileName=\"" + profile +
                                         "\" UseProfile=\"Y\">" + std::to_string(int(rgb[0])) + "," +
                                         std::to_string(int(rgb[1])) + "," + std::to_string(int(rgb[2])) +
                                         "</Gradient>";
            if (!step(
                    qelColor_SetColorationItemXMLObject(item, "Gradient", gradient.c_str(), gradient.size())))
                break;
            if (V > 1 && alpha) {
                long opacity = 255;
                if (c.colorIndicates == K("Spot")) {
                    // A spot channel over two or more base channels never falls below half
                    // opacity: 40 gives 20 + 50 = 70 percent, or 178.5, stored as 179. With fewer
                    // base channels it stays at 255.
                    if (B >= 2)
                        opacity = RoundHalfAway((double(c.opacity / 2) + 50) * 255 / 100);
                } else {
                    // Other alpha channels scale linearly, so 50 percent gives 127.5, stored as
                    // 128.
                    opacity = RoundHalfAway(double(c.opacity) * 255 / 100);
                }
                if (!step(SetAttribute(item, "Opacity", std::to_string(opacity))) ||
                    !step(SetAttribute(item, "Method", B < 2 ? "Multiply" : "Pigment")))
                    break;
            }
            // Visible alpha channels need no attribute here. Visible base channels are switched
            // off in composite mode, and hidden channels are switched off unless the flat-curve
            // case applies.
            if (c.visible) {
                if (!alpha && composite && !step(SetAttribute(item, "Visible", "N")))
                    break;
            } else if (!alpha && !composite && V > 1 && (mode == K("RGBF") || mode == K("RGBC")) && B > 1) {
                // A hidden colour channel of an RGB image still takes part,
                // flat, so that it adds nothing while the others show.
                const std::string curve = "<Curve Active=\"Y\">0,0;255,0</Curve>";
                if (!step(qelColor_SetColorationItemXMLObject(item, "Curve", curve.c_str(), curve.size())))
                    break;
            } else if (!step(SetAttribute(item, "Visible", "N"))) {
                break;
            }
            if (!step(qelColor_AppendColorationItem(coloration, &item)))
                break;
            qelColor_DeleteColorationItem(&item);
        }
        // A break inside the channel loop leaves only that loop, so the error is tested again
        // before the filter is built.
        if (_error)
            break;
        filter = qelColor_CreateFilter();
        if (!made(filter))
            break;
        step(qelColor_PrepareFilter(filter, coloration, nullptr, 1, 8, 0, 1));
    } while (false);
    // Catches an item whose set-up or append was interrupted by a break.
    if (item)
        qelColor_DeleteColorationItem(&item);
    // On failure neither handle is kept; on success both pass to the caller, since nothing here
    // releases them.
    if (_error) {
        if (filter)
            qelColor_DeleteFilter(&filter);
        if (coloration)
            qelColor_DeleteColoration(&coloration);
    }
    *colorationOut = coloration;
    *filterOut = filter;
    qelCMM_CloseTransform(&transform, nullptr);
}
