#include "SimScenario.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qelspectrosim {

namespace {

std::string_view trim(std::string_view s)
{
    const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    while (!s.empty() && !notSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && !notSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

bool number(std::string_view s, double& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool integer(std::string_view s, int& out)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool lowerEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        if (c != b[i])
            return false;
    }
    return true;
}

qelSimReading spectrum(double (*reflectance)(double nm, int index), int index)
{
    qelSimReading r{};
    r.kind = qelSimReflectance;
    for (int i = 0; i < qelSimSpectrumSamples; ++i)
        r.values[i] = std::round(reflectance(double(qelSimSpectrumFirstNm) + 10.0 * i, index) * 1e4) / 1e4;
    return r;
}

// Smooth reflectances: a base and one bell over the visible range, so the
// chart holds whites, greys and saturated colours of every hue.
double chartSpot(double nm, int k)
{
    if (k == 0)
        return 0.90;
    if (k == 1)
        return 0.03;
    if (k == 2)
        return 0.18;
    const double centre = 400.0 + (k - 3) * 15.0;
    const double width = 25.0 + (k % 3) * 15.0;
    const double d = (nm - centre) / width;
    return 0.04 + 0.82 * std::exp(-0.5 * d * d);
}

double chartPatch(double nm, int k)
{
    const double centre = 420.0 + (k % 12) * 25.0 + (k / 12) * 12.0;
    const double d = (nm - centre) / 40.0;
    return 0.06 + 0.75 * std::exp(-0.5 * d * d);
}

} // namespace

bool ValidReading(const qelSimReading& r, bool allowUnreadable)
{
    const auto within = [&](int count, double lo, double hi) {
        for (int i = 0; i < count; ++i)
            if (!std::isfinite(r.values[i]) || r.values[i] < lo || r.values[i] > hi)
                return false;
        return true;
    };
    switch (r.kind) {
    case qelSimReflectance:
        return within(qelSimSpectrumSamples, 0.0, 2.0);
    case qelSimLab:
        return within(1, 0.0, 100.0) && std::isfinite(r.values[1]) && std::isfinite(r.values[2]) &&
               std::fabs(r.values[1]) <= 128.0 && std::fabs(r.values[2]) <= 128.0;
    case qelSimEmissionRgb:
        return within(3, 0.0, 1.0);
    case qelSimUnreadable:
        return allowUnreadable;
    default:
        return false;
    }
}

bool ParseReading(std::string_view text, bool allowUnreadable, qelSimReading& out, std::string& message)
{
    const auto w = words(trim(text));
    if (w.empty()) {
        message = "empty reading";
        return false;
    }
    qelSimReading r{};
    int count = 0;
    if (lowerEquals(w[0], "spectrum")) {
        r.kind = qelSimReflectance;
        count = qelSimSpectrumSamples;
    } else if (lowerEquals(w[0], "lab")) {
        r.kind = qelSimLab;
        count = 3;
    } else if (lowerEquals(w[0], "rgb")) {
        r.kind = qelSimEmissionRgb;
        count = 3;
    } else if (lowerEquals(w[0], "unreadable") && allowUnreadable) {
        r.kind = qelSimUnreadable;
    } else {
        message = "unknown reading kind '" + std::string(w[0]) + "'";
        return false;
    }
    if (int(w.size()) != count + 1) {
        // Built by appending: GCC 12 takes a literal joined in front of a
        // temporary string (or assigned before an append) here for an
        // overlapping copy.
        message.assign(1, '\'').append(w[0]).append("' takes ").append(std::to_string(count)).append(" values");
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (!number(w[i + 1], r.values[i])) {
            message = "not a number: '" + std::string(w[i + 1]) + "'";
            return false;
        }
    if (!ValidReading(r, allowUnreadable)) {
        message = "value out of range";
        return false;
    }
    out = r;
    return true;
}

TScenario DefaultScenario()
{
    TScenario s;
    for (int k = 0; k < 24; ++k)
        s.spots.push_back(spectrum(chartSpot, k));
    for (int strip = 0; strip < 2; ++strip) {
        TStrip patches;
        for (int i = 0; i < 12; ++i)
            patches.push_back(spectrum(chartPatch, strip * 12 + i));
        s.strips.push_back(std::move(patches));
    }
    return s;
}

bool ParseScenario(std::string_view text, std::string_view section, TFailureCheck check, TScenario& out,
                   TScenarioError& error)
{
    if (text.size() > kMaxScenarioBytes) {
        error = {0, "the scenario is larger than 1 MiB"};
        return false;
    }
    TScenario s = DefaultScenario();
    bool seen = false;
    std::string current;
    int lineNo = 0;
    size_t pos = 0;
    const auto fail = [&](std::string message) {
        error = {lineNo, std::move(message)};
        return false;
    };
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return fail("unclosed section name");
            const std::string_view name = trim(line.substr(1, line.size() - 2));
            if (lowerEquals(name, "i1"))
                current = "i1";
            else if (lowerEquals(name, "spectrobridge"))
                current = "spectrobridge";
            else
                return fail("unknown section '" + std::string(name) + "'");
            if (current == section && !seen) {
                seen = true;
                s.spots.clear();
                s.strips.clear();
            }
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            return fail("expected 'key = value'");
        if (current.empty())
            return fail("a key before the first section");
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        const bool mine = current == section;
        std::string message;
        if (lowerEquals(key, "present")) {
            bool present;
            if (value == "1" || lowerEquals(value, "yes"))
                present = true;
            else if (value == "0" || lowerEquals(value, "no"))
                present = false;
            else
                return fail("present takes 1, 0, yes or no");
            if (mine)
                s.present = present;
        } else if (lowerEquals(key, "revision")) {
            if (current != "i1")
                return fail("revision belongs to [i1]");
            if (value.size() != 1 || value[0] <= ' ' || (unsigned char)value[0] > 126)
                return fail("revision takes one character");
            if (mine)
                s.revision = value[0];
        } else if (lowerEquals(key, "spot")) {
            qelSimReading r;
            if (!ParseReading(value, false, r, message))
                return fail(message);
            if (mine)
                s.spots.push_back(r);
        } else if (lowerEquals(key, "strip")) {
            TStrip strip;
            size_t from = 0;
            while (from <= value.size()) {
                size_t bar = value.find('|', from);
                if (bar == std::string_view::npos)
                    bar = value.size();
                qelSimReading r;
                if (!ParseReading(value.substr(from, bar - from), true, r, message))
                    return fail("patch " + std::to_string(strip.size()) + ": " + message);
                strip.push_back(r);
                if (strip.size() > kMaxStripPatches)
                    return fail("a strip holds at most 1000 patches");
                from = bar + 1;
            }
            if (mine)
                s.strips.push_back(std::move(strip));
        } else if (lowerEquals(key, "unreadable")) {
            int k;
            if (!integer(value, k) || k < 0 || k >= int(kMaxStripPatches))
                return fail("unreadable takes a patch index from 0 to 999");
            if (mine)
                s.unreadable = k;
        } else if (lowerEquals(key, "fail")) {
            const auto w = words(value);
            int code;
            if (w.size() != 2 || !integer(w[1], code))
                return fail("fail takes a call name and a code");
            if (mine && !check(std::string(w[0]), code))
                return fail("no failure " + std::string(w[1]) + " of a call " + std::string(w[0]));
            if (mine)
                s.failures.emplace_back(std::string(w[0]), code);
        } else if (lowerEquals(key, "press")) {
            int n;
            if (!integer(value, n) || n < 0 || n > 1000)
                return fail("press takes a count from 0 to 1000");
            if (mine)
                s.presses = n;
        } else {
            return fail("unknown key '" + std::string(key) + "'");
        }
    }
    out = std::move(s);
    return true;
}

bool ScenarioFromEnvironment(std::string_view section, TFailureCheck check, TScenario& out,
                             TScenarioError& error)
{
    const char* path = std::getenv("QEL_SPECTRO_SCENARIO");
    if (!path || !*path) {
        out = DefaultScenario();
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        text.resize(kMaxScenarioBytes + 1);
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(size_t(in.gcount()));
    }
    if (!in && !in.eof()) {
        out = DefaultScenario();
        error = {0, std::string("cannot read the scenario file ") + path};
        return false;
    }
    if (!ParseScenario(text, section, check, out, error)) {
        out = DefaultScenario();
        error.message = std::string(path) + ": " + error.message;
        return false;
    }
    return true;
}

int EnvironmentScenario(std::string_view section, const char* simulator, TFailureCheck check, TScenario& out)
{
    TScenarioError error;
    if (ScenarioFromEnvironment(section, check, out, error))
        return 0;
    std::fprintf(stderr, "%s simulator: %s (line %d); the default chart is used\n", simulator,
                 error.message.c_str(), error.line);
    return error.line > 0 ? error.line : -1;
}

int LoadedScenario(const char* text, std::string_view section, TFailureCheck check, TScenario& out)
{
    if (!text)
        return -1;
    TScenarioError error;
    if (ParseScenario(text, section, check, out, error))
        return 0;
    return error.line > 0 ? error.line : -1;
}

bool ValidStrip(const qelSimReading* patches, int32_t count)
{
    if (!patches || count < 1 || size_t(count) > kMaxStripPatches)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!ValidReading(patches[i], true))
            return false;
    return true;
}

} // namespace qelspectrosim
