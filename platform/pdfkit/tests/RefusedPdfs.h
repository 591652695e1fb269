#pragma once

// PDF files Ghostscript wrote of one small page, and damaged copies of them.
// Those that cannot be drawn, each with the words that say why after the
// file's name: encrypted with a user password, a page tree without pages, a
// linearised file cut after its first pass, a file cut before its first
// object. Those Ghostscript draws though they are damaged: a file without
// its cross-reference table and trailer (which qpdf cannot recover), and one
// whose table's offset points beyond the file (which it can). The damage is
// made by editing the bytes Ghostscript wrote (a page tree emptied in
// place, so every offset stays true).

#include "PeerProgram.h"
#include "TempDir.h"

#include <regex>
#include <string>
#include <vector>

namespace pdffixture {

struct TRefusedPdf {
    std::string what;
    std::string path;
    std::string reason; // after the file's name
};

// The page Ghostscript writes the files from: 200 x 100 points, a red
// rectangle.
constexpr const char* kRefusedPdfPage =
    "<< /PageSize [200 100] >> setpagedevice 1 0 0 setrgbcolor 20 20 100 50 rectfill showpage";

// Writes `name` in `dir` with Ghostscript's pdfwrite device and the extra
// options; empty when Ghostscript fails.
inline std::string GhostscriptPdf(const qeltest::TempDir& dir, const std::string& gs, const std::string& name,
                                  const std::vector<std::string>& options)
{
    std::vector<std::string> command = {gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"-o", dir / name, "-c", kRefusedPdfPage});
    return qeltest::RunProgram(command).ok() ? dir / name : std::string();
}

// The table; empty when Ghostscript cannot write the files.
inline std::vector<TRefusedPdf> RefusedPdfs(const qeltest::TempDir& dir, const std::string& gs)
{
    const std::string plain = GhostscriptPdf(dir, gs, "plain.pdf", {});
    const std::string encrypted =
        GhostscriptPdf(dir, gs, "enc.pdf", {"-sOwnerPassword=owner", "-sUserPassword=user"});
    const std::string linearised = GhostscriptPdf(dir, gs, "linearised.pdf", {"-dFastWebView=true"});
    if (plain.empty() || encrypted.empty() || linearised.empty())
        return {};
    const std::string bytes = qeltest::TempDir::read(plain);
    // The page tree's kids and count emptied, padded to the same length.
    std::string empty = bytes;
    std::smatch kids;
    if (!std::regex_search(bytes, kids, std::regex(R"(/Kids\s*\[[^\]]*\]\s*/Count\s+1)")))
        return {};
    const std::string none = "/Kids [] /Count 0";
    empty.replace(size_t(kids.position(0)), size_t(kids.length(0)),
                  none + std::string(size_t(kids.length(0)) - none.size(), ' '));
    // Everything from the cross-reference table on left out.
    const size_t xref = bytes.rfind("\nxref");
    // The first pass of a linearised file: up to the end of its first page
    // (/E of the linearisation dictionary).
    const std::string lin = qeltest::TempDir::read(linearised);
    std::smatch end;
    if (xref == std::string::npos || !std::regex_search(lin, end, std::regex(R"(/E\s+(\d+))")))
        return {};
    const size_t firstPass = std::stoul(end[1].str());
    const size_t firstObject = bytes.find(" 0 obj");
    if (firstObject == std::string::npos)
        return {};
    return {
        {"encrypted with a user password", encrypted, "is encrypted and needs a password to open"},
        {"a page tree without pages", dir.write("empty.pdf", empty), "holds no page"},
        {"a linearised file cut after its first pass", dir.write("cut.pdf", lin.substr(0, firstPass)),
         "is damaged: the page tree its catalogue names is not in the file; Ghostscript finds no page in it"},
        {"a file cut before its first object", dir.write("header.pdf", bytes.substr(0, firstObject)),
         "is damaged: unable to find trailer dictionary while recovering damaged file; Ghostscript finds no "
         "page in it"},
    };
}

struct TRepairedPdf {
    std::string what;
    std::string path;
    std::string intact;  // the file before its damage
    std::string warning; // after the file's name; empty where qpdf repairs it unseen
};

// The damaged files Ghostscript draws; empty when Ghostscript cannot write
// the file they are made from.
inline std::vector<TRepairedPdf> RepairedPdfs(const qeltest::TempDir& dir, const std::string& gs)
{
    const std::string plain = GhostscriptPdf(dir, gs, "intact.pdf", {});
    if (plain.empty())
        return {};
    const std::string bytes = qeltest::TempDir::read(plain);
    const size_t xref = bytes.rfind("\nxref"), start = bytes.rfind("startxref");
    if (xref == std::string::npos || start == std::string::npos)
        return {};
    return {
        {"no cross-reference table and no trailer", dir.write("notrailer.pdf", bytes.substr(0, xref + 1)),
         plain,
         "is damaged (unable to find trailer dictionary while recovering damaged file) and is drawn as "
         "Ghostscript repairs it"},
        {"a cross-reference offset beyond the file",
         dir.write("nowhere.pdf", bytes.substr(0, start) + "startxref\n99999999\n%%EOF\n"), plain, ""},
    };
}

} // namespace pdffixture
