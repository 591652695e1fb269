// Coloration resources over the colour framework: where the collection comes
// from, the filter cache, the "UpdateColorations" rule and the export of the
// profiles the colorations name.

#include "CapturedLog.h"
#include "NRColorations.h"
#include "NRImage.h"
#include "NRipResourceText.h"
#include "NRipSource.h"
#include "NRipUtils.h"
#include "QelSaveToFile.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The encoding passed along with the paths below; one of them has a folder name outside ASCII, so
// its bytes must be read as UTF-8.
constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Builds the XML of one coloration with a single item. `attributes` is pasted straight after the
// closing quote of the name, so a non-empty value must begin with a space; `inside` goes in ahead
// of the item. `rgb` is the gradient's colour at 0, and the colour at 255 is fixed to white:
// "255,0,0" gives "255,0,0@0;255,255,255@255".
std::string Coloration(const std::string& name, const std::string& rgb, const std::string& attributes = "",
                       const std::string& inside = "")
{
    return "<Coloration Name=\"" + name + "\"" + attributes + ">" + inside +
           "<ColorationItem ID=\"1\" ChannelNo=\"0\" ChannelName=\"A\" Method=\"Multiply\" Visible=\"Y\">"
           "<Gradient Space=\"RGB\" UseProfile=\"N\">" +
           rgb + "@0;255,255,255@255</Gradient></ColorationItem></Coloration>";
}

// Three colorations, found later at indexes 0 to 2. Two collections made with different `third`
// values differ at index 2 alone, which the filter cache test relies on. `attributes` goes to all
// three.
std::string Collection(const std::string& third, const std::string& attributes = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Colorations Name=\"Set\">" +
           Coloration("One", "255,0,0", attributes) + Coloration("Two", "0,255,0", attributes) +
           Coloration("Three", third, attributes) + "</Colorations>";
}

std::string Ask(NRColorations& resource, const std::string& key)
{
    char buffer[256] = {0};
    unsigned long size = sizeof buffer;
    if (resource.DataProvider(key.c_str(), buffer, &size) != 0)
        return "<none>";
    return std::string(buffer, size);
}

} // namespace

TEST(NRColorations, EmbeddedTextThenTheFileAndMinusTwoWithoutACollection)
{
    qeltest::TempDir dir;
    NRColorations missing;
    // Nothing is ever written at this path and no text is embedded, so there is no collection to
    // be had from either place.
    missing.SetFileName(NPath(dir / "none.xcm", kUTF8));
    EXPECT_EQ(missing.LoadColorations(), -2);
    EXPECT_FALSE(missing.IsOpen());

    const std::string file = dir.write("set.xcm", Collection("0,0,255"));
    NRColorations fromFile;
    fromFile.SetFileName(NPath(file, kUTF8));
    // Taken before the load, with just the file name set. It is the reference for both later
    // checks: embedded text must move the checksum away from it, and rejected text must bring it
    // back.
    const uint32_t byName = fromFile.Checksum();
    ASSERT_EQ(fromFile.Load(), 0);
    EXPECT_TRUE(fromFile.IsOpen());
    // Indexes start at 0: of three colorations 2 is the last, and 3 answers null.
    EXPECT_NE(fromFile.GetColoration(2), nullptr);
    EXPECT_EQ(fromFile.GetColoration(3), nullptr);
    EXPECT_EQ(Ask(fromFile, "Colorations.Name"), "Set");
    // The file's name without its folder and extension: "set.xcm" answers "set".
    EXPECT_EQ(Ask(fromFile, "Source.URL"), "set");

    // Embedded text wins over the file and names the checksum.
    fromFile.SetData(Collection("9,9,9").c_str());
    EXPECT_TRUE(fromFile.IsEmbed());
    EXPECT_NE(fromFile.Checksum(), byName);
    // Text the framework cannot read leaves the file's colorations, not embedded.
    fromFile.SetData("no colorations here");
    EXPECT_FALSE(fromFile.IsEmbed());
    EXPECT_TRUE(fromFile.IsOpen());
    EXPECT_EQ(fromFile.Checksum(), byName);
    fromFile.SetData(nullptr);
    EXPECT_FALSE(fromFile.IsEmbed());

    EXPECT_EQ(fromFile.Close(), 0);
    EXPECT_FALSE(fromFile.IsOpen());
    NRColorations copy;
    copy.SetData(Collection("1,2,3").c_str());
    NRColorations second(copy);
    EXPECT_TRUE(second.IsEmbed());
    // A copy takes over the embedded text but not the opened collection, so it has to load for
    // itself before use.
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.LoadColorations(), 0);
}

