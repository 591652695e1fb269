#pragma once

// An item's information as a field stream (CStreamData), the form the
// colour-library data flavour carries. Every entry is a field of its type
// code and key whose data is the value text with a terminating zero; then
// come the item's colours: "Color" (type 142, the XML text of its first
// colour), "Gradient" (143, the XML text of its gradient), "Profile" (90,
// 256 bytes of empty text) and, for a channel printed with ink levels,
// "InkLevels" (92, 256 bytes, the levels as length-prefixed text); a
// "Channel" field (type 19, 33 bytes) closes the stream. The room of the
// stream counts "InkLevels" whenever the channel uses ink levels, also when
// the text could not be made; the header gives the length used. Reading takes the
// text back by type: 2 as "Y" or "N", 4, 5 and 8 to 11 as integers of their
// range, 12 and 13 as numbers with two decimals, any other type as it
// stands. A field without a terminating zero inside its data, or whose text
// does not read as its type, is left out; so are the fields that carry the
// item's own colours ("Profile", "Color", "Gradient" of their types and
// sizes, and the colour, gradient and ink-level fields written here). A stream written here ends with a mark field ("__TextValues",
// type 0); the type codes of a stream without it, an older one, are
// renumbered by their data size first (6 to 28).

#include <string>
#include <vector>

class NInformation;

class UInformationFields {
public:
    UInformationFields() = delete;

    // The colour fields of an item, as the writer adds them.
    struct TItemColours {
        std::string colorXML;
        std::string gradientXML;
        // The channel uses ink levels; `inkLevels` holds their text when it
        // could be made (`haveInkLevels`).
        bool usesInkLevels = false;
        bool haveInkLevels = false;
        std::string inkLevels;
    };
    static constexpr int kColorType = 142;
    static constexpr int kGradientType = 143;
    static constexpr int kProfileType = 90;
    static constexpr int kInkLevelsType = 92;

    static std::vector<char> Write(const NInformation& information, const std::string& channelName);
    static std::vector<char> Write(const NInformation& information, const TItemColours& colours,
                                   const std::string& channelName);
    // Adds the fields' values to the information; the stream's own length
    // (its header) is held to `length`.
    static void Read(const char* stream, long length, NInformation& information);
    // The type a field of an older stream stands for.
    static int Renumber(int type, unsigned size);
    // The value text of a field's data, or false when it is left out.
    static bool TextOf(int type, const char* data, unsigned size, std::string& out);
};
