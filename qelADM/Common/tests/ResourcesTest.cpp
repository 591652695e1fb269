/*
 * Checks how a plug-in's resources are found and read: strings files, pictures and the string
 * resources of a resource file. Tests that need files write a temporary bundle, turn its path into
 * a file specification and read through that. SetPluginFileSpec ties a plug-in reference to a
 * bundle, and lookups by reference then depend on that registration. Several output buffers are
 * filled with 'x' beforehand, so that a write past the stated length shows up.
 */
#include "ADMTestSupport.h"
#include "ResourceFileBuilder.h"
#include "TempDir.h"
#include "qelADMBasic.h"
#include "qelADMPlatform.h"

#include <qelsdk/PIUSupport.h>

#include <cairo.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <QelText.h>

namespace {

// The number becomes a reference that points at no object. It serves just as a key, so tests that
// register bundles use different numbers to keep their entries apart.
SPPluginRef plugin(uintptr_t n)
{
    return reinterpret_cast<SPPluginRef>(n);
}

// The path need not exist: the specification of a missing bundle is built here too, and it is the
// later read that has to fail.
SPPlatformFileSpecification specOf(const std::filesystem::path& p)
{
    SPPlatformFileSpecification spec;
    EXPECT_EQ(SPFileSpecFromPath(p.c_str(), &spec), 0);
    return spec;
}

std::string indexString(SPPluginRef p, int32 id, int32 length = 64)
{
    // The buffer is one byte longer than the length passed on, and that extra byte must still be
    // 'x' afterwards. The call answers 0 for unknown plug-ins and ids as well, so only the bytes
    // tell a hit from a miss.
    std::vector<char> buffer(size_t(length) + 1, 'x');
    EXPECT_EQ(qelADMBasicSuite4::GetIndexString(p, id, 7, buffer.data(), length), 0);
    EXPECT_EQ(buffer[size_t(length)], 'x');
    return qeltest::terminated(buffer.data(), size_t(length));
}

// Pass a little-endian encoding: UTF16LE has units of 2 bytes, and anything else is handled as 4.
// Big-endian text is made by reversing each unit, so "A" turns from 41 00 into 00 41 in UTF-16. No
// byte order mark is added; the callers put it in front.
std::string encoded(const std::string& utf8, qeltext::Encoding e, bool big)
{
    std::string b = *qeltext::encode(*qeltext::decode(utf8, qeltext::Encoding::UTF8), e);
    const size_t unit = e == qeltext::Encoding::UTF16LE ? 2 : 4;
    if (big)
        for (size_t i = 0; i < b.size(); i += unit)
            std::reverse(b.begin() + i, b.begin() + i + unit);
    return b;
}

// The second line has no semicolon and no spaces around the equals sign; both forms must be read.
const char* kLines = "\"16270\" = \"Replace\";\n\"16271\"=\"Keep\"\n";

// A plug-in bundle with its strings file.
struct Bundle {
    // dir has to stay declared before root, because members are initialised in that order and root
    // is built from dir's path.
    qeltest::TempDir dir;
    std::filesystem::path root = dir.path() / "Plug.plugin";
    void put(const std::string& name, const std::string& bytes) { dir.write("Plug.plugin/Contents/Resources/" + name, bytes); }
};

} // namespace

