// Writing NXML documents byte for byte, and what loading accepts and rejects.
#include "NException.h"
#include "NXML.h"
#include "QelReadStop.h"
#include "QelXMLParser.h"
#include "TempDir.h"

#include <Poco/SAX/SAXException.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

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

TEST(NXMLSaving, AttributesKeepTheirOrder)
{
    const std::string text = "<Color Space=\"LAB\" Name=\"Red\" Alias=\"r\"><Value b=\"1\" a=\"2\"/></Color>";
    NXML xml = parsed(text);
    EXPECT_EQ(xml.GetAsString(0), text);

    // Changed attributes stay where they are, added ones come last.
    ASSERT_TRUE(xml.SetAttributeForKey("Color", "name", "Blue"));
    ASSERT_TRUE(xml.SetAttributeForKey("Color", "Checksum", "0"));
    ASSERT_TRUE(xml.SetAttributesForKey("Color.Value", {{"c", "3"}, {"B", "4"}}));
    const std::string changed = "<Color Space=\"LAB\" Name=\"Blue\" Alias=\"r\" Checksum=\"0\"><Value "
                                "b=\"4\" a=\"2\" c=\"3\"/></Color>";
    EXPECT_EQ(xml.GetAsString(0), changed);
    EXPECT_EQ(xml.GetAsString(3),
              kDeclaration + std::string("\n<Color Space=\"LAB\" Name=\"Blue\" Alias=\"r\" "
                                         "Checksum=\"0\">\n"
                                         "\t<Value b=\"4\" a=\"2\" c=\"3\"/>\n"
                                         "</Color>\n"));
}

TEST(NXMLSaving, TextAndAttributeValuesAreEscaped)
{
    // Each value set as an attribute and as the text of an element.
    struct Case {
        std::string value;
        std::string written;
    };
    const Case cases[] = {
        {"a&b", "<R v=\"a&amp;b\"><T>a&amp;b</T></R>"},
        {"a<b", "<R v=\"a&lt;b\"><T>a&lt;b</T></R>"},
        {"a>b", "<R v=\"a&gt;b\"><T>a&gt;b</T></R>"},
        {"a\"b", "<R v=\"a&quot;b\"><T>a&quot;b</T></R>"},
        {"a'b", "<R v=\"a'b\"><T>a'b</T></R>"},
        {"a\tb", "<R v=\"a&#x9;b\"><T>a\tb</T></R>"},
        {"a\nb", "<R v=\"a&#xA;b\"><T>a\nb</T></R>"},
        {"a\rb", "<R v=\"a&#xD;b\"><T>a&#xD;b</T></R>"},
        {"  lead and trail  ", "<R v=\"  lead and trail  \"><T>  lead and trail  </T></R>"},
        {"&amp;", "<R v=\"&amp;amp;\"><T>&amp;amp;</T></R>"},
        {"]]>", "<R v=\"]]&gt;\"><T>]]&gt;</T></R>"},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xA8",
         "<R v=\"caf\xC3\xA9 \xF0\x9F\x8E\xA8\"><T>caf\xC3\xA9 \xF0\x9F\x8E\xA8</T></R>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        NXML xml;
        ASSERT_EQ(xml.Create("R"), 0);
        ASSERT_TRUE(xml.SetAttributeForKey("R", "v", c.value));
        ASSERT_TRUE(xml.SetValueForKey("R.T", c.value));
        EXPECT_EQ(xml.GetAsString(0), c.written);
        // Saved and loaded again, the value is what was set.
        NXML again = parsed(xml.GetAsString(1));
        std::string attribute;
        ASSERT_TRUE(again.GetMainAttributeByName("v", attribute));
        EXPECT_EQ(attribute, c.value);
        NXML text;
        ASSERT_TRUE(again.GetObjectForKey("R.T", text, -1));
        EXPECT_EQ(text.GetMainValue(), c.value);
    }
}

