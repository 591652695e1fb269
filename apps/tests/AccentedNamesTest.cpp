// Every program of the build takes the names on its command line as UTF-8,
// as the shell hands them over: each program is run on names with accents
// (and a space) for each of its file arguments, read and written, and what
// it reads is found and what it writes lies under the very name given, with
// nothing under another spelling beside it.

#include "PeerProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TCase {
    const char* what;
    // The command line, with {dir} standing for the test's folder.
    std::vector<std::string> arguments;
    // The files the run writes (below the folder), each under its name.
    std::vector<std::string> written;
};

void PrintTo(const TCase& c, std::ostream* out)
{
    *out << c.what;
}

std::string Expanded(const std::string& word, const std::string& dir)
{
    std::string text = word;
    for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
        text.replace(at, 5, dir);
    return text;
}

// The inputs every case reads, each under a name with accents.
void WriteInputs(const qeltest::TempDir& dir)
{
    const fs::path samples = QEL_SAMPLES_DIR;
    dir.write("réglages é.xml", qeltest::TempDir::read(samples / "settings.xml"));
    fs::copy_file(samples / "colorcard.xcm", dir.path() / "café crème.xcm");
    fs::copy_file(samples / "colorcard.lyt", dir.path() / "mise en page ü.lyt");
    fs::copy_file(samples / "page.pdf", dir.path() / "pâge à lire.pdf");
    fs::copy_file(samples / "design.tif", dir.path() / "dessin é.tif");
    dir.write(
        "tïcket é.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"dessin é.tif\"/>"
        "</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
        "<ResolutionUnits>dpi</ResolutionUnits><Space>CMYK</Space><BitsPerComponent>8</BitsPerComponent>"
        "<OutputFormat>tif</OutputFormat></Output><Layout ResolutionX=\"72\" ResolutionY=\"72\">"
        "<Page Id=\"1\" width=\"40\" height=\"30\"><Objects><Object Id=\"1\" SourceID=\"1\" left=\"0\" "
        "top=\"0\"/></Objects></Page></Layout></Job>\n");
    dir.write("réglages rip.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PrintScheme><JobSettings/>"
                                  "</PrintScheme>\n");
    // The folder the sample images are written into.
    fs::create_directory(dir.path() / "échantillons é");
    dir.write("scénario é.qhs", "new RGB 8 4 3 72 \"x\"\nexport merged \"{dir}/fusion é.ppm\"\n");
}

class AccentedNames : public ::testing::TestWithParam<TCase> {};

TEST_P(AccentedNames, AreReadAndWrittenUnderTheNamesGiven)
{
    const TCase& c = GetParam();
    const qeltest::TempDir dir;
    WriteInputs(dir);
    // The host's script names its output through the folder as well.
    const std::string script = dir / "scénario é.qhs";
    dir.write("scénario é.qhs", Expanded(qeltest::TempDir::read(script), dir.path().string()));
    std::vector<std::string> arguments;
    for (const std::string& word : c.arguments)
        arguments.push_back(Expanded(word, dir.path().string()));
    std::vector<fs::path> before;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        before.push_back(entry.path());
    const qeltest::ProgramRun run = qeltest::RunProgram(
        arguments, {}, {{{"QEL_PLATFORM_ROOT", dir / "root"}}, {"DISPLAY", "WAYLAND_DISPLAY"}});
    ASSERT_TRUE(run.ok()) << run.out << run.err;
    for (const std::string& name : c.written)
        EXPECT_TRUE(fs::is_regular_file(dir.path() / name)) << name << " was not written\n" << run.out;
    // Nothing under another spelling: every new file is one of those named.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        const std::string relative = fs::relative(entry.path(), dir.path()).string();
        if (relative.rfind("root", 0) == 0 || entry.is_directory())
            continue;
        bool known = std::find(before.begin(), before.end(), entry.path()) != before.end();
        for (const std::string& name : c.written)
            known = known || relative == name;
        EXPECT_TRUE(known) << "written under a name not given: " << relative;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgramsFiles, AccentedNames,
    ::testing::Values(
        TCase{"qelSettings in place", {QEL_SETTINGS_PROGRAM, "{dir}/réglages é.xml"}, {"réglages é.xml"}},
        TCase{"qelSettings to another file",
              {QEL_SETTINGS_PROGRAM, "{dir}/réglages é.xml", "{dir}/sortie é.xml"},
              {"sortie é.xml"}},
        TCase{"qelColorCard",
              {QEL_COLORCARD_PROGRAM, "{dir}/café crème.xcm", "{dir}/mise en page ü.lyt", "{dir}/cartes é"},
              {"cartes é/colorcard.png", "cartes é/colorcard.tif"}},
        TCase{"qelPdfPage",
              {QEL_PDFPAGE_PROGRAM, "{dir}/pâge à lire.pdf", "{dir}/sortie é.tif", "72"},
              {"sortie é.tif"}},
        TCase{"qelRipTicket",
              {QEL_RIPTICKET_PROGRAM, "{dir}/tïcket é.xml", "-o", "{dir}/sortie é.tif", "-p",
               "{dir}/réglages rip.xml"},
              {"sortie é.tif", "sortie é_128x128.jpg"}},
        TCase{"qelMakeSampleImages",
              {QEL_MAKESAMPLES_PROGRAM, "{dir}/échantillons é"},
              {"échantillons é/design.tif", "échantillons é/ramp.tif", "échantillons é/indexed-palette.tif",
               "échantillons é/indexed-palette.psd"}},
        TCase{"qelhost", {QEL_HOST_PROGRAM, "{dir}/scénario é.qhs"}, {"fusion é.ppm"}}),
    [](const ::testing::TestParamInfo<TCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace
