// Image resources: white canvases by space, files opened lazily (TIFF pages
// and pyramid levels, PSD, the engine's own format, callback images), the
// "Document.*" variables and the checksums.

#include "NRImage.h"
#include "NRImageCallback.h"
#include "NRImagePSD.h"
#include "NRImageTIFF.h"
#include "NRImageV.h"
#include "NRipUtils.h"
#include "NumericLocale.h"
#include "QelPsd.h"
#include "QelSaveToFile.h"
#include "QelTiff.h"
#include "QelTiffFormat.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>
#include <vips/vips.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// An all-zero image of 8-bit samples. libvips stores resolution in pixels per millimetre, hence
// the division: 72 dpi become about 2.83. From three bands on it is marked sRGB, below that black
// and white.
QelVImage Grey(int width, int height, int bands = 1, double dpi = 72)
{
    // The factors are widened before multiplying so that the product is not computed in int.
    void* pixels = std::calloc(size_t(width) * size_t(height) * size_t(bands), 1);
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = bands >= 3 ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_B_W;
    image.image()->Xres = image.image()->Yres = dpi / 25.4;
    return image;
}

// Returns the path so that saving can be nested in a call that opens the file. A failure is only
// recorded, since ASSERT macros need a function returning void.
std::string Save(const QelVImage& image, const std::string& path)
{
    EXPECT_EQ(qelvips::SaveToFile(image.image(), path.c_str()), 0) << path;
    return path;
}

// Despite its name this sets just the file name; the image is opened later, by GetImage, Load or a
// query that needs it.
template <class Resource> void Open(Resource& resource, const std::string& path)
{
    resource.SetFileName(NPath(path, kUTF8));
}

// The size passed in is the room available, and on success it comes back as the length of the
// answer, to which the buffer is cut. An answer needs more room than its own length: "2000pixels"
// has 10 characters and is refused with a room of 10.
std::string Ask(NRImage& image, const std::string& key, unsigned long room = 256)
{
    std::string buffer(room, '\0');
    unsigned long size = room;
    if (image.DataProvider(key.c_str(), buffer.data(), &size) != 0)
        return "<none>";
    return buffer.substr(0, size);
}

// The state behind the provider's data pointer. A test keeps it alive on the stack for as long as
// the image may ask for pixels.
struct TProvider {
    int width = 20, height = 10, bands = 3;
};

// One callback with two uses: asked with a width pointer it describes the image, asked without one
// it fills a rectangle of pixels. Both return 0 for success.
int Provide(int* width, int* height, int* bands, int* bits, int* type, double* xres, double* yres, void* buffer,
            const VRect* rect, unsigned long samplesPerLine, void* data)
{
    auto* p = static_cast<TProvider*>(data);
    if (width) {
        *width = p->width;
        *height = p->height;
        *bands = p->bands;
        *bits = 8;
        *type = VIPS_INTERPRETATION_RGB;
        *xres = *yres = 150;
        return 0;
    }
    // Samples are 8 bits, so samplesPerLine is also the byte length of a row. The bottom of the
    // rectangle is exclusive: rows 0 to 10 are ten rows.
    std::memset(buffer, 200, size_t(rect->bottom - rect->top) * samplesPerLine);
    return 0;
}

} // namespace

