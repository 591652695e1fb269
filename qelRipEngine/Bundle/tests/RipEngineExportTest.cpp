// The bundle's export functions as the queue monitor calls them, the bundle
// loaded by dlopen: the output path with its options, the names of pages,
// copies, titles and channels, the never-replace, straight-move and in-place
// flags, the failures and their clean-up, the encoder tests, the output file
// name, the job export and the refactored ticket; and the monitor's road end
// to end over TIFF and PSD sources made here, also zipped as a job
// container (and one rewritten in place, rendered anew), read back with
// libtiff; the previews written to disk, stored or rendered, with their
// work files, options and moves.

#include "NZipFile.h"
#include "RipExtractionFolders.h"
#include "RipLoadedBundle.h"
#include "RipTiffFacts.h"
#include "Utf8Marked.h"
#include "qelRE.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// A width x height RGB TIFF of one colour at 72 dpi.
void WriteTiff(const fs::path& path, uint32_t width, uint32_t height, unsigned char red, unsigned char green,
               unsigned char blue)
{
    ASSERT_TRUE(riptest::WriteRgbTiff(path, width, height, {red, green, blue})) << path;
}

void WriteTiff(const fs::path& path, uint32_t width, uint32_t height, unsigned char value)
{
    WriteTiff(path, width, height, value, value, value);
}

// A width x height RGB PSD without layers, raw planar data.
void WritePsd(const fs::path& path, uint32_t width, uint32_t height, unsigned char value)
{
    std::string bytes = "8BPS";
    auto u16 = [&](uint32_t v) {
        bytes.push_back(char(v >> 8));
        bytes.push_back(char(v));
    };
    auto u32 = [&](uint32_t v) {
        u16(v >> 16);
        u16(v & 0xffff);
    };
    u16(1);
    bytes.append(6, '\0');
    u16(3);
    u32(height);
    u32(width);
    u16(8);
    u16(3);
    u32(0); // colour mode data
    u32(0); // image resources
    u32(0); // layers and masks
    u16(0); // raw
    bytes.append(size_t(width) * height * 3, char(value));
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file's bytes, "" when there is none.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

struct TPageOrder {
    std::vector<int> pages;
    static int Record(int page, int, void* user)
    {
        static_cast<TPageOrder*>(user)->pages.push_back(page);
        return 0;
    }
};

class TExportBundle : public riptest::TLoadedBundle {
protected:
    void SetUp() override
    {
        _folder = fs::temp_directory_path() /
                  ("qelre_export_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder / "out");
        WriteTiff(_folder / "grey.tif", 20, 10, 128);
        WritePsd(_folder / "white.psd", 30, 20, 255);
    }
    void TearDown() override
    {
        if (_job)
            closeJob(&_job);
        fs::remove_all(_folder);
    }
    // A job from a ticket file with the two sources, `pages` pages of
    // 100 x 50 points at 72 dpi and more output settings.
    void* Open(int pages, const std::string& output = "", const std::vector<std::string>& titles = {})
    {
        std::string ticket = R"(<Job><Sources><Source Id="5" URL="grey.tif"/><Source Id="6" URL="white.psd"/>)"
                             R"(</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>)"
                             R"(<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>)"
                             R"(<BitsPerComponent>8</BitsPerComponent>)" +
                             output + R"(</Output><Layout ResolutionX="72" ResolutionY="72">)";
        for (int i = 0; i < pages; ++i) {
            const std::string title =
                size_t(i) < titles.size() ? R"( title=")" + titles[size_t(i)] + R"(")" : std::string();
            ticket += R"(<Page Id=")" + std::to_string(i + 1) + R"(" width="100" height="50")" + title +
                      R"(><Objects><Object Id="1" SourceID=")" + (i % 2 ? "6" : "5") + R"("/></Objects></Page>)";
        }
        ticket += "</Layout></Job>";
        const fs::path path = _folder / "ticket.xml";
        std::ofstream(path, std::ios::binary) << ticket;
        _job = createJob(qeltest::Utf8Marked(path).c_str(), nullptr, nullptr, 0, &Report, nullptr, nullptr,
                         &_reports);
        EXPECT_NE(_job, nullptr);
        return _job;
    }
    static int Report(int, const char* text, void* user)
    {
        static_cast<std::vector<std::string>*>(user)->push_back(text ? text : "");
        return 0;
    }
    int Preview(const std::string& path, unsigned flags, int page = 0, int width = 64, int height = 64)
    {
        return previewToDisk(_job, width, height, (kBom + path).c_str(), flags, page);
    }
    std::string Out(const std::string& name) const { return (_folder / "out" / name).string(); }
    // The ticket's stored preview of page 0: 400 x 100, grey (the reader
    // knows it by its content).
    void StorePreview() const
    {
        fs::create_directories(_folder / "_preview");
        std::ofstream(_folder / "_preview" / "page_0.jpg", std::ios::binary)
            << "P6\n400 100\n255\n"
            << std::string(400 * 100 * 3, char(90));
    }
    int Export(const std::string& path, int page = -1, unsigned flags = 0)
    {
        return exportToDisk(_job, (kBom + path).c_str(), page, flags);
    }

    decltype(&qelRE_CreateJob) createJob = Bind<decltype(&qelRE_CreateJob)>("qelRE_CreateJob");
    decltype(&qelRE_CloseJob) closeJob = Bind<decltype(&qelRE_CloseJob)>("qelRE_CloseJob");
    decltype(&qelRE_ExportToDisk) exportToDisk = Bind<decltype(&qelRE_ExportToDisk)>("qelRE_ExportToDisk");
    decltype(&qelRE_SetPageProgressCB) pageProgress =
        Bind<decltype(&qelRE_SetPageProgressCB)>("qelRE_SetPageProgressCB");
    decltype(&qelRE_PreviewToDiskEx) previewToDisk =
        Bind<decltype(&qelRE_PreviewToDiskEx)>("qelRE_PreviewToDiskEx");
    fs::path _folder;
    void* _job = nullptr;
    std::vector<std::string> _reports;
};

} // namespace

TEST_F(TExportBundle, OnePageGoesToTheExactNameWithTheOptionsOfThePath)
{
    ASSERT_TRUE(Open(1));
    ASSERT_EQ(Export(Out("out.tif") + ":lzw:tile,16x16"), 0);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"out.tif"}));
    const riptest::TTiffFacts f = riptest::ReadTiff(Out("out.tif"));
    ASSERT_TRUE(f.open);
    EXPECT_EQ(f.width, 100u);
    EXPECT_EQ(f.height, 50u);
    EXPECT_EQ(f.samples, 3);
    EXPECT_EQ(f.compression, COMPRESSION_LZW);
    EXPECT_TRUE(f.tiled);
    EXPECT_EQ(f.tileWidth, 16u);
    // The options stay for later exports; "strip" ends the tiles.
    ASSERT_EQ(Export(Out("strips.tif") + ":none:strip"), 0);
    const riptest::TTiffFacts s = riptest::ReadTiff(Out("strips.tif"));
    EXPECT_EQ(s.compression, COMPRESSION_NONE);
    EXPECT_FALSE(s.tiled);
}

