// Ink coverage, the channel tables and the image information document of
// images the tests make in memory and as files, and the variable helpers
// over XML text.
#include "NRipUtils.h"

#include "NErrorHandler.h"
#include "RipImageTestSupport.h"
#include "NRipImageInfoChannels.h"
#include "NException.h"
#include "NRipBaseObject.h"
#include "NXML.h"
#include "NumericLocale.h"
#include "QelSaveToFile.h"
#include "QelVImage.h"
#include "TempDir.h"
#include "WPSRsrcController.h"
#include "qelCMM.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NamedNodeMap.h>
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Poco::XML::Element;

namespace {

// AddBlock takes one of these together with an id. The tests store ids 1006, 1007 and 1060 under
// k8BIM, and id 1 under both kXLM and kXCM, so on an image that carries a model and colorations
// only this value tells the two blocks apart.
constexpr long k8BIM = 0x3842494D, kXLM = 0x584C4D20, kXCM = 0x58434D20;

// A band-interleaved image of one value per band.
QelVImage Image(int width, int height, std::vector<int> values, VipsInterpretation type,
                vips::VImage::TBandFmt format = vips::VImage::FMTUCHAR)
{
    // The number of values sets the number of bands, and every pixel gets the same values. Four
    // values at 4 x 3 give 12 pixels of four samples, 48 samples in all.
    const int bands = int(values.size());
    // Only FMTUSHORT is given two bytes a sample; every other format is laid out as one byte, so a
    // wider format needs a case here and in the loop below.
    const size_t sample = format == vips::VImage::FMTUSHORT ? 2 : 1;
    auto* pixels = static_cast<uint8_t*>(std::calloc(size_t(width) * size_t(height) * size_t(bands), sample));
    for (size_t p = 0; p < size_t(width) * size_t(height); ++p)
        for (int b = 0; b < bands; ++b) {
            // Samples of one pixel lie side by side, so band 2 of pixel 1 in a four band image is
            // sample 1 * 4 + 2 = 6. The index counts samples and not bytes, which is why the
            // 16-bit branch casts the buffer before it indexes.
            if (sample == 2)
                reinterpret_cast<uint16_t*>(pixels)[p * size_t(bands) + size_t(b)] = uint16_t(values[size_t(b)]);
            else
                pixels[p * size_t(bands) + size_t(b)] = uint8_t(values[size_t(b)]);
        }
    // The image is built straight over pixels, and nothing here frees the buffer afterwards.
    QelVImage image(pixels, width, height, bands, format, 1);
    // The constructor is not given an interpretation, so it is set on the VipsImage itself. The
    // channel names, the Space element and the refusals checked below all depend on it.
    image.image()->Type = type;
    return image;
}

using riptest::AddBlock;

// Owns the document that the Element pointers from root() and the helpers below point into. Those
// pointers are good only while a Parsed lives, so a test that keeps an element keeps its Parsed in
// a named variable too.
struct Parsed {
    Poco::AutoPtr<Poco::XML::Document> document;
    Element* root() const { return document->documentElement(); }
};

// Text that is not well formed makes the parser throw. The word "failed", which Coverage and Info
// return for a refused image, is such text, so an unexpected refusal ends the test here instead of
// being compared as an empty document.
Parsed Parse(const std::string& text)
{
    Poco::XML::DOMParser parser;
    // parseString returns a document the caller must release; the AutoPtr takes over that
    // reference without adding one.
    return Parsed{parser.parseString(text)};
}

// Gives the direct child elements in document order, all of them when name is empty. Text and
// other nodes fail the cast and are skipped. A null parent gives an empty list, so the result of
// getChildElement can be passed in unchecked and a missing element shows as a size of 0.
std::vector<Element*> Children(Element* parent, const std::string& name = "")
{
    std::vector<Element*> out;
    for (Poco::XML::Node* n = parent ? parent->firstChild() : nullptr; n; n = n->nextSibling())
        if (auto* e = dynamic_cast<Element*>(n); e && (name.empty() || e->nodeName() == name))
            out.push_back(e);
    return out;
}

// Keeps order and repeats, so a comparison with a full list also proves that no other element is
// present.
std::vector<std::string> Names(Element* parent)
{
    std::vector<std::string> out;
    for (Element* e : Children(parent))
        out.push_back(e->nodeName());
    return out;
}

// The attributes come as pairs in the order the map lists them, and the tests compare that order
// or index into it. Writing the same attributes in another order would therefore fail them.
std::vector<std::pair<std::string, std::string>> Attributes(Element* e)
{
    std::vector<std::pair<std::string, std::string>> out;
    // Poco hands out a new map that the caller has to release, which the AutoPtr does.
    Poco::AutoPtr<Poco::XML::NamedNodeMap> map = e->attributes();
    for (unsigned long i = 0; i < map->length(); ++i)
        out.emplace_back(map->item(i)->nodeName(), map->item(i)->nodeValue());
    return out;
}

// Gives the coverage document as text, or "failed" when the call refuses the image. On success the
// buffer belongs to the caller and is released with free.
std::string Coverage(const QelVImage& image)
{
    unsigned long size = 0;
    void* data = nullptr;
    if (NRipUtils::_getImageCoverage(image, &size, &data) != 0)
        return "failed";
    std::string text(static_cast<const char*>(data));
    // The reported size counts the terminating zero, so a text of 10 characters reports 11. This
    // is an EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(size, text.size() + 1);
    std::free(data);
    return text;
}

// A refusal gives "failed". Text left as "unchanged" would mean that the call reported success
// without writing a document.
std::string Info(const QelVImage& image, unsigned long flags = 0, int colours = 0, int depth = 0)
{
    NString out("unchanged");
    if (NRipUtils::getImageInfo(image, flags, out, colours, depth) != 0)
        return "failed";
    return out.Data(NString::kEncodingUTF8);
}

using riptest::TErrors;

} // namespace