TEST(ADMStrings, LinesGiveEntriesByTheirQuotes)
{
    // The value runs from its opening quote to the last quote on the line, so inner quotes stay
    // part of it; without a closing quote it runs to the end. A backslash followed by n stays as
    // two characters, and an equals sign inside the value does not split it. An unquoted line, an
    // empty key or an empty value stores nothing.
    struct Case {
        const char* line;
        const char* key;   // null: nothing stored
        const char* value;
    } cases[] = {
        {"\"16270\" = \"Replace\";", "16270", "Replace"},
        {"\"16271\"=\"Keep\"", "16271", "Keep"},
        {"\"1\" = \"a\"\r", "1", "a"},
        {"\"2\" = \"say \"hi\" now\";", "2", "say \"hi\" now"},
        {"\"3\" = \"open to the end", "3", "open to the end"},
        {"\"4\" = \"a\\nb\"", "4", "a\\nb"},
        {"\"5\" = \"x = y\"", "5", "x = y"},
        {"16272 = Replace", nullptr, nullptr},
        {"\"16272\" = \"\";", nullptr, nullptr},
        {"\"\" = \"v\"", nullptr, nullptr},
        {"no equals sign", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        qelADMUtils::StringTable table;
        EXPECT_EQ(qelADMUtils::AddStringLine(c.line, table), c.key != nullptr) << c.line;
        if (c.key) {
            ASSERT_EQ(table.size(), 1u) << c.line;
            EXPECT_EQ(table[c.key], c.value) << c.line;
        } else {
            EXPECT_TRUE(table.empty()) << c.line;
        }
    }
}

TEST(ADMStrings, StringsFilesReadInEveryEncoding)
{
    using qeltext::Encoding;
    const std::string crlf = "\"16270\" = \"Replace\";\r\n\"16271\"=\"Keep\"\r\n";
    // The UTF-32 marks are given with their length because they contain zero bytes: a plain
    // literal would stop at the first one, and FF FE alone is the UTF-16 mark. In the last case
    // \xC3 starts a UTF-8 sequence that is never completed, so that line is dropped and the others
    // still load.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf8", kLines},
        {"utf8 mark", "\xEF\xBB\xBF" + std::string(kLines)},
        {"utf8 crlf", crlf},
        {"utf16le", "\xFF\xFE" + encoded(kLines, Encoding::UTF16LE, false)},
        {"utf16be", "\xFE\xFF" + encoded(kLines, Encoding::UTF16LE, true)},
        {"utf32le", std::string("\xFF\xFE\0\0", 4) + encoded(kLines, Encoding::UTF32LE, false)},
        {"utf32be", std::string("\0\0\xFE\xFF", 4) + encoded(kLines, Encoding::UTF32LE, true)},
        {"utf7", "+/v8-\n" + std::string(kLines)},
        {"bad line skipped", "\"1\" = \"\xC3\"\n" + std::string(kLines)},
    };
    for (const Case& c : cases) {
        Bundle b;
        b.put("Localizable.strings", c.bytes);
        qelADMUtils::StringTable table;
        EXPECT_EQ(qelADMUtils::ReadStrings(specOf(b.root), table), 0) << c.name;
        EXPECT_EQ(table, (qelADMUtils::StringTable{{"16270", "Replace"}, {"16271", "Keep"}})) << c.name;
    }
}

TEST(ADMStrings, MissingBundlesFilesAndEntriesAnswerMinusOne)
{
    // The table starts with an old entry to show that a failed read empties it and leaves no stale
    // text behind.
    qelADMUtils::StringTable table{{"old", "entry"}};
    SPPlatformFileSpecification none{};
    EXPECT_EQ(qelADMUtils::ReadStrings(none, table), -1);
    EXPECT_TRUE(table.empty());
    Bundle b;
    b.put("logo.png", "x");
    EXPECT_EQ(qelADMUtils::ReadStrings(specOf(b.root), table), -1);
    // A strings file without one usable entry answers the same -1 as a bundle without a strings
    // file.
    b.put("Localizable.strings", "just text\n\"1\" = \"\"\n");
    EXPECT_EQ(qelADMUtils::ReadStrings(specOf(b.root), table), -1);
    EXPECT_EQ(qelADMUtils::ReadStrings(specOf(b.dir.path() / "missing"), table), -1);
}

TEST(ADMStrings, LongLinesAreReadInPiecesOf2047Bytes)
{
    Bundle b;
    const std::string value(3000, 'v');
    b.put("a.strings", "\"1\" = \"" + value + "\"\n\"2\" = \"two\"\n");
    qelADMUtils::StringTable table;
    ASSERT_EQ(qelADMUtils::ReadStrings(specOf(b.root), table), 0);
    // The opening "1" = " takes 7 bytes, so the first piece of 2047 holds 2040 characters of the
    // value. The remaining 960 form a piece without an equals sign, which stores nothing, and the
    // next line is read normally.
    EXPECT_EQ(table["1"], std::string(2047 - 7, 'v'));
    EXPECT_EQ(table["2"], "two");
}

