/*
 * Turns the text of a bundle's manifest into a Manifest, one "key = value" line at a time. Each
 * line loses its comment and outer blanks, is split at the first '=', and has its value converted
 * by the helper that fits the key. Unknown keys and bad values throw instead of being skipped, so
 * a misspelt key stops the bundle from registering. Checks that involve several keys wait until
 * all lines are read, which lets keys come in any order; a repeated key takes its last value.
 */
#include "Bundle.h"

#include "HostError.h"

#include <sstream>

namespace qelhost {

namespace {

// Strips '\r' too, so files with CRLF line ends parse the same. An all-blank string has to return
// early, because the substr below would throw on npos.
std::string trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool flag(const std::string& key, const std::string& v)
{
    if (v == "true" || v == "1" || v == "yes")
        return true;
    if (v == "false" || v == "0" || v == "no")
        return false;
    throw HostError(kErrParam, "manifest: bad value for " + key + ": " + v);
}

std::vector<std::string> words(const std::string& v)
{
    std::vector<std::string> out;
    std::istringstream in(v);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

} // namespace

Manifest parseManifest(const std::string& text)
{
    Manifest m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The cut comes before quotes are looked at, so a '#' starts a comment even inside a
        // quoted value.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        line = trim(line);
        if (line.empty())
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            throw HostError(kErrParam, "manifest: no '=' in: " + line);
        const std::string key = trim(line.substr(0, eq));
        std::string v = trim(line.substr(eq + 1));
        // Only one outer pair of quotes goes, and there are no escapes. Blanks inside the quotes
        // survive, as trimming is already done: " a " keeps its spaces. The size test keeps a lone
        // quote from counting as both ends.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        if (key == "kind") {
            if (v == "automation")
                m.kind = BundleKind::Automation;
            else if (v == "filter")
                m.kind = BundleKind::Filter;
            else if (v == "import")
                m.kind = BundleKind::Import;
            else if (v == "format")
                m.kind = BundleKind::Format;
            else
                throw HostError(kErrParam, "manifest: unknown kind " + v);
        } else if (key == "name")
            m.name = v;
        else if (key == "identifier")
            m.identifier = v;
        else if (key == "library")
            m.library = v;
        else if (key == "event")
            m.event = v;
        else if (key == "importClass")
            m.importClass = v;
        else if (key == "startup")
            m.startup = flag(key, v);
        else if (key == "toolkit") {
            if (v != "wx" && v != "none")
                throw HostError(kErrParam, "manifest: unknown toolkit " + v);
            m.toolkit = v;
        } else if (key == "modes")
            m.modes = words(v);
        else if (key == "enable") {
            if (v != "always" && v != "layer")
                throw HostError(kErrParam, "manifest: enable is always or layer: " + v);
            m.alwaysEnabled = v == "always";
        }
        else if (key == "extensions")
            m.extensions = words(v);
        else if (key == "transpose")
            m.transpose = flag(key, v);
        else
            throw HostError(kErrParam, "manifest: unknown key " + key);
    }
    if (m.name.empty())
        throw HostError(kErrParam, "manifest: no name");
    // The library is named into Contents/Linux: no folder parts of its own.
    if (m.library.empty())
        m.library = m.name + ".so";
    if (m.library.find('/') != std::string::npos || m.library == "." || m.library == "..")
        throw HostError(kErrParam, "manifest: the library must be a plain file name");
    // codeOf later packs this text into the class code that import requests are matched against,
    // so it must be exactly four bytes long.
    if (m.kind == BundleKind::Import && m.importClass.size() != 4)
        throw HostError(kErrParam, "manifest: an import needs a four-character importClass");
    return m;
}

} // namespace qelhost
