#include "FailEachCall.h"
#include "HostFixture.h"
#include "PSActionsBase.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

class ActionsBase : public HostFixture {
protected:
    // A host descriptor of the builder's value; freed when the test ends.
    PIActionDescriptor held(const Desc& d)
    {
        _held.push_back(make(d));
        return _held.back();
    }
    void TearDown() override
    {
        for (PIActionDescriptor d : _held)
            desc()->Free(d);
        HostFixture::TearDown();
    }
    std::vector<PIActionDescriptor> _held;
};

TEST_F(ActionsBase, TextsGoOutMarkedAndAnExactFitIsRefused)
{
    ASZString z = nullptr;
    // Bytes with the mark are UTF-8 (without it they would be Mac Roman).
    ASSERT_TRUE(CString2ASZString("\xEF\xBB\xBFGr\xC3\xBCn", &z));
    // Marked UTF-8: three mark bytes, five text bytes and the NUL.
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_TRUE(ASZString2CString(z, buffer, 9));
    EXPECT_STREQ(buffer, "\xEF\xBB\xBFGr\xC3\xBCn");
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(ASZString2CString(z, buffer, 8));
    EXPECT_EQ(std::string(buffer, 16), std::string(16, 'x'));
    zstring()->Release(z);

    // A marked text in comes back the same, its mark read as UTF-8.
    ASSERT_TRUE(CString2ASZString("\xEF\xBB\xBF\xE2\x82\xAC 5 \xF0\x9F\x8E\xA8", &z));
    ASSERT_TRUE(ASZString2CString(z, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "\xEF\xBB\xBF\xE2\x82\xAC 5 \xF0\x9F\x8E\xA8");
    zstring()->Release(z);
}

TEST_F(ActionsBase, TheSingleItemReaderReadsEveryItemType)
{
    const PIActionDescriptor d = held(Desc()
                                          .i("long", -7)
                                          .f("doub", 2.5)
                                          .b("bool", true)
                                          .i64("comp", int64_t(1) << 40)
                                          .u("UntF", "#Prc", 50)
                                          .e("enum", "Md  ", "RGBC")
                                          .obj("Objc", "Clr ", Desc().f("Gry ", 3))
                                          .cls("type", "Lyr ")
                                          .alias("alis", "/tmp/a.psd")
                                          .list("VlLs", ListB().i(1))
                                          .ref("obj ", Ref().target("Dcmn"))
                                          .s("TEXT", "Name"));
    int32_t i = 0;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("long"), &i, nullptr), 0);
    EXPECT_EQ(i, -7);
    double f = 0;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("doub"), &f, nullptr), 0);
    EXPECT_EQ(f, 2.5);
    Boolean b = 0;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("bool"), &b, nullptr), 0);
    EXPECT_EQ(b, 1);
    int64_t c = 0;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("comp"), &c, nullptr), 0);
    EXPECT_EQ(c, int64_t(1) << 40);
    uint32_t unit = 0;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("UntF"), &f, &unit), 0);
    EXPECT_EQ(f, 50);
    EXPECT_EQ(unit, FourCC("#Prc"));
    uint32_t ev = 0, type = 0;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("enum"), &ev, &type), 0);
    EXPECT_EQ(ev, FourCC("RGBC"));
    EXPECT_EQ(type, FourCC("Md  "));
    PIActionDescriptor object = nullptr;
    uint32_t cls = 0;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("Objc"), &object, &cls), 0);
    EXPECT_EQ(cls, FourCC("Clr "));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(*value(object).real(FourCC("Gry ")), 3);
    desc()->Free(object);
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("type"), &cls, nullptr), 0);
    EXPECT_EQ(cls, FourCC("Lyr "));
    Handle alias = nullptr;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("alis"), &alias, nullptr), 0);
    ASSERT_NE(alias, nullptr);
    sPSHandle->Dispose(alias);
    PIActionList l = nullptr;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("VlLs"), &l, nullptr), 0);
    ASSERT_NE(l, nullptr);
    list()->Free(l);
    PIActionReference r = nullptr;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("obj "), &r, nullptr), 0);
    ASSERT_NE(r, nullptr);
    ref()->Free(r);
    char text[16] = {};
    uint32_t size = sizeof text;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("TEXT"), text, &size), 0);
    EXPECT_STREQ(text, "\xEF\xBB\xBFName");
}

TEST_F(ActionsBase, TheSingleItemReaderRefusesWhatItCannotRead)
{
    const PIActionDescriptor d = held(Desc()
                                          .u("UntF", "#Prc", 50)
                                          .e("enum", "Md  ", "RGBC")
                                          .obj("Objc", "Clr ", Desc())
                                          .s("TEXT", "Name")
                                          .s("Long", "Much too long"));
    char value[64] = "unchanged";
    // Every item that needs the extra pointer refuses to go without it.
    for (const uint32_t key : {FourCC("UntF"), FourCC("enum"), FourCC("Objc"), FourCC("TEXT")})
        EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, key, value, nullptr), kPSErrParam) << key;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("UntF"), nullptr, value), kPSErrParam);
    // An absent key is no error and writes nothing.
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("none"), value, nullptr), 0);
    EXPECT_STREQ(value, "unchanged");
    // A text that does not fit.
    uint32_t size = 8;
    EXPECT_EQ(PIUGetSingleItemFromDescriptorUnicode(d, FourCC("Long"), value, &size), kPSErrText);
    EXPECT_STREQ(value, "unchanged");
}