TEST(ADMStrings, TheRegistryAnswersTextsOfEachPlugin)
{
    Bundle b;
    b.put("Localizable.strings", std::string(kLines) + "\"-5\" = \"minus\"\n\"16272\" = \"\"\n");
    const SPPluginRef p = plugin(0x1001);
    EXPECT_EQ(qelADMBasicSuite4::SetPluginFileSpec(p, specOf(b.root)), 0);
    const SPPlatformFileSpecification stored = qelADMBasicSuite4::GetPluginFileSpec(p);
    char path[512];
    ASSERT_EQ(SPFileSpecToPath(&stored, path, sizeof path), 0);
    EXPECT_EQ(std::filesystem::path(path), b.root);

    const std::string mark = "\xEF\xBB\xBF";
    // The length must cover the 3-byte mark, the text and a terminator: "Replace" needs 3 + 7 + 1
    // = 11, so 10 yields a lone terminator. An unknown id answers the mark and a terminator, which
    // takes 4 bytes, so 3 is too short. The empty entry 16272 was never stored and reads like an
    // unknown one.
    struct Case {
        SPPluginRef plugin;
        int32 id;
        int32 length;
        std::string bytes;
    } cases[] = {
        {p, 16270, 64, mark + std::string("Replace\0", 8)},
        {p, -5, 64, mark + std::string("minus\0", 6)},
        {p, 16270, 10, std::string("\0", 1)},
        {p, 16270, 11, mark + std::string("Replace\0", 8)},
        {p, 16272, 64, mark + std::string("\0", 1)},
        {p, 99, 4, mark + std::string("\0", 1)},
        {p, 99, 3, std::string("\0", 1)},
        {plugin(0x9999), 16270, 64, mark + std::string("\0", 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indexString(c.plugin, c.id, c.length), c.bytes) << c.id << " " << c.length;

    SPPlatformFileSpecification zero{};
    const SPPlatformFileSpecification unknown = qelADMBasicSuite4::GetPluginFileSpec(plugin(0x9998));
    EXPECT_EQ(std::memcmp(&unknown, &zero, sizeof zero), 0);

    // Cleaning up drops the strings but keeps the file specification, which is why the
    // specification can be read back below and set again to reload them.
    EXPECT_EQ(qelADMBasicSuite4::CleanUpPlugin(p), 0);
    EXPECT_EQ(indexString(p, 16270), mark + std::string("\0", 1));
    // Reloading reads the file again.
    EXPECT_EQ(qelADMBasicSuite4::SetPluginFileSpec(p, qelADMBasicSuite4::GetPluginFileSpec(p)), 0);
    EXPECT_EQ(indexString(p, 16271), mark + std::string("Keep\0", 5));

    char buffer[16];
    // 0x8E is é in Mac Roman and becomes the two bytes C3 A9 in UTF-8, behind the mark.
    EXPECT_EQ(qelADMBasicSuite4::TranslateString("Caf\x8E", buffer, sizeof buffer), 0);
    EXPECT_EQ(qeltest::terminated(buffer, sizeof buffer), mark + std::string("Caf\xC3\xA9\0", 6));
}

namespace {

std::string jpegBytes(int w, int h)
{
    std::vector<unsigned char> rgb(size_t(w * h * 3), 200);
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means tightly packed rows. With jpeg null and size 0 the library allocates the
    // output itself, so it is copied into the string first and then released with tjFree.
    tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_444, 90, 0);
    std::string out(reinterpret_cast<char*>(jpeg), size);
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

} // namespace

TEST(ADMImages, PicturesOfTheBundleAreScaledToTheResolution)
{
    Bundle b;
    // The extension is upper case on disk but is asked for in both cases below, and each must find
    // it.
    b.put("logo.PNG", qeltest::pngBytes(20, 10, 1, 0, 0, 0.5));
    b.put("photo.jpg", jpegBytes(8, 6));
    b.put("broken.png", "not a png");
    b.put("picture.gif", "GIF89a");
    const SPPluginRef p = plugin(0x2002);
    qelADMBasicSuite4::SetPluginFileSpec(p, specOf(b.root));

    // Scaled sizes are cut down, not rounded: at 1.53 a width of 20 gives 30.6 and becomes 30, and
    // a height of 10 gives 15.3 and becomes 15. A damaged file, a GIF and a missing name all
    // answer null.
    struct Case {
        const char* name;
        const char* type;
        float scale;
        int width; // 0: no image
        int height;
    } cases[] = {
        {"logo", "PNG", 2.0f, 40, 20}, {"logo", "png", 1.0f, 20, 10}, {"logo", "PNG", 1.53f, 30, 15},
        {"photo", "JPG", 1.0f, 8, 6},  {"photo", "jpg", 0.5f, 4, 3},  {"broken", "png", 1.0f, 0, 0},
        {"picture", "gif", 1.0f, 0, 0}, {"missing", "png", 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        ADMImageRef image = qelADMBasicSuite4::GetImageResource(p, c.name, c.type, c.scale, 99.0f);
        if (c.width == 0) {
            EXPECT_EQ(image, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(cairo_image_surface_get_format(image), CAIRO_FORMAT_ARGB32);
        EXPECT_EQ(cairo_image_surface_get_width(image), c.width) << c.name << " " << c.scale;
        EXPECT_EQ(cairo_image_surface_get_height(image), c.height) << c.name << " " << c.scale;
        // An image that was returned belongs to the caller and has to be given back through this
        // call.
        qelADMBasicSuite4::ReleaseImageResource(image);
    }
    // Premultiplied: half-transparent red keeps half its red.
    ADMImageRef image = qelADMBasicSuite4::GetImageResource(p, "logo", "png", 1.0f, 1.0f);
    ASSERT_NE(image, nullptr);
    // cairo requires a flush before the pixels are read directly. An ARGB32 pixel is one native
    // 32-bit word with alpha in the top byte and red below it, so reading it as uint32_t works in
    // either byte order.
    cairo_surface_flush(image);
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image));
    EXPECT_NEAR(int(pixel >> 24), 128, 1);
    EXPECT_NEAR(int((pixel >> 16) & 0xFF), 128, 1);
    qelADMBasicSuite4::ReleaseImageResource(image);
    EXPECT_EQ(qelADMBasicSuite4::GetImageResource(plugin(0x7777), "logo", "png", 1.0f, 1.0f), nullptr);

    std::string path;
    EXPECT_TRUE(GetResourcePath(path, specOf(b.root), "logo", "PNG"));
    EXPECT_EQ(std::filesystem::path(path), b.root / "Contents/Resources/logo.PNG");
    EXPECT_FALSE(GetResourcePath(path, specOf(b.root), "nothing", "png"));
}

TEST(ADMResourceFiles, StringResourcesAreWrittenWithinTheBuffer)
{
    constexpr qelresources::ResType kSTR = 0x53545223;
    Bundle b;
    // In resource 128 the 7 is the key looked up below and the 4 is the length of the text. The
    // literal is split after \x04 because C, a and f are hex digits and would otherwise be read as
    // part of the escape. Resource 129 claims 9 bytes but carries 5.
    b.put("Plug.rsrc", qeltest::resourceFork({{kSTR, 128, std::string("\x07\x00\x04" "Caf\x8E", 7)},
                                              {kSTR, 129, std::string("\x01\x00\x09" "short", 8)}}));
    // GetSTRResource takes no file reference and searches what is open, so the file must stay open
    // until CloseRsrc; after that the same lookup answers -1.
    const int16 ref = qelADMUtils::OpenRsrc(specOf(b.root));
    ASSERT_GT(ref, 0);
    struct Case {
        int16 id;
        int32 key;
        int32 length;
        int32 encoding;
        int32 result;
        std::string bytes;
    } cases[] = {
        {128, 7, 16, kQelEncodingUTF8, 0, std::string("Caf\xC3\xA9\0", 6)},
        {128, 7, 16, kQelEncodingMacRoman, 0, std::string("Caf\x8E\0", 5)},
        {128, 7, 6, kQelEncodingUTF8, 0, std::string("Caf\xC3\xA9\0", 6)},
        {128, 7, 5, kQelEncodingUTF8, -1, std::string("\0", 1)},   // does not fit: nothing past the buffer
        {128, 7, 16, kQelEncodingASCII, -1, std::string("\0", 1)}, // not convertible
        {128, 8, 16, kQelEncodingUTF8, -1, std::string("\0", 1)},  // other key
        {129, 1, 16, kQelEncodingUTF8, -1, std::string("\0", 1)},  // length past the data
        {130, 1, 16, kQelEncodingUTF8, -1, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        // The buffer is larger than the longest length in the table, 16, so the byte just past the
        // stated length can be checked. In UTF-8 the text takes 5 bytes and a terminator: a length
        // of 6 fits, while 5 fails and leaves an empty string.
        char buffer[20];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetSTRResource(c.id, c.key, buffer, c.length, c.encoding), c.result) << c.id << " " << c.length;
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes) << c.id << " " << c.length;
        EXPECT_EQ(buffer[c.length], 'x');
    }
    EXPECT_EQ(GetPICTResource(128), nullptr);
    qelADMUtils::CloseRsrc(ref);
    char buffer[16];
    EXPECT_EQ(GetSTRResource(128, 7, buffer, sizeof buffer, kQelEncodingUTF8), -1);
    SPPlatformFileSpecification none{};
    EXPECT_EQ(qelADMUtils::OpenRsrc(none), -1);

    // The conversion works in place and the text may grow: 4 bytes become 5 plus a terminator,
    // which fits in 8 but not in 5. When it does not fit, the original text stays as it was.
    char text[8] = "Caf\x8E";
    EXPECT_EQ(EncodingSTRConversion(text, sizeof text, kQelEncodingMacRoman, kQelEncodingUTF8), 0);
    EXPECT_EQ(std::string(text), "Caf\xC3\xA9");
    char small[5] = "Caf\x8E";
    EXPECT_EQ(EncodingSTRConversion(small, sizeof small, kQelEncodingMacRoman, kQelEncodingUTF8), -1);
    EXPECT_EQ(std::string(small), "Caf\x8E");
}
