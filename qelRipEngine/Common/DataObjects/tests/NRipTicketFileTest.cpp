// Every file a ticket names is opened once, by descriptor, and judged by the
// job's source handler on the path actually opened: a source swapped for a
// link or a FIFO while the job runs is read as it was opened; a swap between
// the judgement of the name and the open is refused; a transform's file is
// judged alike whether it exists or not, and one that is a FIFO fails its
// link at once.
#include "NRipCache.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipPage.h"
#include "QelCallback.h"
#include "RipFileSwaps.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A 10 x 10 RGB TIFF at 72 dpi whose samples are all `value`.
void WriteGrey(const std::string& path, int value)
{
    VipsImage* black = nullptr;
    VipsImage* lit = nullptr;
    VipsImage* bytes = nullptr;
    VipsImage* tagged = nullptr;
    ASSERT_EQ(vips_black(&black, 10, 10, "bands", 3, nullptr), 0);
    ASSERT_EQ(vips_linear1(black, &lit, 1.0, double(value), nullptr), 0);
    ASSERT_EQ(vips_cast_uchar(lit, &bytes, nullptr), 0);
    ASSERT_EQ(vips_copy(bytes, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, "xres", 72 / 25.4, "yres",
                        72 / 25.4, nullptr),
              0);
    ASSERT_EQ(vips_image_write_to_file(tagged, path.c_str(), nullptr), 0) << vips_error_buffer();
    for (VipsImage* image : {tagged, bytes, lit, black})
        g_object_unref(image);
}

std::string Unmarked(const char* text)
{
    const std::string bytes = text ? text : "";
    return bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
}

// A source handler that allows what lies in one folder and remembers every
// path it was asked about; `onAsk` runs once it has judged the path.
struct TFolderHandler {
    std::string folder;
    std::vector<std::string> asked;
    std::function<void(const std::string&)> onAsk;

    static int Handle(const char*, const char* path, char** resolved, void* user)
    {
        auto* self = static_cast<TFolderHandler*>(user);
        const std::string asked = Unmarked(path);
        self->asked.push_back(asked);
        if (resolved)
            *resolved = nullptr;
        const std::string canonical = fs::weakly_canonical(asked).string();
        const int answer = canonical.rfind(self->folder + "/", 0) == 0 ? 0 : -1;
        if (self->onAsk)
            self->onAsk(asked);
        return answer;
    }
};

// A job over `folder` with the handler, loaded from "<Job>" + body + "</Job>";
// `loaded` says whether the load answered 0.
std::unique_ptr<NRipJob> JobWithHandler(const std::string& folder, const std::string& body,
                                        TFolderHandler* handler, bool* loaded = nullptr)
{
    auto job = std::make_unique<NRipJob>(NPath(folder + "/", NString::kEncodingUTF8), nullptr,
                                         handler ? &TFolderHandler::Handle : nullptr, handler);
    auto xml = riptest::Xml("<Job>" + body + "</Job>");
    const int32_t result = job->SetData(xml.get());
    if (loaded)
        *loaded = result == 0;
    return job;
}

NRipPage* FirstPage(NRipJob& job)
{
    std::vector<NRipPage*> pages;
    if (job.LayoutAddr()->PagesAddr(pages, 1) != 0 || pages.empty())
        return nullptr;
    return pages.front();
}

// What the provider of the first object does when it is first asked: the
// test's swap, while the job runs, after its sources were opened.
struct TSeam {
    std::function<void()> swap;
    bool done = false;
};

// A white 10 x 10 RGB source at 72 dpi that runs the seam first.
int SeamProvider(int* width, int* height, int* bands, int* bits, int* type, double* xres, double* yres,
                 void* pixels, const VRect* rect, unsigned long samplesPerLine, void* user)
{
    auto* seam = static_cast<TSeam*>(user);
    if (!seam->done) {
        seam->done = true;
        seam->swap();
    }
    if (width) {
        *width = *height = 10;
        *bands = 3;
        *bits = 8;
        *type = VIPS_INTERPRETATION_RGB;
        *xres = *yres = 72;
        return 0;
    }
    // One byte a sample.
    std::memset(pixels, 255, size_t(samplesPerLine) * size_t(rect->bottom - rect->top));
    return 0;
}