TEST_F(TExportBundle, PagesAndCopiesAreNamedInCollateOrder)
{
    for (bool collate : {true, false}) {
        fs::remove_all(_folder / "out");
        ASSERT_TRUE(Open(3, std::string("<Copies collate=\"") + (collate ? "yes" : "no") + "\">2</Copies>"));
        TPageOrder order;
        ASSERT_EQ(pageProgress(_job, TPageOrder::Record, &order), 0);
        ASSERT_EQ(Export(Out("name.tif")), 0);
        EXPECT_EQ(Names(_folder / "out"),
                  (std::set<std::string>{"name_p1_c1.tif", "name_p2_c1.tif", "name_p3_c1.tif", "name_p1_c2.tif",
                                         "name_p2_c2.tif", "name_p3_c2.tif"}));
        EXPECT_EQ(order.pages, collate ? (std::vector<int>{0, 1, 2, 0, 1, 2}) : (std::vector<int>{0, 0, 1, 1, 2, 2}));
        // Pages alternate the TIFF and the PSD source: each file is a page.
        EXPECT_EQ(riptest::ReadTiff(Out("name_p2_c2.tif")).width, 100u);
        closeJob(&_job);
    }
}

TEST_F(TExportBundle, TitlesAreOneSafeNameComponent)
{
    ASSERT_TRUE(Open(2, "", {"A", "x/../y"}));
    ASSERT_EQ(Export(Out("name")), 0);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"name_A.tif", "name_x_.._y.tif"}));
    closeJob(&_job);
    ASSERT_TRUE(Open(2, "", {"..", "B"}));
    EXPECT_EQ(Export(Out("name.tif")), -1);
    EXPECT_FALSE(fs::exists(_folder / "name_.tif"));
}

TEST_F(TExportBundle, SplitChannelsKeepTheirNumbersWithCopies)
{
    ASSERT_TRUE(Open(1, "<Split>yes</Split><Copies>2</Copies>"));
    ASSERT_EQ(Export(Out("sep.tif")), 0);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"sep_c1_1.tif", "sep_c1_2.tif", "sep_c1_3.tif",
                                                             "sep_c2_1.tif", "sep_c2_2.tif", "sep_c2_3.tif"}));
    EXPECT_EQ(riptest::ReadTiff(Out("sep_c2_3.tif")).samples, 1);
    closeJob(&_job);
    fs::remove_all(_folder / "out");
    ASSERT_TRUE(Open(1, "<Split>yes</Split>"));
    ASSERT_EQ(Export(Out("sep.tif")), 0);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"sep_1.tif", "sep_2.tif", "sep_3.tif"}));
}

TEST_F(TExportBundle, NeverReplaceStraightMoveAndInPlace)
{
    ASSERT_TRUE(Open(1));
    std::ofstream(Out("name.tif")) << "old";
    ASSERT_EQ(Export(Out("name.tif"), -1, kQelRENeverReplace), 0);
    ASSERT_EQ(Export(Out("name.tif"), -1, kQelRENeverReplace | kQelREStraightMove), 0);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"name.tif", "name-1.tif", "name-2.tif"}));
    EXPECT_EQ(fs::file_size(Out("name.tif")), 3u);
    EXPECT_TRUE(riptest::ReadTiff(Out("name-2.tif")).open);
    // Without the flag the old file is replaced whole.
    ASSERT_EQ(Export(Out("name.tif"), 0, kQelREStraightMove), 0);
    EXPECT_TRUE(riptest::ReadTiff(Out("name.tif")).open);
    ASSERT_EQ(Export(Out("direct.tif"), 0, kQelREWriteInPlace), 0);
    EXPECT_TRUE(riptest::ReadTiff(Out("direct.tif")).open);
    EXPECT_EQ(Names(_folder / "out").size(), 4u);
}

// Held to its name, the one file the caller names fails its export when
// the name is taken, and nothing goes beside it; without a file there it
// takes its name.
TEST_F(TExportBundle, TheOneFileHeldToItsNameFailsWhereTheNameIsTaken)
{
    ASSERT_TRUE(Open(1));
    std::ofstream(Out("taken.tif")) << "old";
    EXPECT_NE(Export(Out("taken.tif"), -1, kQelRENeverReplace | kQelREOnlyThisName), 0);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"taken.tif"}));
    EXPECT_EQ(fs::file_size(Out("taken.tif")), 3u);
    ASSERT_EQ(Export(Out("free.tif"), -1, kQelRENeverReplace | kQelREOnlyThisName), 0);
    EXPECT_TRUE(riptest::ReadTiff(Out("free.tif")).open);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"taken.tif", "free.tif"}));
}

TEST_F(TExportBundle, APageOutOfRangeOrNoPagesFailsAndLeavesNoWorkFile)
{
    ASSERT_TRUE(Open(3));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Export(Out("name.tif"), 5, kQelRETrace), -1);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    const size_t at = trace.find(" tmp:");
    ASSERT_NE(at, std::string::npos) << trace;
    EXPECT_EQ(trace.rfind("qelRipEngine - qelRE_ExportToDisk with handle:", 0), 0u) << trace;
    const std::string work = trace.substr(at + 5, trace.find('\n', at) - at - 5);
    EXPECT_FALSE(fs::exists(work)) << work;
    EXPECT_TRUE(Names(_folder / "out").empty());
    closeJob(&_job);
    ASSERT_TRUE(Open(0));
    EXPECT_EQ(Export(Out("name.tif")), -1);
    EXPECT_EQ(exportToDisk(nullptr, Out("name.tif").c_str(), -1, 0), -1);
}

// A format without a writer fails the export and writes nothing under its
// name; a single file into a folder that is not there says which folder.
TEST_F(TExportBundle, AnUnwrittenFormatOrAMissingFolderFailsWithItsCause)
{
    ASSERT_TRUE(Open(1));
    fs::create_directories(_folder / "out");
    EXPECT_EQ(Export(Out("card.xyz")), -1);
    EXPECT_TRUE(Names(_folder / "out").empty());
    ASSERT_FALSE(_reports.empty());
    EXPECT_EQ(_reports.back(), "Not supported image format: xyz\n");
    EXPECT_EQ(Export((_folder / "none" / "card.tif").string()), -1);
    EXPECT_FALSE(fs::exists(_folder / "none"));
    EXPECT_EQ(_reports.back(), "The output folder " + (_folder / "none").string() + " does not exist\n");
}

TEST_F(TExportBundle, EncoderTestsCompareTheWholeTextWithCase)
{
    auto write = Bind<decltype(&qelRE_IsSupportedWriteEncoder)>("qelRE_IsSupportedWriteEncoder");
    auto read = Bind<decltype(&qelRE_IsSupportedReadEncoder)>("qelRE_IsSupportedReadEncoder");
    auto text = Bind<decltype(&qelRE_GetIsSupportedWriteEncoder)>("qelRE_GetIsSupportedWriteEncoder");
    for (auto [name, writes, reads] : {std::tuple{"tif", 1, 1}, std::tuple{"TIF", 1, 1}, std::tuple{"Tif", 0, 0},
                                       std::tuple{"pdf", 0, 1}, std::tuple{"PSB", 1, 1}, std::tuple{"a.tif", 0, 0}}) {
        EXPECT_EQ(write(name), writes) << name;
        EXPECT_EQ(read(name), reads) << name;
        EXPECT_EQ(text((kBom + name).c_str()), writes) << name;
    }
}

