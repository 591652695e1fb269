#pragma once

// The information line of the simulation dialog: two measured lengths with
// their unit names, as "<label 1> <length> <unit>    <label 2> <length>
// <unit>", a length of 0 shown as " -- ", lengths with 3 decimals. Labels
// and unit names are entry 1 of the plug-in's string lists (16030 and 16031
// the labels, 17000 + unit the unit names), each cut to 255 bytes at a
// character boundary. The text is UTF-8 led by the byte-order mark.

#include <cstdint>
#include <functional>
#include <string>

// The record of message 17310.
struct TLumetraLengths {
    double first;
    int32_t firstUnit;
    double second;
    int32_t secondUnit;
    double resolution; // kept with the record, not shown
};

namespace lumetrainfo {

constexpr int32_t kFirstLabel = 16030;
constexpr int32_t kSecondLabel = 16031;
constexpr int32_t kUnitNames = 17000;
constexpr size_t kStringBytes = 256;

// Entry 1 of a string list.
using TStringOf = std::function<std::string(int32_t listId)>;
// A length with 3 decimals.
using TNumberOf = std::function<std::string(float value)>;

// The bytes cut to at most maxBytes, never inside a UTF-8 character.
std::string CutUtf8(std::string text, size_t maxBytes);

std::string Build(const TLumetraLengths& lengths, const TStringOf& stringOf, const TNumberOf& numberOf);

} // namespace lumetrainfo
