// Dotted keys, reading, writing and removing in an NXML document.
#include "NXML.h"
#include "SanitizerAllocator.h"

#include <Poco/SAX/SAXException.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using Names = std::vector<std::string>;

// A text that fails to load is reported with the text itself, but the test goes on with whatever
// the document then holds, so look at that first message when several follow.
NXML parsed(const std::string& text)
{
    NXML xml;
    EXPECT_TRUE(xml.SetAsString(text)) << text;
    return xml;
}

// The text of the element at the key, read as callers read values.
std::string valueAt(NXML& xml, const std::string& key, int32_t index = -1)
{
    // The element is read through a copy, so "<nothing>" means the look-up answered false, while
    // an element that is there but has no leading text gives an empty string. The default index of
    // -1 asks for the element itself, and 0 or more for one of its child elements.
    NXML copy;
    if (!xml.GetObjectForKey(key, copy, index))
        return "<nothing>";
    return copy.GetMainValue();
}

// Zero asks for the text without added layout. White space that is part of the document is still
// written, so the expected strings show exactly which nodes are left.
std::string compact(NXML& xml)
{
    return xml.GetAsString(0);
}

// The result holds the full text of every entry, not just its element name, in array order.
// Comparing it checks attributes, content and order in one go.
Names namesOf(const NDataContainerArray& array)
{
    Names names;
    for (NDataContainer* entry : array)
        names.push_back(entry->GetAsString(0));
    return names;
}

// Each way of picking the wrong element gives a different value: "1" is the first B of the first
// A, "2" the b beside it that differs only in case, and "3" the B of the second A.
const char* const kTree = "<Root><A>\n\t<B>1</B><b>2</b></A><A><B>3</B></A></Root>";

// Every key here comes down to the steps root, a, b. "Root..A.B." for instance splits into Root,
// an empty step, A, B and another empty step, and the empty ones are dropped. An answer of "2"
// would mean that case decided the match, and "3" that the search went on to the second A.
TEST(NXMLKeys, StepsAreTrimmedEmptyStepsSkippedAndNamesMatchedWithoutCase)
{
    NXML xml = parsed(kTree);
    for (const char* key :
         {"Root.A.B", "root.a.b", "ROOT.A.b", "Root . A . B", "Root..A.B.", " Root.A.B\t", ".Root.A.B"}) {
        SCOPED_TRACE(key);
        // The first matching element wins at every step.
        EXPECT_EQ(valueAt(xml, key), "1");
    }
}

// Each key fails in its own way: an unknown step in the middle is not skipped, the first step has
// to be the root, a path cannot go below a leaf, a name has to match whole, a key of blanks and
// dots has no steps, and a dot inside a name splits it. Writing and removing refuse the same keys
// as reading.
TEST(NXMLKeys, KeysThatNameNothing)
{
    NXML xml = parsed(kTree);
    for (const char* key : {"Root.X.Root", "A.B", "Root.A.B.C", "Root.A.Bx", "", " . ", "Ro.ot"}) {
        SCOPED_TRACE(std::string("key '") + key + "'");
        EXPECT_EQ(valueAt(xml, key), "<nothing>");
        EXPECT_FALSE(xml.SetAttributeForKey(key, "n", "v"));
        EXPECT_FALSE(xml.RemoveObjectForKey(key, -1));
    }
    // An NXML without a document answers a look-up by key with false. That differs from GetMainKey
    // and GetMainValue, which throw in this state.
    NXML none;
    EXPECT_EQ(valueAt(none, "Root"), "<nothing>");
}

TEST(NXMLKeys, IndicesSelectChildElementsOnly)
{
    NXML xml = parsed(kTree);
    struct Case {
        int32_t index;
        const char* value;
    };
    // A's first child node is white-space text; only elements count.
    const Case cases[] = {{0, "1"}, {1, "2"}, {-2, "1"}, {-1000, "1"}};
    // Index 0 gives B and 1 gives b. Only -1 stands for the element itself: -2 and -1000 act like
    // 0 and give the first child, since A's own leading text is white space and not "1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(valueAt(xml, "Root.A", c.index), c.value);
    }

    // A failed look-up leaves the target as it was. Index 2 is one past A's two child elements,
    // and B has no child element at all, so even index 0 finds nothing there.
    NXML target = parsed("<Kept/>");
    EXPECT_FALSE(xml.GetObjectForKey("Root.A", target, 2));
    EXPECT_FALSE(xml.GetObjectForKey("Root.A.B", target, 0)) << "B holds only text";
    EXPECT_EQ(compact(target), "<Kept/>");
}

// A copy has its own nodes but shares the pool of names with its source. That is why the test
// checks both that the pools are equal and that a change to the copy does not reach the source.
TEST(NXMLReading, GetObjectForKeyCopiesTheElementIntoAnIndependentDocument)
{
    NXML xml = parsed("<Root><Item k=\"v\">text<Sub/></Item></Root>");
    NXML copy;
    ASSERT_TRUE(xml.GetObjectForKey("root.item", copy, -1));
    EXPECT_EQ(copy.GetMainKey(), "Item");
    EXPECT_EQ(copy.GetMainValue(), "text");
    EXPECT_EQ(compact(copy), "<Item k=\"v\">text<Sub/></Item>");
    EXPECT_EQ(copy.Pool(), xml.Pool());

    ASSERT_TRUE(copy.SetValueForKey("Item", std::string("changed")));
    EXPECT_EQ(compact(xml), "<Root><Item k=\"v\">text<Sub/></Item></Root>");

    // The target may be the source itself.
    ASSERT_TRUE(xml.GetObjectForKey("Root.Item.Sub", xml, -1));
    // Sub belongs to the very document that is being replaced, so it has to be copied before the
    // old content is let go.
    EXPECT_EQ(compact(xml), "<Sub/>");
}