// Two objects side by side: the seam's source, then the picture of `url`.
std::string TwoObjects(const std::string& url)
{
    return R"(<Sources><Source Id="1" Provider="seam"/><Source Id="2" URL=")" + url + R"("/></Sources>)" +
           riptest::OutputAt(72) +
           R"(<Layout ResolutionX="72" ResolutionY="72"><Page Id="1" width="20" height="10"><Objects>)"
           R"(<Object Id="1" SourceID="1" left="0" top="0"/><Object Id="2" SourceID="2" left="10" top="0"/>)"
           "</Objects></Page></Layout>";
}

class TicketFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.path() / "hot");
        fs::create_directories(dir.path() / "private");
        WriteGrey(pic, 40);
        WriteGrey(secret, 200);
        handler.folder = fs::canonical(dir.path() / "hot").string();
    }
    qeltest::TempDir dir;
    const std::string pic = dir / "hot/pic.tif";
    const std::string secret = dir / "private/secret.tif";
    TFolderHandler handler;
};

} // namespace

// The first object's source runs the seam while the page is made: the
// picture of the second object is by then a link to another file, or a FIFO
// no one writes to. It is read as it was opened, and the page is made.
TEST_F(TicketFile, ASourceSwappedWhileTheFirstObjectRendersIsReadAsItWasOpened)
{
    const std::vector<std::pair<const char*, std::function<void()>>> swaps = {
        {"a link to another file", [&] { riptest::SwapForLink(pic, secret); }},
        {"a FIFO", [&] { riptest::SwapForFifo(pic); }},
    };
    for (const auto& [what, swap] : swaps) {
        SCOPED_TRACE(what);
        fs::remove(pic);
        WriteGrey(pic, 40);
        TSeam seam{swap};
        auto job = riptest::JobOver(dir, TwoObjects("hot/pic.tif"));
        const QelCallbackProvider provider = &SeamProvider;
        ASSERT_TRUE(job->AddSourceProvider(NString("seam"), reinterpret_cast<void*>(provider), &seam));
        ASSERT_EQ(job->Refactor(0, nullptr), 0);
        NRipPage* page = FirstPage(*job);
        ASSERT_NE(page, nullptr);
        const QelVImage image = page->CreateImage(nullptr);
        ASSERT_TRUE(image.isValid());
        EXPECT_TRUE(seam.done);
        EXPECT_EQ(riptest::Pixel(image, 2, 5), 255);
        EXPECT_EQ(riptest::Pixel(image, 15, 5), 40);
    }
}

// The handler allows the name (when it resolves and again just before the
// open), and meanwhile the file becomes a link out of its folder: the path
// opened is judged again on its handle, and the job reads nothing of it;
// the refusal names the file as the ticket wrote it, not where the link
// leads.
TEST_F(TicketFile, ASwapBetweenTheJudgementOfANameAndItsOpenIsRefused)
{
    int asked = 0;
    handler.onAsk = [&](const std::string& path) {
        if (path == pic && ++asked == 2) {
            fs::remove(pic);
            fs::create_symlink(secret, pic);
        }
    };
    riptest::TCapturedErrors errors;
    auto job =
        JobWithHandler(dir / "hot",
                       R"(<Sources><Source Id="2" URL="pic.tif"/></Sources>)" + riptest::OutputAt(72) +
                           R"(<Layout ResolutionX="72" ResolutionY="72"><Page Id="1" width="10" height="10">)"
                           R"(<Objects><Object Id="1" SourceID="2"/></Objects></Page></Layout>)",
                       &handler);
    EXPECT_NE(job->Refactor(0, nullptr), 0);
    const std::string opened = fs::canonical(secret).string();
    EXPECT_NE(std::find(handler.asked.begin(), handler.asked.end(), opened), handler.asked.end());
    EXPECT_NE(std::find(errors.texts.begin(), errors.texts.end(), pic), errors.texts.end());
    for (const std::string& text : errors.texts)
        EXPECT_EQ(text.find(opened), std::string::npos) << text;
}

