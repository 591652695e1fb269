#include "RapportReportXML.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ReportXML, EachHelperWritesItsPropertyByteForByte)
{
    struct Case {
        std::string got, expected;
    };
    const int marker = 0;
    const Case cases[] = {
        {convertBOOLToXML(true, "Horizontal"), "<property id = \"Horizontal\" ><true/></property>"},
        {convertBOOLToXML(false, "OffsetEnable"), "<property id = \"OffsetEnable\" ><false/></property>"},
        {convertINTToXML(0, "RapportSizeTop_Pix"), "<property id = \"RapportSizeTop_Pix\" ><number>0</number></property>"},
        {convertINTToXML(-2147483647 - 1, "N"), "<property id = \"N\" ><number>-2147483648</number></property>"},
        {convertDOUBLEToXML(0.1, "Factor"), "<property id = \"Factor\" ><number>0.1</number></property>"},
        {convertDOUBLEToXML(1e20, "Factor"), "<property id = \"Factor\" ><number>1e+20</number></property>"},
        {convertDOUBLEToXML(2.5, "Factor"), "<property id = \"Factor\" ><number>2.5</number></property>"},
        {convertSTRINGToXML("1/2", "Drop_Units"), "<property id = \"Drop_Units\" ><string>1/2</string></property>"},
        {convertSTRINGToXML("", "ExportPath"), "<property id = \"ExportPath\" ><string></string></property>"},
        {convertSTRINGToXML("caf\xC3\xA9 3000 px", "S"), "<property id = \"S\" ><string>caf\xC3\xA9 3000 px</string></property>"},
        {convertOBJECTToXML(&marker, "Object"), "<property id = \"Object\" ></property>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(ReportXML, MarkUpInTextIsEscapedAndReadsBack)
{
    const std::string text = "a<b & \"c\" > 'd'";
    const std::string property = convertSTRINGToXML(text, "ExportPath");
    EXPECT_EQ(property, "<property id = \"ExportPath\" ><string>a&lt;b &amp; &quot;c&quot; &gt; &apos;d&apos;</string>"
                        "</property>");
    EXPECT_EQ(DecodeXMLText(EncodeXMLText(text)), text);

    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"plain", "plain"}, {"&amp;lt;", "&lt;"}, {"&unknown; &", "&unknown; &"}, {"a&amp", "a&amp"},
        {"&quot;&apos;&gt;", "\"'>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeXMLText(c.in), c.out) << c.in;
}

} // namespace