TEST(NXMLReading, MainKeyValueAndAttributesOfTheRoot)
{
    struct Case {
        const char* text;
        const char* value;
    };
    // The main value is the text or CDATA the root begins with. In the first case reading stops at
    // C, so "more" is left out, and in the third the root begins with an element, so "tail" does
    // not count.
    const Case cases[] = {
        {"<R>text<C/>more</R>", "text"},
        {"<R><![CDATA[a<b]]></R>", "a<b"},
        {"<R><C>inner</C>tail</R>", ""},
        {"<R/>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NXML xml = parsed(c.text);
        EXPECT_EQ(xml.GetMainKey(), "R");
        EXPECT_EQ(xml.GetMainValue(), c.value);
    }

    NXML xml = parsed("<R Name=\"n\" Alias=\"a\"/>");
    std::string value = "stale";
    EXPECT_TRUE(xml.GetMainAttributeByName("ALIAS", value));
    EXPECT_EQ(value, "a");
    // A failed look-up also clears the output, which still held "a" from the call before. Callers
    // therefore cannot keep a default value in that string.
    EXPECT_FALSE(xml.GetMainAttributeByName("Checksum", value));
    EXPECT_EQ(value, "");

    // Two rounds are needed to see a list that is not emptied before it is filled: the second
    // round would then count four entries instead of two.
    for (int call = 0; call < 2; ++call) {
        const NDataContainerAttributesList* attributes = xml.GetMainAttributesPtr();
        ASSERT_NE(attributes, nullptr);
        ASSERT_EQ(attributes->size(), 2u) << "refilled, not appended to";
        EXPECT_EQ((*attributes)[0].name, "Name");
        EXPECT_EQ((*attributes)[1].value, "a");
    }

    std::string name;
    EXPECT_TRUE(xml.GetDocumentName(name));
    EXPECT_EQ(name, "R");
}

// Every look-up of an attribute by name takes the first one in the
// element's order whose name matches without regard to case, past the
// namespace declarations, however many the element holds.
TEST(NXMLReading, AttributeLookUpsTakeTheFirstMatchInTheElementsOrder)
{
    std::string many = "<R";
    Names manyNames;
    // This builds a0="0" up to a59="59", so a59 is the last attribute and a60 the first name that
    // is absent. A look-up that stopped early would miss a59.
    for (int i = 0; i < 60; ++i) {
        manyNames.push_back("a" + std::to_string(i));
        many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    many += "/>";
    struct Case {
        std::string text;
        std::string name;
        const char* value; // null: no attribute of that name
        Names names;       // all the element's attributes, in their order
    };
    // An exact spelling gets no preference: with NAME="2" before Name="1", asking for "Name" gives
    // "2". Namespace declarations are missing from the expected names, and asking for "xmlns:p"
    // finds nothing.
    const Case cases[] = {
        {"<R/>", "a", nullptr, {}},
        {"<R><C a=\"1\"/></R>", "a", nullptr, {}},
        {"<R a=\"1\"/>", "A", "1", {"a"}},
        {"<R Name=\"1\" NAME=\"2\" name=\"3\"/>", "name", "1", {"Name", "NAME", "name"}},
        {"<R b=\"0\" NAME=\"2\" Name=\"1\"/>", "Name", "2", {"b", "NAME", "Name"}},
        {"<R xmlns=\"urn:r\" xmlns:p=\"urn:p\" p:a=\"1\" b=\"2\"/>", "B", "2", {"p:a", "b"}},
        {"<R xmlns:p=\"urn:p\" b=\"2\"/>", "xmlns:p", nullptr, {"b"}},
        {many, "A59", "59", manyNames},
        {many, "a0", "0", manyNames},
        {many, "a60", nullptr, manyNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " in " + c.text.substr(0, 60));
        NXML xml = parsed(c.text);
        std::string value;
        EXPECT_EQ(xml.GetMainAttributeByName(c.name, value), c.value != nullptr);
        EXPECT_EQ(value, c.value ? c.value : "");
        NDataContainerAttributesList attributes;
        // The answer is false for an element that exists but has no attributes, so false alone
        // does not tell a missing element from a bare one.
        EXPECT_EQ(xml.GetAttributesForKey("R", attributes), !c.names.empty());
        Names names;
        for (const NDataContainerAttributes& attribute : attributes)
            names.push_back(attribute.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(xml.GetMainAttributesPtr()->size(), c.names.size());
        EXPECT_EQ(xml.Empty(), c.text == "<R/>");

        // A parent takes the element by a binding of that name and value.
        NXML parent = parsed("<P>" + c.text + "</P>");
        NDataContainerArray taken;
        // One matching binding is enough, and "other" matches nothing here, so the second one
        // decides. Where the attribute is absent, value is empty, which also shows that a missing
        // attribute does not match an empty value. The call still answers true when it takes
        // nothing.
        ASSERT_TRUE(parent.GetObjectsForKeyWithBindings("P", taken, {{"other", "x"}, {c.name, value}}));
        EXPECT_EQ(taken.size(), c.value ? 1u : 0u);

        // Rebuilt with a value, the element keeps them all in their order.
        NXML rebuilt = parsed(c.text);
        ASSERT_TRUE(rebuilt.SetValueForKey("R", std::string("v")));
        attributes.clear();
        // The result is left unchecked because it is false for the cases without attributes. The
        // size comparison below covers both outcomes.
        rebuilt.GetAttributesForKey("R", attributes);
        EXPECT_EQ(attributes.size(), c.names.size());
        for (size_t i = 0; i < attributes.size() && i < c.names.size(); ++i)
            EXPECT_EQ(attributes[i].name, c.names[i]);

        // Setting it changes the first match and no other, or adds it last.
        if (c.name.compare(0, 5, "xmlns") == 0)
            continue;
        // Names that begin with "xmlns" were left out above, because setting one writes a
        // declaration, and the attribute counts below do not include declarations.
        ASSERT_TRUE(xml.SetAttributeForKey("R", c.name, "new"));
        EXPECT_TRUE(xml.GetMainAttributeByName(c.name, value));
        EXPECT_EQ(value, "new");
        attributes.clear();
        ASSERT_TRUE(xml.GetAttributesForKey("R", attributes));
        // With the sixty attributes, setting "A59" keeps the count at 60, while setting "a60"
        // raises it to 61.
        ASSERT_EQ(attributes.size(), c.names.size() + (c.value ? 0 : 1));
        size_t changed = 0;
        for (const NDataContainerAttributes& attribute : attributes)
            changed += attribute.value == "new";
        EXPECT_EQ(changed, 1u);
        if (!c.value) {
            EXPECT_EQ(attributes.back().name, c.name);
        }
    }

    // A root whose name holds a "." cannot be named, nor its attributes read by name.
    NXML dotted = parsed("<a.b x=\"1\"/>");
    std::string value;
    // The key "a.b" splits into the steps a and b, and the root is called neither, so a look-up
    // that goes through a key fails although x is there.
    EXPECT_FALSE(dotted.GetMainAttributeByName("x", value));
    EXPECT_EQ(dotted.GetMainAttributesPtr()->size(), 1u);
}

// Reading the main key, the main value or a main attribute by name throws when there is no root,
// the last of these even though it returns a bool. The other methods here answer with null, false,
// zero or, for Empty, true.
TEST(NXMLReading, WithoutADocument)
{
    NXML xml;
    EXPECT_THROW(xml.GetMainKey(), Poco::XML::SAXException);
    EXPECT_THROW(xml.GetMainValue(), Poco::XML::SAXException);
    std::string value;
    EXPECT_THROW(xml.GetMainAttributeByName("a", value), Poco::XML::SAXException);
    EXPECT_EQ(xml.GetMainAttributesPtr(), nullptr);
    EXPECT_FALSE(xml.GetDocumentName(value));
    EXPECT_EQ(xml.Pool(), nullptr);
    EXPECT_EQ(xml.Count(), 0);
    EXPECT_TRUE(xml.Empty());
    EXPECT_FALSE(xml.SaveToStream(std::cout, 3));
}

TEST(NXMLReading, GetAttributesForKeyAppendsInTheElementsOrder)
{
    NXML xml = parsed("<R><E b=\"2\" a=\"1\"/><Bare/></R>");
    // The list starts with an entry of its own to show that GetAttributesForKey adds to it.
    // Callers who reuse a list have to clear it first.
    NDataContainerAttributesList attributes = {{"kept", "x"}};
    ASSERT_TRUE(xml.GetAttributesForKey("R.E", attributes));
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0].name, "kept");
    EXPECT_EQ(attributes[1].name, "b");
    EXPECT_EQ(attributes[1].value, "2");
    EXPECT_EQ(attributes[2].name, "a");
    // An element without attributes and a missing element are both answered with false, and
    // neither call touches the list.
    EXPECT_FALSE(xml.GetAttributesForKey("R.Bare", attributes));
    EXPECT_FALSE(xml.GetAttributesForKey("R.Missing", attributes));
    EXPECT_EQ(attributes.size(), 3u);
}

TEST(NXMLReading, BindingsTakeChildrenWithAMatchingAttribute)
{
    // The bindings are alternatives, but each name belongs with its own value. Child 4 fails
    // because "A" is not "a", and child 6 because its kind is "a", a value asked for only under
    // type. Child 3 passes, since the case of an attribute name does not count.
    NXML xml = parsed("<R><L>"
                      "<X id=\"1\" type=\"a\"/>"
                      "<X id=\"2\" kind=\"b\"/>"
                      "<X id=\"3\" TYPE=\"a\"/>"
                      "<X id=\"4\" type=\"A\"/>"
                      "<X/>"
                      "<X id=\"6\" kind=\"a\"/>"
                      "</L><Empty/></R>");
    NDataContainerArray taken;
    taken.push_back(new NXML(parsed("<Before/>")));
    // Attribute names in any case, values exact; the target is not emptied.
    ASSERT_TRUE(xml.GetObjectsForKeyWithBindings("R.L", taken, {{"type", "a"}, {"kind", "b"}}));
    EXPECT_EQ(namesOf(taken), (Names{"<Before/>", "<X id=\"1\" type=\"a\"/>", "<X id=\"2\" kind=\"b\"/>",
                                     "<X id=\"3\" TYPE=\"a\"/>"}));

    NDataContainerArray none;
    // Having child elements of which none match is still a success with an empty result. False is
    // kept for an element without child elements and for a key that finds nothing, as the last two
    // checks of this test show.
    EXPECT_TRUE(xml.GetObjectsForKeyWithBindings("R.L", none, {{"type", "z"}}));
    EXPECT_TRUE(none.empty());

    NDataContainerArray all;
    ASSERT_TRUE(xml.GetObjectsForKey("R.L", all));
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[4]->GetAsString(0), "<X/>");
    // The entries come back as NDataContainer pointers, but the objects behind them are NXML, and
    // they share the source's pool just as a copy made by GetObjectForKey does.
    EXPECT_EQ(static_cast<NXML*>(all[0])->Pool(), xml.Pool());

    EXPECT_FALSE(xml.GetObjectsForKey("R.Empty", all));
    EXPECT_FALSE(xml.GetObjectsForKey("R.Missing", all));
}

