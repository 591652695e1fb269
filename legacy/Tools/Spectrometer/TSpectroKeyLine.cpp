/*
 * Collects channel characters into lines ended by a carriage return and extracts Lab values from a
 * line. take reports when a line is complete; Read keeps no state and works on any text.
 */
#include "TSpectroKeyLine.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

bool TSpectroKeyLine::take(char c)
{
    // A complete line stays readable until the next character arrives.
    if (_complete) {
        _text.clear();
        _complete = false;
    }
    if (c == '\r') {
        // The end of an overlong line is swallowed, so collecting restarts cleanly with the next
        // line.
        if (_damaged) {
            _damaged = false;
            _text.clear();
            return false;
        }
        _text.push_back(c);
        _complete = true;
        return true;
    }
    if (_damaged)
        return false;
    if (_text.size() + 1 >= kMaxBytes) { // room for the carriage return
        _damaged = true;
        _text.clear();
        return false;
    }
    _text.push_back(c);
    return false;
}

void TSpectroKeyLine::clear()
{
    _text.clear();
    _complete = false;
    _damaged = false;
}

namespace {

// The leading number of a piece, 0 when it has none.
float numberOf(std::string_view piece)
{
    // strtod needs a terminated string, which a view does not guarantee.
    std::string text(piece);
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    return end == start ? 0.0f : float(value);
}

} // namespace

// "LAB= 50 1.5 -2" stores 50, 1.5 and -2. Without a LAB= piece components stays untouched.
void TSpectroKeyLine::Read(std::string_view line, float* components)
{
    std::string upper(line);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    int labStep = 0;
    long spectral = 0;
    std::size_t start = 0;
    while (start <= upper.size()) {
        std::size_t end = upper.find_first_of("_ \t", start);
        if (end == std::string::npos)
            end = upper.size();
        const std::string_view piece = std::string_view(upper).substr(start, end - start);
        if (piece.find("LAB=") != std::string_view::npos) {
            labStep = 1;
        } else if (piece.find("SPECTRAL") != std::string_view::npos) {
            spectral = 1;
        } else if (spectral != 0) {
            // Numbers after SPECTRAL are never taken as Lab.
            ++spectral;
        } else if (labStep != 0) {
            components[labStep - 1] = numberOf(piece);
            labStep = labStep == 3 ? 0 : labStep + 1;
        }
        start = end + 1;
    }
}