// --- Coverage -----------------------------------------------------------------

TEST(NRipImageCoverage, ValuesAndHistogramsPerBand)
{
    // Each image is uniform, so its figures can be worked out by hand. Value 128 leaves (255 -
    // 128) / 255 = 49.8 percent gray, while quantity is already 100 because every pixel differs
    // from white. The 16-bit value 65535 falls in the last of the 256 counters, as 255 does.
    struct Case {
        const char* what;
        std::vector<int> values;
        VipsInterpretation type;
        vips::VImage::TBandFmt format;
        std::vector<std::pair<std::string, std::string>> first; // quantity, gray of band 0
        int hot;                                                  // the histogram's only counter
    } cases[] = {
        {"white", {255}, VIPS_INTERPRETATION_B_W, vips::VImage::FMTUCHAR, {{"0", "0"}}, 255},
        {"black", {0}, VIPS_INTERPRETATION_B_W, vips::VImage::FMTUCHAR, {{"100", "100"}}, 0},
        {"half", {128, 0, 255, 64}, VIPS_INTERPRETATION_CMYK, vips::VImage::FMTUCHAR, {{"100", "49.8"}}, 128},
        {"16-bit", {65535, 0, 0}, VIPS_INTERPRETATION_RGB16, vips::VImage::FMTUSHORT, {{"0", "0"}}, 255},
    };
    for (const Case& c : cases) {
        // 4 x 3 pixels make 12, the count that the one filled histogram counter must show below.
        const QelVImage image = Image(4, 3, c.values, c.type, c.format);
        const Parsed parsed = Parse(Coverage(image));
        EXPECT_EQ(Names(parsed.root()), (std::vector<std::string>{"Coverages", "Histograms"})) << c.what;
        const auto coverages = Children(parsed.root()->getChildElement("Coverages"));
        const auto histograms = Children(parsed.root()->getChildElement("Histograms"));
        // The sizes are asserted because the code below indexes element 0 and reads both lists in
        // the same loop.
        ASSERT_EQ(coverages.size(), c.values.size()) << c.what;
        ASSERT_EQ(histograms.size(), c.values.size()) << c.what;
        for (size_t b = 0; b < coverages.size(); ++b) {
            EXPECT_EQ(coverages[b]->getAttribute("index"), std::to_string(b));
            EXPECT_EQ(histograms[b]->getAttribute("index"), std::to_string(b));
        }
        EXPECT_EQ(Attributes(coverages[0]),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"quantity", c.first[0].first}, {"gray", c.first[0].second}, {"index", "0"}}))
            << c.what;
        std::vector<std::string> counters;
        // The histogram is one comma separated text. Splitting it must give exactly 256 parts,
        // which is asserted before the loop reads counters 0 to 255.
        std::stringstream list(histograms[0]->innerText());
        for (std::string n; std::getline(list, n, ',');)
            counters.push_back(n);
        ASSERT_EQ(counters.size(), 256u) << c.what;
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ(counters[size_t(v)], v == c.hot ? "12" : "0") << c.what << " " << v;
    }
}

TEST(NRipImageCoverage, LabAndEmptyImagesHaveNone)
{
    QelVImage lab = Image(2, 2, {50, 0, 0}, VIPS_INTERPRETATION_LAB);
    EXPECT_EQ(Coverage(lab), "failed");
    QelVImage coded = Image(2, 2, {1, 2, 3, 4}, VIPS_INTERPRETATION_MULTIBAND);
    // The interpretation stays MULTIBAND, so this refusal comes from the coding alone. LABQ packs
    // a pixel in four bytes, which is why the image has four bands.
    coded.image()->Coding = VIPS_CODING_LABQ;
    EXPECT_EQ(Coverage(coded), "failed");
    // A default made image holds no pixels and must be refused like the other two.
    EXPECT_EQ(Coverage(QelVImage()), "failed");
}

// --- Variables -------------------------------------------------------------------

namespace {

// A variable list from XML elements: "<Variable name value/>" and "<Set>".
struct TList {
    explicit TList(const std::vector<std::string>& elements)
    {
        // An element that does not load fails the test but is still added, as EXPECT lets the loop
        // go on. The release hands the pointer to the array, and the list keeps no other.
        for (const std::string& text : elements) {
            auto xml = std::make_unique<NXML>();
            std::istringstream in(text);
            EXPECT_TRUE(xml->LoadFromStream(in)) << text;
            array.push_back(xml.release());
        }
    }
    NDataContainerArray array;
};

// Like TList, this reports text that does not load and still returns the container, so a caller
// never gets a null pointer.
std::unique_ptr<NXML> Doc(const std::string& text)
{
    auto xml = std::make_unique<NXML>();
    std::istringstream in(text);
    EXPECT_TRUE(xml->LoadFromStream(in)) << text;
    return xml;
}

std::string Value(NXML& xml)
{
    return xml.GetMainValue();
}

} // namespace