TEST(NXMLReading, EnumKeysCallsBackWithEachChildName)
{
    struct Seen {
        Names names;
        std::vector<void*> contexts;
    } seen;
    // The lambda captures nothing, so what it records has to travel through the context pointer,
    // which EnumKeys passes on unchanged with each call.
    const auto record = [](const std::string& name, void* context) -> int32_t {
        static_cast<Seen*>(context)->names.push_back(name);
        static_cast<Seen*>(context)->contexts.push_back(context);
        return 1;
    };
    NXML xml = parsed("<R>text<One/><!--c--><Two><Deep/></Two><one/></R>");

    // For EnumKeys an empty key means the root, whereas the look-ups above find nothing for it.
    // Text and comments bring no call, and neither does Deep, which is a grandchild.
    ASSERT_TRUE(xml.EnumKeys("", record, &seen));
    EXPECT_EQ(seen.names, (Names{"One", "Two", "one"}));
    EXPECT_EQ(seen.contexts, std::vector<void*>(3, &seen));

    seen.names.clear();
    ASSERT_TRUE(xml.EnumKeys("r.two", record, &seen));
    EXPECT_EQ(seen.names, Names{"Deep"});

    // An element without child elements gives false, and so do a null callback and a container
    // without a document.
    EXPECT_FALSE(xml.EnumKeys("R.One", record, &seen));
    EXPECT_FALSE(xml.EnumKeys("", nullptr, &seen));
    NXML none;
    EXPECT_FALSE(none.EnumKeys("", record, &seen));
}

// The names handed to the callback must not depend on nodes that are still in the document. A walk
// that followed live siblings could lose its way once the callback had removed the current child
// or replaced the whole document.
TEST(NXMLReading, EnumKeysNamesEveryChildWhateverTheCallbackDoesToTheDocument)
{
    using Change = std::function<void(NXML&, const std::string&)>;
    struct Walk {
        NXML* xml;
        Change change;
        Names names;
    };
    // The walk goes on although this callback returns 0 and the one in the test before returned 1,
    // so neither value ends it early.
    const NDataContainer::EnumKeysCallback walkAndChange = [](const std::string& name, void* context) {
        auto* walk = static_cast<Walk*>(context);
        walk->names.push_back(name);
        walk->change(*walk->xml, name);
        return int32_t{0};
    };
    struct Case {
        const char* what;
        Change change;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"removes the child",
         [](NXML& xml, const std::string& name) { xml.RemoveObjectForKey("R." + name, -1); }, "<R/>"},
        {"sets its value",
         [](NXML& xml, const std::string& name) { xml.SetValueForKey("R." + name, std::string("v")); },
         "<R><A>v</A><B>v</B><C>v</C></R>"},
        {"replaces the document", [](NXML& xml, const std::string&) { xml.SetAsString("<Other/>"); },
         "<Other/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NXML xml = parsed("<R><A/><B/><C/></R>");
        // The context points at the same document that is being walked, so the callback changes it
        // in the middle of the enumeration.
        Walk walk{&xml, c.change, {}};
        ASSERT_TRUE(xml.EnumKeys("", walkAndChange, &walk));
        EXPECT_EQ(walk.names, (Names{"A", "B", "C"}));
        EXPECT_EQ(compact(xml), c.after);
    }
}

// The four are R, A, B and C. Nested elements count, while text, comments and attributes do not.
TEST(NXMLReading, CountIsTheNumberOfElements)
{
    NXML xml = parsed("<R>t<A/><B x=\"1\"><C/></B><!--c--></R>");
    EXPECT_EQ(xml.Count(), 4);
}