TEST_F(TExportBundle, TheOutputFileNameFitsItsBufferOrNothingIsWritten)
{
    auto name = Bind<decltype(&qelRE_GetJobOutputFileName)>("qelRE_GetJobOutputFileName");
    auto nameEx = Bind<decltype(&qelRE_GetJobOutputFileNameEx)>("qelRE_GetJobOutputFileNameEx");
    ASSERT_TRUE(Open(1, "<OutputPath>/out</OutputPath><OutputFileName>page</OutputFileName>"
                        "<OutputFormat>tif</OutputFormat>"));
    char file[64], folder[64], format[8];
    ASSERT_EQ(name(_job, file, sizeof file, folder, sizeof folder, format, sizeof format), 0);
    EXPECT_EQ(std::string(file), kBom + "page.tif");
    EXPECT_EQ(std::string(folder), kBom + "/out");
    EXPECT_EQ(std::string(format), kBom + "tif");
    EXPECT_EQ(name(_job, nullptr, 0, folder, sizeof folder, nullptr, 0), 0);
    char tiny[4] = "xyz";
    EXPECT_EQ(name(_job, file, sizeof file, folder, sizeof folder, tiny, sizeof tiny), kQelREValueTooLong);
    EXPECT_EQ(file[0], 0);
    EXPECT_EQ(tiny[0], 0);
    closeJob(&_job);
    // A name longer than 4096 bytes: only the sized form writes it.
    const std::string longName(5000, 'n');
    ASSERT_TRUE(Open(1, "<OutputFileName>" + longName + "</OutputFileName>"));
    std::vector<char> big(8192, 'x');
    EXPECT_EQ(name(_job, big.data(), big.size(), nullptr, 0, nullptr, 0), kQelREValueTooLong);
    EXPECT_EQ(big[0], 0);
    ASSERT_EQ(nameEx(_job, big.data(), big.size(), nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(std::string(big.data()), kBom + longName);
    EXPECT_EQ(name(nullptr, big.data(), big.size(), nullptr, 0, nullptr, 0), -1);
}

TEST_F(TExportBundle, TheJobExportAndTheRefactoredTicket)
{
    auto exportJob = Bind<decltype(&qelRE_ExportJob)>("qelRE_ExportJob");
    auto saveRefactored = Bind<decltype(&qelRE_SaveRefactoredJob)>("qelRE_SaveRefactoredJob");
    ASSERT_TRUE(Open(2));
    // A folder whose name is not ASCII, as a user's "Aufträge" is.
    const fs::path destination = _folder / "Auftr\xC3\xA4ge";
    ASSERT_EQ(exportJob(_job, (kBom + destination.string()).c_str(), "job", kQelREExportPreview128), 0);
    EXPECT_TRUE(fs::exists(destination / "job" / "job.xml"));
    EXPECT_TRUE(fs::exists(destination / "job" / "_preview" / "page_1.jpg"));
    ASSERT_EQ(exportJob(_job, qeltest::Utf8Marked(destination).c_str(), "job.xjb",
                        kQelREExportContainer | kQelREExportDeflate),
              0);
    EXPECT_TRUE(fs::exists(destination / "job.xjb"));
    EXPECT_EQ(exportJob(_job, qeltest::Utf8Marked(destination).c_str(), "", 0), -1);
    const fs::path refactored = _folder / "refactored.xml";
    ASSERT_EQ(saveRefactored(_job, refactored.c_str()), 0);
    std::ifstream in(refactored);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("<Job"), std::string::npos);
    EXPECT_EQ(saveRefactored(nullptr, refactored.c_str()), -1);
}

// The monitor's road: create, progress callbacks, export, close.
TEST_F(TExportBundle, EndToEndTwoSourcesTwoPagesTwoCopies)
{
    auto progress = Bind<decltype(&qelRE_SetProgressCB)>("qelRE_SetProgressCB");
    ASSERT_TRUE(Open(2, "<Copies>2</Copies>"));
    double last = -1;
    ASSERT_EQ(progress(
                  _job,
                  [](double percent, void* user) {
                      *static_cast<double*>(user) = percent;
                      return 0;
                  },
                  &last),
              0);
    ASSERT_EQ(exportToDisk(_job, (kBom + Out("road.tif")).c_str(), -1, 0), 0);
    EXPECT_EQ(last, 100.0);
    const std::set<std::string> expected{"road_p1_c1.tif", "road_p2_c1.tif", "road_p1_c2.tif", "road_p2_c2.tif"};
    EXPECT_EQ(Names(_folder / "out"), expected);
    for (const std::string& name : expected) {
        const riptest::TTiffFacts f = riptest::ReadTiff(Out(name));
        ASSERT_TRUE(f.open) << name;
        EXPECT_EQ(f.width, 100u) << name;
        EXPECT_EQ(f.height, 50u) << name;
        EXPECT_EQ(f.samples, 3) << name;
        EXPECT_EQ(fs::status(Out(name)).permissions() & fs::perms::owner_exec, fs::perms::none) << name;
    }
    closeJob(&_job);
    EXPECT_EQ(_job, nullptr);
}

// The same ticket and sources zipped into a job container give the same
// files.
TEST_F(TExportBundle, EndToEndTheSameTicketZippedAsAContainerGivesTheSameFiles)
{
    ASSERT_TRUE(Open(2, "<Copies>2</Copies>"));
    ASSERT_EQ(exportToDisk(_job, (kBom + Out("road.tif")).c_str(), -1, 0), 0);
    closeJob(&_job);

    const fs::path order = _folder / "box" / "Order";
    fs::create_directories(order);
    for (const char* name : {"ticket.xml", "grey.tif", "white.psd"})
        fs::copy_file(_folder / name, order / name);
    const fs::path box = _folder / "order.xjb";
    {
        NZipFile zip(NString(box.string(), NString::kEncodingUTF8), NString(), 0);
        ASSERT_EQ(zip.Add(NString(order.string() + "/", NString::kEncodingUTF8), 6), 0);
        ASSERT_EQ(zip.Close(), 0);
    }
    fs::create_directories(_folder / "zipped");
    _job =
        createJob(qeltest::Utf8Marked(box).c_str(), nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(_job, nullptr);
    const std::string zipped = (_folder / "zipped" / "road.tif").string();
    ASSERT_EQ(exportToDisk(_job, (kBom + zipped).c_str(), -1, 0), 0);
    closeJob(&_job);
    EXPECT_EQ(Bind<int (*)()>("qelRE_Flush")(), 0);

    const std::set<std::string> names = Names(_folder / "out");
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(Names(_folder / "zipped"), names);
    for (const std::string& name : names) {
        const riptest::TTiffFacts plain = riptest::ReadTiff(Out(name));
        const riptest::TTiffFacts fromBox = riptest::ReadTiff((_folder / "zipped" / name).string());
        ASSERT_TRUE(plain.open && fromBox.open) << name;
        EXPECT_EQ(fromBox.width, plain.width) << name;
        EXPECT_EQ(fromBox.height, plain.height) << name;
        EXPECT_EQ(fromBox.samples, plain.samples) << name;
        EXPECT_EQ(Bytes(_folder / "zipped" / name), Bytes(Out(name))) << name;
    }
}

// A container rewritten in place with its times kept (`cp -p`), while the
// monitor's preview of the same row still holds a handle on it: the next
// job renders the new bytes, not an earlier job's extraction, and no
// extraction is left once the jobs and their flushes are done.
TEST_F(TExportBundle, AContainerRewrittenInPlaceWithItsTimesKeptRendersItsNewContent)
{
    ASSERT_TRUE(Open(1));
    closeJob(&_job);
    const fs::path order = _folder / "box" / "Order";
    const fs::path box = _folder / "order.xjb";
    const auto zip = [&](const fs::path& archive) {
        fs::create_directories(order);
        for (const char* name : {"ticket.xml", "grey.tif", "white.psd"})
            fs::copy_file(_folder / name, order / name, fs::copy_options::overwrite_existing);
        NZipFile writer(NString(archive.string(), NString::kEncodingUTF8), NString(), 0);
        ASSERT_EQ(writer.Add(NString(order.string() + "/", NString::kEncodingUTF8), 6), 0);
        ASSERT_EQ(writer.Close(), 0);
    };
    zip(box);
    auto flushJob = Bind<int (*)(const char*)>("qelRE_FlushJob");
    const auto render = [&](const std::string& name) {
        void* job = createJob(qeltest::Utf8Marked(box).c_str(), nullptr, nullptr, 0, &Report, nullptr,
                              nullptr, &_reports);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(exportToDisk(job, (kBom + Out(name)).c_str(), -1, 0), 0);
        closeJob(&job);
        EXPECT_EQ(flushJob(qeltest::Utf8Marked(box).c_str()), 0);
    };
    const std::set<std::string> before = riptest::OwnExtractionFolders();
    void* preview = createJob(qeltest::Utf8Marked(box).c_str(), nullptr, nullptr, 0, &Report, nullptr,
                              nullptr, &_reports);
    ASSERT_NE(preview, nullptr);
    render("first.tif");

    // The same file with new bytes (a darker source) and its old times.
    WriteTiff(_folder / "grey.tif", 20, 10, 40);
    zip(_folder / "rewritten.xjb");
    const fs::file_time_type stamp = fs::last_write_time(box);
    {
        std::ofstream(box, std::ios::binary | std::ios::trunc) << Bytes(_folder / "rewritten.xjb");
    }
    fs::last_write_time(box, stamp);
    ASSERT_EQ(fs::last_write_time(box), stamp);
    render("second.tif");
    // The ticket itself with the new source gives what the container must.
    ASSERT_TRUE(Open(1));
    ASSERT_EQ(Export(Out("plain.tif")), 0);
    closeJob(&_job);

    EXPECT_NE(Bytes(Out("second.tif")), Bytes(Out("first.tif")));
    EXPECT_EQ(Bytes(Out("second.tif")), Bytes(Out("plain.tif")));
    closeJob(&preview);
    EXPECT_EQ(flushJob(qeltest::Utf8Marked(box).c_str()), 0);
    EXPECT_EQ(riptest::OwnExtractionFolders(), before);
    EXPECT_TRUE(_reports.empty()) << _reports.front();
}

TEST_F(TExportBundle, StoredPreviewsToDiskAreFittedUntilTheJobChanges)
{
    ASSERT_TRUE(Open(2));
    StorePreview();
    ASSERT_EQ(Preview(Out("stored.tif"), 0, 0, 40, 40), 0);
    const riptest::TTiffFacts stored = riptest::ReadTiff(Out("stored.tif"));
    ASSERT_TRUE(stored.open);
    EXPECT_EQ(stored.width, 40u);
    EXPECT_EQ(stored.height, 10u);
    // No stored preview of page 1 and no flag to render one.
    EXPECT_EQ(Preview(Out("none.tif"), 0, 1, 40, 40), -1);
    EXPECT_FALSE(fs::exists(Out("none.tif")));
    // A changed job never answers its stale stored preview.
    ASSERT_EQ(Bind<decltype(&qelRE_SetZoom)>("qelRE_SetZoom")(_job, 0.5), 0);
    EXPECT_EQ(Preview(Out("stale.tif"), 0, 0, 40, 40), -1);
    EXPECT_FALSE(fs::exists(Out("stale.tif")));
    ASSERT_EQ(Preview(Out("rendered.tif"), kQelREPreviewRender, 0, 40, 40), 0);
    const riptest::TTiffFacts rendered = riptest::ReadTiff(Out("rendered.tif"));
    EXPECT_EQ(rendered.width, 40u);
    EXPECT_EQ(rendered.height, 20u);
    EXPECT_TRUE(_reports.empty()) << _reports.front();
}

// The stored preview is held to never-replace as a rendered one is: a file
// there that this call did not write stays as it is, and the preview takes
// the next free name; without the flag the file is replaced whole.
TEST_F(TExportBundle, AStoredPreviewNeverReplacesAFileWhenAskedNot)
{
    ASSERT_TRUE(Open(1));
    StorePreview();
    std::ofstream(Out("kept.tif"), std::ios::binary) << "another job's preview";
    ASSERT_EQ(Preview(Out("kept.tif"), kQelRENeverReplace, 0, 40, 40), 0);
    EXPECT_EQ(Bytes(Out("kept.tif")), "another job's preview");
    const riptest::TTiffFacts placed = riptest::ReadTiff(Out("kept-1.tif"));
    ASSERT_TRUE(placed.open);
    EXPECT_EQ(placed.width, 40u);
    EXPECT_EQ(placed.height, 10u);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"kept.tif", "kept-1.tif"}));

    ASSERT_EQ(Preview(Out("kept.tif"), 0, 0, 40, 40), 0);
    EXPECT_EQ(riptest::ReadTiff(Out("kept.tif")).width, 40u);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"kept.tif", "kept-1.tif"}));
    EXPECT_TRUE(_reports.empty()) << _reports.front();
}