TEST(NRipUtilsVariables, ReplacementTable)
{
    // The values of w and v hold references themselves. With b at 2, a second expansion would turn
    // "[${v}]" into "[ab2]"; the table expects "[ab${b}]", so the text put in is not scanned
    // again.
    const std::vector<std::string> plain = {R"(<Variable name="a" value="1"/>)", R"(<Variable name="b" value="2"/>)",
                                            R"(<Variable name="w" value="${w}"/>)",
                                            R"(<Variable name="v" value="ab${b}"/>)"};
    // A variable in a set with an Id is reached only by name and id: "${x@7}" gives 5 while plain
    // "${x}" finds nothing. A set without an Id answers the plain name, so "${y}" gives 6, but
    // "${y@}" is not the same reference and finds nothing.
    const std::vector<std::string> sets = {R"(<Set Id="7"><Variable name="x" value="5"/></Set>)",
                                           R"(<Set><Variable name="y" value="6"/></Set>)"};
    struct Case {
        const char* text;
        const char* kept;    // references nothing answers stay
        const char* removed; // they go
    } cases[] = {
        {"${a}${b}", "12", "12"},
        {"A${q}B", "A${q}B", "AB"},
        {"${x@7}|${x}", "5|${x}", "5|"},
        {"${y}|${y@}", "6|${y@}", "6|"},
        {"${Q}${a}", "${Q}1", "1"},
        // A value is never expanded again in the same pass.
        {"[${w}]", "[${w}]", "[${w}]"},
        {"[${v}]", "[ab${b}]", "[ab${b}]"},
        // Case counts.
        {"${A}", "${A}", ""},
    };
    // Each text goes through three calls: the replacement in a string, the same in a container,
    // and the container form that drops unanswered references. The first two must agree. In the
    // third, "[${w}]" still keeps its reference, because that one came from a value and was not in
    // the text being replaced.
    for (const Case& c : cases) {
        std::vector<std::string> all = sets;
        all.insert(all.end(), plain.begin(), plain.end());
        TList list(all);
        std::string text = c.text;
        NRipUtils::_replaceVariables(text, list.array);
        EXPECT_EQ(text, c.kept) << c.text;

        auto kept = Doc(std::string("<T>") + c.text + "</T>");
        NRipUtils::_replaceVariables(*kept, list.array);
        EXPECT_EQ(Value(*kept), c.kept) << c.text;
        auto removed = Doc(std::string("<T>") + c.text + "</T>");
        NRipUtils::_replaceVariablesEmptyNotFound(*removed, list.array);
        EXPECT_EQ(Value(*removed), c.removed) << c.text;
    }
    std::string text = "${a}";
    // Without an object there is nothing to look variables up in, and the text must come back as
    // it was.
    NRipUtils::_replaceObjectVars(text, nullptr);
    EXPECT_EQ(text, "${a}");
}

TEST(NRipUtilsVariables, NamesOfTheLastReference)
{
    // The name runs from the last "${" to the brace that follows it, so the nested "${a${b}}"
    // gives b. An id stays part of the name: "x@7" with id 7. Without a closing brace the name
    // runs to the end of the saved XML, which is why the closing tag and a line break appear in
    // the expected text.
    struct Case {
        const char* text;
        const char* name;
        const char* id;
    } cases[] = {
        {"<T>${a${b}}</T>", "b", ""},
        {"<T>${x} and ${y}</T>", "y", ""},
        {"<T>${x@7}</T>", "x@7", "7"},
        {"<T>none</T>", "", ""},
        {"<T>${open</T>", "open</T>\n", ""},
    };
    for (const Case& c : cases) {
        auto doc = Doc(c.text);
        EXPECT_EQ(std::string(NRipUtils::_getVariableName(doc.get()).Data(NString::kEncodingUTF8)), c.name)
            << c.text;
        EXPECT_EQ(std::string(NRipUtils::_getVariableID(doc.get()).Data(NString::kEncodingUTF8)), c.id) << c.text;
    }
    // A container with no content and a null pointer both give an empty name.
    NXML empty;
    EXPECT_TRUE(NRipUtils::_getVariableName(&empty).Empty());
    EXPECT_TRUE(NRipUtils::_getVariableName(nullptr).Empty());
}

TEST(NRipUtilsVariables, AValueThatBreaksTheXMLLeavesTheContainerAndALongResultIsRefused)
{
    // The entities are decoded when the list is loaded, so the value is a bare b tag in angle
    // brackets. Put into the document's text it opens an element that nothing closes, the result
    // does not load, and the container must still hold its reference afterwards.
    TList list({R"(<Variable name="m" value="&lt;b&gt;"/>)"});
    auto doc = Doc("<T>${m}</T>");
    EXPECT_THROW(NRipUtils::_replaceVariables(*doc, list.array), NException);
    EXPECT_EQ(Value(*doc), "${m}");

    // A result past the replacement limit is refused and the text stays.
    const std::string half(NRipBaseObject::kMaxReplacedText / 2 + 1, 'x');
    // One value is just over half the limit, so it fits alone and only the second reference goes
    // past it. With a limit of 10 the value would have 6 characters and the result 12.
    TList large({});
    auto variable = std::make_unique<NXML>();
    variable->Create("Variable");
    variable->SetAttributesForKey("Variable", {{"name", "h"}, {"value", half}});
    large.array.push_back(variable.release());
    std::string text = "${h}${h}";
    EXPECT_THROW(NRipUtils::_replaceVariables(text, large.array), NException);
    EXPECT_EQ(text, "${h}${h}");
}

// --- Channel tables -------------------------------------------------------------

