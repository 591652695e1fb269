// qelRipTicket on a colour card whose item gradient names its profile by a
// path: the profile is read only where the ticket that names it leads (its
// own folder, for a nested ticket too), on every thread that draws the
// card, never from the folder the program runs in. The profiles are
// colord's, the pictures written with libtiff.
#include "FileOpens.h"
#include "PeerProgram.h"
#include "RipTicketPlates.h"
#include "RipTiffFacts.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Red and green change places under it: a card drawn through it differs
// from one drawn without a profile.
const fs::path kSwappedProfile = "/usr/share/color/icc/colord/SwappedRedAndGreen.icc";
const fs::path kSrgbProfile = "/usr/share/color/icc/colord/sRGB.icc";

// A ticket of one page at 72 dpi: the colour card of "design.tif" drawn from
// "card.xcm", "card.lyt" and "system.sys" beside it, written as `name`.tif.
std::string CardTicket(const std::string& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"5\" URL=\"design.tif\"/>"
           "<Source Id=\"11\" URL=\"card.xcm\"/><Source Id=\"12\" URL=\"card.lyt\"/>"
           "<Source Id=\"14\" URL=\"system.sys\"/></Sources><Output><ResolutionX>72</ResolutionX>"
           "<ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>"
           "<BitsPerComponent>8</BitsPerComponent><OutputFileName>" +
           name +
           "</OutputFileName><OutputFormat>tif</OutputFormat></Output><Layout ResolutionX=\"72\" "
           "ResolutionY=\"72\"><Page Id=\"1\" width=\"100\" height=\"110\"><Objects><Object Id=\"1\" "
           "SourceID=\"5\" width=\"100\" height=\"110\"><Transformations><Colorlayout coloID=\"11\" "
           "lytID=\"12\" sysID=\"14\" index=\"0\" bodyDir=\"V\"/></Transformations></Object></Objects>"
           "</Page></Layout></Job>\n";
}

// A ticket of one page placing the ticket `inner` as its source, written as
// "outer.tif".
std::string OuterTicket(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" + inner +
           "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputFileName>outer</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"100\" height=\"110\">"
           "<Objects><Object Id=\"1\" SourceID=\"1\"/></Objects></Page></Layout></Job>\n";
}

// Colorations of two items whose gradients are drawn through the profile
// `alias` names.
std::string Colorations(const std::string& alias)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Colorations Name=\"Set\"><Coloration "
                       "Name=\"Card\"><ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>";
    for (int i = 0; i < 2; ++i)
        text += "<ColorationItem ID=\"" + std::to_string(i + 1) + "\" ChannelNo=\"" + std::to_string(i) +
                "\" ChannelName=\"C" + std::to_string(i) +
                "\" Method=\"Multiply\" Visible=\"Y\"><Gradient Space=\"RGB\" UseProfile=\"Y\" Alias=\"" +
                alias + "\">220," + std::to_string(20 + 40 * i) +
                ",40@0;255,255,255@255</Gradient></ColorationItem>";
    return text + "</Coloration></Colorations>";
}

const char* const kLayout =
    "<HEADER WIDTH=\"100\" HEIGHT=\"20\" <TEXT STRING=\"Card\" TOP=\"2\" LEFT=\"2\" WIDTH=\"60\" "
    "HEIGHT=\"14\" FONT_SIZE=\"10\">><BODY WIDTH=\"100\" HEIGHT=\"30\" <FILTERCOLOR NAME=\"Color\" "
    "TOP=\"5\" LEFT=\"5\" WIDTH=\"40\" HEIGHT=\"20\">>";

// Every pixel of an 8-bit TIFF, row after row; empty when it does not open.
std::vector<std::vector<uint8_t>> Pixels(const fs::path& file)
{
    const riptest::TTiffFacts facts = riptest::ReadTiff(file);
    std::vector<std::pair<uint32_t, uint32_t>> points;
    for (uint32_t y = 0; y < facts.height; ++y)
        for (uint32_t x = 0; x < facts.width; ++x)
            points.emplace_back(x, y);
    return ripticket::ReadPlates(file, points).pixels;
}

