// Writing NXML documents byte for byte, and what loading accepts and rejects.
#include "NException.h"
#include "NXML.h"
#include "TempDir.h"

#include <Poco/SAX/SAXException.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

NXML parsed(const std::string& text)
{
    NXML xml;
    EXPECT_TRUE(xml.SetAsString(text)) << text;
    return xml;
}

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

TEST(NXMLSaving, OptionBitsAskForTheDeclarationAndPrettyPrinting)
{
    NXML xml = parsed("<Settings a=\"1\" b=\"2\"><Group><Item>x</Item><Empty/></Group><Last/></Settings>");
    const std::string flat =
        "<Settings a=\"1\" b=\"2\"><Group><Item>x</Item><Empty/></Group><Last/></Settings>";
    const std::string pretty = "<Settings a=\"1\" b=\"2\">\n"
                               "\t<Group>\n"
                               "\t\t<Item>x</Item>\n"
                               "\t\t<Empty/>\n"
                               "\t</Group>\n"
                               "\t<Last/>\n"
                               "</Settings>\n";
    struct Case {
        uint64_t options;
        std::string written;
    };
    const Case cases[] = {
        {0, flat},
        {1, pretty},
        {2, kDeclaration + flat},
        {3, kDeclaration + ("\n" + pretty)},
        {255, kDeclaration + ("\n" + pretty)},
        // Bits other than the two are ignored, whatever the writer would make of them.
        {4, flat},
        {8 | 1, pretty},
        {0xFFFFFFFF00000000ull, flat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::ostringstream out;
        ASSERT_TRUE(xml.SaveToStream(out, c.options));
        EXPECT_EQ(out.str(), c.written);
        EXPECT_EQ(xml.GetAsString(c.options), c.written);
    }
}

TEST(NXMLSaving, CreatedDocumentIsTheDeclarationAndAnEmptyElement)
{
    NXML xml;
    ASSERT_EQ(xml.Create("Settings"), 0);
    EXPECT_EQ(xml.GetAsString(3), std::string(kDeclaration) + "\n<Settings/>\n");
}

TEST(NXMLSaving, LoadedTextComesBackUnchanged)
{
    // White space between elements is kept as text; UTF-8 stays UTF-8 and no
    // byte-order mark is written.
    const std::string text =
        "<R k=\"caf\xC3\xA9\">\n\t<A>1</A>\n\t<!-- note -->\n\t<B><![CDATA[<x>]]></B>\n</R>";
    EXPECT_EQ(parsed(text).GetAsString(0), text);
    EXPECT_EQ(parsed(std::string("\xEF\xBB\xBF") + text).GetAsString(0), text);
}

TEST(NXMLSaving, DocumentsInOtherEncodingsAreWrittenAsUTF8)
{
    NXML xml = parsed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R v=\"\xE9\">\xE9</R>");
    EXPECT_EQ(xml.GetAsString(2), std::string(kDeclaration) + "<R v=\"\xC3\xA9\">\xC3\xA9</R>");
}

TEST(NXMLSaving, AFailingStreamIsAWriterFailure)
{
    NXML xml = parsed("<R/>");
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_THROW(xml.SaveToStream(out, 3), QelRuntimeException);
    EXPECT_NE(xml.GetAsString(3), "");
}

// The message of the parse error that loading the text raises.
std::string parseError(NXML& xml, const std::string& text)
{
    std::istringstream in(text);
    try {
        xml.LoadFromStream(in);
        return "<loaded>";
    } catch (const QelSAXParseException& e) {
        return e.message();
    }
}

TEST(NXMLLoading, MalformedTextRaisesTheParseErrorWithTheParsersMessage)
{
    const char* const texts[] = {"", "<R>", "<R></r>", "text", "<R a=1/>", "<R>&undefined;</R>", "<A/><B/>"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        NXML xml = parsed("<Old/>");
        const std::string message = parseError(xml, text);
        // The message alone, not the library's display text.
        EXPECT_NE(message.find(" in line "), std::string::npos) << message;
        EXPECT_EQ(message.find("SAXParseException"), std::string::npos) << message;
        EXPECT_TRUE(xml.Empty());
        EXPECT_THROW(xml.GetMainKey(), Poco::XML::SAXException);
    }
    NXML xml;
    EXPECT_EQ(parseError(xml, "<R>"), "No element found in line 1 column 3");
}

TEST(NXMLLoading, FailuresOfTheLibraryBecomeLogicErrors)
{
    // More distinct names than a document's name pool holds.
    std::string text = "<R>";
    for (int i = 0; i < 1100; ++i)
        text += "<N" + std::to_string(i) + "/>";
    text += "</R>";
    std::istringstream in(text);
    NXML xml;
    EXPECT_THROW(xml.LoadFromStream(in), QelLogicException);
    EXPECT_TRUE(xml.Empty());
}

TEST(NXMLLoading, NestingFarBeyondAnySettingsFileIsRejected)
{
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    NXML xml;
    EXPECT_TRUE(xml.SetAsString(nested(200)));
    EXPECT_EQ(xml.Count(), 200);

    std::istringstream in(nested(200000));
    EXPECT_THROW(xml.LoadFromStream(in), QelSAXParseException);
    EXPECT_TRUE(xml.Empty());
}

TEST(NXMLLoading, ExternalEntitiesAreNeverRead)
{
    qeltest::TempDir dir;
    const std::string secret = dir.write("secret.txt", "SECRET");
    const std::string dtd = dir.write(
        "outside.dtd", "<!ENTITY leak \"LEAKED\"><!ENTITY fromFile SYSTEM \"file://" + secret + "\">");
    const std::string texts[] = {
        "<!DOCTYPE r [<!ENTITY ext SYSTEM \"file://" + secret + "\">]><r>&ext;</r>",
        "<!DOCTYPE r [<!ENTITY ext SYSTEM \"" + secret + "\">]><r>&ext;</r>",
        "<!DOCTYPE r SYSTEM \"file://" + dtd + "\"><r>&leak;&fromFile;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd + "\"> %p;]><r>&leak;</r>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        NXML xml;
        xml.SetAsString(text);
        const std::string written = xml.GetAsString(0);
        EXPECT_EQ(written.find("SECRET"), std::string::npos) << written;
        EXPECT_EQ(written.find("LEAKED"), std::string::npos) << written;
    }
}

} // namespace