namespace {

std::vector<std::pair<std::string, std::string>> ChannelNames(const std::string& info)
{
    std::vector<std::pair<std::string, std::string>> out;
    // The document needs a name of its own: in a range-for over Children(Parse(info).root()), the
    // temporary would be gone before the loop body used its elements.
    const Parsed parsed = Parse(info);
    for (Element* e : Children(parsed.root()->getChildElement("ChannelNames")))
        out.emplace_back(e->getAttribute("name"), e->getAttribute("index"));
    return out;
}

// One row for each channel, each attribute as "name=value" in document order: index, previewRGB,
// color, Space, opacity, kind. The tests index into rows by that order, so [1] is the preview, [2]
// the colour and [3] the space.
std::vector<std::vector<std::string>> ChannelColors(const std::string& info)
{
    std::vector<std::vector<std::string>> out;
    const Parsed parsed = Parse(info);
    for (Element* e : Children(parsed.root()->getChildElement("ChannelColors"))) {
        std::vector<std::string> row;
        for (const auto& [name, value] : Attributes(e))
            row.push_back(name + "=" + value);
        out.push_back(row);
    }
    return out;
}

// A display record as the resource stores it (big-endian words).
std::string DisplayRecord(int16_t space, std::vector<uint16_t> components, int16_t opacity, int8_t kind)
{
    // A record is 14 bytes: the space, four components, the opacity, then one byte of kind and one
    // zero byte. Records are simply joined, so a wrong length here would shift every record after
    // it.
    std::string r;
    auto put = [&](uint16_t v) {
        r += char(v >> 8);
        r += char(v & 0xFF);
    };
    // Signed values pass through uint16_t to keep their bit pattern. The component -2000 becomes
    // 63536 and is written as the bytes F8 30.
    put(uint16_t(space));
    // Fills missing components with zero so that a gray record with one value is as long as a CMYK
    // one. Values after the fourth would be cut off.
    components.resize(4, 0);
    for (uint16_t c : components)
        put(c);
    put(uint16_t(opacity));
    r += char(kind);
    r += '\0';
    return r;
}

// Each name is preceded by one byte of length, with no separator or end mark: "Gold" becomes the
// byte 4 and four letters. A single byte cannot hold a length above 255.
std::string Pascal(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += char(n.size()) + n;
    return out;
}

} // namespace

TEST(NRipImageInfoChannels, NamesByInterpretationAndResources)
{
    using Names = std::vector<std::pair<std::string, std::string>>;
    {
        QelVImage rgba = Image(2, 2, {0, 0, 0, 0}, VIPS_INTERPRETATION_sRGB);
        EXPECT_EQ(ChannelNames(Info(rgba)), (Names{{"Red", "0"}, {"Green", "1"}, {"Blue", "2"}, {"Alpha 1", "3"}}));
    }
    {
        QelVImage cmyk = Image(2, 2, {0, 0, 0, 0, 0, 0}, VIPS_INTERPRETATION_CMYK);
        // The names go to the channels after the four process inks, so Gold lands on index 4. The
        // byte 8E is an accented e in Mac Roman, and the document must show it in UTF-8 as C3 A9.
        AddBlock(cmyk, k8BIM, 1006, Pascal({"Gold", "Ros\x8E"}));
        EXPECT_EQ(ChannelNames(Info(cmyk)), (Names{{"Cyan", "0"},
                                                   {"Magenta", "1"},
                                                   {"Yellow", "2"},
                                                   {"Black", "3"},
                                                   {"Gold", "4"},
                                                   {"Ros\xC3\xA9", "5"}}));
    }
    {
        // Surplus names are skipped; fewer names leave Alpha counted from 1.
        QelVImage surplus = Image(2, 2, {0, 0, 0, 0}, VIPS_INTERPRETATION_sRGB);
        // Four bands leave one channel after red, green and blue, so "One" takes index 3 and "Two"
        // has no channel to name.
        AddBlock(surplus, k8BIM, 1006, Pascal({"One", "Two"}));
        EXPECT_EQ(ChannelNames(Info(surplus)).back(), (std::pair<std::string, std::string>{"One", "3"}));
        // Six bands leave three extra channels for a single name. The counter of unnamed channels
        // starts after it, so index 4 is "Alpha 1" and not "Alpha 2".
        QelVImage fewer = Image(2, 2, {0, 0, 0, 0, 0, 0}, VIPS_INTERPRETATION_sRGB);
        AddBlock(fewer, k8BIM, 1006, Pascal({"One"}));
        const Names names = ChannelNames(Info(fewer));
        EXPECT_EQ(Names(names.begin() + 3, names.end()), (Names{{"One", "3"}, {"Alpha 1", "4"}, {"Alpha 2", "5"}}));
    }
    {
        // This interpretation has no process channels, so the count of alphas starts at index 0.
        QelVImage multi = Image(2, 2, {0, 0, 0}, VIPS_INTERPRETATION_MULTIBAND);
        EXPECT_EQ(ChannelNames(Info(multi)), (Names{{"Alpha 1", "0"}, {"Alpha 2", "1"}, {"Alpha 3", "2"}}));
        // The interpretation decides how many process channels are listed, not the bands: an sRGB
        // image of one band still gets three names and three colours.
        QelVImage one = Image(2, 2, {0}, VIPS_INTERPRETATION_sRGB);
        EXPECT_EQ(ChannelNames(Info(one)).size(), 3u);
        EXPECT_EQ(ChannelColors(Info(one)).size(), 3u);
        QelVImage gray = Image(2, 2, {0}, VIPS_INTERPRETATION_B_W);
        EXPECT_EQ(ChannelNames(Info(gray)), (Names{{"Gray", "0"}}));
    }
}