// A file a transform names outside the handler's folder is refused the same
// whether it is there or not, so a ticket cannot learn from the answer what
// lies outside; the file is never read.
TEST_F(TicketFile, ATransformsFileOutsideIsRefusedAlikeWhetherItExistsOrNot)
{
    dir.write("private/curves.acv", std::string(64, '\0'));
    const std::vector<std::pair<const char*, std::string>> transforms = {
        {"MapLut", R"(<MapLut Filename="{}"/>)"},
        {"Gradient", R"(<Gradient ProfileName="{}"/>)"},
        {"Halftone", R"(<Halftone type="AM" levels="2" curve="{}"/>)"},
        {"Lumetra",
         R"(<Lumetra><Panel Id="0" mode="color"><Color Space="RGB" Filename="{}">1,2,3</Color></Panel></Lumetra>)"},
        {"ChromundCMM", R"(<ChromundCMM ChromundCMMSettings="{}" ChromundCMMVariables="{}"/>)"},
    };
    for (const auto& [name, element] : transforms) {
        SCOPED_TRACE(name);
        std::vector<std::vector<std::string>> said;
        for (const std::string& file : {dir / "private/curves.acv", dir / "private/none.acv"}) {
            std::string xml = element;
            for (size_t at; (at = xml.find("{}")) != std::string::npos;)
                xml.replace(at, 2, file);
            riptest::TCapturedErrors errors;
            bool loaded = true;
            auto job = JobWithHandler(
                dir / "hot",
                riptest::OutputAt(72) +
                    R"(<Layout ResolutionX="72" ResolutionY="72"><Page Id="1" width="10" height="10"><Objects>)"
                    R"(<Object Id="1" width="10" height="10"><Transformations>)" +
                    xml + "</Transformations></Object></Objects></Page></Layout>",
                &handler, &loaded);
            EXPECT_FALSE(loaded) << file;
            std::vector<std::string> texts = errors.texts;
            for (std::string& text : texts)
                if (const size_t at = text.find(file); at != std::string::npos)
                    text.replace(at, file.size(), "<file>");
            said.push_back(texts);
        }
        EXPECT_FALSE(said[0].empty());
        EXPECT_EQ(said[0], said[1]);
    }
}

// A curve file that is a FIFO fails the link at once, naming it, instead of
// waiting for a writer that never comes.
TEST_F(TicketFile, ATransformsFileThatIsAFifoFailsItsLinkNamingIt)
{
    const std::string fifo = dir / "hot/curves.lut";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    bool loaded = false;
    auto job = JobWithHandler(
        dir / "hot",
        riptest::OutputAt(72) +
            R"(<Layout ResolutionX="72" ResolutionY="72"><Page Id="1" width="10" height="10"><Objects>)"
            R"(<Object Id="1" width="10" height="10"><Transformations><MapLut Filename=")" +
            fifo +
            R"("/>)"
            "</Transformations></Object></Objects></Page></Layout>",
        &handler, &loaded);
    ASSERT_TRUE(loaded);
    riptest::TCapturedErrors errors;
    if (job->Refactor(0, nullptr) == 0)
        if (NRipPage* page = FirstPage(*job))
            page->CreateImage(nullptr);
    const std::string said =
        fs::canonical(dir.path() / "hot").string() + "/curves.lut is not a regular file (a FIFO)";
    EXPECT_NE(std::find(errors.texts.begin(), errors.texts.end(), said), errors.texts.end())
        << ::testing::PrintToString(errors.texts);
}