TEST(NRImage, WhiteCanvasesBySpace)
{
    const NPath profile = NRipUtils::_createGenericRGBProfile();
    // The channel count matters for space 0, where 2 channels give 2 bands; the other spaces
    // listed fix their bands themselves and are passed 0.
    struct Case {
        int space, channels, bits;
        double dpi;
        int bands;
        VipsBandFormat format;
        VipsCoding coding;
    } cases[] = {
        {6, 0, 8, 0, 3, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE},
        {16, 0, 16, 300, 7, VIPS_FORMAT_USHORT, VIPS_CODING_NONE},
        {1, 0, 8, 200, 1, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE},
        {4, 0, 8, 72, 4, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE},
        {0, 2, 8, 72, 2, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE},
        {21, 0, 8, 72, 12, VIPS_FORMAT_UCHAR, VIPS_CODING_NONE},
        // LabQ packs L, a and b into four bytes.
        {3, 0, 8, 72, 4, VIPS_FORMAT_UCHAR, VIPS_CODING_LABQ},
        {3, 0, 16, 72, 3, VIPS_FORMAT_SHORT, VIPS_CODING_NONE},
    };
    for (const Case& c : cases) {
        NRImage image(c.space, 1, 1, c.channels, c.dpi, c.dpi, c.bits, "");
        ASSERT_TRUE(image.IsOpen()) << c.space;
        QelVImage* white = image.GetImage(nullptr);
        ASSERT_NE(white, nullptr) << c.space;
        EXPECT_EQ(white->Bands(), c.bands) << c.space;
        EXPECT_EQ(white->image()->BandFmt, c.format) << c.space;
        EXPECT_EQ(white->image()->Coding, c.coding) << c.space;
        // A resolution of 0 falls back to 72 dpi. The image holds pixels per millimetre, so 300
        // dpi are expected as about 11.81.
        EXPECT_NEAR(white->Xres(), (c.dpi == 0 ? 72 : c.dpi) / 25.4, 1e-6) << c.space;
        EXPECT_FALSE(vips_image_get_typeof(white->image(), "qel-icc-checksum")) << c.space;
    }
    // The same space as the first case, now with a profile file: the checksum field appears on the
    // image, where the canvases made with an empty profile name have none.
    NRImage tagged(6, 2, 2, 0, 72, 72, 8, profile.Data(kUTF8).c_str());
    ASSERT_TRUE(tagged.IsOpen());
    EXPECT_TRUE(vips_image_get_typeof(tagged.GetImage(nullptr)->image(), "qel-icc-checksum"));

    // Space 2 has no white canvas, so the constructor leaves the image closed and Kill answers 1,
    // against 0 for the opened file in the next test.
    NRImage none(2, 1, 1, 0, 72, 72, 8, "");
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(none.Kill(), 1);
}

TEST(NRImage, FilesOpenLazilyAndAMissingFileIsReported)
{
    qeltest::TempDir dir;
    NRImage image;
    Open(image, Save(Grey(8, 6, 3), dir / "a.png"));
    // Setting the name has not touched the file; the first GetImage opens it.
    EXPECT_FALSE(image.IsOpen());
    ASSERT_NE(image.GetImage(nullptr), nullptr);
    EXPECT_TRUE(image.IsOpen());
    EXPECT_EQ(image.Kill(), 0);
    EXPECT_EQ(image.Close(), 0);
    EXPECT_FALSE(image.IsOpen());

    // A copy takes over the file name and starts closed, to open the file for itself when asked.
    NRImage copy(image);
    EXPECT_FALSE(copy.IsOpen());
    EXPECT_EQ(copy.GetFileName().Data(), image.GetFileName().Data());

    // In place before the failing open, so the exact count below covers that one attempt.
    riptest::TCapturedErrors errors;
    NRImage missing;
    Open(missing, dir / "missing.png");
    EXPECT_EQ(missing.GetImage(nullptr), nullptr);
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("missing.png"), std::string::npos) << errors.texts[0];
    // Even the name, which needs no pixels, is not answered when the image cannot be opened.
    EXPECT_EQ(Ask(missing, "Document.name"), "<none>");

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the image is loaded.
    std::ofstream(dir / "junk.png") << "not an image";
    NRImage junk;
    Open(junk, dir / "junk.png");
    EXPECT_EQ(junk.Load(nullptr), -1);
    EXPECT_FALSE(junk.IsOpen());
}

