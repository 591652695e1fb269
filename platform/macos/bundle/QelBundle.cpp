/*
 * Finds a resource file by walking folders in order of preference: findResource picks the
 * resources folder, searchFolders ranks its language folders and puts the folder itself last, and
 * findIn answers from one folder at a time until one has a match. Folders are listed afresh on
 * each call, so files added later are seen. The one piece of shared state is the list of loaded
 * bundles, kept behind a mutex; findLoadedResource searches a copy of it, so the lock is not held
 * while the disk is read.
 */
#include "QelBundle.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qelbundle {
namespace {

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string preferredLanguage()
{
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            std::string s(v);
            // Cuts a locale or a language list down to its first language: "de_DE.UTF-8" and
            // "de:en" both give "de". "C.UTF-8" gives "C", which names no language, so the next
            // variable is tried.
            s = s.substr(0, s.find_first_of(":_.@"));
            if (!s.empty() && s != "C" && s != "POSIX")
                return s;
        }
    }
    return {};
}

std::vector<fs::path> searchFolders(const fs::path& resources)
{
    std::vector<fs::path> lproj;
    std::error_code ec;
    for (fs::directory_iterator it(resources, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".lproj" && it->is_directory(ec))
            lproj.push_back(it->path());
    // A directory is listed in no fixed order. Sorting by path first lets the stable sort by rank
    // below keep folders of equal rank in name order.
    std::sort(lproj.begin(), lproj.end());
    const std::string first = preferredLanguage();
    auto rank = [&](const fs::path& p) {
        const std::string stem = p.stem().string();
        if (!first.empty() && stem == first)
            return 0;
        if (stem == "Base")
            return 1;
        if (stem == "en" || stem == "English")
            return 2;
        return 3;
    };
    std::stable_sort(lproj.begin(), lproj.end(), [&](const fs::path& a, const fs::path& b) { return rank(a) < rank(b); });
    lproj.push_back(resources);
    return lproj;
}

std::optional<fs::path> findIn(const fs::path& folder, std::string_view name, std::string_view type)
{
    std::vector<fs::path> hits;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const fs::path& p = it->path();
        const std::string ext = p.extension().string();
        // The extension still has its dot here, so a size below 2 means that there is none or only
        // a dot.
        if (ext.size() < 2 || !sameNoCase(std::string_view(ext).substr(1), type))
            continue;
        if (!name.empty() && p.stem().string() != name)
            continue;
        hits.push_back(p);
    }
    if (hits.empty())
        return std::nullopt;
    // With several matches, such as logo.PNG beside logo.png, the smallest path wins, so the
    // answer does not depend on the listing order.
    return *std::min_element(hits.begin(), hits.end());
}

} // namespace

fs::path resourceFolder(const fs::path& bundle)
{
    std::error_code ec;
    for (const fs::path& p : {bundle / "Contents" / "Resources", bundle / "Resources"})
        if (fs::is_directory(p, ec))
            return p;
    return bundle;
}

std::optional<fs::path> findResource(const fs::path& bundle, std::string_view name, std::string_view type)
{
    std::error_code ec;
    if (bundle.empty() || type.empty() || !fs::is_directory(bundle, ec))
        return std::nullopt;
    for (const fs::path& folder : searchFolders(resourceFolder(bundle)))
        if (auto hit = findIn(folder, name, type))
            return hit;
    return std::nullopt;
}

} // namespace qelbundle

#include <mutex>

namespace qelbundle {
namespace {

struct TLoaded {
    std::mutex lock;
    std::vector<fs::path> bundles;
};

TLoaded& loaded()
{
    // Built on the first call, which the language makes thread-safe, so a registration during
    // static initialisation also finds it ready.
    static TLoaded l;
    return l;
}

} // namespace

void registerLoadedBundle(const fs::path& bundle)
{
    TLoaded& l = loaded();
    std::lock_guard<std::mutex> guard(l.lock);
    if (std::find(l.bundles.begin(), l.bundles.end(), bundle) == l.bundles.end())
        l.bundles.push_back(bundle);
}

void unregisterLoadedBundle(const fs::path& bundle)
{
    TLoaded& l = loaded();
    std::lock_guard<std::mutex> guard(l.lock);
    l.bundles.erase(std::remove(l.bundles.begin(), l.bundles.end(), bundle), l.bundles.end());
}

std::vector<fs::path> loadedBundles()
{
    TLoaded& l = loaded();
    std::lock_guard<std::mutex> guard(l.lock);
    return l.bundles;
}

std::optional<fs::path> findLoadedResource(std::string_view name, std::string_view type)
{
    for (const fs::path& bundle : loadedBundles())
        if (auto found = findResource(bundle, name, type))
            return found;
    return std::nullopt;
}

} // namespace qelbundle
