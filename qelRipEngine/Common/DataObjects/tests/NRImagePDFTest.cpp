// The PDF resource's option text: the page index and the Base64 render
// settings gathered from the job's objects and output settings.

#include "NRImagePDF.h"
#include "NRipJob.h"
#include "RipJobTestSupport.h"
#include "RipTestElements.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace riptest;

namespace {

// The encoding handed to NString and Data() throughout, so the texts compared here are UTF-8
// bytes.
constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// A job refactored with an output of 150 x 300 dots per inch.
std::unique_ptr<NRipJob> OutputJob()
{
    // The two resolutions differ so that a test can tell the axes apart: 72 points across make 150
    // pixels, while 72 points down would make 300. An object without a resolution of its own is
    // expected to render at 300.
    auto job = Job("<Job><Output><ResolutionX>150</ResolutionX><ResolutionY>300</ResolutionY>"
                   "<ResolutionUnits>dpi</ResolutionUnits></Output></Job>");
    EXPECT_EQ(job->OutputAddr()->Refactor(0, nullptr), 0);
    return job;
}

// Both arguments go in as raw markup, so a caller must pass well-formed elements. The output
// settings stand beside the layout, outside the pages.
std::string Ticket(const std::string& pages, const std::string& output = "")
{
    return "<Job><Sources/>" + output + "<Layout>" + pages + "</Layout></Job>";
}

// The option text taken apart. All four members stay empty when the resource produced no option
// text, and the tests read an empty index as just that.
struct TOptions {
    std::string index;
    std::string base64;
    std::string decoded;                                       // with its trailing zero byte
    // A list of pairs rather than a map, because order matters and a name can occur twice, as
    // MaxBandMemory does.
    std::vector<std::pair<std::string, std::string>> settings; // children of RenderPdfSettings
};

// Runs a ticket through a fresh resource and splits the text it yields, which has the form index,
// comma, Base64. The source is the id that objects must carry in SourceID to be considered.
TOptions Gather(const std::string& ticket, const char* source = "5")
{
    auto job = OutputJob();
    NRImagePDF pdf;
    // The parent has to be set before the data: SetData looks for the job above the resource and
    // leaves the option text empty when there is none.
    pdf.SetParent(job.get());
    auto xml = Xml(ticket);
    NString id(source, kUTF8);
    pdf.SetData(xml.get(), id);
    TOptions o;
    const std::string text = pdf.GetExtraData().Data(kUTF8);
    // The first comma is the separator, since neither a decimal index nor the Base64 alphabet
    // contains one.
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return o;
    o.index = text.substr(0, comma);
    o.base64 = text.substr(comma + 1);
    gsize length = 0;
    // GLib's decoder skips the line breaks in the text and returns a buffer the caller must
    // release with g_free. The copy is made by length, not as a C string, so the zero byte at the
    // end survives for the tests that look at it.
    guchar* bytes = g_base64_decode(o.base64.c_str(), &length);
    o.decoded.assign(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    NXML settings;
    // The parser gets the text up to the first zero byte. Without such a byte find gives npos and
    // substr takes the whole text, so a missing terminator is caught by the Base64 test and not
    // here.
    EXPECT_TRUE(settings.SetAsString(o.decoded.substr(0, o.decoded.find('\0')))) << o.decoded;
    EXPECT_EQ(settings.GetMainKey(), "RenderPdfSettings");
    NDataContainerArray children;
    settings.GetObjectsForKey(settings.GetMainKey(), children);
    for (NDataContainer* child : children) {
        NDataContainerArray inner;
        child->GetObjectsForKey(child->GetMainKey(), inner);
        // A child with nested objects is kept as its XML text, so that a test can search it for
        // profiles and attributes; a leaf is kept as its plain value.
        o.settings.emplace_back(child->GetMainKey(),
                                inner.empty() ? child->GetMainValue() : child->GetAsString(0));
    }
    return o;
}

// Returns the first entry of that name. For MaxBandMemory that is the fixed 2 even when the
// ticket's own value follows later. The word "(none)" tells an absent element from one with an
// empty value.
std::string Setting(const TOptions& o, const std::string& name)
{
    for (const auto& [key, value] : o.settings)
        if (key == name)
            return value;
    return "(none)";
}

// Keeps order and duplicates, so comparing the result with a list checks the sequence of elements
// as well as their presence.
std::vector<std::string> Names(const TOptions& o)
{
    std::vector<std::string> names;
    for (const auto& entry : o.settings)
        names.push_back(entry.first);
    return names;
}

// Deliberately awkward input: Text stands before Vector and Image, Vector occurs twice, and there
// is an unknown element and an EtcPath that must not reach the result.
const std::string kRenderSettings =
    "<Output><RenderPdfSettings><Other>x</Other><MaxBandMemory>64</MaxBandMemory>"
    "<Text><RGB profile=\"t.icc\"/></Text><EtcPath>/ticket/etc</EtcPath>"
    "<Vector><CMYK profile=\"v.icc\" intent=\"perceptual\"/><OutputProfile>o.icc</OutputProfile></Vector>"
    "<Image><RGB ignoreEmbeddedProfile=\"${keep}\"/></Image><Vector><GRAY/></Vector>"
    "</RenderPdfSettings></Output>";

} // namespace

TEST(NRImagePDF, ThirteenElementsInOrderWithTheFixedBandMemoryFirst)
{
    const TOptions o =
        Gather(Ticket("<Page><Objects><Object SourceID=\"5\" index=\"2\" antialiasing=\"Enabled\" "
                      "overprint=\"no\" shaderconvergence=\"1.5\" shaderppi=\"200\" EtcPath=\"/obj\"/>"
                      "</Objects></Page>",
                      kRenderSettings));
    EXPECT_EQ(o.index, "2");
    // The order is the resource's own, not the ticket's: Text comes first in the ticket but last
    // of the three here. The second Vector adds no entry.
    EXPECT_EQ(Names(o),
              (std::vector<std::string>{"dpi", "Colorspace", "BitsPerComponent", "Antialiasing", "Overprint",
                                        "ShaderConvergence", "ShaderPPI", "MaxBandMemory", "Vector", "Image",
                                        "Text", "MaxBandMemory"}));
    // The object names no resolution, so the value comes from the job's output.
    EXPECT_EQ(o.settings[0].second, "300");
    EXPECT_EQ(Setting(o, "Colorspace"), "RGB");
    EXPECT_EQ(Setting(o, "BitsPerComponent"), "8");
    EXPECT_EQ(Setting(o, "Antialiasing"), "true");
    EXPECT_EQ(Setting(o, "Overprint"), "false");
    EXPECT_EQ(Setting(o, "ShaderConvergence"), "1.5");
    EXPECT_EQ(Setting(o, "ShaderPPI"), "200");
    // The two MaxBandMemory entries are told apart by position, because Setting would return the
    // first for both: 2 is the fixed one, 64 the ticket's, placed last.
    EXPECT_EQ(o.settings[7].second, "2");
    EXPECT_EQ(o.settings[11].second, "64");
    // The first Vector, copied whole and as loaded.
    EXPECT_NE(Setting(o, "Vector").find("v.icc"), std::string::npos) << Setting(o, "Vector");
    EXPECT_NE(Setting(o, "Vector").find("<OutputProfile>o.icc</OutputProfile>"), std::string::npos);
    // The variable reaches the options unexpanded.
    EXPECT_NE(Setting(o, "Image").find("${keep}"), std::string::npos);
    // Neither the ticket's output settings nor its object choose the interpreter's folder.
    EXPECT_EQ(o.decoded.find("/ticket/etc"), std::string::npos);
    EXPECT_EQ(o.decoded.find("/obj"), std::string::npos);
    EXPECT_EQ(o.decoded.find("Other"), std::string::npos);
}

TEST(NRImagePDF, TheInterpreterFolderComesFromTheRipSettingsOnly)
{
    // The folder is static and so outlives this resource. It is emptied again right after
    // gathering; otherwise the exact element list in the test above would gain an EtcPath if that
    // test ran later.
    NRImagePDF::SetInterpreterFolder(NString("/opt/rip/gs", kUTF8));
    const TOptions o =
        Gather(Ticket("<Page><Objects><Object SourceID=\"5\"/></Objects></Page>", kRenderSettings));
    NRImagePDF::SetInterpreterFolder(NString());
    // The folder's element comes after Text and before the ticket's band memory. The shader
    // elements are absent because this object sets neither attribute.
    EXPECT_EQ(Names(o), (std::vector<std::string>{"dpi", "Colorspace", "BitsPerComponent", "Antialiasing",
                                                  "Overprint", "MaxBandMemory", "Vector", "Image", "Text",
                                                  "EtcPath", "MaxBandMemory"}));
    EXPECT_EQ(Setting(o, "EtcPath"), "/opt/rip/gs");
    EXPECT_EQ(o.decoded.find("/ticket/etc"), std::string::npos);
}

TEST(NRImagePDF, ObjectValuesAndDpi)
{
    struct TCase {
        const char* attributes;
        const char* dpi;
        const char* antialiasing;
        bool convergence;
    };
    // A resolution of 0 counts as not given and falls back to the output's 300, while 72.5 is
    // passed on with its fraction. "Y" and "ON" switch antialiasing on, "no" or no attribute
    // leaves it false, and a shader convergence of 0 writes no element.
    const TCase cases[] = {
        {"", "300", "false", false},
        {"resolution=\"600\"", "600", "false", false},
        {"resolution=\"0\" antialiasing=\"no\"", "300", "false", false},
        {"resolution=\"72.5\" antialiasing=\"Y\" shaderconvergence=\"0\"", "72.5", "true", false},
        {"antialiasing=\"ON\" shaderconvergence=\"0.25\"", "300", "true", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        const TOptions o = Gather(Ticket(std::string("<Page><Objects><Object SourceID=\"5\" ") +
                                         c.attributes + "/></Objects></Page>"));
        EXPECT_EQ(o.index, "0");
        EXPECT_EQ(Setting(o, "dpi"), c.dpi);
        EXPECT_EQ(Setting(o, "Antialiasing"), c.antialiasing);
        EXPECT_EQ(Setting(o, "ShaderConvergence") != "(none)", c.convergence);
        // These tickets have no render settings at all, yet the fixed band memory is still
        // written.
        EXPECT_EQ(Setting(o, "MaxBandMemory"), "2");
    }
}

TEST(NRImagePDF, TheLastMatchingObjectWinsAndCarriesEarlierValues)
{
    // Traced: the first object gives index 1, antialiasing and 200 dpi; source 6 is passed over;
    // the object under Other is not on a page; the lower-case page counts and sets index 3; the
    // object inside Container is not read. Antialiasing and dpi remain from the first object.
    const TOptions o =
        Gather(Ticket("<Page><Objects><Object SourceID=\"5\" index=\"1\" antialiasing=\"yes\" "
                      "resolution=\"200\"/><Object SourceID=\"6\" index=\"9\"/></Objects></Page>"
                      "<Other><Objects><Object SourceID=\"5\" index=\"7\"/></Objects></Other>"
                      "<page><Objects><Object SourceID=\"5\" index=\"3\"/>"
                      "<Container><Object SourceID=\"5\" index=\"8\"/></Container></Objects></page>"));
    EXPECT_EQ(o.index, "3");
    EXPECT_EQ(Setting(o, "Antialiasing"), "true");
    EXPECT_EQ(Setting(o, "dpi"), "200");

    // "index" does not carry over: a later object without one renders page 0.
    const TOptions again = Gather(Ticket("<Page><Objects><Object SourceID=\"5\" index=\"4\"/>"
                                         "<Object SourceID=\"5\"/></Objects></Page>"));
    EXPECT_EQ(again.index, "0");
}

TEST(NRImagePDF, Base64LinesAndTheZeroByteAtTheEnd)
{
    const TOptions o =
        Gather(Ticket("<Page><Objects><Object SourceID=\"5\"/></Objects></Page>", kRenderSettings));
    // One full line of 76 characters with its two line breaks makes 78, so more than 80 guarantees
    // at least two lines and the loop below really tests the wrapping.
    ASSERT_GT(o.base64.size(), 80u);
    EXPECT_EQ(o.base64.front(), '\n');
    EXPECT_EQ(o.base64.back(), '\n');
    // Starts behind the leading line break, which would otherwise count as an empty line.
    size_t start = 1;
    while (start < o.base64.size()) {
        const size_t end = o.base64.find('\n', start);
        // This must stop the test: npos + 1 wraps to 0, and the loop would start over from the
        // beginning without end.
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 76u);
        EXPECT_GT(end - start, 0u);
        start = end + 1;
    }
    ASSERT_FALSE(o.decoded.empty());
    EXPECT_EQ(o.decoded.back(), '\0');
    // The one zero byte is the last one, so the XML in front of it is complete when read as a C
    // string.
    EXPECT_EQ(o.decoded.find('\0'), o.decoded.size() - 1);
    EXPECT_EQ(o.decoded.rfind("<?xml", 0), 0u);
}

TEST(NRImagePDF, AScanEndsAtAnObjectWithoutSourceOrWithAnUnboundedValue)
{
    struct TCase {
        const char* objects;
        const char* index; // "" for no option text
        bool reported;
    };
    // An object that cannot be read ends the scan, but what was gathered before it stays: in the
    // first case index 2 is kept and index 4 is not reached. The highest index accepted is 1000.
    // 2147483648 is one more than a signed 32-bit number holds.
    const TCase cases[] = {
        {"<Object SourceID=\"5\" index=\"2\"/><Object/><Object SourceID=\"5\" index=\"4\"/>", "2", true},
        {"<Object/><Object SourceID=\"5\" index=\"4\"/>", "", true},
        {"<Object SourceID=\"5\" index=\"1000\"/>", "1000", false},
        {"<Object SourceID=\"5\" index=\"1\"/><Object SourceID=\"5\" index=\"1001\"/>", "1", true},
        {"<Object SourceID=\"5\" index=\"-1\"/>", "", true},
        {"<Object SourceID=\"5\" index=\"1e3\"/>", "", true},
        {"<Object SourceID=\"5\" index=\"99999999999999999999\"/>", "", true},
        {"<Object SourceID=\"abc\" index=\"1\"/>", "", true},
        {"<Object SourceID=\"2147483648\"/>", "", true},
        {"<Object SourceID=\"6\" index=\"5000\"/>", "", false}, // another source: not read
        {"", "", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.objects);
        // Created anew for each case and before the ticket is gathered, so it holds the errors of
        // this case alone.
        TCapturedErrors errors;
        const TOptions o = Gather(Ticket(std::string("<Page><Objects>") + c.objects + "</Objects></Page>"));
        EXPECT_EQ(o.index, c.index);
        EXPECT_EQ(!errors.texts.empty(), c.reported);
    }
}

TEST(NRImagePDF, NothingIsSetWithoutAJobOrItsXml)
{
    auto xml = Xml(Ticket("<Page><Objects><Object SourceID=\"5\"/></Objects></Page>"));
    NString id("5", kUTF8);
    // Has valid XML and a matching object, but no parent, hence no job to take the output
    // resolution from.
    NRImagePDF alone;
    alone.SetData(xml.get(), id);
    EXPECT_EQ(alone.GetExtraData().Data(kUTF8), "");
    auto job = OutputJob();
    NRImagePDF pdf;
    pdf.SetParent(job.get());
    // Null data is accepted and sets nothing.
    pdf.SetData(nullptr, id);
    EXPECT_EQ(pdf.GetExtraData().Data(kUTF8), "");
    // Under an element of the job, the job above it answers.
    NRipBaseObject source("Source", job.get());
    pdf.SetParent(&source);
    pdf.SetData(xml.get(), id);
    // Index 0 because the object names none, then the comma, then the line break with which the
    // Base64 text begins.
    EXPECT_EQ(pdf.GetExtraData().Data(kUTF8).rfind("0,\n", 0), 0u);
}

// The device pixels every object that shows the source covers (output of
// 150 x 300 dpi), for the page's whole side or a point of the part shown;
// an object whose size does not say, that turns the source or that lies
// below another element leaves the page at the resolution asked.
TEST(NRImagePDF, PlacementsSayWhereEveryObjectShowsTheSource)
{
    // Enough for the cases that expect no placement at all; the numbers sit in attributes, which
    // the lambda below reads.
    auto placements = [](const TOptions& o) {
        std::vector<std::string> all;
        for (const auto& [name, value] : o.settings)
            if (name == "Placement")
                all.push_back(value);
        return all;
    };
    auto attributes = [](const std::string& ticket) {
        std::vector<std::string> all;
        const TOptions o = Gather(ticket);
        // The document is parsed again from the decoded text because the gathered settings keep
        // just the value of a leaf, not its attributes.
        auto document = Xml(o.decoded.substr(0, o.decoded.find('\0')));
        NDataContainerArray children;
        document->GetObjectsForKey(document->GetMainKey(), children);
        for (NDataContainer* child : children) {
            if (child->GetMainKey() != "Placement")
                continue;
            std::string x, px, y, py;
            child->GetMainAttributeByName("pixelsX", x);
            child->GetMainAttributeByName("pointsX", px);
            child->GetMainAttributeByName("pixelsY", y);
            child->GetMainAttributeByName("pointsY", py);
            // Written as pixels/points across, then down; 0 points means the pixels are for the
            // whole side. For two objects of 72 x 36 and 144 x 18 points the sides are 150 and 300
            // pixels across, 150 and 75 down, which gives "300/0 150/0".
            all.push_back(x + "/" + px + " " + y + "/" + py);
        }
        return all;
    };
    auto page = [](const std::string& objects) {
        return Ticket("<Page><Objects>" + objects + "</Objects></Page>");
    };
    // 72 x 36 points whole: 150 x 150 pixels; a part 10 points wide of
    // 144 points: 30 pixels a point across, the whole height down.
    EXPECT_EQ(attributes(page("<Object SourceID=\"5\" width=\"72\" height=\"36\"/>")),
              (std::vector<std::string>{"150/0 150/0"}));
    // 2in are 144 points or 300 pixels, spread over the 10 points shown: 30 pixels a point. The
    // height is counted for the whole side, so each direction gets an element of its own, with
    // zeros for the other.
    EXPECT_EQ(attributes(page("<Object SourceID=\"5\" width=\"2in\" height=\"36\" insideWidth=\"10\"/>")),
              (std::vector<std::string>{"30/1 0/0", "0/0 150/0"}));
    // Two objects: the most of each.
    EXPECT_EQ(attributes(page("<Object SourceID=\"5\" width=\"72\" height=\"36\"/>"
                              "<Object SourceID=\"6\" width=\"7200\" height=\"3600\"/>"
                              "<Object SourceID=\"5\" width=\"144\" height=\"18\"/>")),
              (std::vector<std::string>{"300/0 150/0"}));
    // One object that cannot be measured is enough to drop the placements. In the last case the
    // first object alone would give 150 x 150 pixels, but the same source also lies below another
    // object.
    for (const char* unknown : {"<Object SourceID=\"5\"/>", "<Object SourceID=\"5\" width=\"72\"/>",
                                "<Object SourceID=\"5\" width=\"50%\" height=\"36\"/>",
                                "<Object SourceID=\"5\" width=\"100px\" height=\"36\"/>",
                                "<Object SourceID=\"5\" width=\"${w}\" height=\"36\"/>",
                                "<Object SourceID=\"5\" width=\"72\" height=\"36\" insideWidth=\"-3\"/>",
                                "<Object SourceID=\"5\" width=\"72\" height=\"36\" rotation=\"90\"/>",
                                "<Object SourceID=\"5\" width=\"72\" height=\"36\"/>"
                                "<Object SourceID=\"7\"><Object SourceID=\"5\"/></Object>"})
        EXPECT_EQ(placements(Gather(page(unknown))), std::vector<std::string>()) << unknown;
}