TEST(NRImage, DocumentVariablesAtTheImagesResolution)
{
    qeltest::TempDir dir;
    NRImage image;
    // 2000 pixels at 200 dpi are 10 inches, 254 mm or 720 points; 40 pixels are 0.2 inch or 14.4
    // points; 200 dpi are 78.74 pixels per centimetre. The expected answers below follow from
    // these.
    Open(image, Save(Grey(2000, 40, 3, 200), dir / "Motif.tif"));
    // Keys are matched without regard to case, as "document.FILENAME" shows. Without a unit, sizes
    // come in whole pixels; with one, to two decimals. A channel needs its number after the @
    // sign, and metadata the file lacks gives no answer.
    struct Case {
        const char* key;
        const char* answer;
    } cases[] = {
        {"Document.name", "Motif"},
        {"document.FILENAME", "Motif.tif"},
        {"Document.bands", "3"},
        {"Document.width", "2000pixels"},
        {"Document.width.in", "10.00in"},
        {"Document.width.mm", "254.00mm"},
        // Not a known unit: the width in points, labelled so.
        {"Document.width.furlong", "720.00pt"},
        {"Document.height", "40pixels"},
        {"Document.height.pt", "14.40pt"},
        {"Document.resX", "200.00dpi"},
        {"Document.resX.PPC", "78.74pixel/cm"},
        {"Document.resY.in", "200.00dpi"},
        {"Document.channel@3.index", "3"},
        {"Document.channel.index", "<none>"},
        {"Document.IData.Author", "<none>"},
        {"Document.unknown", "<none>"},
        {"Source.URL", "Motif"},
    };
    // Printed on the page alike in a user's locale of a decimal comma.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        const qeltest::NumericLocale numbers(locale);
        // Without the locale the pass with the decimal comma would succeed and prove nothing, so
        // the test stops here instead.
        ASSERT_TRUE(numbers.Set()) << "the locale " << locale << " (locales-all)";
        for (const Case& c : cases)
            EXPECT_EQ(Ask(image, c.key), c.answer) << c.key << ", " << locale;
    }
    // An answer that does not fit goes on, and nothing answers it.
    EXPECT_EQ(Ask(image, "Document.width", 10), "<none>");
}

TEST(NRImage, ChecksumsFollowTheFileNameAndTheExtraData)
{
    NRImage image;
    image.SetFileName(NPath("/pics/a.png"));
    // Taken before any extra data is set, to compare with after the changes.
    const uint32_t plain = image.Checksum();
    NString value("x"), read;
    EXPECT_TRUE(image.SetExtraData("Key", value));
    EXPECT_TRUE(image.GetExtraData("KEY", read));
    EXPECT_EQ(read.Data(kUTF8), "x");
    EXPECT_FALSE(image.GetExtraData("other", read));
    NString other("y");
    // The key differs from the first one in case alone, so this replaces the value rather than
    // adding a second entry.
    image.SetExtraData("key", other);
    EXPECT_TRUE(image.GetExtraData("Key", read));
    EXPECT_EQ(read.Data(kUTF8), "y");
    EXPECT_EQ(image.Checksum(), plain); // the option text of a plain image is empty

    NRImageTIFF first, second;
    first.SetFileName(NPath("/pics/a.tif"));
    second.SetFileName(NPath("/pics/a.tif"));
    // The page number is the TIFF's option text, "0" unless set. It enters the checksum, so two
    // pages of one file are told apart although their names are equal.
    second.SetPage(2);
    EXPECT_EQ(second.GetExtraData().Data(kUTF8), "2");
    EXPECT_EQ(first.GetExtraData().Data(kUTF8), "0");
    EXPECT_NE(first.Checksum(), second.Checksum());
}