// A preview asked to be rendered is the page rendered (40 x 20), never the
// stored one (400 x 100, fitted 40 x 10); and a stored preview is read only
// where it lies in the job's folder: one reached through a link (the file
// or its folder) is refused, nothing is written and no picture is answered.
TEST_F(TExportBundle, AStoredPreviewIsReadOnlyUnaskedAndNeverThroughALink)
{
    ASSERT_TRUE(Open(1));
    StorePreview();
    ASSERT_EQ(Preview(Out("rendered.tif"), kQelREPreviewRender, 0, 40, 40), 0);
    EXPECT_EQ(riptest::ReadTiff(Out("rendered.tif")).height, 20u);
    fs::remove(Out("rendered.tif"));

    const fs::path elsewhere = _folder / "elsewhere";
    fs::create_directories(elsewhere);
    fs::rename(_folder / "_preview" / "page_0.jpg", elsewhere / "page_0.jpg");
    auto toMemory = Bind<decltype(&qelRE_PreviewToMemEx)>("qelRE_PreviewToMemEx");
    const std::function<void()> links[] = {
        [&] { fs::create_symlink(elsewhere / "page_0.jpg", _folder / "_preview" / "page_0.jpg"); },
        [&] {
            fs::remove_all(_folder / "_preview");
            fs::create_directory_symlink(elsewhere, _folder / "_preview");
        },
    };
    for (const auto& link : links) {
        link();
        EXPECT_EQ(Preview(Out("linked.tif"), 0, 0, 40, 40), -1);
        int width = 40, height = 40;
        EXPECT_EQ(toMemory(_job, &width, &height, nullptr, 0, 0, 0), -1);
        EXPECT_EQ(Names(_folder / "out"), std::set<std::string>());
    }
    EXPECT_TRUE(_reports.empty()) << _reports.front();
}