// Any child node counts as content, even a single blank or a comment, while <R></R> loads without
// a child node and is the same as <R/>.
TEST(NXMLReading, EmptyMeansARootWithoutContentOrAttributes)
{
    struct Case {
        const char* text;
        bool empty;
    };
    const Case cases[] = {
        {"<R/>", true},      {"<R></R>", true},      {"<R a=\"1\"/>", false},
        {"<R> </R>", false}, {"<R><C/></R>", false}, {"<R><!--c--></R>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsed(c.text).Empty(), c.empty);
    }
    // An empty CDATA section is a child node too.
    NXML xml = parsed("<R/>");
    ASSERT_TRUE(xml.SetCDATAForKey("R", ""));
    EXPECT_FALSE(xml.Empty());
}

TEST(NXMLWriting, SetValueForKeyRebuildsTheElementKeepingOnlyItsAttributes)
{
    // The element is spelled "a" here and A in the key, so the new spelling in the result shows
    // that a new element took the old one's place. The child C and the comment are lost with the
    // old one.
    NXML xml = parsed("<Root><x/><a k=\"1\" j=\"2\">old<C>child</C><!--c--></a><y/></Root>");
    ASSERT_TRUE(xml.SetValueForKey("Root.A", std::string("x")));
    // Spelled as the key's last step, in the same place, its attributes in their order.
    EXPECT_EQ(compact(xml), "<Root><x/><A k=\"1\" j=\"2\">x</A><y/></Root>");
    NDataContainerAttributesList attributes;
    ASSERT_TRUE(xml.GetAttributesForKey("Root.A", attributes));
    EXPECT_EQ(attributes[0].name, "k");

    // Giving the root a value replaces the whole tree: x, A and y are gone, and the root now takes
    // the key's lower-case spelling.
    ASSERT_TRUE(xml.SetValueForKey("root", std::string("all")));
    EXPECT_EQ(compact(xml), "<root>all</root>");
}

TEST(NXMLWriting, SetValueForKeyAppendsAMissingLastStepOnly)
{
    NXML xml = parsed("<Root><A/></Root>");
    // The last step is trimmed before it becomes a name, so the element is called N. The value is
    // passed as plain text: the writer escapes it, and reading gives back the same characters.
    ASSERT_TRUE(xml.SetValueForKey("Root . N ", std::string("a<b&c")));
    EXPECT_EQ(compact(xml), "<Root><A/><N>a&lt;b&amp;c</N></Root>");
    EXPECT_EQ(valueAt(xml, "Root.N"), "a<b&c");

    // Only the last step may be missing. M is not created on the way to N, and a name other than
    // the root's does not start a second root.
    for (const char* key : {"Root.M.N", "Other", "", "Other.N"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(xml.SetValueForKey(key, std::string("v")));
        EXPECT_FALSE(xml.SetCDATAForKey(key, "v"));
    }
    EXPECT_EQ(compact(xml), "<Root><A/><N>a&lt;b&amp;c</N></Root>");

    NXML none;
    EXPECT_FALSE(none.SetValueForKey("Root.N", std::string("v")));
}

TEST(NXMLWriting, SetCDATAForKeyWritesACDATASection)
{
    NXML xml = parsed("<Root><Data a=\"1\">old</Data></Root>");
    // The text goes into the section as it is, without escapes, and the element keeps its
    // attributes. A missing last step is appended here too, and an empty text still makes an empty
    // section.
    ASSERT_TRUE(xml.SetCDATAForKey("Root.Data", "QUJD<&>"));
    ASSERT_TRUE(xml.SetCDATAForKey("Root.Blank", ""));
    EXPECT_EQ(compact(xml),
              "<Root><Data a=\"1\"><![CDATA[QUJD<&>]]></Data><Blank><![CDATA[]]></Blank></Root>");
    EXPECT_EQ(valueAt(xml, "Root.Data"), "QUJD<&>");
}

TEST(NXMLWriting, SetObjectForKeyReplacesOrAppendsACopyOfTheOthersRoot)
{
    NXML xml = parsed("<Root><List/><Old a=\"1\"><X/></Old></Root>");
    NXML item = parsed("<Entry n=\"1\">v</Entry>");

    // Missing last step: appended under its own name.
    ASSERT_TRUE(xml.SetObjectForKey("Root.List.Item", item));
    // Existing element: replaced, the copy keeping its own name.
    ASSERT_TRUE(xml.SetObjectForKey("Root.old", item));
    // The step "Item" only gave the place, as both copies are called Entry after the root of item.
    // Replacing Old dropped its attribute and its child X.
    EXPECT_EQ(compact(xml), "<Root><List><Entry n=\"1\">v</Entry></List><Entry n=\"1\">v</Entry></Root>");

    ASSERT_TRUE(item.SetValueForKey("Entry", std::string("changed")));
    EXPECT_EQ(valueAt(xml, "Root.List.Entry"), "v");

    NXML none;
    // The first two keys fail because their parent or root is not there. The third names an
    // existing element, but the object to put there has no document, and List stays as it was.
    for (const char* key : {"Root.Missing.Item", "Other", "Root.List"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(xml.SetObjectForKey(key, key == std::string("Root.List") ? none : item));
    }

    // Replacing the root turns the whole document into a copy of the other one. It reads "changed"
    // because item was altered after the earlier copies were taken.
    ASSERT_TRUE(xml.SetObjectForKey("Root", item));
    EXPECT_EQ(compact(xml), "<Entry n=\"1\">changed</Entry>");
}

// The copies go in after the children already there, so First stays in front. Unlike the setters,
// this call does not create a missing last step.
TEST(NXMLWriting, InsertObjectsIntoKeyAppendsCopiesInOrder)
{
    NXML xml = parsed("<Root><L><First/></L></Root>");
    NDataContainerArray objects;
    objects.push_back(new NXML(parsed("<A>1</A>")));
    objects.push_back(new NXML(parsed("<B/>")));
    ASSERT_TRUE(xml.InsertObjectsIntoKey("Root.L", objects));
    EXPECT_EQ(compact(xml), "<Root><L><First/><A>1</A><B/></L></Root>");
    EXPECT_FALSE(xml.InsertObjectsIntoKey("Root.Missing", objects));
}

// The entries are handled one after the other and nothing is undone: A stays, and C is not tried
// once the second entry has failed. A caller who gets false may have part of the list in the
// document.
TEST(NXMLWriting, InsertObjectsIntoKeyAnswersFalseWhenAnEntryFailsAndKeepsThoseBefore)
{
    NXML xml = parsed("<Root><L/></Root>");
    NDataContainerArray objects;
    objects.push_back(new NXML(parsed("<A/>")));
    objects.push_back(new NXML()); // no document: its main key cannot be read
    objects.push_back(new NXML(parsed("<C/>")));
    EXPECT_FALSE(xml.InsertObjectsIntoKey("Root.L", objects));
    EXPECT_EQ(compact(xml), "<Root><L><A/></L></Root>");
}

// Nothing to insert, or nothing left once the first entry fails: the
// element keeps the children it had (they were dropped, and leaked).
TEST(NXMLWriting, InsertingNothingKeepsTheChildrenThere)
{
    for (const bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails ? "the first entry fails" : "no entry");
        NXML xml = parsed("<Root><L><First/><Second>2</Second></L></Root>");
        NDataContainerArray objects;
        if (firstFails)
            objects.push_back(new NXML()); // no document: its main key cannot be read
        // An empty list counts as success and a failing entry does not, yet both must leave First
        // and Second in place.
        EXPECT_EQ(xml.InsertObjectsIntoKey("Root.L", objects), !firstFails);
        EXPECT_EQ(compact(xml), "<Root><L><First/><Second>2</Second></L></Root>");
    }
}

TEST(NXMLWriting, SetAttributesForKeyMatchesNamesWithoutCaseAndKeepsTheirSpelling)
{
    NXML xml = parsed("<R><E name=\"1\" other=\"x\"/></R>");
    // "new" is added by the second entry, and the third then finds it without regard to case. That
    // leaves one attribute, spelled "new", with the later value "b".
    ASSERT_TRUE(xml.SetAttributesForKey("R.E", {{"NAME", "2"}, {"new", "a"}, {"NEW", "b"}}));
    EXPECT_EQ(compact(xml), "<R><E name=\"2\" other=\"x\" new=\"b\"/></R>");
    NDataContainerAttributesList attributes;
    ASSERT_TRUE(xml.GetAttributesForKey("R.E", attributes));
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[2].name, "new") << "added after the others";

    // The writer escapes the double quote, both angle brackets and the ampersand in an attribute
    // value, but not the apostrophe. Reading gives back the raw characters.
    ASSERT_TRUE(xml.SetAttributeForKey("R", "q", "\"<&>'"));
    EXPECT_EQ(compact(xml), "<R q=\"&quot;&lt;&amp;&gt;'\"><E name=\"2\" other=\"x\" new=\"b\"/></R>");
    std::string value;
    ASSERT_TRUE(xml.GetMainAttributeByName("q", value));
    EXPECT_EQ(value, "\"<&>'");

    EXPECT_FALSE(xml.SetAttributesForKey("R.E", {}));
    EXPECT_FALSE(xml.SetAttributesForKey("R.Missing", {{"a", "1"}}));
}

TEST(NXMLWriting, OnlyNamesThatLoadAgainEnterTheDocument)
{
    // Prefixed names stay allowed; a middle dot may follow a letter but not begin a name.
    for (const std::string name : {"a", "_x", "a-b_9", "a:b", "caf\xC3\xA9", "x\xC2\xB7"}) {
        SCOPED_TRACE(name);
        // The root declares the prefix a, because SetValueForKey and SetAttributeForKey take "a:b"
        // only where that prefix is known.
        NXML xml = parsed("<R xmlns:a=\"urn:a\"/>");
        EXPECT_TRUE(xml.SetValueForKey("R." + name, std::string("v")));
        EXPECT_TRUE(xml.SetAttributeForKey("R", name, "1"));
        NXML again;
        EXPECT_TRUE(again.SetAsString(xml.GetAsString(3))) << xml.GetAsString(3);
        EXPECT_EQ(NXML().Create(name), 0);
    }

    // Blanks and markup, bad first characters, more than one colon, letters
    // only later editions of XML know (U+037F), characters beyond the BMP and
    // bytes that are not UTF-8.
    const char* const kRefused = "<R k=\"1\"><E/></R>";
    for (const std::string name : {"", "bad name", "a>b", "1a", "-a", "\xC2\xB7", "a:b:c", ":a",
                                   "a:", "\xCD\xBF", "\xF0\x90\x80\x80", "\xFF"}) {
        SCOPED_TRACE(name);
        NXML xml = parsed(kRefused);
        // A key cannot end in an empty step: "R." names the root.
        if (!name.empty()) {
            EXPECT_FALSE(xml.SetValueForKey("R." + name, std::string("v")));
            EXPECT_FALSE(xml.SetCDATAForKey("R." + name, "v"));
        }
        EXPECT_FALSE(xml.SetAttributeForKey("R", name, "v"));
        // The list is taken whole or not at all. "ok" stands before the bad name and would be
        // valid alone, yet the comparison below shows that it was not written either.
        EXPECT_FALSE(xml.SetAttributesForKey("R.E", {{"ok", "1"}, {name, "2"}}));
        EXPECT_EQ(compact(xml), kRefused);

        EXPECT_EQ(xml.Create(name), -1);
        // A refused Create does not keep the old document: the pool is null, as in an NXML that
        // never held one.
        EXPECT_EQ(xml.Pool(), nullptr);
    }

    // A namespace declaration is an attribute, never an element.
    NXML xml = parsed(kRefused);
    EXPECT_FALSE(xml.SetValueForKey("R.xmlns:p", std::string("v")));
    EXPECT_EQ(NXML().Create("xmlns:p"), -1);
    // A prefix is taken once something on the element or above it declares it.
    EXPECT_FALSE(xml.SetValueForKey("R.p:E", std::string("v")));
    EXPECT_FALSE(xml.SetAttributeForKey("R.E", "p:a", "1"));
    EXPECT_EQ(compact(xml), kRefused);
    // The declaration has to come first. Once it stands on R, the same two calls that were refused
    // above succeed, because E and the new p:E lie below it.
    EXPECT_TRUE(xml.SetAttributeForKey("R", "xmlns:p", "urn:p"));
    EXPECT_TRUE(xml.SetValueForKey("R.p:E", std::string("v")));
    EXPECT_TRUE(xml.SetAttributeForKey("R.E", "p:a", "1"));
    // The prefix q is used before the entry that declares it, so the declarations in a list must
    // count for every name in it, whatever their order.
    EXPECT_TRUE(xml.SetAttributesForKey("R.E", {{"q:b", "2"}, {"xmlns:q", "urn:q"}}));
    // The prefix xml needs no declaration, since the XML namespaces standard binds it in advance.
    EXPECT_TRUE(xml.SetAttributeForKey("R.E", "xml:lang", "en"));
    NXML again;
    EXPECT_TRUE(again.SetAsString(xml.GetAsString(3))) << xml.GetAsString(3);
}

// Setting an attribute ignores case, but removing one does not: "K" goes and "k" stays. An absent
// name is still answered with true while the element has attributes, and false means that it has
// none or was not found.
TEST(NXMLRemoving, RemoveAttributeForKeyMatchesTheNameExactly)
{
    NXML xml = parsed("<R><E k=\"1\" K=\"2\"/><Bare/></R>");
    EXPECT_TRUE(xml.RemoveAttributeForKey("R.E", "K"));
    EXPECT_TRUE(xml.RemoveAttributeForKey("R.E", "absent"));
    EXPECT_EQ(compact(xml), "<R><E k=\"1\"/><Bare/></R>");
    EXPECT_FALSE(xml.RemoveAttributeForKey("R.Bare", "k"));
    EXPECT_FALSE(xml.RemoveAttributeForKey("R.Missing", "k"));
}

TEST(NXMLRemoving, RemoveAttributesForKeyRemovesThemAll)
{
    NXML xml = parsed("<R a=\"1\" b=\"2\" c=\"3\"><Bare/></R>");
    // The second call on R fails because the first left nothing to remove, which is the same
    // answer as for Bare.
    EXPECT_TRUE(xml.RemoveAttributesForKey("R"));
    EXPECT_EQ(compact(xml), "<R><Bare/></R>");
    EXPECT_FALSE(xml.RemoveAttributesForKey("R"));
    EXPECT_FALSE(xml.RemoveAttributesForKey("R.Bare"));
}

TEST(NXMLRemoving, NamespaceDeclarationsAreNoAttributes)
{
    // Declarations are written back but are not read, matched or removed as attributes.
    NXML xml = parsed("<R xmlns=\"urn:r\" xmlns:p=\"urn:p\" a=\"1\"><p:E xmlns:q=\"urn:q\" p:k=\"2\"/>"
                      "<X xmlns=\"urn:x\" type=\"t\"/><Y xmlns=\"urn:y\"/></R>");
    NDataContainerAttributesList attributes;
    ASSERT_TRUE(xml.GetAttributesForKey("R", attributes));
    // The list is not cleared between the two calls, so it ends with a from the root and p:k from
    // the child.
    ASSERT_TRUE(xml.GetAttributesForKey("R.p:E", attributes));
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].name, "a");
    EXPECT_EQ(attributes[1].name, "p:k");
    EXPECT_FALSE(xml.GetAttributesForKey("R.Y", attributes));
    EXPECT_EQ(xml.GetMainAttributesPtr()->size(), 1u);
    std::string value;
    EXPECT_FALSE(xml.GetMainAttributeByName("xmlns", value));

    NDataContainerArray taken;
    // If declarations were matched like attributes, the first binding would take Y as well. Only X
    // is taken, through its type.
    ASSERT_TRUE(xml.GetObjectsForKeyWithBindings("R", taken, {{"xmlns", "urn:y"}, {"type", "t"}}));
    EXPECT_EQ(namesOf(taken), (Names{"<X xmlns=\"urn:x\" type=\"t\"/>"}));
    EXPECT_TRUE(parsed("<R xmlns=\"urn:r\"/>").Empty());

    EXPECT_FALSE(xml.RemoveAttributesForKey("R.Y"));
    EXPECT_FALSE(xml.RemoveAttributeForKey("R.Y", "xmlns"));
    // The answer is true because R still has the attribute a, as with any absent name, but the
    // declaration stays. The same call on Y is false, since Y holds only a declaration. This line
    // has to run before a is removed from R.
    EXPECT_TRUE(xml.RemoveAttributeForKey("R", "xmlns:p"));
    EXPECT_TRUE(xml.RemoveAttributesForKey("R.p:E"));
    EXPECT_TRUE(xml.RemoveAttributesForKey("R"));
    EXPECT_EQ(compact(xml), "<R xmlns=\"urn:r\" xmlns:p=\"urn:p\"><p:E xmlns:q=\"urn:q\"/>"
                            "<X xmlns=\"urn:x\" type=\"t\"/><Y xmlns=\"urn:y\"/></R>");
}