TEST(NRipImageInfoChannels, ColoursOfProcessChannelsRecordsAndDefaults)
{
    using Rows = std::vector<std::vector<std::string>>;
    // RGB: the complementary colours, previewed by the formulas.
    QelVImage rgba = Image(2, 2, {0, 0, 0, 0}, VIPS_INTERPRETATION_sRGB);
    // The fourth band has no display record, so its row shows the default: full red in RGB,
    // opacity 100, kind 0.
    EXPECT_EQ(ChannelColors(Info(rgba)),
              (Rows{{"index=0", "previewRGB=0,255,255", "color=0,65535,65535", "Space=RGB", "opacity=100", "kind=0"},
                    {"index=1", "previewRGB=255,0,255", "color=65535,0,65535", "Space=RGB", "opacity=100", "kind=0"},
                    {"index=2", "previewRGB=255,255,0", "color=65535,65535,0", "Space=RGB", "opacity=100", "kind=0"},
                    {"index=3", "previewRGB=255,0,0", "color=65535,0,0", "Space=RGB", "opacity=100", "kind=0"}}));

    // Gray: RGB black with the preview of gray 0.
    QelVImage gray = Image(2, 2, {0}, VIPS_INTERPRETATION_B_W);
    const Rows grayRows = ChannelColors(Info(gray));
    ASSERT_EQ(grayRows.size(), 1u);
    EXPECT_EQ(grayRows[0][2], "color=0,0,0");
    EXPECT_EQ(grayRows[0][3], "Space=RGB");

    // CMYK process records in the stored form; records of each space for the
    // spot channels, one of an unknown space, then the default.
    QelVImage cmyk = Image(2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, VIPS_INTERPRETATION_CMYK);
    // Ten bands are four process inks and six spot channels. The five records fill rows 4 to 8 in
    // order, and row 9 is left for the default.
    AddBlock(cmyk, k8BIM, 1007,
             DisplayRecord(2, {0, 65535, 65535, 65535}, 80, 2) + DisplayRecord(0, {65535, 0, 0}, 100, 1) +
                 DisplayRecord(7, {5000, uint16_t(-2000), 3000}, 50, 0) + DisplayRecord(8, {1234}, 100, 0) +
                 DisplayRecord(5, {1, 2, 3}, 100, 0));
    const Rows rows = ChannelColors(Info(cmyk));
    ASSERT_EQ(rows.size(), 10u);
    // In the stored form 0 is full ink and 65535 none, so pure cyan is 0,65535,65535,65535.
    EXPECT_EQ(rows[0][2], "color=0,65535,65535,65535");
    EXPECT_EQ(rows[0][3], "Space=CMYK");
    // The preview is compared with itself here only to fill its place in the row; its real value
    // is checked further down against row 0 and the colour transform.
    EXPECT_EQ(rows[4], (std::vector<std::string>{"index=4", rows[4][1], "color=0,65535,65535,65535", "Space=CMYK",
                                                 "opacity=80", "kind=2"}));
    EXPECT_EQ(rows[5], (std::vector<std::string>{"index=5", "previewRGB=255,0,0", "color=65535,0,0", "Space=RGB",
                                                 "opacity=100", "kind=1"}));
    // The components are read back as signed numbers, and only as many are written as the space
    // uses: three for LAB here, one for GRAY below, without the zeros that pad the record.
    EXPECT_EQ(rows[6][2], "color=5000,-2000,3000");
    EXPECT_EQ(rows[6][3], "Space=LAB");
    EXPECT_EQ(rows[7][2], "color=1234");
    EXPECT_EQ(rows[7][3], "Space=GRAY");
    // A record of an unknown space still uses up its channel. It gives an empty colour and space
    // instead of being skipped, otherwise the default expected in row 9 would already appear in
    // row 8.
    EXPECT_EQ(rows[8][2], "color=");
    EXPECT_EQ(rows[8][3], "Space=");
    EXPECT_EQ(rows[9][1], "previewRGB=255,0,0");

    // Pure cyan ink previews as the CMYK process cyan does, and as qelCMM
    // shows the standard CMYK profile's cyan.
    EXPECT_EQ(rows[4][1], rows[0][1]);
    qelCMM_Profile cmykProfile = qelCMM_LoadStandardProfile(7), rgb = qelCMM_LoadStandardProfile(2);
    const qelCMM_Profile pair[2] = {cmykProfile, rgb};
    const int intents[1] = {2};
    qelCMM_Transform t = qelCMM_CreateProfileColorTrans(pair, intents, 2, 0, 0, nullptr);
    // The transform takes 65535 as full ink, the reverse of the stored record, so this is the same
    // pure cyan as row 4 written the other way round.
    const uint16_t cyan[4] = {65535, 0, 0, 0};
    uint8_t out[4] = {};
    ASSERT_EQ(qelCMM_ConvertColors(t, cyan, 12, out, 8, 1, nullptr), 0);
    qelCMM_CloseTransform(&t, nullptr);
    qelCMM_CloseProfile(&cmykProfile);
    qelCMM_CloseProfile(&rgb);
    EXPECT_EQ(rows[0][1], "previewRGB=" + std::to_string(out[0]) + "," + std::to_string(out[1]) + "," +
                              std::to_string(out[2]));
}

// --- The image information document -------------------------------------------