TEST(NRColorations, AnImageWithoutStoredColorationsAnswersTheReadersError)
{
    qeltest::TempDir dir;
    void* pixels = std::calloc(4 * 4 * 3, 1);
    QelVImage image(pixels, 4, 4, 3, vips::VImage::FMTUCHAR, 1);
    const std::string path = dir / "plain.tif";
    // The file must exist and be readable here; otherwise the -1 below could come from a missing
    // image instead of from missing colorations.
    ASSERT_EQ(qelvips::SaveToFile(image.image(), path.c_str()), 0);
    NRImage resource;
    resource.SetFileName(NPath(path, kUTF8));
    EXPECT_EQ(resource.LoadColorations(), -1);
    EXPECT_EQ(resource.GetColorations(), nullptr);
}

TEST(NRColorations, FiltersAreCachedByIndexUntilTheColorationChanges)
{
    NRColorations resource;
    resource.SetData(Collection("0,0,255").c_str());
    ASSERT_TRUE(resource.IsOpen());
    void* first = resource.GetColorFilter(2, nullptr, 1, 8, 3, unsigned(-1));
    ASSERT_NE(first, nullptr);
    // The cache is checked by address: the same arguments must give back the very same filter
    // object.
    EXPECT_EQ(resource.GetColorFilter(2, nullptr, 1, 8, 3, unsigned(-1)), first);
    void* other = resource.GetColorFilter(1, nullptr, 1, 8, 3, unsigned(-1));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(resource.GetColorFilter(7, nullptr, 1, 8, 3, unsigned(-1)), nullptr);

    // The same collection again: the records still match.
    resource.SetData(Collection("0,0,255").c_str());
    // Setting the data anew does not empty the cache by itself; a filter survives as long as its
    // coloration is unchanged.
    EXPECT_EQ(resource.GetColorFilter(2, nullptr, 1, 8, 3, unsigned(-1)), first);
    // Coloration 2 changes: a new filter replaces the old one; 1 stays.
    resource.SetData(Collection("7,7,7").c_str());
    void* changed = resource.GetColorFilter(2, nullptr, 1, 8, 3, unsigned(-1));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(resource.GetColorFilter(1, nullptr, 1, 8, 3, unsigned(-1)), other);
}