class RipTicketCardProfile : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(Root()); }
    fs::path Root() const { return dir.path() / "root"; }

    // The card's files in `folder`, its gradients' profile named `alias`.
    void WriteCard(const std::string& folder, const std::string& alias) const
    {
        fs::create_directories(dir.path() / folder);
        ASSERT_TRUE(riptest::WriteRgbTiff(dir.path() / folder / "design.tif", 6, 4, {30, 60, 90}));
        for (const char* name : {"card.xcm", "card.lyt", "system.sys", "card.xml"})
            fs::remove(dir.path() / folder / name);
        dir.write(folder + "/card.xcm", Colorations(alias));
        dir.write(folder + "/card.lyt", kLayout);
        dir.write(folder + "/system.sys", "<System/>");
        dir.write(folder + "/card.xml", CardTicket("card"));
    }
    // The program run from the folder `from` (made when missing) on the
    // ticket; its output `output` is read and removed, with its preview.
    std::vector<std::vector<uint8_t>> RunFrom(const std::string& from, const std::string& ticket,
                                              const std::string& output) const
    {
        fs::create_directories(dir.path() / from);
        const std::string command = "cd '" + (dir.path() / from).string() + "' && exec timeout 300 '" +
                                    QEL_RIPTICKET_PROGRAM + "' '" + (dir.path() / ticket).string() + "'";
        const qeltest::ProgramRun run =
            qeltest::RunProgram({"sh", "-c", command}, {}, {{{"QEL_PLATFORM_ROOT", Root().string()}}, {}});
        EXPECT_TRUE(run.ok()) << run.out << run.err;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), (dir.path() / output).string());
        std::vector<std::vector<uint8_t>> pixels = Pixels(dir.path() / output);
        EXPECT_FALSE(pixels.empty()) << output;
        fs::remove(dir.path() / output);
        fs::remove(fs::path(dir.path() / output).replace_extension().string() + "_128x128.jpg");
        return pixels;
    }
    void Install(const fs::path& profile, const std::string& as) const
    {
        fs::create_directories((dir.path() / as).parent_path());
        fs::copy_file(profile, dir.path() / as, fs::copy_options::overwrite_existing);
    }
    qeltest::TempDir dir;
};

} // namespace

// A gradient's profile "profiles/worker.icc" is missing beside its ticket,
// and the program runs from a folder that holds one of that name: the card
// is what it is without the profile, however the image engine's workers
// draw it; the working folder's profile is never read. Beside the ticket
// the profile is read, and changes the card.
TEST_F(RipTicketCardProfile, AGradientsProfileIsNeverReadFromTheWorkingFolder)
{
    ASSERT_NO_FATAL_FAILURE(WriteCard("job", "profiles/worker.icc"));
    Install(kSwappedProfile, "run/profiles/worker.icc");
    const qeltest::FileOpens opens(dir.path() / "run/profiles/worker.icc");
    ASSERT_TRUE(opens.Watching()) << std::strerror(errno);
    const auto fromTheProfilesFolder = RunFrom("run", "job/card.xml", "job/card.tif");
    EXPECT_EQ(opens.Count(), 0);
    const auto fromAnEmptyFolder = RunFrom("empty", "job/card.xml", "job/card.tif");
    EXPECT_TRUE(fromTheProfilesFolder == fromAnEmptyFolder);

    Install(kSwappedProfile, "job/profiles/worker.icc");
    const auto besideTheTicket = RunFrom("empty", "job/card.xml", "job/card.tif");
    EXPECT_FALSE(besideTheTicket == fromAnEmptyFolder);
}

// A nested ticket's card names its gradients' profile "profiles/x.icc":
// the file of that name in the nested ticket's own folder is the one read,
// as the same file named by its whole path, not the outer ticket's.
TEST_F(RipTicketCardProfile, ANestedTicketsProfileIsReadFromItsOwnFolder)
{
    Install(kSwappedProfile, "jobs/inner/profiles/x.icc");
    Install(kSrgbProfile, "jobs/profiles/x.icc");
    dir.write("jobs/outer.xml", OuterTicket("inner/card.xml"));
    struct Row {
        std::string alias;
        bool sameAsRelative;
    };
    ASSERT_NO_FATAL_FAILURE(WriteCard("jobs/inner", "profiles/x.icc"));
    const auto relative = RunFrom("empty", "jobs/outer.xml", "jobs/outer.tif");
    const Row rows[] = {{(dir.path() / "jobs/inner/profiles/x.icc").string(), true},
                        {(dir.path() / "jobs/profiles/x.icc").string(), false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alias);
        ASSERT_NO_FATAL_FAILURE(WriteCard("jobs/inner", row.alias));
        EXPECT_EQ(RunFrom("empty", "jobs/outer.xml", "jobs/outer.tif") == relative, row.sameAsRelative);
    }
}