TEST(NXMLRemoving, RemoveObjectForKeyByIndex)
{
    struct Case {
        const char* key;
        int32_t index;
        bool removed;
        // Null stands for a document that is unchanged, as after a refused removal.
        const char* left;
    };
    // Index -1 removes L itself, 1 removes B, and -5 acts like 0 and removes A. Index 3 is one
    // past the last child, Z has no child, and the root cannot be removed. The blank at the start
    // of R stays, so removal by index leaves white space alone.
    const Case cases[] = {
        {"R.L", -1, true, "<R> <Z/></R>"},
        {"R.L", 1, true, "<R> <L><A/><C/></L><Z/></R>"},
        {"R.L", -5, true, "<R> <L><B/><C/></L><Z/></R>"},
        {"R.L", 3, false, nullptr},
        {"R.Z", 0, false, nullptr},
        {"R", -1, false, nullptr},
        {"R.Missing", -1, false, nullptr},
    };
    const char* const text = "<R> <L><A/><B/><C/></L><Z/></R>";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " index " + std::to_string(c.index));
        NXML xml = parsed(text);
        EXPECT_EQ(xml.RemoveObjectForKey(c.key, c.index), c.removed);
        EXPECT_EQ(compact(xml), c.left ? c.left : text);
    }
}

// The key is matched without regard to case but the names are not, so both Item elements go and
// item stays.
TEST(NXMLRemoving, RemoveObjectForKeyByNamesMatchesNamesExactly)
{
    NXML xml = parsed("<R><L><Item/><item/><Other/><Item a=\"1\"/><Keep/></L><Z/></R>");
    EXPECT_TRUE(xml.RemoveObjectForKey("r.l", Names{"Item", "Other"}));
    EXPECT_EQ(compact(xml), "<R><L><item/><Keep/></L><Z/></R>");

    // An empty list removes nothing, and the answer is true for L but false for the root. The
    // names are those of child elements, so "R.Z" with "Z" does not remove Z itself.
    EXPECT_TRUE(xml.RemoveObjectForKey("R.L", Names{}));
    EXPECT_FALSE(xml.RemoveObjectForKey("R", Names{}));
    EXPECT_FALSE(xml.RemoveObjectForKey("R.Z", Names{"Z"}));
    EXPECT_FALSE(xml.RemoveObjectForKey("R.Missing", Names{"Item"}));
    EXPECT_EQ(compact(xml), "<R><L><item/><Keep/></L><Z/></R>");
}

