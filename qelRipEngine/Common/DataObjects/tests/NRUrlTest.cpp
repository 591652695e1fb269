// The resource base, the URL resource and the class a source's resource takes.
#include "NRResourceClass.h"
#include "NRUrl.h"

#include "NChecksum.h"
#include "NException.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// A file resource that answers a key of its own before its base's.
class TNamedUrl : public NRUrl {
public:
    // Counts the calls of Close, so a test can see that LoadFromFile closes before it loads.
    int closes = 0;
    bool failLoad = false;
    int32_t DataProvider(const char* key, char* buffer, unsigned long* size) override
    {
        // Compares with case, while the base ignores it. "Source.URL" is therefore answered here,
        // and "SOURCE.url" falls through to the base, which gives the file's base name.
        if (std::strcmp(key, "Source.URL") == 0)
            return _answer("derived", buffer, size);
        return NRUrl::DataProvider(key, buffer, size);
    }
    int32_t Close() override
    {
        ++closes;
        return 0;
    }
    int32_t Load() override
    {
        // A standard exception and not an NException, so LoadFromFile has to deal with more than
        // the engine's own class.
        if (failLoad)
            throw std::runtime_error("load failed");
        // Neither 0 nor -1, so a test can recognise this value when LoadFromFile passes it on.
        return 7;
    }
};

} // namespace

// On entry the size is the room in the buffer; on success it becomes the length of the text
// without its terminator, 5 for "Motif". After a refusal both size and buffer are unchanged.
TEST(NRUrl, SourceURLAnswersTheBaseNameWithItsSizeRule)
{
    NRUrl url;
    url.SetFileName(NPath("/a/b/Motif.tif"));
    char buffer[32] = {};
    unsigned long size = sizeof buffer;
    EXPECT_EQ(url.DataProvider("source.url", buffer, &size), 0);
    EXPECT_STREQ(buffer, "Motif");
    EXPECT_EQ(size, 5u);

    // An answer as long as the room is no answer; the buffer stays as it was.
    char small[8] = "xxxxxxx";
    // "Motif" needs 5 characters and a terminator. Room for 5 is refused and room for 6 is just
    // enough.
    size = 5;
    EXPECT_EQ(url.DataProvider("Source.URL", small, &size), -1);
    EXPECT_EQ(size, 5u);
    EXPECT_STREQ(small, "xxxxxxx");
    size = 6;
    EXPECT_EQ(url.DataProvider("Source.URL", small, &size), 0);

    for (const char* other : {"Source", "Source.Name", "URL", "Other.URL", ""}) {
        size = sizeof buffer;
        // Anything but the full key is refused, including either half of it and the empty string.
        EXPECT_EQ(url.DataProvider(other, buffer, &size), -1) << other;
        EXPECT_EQ(size, sizeof buffer);
    }
    // The base answers nothing.
    NRObject base;
    size = sizeof buffer;
    EXPECT_EQ(base.DataProvider("Source.URL", buffer, &size), -1);
}

TEST(NRUrl, MostDerivedAnswerWins)
{
    TNamedUrl url;
    url.SetFileName(NPath("/x/Motif.tif"));
    char buffer[32] = {};
    unsigned long size = sizeof buffer;
    EXPECT_EQ(url.DataProvider("Source.URL", buffer, &size), 0);
    EXPECT_STREQ(buffer, "derived");
    size = sizeof buffer;
    EXPECT_EQ(url.DataProvider("SOURCE.url", buffer, &size), 0);
    EXPECT_STREQ(buffer, "Motif");
}

TEST(NRUrl, ChecksumOfTheNameAndCopies)
{
    NRUrl a, b, c;
    a.SetFileName(NPath("/jobs/Motif.tif"));
    b.SetFileName(NPath("/jobs/Motif.tif"));
    c.SetFileName(NPath("/jobs/Other.tif"));
    NChecksum crc;
    // The checksum covers the text of the full path. None of these files exist, so nothing is read
    // from disk for it.
    crc.Update(std::string("/jobs/Motif.tif"));
    EXPECT_EQ(a.Checksum(), crc.Checksum());
    EXPECT_EQ(a.Checksum(), b.Checksum());
    EXPECT_NE(a.Checksum(), c.Checksum());
    // The base class has no name to sum and answers 0.
    EXPECT_EQ(NRObject().Checksum(), 0u);

    a.SetParentURL(NPath("/jobs/"));
    a.AddObservers();
    NRUrl copy;
    // Assignment carries over the file name, the parent folder and the observer state. Removing
    // the observers afterwards is done on the copy.
    copy = a;
    EXPECT_EQ(copy.GetFileName().Data(4), "/jobs/Motif.tif");
    EXPECT_EQ(copy.Checksum(), a.Checksum());
    EXPECT_EQ(copy.GetParentURL().Data(4), "/jobs/");
    EXPECT_TRUE(copy.ObserversAdded());
    copy.RemoveObservers();
    EXPECT_FALSE(copy.ObserversAdded());

    // Names of things known by name are kept as they are.
    NRUrl named;
    named.SetFileName(NPath("@sRGB"));
    EXPECT_EQ(named.GetFileName().Data(4), "@sRGB");
    // The class object can create an NRUrl, which the caller then owns. For the base class,
    // further down, it creates nothing and answers null.
    std::unique_ptr<NBaseObject> made(NRUrl::GetThisClass()->CreateObject());
    EXPECT_TRUE(made && made->IsKindOf(NRObject::GetThisClass()));
    EXPECT_EQ(NRObject::GetThisClass()->CreateObject(), nullptr);
}