TEST_F(TExportBundle, AnExportAfterAPreviewEqualsOneWithout)
{
    ASSERT_TRUE(Open(1));
    ASSERT_EQ(Export(Out("before.tif"), 0), 0);
    ASSERT_EQ(Preview(Out("preview.jpg"), kQelREPreviewRender), 0);
    ASSERT_EQ(Export(Out("after.tif"), 0), 0);
    EXPECT_EQ(Bytes(Out("after.tif")), Bytes(Out("before.tif")));
    // The control: a proofing of the caller's own does change the export.
    auto proofing = Bind<decltype(&qelRE_SetProofingProfileEx)>("qelRE_SetProofingProfileEx");
    ASSERT_EQ(proofing(_job, "@sRGB", "@sRGB", "lcms", "relative", true, false, false), 0);
    ASSERT_EQ(Export(Out("proofed.tif"), 0), 0);
    EXPECT_NE(Bytes(Out("proofed.tif")), Bytes(Out("before.tif")));
    EXPECT_TRUE(_reports.empty()) << _reports.front();
}

TEST_F(TExportBundle, PreviewsOfEveryPageAndTheWorkFileGoneOnEveryWayOut)
{
    ASSERT_TRUE(Open(2));
    TPageOrder order;
    ASSERT_EQ(pageProgress(_job, TPageOrder::Record, &order), 0);
    auto workOf = [](const std::string& trace) {
        const size_t at = trace.find(" tmp:");
        EXPECT_EQ(trace.rfind("qelRipEngine - qelRE_PreviewToDisk with handle:", 0), 0u) << trace;
        return at == std::string::npos ? std::string() : trace.substr(at + 5, trace.find('\n', at) - at - 5);
    };
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(Preview(Out("all.png"), kQelREPreviewRender | kQelRETrace, -1), 0);
    std::string work = workOf(::testing::internal::GetCapturedStdout());
    ASSERT_FALSE(work.empty());
    EXPECT_FALSE(fs::exists(work)) << work;
    EXPECT_EQ(order.pages, (std::vector<int>{0, 1}));
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"all.png"}));
    EXPECT_EQ(Bytes(Out("all.png")).substr(1, 3), "PNG");
    // A page the job does not have, and no preview without the flag.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Preview(Out("five.png"), kQelREPreviewRender | kQelRETrace, 5), -1);
    work = workOf(::testing::internal::GetCapturedStdout());
    EXPECT_FALSE(fs::exists(work)) << work;
    EXPECT_EQ(Preview(Out("none.png"), 0, 0), -1);
    EXPECT_EQ(Names(_folder / "out"), (std::set<std::string>{"all.png"}));
    EXPECT_EQ(previewToDisk(nullptr, 64, 64, Out("null.png").c_str(), kQelREPreviewRender, 0), -1);
    EXPECT_TRUE(_reports.empty()) << _reports.front();
}

TEST_F(TExportBundle, PreviewOptionsAfterThePathAndTheMoveFlags)
{
    ASSERT_TRUE(Open(1));
    ASSERT_EQ(Preview(Out("small.tif") + ":lzw", kQelREPreviewRender), 0);
    const riptest::TTiffFacts small = riptest::ReadTiff(Out("small.tif"));
    ASSERT_TRUE(small.open);
    EXPECT_EQ(small.width, 64u);
    EXPECT_EQ(small.height, 32u);
    EXPECT_EQ(small.compression, COMPRESSION_LZW);
    ASSERT_EQ(Preview(Out("small.tif"), kQelREPreviewRender | kQelRENeverReplace), 0);
    ASSERT_EQ(Preview(Out("direct.png"), kQelREPreviewRender | kQelREWriteInPlace), 0);
    auto pageZero = Bind<decltype(&qelRE_PreviewToDisk)>("qelRE_PreviewToDisk");
    ASSERT_EQ(pageZero(_job, 64, 64, (kBom + Out("zero.jpg")).c_str(), kQelREPreviewRender), 0);
    EXPECT_EQ(Names(_folder / "out"),
              (std::set<std::string>{"small.tif", "small-1.tif", "direct.png", "zero.jpg"}));
    EXPECT_EQ(Bytes(Out("zero.jpg")).substr(0, 2), "\xFF\xD8");
    EXPECT_TRUE(_reports.empty()) << _reports.front();
}

TEST_F(TExportBundle, TheJobExportCopiesThePreviewItsContainerCarries)
{
    // A preview of the plain job to store in the container as page 0's.
    ASSERT_TRUE(Open(2));
    ASSERT_EQ(Preview(Out("stored.jpg"), kQelREPreviewRender, 0, 40, 40), 0);
    closeJob(&_job);
    const fs::path order = _folder / "box" / "Order";
    fs::create_directories(order / "_preview");
    for (const char* name : {"ticket.xml", "grey.tif", "white.psd"})
        fs::copy_file(_folder / name, order / name);
    fs::copy_file(Out("stored.jpg"), order / "_preview" / "page_0.jpg");
    const fs::path box = _folder / "order.xjb";
    {
        NZipFile zip(NString(box.string(), NString::kEncodingUTF8), NString(), 0);
        ASSERT_EQ(zip.Add(NString(order.string() + "/", NString::kEncodingUTF8), 6), 0);
        ASSERT_EQ(zip.Close(), 0);
    }
    _job = createJob(qeltest::Utf8Marked(box).c_str(), nullptr, nullptr, 0, &Report, nullptr, nullptr,
                     &_reports);
    ASSERT_NE(_job, nullptr);
    auto exportJob = Bind<decltype(&qelRE_ExportJob)>("qelRE_ExportJob");
    const fs::path destination = _folder / "jobs";
    ASSERT_EQ(exportJob(_job, qeltest::Utf8Marked(destination).c_str(), "job", kQelREExportPreview128), 0);
    const fs::path previews = destination / "job" / "_preview";
    EXPECT_EQ(Bytes(previews / "page_0.jpg"), Bytes(Out("stored.jpg")));
    const std::string rendered = Bytes(previews / "page_1.jpg");
    EXPECT_EQ(rendered.substr(0, 2), "\xFF\xD8");
    EXPECT_NE(rendered, Bytes(Out("stored.jpg")));
    closeJob(&_job);
    EXPECT_EQ(Bind<int (*)()>("qelRE_Flush")(), 0);
    EXPECT_TRUE(_reports.empty()) << _reports.front();
}