TEST(NXMLSaving, ACarriageReturnOfTextOrValueSurvivesASaveAndALoad)
{
    NXML xml = parsed("<a t=\"x&#13;y\">A&#13;B</a>");
    EXPECT_EQ(xml.GetAsString(0), "<a t=\"x&#xD;y\">A&#xD;B</a>");
    NXML again = parsed(xml.GetAsString(3));
    EXPECT_EQ(again.GetMainValue(), "A\rB");
    std::string value;
    ASSERT_TRUE(again.GetMainAttributeByName("t", value));
    EXPECT_EQ(value, "x\ry");
}

TEST(NXMLSaving, LoadedDocumentsKeepTheirLayout)
{
    struct Case {
        std::string text;
        std::string flat;
        std::string pretty; // with the declaration
    };
    const Case cases[] = {
        {"<R v=\"&#9;&#10;&#13;&lt;&gt;&amp;&quot;&apos;\">&#9;&#10;&#13;&lt;&gt;&amp;&quot;&apos;</R>",
         "<R v=\"&#x9;&#xA;&#xD;&lt;&gt;&amp;&quot;'\">\t\n&#xD;&lt;&gt;&amp;&quot;'</R>",
         "<R v=\"&#x9;&#xA;&#xD;&lt;&gt;&amp;&quot;'\">\t\n&#xD;&lt;&gt;&amp;&quot;'</R>\n"},
        // Kept white space, an empty element, CDATA followed by an element,
        // a processing instruction and a comment.
        {"<R><A>  </A><B>\n</B><C></C><D><![CDATA[x]]><E/></D><?pi data?><!--c--></R>",
         "<R><A>  </A><B>\n</B><C/><D><![CDATA[x]]><E/></D><?pi data?><!--c--></R>",
         "<R>\n\t<A>  </A>\n\t<B>\n</B>\n\t<C/>\n\t<D><![CDATA[x]]><E/></D>\n\t<?pi "
         "data?>\n\t<!--c-->\n</R>\n"},
        // Markup outside the root, and text before elements.
        {"<!--c--><?p?><R>t<A/><B>x</B></R><!--after-->", "<!--c--><?p?><R>t<A/><B>x</B></R><!--after-->",
         "<!--c-->\n<?p?>\n\n<R>t<A/><B>x</B></R>\n\n<!--after-->"},
        {"<!DOCTYPE r SYSTEM \"r.dtd\">\n<r a=\"&amp;\"/>", "<!DOCTYPE r SYSTEM \"r.dtd\"><r a=\"&amp;\"/>",
         "<!DOCTYPE r SYSTEM \"r.dtd\">\n<r a=\"&amp;\"/>\n"},
        {"<!DOCTYPE r [<!NOTATION gif SYSTEM \"image/gif\"><!ENTITY pic SYSTEM \"p.gif\" NDATA gif>]><r/>",
         "<!DOCTYPE r [<!NOTATION gif SYSTEM \"image/gif\"><!ENTITY pic SYSTEM \"p.gif\" NDATA gif>]><r/>",
         "<!DOCTYPE r [\n\t<!NOTATION gif SYSTEM \"image/gif\">\n\t<!ENTITY pic SYSTEM \"p.gif\" NDATA "
         "gif>\n]>\n<r/>\n"},
        // Public identifiers come before system identifiers.
        {"<!DOCTYPE r PUBLIC \"-//q//r\" \"r.dtd\" [<!NOTATION n PUBLIC \"-//q//n\" \"n\">]><r/>",
         "<!DOCTYPE r PUBLIC \"-//q//r\" \"r.dtd\" [<!NOTATION n PUBLIC \"-//q//n\" \"n\">]><r/>",
         "<!DOCTYPE r PUBLIC \"-//q//r\" \"r.dtd\" [\n\t<!NOTATION n PUBLIC \"-//q//n\" \"n\">\n]>\n<r/>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NXML xml = parsed(c.text);
        EXPECT_EQ(xml.GetAsString(0), c.flat);
        EXPECT_EQ(xml.GetAsString(3), kDeclaration + ("\n" + c.pretty));
    }
    // An empty CDATA section written by a setter is no text for the layout.
    NXML xml = parsed("<R><C/></R>");
    ASSERT_TRUE(xml.SetCDATAForKey("R.C", ""));
    EXPECT_EQ(xml.GetAsString(1), "<R>\n\t<C><![CDATA[]]>\n\t</C>\n</R>\n");
}

TEST(NXMLSaving, PreservedWhiteSpaceAndMixedContentAreWrittenAsTheyStand)
{
    const std::string text =
        "<r><text xml:space=\"preserve\"><tspan>a</tspan><tspan>b</tspan></text><p>x <b>y</b></p><n><m/></n></r>";
    EXPECT_EQ(parsed(text).GetAsString(1), "<r>\n"
                                           "\t<text xml:space=\"preserve\"><tspan>a</tspan><tspan>b</tspan></text>\n"
                                           "\t<p>x <b>y</b></p>\n"
                                           "\t<n>\n"
                                           "\t\t<m/>\n"
                                           "\t</n>\n"
                                           "</r>\n");

    // Each element, loaded and saved pretty-printed, comes back byte for byte.
    const std::string kept[] = {
        "<text xml:space=\"preserve\"><tspan x=\"1\">Two  words</tspan> <tspan>and</tspan><tspan>\n"
        "\tmore</tspan></text>",
        "<text xml:space=\"preserve\"><g><tspan>deeper</tspan><tspan>still</tspan></g></text>",
        "<text xml:space=\"preserve\"> <!--c--><?pi x?><tspan/></text>",
        "<p>Some <b>bold</b><i>and <b>in</b><b>ner</b></i> text</p>",
        "<p><b>bold</b><i>first</i>, then text</p>",
        "<p><![CDATA[data]]><b/><b/></p>",
    };
    for (const std::string& element : kept) {
        SCOPED_TRACE(element);
        const std::string document = "<svg><g>" + element + "<after/></g></svg>";
        const std::string saved = parsed(document).GetAsString(3);
        EXPECT_NE(saved.find("\n\t\t" + element + "\n\t\t<after/>\n"), std::string::npos) << saved;
        EXPECT_EQ(parsed(saved).GetAsString(3), saved) << "a second save changes nothing";
    }
}

TEST(NXMLSaving, NamespacedDocumentsComeBackUnchanged)
{
    const char* const texts[] = {
        "<Root xmlns=\"urn:x\"><B/></Root>",
        "<ns:Root xmlns:ns=\"urn:x\" xmlns=\"urn:d\"><ns:A ns:k=\"1\">x</ns:A><B xml:lang=\"en\"/></ns:Root>",
        // Declarations stay where they stand, also when they repeat one in
        // scope, undeclare the default or are never used.
        "<R xmlns:p=\"urn:p\"><p:A xmlns:p=\"urn:p\"/><B xmlns=\"urn:b\"><C xmlns=\"\"/></B>"
        "<D xmlns:unused=\"urn:u\" b=\"2\" a=\"1\"/></R>",
        // One prefix bound to two namespaces in turn.
        "<p:R xmlns:p=\"urn:1\"><p:S xmlns:p=\"urn:2\"><p:T/></p:S><p:U/></p:R>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Settings xmlns=\"urn:qel:settings\" version=\"2\">\n"
        "\t<Dropper Size=\"5\" unit=\"px\"/>\n"
        "</Settings>\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        NXML xml = parsed(text);
        const uint64_t options = std::string(text).starts_with("<?xml") ? 3 : 0;
        EXPECT_EQ(xml.GetAsString(options), text);
    }
}

TEST(NXMLSaving, CopiesDeclareTheNamespacesTheyUse)
{
    NXML xml =
        parsed("<Root xmlns=\"urn:x\" xmlns:p=\"urn:p\"><B p:k=\"1\"/><p:C><D/></p:C><E xmlns=\"\"/></Root>");
    struct Case {
        std::string key;
        std::string written;
    };
    const Case cases[] = {
        {"Root.B", "<B xmlns=\"urn:x\" xmlns:p=\"urn:p\" p:k=\"1\"/>"},
        {"Root.p:C", "<p:C xmlns:p=\"urn:p\"><D xmlns=\"urn:x\"/></p:C>"},
        {"Root.E", "<E xmlns=\"\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        NXML copy;
        ASSERT_TRUE(xml.GetObjectForKey(c.key, copy, -1));
        EXPECT_EQ(copy.GetAsString(0), c.written);
        EXPECT_EQ(parsed(c.written).GetAsString(0), c.written);
    }

    // A copy put where its prefix means another namespace declares its own.
    NXML other = parsed("<p:Z xmlns:p=\"urn:other\"><p:Y/></p:Z>");
    NXML copy;
    ASSERT_TRUE(other.GetObjectForKey("p:Z.p:Y", copy, -1));
    ASSERT_TRUE(xml.SetObjectForKey("Root.p:C.D", copy));
    EXPECT_EQ(xml.GetAsString(0), "<Root xmlns=\"urn:x\" xmlns:p=\"urn:p\"><B p:k=\"1\"/>"
                                  "<p:C><p:Y xmlns:p=\"urn:other\"/></p:C><E xmlns=\"\"/></Root>");
}

TEST(NXMLSaving, RebuiltAndNewElementsStayInTheirNamespace)
{
    NXML xml = parsed("<Root xmlns=\"urn:x\"><p:A xmlns:p=\"urn:p\" k=\"1\"><Old/></p:A></Root>");
    ASSERT_TRUE(xml.SetValueForKey("Root.p:A", std::string("v")));
    ASSERT_TRUE(xml.SetValueForKey("Root.N", std::string("n")));
    const std::string written = "<Root xmlns=\"urn:x\"><p:A xmlns:p=\"urn:p\" k=\"1\">v</p:A><N>n</N></Root>";
    EXPECT_EQ(xml.GetAsString(0), written);
    NXML copy;
    ASSERT_TRUE(xml.GetObjectForKey("Root.p:A", copy, -1));
    EXPECT_EQ(copy.GetAsString(0), "<p:A xmlns:p=\"urn:p\" k=\"1\">v</p:A>");
}

TEST(NXMLSaving, CDATAHoldingItsEndMarkerIsSplitAndLoadsBack)
{
    NXML xml = parsed("<R/>");
    ASSERT_TRUE(xml.SetCDATAForKey("R.D", "a]]>b]]>"));
    const std::string written = xml.GetAsString(0);
    EXPECT_EQ(written, "<R><D><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]></D></R>");
    NXML again = parsed(written);
    NXML value;
    ASSERT_TRUE(again.GetObjectForKey("R.D", value, -1));
    EXPECT_EQ(value.GetMainValue(), "a]]>b]]>");
}

TEST(NXMLSaving, ValuesThatXMLCannotHoldAreWriterFailures)
{
    // Control characters other than tab and line ends, and bytes that are not
    // UTF-8 (a Mac Roman é, an overlong form, a surrogate, a code point past
    // U+10FFFF, a cut sequence). Nothing is written.
    const std::string values[] = {
        std::string("\x01", 1), std::string("a\0b", 3), "caf\x8E", "\xC0\xAF", "\xED\xA0\x80",
        "\xF4\x90\x80\x80",     "\xF8\x88\x80\x80\x80", "\xE2\x82"};
    for (const std::string& value : values) {
        for (const int place : {0, 1, 2}) {
            SCOPED_TRACE(testing::PrintToString(value) + " at " + std::to_string(place));
            NXML xml = parsed("<R/>");
            if (place == 0)
                ASSERT_TRUE(xml.SetAttributeForKey("R", "v", value));
            else if (place == 1)
                ASSERT_TRUE(xml.SetValueForKey("R.T", value));
            else
                ASSERT_TRUE(xml.SetCDATAForKey("R.T", value));
            std::ostringstream out;
            EXPECT_THROW(xml.SaveToStream(out, 3), QelRuntimeException);
            EXPECT_EQ(out.str(), "");
        }
    }
    // The last code points of each length are UTF-8.
    NXML xml = parsed("<R/>");
    ASSERT_TRUE(xml.SetValueForKey("R", std::string("\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF")));
    EXPECT_EQ(xml.GetAsString(0), "<R>\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF</R>");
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

TEST(NXMLLoading, NamesThatWouldNotLoadOnceSavedAsUTF8AreRefused)
{
    // The parser takes these three Latin-1 letters as name characters only in
    // a Latin-1 document, never in the UTF-8 text it would be saved as.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const std::string refused[] = {
        latin1 + "<R \xAA=\"\"></R>",
        latin1 + "<R a\xB5=\"1\"/>",
        latin1 + "<\xBA/>",
        latin1 + "<p:R\xAA xmlns:p=\"u\"/>",
        latin1 + "<R xmlns:\xAA=\"u\"/>",
        latin1 + "<R><?t\xB5 x?></R>",
        latin1 + "<!DOCTYPE \xBA><\xBA/>",
        "<?xml version=\"\" encoding=\"ISO-8859-1\"?><R \xAA=\"\"></R>",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        NXML xml = parsed("<Old/>");
        std::istringstream in(text);
        EXPECT_THROW(xml.LoadFromStream(in), QelSAXParseException);
        EXPECT_TRUE(xml.Empty());
        EXPECT_FALSE(xml.SetAsString(text));
    }

    // Other letters of Latin-1 and names beyond it in UTF-8 load, and what
    // they save loads again as the same text.
    const std::string loaded[] = {
        latin1 + "<R\xE9 \xC0t=\"\xAA\"><?p\xE9 \xB5?>\xBA</R\xE9>",
        "<R\xC3\xA9 \xE4\xB8\xAD=\"1\"/>",
    };
    for (const std::string& text : loaded) {
        SCOPED_TRACE(text);
        NXML xml = parsed(text);
        const std::string written = xml.GetAsString(2);
        NXML again = parsed(written);
        EXPECT_EQ(again.GetAsString(2), written);
    }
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

TEST(NXMLLoading, OneLongValueLoadsWholeAcrossThePiecesTheParserIsGiven)
{
    // Values longer than a piece, one of characters of two bytes that the
    // pieces cut anywhere, and text as long after them.
    const std::string ascii(3 * 1024 * 1024 + 7, 'A');
    std::string accented;
    for (int i = 0; i < 700 * 1024; ++i)
        accented += "\xC3\xA9";
    NXML xml = parsed("<R a=\"" + ascii + "\" b=\"" + accented + "\">" + accented + "<!--" + ascii + "--></R>");
    std::string value;
    ASSERT_TRUE(xml.GetMainAttributeByName("a", value));
    EXPECT_EQ(value, ascii);
    ASSERT_TRUE(xml.GetMainAttributeByName("b", value));
    EXPECT_EQ(value, accented);
    EXPECT_EQ(xml.GetMainValue(), accented);
    // A token left open at the end is refused where it began.
    EXPECT_EQ(parseError(xml, "<R>\n<S a=\"" + ascii), "Unclosed token in line 2 column 0");
}

TEST(NXMLLoading, AStopAskedWhileOneLongValueIsReadEndsTheLoad)
{
    // The stop answers from its second question on: a document that is one
    // element holding one long value is asked more than once before its end.
    int asked = 0;
    const qelxml::TReadStop stop([&asked] { return ++asked >= 2; });
    NXML xml;
    EXPECT_EQ(parseError(xml, "<R a=\"" + std::string(4 * 1024 * 1024, 'A') + "\"/>").rfind("The read was stopped", 0),
              0u);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(xml.Empty());
}

// A stream that hands its text a block at a time and counts what it gave.
class CountingBuffer : public std::streambuf {
public:
    explicit CountingBuffer(const std::string& text) : _text(text) {}
    size_t given = 0;

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (given == _text.size())
            return traits_type::eof();
        const size_t block = std::min<size_t>(64 * 1024, _text.size() - given);
        char* at = const_cast<char*>(_text.data()) + given;
        setg(at, at, at + block);
        given += block;
        return traits_type::to_int_type(*gptr());
    }

private:
    const std::string& _text;
};

TEST(NXMLLoading, AStreamIsReadAsTheParseGoesNeverWholeFirst)
{
    std::string text = "<R>";
    while (text.size() < 8 * qelxml::TParser::kPieceBytes)
        text += "<a b=\"c\"/>";
    text += "</R>";
    CountingBuffer buffer(text);
    std::istream in(&buffer);
    // Asked before each piece: by then the stream has given at most the
    // pieces parsed so far and the one being read.
    std::vector<size_t> given;
    const qelxml::TReadStop stop([&] {
        given.push_back(buffer.given);
        return false;
    });
    NXML xml;
    ASSERT_TRUE(xml.LoadFromStream(in));
    EXPECT_EQ(xml.Count(), int64_t(1 + (text.size() - 7) / 10));
    ASSERT_GE(given.size(), 8u);
    for (size_t i = 0; i < given.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(given[i], i * qelxml::TParser::kPieceBytes);
    }
}

// Entities that expand far beyond the document: refused once they make more
// than the bound, however the document nests them, while a document whose
// entities stay within it loads.
TEST(NXMLLoading, EntitiesThatExpandBeyondTheBoundAreRefused)
{
    // An entity of 256 bytes used 300 000 times: some 78 MB of text from a
    // document of 900 KB, 86 times its size (below the library's own bound
    // of 100 times).
    const std::string kilobyte(1024, 'x');
    std::string uses;
    for (int i = 0; i < 300000; ++i)
        uses += "&k;";
    const std::string wide =
        "<!DOCTYPE R [<!ENTITY k \"" + kilobyte.substr(0, 256) + "\">]><R>" + uses + "</R>";
    // Nested entities, each ten of the one below.
    std::string nested = "<!DOCTYPE R [<!ENTITY e0 \"" + kilobyte + "\">";
    for (int level = 1; level <= 6; ++level) {
        nested += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            nested += "&e" + std::to_string(level - 1) + ";";
        nested += "\">";
    }
    nested += "]><R a=\"&e5;\">&e6;</R>";
    for (const std::string& text : {wide, nested}) {
        NXML xml;
        EXPECT_EQ(parseError(xml, text).rfind(
                      "Limit on input amplification factor (from DTD and entities) breached", 0),
                  0u);
        EXPECT_TRUE(xml.Empty());
    }
    // Within the bound: 2 000 uses, some 2 MiB.
    NXML within;
    std::istringstream small("<!DOCTYPE R [<!ENTITY k \"" + kilobyte + "\">]><R>" + uses.substr(0, 6000) +
                             "</R>");
    ASSERT_TRUE(within.LoadFromStream(small));
    EXPECT_EQ(within.GetMainValue().size(), 2000u * 1024u);
}

TEST(NXMLLoading, ElementsLeftOutOfALoadAreNotHeldNorWhatTheyHold)
{
    // Positions among the elements in their order, the root 0: b (2) with
    // its child, comment, CDATA and text, and e (6); the counting goes on
    // through what is left out.
    const std::string text = "<R><a/><b x=\"1\"><c/><!--in--><![CDATA[cd]]>t<?p i?></b><!--kept-->"
                             "<d><e/><f/></d></R>";
    std::istringstream in(text);
    NXML xml;
    ASSERT_TRUE(xml.LoadFromStream(in, {2, 5}));
    EXPECT_EQ(xml.GetAsString(0), "<R><a/><!--kept--><d><f/></d></R>");
    EXPECT_EQ(xml.Count(), 4);
    // The root is never left out, nor anything without positions.
    std::istringstream again(text);
    ASSERT_TRUE(xml.LoadFromStream(again, {0}));
    EXPECT_EQ(xml.GetAsString(0), text);
}

} // namespace