TEST_F(ActionsBase, ReadersByIndexAndByEnumerationNameTheObject)
{
    Document& doc = rgbDocument(10, 10, 72, "First");
    (void)doc;
    rgbDocument(10, 10, 72, "Second");
    char title[64] = {};
    uint32_t size = sizeof title;
    ASSERT_EQ(PIUGetInfoByIndexUnicode(1, FourCC("Dcmn"), FourCC("Ttl "), title, &size), 0);
    EXPECT_STREQ(title, "\xEF\xBB\xBF" "First");
    // Key 0 hands out the whole descriptor.
    PIActionDescriptor whole = nullptr;
    ASSERT_EQ(PIUGetInfoByIndexUnicode(2, FourCC("Dcmn"), 0, &whole, nullptr), 0);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(*value(whole).text(FourCC("Ttl ")), "Second");
    desc()->Free(whole);
    EXPECT_EQ(PIUGetInfoByIndexUnicode(1, FourCC("Dcmn"), FourCC("Ttl "), nullptr, &size), kPSErrParam);
    // The target, by enumeration, as the host's plain text.
    ASSERT_EQ(PIUGetInfoByEnum(FourCC("Dcmn"), FourCC("Ttl "), FourCC("Trgt"), title, &size), 0);
    EXPECT_STREQ(title, "Second");
}

TEST_F(ActionsBase, TheErrorTextIsTheMessageOfTheReply)
{
    char buffer[32] = "unchanged";
    EXPECT_EQ(PSGetErrorStringFromDescriptor(desc(), nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(PSGetErrorStringFromDescriptor(desc(), held(Desc().i("Opct", 1)), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(PSGetErrorStringFromDescriptor(desc(), held(Desc().s("Msge", "Disk full")), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Disk full");
}

TEST_F(ActionsBase, SelectionByReferenceInAllFiveForms)
{
    rgbDocument(10, 10);
    struct Case {
        const char* what;
        std::function<int32_t()> select;
        std::string play;
    };
    const Case cases[] = {
        {"class", [&] { return PSClassSelect(control(), desc(), ref(), FourCC("Chnl"), false); },
         "{'null': ref[class('Chnl')]}"},
        {"index", [&] { return PSClassSelectByIndex(control(), desc(), ref(), FourCC("Chnl"), 2, false); },
         "{'null': ref[index('Chnl',2)]}"},
        {"index extended", [&] { return PSClassSelectByIndex(control(), desc(), ref(), FourCC("Chnl"), 2, true); },
         "{'null': ref[index('Chnl',2)]; 'Extd': true}"},
        {"name", [&] { return PSClassSelectByName(control(), desc(), ref(), FourCC("Chnl"), "Red", false); },
         "{'null': ref[name('Chnl',\"Red\")]}"},
        {"id", [&] { return PSClassSelectByID(control(), desc(), ref(), FourCC("Lyr "), 1, false); },
         "{'null': ref[id('Lyr ',1)]}"},
        {"enum", [&] {
             return PSClassSelectByEnum(control(), desc(), ref(), FourCC("Chnl"), FourCC("Chnl"), FourCC("Grn "), true);
         },
         "{'null': ref[enum('Chnl','Chnl','Grn ')]; 'Extd': true}"},
    };
    for (const Case& c : cases) {
        const size_t mark = host().journal().mark();
        c.select();
        const std::string journal = journalSince(mark);
        EXPECT_NE(journal.find("play 0 plug-in 'slct' 2 " + c.play), std::string::npos) << c.what << "\n" << journal;
    }
}

TEST_F(ActionsBase, ANameTheHostRefusesIsNotPlayed)
{
    rgbDocument(10, 10);
    const size_t mark = host().journal().mark();
    host().failCall = {1, -108, false}; // the host string's making
    EXPECT_EQ(PSClassSelectByName(control(), desc(), ref(), FourCC("Chnl"), "Red", false), kPSErrText);
    EXPECT_TRUE(host().failCall.fired);
    EXPECT_EQ(journalSince(mark).find("play"), std::string::npos);
}

TEST_F(ActionsBase, AFailureAtEachHostCallOfASelectionLeavesNothing)
{
    rgbDocument(10, 10);
    failEachHostCall(
        host(),
        [&] {
            const int32_t err = PSClassSelectByName(control(), desc(), ref(), FourCC("Chnl"), "Red", true);
            return err;
        });
}

} // namespace