// The stored previews are the job as it was when they were made: once the
// job changes (a post transformation), its export renders them anew.
TEST_F(TExportBundle, TheJobExportRendersThePreviewsOfAChangedJob)
{
    ASSERT_TRUE(Open(1));
    ASSERT_EQ(Preview(Out("stored.jpg"), kQelREPreviewRender, 0, 40, 40), 0);
    closeJob(&_job);
    fs::create_directories(_folder / "_preview");
    fs::copy_file(Out("stored.jpg"), _folder / "_preview" / "page_0.jpg");
    _job = createJob(qeltest::Utf8Marked(_folder / "ticket.xml").c_str(), nullptr, nullptr, 0, &Report, nullptr, nullptr,
                     &_reports);
    ASSERT_NE(_job, nullptr);
    auto exportJob = Bind<decltype(&qelRE_ExportJob)>("qelRE_ExportJob");
    auto post = Bind<decltype(&qelRE_SetPagePostTransform)>("qelRE_SetPagePostTransform");
    const fs::path preview = _folder / "jobs" / "job" / "_preview" / "page_0.jpg";
    ASSERT_EQ(exportJob(_job, qeltest::Utf8Marked(_folder / "jobs").c_str(), "job", kQelREExportPreview128), 0);
    EXPECT_EQ(Bytes(preview), Bytes(Out("stored.jpg")));
    ASSERT_EQ(post(_job, 0, "<Page><Transformations><Invert/></Transformations></Page>"), 0);
    ASSERT_EQ(exportJob(_job, qeltest::Utf8Marked(_folder / "jobs").c_str(), "job", kQelREExportPreview128), 0);
    const std::string rendered = Bytes(preview);
    EXPECT_EQ(rendered.substr(0, 2), "\xFF\xD8");
    EXPECT_TRUE(rendered != Bytes(Out("stored.jpg"))) << "the stale stored preview was copied";
    EXPECT_TRUE(_reports.empty()) << _reports.front();
}

namespace {

struct TReports {
    std::vector<std::string> texts;
    static int Record(int, const char* text, void* user)
    {
        static_cast<TReports*>(user)->texts.emplace_back(text ? text : "");
        return 0;
    }
};

// The first band of the pixel (x, y) of a page read whole, -1 when the read fails.
int PagePixel(decltype(&qelRE_GetRect) getRect, void* job, int x, int y)
{
    const re_RECT all{-1, -1, -1, -1};
    std::vector<unsigned char> buffer(100 * 50 * 3);
    long size = long(buffer.size());
    int width = 0, height = 0;
    if (getRect(job, &all, buffer.data(), &size, &width, &height, 0) != 0 || width != 100)
        return -1;
    return buffer[size_t(y * width + x) * 3];
}

// The first band of the pixel (x, y) of an RGB TIFF in strips, -1 when it cannot be read.
int TiffPixel(const std::string& path, uint32_t x, uint32_t y)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return -1;
    std::vector<unsigned char> row(size_t(TIFFScanlineSize(tiff)));
    const int value = TIFFReadScanline(tiff, row.data(), y, 0) == 1 ? row[x * 3] : -1;
    TIFFClose(tiff);
    return value;
}

} // namespace

// A Flip set among a page's post transformations mirrors the page for
// reads and exports; a direction the flip cannot run fails the next call
// with the flip's own report.
TEST_F(TExportBundle, AFlippedPageReadsAndExportsFlipped)
{
    ASSERT_TRUE(Open(1));
    closeJob(&_job);
    TReports reports;
    _job = createJob(qeltest::Utf8Marked(_folder / "ticket.xml").c_str(), nullptr, nullptr, 0, &TReports::Record, nullptr, nullptr,
                     &reports);
    ASSERT_NE(_job, nullptr);
    auto getRect = Bind<decltype(&qelRE_GetRect)>("qelRE_GetRect");
    auto post = Bind<decltype(&qelRE_SetPagePostTransform)>("qelRE_SetPagePostTransform");
    // The grey source sits in the page's top-left corner.
    EXPECT_EQ(PagePixel(getRect, _job, 5, 5), 128);
    EXPECT_EQ(PagePixel(getRect, _job, 95, 5), 255);

    ASSERT_EQ(post(_job, 0, "<Page><Transformations><Flip direction=\"horizontal\"/></Transformations></Page>"), 0);
    EXPECT_EQ(PagePixel(getRect, _job, 5, 5), 255);
    EXPECT_EQ(PagePixel(getRect, _job, 95, 5), 128);
    ASSERT_EQ(Export(Out("flipped.tif") + ":none:strip"), 0);
    EXPECT_EQ(TiffPixel(Out("flipped.tif"), 5, 5), 255);
    EXPECT_EQ(TiffPixel(Out("flipped.tif"), 95, 5), 128);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();

    ASSERT_EQ(post(_job, 0, "<Page><Transformations><Flip direction=\"H\"/></Transformations></Page>"), 0);
    EXPECT_EQ(Export(Out("refused.tif")), -1);
    EXPECT_FALSE(fs::exists(Out("refused.tif")));
    ASSERT_FALSE(reports.texts.empty());
    EXPECT_NE(reports.texts.front().find("Only are allowed 'horizontal' and 'vertical'"), std::string::npos)
        << reports.texts.front();
}