namespace {

// The "<missing>" result keeps an absent element apart from one that is present but empty.
std::string Text(const Parsed& parsed, const char* name)
{
    Element* e = parsed.root()->getChildElement(name);
    return e ? e->innerText() : "<missing>";
}

// The value goes into the packet without escaping, so it must already be valid XML text. The
// packet carries its opening and closing processing instructions, as it would inside a file.
std::string XMPPacket(const std::string& value)
{
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:format>" +
           value + "</dc:format></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

// The panels share the same grids and differ only in name, p0, p1 and so on.
std::string ModelText(int panels)
{
    std::string text = R"(<LumetraModel Resolution="72" SizeX="40" SizeY="30">)";
    for (int k = 0; k < panels; ++k)
        text += R"(<Panel Name="p)" + std::to_string(k) +
                R"(" Light="0"><ModelGrid><Grid Rows="2" Columns="2">2,2;18,2;2,18;18,18</Grid></ModelGrid>)"
                R"(<TextureGrid><Grid Rows="2" Columns="2">0,0;16,0;0,16;16,16</Grid></TextureGrid></Panel>)";
    return text + "</LumetraModel>";
}

} // namespace

TEST(NRipImageInfo, APlainImageGivesTheFixedElementsOnly)
{
    QelVImage image = Image(5, 4, {10, 20, 30}, VIPS_INTERPRETATION_sRGB);
    // libvips keeps resolution in pixels per millimetre, so 300 dpi is 300 / 25.4, about 11.81.
    // The unit string only chooses how the document shows it.
    image.image()->Xres = image.image()->Yres = 300 / 25.4;
    vips_image_set_string(image.image(), "resolution-unit", "IN");
    const Parsed parsed = Parse(Info(image));
    EXPECT_EQ(parsed.root()->nodeName(), "ImageInfo");
    // The whole list is compared, so an optional element that appears without its flag or its data
    // fails here.
    EXPECT_EQ(Names(parsed.root()),
              (std::vector<std::string>{"Pages", "width", "height", "ResolutionX", "ResolutionY", "ResolutionUnits",
                                        "Space", "InkSet", "BitsPerComponent", "ChannelNames", "ChannelColors"}));
    EXPECT_EQ(Text(parsed, "Pages"), "1");
    EXPECT_EQ(Text(parsed, "width"), "5");
    EXPECT_EQ(Text(parsed, "height"), "4");
    EXPECT_EQ(Text(parsed, "ResolutionX"), "300");
    EXPECT_EQ(Text(parsed, "ResolutionUnits"), "dpi");
    EXPECT_EQ(Text(parsed, "Space"), "RGB");
    EXPECT_EQ(parsed.root()->getChildElement("InkSet")->getAttribute("NumChannels"), "3");
    EXPECT_EQ(Text(parsed, "BitsPerComponent"), "8");

    // Any other unit, or none, is pixels per centimetre.
    vips_image_set_string(image.image(), "resolution-unit", "cm");
    // 4 pixels per millimetre are 40 per centimetre, the value expected below.
    image.image()->Xres = 4;
    EXPECT_EQ(Text(Parse(Info(image)), "ResolutionUnits"), "pixel/cm");
    EXPECT_EQ(Text(Parse(Info(image)), "ResolutionX"), "40");
    vips_image_remove(image.image(), "resolution-unit");
    EXPECT_EQ(Text(Parse(Info(image)), "ResolutionUnits"), "pixel/cm");
}

TEST(NRipImageInfo, SpacesProfilesAndDepth)
{
    struct Case {
        VipsInterpretation type;
        int bands;
        vips::VImage::TBandFmt format;
        const char* space;
        const char* bits;
        bool profile;
    } cases[] = {
        {VIPS_INTERPRETATION_MULTIBAND, 2, vips::VImage::FMTUCHAR, "MULTICHANNEL", "8", false},
        {VIPS_INTERPRETATION_GREY16, 1, vips::VImage::FMTUSHORT, "GRAY", "16", true},
        {VIPS_INTERPRETATION_LAB, 3, vips::VImage::FMTUCHAR, "LAB", "8", false},
        {VIPS_INTERPRETATION_CMYK, 4, vips::VImage::FMTUCHAR, "CMYK", "8", true},
        {VIPS_INTERPRETATION_RGB16, 3, vips::VImage::FMTUSHORT, "RGB", "16", true},
        {VIPS_INTERPRETATION_HSV, 3, vips::VImage::FMTUCHAR, "Not supported", "8", false},
        {VIPS_INTERPRETATION_scRGB, 3, vips::VImage::FMTUCHAR, "Not supported", "8", false},
    };
    for (const Case& c : cases) {
        QelVImage image = Image(2, 2, std::vector<int>(size_t(c.bands), 0), c.type, c.format);
        // The built-in sRGB profile's checksum: any space that allows a
        // profile shows it.
        vips_image_set_int(image.image(), "qel-icc-checksum", int(0x182EA552u));
        const Parsed parsed = Parse(Info(image));
        // A space the document cannot name is still no failure: HSV and scRGB give "Not supported"
        // with the other elements in place.
        EXPECT_EQ(Text(parsed, "Space"), c.space);
        EXPECT_EQ(Text(parsed, "BitsPerComponent"), c.bits) << c.space;
        Element* profile = parsed.root()->getChildElement("Profile");
        EXPECT_EQ(profile != nullptr, c.profile) << c.space;
        if (profile) {
            // This is the profile's own space and not the image's. The gray and CMYK images show
            // RGB too, since the checksum set above picks the sRGB profile for each case.
            EXPECT_EQ(profile->getAttribute("Space"), "RGB");
            EXPECT_FALSE(profile->getAttribute("Description").empty());
        }
    }
}