TEST(NRImageTIFF, PagesOpenByNumber)
{
    qeltest::TempDir dir;
    const std::string path = dir / "pages.tif";
    QelVImage big = Grey(64, 64);
    // Options for the TIFF writer follow the file name after a colon. The pyramid puts each level,
    // half the size of the one before, in a directory of its own: page 0 is 64 pixels wide, page 1
    // is 32.
    ASSERT_EQ(qel_vips2tiff(big.image(), (path + ":none,tile:16x16,pyramid").c_str()), 0);
    NRImageTIFF tiff;
    Open(tiff, path);
    ASSERT_NE(tiff.GetImage(nullptr), nullptr);
    EXPECT_EQ(tiff.GetImage(nullptr)->Xsize(), 64);
    // Changing the page closes the open image; otherwise the next GetImage would hand out the old
    // page.
    tiff.SetPage(1);
    EXPECT_FALSE(tiff.IsOpen());
    ASSERT_NE(tiff.GetImage(nullptr), nullptr);
    EXPECT_EQ(tiff.GetImage(nullptr)->Xsize(), 32);
    // Far beyond the directories in the file: GetImage returns null.
    tiff.SetPage(40);
    EXPECT_EQ(tiff.GetImage(nullptr), nullptr);
}

TEST(NRImageTIFF, PyramidLevelsAreChosenForTheScaleInBothDirections)
{
    qeltest::TempDir dir;
    const std::string path = dir / "pyramid.tif";
    QelVImage big = Grey(400, 400);
    ASSERT_EQ(qel_vips2tiff(big.image(), (path + ":none,tile:16x16,pyramid").c_str()), 0);
    // Checks the premise first, since without a pyramid the cases below would not test the choice
    // of a level.
    ASSERT_EQ(qelvips__istiffpyramid(path.c_str()), 1);

    // The levels are 400, 200, 100, 50 and on down. At 0.3 by 0.1 the target is 120 x 40: 100 and
    // 50 are narrower than 120 but not lower than 40, and the next level, 25, is smaller both
    // ways, so 50 is taken. At 0.9 the target is 360, and 200 is already too small.
    struct Case {
        double sx, sy;
        int32_t result;
        int width;
    } cases[] = {
        {0.3, 0.3, 0, 200},  // target 120: the 100 level is smaller both ways
        {0.3, 0.1, 0, 50},   // 100 and 50 are only narrower: the smallest level that is not smaller both ways
        {2, 2, 0, 400},      // enlarged: nothing chosen, the page stays
        {0.9, 0.9, 0, 400},  // the first level below is already smaller
    };
    for (const Case& c : cases) {
        NRImageTIFF tiff;
        Open(tiff, path);
        // Has to come before GetImage: it selects the page that GetImage then opens.
        const int32_t result = tiff.GetPyramid(c.sx, c.sy);
        ASSERT_NE(tiff.GetImage(nullptr), nullptr);
        EXPECT_EQ(tiff.GetImage(nullptr)->Xsize(), c.width) << c.sx << " " << c.sy;
        if (c.width != 50) {
            EXPECT_EQ(result, c.result) << c.sx << " " << c.sy;
        }
    }

    // A file with a single directory is no pyramid; GetPyramid says so with -1 rather than 0.
    NRImageTIFF flat;
    Open(flat, Save(Grey(8, 8), dir / "flat.tif"));
    EXPECT_FALSE(flat.IsPyramid());
    EXPECT_EQ(flat.GetPyramid(0.5, 0.5), -1);
}

// Each placement of a source asks whether it is a pyramid, each time the
// page is composed: the file's directories are counted once.
TEST(NRImageTIFF, WhetherItIsAPyramidIsReadFromTheFileOnce)
{
    qeltest::TempDir dir;
    const std::string pyramid = dir / "pyramid.tif";
    QelVImage big = Grey(64, 64);
    ASSERT_EQ(qel_vips2tiff(big.image(), (pyramid + ":none,tile:16x16,pyramid").c_str()), 0);
    const std::string flat = Save(Grey(8, 8), dir / "flat.tif");
    for (const auto& [path, expected] : {std::pair{pyramid, true}, std::pair{flat, false}}) {
        NRImageTIFF tiff;
        Open(tiff, path);
        // The first question may read the file, so it is asked before the watch exists.
        EXPECT_EQ(tiff.IsPyramid(), expected) << path;
        // Non-blocking, so that reading with no event pending returns at once instead of waiting
        // for one.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0) << std::strerror(errno);
        // Watches reads as well as opens, so that a file handle kept from the first question would
        // be noticed too.
        ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_ACCESS), 0) << std::strerror(errno);
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(tiff.IsPyramid(), expected) << path;
        inotify_event events[4];
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << path << ": read again";
        // EAGAIN means that no event was waiting; any other error would mean the watch itself had
        // failed.
        EXPECT_EQ(errno, EAGAIN) << path;
        ::close(watch);
    }
}