namespace {

// A progress hook that aborts the running export from a second thread at
// its n-th call, as the monitor's Cancel does, without waiting for the call.
struct TAbortAtCall {
    decltype(&qelRE_Abort) abort = nullptr;
    void* handle = nullptr;
    int at = 0;
    int calls = 0;
    static int Progress(double, void* user)
    {
        auto* self = static_cast<TAbortAtCall*>(user);
        if (++self->calls == self->at)
            std::thread([self] { self->abort(self->handle); }).join();
        return 0;
    }
    static int PageProgress(int, int, void* user) { return Progress(0, user); }
};

bool Holds(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(TExportBundle, AnAbortFromAnotherThreadAtEachPointOfAnExportCancelsIt)
{
    auto abort = Bind<decltype(&qelRE_Abort)>("qelRE_Abort");
    auto progress = Bind<decltype(&qelRE_SetProgressCB)>("qelRE_SetProgressCB");
    // Each progress report and each page of two pages and two copies: the
    // running call answers -1 with "Process cancelled", delivers no file
    // (the last report comes once every file is written, before any is
    // moved to its name), and the images it reads stay whole until it has
    // returned.
    for (int at = 1; at <= 12; ++at) {
        ASSERT_TRUE(Open(2, "<Copies>2</Copies>"));
        TAbortAtCall hook{abort, _job, at};
        ASSERT_EQ(progress(_job, &TAbortAtCall::Progress, &hook), 0);
        ASSERT_EQ(pageProgress(_job, &TAbortAtCall::PageProgress, &hook), 0);
        const int result = Export(Out("road.tif"));
        if (hook.calls >= at) {
            EXPECT_EQ(result, -1) << at;
            EXPECT_TRUE(Holds(_reports, "Process cancelled")) << at;
            EXPECT_EQ(Names(_folder / "out"), std::set<std::string>()) << at;
        } else {
            EXPECT_EQ(result, 0) << at;
        }
        closeJob(&_job);
        _reports.clear();
        fs::remove_all(_folder / "out");
        fs::create_directories(_folder / "out");
    }
    // And at any moment, from the refactor on: a second thread waits a
    // little longer each round. Whatever the call answers, it is the abort's
    // answer when it fails.
    int cancelled = 0;
    for (int round = 0; round < 24; ++round) {
        ASSERT_TRUE(Open(2, "<Copies>2</Copies>"));
        std::atomic<bool> go{false};
        std::thread aborter([&] {
            while (!go)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(round * 400));
            abort(_job);
        });
        go = true;
        const int result = Export(Out("road.tif"));
        aborter.join();
        if (result != 0) {
            EXPECT_EQ(result, -1) << round;
            EXPECT_TRUE(Holds(_reports, "Process cancelled")) << round;
            ++cancelled;
        }
        closeJob(&_job);
        _reports.clear();
        fs::remove_all(_folder / "out");
        fs::create_directories(_folder / "out");
    }
    EXPECT_GT(cancelled, 0);
}

// The job export, as a folder and as a container: an abort at each of its
// progress reports (the previews it renders) answers -1 with "Process
// cancelled" and delivers nothing, the last report, once every preview is
// written, included.
TEST_F(TExportBundle, AnAbortAtEachPointOfAJobExportDeliversNothing)
{
    auto abort = Bind<decltype(&qelRE_Abort)>("qelRE_Abort");
    auto progress = Bind<decltype(&qelRE_SetProgressCB)>("qelRE_SetProgressCB");
    auto exportJob = Bind<decltype(&qelRE_ExportJob)>("qelRE_ExportJob");
    const fs::path destination = _folder / "jobs";
    const struct {
        unsigned long flags;
        fs::path delivered;
    } cases[] = {
        {kQelREExportPreview128, destination / "job"},
        {kQelREExportPreview128 | kQelREExportContainer, destination / "job.xjb"},
    };
    for (const auto& c : cases) {
        int reports = 0;
        for (int at = 1;; ++at) {
            ASSERT_TRUE(Open(2));
            TAbortAtCall hook{abort, _job, at};
            ASSERT_EQ(progress(_job, &TAbortAtCall::Progress, &hook), 0);
            const int result = exportJob(_job, qeltest::Utf8Marked(destination).c_str(), "job", c.flags);
            closeJob(&_job);
            if (hook.calls < at) {
                // Past the last report: the export runs whole.
                EXPECT_EQ(result, 0) << at;
                EXPECT_TRUE(fs::exists(c.delivered)) << at;
                reports = hook.calls;
                break;
            }
            EXPECT_EQ(result, -1) << c.delivered << " " << at;
            EXPECT_TRUE(Holds(_reports, "Process cancelled")) << c.delivered << " " << at;
            EXPECT_FALSE(fs::exists(c.delivered)) << c.delivered << " " << at;
            _reports.clear();
            fs::remove_all(destination);
        }
        EXPECT_GT(reports, 0) << c.delivered;
        _reports.clear();
        fs::remove_all(destination);
    }
}

namespace {

// A source handler that aborts the handle from a second thread, as the
// monitor's Cancel does, the first time the running call asks it of a
// source; every source asked meanwhile is kept.
struct TAbortAtFirstSource {
    decltype(&qelRE_Abort) abort = nullptr;
    void* handle = nullptr;
    std::vector<std::string> asked;
    std::vector<std::string> reports; // the job's one user data serves both callbacks
    static int Report(int, const char* text, void* user)
    {
        static_cast<TAbortAtFirstSource*>(user)->reports.emplace_back(text ? text : "");
        return 0;
    }
    static int Resolve(const char*, const char* path, char** resolved, void* user)
    {
        auto* self = static_cast<TAbortAtFirstSource*>(user);
        if (resolved)
            *resolved = nullptr;
        if (!self->handle)
            return 0;
        self->asked.emplace_back(path);
        if (self->asked.size() == 1)
            std::thread([self] { self->abort(self->handle); }).join();
        return 0; // the source stays where it is
    }
};

} // namespace

// The first call on a handle refactors the ticket before anything else: a
// Cancel while its first source is refactored stops it there, the other
// sources never asked of the handler, and the call answers the cancellation
// with no file written.
TEST_F(TExportBundle, AnAbortWhileTheFirstCallRefactorsItsFirstSourceRefactorsNoOtherAndWritesNothing)
{
    constexpr int kSources = 4;
    std::string ticket = "<Job><Sources>";
    for (int i = 1; i <= kSources; ++i) {
        fs::copy_file(_folder / "grey.tif", _folder / ("grey" + std::to_string(i) + ".tif"));
        ticket += R"(<Source Id=")" + std::to_string(i) + R"(" URL="grey)" + std::to_string(i) + R"(.tif"/>)";
    }
    ticket += R"(</Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>)"
              R"(<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space></Output>)"
              R"(<Layout ResolutionX="72" ResolutionY="72"><Page Id="1" width="100" height="50"><Objects>)";
    for (int i = 1; i <= kSources; ++i)
        ticket += R"(<Object Id=")" + std::to_string(i) + R"(" SourceID=")" + std::to_string(i) + R"("/>)";
    ticket += "</Objects></Page></Layout></Job>";
    const fs::path path = _folder / "sources.xml";
    std::ofstream(path, std::ios::binary) << ticket;

    TAbortAtFirstSource hook;
    hook.abort = Bind<decltype(&qelRE_Abort)>("qelRE_Abort");
    _job = createJob(qeltest::Utf8Marked(path).c_str(), nullptr, nullptr, 0, &TAbortAtFirstSource::Report,
                     &TAbortAtFirstSource::Resolve, nullptr, &hook);
    ASSERT_NE(_job, nullptr);
    hook.handle = _job;
    EXPECT_EQ(Export(Out("cancelled.tif")), -1);
    ASSERT_EQ(hook.asked.size(), 1u) << "of " << kSources << " sources, the last " << hook.asked.back();
    EXPECT_TRUE(Holds(hook.reports, "Process cancelled"));
    EXPECT_EQ(Names(_folder / "out"), std::set<std::string>());
}

// A preview of every page goes page by page: a Cancel heard at the first
// page's report stops it before the next page, even where each page is a
// stored preview copied without a step of its own to check, and the call
// fails with nothing delivered (a preview's failures are its answer, never
// a report).
TEST_F(TExportBundle, AnAbortAtThePreviewOfTheFirstPageOfEveryPageWritesNoLaterPage)
{
    constexpr int kPages = 4;
    ASSERT_TRUE(Open(kPages));
    fs::create_directories(_folder / "_preview");
    for (int i = 0; i < kPages; ++i)
        std::ofstream(_folder / "_preview" / ("page_" + std::to_string(i) + ".jpg"), std::ios::binary)
            << "stored preview " << i;
    TAbortAtCall hook{Bind<decltype(&qelRE_Abort)>("qelRE_Abort"), _job, 1};
    TPageOrder order;
    struct TBoth {
        TAbortAtCall& hook;
        TPageOrder& order;
        static int Page(int page, int count, void* user)
        {
            auto* self = static_cast<TBoth*>(user);
            TPageOrder::Record(page, count, &self->order);
            return TAbortAtCall::PageProgress(page, count, &self->hook);
        }
    } both{hook, order};
    ASSERT_EQ(pageProgress(_job, &TBoth::Page, &both), 0);
    EXPECT_EQ(Preview(Out("all.jpg"), kQelREPreviewRender, -1), -1);
    EXPECT_EQ(order.pages, std::vector<int>{0}) << "of " << kPages << " pages";
    EXPECT_EQ(Names(_folder / "out"), std::set<std::string>());
}

TEST_F(TExportBundle, TwoJobsWithTheirOwnWorkingProfilesExportedAtOnceGiveTheFilesEachGivesAlone)
{
    // An RGB source without a profile of its own printed through an RGB
    // output profile: its colours are read through the job's RGB working
    // profile, which differs.
    for (const char* profile : {"SwappedRedAndGreen.icc", "sRGB.icc"})
        ASSERT_TRUE(fs::exists(fs::path("/usr/share/color/icc/colord") / profile)) << profile;
    // Each job reads a file of its own: the image engine's cache would hand
    // the second job the first one's image of the same file.
    const auto ticket = [&](const std::string& name, const std::string& rgb) {
        WriteTiff(_folder / (name + ".tif"), 64, 64, 200, 50, 10);
        const std::string text =
            R"(<Job><Sources><Source Id="1" URL=")" + name + R"(.tif"/></Sources><Output><ResolutionX>72</ResolutionX>)"
            R"(<ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>)"
            R"(<OutputProfile Filename="/usr/share/color/icc/colord/sRGB.icc" Space="RGB"/>)"
            R"(<BitsPerComponent>8</BitsPerComponent><WorkingProfile><Profile Space="RGB" Filename=")" +
            rgb +
            R"("/></WorkingProfile></Output><Layout ResolutionX="72" ResolutionY="72">)"
            R"(<Page Id="1" width="64" height="64"><Objects><Object Id="1" SourceID="1"/></Objects></Page>)"
            R"(</Layout></Job>)";
        const fs::path path = _folder / (name + ".xml");
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    };
    // colord's profiles (packages.txt): one swaps red and green.
    const std::string tickets[2] = {ticket("swapped", "/usr/share/color/icc/colord/SwappedRedAndGreen.icc"),
                                    ticket("plain", "/usr/share/color/icc/colord/sRGB.icc")};
    const auto exportOnce = [&](const std::string& job, const std::string& out) {
        std::vector<std::string> reports;
        void* handle = createJob(qeltest::Utf8Marked(job).c_str(), nullptr, nullptr, 0, &Report, nullptr,
                                 nullptr, &reports);
        if (!handle)
            return std::string("no job");
        const int result = exportToDisk(handle, (kBom + out).c_str(), -1, 0);
        closeJob(&handle);
        if (result != 0)
            return std::string("failed: ") + (reports.empty() ? "" : reports.front());
        std::string bytes = Bytes(out);
        fs::remove(out);
        return bytes;
    };
    std::string alone[2];
    for (int i = 0; i < 2; ++i) {
        alone[i] = exportOnce(tickets[i], Out("alone" + std::to_string(i) + ".tif"));
        ASSERT_GT(alone[i].size(), 64u * 64u) << alone[i];
    }
    ASSERT_TRUE(alone[0] != alone[1]) << "the working profiles must make a difference";
    // A job refactored first keeps its own profiles when another job is
    // refactored and exported before it renders.
    {
        std::vector<std::string> reports;
        void* first = createJob(qeltest::Utf8Marked(tickets[0]).c_str(), nullptr, nullptr, 0, &Report, nullptr, nullptr, &reports);
        ASSERT_NE(first, nullptr);
        char name[4096] = {}, folder[4096] = {}, format[256] = {};
        ASSERT_EQ(Bind<decltype(&qelRE_GetJobOutputFileName)>("qelRE_GetJobOutputFileName")(
                      first, name, sizeof name, folder, sizeof folder, format, sizeof format),
                  0);
        EXPECT_TRUE(exportOnce(tickets[1], Out("between.tif")) == alone[1]);
        ASSERT_EQ(exportToDisk(first, (kBom + Out("first.tif")).c_str(), -1, 0), 0);
        closeJob(&first);
        EXPECT_TRUE(Bytes(Out("first.tif")) == alone[0]);
    }
    constexpr int kRounds = 6;
    std::vector<std::string> together[2];
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < kRounds; ++round)
                together[i].push_back(
                    exportOnce(tickets[i], Out("together" + std::to_string(i) + "_" + std::to_string(round) + ".tif")));
        });
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < 2; ++i)
        for (int round = 0; round < kRounds; ++round)
            EXPECT_TRUE(together[i][size_t(round)] == alone[i]) << "job " << i << " round " << round;
}