TEST(NRipImageInfo, RepeatPanelsAndColorations)
{
    QelVImage image = Image(40, 30, {1, 2, 3}, VIPS_INTERPRETATION_sRGB);
    ASSERT_EQ(NRipUtils::_setRsrcRapportInfo(image, 1, 1, 2, 3, 4, 0, 0), 0);
    AddBlock(image, kXLM, 1, ModelText(3));
    AddBlock(image, kXCM, 1,
             R"(<Colorations><Coloration Name="Navy &amp; Gold"/><Coloration Name="Ros&#233;"/></Colorations>)");
    const Parsed parsed = Parse(Info(image));
    // The order is fixed: Rapport stands before the channel tables, Lumetra and Colorations after
    // them.
    EXPECT_EQ(Names(parsed.root()),
              (std::vector<std::string>{"Pages", "width", "height", "ResolutionX", "ResolutionY", "ResolutionUnits",
                                        "Space", "InkSet", "BitsPerComponent", "Rapport", "ChannelNames",
                                        "ChannelColors", "Lumetra", "Colorations"}));
    Element* rapport = parsed.root()->getChildElement("Rapport");
    const std::vector<std::string> fields = Names(rapport);
    // Only the first five fields are compared, so the element may hold more after them.
    ASSERT_GE(fields.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 5),
              (std::vector<std::string>{"direction", "fraction_high", "fraction_low", "offsetX", "offsetY"}));
    EXPECT_EQ(rapport->getChildElement("direction")->innerText(), "Horizontal");
    EXPECT_EQ(rapport->getChildElement("fraction_low")->innerText(), "2");

    Element* lumetra = parsed.root()->getChildElement("Lumetra");
    // The three panels are counted as one group. The index relies on groups being the second
    // attribute.
    EXPECT_EQ(Attributes(lumetra)[1], (std::pair<std::string, std::string>{"groups", "1"}));
    const auto panels = Children(lumetra, "Panel");
    ASSERT_EQ(panels.size(), 3u);
    // Ids count from 0, so the third panel has Id 2.
    EXPECT_EQ(Attributes(panels[2]), (std::vector<std::pair<std::string, std::string>>{{"Id", "2"}, {"name", "p2"}}));

    const auto colorations = Children(parsed.root()->getChildElement("Colorations"), "Coloration");
    ASSERT_EQ(colorations.size(), 2u);
    // The document has to escape the ampersand again, or it would not parse. The numeric reference
    // in the second name comes back as UTF-8.
    EXPECT_EQ(colorations[0]->getAttribute("name"), "Navy & Gold");
    EXPECT_EQ(colorations[1]->getAttribute("Id"), "1");
    EXPECT_EQ(colorations[1]->getAttribute("name"), "Ros\xC3\xA9");
}

TEST(NRipImageInfo, OptionalPartsByFlag)
{
    QelVImage image = Image(16, 16, {200, 100, 50}, VIPS_INTERPRETATION_sRGB);
    {
        // Flags combine with a bitwise or. The optional parts come at the end of the document,
        // which is why the last three names are compared.
        const Parsed parsed = Parse(Info(image, NRipUtils::kImageInfoCoverages | NRipUtils::kImageInfoQuantizer, 4, 6));
        const std::vector<std::string> names = Names(parsed.root());
        ASSERT_GE(names.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
                  (std::vector<std::string>{"Coverages", "Histograms", "Quantizer"}));
        const auto colours = Children(parsed.root()->getChildElement("Quantizer"), "Color");
        ASSERT_FALSE(colours.empty());
        // All pixels are equal, so the palette's first colour must be exactly theirs.
        EXPECT_EQ(colours[0]->getAttribute("RGB"), "200,100,50");
    }
    // No colours asked: an empty palette; more than the quantizer's 32 fail.
    EXPECT_TRUE(Children(Parse(Info(image, NRipUtils::kImageInfoQuantizer, 0, 6)).root()->getChildElement("Quantizer"))
                    .empty());
    // Set up just before the call that must fail, so that the check for a report sees nothing from
    // the calls above.
    TErrors errors;
    EXPECT_EQ(Info(image, NRipUtils::kImageInfoQuantizer, 33, 6), "failed");
    EXPECT_FALSE(errors.texts.empty());

    // The spaces the quantizer does not take give its message.
    QelVImage cmyk = Image(4, 4, {0, 0, 0, 0}, VIPS_INTERPRETATION_CMYK);
    // The refusal stands as the text of the Quantizer element and the rest of the document is
    // still made, unlike the HSV image below, for which the whole call fails.
    EXPECT_EQ(Text(Parse(Info(cmyk, NRipUtils::kImageInfoQuantizer, 4, 6)), "Quantizer"),
              "Filter does not support CMYK input color space");
    // A space that neither the quantizer nor its messages know fails.
    QelVImage hsv = Image(4, 4, {0, 0, 0}, VIPS_INTERPRETATION_HSV);
    EXPECT_EQ(Info(hsv, NRipUtils::kImageInfoQuantizer, 4, 6), "failed");

    // The detection's record and score.
    const Parsed detected = Parse(Info(image, NRipUtils::kImageInfoRapportDetection));
    if (Element* detection = detected.root()->getChildElement("RapportDetection")) {
        EXPECT_EQ(Names(detection),
                  (std::vector<std::string>{"direction", "fraction_high", "fraction_low", "probability"}));
        EXPECT_EQ(detection->getChildElement("probability")->innerText().back(), '%');
    }
    // With its point in a locale of a decimal comma too.
    {
        // Info is called while the locale is in force, since that is when the number is formatted.
        // A writer that follows the C locale would give a comma here.
        const qeltest::NumericLocale numbers("de_DE.UTF-8");
        ASSERT_TRUE(numbers.Set()) << "the German locale (locales-all)";
        const Parsed german = Parse(Info(image, NRipUtils::kImageInfoRapportDetection));
        Element* detection = german.root()->getChildElement("RapportDetection");
        ASSERT_NE(detection, nullptr);
        const std::string probability = detection->getChildElement("probability")->innerText();
        EXPECT_NE(probability.find('.'), std::string::npos) << probability;
        EXPECT_EQ(probability.find(','), std::string::npos) << probability;
    }
}