// An open source whose only directory is its first is no pyramid, and its
// header says so: asking opens the file no more (a page of hundreds of
// sources asks for every one), nor does asking again once the image is
// closed (as a restarted job's sources are). A pyramid's first level still
// answers that it is one.
TEST(NRImageTIFF, AnOpenSingleDirectoryIsNoPyramidWithoutOpeningTheFile)
{
    qeltest::TempDir dir;
    const std::string pyramid = dir / "pyramid.tif";
    QelVImage big = Grey(64, 64);
    ASSERT_EQ(qel_vips2tiff(big.image(), (pyramid + ":none,tile:16x16,pyramid").c_str()), 0);
    const std::string flat = Save(Grey(8, 8), dir / "flat.tif");
    for (const auto& [path, expected] : {std::pair{flat, false}, std::pair{pyramid, true}}) {
        NRImageTIFF tiff;
        Open(tiff, path);
        // Opened before the watch starts, so this opening is not counted and the header is at hand
        // for the question.
        ASSERT_NE(tiff.GetImage(nullptr), nullptr) << path;
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0) << std::strerror(errno);
        // Watches opens alone: reads through the file that is already open are allowed here.
        ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0) << std::strerror(errno);
        EXPECT_EQ(tiff.IsPyramid(), expected) << path;
        // Closing drops the image and its header, so the second question must be met by an answer
        // kept from the first.
        tiff.Close();
        EXPECT_EQ(tiff.IsPyramid(), expected) << path << ", closed";
        inotify_event events[4];
        // The pyramid is held to the right answer but not to silence, as it may open the file to
        // find it.
        if (!expected) {
            EXPECT_EQ(::read(watch, events, sizeof events), -1) << path << ": opened again";
            EXPECT_EQ(errno, EAGAIN) << path;
        }
        ::close(watch);
    }
}