// A page wider than 5461 pixels and taller than 1536 rows, which the TIFF
// writer takes in several slabs: its progress reports grow across the
// slabs to exactly 100, and an abort at a report past half the page cancels
// the export, which delivers nothing.
TEST_F(TExportBundle, ThePageOfSeveralSlabsReportsItsWholeProgressAndAnAbortInItCancels)
{
    auto abort = Bind<decltype(&qelRE_Abort)>("qelRE_Abort");
    auto progress = Bind<decltype(&qelRE_SetProgressCB)>("qelRE_SetProgressCB");
    const std::string ticket =
        R"(<Job><Sources><Source Id="5" URL="grey.tif"/></Sources><Output><ResolutionX>72</ResolutionX>)"
        R"(<ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space>)"
        R"(<BitsPerComponent>8</BitsPerComponent></Output><Layout ResolutionX="72" ResolutionY="72">)"
        R"(<Page Id="1" width="6000" height="1600"><Objects><Object Id="1" SourceID="5"/></Objects></Page>)"
        R"(</Layout></Job>)";
    std::ofstream(_folder / "tall.xml", std::ios::binary) << ticket;
    struct TReports {
        std::vector<double> percents;
        decltype(&qelRE_Abort) abort = nullptr;
        void* handle = nullptr;
        bool abortPastHalf = false;
        static int Record(double percent, void* user)
        {
            auto* self = static_cast<TReports*>(user);
            self->percents.push_back(percent);
            if (self->abortPastHalf && percent > 50 && percent < 100)
                std::thread([self] { self->abort(self->handle); }).join();
            return 0;
        }
    };
    for (const bool abortPastHalf : {false, true}) {
        SCOPED_TRACE(abortPastHalf ? "aborted past half the page" : "written whole");
        const fs::path tall = _folder / "tall.xml";
        _job = createJob(qeltest::Utf8Marked(tall).c_str(), nullptr, nullptr, 0, &Report, nullptr, nullptr,
                         &_reports);
        ASSERT_NE(_job, nullptr);
        TReports reports{{}, abort, _job, abortPastHalf};
        ASSERT_EQ(progress(_job, &TReports::Record, &reports), 0);
        const int result = Export(Out("tall.tif"));
        ASSERT_FALSE(reports.percents.empty());
        EXPECT_TRUE(std::is_sorted(reports.percents.begin(), reports.percents.end()));
        if (!abortPastHalf) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(reports.percents.back(), 100.0);
            EXPECT_TRUE(std::any_of(reports.percents.begin(), reports.percents.end(),
                                    [](double p) { return p > 50 && p < 100; }));
            const riptest::TTiffFacts f = riptest::ReadTiff(Out("tall.tif"));
            EXPECT_EQ(f.width, 6000u);
            EXPECT_EQ(f.height, 1600u);
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(Holds(_reports, "Process cancelled"));
            EXPECT_EQ(Names(_folder / "out"), std::set<std::string>());
        }
        closeJob(&_job);
        _reports.clear();
        fs::remove_all(_folder / "out");
        fs::create_directories(_folder / "out");
    }
}