TEST(NXMLRemoving, RemovingByNamesTakesTheLayoutOfTheChildrenAlong)
{
    struct Case {
        const char* text;
        const char* left;
    };
    // Only the white space directly inside R is dropped, and the layout within B stays. In the
    // fourth case the section holds one blank, but as CDATA it is content, so the line breaks
    // around it are kept. In the third the blanks on both sides of A meet, which gives two in a
    // row.
    const Case cases[] = {
        // The layout goes; the writer lays the rest out anew.
        {"<R>\n\t<A/>\n\t<B>\n\t\t<C/>\n\t</B>\n\t<A/>\n</R>", "<R><B>\n\t\t<C/>\n\t</B></R>"},
        {"<R>\n\t<A/>\n</R>", "<R/>"},
        // Text, CDATA and preserved white space are content and stay.
        {"<R>a <A/> b</R>", "<R>a  b</R>"},
        {"<R>\n<![CDATA[ ]]><A/>\n</R>", "<R>\n<![CDATA[ ]]>\n</R>"},
        {"<R xml:space=\"preserve\">\n\t<A/>\n\t<B/>\n</R>", "<R xml:space=\"preserve\">\n\t\n\t<B/>\n</R>"},
        // Nothing removed, nothing changed.
        {"<R>\n\t<B/>\n</R>", "<R>\n\t<B/>\n</R>"},
    };
    for (const Case& c : cases) {
        NXML xml = parsed(c.text);
        // The call answers true in the last case as well, where no A is found, because R does have
        // child elements.
        EXPECT_TRUE(xml.RemoveObjectForKey("R", Names{"A"})) << c.text;
        EXPECT_EQ(xml.GetAsString(0), c.left) << c.text;
    }
    // Loaded, taken apart and put together again: the same text.
    const std::string pretty = "<R>\n\t<Keep/>\n\t<A/>\n\t<A/>\n</R>\n";
    NXML xml = parsed(pretty);
    ASSERT_TRUE(xml.RemoveObjectForKey("R", Names{"A"}));
    NDataContainerArray items;
    items.push_back(new NXML(parsed("<A/>")));
    items.push_back(new NXML(parsed("<A/>")));
    ASSERT_TRUE(xml.InsertObjectsIntoKey("R", items));
    // With an argument of 1 the writer lays out the lines itself, here with a tab for the
    // children. Line breaks left over from the removed elements would show up as a difference from
    // the first text.
    EXPECT_EQ(xml.GetAsString(1), pretty);
}