TEST(NRImage, PsdAndTheEnginesOwnFormatOneByteShortAndWhole)
{
    qeltest::TempDir dir;
    const std::string psd = dir / "layers.psd";
    QelVImage rgb = Grey(10, 8, 3);
    ASSERT_EQ(qel_vips2psd(rgb.image(), psd.c_str()), 0);
    NRImagePSD photoshop;
    Open(photoshop, psd);
    ASSERT_NE(photoshop.GetImage(nullptr), nullptr);
    EXPECT_EQ(photoshop.GetImage(nullptr)->Bands(), 3);

    const std::string whole = Save(Grey(10, 8, 3), dir / "whole.v");
    NRImageV v;
    Open(v, whole);
    ASSERT_EQ(v.Load(nullptr), 0);
    EXPECT_EQ(v.GetImage(nullptr)->Xsize(), 10);

    const uint64_t size = std::filesystem::file_size(whole);
    // The file must hold the header and 10 x 8 x 3 = 240 bytes of pixels. It may be longer, since
    // libvips writes metadata behind the pixels.
    ASSERT_GE(size, NRImageV::kHeaderSize + 10 * 8 * 3);
    const std::string shortFile = dir / "short.v";
    std::filesystem::copy_file(whole, shortFile);
    // Leaves 239 of the 240 pixel bytes, the smallest shortage there is.
    std::filesystem::resize_file(shortFile, NRImageV::kHeaderSize + 10 * 8 * 3 - 1);
    NRImageV truncated;
    Open(truncated, shortFile);
    EXPECT_EQ(truncated.Load(nullptr), -1);
    EXPECT_EQ(truncated.GetImage(nullptr), nullptr);

    // Forged headers: sizes that overflow, no bands, an unknown band format.
    std::string header(NRImageV::kHeaderSize, '\0');
    std::ifstream(whole, std::ios::binary).read(header.data(), std::streamsize(header.size()));
    // Overwrites one 4-byte field in a copy of the good header and checks it against the size of
    // the whole file. The first byte tells the byte order: 10 is written as 0a 00 00 00 when it is
    // 0xb6, else as 00 00 00 0a.
    auto fits = [&](size_t offset, int32_t value) {
        std::string forged = header;
        const bool little = uint8_t(forged[0]) == 0xb6;
        for (int i = 0; i < 4; ++i)
            forged[offset + size_t(i)] = char(little ? (uint32_t(value) >> (8 * i)) : (uint32_t(value) >> (24 - 8 * i)));
        return NRImageV::HeaderFits(reinterpret_cast<const unsigned char*>(forged.data()), forged.size(), size);
    };
    // The control case writes the width the file really has, which shows that patching alone does
    // not make a header fail.
    EXPECT_TRUE(fits(4, 10));
    // With 8 rows of 3 bands this width asks for 51539607528 bytes, more than 32 bits can count,
    // so a product cut to 32 bits could pass as small.
    EXPECT_FALSE(fits(4, 0x7fffffff));
    EXPECT_FALSE(fits(8, -1));
    EXPECT_FALSE(fits(12, 0));
    // The band formats of libvips run from 0 to 9, so 10 is the first unknown one.
    EXPECT_FALSE(fits(20, 10));
    // Four bytes are less than a header, and this must be refused whatever they contain.
    EXPECT_FALSE(NRImageV::HeaderFits(reinterpret_cast<const unsigned char*>("abcd"), 4, size));
}

TEST(NRImageCallback, PixelsComeFromTheRegisteredProvider)
{
    TProvider data;
    NRImageCallback image;
    // Loading fails as long as no provider is registered, and the same object can still be given
    // one afterwards.
    EXPECT_EQ(image.Load(nullptr), -1); // no provider
    image.SetProvider(&Provide, &data);
    EXPECT_EQ(image.GetProviderFunction(), &Provide);
    EXPECT_EQ(image.GetProviderData(), &data);
    QelVImage* pixels = image.GetImage(nullptr);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->Xsize(), 20);
    EXPECT_EQ(pixels->Bands(), 3);
    unsigned char first[3] = {0, 0, 0};
    QelVImage memory = pixels->write();
    // Called without a buffer, copy2mem returns the number of bytes needed, here 600. The test
    // stops if that differs, because the buffer below is sized to the same figure.
    ASSERT_EQ(memory.copy2mem(nullptr, 0), 20 * 10 * 3);
    std::string all(20 * 10 * 3, '\0');
    memory.copy2mem(all.data(), all.size());
    std::memcpy(first, all.data(), 3);
    EXPECT_EQ(first[0], 200);
    EXPECT_EQ(image.Close(), 0);
    EXPECT_TRUE(image.IsOpen()); // the provider's image stays

    NRImageCallback same, other;
    same.SetProvider(&Provide, &data);
    // Holds the same values as the first provider's data but lies at another address. The
    // checksums still differ, so they depend on the pointer and not on what it points to.
    TProvider second;
    other.SetProvider(&Provide, &second);
    EXPECT_EQ(same.Checksum(), image.Checksum());
    EXPECT_NE(other.Checksum(), image.Checksum());
    // Copied from an open image: the function's data goes along, the opened image does not.
    NRImageCallback copy(image);
    EXPECT_EQ(copy.GetProviderData(), &data);
    EXPECT_FALSE(copy.IsOpen());
}