TEST(NRColorations, UpdateColorationsUnrefactorsTheSourceOnlyForADigitalColoration)
{
    struct Case {
        std::string attributes;
        std::string inside;
        // Whether the notification is expected to leave the source empty. The value of Digital
        // counts in either letter case; "N" and a missing attribute both mean no.
        bool unrefactors;
    } cases[] = {
        {" Digital=\"Y\"", "", true},
        {" Digital=\"y\"", "", true},
        {" Digital=\"N\"", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        auto xml = riptest::Xml(R"(<Source Id="1" type="XCM"/>)");
        NRipSource source(xml.get(), NPath(), nullptr, nullptr, nullptr);
        // The source must be refactored first, or Empty(1) below could be true without the
        // notification having done anything.
        ASSERT_EQ(source.Refactor(0, nullptr), 0);
        NRColorations resource;
        const std::string text = Collection("1,1,1", c.attributes);
        // The record keeps a bare pointer into `text`, which therefore has to outlive the
        // notification.
        NRColorations::TUpdateColorations record{1, text.c_str()};
        resource.Notifications("UpdateColorations", &record, &source);
        EXPECT_TRUE(resource.IsEmbed()) << c.attributes;
        EXPECT_NE(resource.GetColoration(0), nullptr) << c.attributes;
        EXPECT_EQ(source.Empty(1), c.unrefactors) << c.attributes;
        NString stored;
        // The new text must reach the source in all four cases, also where the source stays
        // refactored.
        EXPECT_EQ(source.GetAsString(0, 0).find("Colorations") != std::string::npos, true) << c.attributes;
    }
    NRColorations alone;
    NRColorations::TUpdateColorations record{1, nullptr};
    // Neither a record without text nor a null source may embed anything, and a notification of
    // another name is ignored even with a null record.
    alone.Notifications("UpdateColorations", &record, nullptr);
    alone.Notifications("Other", nullptr, nullptr);
    EXPECT_FALSE(alone.IsEmbed());
}

TEST(NRColorations, ExportCopiesTheProfilesTheColorationsNameAndLogsTheMissingOnes)
{
    qeltest::TempDir dir;
    // Supplies a real profile file on disk to copy, so the test needs no profile of its own.
    const NPath profile = NRipUtils::_createGenericRGBProfile();
    // A profile in a folder whose name is not ASCII, as a user's may be.
    std::filesystem::create_directories(dir / "Jos\u00e9");
    const std::string alias = dir / "Jos\u00e9/mine.icc";
    std::filesystem::copy_file(profile.Data(kUTF8), alias);
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Colorations Name=\"Set\">" +
                             Coloration("A", "1,1,1", "", "<ProfileInfo Alias=\"" + alias + "\" ProfileName=\"mine\"/>") +
                             Coloration("B", "2,2,2", "",
                                        "<ProofingInfo Alias=\"/nowhere/gone.icc\" ProfileName=\"gone.icc\"/>") +
                             "</Colorations>";
    NRColorations resource;
    NPath folder(dir / "export", kUTF8);
    NString name("job");
    EXPECT_EQ(resource.Export(folder, name, 0, nullptr), 0); // nothing loaded
    resource.SetData(text.c_str());
    ASSERT_TRUE(resource.IsOpen());
    // Capturing starts after the text was loaded, so the log searched below holds what the export
    // wrote.
    qeltest::CapturedLog log("Colorations");
    riptest::TCapturedErrors errors;
    // A missing profile does not fail the export: the result stays 0, the log names the path, and
    // the other profile is still copied.
    EXPECT_EQ(resource.Export(folder, name, 0, nullptr), 0);
    EXPECT_NE(log.text().find("Coloration profile '/nowhere/gone.icc' not found."), std::string::npos)
        << log.text();
    bool copied = false;
    // Searches all levels, so the test does not depend on the subfolder chosen by the export. The
    // iterator throws when the folder is absent, so the export must also have created it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "export"))
        copied = copied || entry.path().filename() == "mine.icc";
    EXPECT_TRUE(copied);
}

TEST(NRipResourceText, AnswersAreReadUpToTheirStatedSizeAndTheirFirstNulOnly)
{
    // `written` is what the callback puts in the buffer, `stated` the size it claims. The text
    // with a NUL is built with an explicit length of 5, as a plain literal would end at "ab"
    // before reaching the reader.
    struct Case {
        std::string written;
        uint64_t stated;
        uint64_t capacity;
        bool ok;
        std::string read;
    } cases[] = {
        {"abc", 3, 8, true, "abc"},
        {std::string("ab\0cd", 5), 5, 8, true, "ab"},
        {"abcdefgh", 1000, 8, true, "abcdefgh"}, // states more than the buffer holds
        {"abcdef", 2, 8, true, "ab"},
        {"", 0, 8, true, ""},
    };
    for (const Case& c : cases) {
        // A non-empty start value shows that an empty answer really clears the text.
        std::string text = "unchanged";
        const bool ok = NRipResourceText::Read(
            [&](char* buffer, uint64_t* size) {
                // The callback also copes with a null buffer, where only the size is reported. On
                // entry `*size` is the room available, which bounds the copy; on return it is the
                // claim, so "abcdef" with 2 stated must read as "ab".
                if (buffer)
                    std::memcpy(buffer, c.written.data(), std::min<uint64_t>(c.written.size(), *size));
                *size = c.stated;
                return 0;
            },
            c.capacity, text);
        EXPECT_EQ(ok, c.ok) << c.written;
        EXPECT_EQ(text, c.read) << c.written;
    }
    std::string text;
    EXPECT_FALSE(NRipResourceText::Read([](char*, uint64_t*) { return -1; }, 0, text));
    EXPECT_FALSE(NRipResourceText::Read(
        [](char*, uint64_t* size) {
            *size = ~uint64_t(0);
            // The largest 64-bit size must be refused: one more byte for a terminator would wrap
            // the sum to 0.
            return 0;
        },
        0, text));
}

TEST(NRColorations, ColourSamplerSetsAreHeldOnePerPath)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("set.xcm", Collection("0,0,255"));
    NRColorations resource;
    resource.SetFileName(NPath(file, kUTF8));
    // No file is written at this path. It serves as the key of a set, while the loads below
    // succeed or fail with the resource's own file or embedded text.
    const NPath sampler(dir / "sampler.qcs", kUTF8);
    EXPECT_FALSE(resource._isLoaded(sampler));
    // Works without an earlier Load: having the file name set is enough.
    ASSERT_EQ(resource.LoadColorsampler(sampler), 0);
    EXPECT_TRUE(resource._isLoaded(sampler));
    EXPECT_NE(resource.GetColoration(sampler, 0), nullptr);
    EXPECT_EQ(resource.GetColoration(sampler, 9), nullptr);
    EXPECT_EQ(resource.GetColoration(NPath(dir / "other.qcs", kUTF8), 0), nullptr);
    EXPECT_EQ(resource.LoadColorsampler(sampler), 0); // already held

    NRColorations embedded;
    embedded.SetData(Collection("1,1,1").c_str());
    ASSERT_EQ(embedded.LoadColorsampler(sampler), 0);
    EXPECT_NE(embedded.GetColoration(sampler, 2), nullptr);

    NRColorations missing;
    missing.SetFileName(NPath(dir / "none.xcm", kUTF8));
    // Without a collection the load fails, and the path must not be left registered as loaded.
    EXPECT_NE(missing.LoadColorsampler(sampler), 0);
    EXPECT_FALSE(missing._isLoaded(sampler));
    // Closing drops the sampler sets along with the collection.
    resource.Close();
    EXPECT_FALSE(resource._isLoaded(sampler));
}
