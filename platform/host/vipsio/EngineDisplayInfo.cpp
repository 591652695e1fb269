/*
 * Finds the extra channels' display records in a run of resource blocks and lays them onto the
 * given channels by position. Both block kinds go through one loop, since a start offset and a
 * stride are all that set them apart there. Each record's colour is converted by a helper that can
 * decline, while opacity and kind are read directly. Channels beyond the last complete record keep
 * what they had.
 */
#include "EngineDisplayInfo.h"

#include "QelPsdLib.h"
#include "qelsdk/SPTypes.h"

#include <algorithm>
#include <cstdint>

namespace qelhost {

namespace {

// High byte first, whatever the machine's order: bytes 1 and 2 give 258.
uint16_t get16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

// The record's colour as the host's colour object; false for a space the
// host has no colour class for.
bool colourOf(uint16_t space, const uint8_t* c, uint32_t& cls, Descriptor& colour)
{
    const auto component = [c](int i) { return get16(c + 2 * i); };
    // Built aside, so a declined space leaves the caller's colour untouched.
    Descriptor made;
    switch (space) {
    case 0: // 0 to 65535 a component
        cls = FourCC("RGBC");
        // 257 maps the full range onto 0 to 255 exactly: 65535 / 257 = 255.
        made.put(FourCC("Rd  "), Item::real(component(0) / 257.0));
        made.put(FourCC("Grn "), Item::real(component(1) / 257.0));
        made.put(FourCC("Bl  "), Item::real(component(2) / 257.0));
        break;
    case 1: // hue 0 to 65535 a turn, saturation and brightness 0 to 65535
        cls = FourCC("HSBC");
        // Divided by 65536, not 65535, so a full turn is never reached: 32768 gives 180 degrees.
        made.put(FourCC("H   "), Item::real(component(0) * 360.0 / 65536.0));
        made.put(FourCC("Strt"), Item::real(component(1) * 100.0 / 65535.0));
        made.put(FourCC("Brgh"), Item::real(component(2) * 100.0 / 65535.0));
        break;
    case 2: // 0 is full ink, 65535 none
        cls = FourCC("CMYC");
        made.put(FourCC("Cyn "), Item::real((65535 - component(0)) * 100.0 / 65535.0));
        made.put(FourCC("Mgnt"), Item::real((65535 - component(1)) * 100.0 / 65535.0));
        made.put(FourCC("Ylw "), Item::real((65535 - component(2)) * 100.0 / 65535.0));
        made.put(FourCC("Blck"), Item::real((65535 - component(3)) * 100.0 / 65535.0));
        break;
    case 7: // lightness 0 to 10000, a and b signed hundredths
        cls = FourCC("LbCl");
        made.put(FourCC("Lmnc"), Item::real(component(0) / 100.0));
        // The cast restores the sign: 65336 reads as -200 and gives -2.0.
        made.put(FourCC("A   "), Item::real(int16_t(component(1)) / 100.0));
        made.put(FourCC("B   "), Item::real(int16_t(component(2)) / 100.0));
        break;
    case 8: // 0 to 10000 of black
        cls = FourCC("Grsc");
        made.put(FourCC("Gry "), Item::real(component(0) / 100.0));
        break;
    default:
        return false;
    }
    colour = std::move(made);
    return true;
}

} // namespace

void applyDisplayInfo(const void* blocks, size_t length, std::vector<AlphaChannel>& alphas)
{
    if (!blocks)
        return;
    void* data = nullptr;
    size_t size = 0;
    size_t first = 0, stride = 0;
    // A first block too short for its version word also falls through to the second.
    if (_psdGetFromRsrcPtr(blocks, length, QelFourCC("8BIM"), 1077, &data, &size) == 0 && data && size >= 4) {
        first = 4, stride = 13;
    } else if (_psdGetFromRsrcPtr(blocks, length, QelFourCC("8BIM"), 1007, &data, &size) == 0 && data) {
        first = 0, stride = 14;
    } else {
        return;
    }
    const auto* p = static_cast<const uint8_t*>(data);
    // Testing `at <= size` first keeps the unsigned subtraction from wrapping. Thirteen bytes
    // suffice at either stride, so a last record without its padding still counts.
    for (size_t i = 0, at = first; i < alphas.size() && at <= size && size - at >= 13; ++i, at += stride) {
        const uint8_t* record = p + at;
        AlphaChannel& a = alphas[i];
        uint32_t cls = 0;
        Descriptor colour;
        if (colourOf(get16(record), record + 2, cls, colour)) {
            a.colorClass = cls;
            a.color = std::move(colour);
        }
        a.opacity = std::min<int32_t>(get16(record + 10), 100);
        switch (record[12]) {
        case 0:
            a.colorIndicates = FourCC("SlcA");
            break;
        case 1:
            a.colorIndicates = FourCC("MskA");
            break;
        case 2:
            a.colorIndicates = FourCC("Spot");
            break;
        default:
            break;
        }
    }
}

} // namespace qelhost