#if defined(__GLIBC__)
using qeltest::kSanitizerAllocator;

// What a removal takes out of a document is freed then, not held until the
// document goes: a page that drops the many objects it has read, or an
// element whose attributes are removed, holds no more than what is left.
// Before, every removed node stayed in the document's release pool, so that
// a document after a removal held more than before it.
TEST(NXMLRemoving, WhatIsRemovedIsFreed)
{
    if (kSanitizerAllocator)
        GTEST_SKIP() << "a sanitizer's allocator keeps its own counts";
    // The constant is used inside the lambdas below without being captured, which works because it
    // is constexpr.
    constexpr int kChildren = 20000;
    std::string text = "<R>";
    for (int i = 0; i < kChildren; ++i)
        text += "<E a=\"" + std::to_string(i) + "\" b=\"2\" c=\"3\"/>";
    text += "<Keep/></R>";
    // The three ways are one call that takes every E by name, one call per child by index, and
    // taking off the attributes before removing the element. Each has to leave just Keep.
    const std::function<bool(NXML&)> removals[] = {
        [](NXML& xml) { return xml.RemoveObjectForKey("R", Names{"E"}); },
        [](NXML& xml) {
            bool all = true;
            // Index 0 is the first remaining child each time, so exactly kChildren rounds take the
            // E elements and stop before Keep. The call stands left of "&& all" so that it still
            // runs after an earlier failure.
            for (int i = 0; i < kChildren; ++i)
                all = xml.RemoveObjectForKey("R", 0) && all;
            return all;
        },
        [](NXML& xml) {
            bool all = true;
            // "R.E" finds the first E that is left. Its attributes have to go first, because index
            // -1 then removes the element itself.
            for (int i = 0; i < kChildren; ++i)
                all = xml.RemoveAttributesForKey("R.E") && xml.RemoveObjectForKey("R.E", -1) && all;
            return all;
        },
    };
    for (size_t r = 0; r < std::size(removals); ++r) {
        // uordblks is the number of bytes malloc has handed out and not got back. It is read anew
        // in each round, so that a removal is measured against its own starting point.
        const size_t before = mallinfo2().uordblks;
        NXML xml = parsed(text);
        const size_t loaded = mallinfo2().uordblks;
        ASSERT_GT(loaded, before);
        ASSERT_TRUE(removals[r](xml)) << "removal " << r;
        EXPECT_EQ(compact(xml), "<R><Keep/></R>") << "removal " << r;
        const size_t left = mallinfo2().uordblks;
        // The limit is a quarter of what loading added: if the document took 8 MB, less than 2 MB
        // may remain. That leaves room for what the document still needs while catching nodes that
        // are held on to.
        EXPECT_LT(left - before, (loaded - before) / 4)
            << "removal " << r << ": the loaded document held " << loaded - before << " bytes, "
            << left - before << " after the removal";
    }
}
#endif

// A root that holds only attributes is read out flat and written again as
// the same text, names spelled as they were (two that differ only in case
// stay two), values escaped as before, over a pool beside another
// document's or its own; a root that holds anything else, or anything of a
// namespace, is not flat.
TEST(NXMLContent, AFlatRootIsWrittenAgainAsItWasRead)
{
    // The tab is written as a character reference because an XML parser turns a literal tab in an
    // attribute value into a blank.
    const char* const flat[] = {
        "<Object/>",
        "<Object Id=\"1\" left=\"0\" top=\"2\"/>",
        "<Object a=\"x\" A=\"y\"/>",
        "<Object note=\"&lt;&amp;&quot;&gt;\" empty=\"\" tab=\"&#9;\"/>",
        "<Obj\xc3\xa9t n\xc3\xa4me=\"\xe2\x82\xac\"/>",
    };
    NXML beside = parsed("<Page Id=\"1\"/>");
    for (const char* text : flat) {
        SCOPED_TRACE(text);
        NXML xml = parsed(text);
        std::string name;
        NDataContainerAttributesList attributes;
        ASSERT_TRUE(xml.GetFlatRoot(name, attributes));
        for (const NXML* pool : {static_cast<const NXML*>(nullptr), static_cast<const NXML*>(&beside)}) {
            NXML made;
            ASSERT_EQ(made.CreateFlat(name, attributes, pool), 0);
            // The two documents are compared with each other and not with the literal, since the
            // writer may choose another spelling for the same value.
            EXPECT_EQ(compact(made), compact(xml));
        }
    }
    const char* const notFlat[] = {
        "<Object>text</Object>",
        "<Object> </Object>",
        "<Object><!-- note --></Object>",
        "<Object><Sub/></Object>",
        "<Object xmlns:q=\"urn:q\" q:a=\"1\"/>",
        "<Object xmlns=\"urn:d\" a=\"1\"/>",
        "<q:Object xmlns:q=\"urn:q\"/>",
        "<Job xmlns=\"urn:d\"><Object a=\"1\"/></Job>",
    };
    for (const char* text : notFlat) {
        SCOPED_TRACE(text);
        NXML xml = parsed(text);
        // Object has no declaration of its own here and takes its namespace from Job. It is copied
        // out to become a root, and must still not count as flat.
        if (std::string(text).rfind("<Job", 0) == 0) {
            NXML child;
            ASSERT_TRUE(xml.GetObjectForKey("Job.Object", child, -1));
            xml = child;
        }
        std::string name = "kept";
        NDataContainerAttributesList attributes;
        // When the root is not flat, both outputs stay as they were, so a caller can go on with
        // another way of reading.
        EXPECT_FALSE(xml.GetFlatRoot(name, attributes));
        EXPECT_EQ(name, "kept");
        EXPECT_TRUE(attributes.empty());
    }
    NXML none;
    std::string name;
    NDataContainerAttributesList attributes;
    EXPECT_FALSE(none.GetFlatRoot(name, attributes));
    NXML refused;
    // A bad attribute name is refused just like a bad element name, with -1 where success gives 0.
    EXPECT_EQ(refused.CreateFlat("Object", {{"1a", "x"}}, nullptr), -1);
    EXPECT_EQ(refused.CreateFlat("a b", {}, nullptr), -1);
}