TEST(NRipImageInfo, PathFormWithFormatsXMPAndRefusals)
{
    qeltest::TempDir dir;
    TErrors errors;
    // The text must survive all the refusals below, which shows that a failed call leaves the
    // caller's string alone.
    NString out("unchanged");
    // A folder, a missing file, an empty file, a file no loader opens.
    EXPECT_EQ(NRipUtils::getImageInfo(NPath(dir.path().string(), 4), 0, out, 0, 0), -1);
    EXPECT_EQ(errors.texts.back(), "Path " + dir.path().string() + " is not a file");
    EXPECT_EQ(NRipUtils::getImageInfo(NPath((dir / "missing.tif"), 4), 0, out, 0, 0), -1);
    EXPECT_EQ(errors.texts.back(), dir / "missing.tif");
    const std::string empty = dir.write("empty.tif", "");
    EXPECT_EQ(NRipUtils::getImageInfo(NPath(empty, 4), 0, out, 0, 0), -1);
    // A file of no bytes gets the same report as one that changes during the read, further down.
    EXPECT_EQ(errors.texts.back(), "File " + empty + " is busy or incompleted");
    const std::string text = dir.write("notes.tif", "plain text");
    EXPECT_EQ(NRipUtils::getImageInfo(NPath(text, 4), 0, out, 0, 0), -1);
    EXPECT_EQ(errors.texts.back(), text);
    EXPECT_EQ(std::string(out.Data(4)), "unchanged");

    // A TIFF with XMP: the packet, then the format word.
    QelVImage image = Image(8, 6, {1, 2, 3}, VIPS_INTERPRETATION_sRGB);
    // The packet has to survive the save: SaveToFile must write this block into the TIFF for the
    // path form to find it again.
    AddBlock(image, k8BIM, 1060, XMPPacket("image/tiff"));
    const std::string tiff = dir / "design.tif";
    ASSERT_EQ(qelvips::SaveToFile(image.image(), tiff.c_str()), 0) << vips_error_buffer();
    ASSERT_EQ(NRipUtils::getImageInfo(NPath(tiff, 4), NRipUtils::kImageInfoXMP, out, 0, 0), 0);
    {
        const Parsed parsed = Parse(out.Data(4));
        const std::vector<std::string> names = Names(parsed.root());
        EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
                  (std::vector<std::string>{"XMP", "Format"}));
        EXPECT_EQ(Text(parsed, "Format"), "TIFF");
        EXPECT_NE(std::string(out.Data(4)).find("x:xmpmeta"), std::string::npos);
    }
    ASSERT_EQ(NRipUtils::getImageInfo(NPath(tiff, 4), 0, out, 0, 0), 0);
    // The format word comes from reading a file, so it is present without any flag, while the
    // packet is put in only when asked for.
    EXPECT_EQ(Names(Parse(out.Data(4)).root()).back(), "Format");

    // A file that changes while it is read gives no document.
    imageinfo::gAfterReadForTests = [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; };
    // The string holds the document of the last good call, so it is set back before the next
    // refusal is checked.
    out = "unchanged";
    // The hook adds four bytes to the file after it has been read, so the file no longer matches
    // what was read and the finished work must be given up.
    EXPECT_EQ(NRipUtils::getImageInfo(NPath(tiff, 4), 0, out, 0, 0), -1);
    // The hook is global and would go on appending to every file read later, so it is cleared at
    // once. The check before it is an EXPECT, which lets this line run even when that check fails.
    imageinfo::gAfterReadForTests = nullptr;
    EXPECT_EQ(errors.texts.back(), "File " + tiff + " is busy or incompleted");
    EXPECT_EQ(std::string(out.Data(4)), "unchanged");

    // A truncated TIFF fails the completeness check.
    const std::string whole = qeltest::TempDir::read(tiff);
    const std::string cut = dir.write("cut.tif", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(NRipUtils::getImageInfo(NPath(cut, 4), NRipUtils::kImageInfoCheckComplete, out, 0, 0), -1);
}

TEST(NRipImageInfo, OnlyAWellFormedXMPPacketIsPutIn)
{
    // The packet must be well formed by itself. The second case would balance every tag once
    // placed inside the document, yet leave two ImageInfo roots. The refused packets give an empty
    // text, without even an empty XMP element.
    EXPECT_EQ(imageinfo::XMPElementText(XMPPacket("image/tiff")), "<XMP>" + XMPPacket("image/tiff") + "</XMP>");
    // A packet that would end the document around it, or break it.
    EXPECT_EQ(imageinfo::XMPElementText("</XMP></ImageInfo><ImageInfo><XMP>"), "");
    EXPECT_EQ(imageinfo::XMPElementText("<x:xmpmeta"), "");
}
