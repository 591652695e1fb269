// Loading NXML documents from files and saving them to files.
#include "NErrorHandler.h"
#include "NException.h"
#include "NXML.h"
#include "ScopedErrorHandler.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

// Keeps a copy of the last exception of the family reported to it.
class RecordingHandler : public NErrorHandler {
public:
    std::unique_ptr<NException> last;
    int reports = 0;
    void exception(const NException& exc) override
    {
        last.reset(exc.clone());
        ++reports;
    }
    void exception(const std::exception&) override { ++reports; }
    void exception() override { ++reports; }
};

const char* const kSaved = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Settings>\n"
                           "\t<Size unit=\"mm\">12</Size>\n"
                           "</Settings>\n";

TEST(NXMLFiles, LoadFromFileReplacesTheContent)
{
    qeltest::TempDir dir;
    const std::string path = dir.write("caf\xC3\xA9 settings.xml", kSaved);
    NXML xml;
    ASSERT_EQ(xml.Create("Old"), 0);
    ASSERT_TRUE(xml.LoadFromFile(path, false));
    EXPECT_EQ(xml.GetMainKey(), "Settings");
    EXPECT_EQ(xml.GetAsString(3), kSaved);
}

TEST(NXMLFiles, LoadFromFileReportsEachFailureUnlessQuiet)
{
    qeltest::TempDir dir;
    const std::string malformed = dir.write("bad.xml", "<Settings><Size></Settings>");
    const std::string folder = dir / "folder";
    std::filesystem::create_directory(folder);
    const std::string missing = dir / "missing.xml";
    const std::string fifo = dir / "fifo.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Above the cap, yet sparse: nothing of it is on the disk.
    const std::string huge = dir / "huge.xml";
    std::filesystem::resize_file(dir.write("huge.xml", "<Settings>"), NXML::kMaxFileBytes + 1);
    const auto opening = [](const NException* e) {
        return dynamic_cast<const QelOpenFileException*>(e) != nullptr;
    };

    struct Case {
        std::string path;
        std::string message; // empty: the parser's own
        bool (*isExpected)(const NException*);
    };
    const Case cases[] = {
        {folder + "/", folder + "/ is not a file",
         [](const NException* e) { return dynamic_cast<const QelInvalidArgumentException*>(e) != nullptr; }},
        {missing, "File " + missing + " not found",
         [](const NException* e) { return dynamic_cast<const QelFileNotFoundException*>(e) != nullptr; }},
        {malformed, "",
         [](const NException* e) { return dynamic_cast<const QelSAXParseException*>(e) != nullptr; }},
        // What is not a regular file is refused at once, never waited on
        // (a FIFO without a writer) or read without end (a device).
        {folder, folder + " is not a regular file (a folder)", opening},
        {fifo, fifo + " is not a regular file (a FIFO)", opening},
        {"/dev/zero", "/dev/zero is not a regular file (a character device)", opening},
        {huge,
         huge + " holds more than " + std::to_string(NXML::kMaxFileBytes) +
             " bytes, the most an XML file may hold",
         [](const NException* e) { return dynamic_cast<const QelReadFileException*>(e) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingHandler recorder;
        ScopedErrorHandler installed(&recorder);
        NXML xml;

        EXPECT_FALSE(xml.LoadFromFile(c.path, true));
        EXPECT_EQ(recorder.reports, 0) << "quiet";

        EXPECT_FALSE(xml.LoadFromFile(c.path, false));
        ASSERT_EQ(recorder.reports, 1);
        ASSERT_NE(recorder.last, nullptr);
        EXPECT_TRUE(c.isExpected(recorder.last.get())) << recorder.last->displayText();
        if (!c.message.empty()) {
            EXPECT_EQ(recorder.last->message(), c.message);
        }
        EXPECT_TRUE(xml.Empty());
    }
}

TEST(NXMLFiles, SaveToFileWritesTheDeclarationAndIndentedElements)
{
    qeltest::TempDir dir;
    const std::string path = dir.write("out.xml", std::string(4096, 'x'));
    // The new file takes the old one's place whole: the old file itself is
    // never opened for writing (a second name for it keeps the old text),
    // and no temporary file stays behind.
    std::filesystem::create_hard_link(path, dir / "second name.xml");
    NXML xml;
    ASSERT_EQ(xml.Create("Settings"), 0);
    ASSERT_TRUE(xml.SetValueForKey("Settings.Size", std::string("12")));
    ASSERT_TRUE(xml.SetAttributeForKey("Settings.Size", "unit", "mm"));

    ASSERT_TRUE(xml.SaveToFile(path));
    EXPECT_EQ(qeltest::TempDir::read(path), kSaved);
    EXPECT_EQ(qeltest::TempDir::read(dir / "second name.xml"), std::string(4096, 'x'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

    NXML again;
    ASSERT_TRUE(again.LoadFromFile(path, false));
    EXPECT_EQ(again.GetAsString(3), kSaved);
}

TEST(NXMLFiles, SaveToFileFailures)
{
    qeltest::TempDir dir;
    NXML none;
    const std::string untouched = dir / "none.xml";
    EXPECT_FALSE(none.SaveToFile(untouched));
    EXPECT_FALSE(std::filesystem::exists(untouched));

    NXML xml;
    ASSERT_EQ(xml.Create("Settings"), 0);
    const std::string unreachable = dir / "no such folder/out.xml";
    try {
        xml.SaveToFile(unreachable);
        ADD_FAILURE() << "saved";
    } catch (const QelPathNotFoundException& e) {
        EXPECT_EQ(e.message(), unreachable);
    }

    // A document that cannot be written leaves the file as it was.
    const std::string kept = dir.write("kept.xml", kSaved);
    ASSERT_TRUE(xml.SetValueForKey("Settings.Name", std::string("caf\x8E")));
    EXPECT_THROW(xml.SaveToFile(kept), QelRuntimeException);
    EXPECT_EQ(qeltest::TempDir::read(kept), kSaved);
}

} // namespace
