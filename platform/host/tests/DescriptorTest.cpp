/*
 * Checks descriptors from two sides: as a plug-in handles them, through suite calls on handles
 * that return error codes, and as the host holds them, through their text and binary forms. In the
 * suite tests make() turns a built Desc into a handle and value() gives the contents behind a
 * handle for comparison. The form tests need no fixture: good input must come back equal after a
 * round trip, and malformed input must throw HostError. The order of the items is part of a
 * descriptor's value, and a key may occur once at each level.
 */
#include "HostFixture.h"

#include "suites/Objects.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace qelhost::testing {
namespace {

class Descriptors : public HostFixture {};

TEST_F(Descriptors, EveryItemTypeRoundTripsThroughPutAndGet)
{
    const PSActionDescriptorProcs* s = desc();
    PIActionDescriptor d = nullptr, obj = nullptr;
    ASSERT_EQ(s->Make(&d), 0);
    ASSERT_EQ(s->Make(&obj), 0);
    // This 7 is the value to remember: it is changed to 99 after the object has been put, and the
    // copy inside the descriptor must still answer 7.
    ASSERT_EQ(s->PutInteger(obj, code("Top "), 7), 0);
    PIActionList l = nullptr;
    ASSERT_EQ(list()->Make(&l), 0);
    list()->PutInteger(l, 3);
    PIActionReference r = nullptr;
    ASSERT_EQ(ref()->Make(&r), 0);
    ref()->PutEnumerated(r, code("Dcmn"), code("Ordn"), code("Trgt"));

    EXPECT_EQ(s->PutInteger(d, code("long"), -5), 0);
    // 2 to the power of 40 does not fit in 32 bits, so a value cut to 32 bits on the way would
    // come back as 0.
    EXPECT_EQ(s->PutInteger64(d, code("comp"), int64_t(1) << 40), 0);
    // 0.25 has an exact binary form, which lets the test compare with plain equality.
    EXPECT_EQ(s->PutFloat(d, code("doub"), 0.25), 0);
    EXPECT_EQ(s->PutUnitFloat(d, code("UntF"), code("#Pxl"), 720), 0);
    EXPECT_EQ(s->PutBoolean(d, code("bool"), 1), 0);
    EXPECT_EQ(s->PutEnumerated(d, code("enum"), code("TCmd"), code("Cont")), 0);
    EXPECT_EQ(s->PutClass(d, code("type"), code("Lyr ")), 0);
    EXPECT_EQ(s->PutObject(d, code("Objc"), code("Rctn"), obj), 0);
    EXPECT_EQ(s->PutList(d, code("VlLs"), l), 0);
    EXPECT_EQ(s->PutReference(d, code("obj "), r), 0);
    EXPECT_EQ(s->PutString(d, code("TEXT"), "plain"), 0);

    // What was put is a copy: changing the originals changes nothing.
    s->PutInteger(obj, code("Top "), 99);
    list()->PutInteger(l, 4);

    int32 i = 0;
    int64 i64 = 0;
    double f = 0, u = 0;
    DescriptorUnitID unit = 0;
    Boolean b = 0;
    DescriptorEnumTypeID et = 0;
    DescriptorEnumID ev = 0;
    DescriptorClassID cls = 0;
    EXPECT_EQ(s->GetInteger(d, code("long"), &i), 0);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(s->GetInteger64(d, code("comp"), &i64), 0);
    EXPECT_EQ(i64, int64_t(1) << 40);
    EXPECT_EQ(s->GetFloat(d, code("doub"), &f), 0);
    EXPECT_EQ(f, 0.25);
    EXPECT_EQ(s->GetUnitFloat(d, code("UntF"), &unit, &u), 0);
    EXPECT_EQ(unit, code("#Pxl"));
    EXPECT_EQ(u, 720);
    EXPECT_EQ(s->GetBoolean(d, code("bool"), &b), 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(s->GetEnumerated(d, code("enum"), &et, &ev), 0);
    EXPECT_EQ(et, code("TCmd"));
    EXPECT_EQ(ev, code("Cont"));
    EXPECT_EQ(s->GetClass(d, code("type"), &cls), 0);
    EXPECT_EQ(cls, code("Lyr "));

    PIActionDescriptor got = nullptr;
    // GetObject hands out a new handle along with the class, and the test has to free it. The same
    // goes for GetList and GetReference below.
    EXPECT_EQ(s->GetObject(d, code("Objc"), &cls, &got), 0);
    EXPECT_EQ(cls, code("Rctn"));
    EXPECT_EQ(s->GetInteger(got, code("Top "), &i), 0);
    EXPECT_EQ(i, 7);
    s->Free(got);

    PIActionList gotList = nullptr;
    uint32 count = 0;
    EXPECT_EQ(s->GetList(d, code("VlLs"), &gotList), 0);
    EXPECT_EQ(list()->GetCount(gotList, &count), 0);
    // The list had one element when it was put; the 4 appended to the original afterwards must not
    // show up.
    EXPECT_EQ(count, 1u);
    list()->Free(gotList);

    PIActionReference gotRef = nullptr;
    DescriptorFormID form = 0;
    EXPECT_EQ(s->GetReference(d, code("obj "), &gotRef), 0);
    EXPECT_EQ(ref()->GetForm(gotRef, &form), 0);
    EXPECT_EQ(form, DescriptorFormID(formEnumerated));
    ref()->Free(gotRef);

    uint32 length = 0;
    char text[16];
    // The length leaves out the terminator: 5 for "plain", while the buffer needs room for 6
    // bytes.
    EXPECT_EQ(s->GetStringLength(d, code("TEXT"), &length), 0);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(s->GetString(d, code("TEXT"), text, sizeof text), 0);
    EXPECT_STREQ(text, "plain");

    uint32 keys = 0;
    EXPECT_EQ(s->GetCount(d, &keys), 0);
    // Eleven puts under eleven different keys.
    EXPECT_EQ(keys, 11u);
    DescriptorKeyID third = 0;
    // Key positions count from zero in the order of the puts: 0 is 'long', 1 is 'comp' and 2 is
    // 'doub'.
    EXPECT_EQ(s->GetKey(d, 2, &third), 0);
    EXPECT_EQ(third, code("doub"));

    s->Free(d);
    s->Free(obj);
    list()->Free(l);
    ref()->Free(r);
}

TEST_F(Descriptors, AbsentKeysAndWrongTypesAnswerTheirCodes)
{
    PIActionDescriptor d = make(Desc().i("Opct", 50).s("Nm  ", "x"));
    // 41 is a marker. A get that fails must leave the caller's variable as it was.
    int32 i = 41;
    double f = 0;
    Boolean has = 1;
    EXPECT_EQ(desc()->GetInteger(d, code("Wdth"), &i), -1701);
    EXPECT_EQ(i, 41);
    // The key is there but holds an integer. It is not converted to a float, and the code differs
    // from the one for an absent key.
    EXPECT_EQ(desc()->GetFloat(d, code("Opct"), &f), -1703);
    // For HasKey an absent key is an answer, not an error. The flag starts at 1 so that the
    // written 0 can be seen.
    EXPECT_EQ(desc()->HasKey(d, code("Wdth"), &has), 0);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(desc()->GetInteger(d, code("Opct"), nullptr), -50);
    desc()->Free(d);
}

TEST_F(Descriptors, PutOnAnExistingKeyReplacesInPlace)
{
    PIActionDescriptor d = make(Desc().i("RsId", 0).i("RsTp", 5));
    // The order in the text shows how the value is replaced: removing the key and adding it again
    // would put 'RsTp' first.
    desc()->PutInteger(d, code("RsId"), 9);
    EXPECT_EQ(toText(value(d)), "{'RsId': 9; 'RsTp': 5}");
    desc()->Free(d);
}

TEST_F(Descriptors, TextsKeepTheCallersBytesAndZStringsDecodeThem)
{
    // The text starts with a UTF-8 byte order mark, which must survive. The literal is split
    // because the C of Caf is a hex digit and would otherwise be read as part of the \xBF escape.
    const std::string marked = "\xEF\xBB\xBF" "Caf\xC3\xA9";
    // The second text ends in a lone 0xE9, which is not valid UTF-8.
    PIActionDescriptor d = make(Desc().s("Nm  ", marked).s("Ttl ", "Caf\xE9"));
    char buffer[32];
    desc()->GetString(d, code("Nm  "), buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), marked);

    // Plain text that is not UTF-8 reads back as Latin-1.
    ASZString z = nullptr;
    ASSERT_EQ(desc()->GetZString(d, code("Ttl "), &z), 0);
    ASUnicode units[8];
    // Four units, the terminator not counted. The buffer of eight leaves room for it.
    EXPECT_EQ(zstring()->LengthAsUnicodeCString(z), 4u);
    ASSERT_EQ(zstring()->AsUnicodeCString(z, units, 8, 1), 0);
    EXPECT_EQ(units[3], 0xE9);
    // A ZString put goes in as UTF-8.
    desc()->PutZString(d, code("Ttl "), z);
    desc()->GetString(d, code("Ttl "), buffer, sizeof buffer);
    // The single byte 0xE9 has become the two bytes 0xC3 0xA9, since the text passed through a
    // ZString.
    EXPECT_STREQ(buffer, "Caf\xC3\xA9");
    zstring()->Release(z);
    desc()->Free(d);
}

TEST_F(Descriptors, ASubnormalPointerPatternSurvivesAsHandleAndBack)
{
    int anchor = 0;
    // Read as a double, this pattern has an exponent of zero and is therefore subnormal.
    // Arithmetic that flushes such values to zero would destroy the pointer. The address is made
    // up and is not dereferenced.
    const uint64_t bits = 0x00007f3a5c001230ull;
    PIActionDescriptor d = make(Desc().ptr("Pntr", reinterpret_cast<void*>(uintptr_t(bits))).ptr("Rapp", &anchor));
    PIDescriptorHandle h = nullptr;
    ASSERT_EQ(desc()->AsHandle(d, &h), 0);
    PIActionDescriptor back = nullptr;
    ASSERT_EQ(desc()->HandleToDescriptor(h, &back), 0);
    double v = 0;
    ASSERT_EQ(desc()->GetFloat(back, code("Pntr"), &v), 0);
    uint64_t out = 0;
    // The bits are copied out and compared as an integer, because the pattern and not the numeric
    // value is what has to survive.
    std::memcpy(&out, &v, sizeof out);
    EXPECT_EQ(out, bits);
    ASSERT_EQ(desc()->GetFloat(back, code("Rapp"), &v), 0);
    std::memcpy(&out, &v, sizeof out);
    EXPECT_EQ(out, uint64_t(reinterpret_cast<uintptr_t>(&anchor)));
    EXPECT_EQ(value(back), value(d));
    // The handle from AsHandle is a memory handle, so it is disposed through the handle suite and
    // not through the descriptor suite's Free.
    suite<PSHandleSuite2>(kPSHandleSuite, kPSHandleSuiteVersion2)->Dispose(h);
    desc()->Free(back);
    desc()->Free(d);
}

TEST(DescriptorForms, TextFormRoundTripsEveryItem)
{
    const Descriptor d = Desc()
                             .e("Cmd ", "TCmd", "Cont")
                             .ptr("Pntr", reinterpret_cast<void*>(uintptr_t(0x00007f3a5c001230ull)))
                             .obj("From", "Rctn", Desc().i("Top ", 0).u("Left", "#Pxl", -2.5))
                             .ref("null", Ref().target("Dcmn"))
                             .list("List", ListB().i(1).ref(Ref().index("Chnl", 4).name("Dcmn", "a\"b")))
                             .s("Nm  ", "Caf\xC3\xA9\n")
                             .b("Extd", true)
                             .i64("CMCm", -3)
                             .f("Opct", 1e300)
                             .cls("Md  ", "RGBM");
    // The items include the hard cases for a text form: a quote inside a name, a line break, bytes
    // outside ASCII, a negative 64-bit integer and a very large float.
    const std::string text = toText(d);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix. The pointer is written as bits(...) and so keeps its exact pattern in text.
    EXPECT_EQ(text.rfind("{'Cmd ': enum('TCmd','Cont'); 'Pntr': bits(0x00007f3a5c001230); 'From': object('Rctn'){", 0),
              0u);
    EXPECT_EQ(descriptorFromText(text), d);
    EXPECT_EQ(descriptorFromBinary(toBinary(d)), d);
}

TEST(DescriptorForms, BadTextAndBytesAreRefused)
{
    // In order: nothing at all, an object left open, a key without a value, a key of two
    // characters, text after the end, enum codes of one character, and a \x escape with a single
    // digit.
    for (const char* bad : {"", "{", "{'Nm  ': }", "{'Nm': 1}", "{'Nm  ': 1} x", "{'Nm  ': enum('a','b')}",
                            "{'Nm  ': \"\\x4\"}"})
        EXPECT_THROW(descriptorFromText(bad), HostError) << bad;
    // One hundred objects opened inside each other and none closed. The reader has to end in a
    // HostError however deep the nesting goes.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "{'Objc': object('Objc')";
    EXPECT_THROW(descriptorFromText(deep), HostError);

    const std::string good = toBinary(Desc().s("Nm  ", "abc").list("VlLs", ListB().i(1)));
    // Cuts the bytes at every length from 0 to one short of the whole; no shorter piece may pass
    // for a complete descriptor. The failing length is printed.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_THROW(descriptorFromBinary(good.substr(0, cut)), HostError) << cut;
    std::string huge = good;
    huge[4] = '\xFF';
    huge[5] = '\xFF';
    EXPECT_THROW(descriptorFromBinary(huge), HostError);
}

TEST(DescriptorForms, BytesWithARepeatedKeyAreRefusedAtAnyDepth)
{
    // Built past put(), which would replace: only outside bytes can repeat a key.
    Descriptor twice;
    // The repeated keys have another key between them, so comparing neighbours would not find
    // them.
    twice.items.emplace_back(code("Top "), Item::integer(1));
    twice.items.emplace_back(code("Left"), Item::integer(2));
    twice.items.emplace_back(code("Top "), Item::integer(3));
    // The same repeated key one level down, which a check of the outermost items alone would miss.
    Descriptor nested;
    nested.items.emplace_back(code("From"), Item::object(code("Rctn"), twice));

    for (const Descriptor& d : {twice, nested}) {
        try {
            descriptorFromBinary(toBinary(d));
            // Reached only when the read did not throw. The catch then also pins the error code,
            // which EXPECT_THROW would not do.
            ADD_FAILURE() << "a repeated key was read";
        } catch (const HostError& e) {
            EXPECT_EQ(e.code(), kErrParam);
        }
    }
    // The same keys once each read back as written, in both forms.
    const Descriptor once = Desc().i("Top ", 1).i("Left", 2).obj("From", "Rctn", Desc().i("Top ", 3)).get();
    // 'Top ' appears both outside and inside 'From' here. That is allowed, because keys have to
    // differ only within one descriptor.
    EXPECT_EQ(descriptorFromBinary(toBinary(once)), once);
    EXPECT_EQ(descriptorFromText(toText(once)), once);
}

TEST(DescriptorForms, BytesOfAReferenceElementHoldOnlyWhatItsFormUses)
{
    // Fills the element list directly and wraps it in a descriptor with one key, so that elements
    // with stray fields can be turned into bytes as well.
    const auto bytesOf = [](Reference::Element e) {
        Reference r;
        r.elements.push_back(std::move(e));
        Descriptor d;
        d.items.emplace_back(code("null"), Item::reference(std::move(r)));
        return toBinary(d);
    };
    const uint32_t lyr = code("Lyr "), ordn = code("Ordn"), trgt = code("Trgt");
    // After the class and the form come two numbers and a text. 'Clss' uses none of them, 'indx',
    // 'Idnt', 'rele' and 'prop' use the first number, 'Enmr' uses both, and 'name' uses the text.
    // An offset of -1 travels as its unsigned 32-bit pattern.
    const Reference::Element good[] = {
        {lyr, code("Clss"), 0, 0, {}},         {lyr, code("indx"), 3, 0, {}},
        {lyr, code("Idnt"), 7, 0, {}},         {lyr, code("rele"), uint32_t(-1), 0, {}},
        {lyr, code("prop"), code("Nm  "), 0, {}}, {lyr, code("Enmr"), ordn, trgt, {}},
        {lyr, code("name"), 0, 0, "Layer 1"},
    };
    for (const Reference::Element& e : good) {
        const Descriptor d = descriptorFromBinary(bytesOf(e));
        EXPECT_EQ(descriptorFromText(toText(d)), d) << fourCCText(e.form);
    }
    // Each entry but the last fills a field its form does not use; the last has an unknown form.
    // The 'Enmr' text is a single zero byte, which has length 1 although it looks empty when read
    // as a C string.
    const Reference::Element bad[] = {
        {lyr, code("Clss"), 1, 0, {}},  {lyr, code("indx"), 3, 1, {}},     {lyr, code("Idnt"), 7, 0, "x"},
        {lyr, code("prop"), 1, 2, {}},  {lyr, code("Enmr"), ordn, trgt, std::string(1, '\0')},
        {lyr, code("name"), 1, 0, "x"}, {lyr, code("Othr"), 0, 0, {}},
    };
    for (const Reference::Element& e : bad) {
        try {
            descriptorFromBinary(bytesOf(e));
            ADD_FAILURE() << fourCCText(e.form) << ": an element with more than its form uses was read";
        } catch (const HostError& error) {
            EXPECT_EQ(error.code(), kErrParam);
        }
    }
}

} // namespace
} // namespace qelhost::testing
