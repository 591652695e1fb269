// Print-scheme files for the tests of the RIP settings classes.
#pragma once

#include "TempDir.h"

#include <lcms2.h>

#include <filesystem>
#include <string>

namespace riptest {

// A PrintScheme element: the name and the given children.
inline std::string Element(const std::string& name, const std::string& children = "")
{
    return "<PrintScheme Name=\"" + name + "\">" + children + "</PrintScheme>";
}

// A single-scheme file's text.
inline std::string Scheme(const std::string& name, const std::string& children = "")
{
    return "<?xml version='1.0' encoding='utf-8'?>\n" + Element(name, children) + "\n";
}

inline std::string Ink(int id, const char* shortName, const char* rgb)
{
    return "<Ink Id=\"" + std::to_string(id) + "\" ShortName=\"" + shortName + "\" LongName=\"Ink " +
           std::to_string(id) + "\" RGB=\"" + rgb + "\" ChromundPosition=\"" + std::to_string(id) + "\"/>";
}

// An ink set of n inks that announces the given number of channels.
inline std::string InkSet(int n, int channels)
{
    std::string inks;
    for (int i = 0; i < n; ++i)
        inks += Ink(i, "I", "10,20,30");
    return "<InkSet NumChannels=\"" + std::to_string(channels) + "\">" + inks + "</InkSet>";
}

inline std::string InkSet(int n)
{
    return InkSet(n, n);
}

// An sRGB profile file written by Little CMS.
inline std::string WriteProfile(const qeltest::TempDir& dir, const std::string& child)
{
    const std::string path = dir / child;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(profile, path.c_str());
    cmsCloseProfile(profile);
    return path;
}

inline std::string Utf8(const std::string& withMark)
{
    return withMark.rfind("\xEF\xBB\xBF", 0) == 0 ? withMark.substr(3) : withMark;
}

} // namespace riptest