TEST(NXMLContent, CreateCloneAndCopiesAreIndependent)
{
    NXML xml;
    ASSERT_EQ(xml.Create("Settings"), 0);
    EXPECT_EQ(compact(xml), "<Settings/>");
    EXPECT_TRUE(xml.Empty());
    ASSERT_TRUE(xml.SetValueForKey("Settings.Size", std::string("12")));

    NXML copy(xml);
    NXML assigned;
    assigned = xml;
    ASSERT_TRUE(xml.SetValueForKey("Settings.Size", std::string("13")));
    EXPECT_EQ(compact(copy), "<Settings><Size>12</Size></Settings>");
    EXPECT_EQ(compact(assigned), "<Settings><Size>12</Size></Settings>");
    // Copies share the pool, yet the new size 13 does not reach them, because the nodes are their
    // own.
    EXPECT_EQ(copy.Pool(), xml.Pool());

    // Nothing to copy from: the content stays.
    NXML none;
    // Cloning from an empty container or from itself changes nothing, so the copy keeps its
    // content in both cases.
    copy.Clone(none);
    copy.Clone(copy);
    EXPECT_EQ(compact(copy), "<Settings><Size>12</Size></Settings>");

    ASSERT_EQ(copy.Create("Fresh"), 0);
    EXPECT_EQ(compact(copy), "<Fresh/>");
    // Create starts with a pool of its own, so the object no longer shares one with the document
    // it was copied from.
    EXPECT_NE(copy.Pool(), xml.Pool());
}

// A created document starts with a small pool of names and moves to a
// larger one as its writes bring more, each write whole; one made beside
// another shares that one's pool until its own names need more room.
TEST(NXMLContent, ACreatedDocumentTakesTheNamesItsWritesBring)
{
    const auto name = [](const char* kind, int i) { return kind + std::to_string(i); };
    NXML xml;
    ASSERT_EQ(xml.Create("Root"), 0);
    NDataContainerAttributesList attributes;
    for (int i = 0; i < 200; ++i)
        attributes.push_back({name("a", i), std::to_string(i)});
    // All 200 names arrive in one call, so the pool may have to grow in the middle of a write, and
    // none of them may be lost or change place.
    ASSERT_TRUE(xml.SetAttributesForKey("Root", attributes));
    // Here the names come one per call, so the pool grows between writes while the elements
    // written earlier have to stay readable.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(xml.SetValueForKey("Root." + name("e", i), std::to_string(i))) << i;
    NDataContainerArray entries;
    for (int i = 0; i < 150; ++i) {
        auto* entry = new NXML;
        EXPECT_EQ(entry->Create(name("i", i)), 0);
        entries.push_back(entry);
    }
    // The 150 names come from documents with pools of their own and have to be taken into this one
    // along with the copies.
    ASSERT_TRUE(xml.InsertObjectsIntoKey("Root", entries));
    NXML other = parsed("<Other><x/></Other>");
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(other.SetAttributeForKey("Other.x", name("o", i), "v")) << i;
    ASSERT_TRUE(xml.SetObjectForKey("Root.Other", other));

    NDataContainerAttributesList read;
    ASSERT_TRUE(xml.GetAttributesForKey("Root", read));
    ASSERT_EQ(read.size(), attributes.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i].name, attributes[i].name);
    // The sum is 303: the root, 150 elements e0 to e149, 150 inserted ones i0 to i149, and Other
    // with its child x.
    EXPECT_EQ(xml.Count(), 1 + 150 + 150 + 2);
    EXPECT_EQ(valueAt(xml, "Root.e149"), "149");
    NXML kept;
    ASSERT_TRUE(xml.GetObjectForKey("Root.Other.x", kept, -1));
    read.clear();
    ASSERT_TRUE(kept.GetAttributesForKey("x", read));
    EXPECT_EQ(read.size(), 100u);
    // The text loads again as it was.
    NXML again = parsed(compact(xml));
    EXPECT_EQ(compact(again), compact(xml));

    NXML first, beside;
    ASSERT_EQ(first.Create("First"), 0);
    ASSERT_EQ(beside.CreateBeside("Beside", first), 0);
    EXPECT_EQ(beside.Pool(), first.Pool());
    // A hundred new names are more than the shared pool has room for, so beside has to move to a
    // pool of its own. The checks after this show that first keeps its content.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(beside.SetAttributeForKey("Beside", name("b", i), "v"));
    EXPECT_NE(beside.Pool(), first.Pool());
    EXPECT_EQ(compact(first), "<First/>");
    read.clear();
    ASSERT_TRUE(beside.GetAttributesForKey("Beside", read));
    EXPECT_EQ(read.size(), 100u);
    EXPECT_EQ(beside.CreateBeside("not a name", first), -1);
}

TEST(NXMLContent, RuntimeRecordMakesEmptyContainers)
{
    const NRuntimeClass* record = NXML::GetThisClass();
    EXPECT_STREQ(record->_className, "NXML");
    // The record gives NBaseObject as the base class, although the tests above handle NXML objects
    // through NDataContainer pointers.
    EXPECT_EQ(record->_pfnGetBaseClass(), NBaseObject::GetThisClass());
    // The new object belongs to the caller, who deletes it below through the base class pointer.
    NBaseObject* made = record->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(record));
    EXPECT_TRUE(static_cast<NXML*>(made)->Empty());
    delete made;
}

// Text that is already escaped is not recognised: "&amp;" becomes "&amp;amp;", so a value must be
// encoded only once. Unlike the attribute writer, this method escapes the apostrophe too, and
// bytes beyond ASCII pass through unchanged.
TEST(NXMLContent, XmlEncodeCharsEscapesTheFiveSpecialCharacters)
{
    EXPECT_EQ(NXML::xmlEncodeChars("a\"b&c'd<e>f caf\xC3\xA9 &amp;"),
              "a&quot;b&amp;c&apos;d&lt;e&gt;f caf\xC3\xA9 &amp;amp;");
    EXPECT_EQ(NXML::xmlEncodeChars(""), "");
}

} // namespace