TEST(NRUrl, LoadFromFileClosesFirstAndReportsAThrowingLoad)
{
    TNamedUrl url;
    EXPECT_EQ(url.LoadFromFile(NPath("/x/a.id")), 7);
    // Closed once although nothing had been opened: the call is made regardless of the state.
    EXPECT_EQ(url.closes, 1);
    url.failLoad = true;
    EXPECT_EQ(url.LoadFromFile(NPath("/x/b.id")), -1);
    // The name is set before Load runs, so it stays at the new file even though the load threw.
    EXPECT_EQ(url.GetFileName().Data(4), "/x/b.id");
    NRUrl plain;
    EXPECT_EQ(plain.LoadFromFile(NPath("/x/c.lyt")), 0);
    EXPECT_FALSE(plain.IsOpen());
}

TEST(NRResourceClass, TheTableInOrderByTypeAndByExtension)
{
    const struct {
        const char* name;
        const char* resource;
    } rows[] = {{"PSD", "NRImagePSD"},    {"PSB", "NRImagePSD"},   {"PDF", "NRImagePDF"},   {"EPS", "NRImagePDF"},
                {"AI", "NRImagePDF"},     {"PS", "NRImagePDF"},    {"TIF", "NRImageTIFF"},  {"TIFF", "NRImageTIFF"},
                {"JPG", "NRImage"},       {"JPEG", "NRImage"},     {"PNG", "NRImage"},      {"PPM", "NRImage"},
                {"V", "NRImageV"},        {"LYT", "NRUrl"},        {"XCM", "NRColorations"}, {"XCL", "NRColorations"},
                {"XML", "NRJob"},         {"ICC", "NRProfile"},    {"ICM", "NRProfile"},    {"PRF", "NRUrl"},
                {"ID", "NRUrl"},          {"ACV", "NRUrl"},        {"TJB", "NRJob"},        {"PKSP", "NRImage"}};
    for (const auto& row : rows) {
        // "type" compares exactly; a file's extension without case.
        EXPECT_EQ(NRResourceClass::ForSource(false, NString(row.name), NPath("/none/x.bin")), row.resource);
        std::string lower = row.name;
        for (char& ch : lower)
            ch = char(std::tolower(uint8_t(ch)));
        // A type that is given but not known yields an empty name and does not fall back to the
        // extension. An unknown extension without a type, by contrast, gives NRUrl.
        EXPECT_EQ(NRResourceClass::ForSource(false, NString(lower), NPath("/none/x.bin")), "") << lower;
        EXPECT_EQ(NRResourceClass::ForSource(false, std::nullopt, NPath("/none/x." + lower)), row.resource);
    }
    EXPECT_EQ(NRResourceClass::ForSource(false, std::nullopt, NPath("/none/Motif.Tif")), "NRImageTIFF");
    EXPECT_EQ(NRResourceClass::ForSource(false, std::nullopt, NPath("/none/notes.txt")), "NRUrl");
    EXPECT_EQ(NRResourceClass::ForSource(false, std::nullopt, std::nullopt), "");
    EXPECT_EQ(NRResourceClass::ForSource(true, std::nullopt, std::nullopt), "NRImageCallback");
}

TEST(NRResourceClass, AFileALoaderReadsGoesByTheLoaderSuffix)
{
    qeltest::TempDir dir;
    // A PNG named .lyt: the loader's suffix decides, not the name.
    const std::string path = dir / "picture.lyt";
    VipsImage* image = nullptr;
    ASSERT_EQ(vips_black(&image, 2, 2, nullptr), 0);
    VipsImage* bytes = nullptr;
    ASSERT_EQ(vips_cast_uchar(image, &bytes, nullptr), 0);
    ASSERT_EQ(vips_pngsave(bytes, path.c_str(), nullptr), 0);
    g_object_unref(bytes);
    g_object_unref(image);
    // Taken alone, the type "ICC" would give NRProfile and the extension NRUrl. The PNG loader
    // found from the content outranks both.
    EXPECT_EQ(NRResourceClass::ForSource(false, NString("ICC"), NPath(qeltest::Utf8(path))), "NRImage");

    const std::string lyt = dir.write("layout.lyt", "<Layout/>");
    // The file exists, but no image loader takes its text, so the extension decides as it does for
    // a missing file.
    EXPECT_EQ(NRResourceClass::ForSource(false, std::nullopt, NPath(lyt)), "NRUrl");
}

TEST(NRResourceClass, OnlyAPlainUrlOfAFileIsRefusedAsAPlacedSource)
{
    qeltest::TempDir dir;
    // The file really exists, but neither its bytes nor its extension is known to a reader, so its
    // resource is a plain NRUrl.
    const std::string file = dir.write("noise.qqq", "\x01\x02 no image");
    NRUrl plain;
    plain.SetFileName(NPath(qeltest::Utf8(file)));
    try {
        NRResourceClass::RefusePlacing(&plain);
        // Reached only if nothing was thrown; the handler below then never gets to check the
        // message.
        ADD_FAILURE() << "a plain file resource was placed";
    } catch (const NException& exc) {
        EXPECT_EQ(exc.message(), "no reader takes " + file);
    }
    // Names the cache keeps as they are, a resource of a class that reads its
    // file, and no resource at all are for the object's own rules.
    for (const char* kept : {"@logo.lyt", "$layout"}) {
        NRUrl named;
        named.SetFileName(NPath(kept));
        EXPECT_NO_THROW(NRResourceClass::RefusePlacing(&named)) << kept;
    }
    // Same file as the refused one, so the class is the only difference. A class derived from
    // NRUrl passes, which means the check looks for NRUrl itself and not for anything based on it.
    TNamedUrl derived;
    derived.SetFileName(NPath(qeltest::Utf8(file)));
    EXPECT_NO_THROW(NRResourceClass::RefusePlacing(&derived));
    EXPECT_NO_THROW(NRResourceClass::RefusePlacing(nullptr));
}
