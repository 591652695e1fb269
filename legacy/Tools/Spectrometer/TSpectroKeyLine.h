#pragma once

// The result line an instrument of the SpectroBridge library prints when its
// button is pressed, gathered character by character and read.
//
// A line ends with a carriage return (kept in the line). It grows to at most
// kMaxBytes; a longer one is damaged: its characters are dropped up to its
// carriage return and it is never reported. A line not finished when the
// channel runs dry goes on with the next characters.
//
// Reading: the text in upper case, split at every underscore, blank and tab
// (empty pieces kept). A piece holding "LAB=" starts the three Lab values:
// the next three pieces are L*, a* and b*; a piece holding "SPECTRAL" starts
// the spectral values, which are skipped to the end. A piece that is not a
// number reads as 0. Components the line does not give keep their values;
// the fourth is never written.

#include <cstddef>
#include <string>
#include <string_view>

class TSpectroKeyLine {
public:
    static constexpr std::size_t kMaxBytes = 4096;

    // Takes one character; true when it ended a line that is now complete.
    bool take(char c);
    // Starts over with an empty line.
    void clear();
    const std::string& text() const { return _text; }
    bool complete() const { return _complete; }

    // Reads the Lab values of a line into components 0 to 2.
    static void Read(std::string_view line, float* components);

private:
    std::string _text;
    bool _complete = false;
    bool _damaged = false;
};
