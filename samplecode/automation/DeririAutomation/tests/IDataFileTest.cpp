// The information data files: the body's texts between markers, exported,
// imported and kept as the default file beside the preference file.
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutTextItem.h"
#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "ColorationIData.h"
#include "DiskFull.h"
#include "TempDir.h"
#include "ULayoutFile.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void writeAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class IDataFile : public ::testing::Test {
protected:
    qeltest::TempDir dir;
    CNewDataController heap;
    CLayout layout{&heap, nullptr};

    // A layout file of two texts (and an item, which writes nothing) with
    // the body's options. A text is written padded to its maximum length.
    CLayoutBody* open(const std::string& options = "")
    {
        const auto file = dir.path() / "info.id";
        writeAll(file, "<BODY WIDTH=\"200\" HEIGHT=\"40\" " + options +
                           " <TEXT STRING=\"Alpha\" MAXLENGTH=\"5\" WIDTH=\"50\" HEIGHT=\"10\">"
                           " <ITEM WIDTH=\"5\" HEIGHT=\"5\">"
                           " <TEXT STRING=\"Beta\" MAXLENGTH=\"5\" TOP=\"10\" WIDTH=\"50\" HEIGHT=\"10\">>");
        EXPECT_EQ(ULayoutFile::ReadFile(&heap, &layout, file.string().c_str()), 0);
        return layout.GetBody();
    }
    std::string text(int index)
    {
        char buffer[300] = {};
        static_cast<CLayoutTextItem*>(layout.GetBody()->GetItem(index))
            ->GetStringCroped(buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(IDataFile, ExportWritesTheTextsBetweenTheMarkers)
{
    struct Case {
        const char* name;
        std::string options, bytes;
    };
    const Case cases[] = {
        {"default markers", "", "\"Alpha\"\n\"Beta \"\n"},
        {"layout markers", R"(BEGINCHAR="60" ENDCHAR="62,62" SEPARATORCHAR="13,10")",
         "<Alpha>>\r\n<Beta >>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLayoutBody* body = open(c.options);
        const auto file = dir.path() / "out.dat";
        ASSERT_EQ(colorationidata::Export(body, file.string()), 0);
        EXPECT_EQ(readAll(file), c.bytes);
    }
}

// Each import blanks the texts and reads the file's; an empty file leaves
// the texts; a file that cannot be read answers its code.
TEST_F(IDataFile, ImportReadsTheTextsBack)
{
    CLayoutBody* body = open();
    const auto file = dir.path() / "in.txt";
    writeAll(file, "\"Gamma\"\n\"Delta\"\n\"ignored\"\n");
    ASSERT_EQ(colorationidata::Import(body, file.string()), 0);
    EXPECT_EQ(text(0), "Gamma");
    EXPECT_EQ(text(2), "Delta");

    writeAll(file, "");
    EXPECT_EQ(colorationidata::Import(body, file.string()), 0);
    EXPECT_EQ(text(0), "Gamma");

    EXPECT_NE(colorationidata::Import(body, (dir.path() / "missing.dat").string()), 0);
    EXPECT_EQ(text(0), "Gamma");
    EXPECT_EQ(colorationidata::Import(nullptr, file.string()), 0);
}

// A failed export answers its code and leaves the former file whole.
TEST_F(IDataFile, AFailedExportKeepsTheFormerFile)
{
    CLayoutBody* body = open();
    EXPECT_NE(colorationidata::Export(body, (dir.path() / "no folder" / "out.dat").string()), 0);
    const auto file = dir.path() / "out.dat";
    writeAll(file, "former");
    {
        qeltest::ScopedDiskFull full(4);
        EXPECT_NE(colorationidata::Export(body, file.string()), 0);
    }
    EXPECT_EQ(readAll(file), "former");
    // Nothing to write: no body.
    EXPECT_EQ(colorationidata::Export(nullptr, file.string()), 0);
}

TEST(IDataNames, TheExportNameJoinsTitleAndColoration)
{
    struct Case {
        const char* title;
        const char* name;
        const char* proposed;
    } cases[] = {
        {"", "Blue", "Blue.dat"},
        {"design.psd", "Blue", "design_Blue.dat"},
        {"design.psd", "Blue.v2", "design_Blue.dat"},
        {"design", "Red", "design_Red.dat"},
        {"a/b.psd", "x/y", "a-b_x-y.dat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorationidata::ExportName(c.title, c.name), c.proposed) << c.title << " " << c.name;
}

TEST(IDataNames, TheDefaultFileSitsBesideThePreferenceFile)
{
    std::string path;
    {
        qeltest::TempDir dir;
        CStPrefFileXML prefs(NPath(qeltest::Utf8(dir.path() / "Colorations.xprf")));
        ASSERT_EQ(colorationidata::DefaultFilePath(path), 0);
        EXPECT_EQ(path, (dir.path() / "TvexIDataDefault.prf").string());
    }
    EXPECT_EQ(colorationidata::DefaultFilePath(path), colorationidata::kNoPreferences);
}

} // namespace
