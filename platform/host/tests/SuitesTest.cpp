/*
 * These tests call the suites, the C function tables a plug-in acquires from the host by name and
 * version, as a plug-in would. Calls return a code and write results through pointers, while the
 * host keeps its own record of leaks, misuse, the last failure and a journal, which the tests read
 * beside the codes. An object a call hands out belongs to the caller and goes back through the
 * suite that manages its kind. The holders and support functions of the SDK side are tested on top
 * of the same tables.
 */
#include "HostFixture.h"

#include "qelsdk/PIGetFileList.h"
#include "qelsdk/PISuiteNames.h"
#include "qelsdk/PIUSupport.h"
#include "qelsdk/SPFileSpec.h"

#include <cstring>
#include <thread>

namespace qelhost::testing {
namespace {

class Suites : public HostFixture {};

TEST_F(Suites, EverySuiteIsAcquiredAndReleasedByNameAndVersion)
{
    // Name and version are matched as a pair, so the handle suite appears twice, once for each
    // version served.
    const struct {
        const char* name;
        int32_t version;
    } known[] = {{kSPBasicSuite, kSPBasicSuiteVersion},
                 {kSPPluginsSuite, 5},
                 {kASZStringSuite, 1},
                 {kPSActionControlSuite, kPSActionControlSuiteVersion},
                 {"df135115-c769-11d0-8079-00c04fd7ec47", 5},
                 {kPSActionReferenceSuite, kPSActionReferenceSuiteVersion},
                 {kPSActionListSuite, kPSActionListSuiteVersion},
                 {"Photoshop ChannelPorts Suite for Plug-ins", 1},
                 {"Photoshop ColorSpace Suite for Plug-ins", 1},
                 {kPSHandleSuite, 1},
                 {kPSHandleSuite, 2},
                 {"Photoshop Buffer Suite for Plug-ins", 1},
                 {"Photoshop UIHooks Suite for Plug-ins", 1},
                 {"Photoshop Resource Suite for Plug-ins", 3},
                 {kPSPropertySuite, kPSPropertySuiteVersion},
                 {"Photoshop GetFileList Suite for Plug-ins", 4},
                 {"Photoshop Alias Utility Suite", 1}};
    SPBasicSuite* basic = host().basic();
    for (const auto& k : known) {
        const void* s = nullptr;
        EXPECT_EQ(basic->AcquireSuite(k.name, k.version, &s), 0) << k.name;
        EXPECT_NE(s, nullptr) << k.name;
        EXPECT_EQ(basic->ReleaseSuite(k.name, k.version), 0) << k.name;
    }
    // Starting from a non-null pointer lets the null check below prove that a failed acquire
    // clears the output.
    const void* s = &basic;
    // A known name with a version that is not served fails with the same code as an unknown name.
    EXPECT_EQ(basic->AcquireSuite("df135115-c769-11d0-8079-00c04fd7ec47", 4, &s), int32_t(0x53214664)); // 'S!Fd'
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(basic->AcquireSuite("No Such Suite", 1, &s), int32_t(0x53214664));
    EXPECT_EQ(basic->ReleaseSuite("No Such Suite", 1), int32_t(0x53214664));
    EXPECT_TRUE(basic->IsEqual("Do It", "Do It"));
    EXPECT_FALSE(basic->IsEqual("Do It", "Do it"));
}

TEST_F(Suites, ANamedSuiteCanBeRefusedWhileTheOthersAreServed)
{
    SPBasicSuite* basic = host().basic();
    // The refusal goes by name alone and is looked up at each acquire, so the buffer suite is
    // still served and the reset below takes effect at once.
    host().refuseSuite = "Photoshop UIHooks Suite for Plug-ins";
    const void* s = &basic;
    EXPECT_EQ(basic->AcquireSuite("Photoshop UIHooks Suite for Plug-ins", 1, &s), int32_t(0x53214664));
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(basic->AcquireSuite("Photoshop Buffer Suite for Plug-ins", 1, &s), 0);
    EXPECT_NE(s, nullptr);
    host().refuseSuite.reset();
    EXPECT_EQ(basic->AcquireSuite("Photoshop UIHooks Suite for Plug-ins", 1, &s), 0);
    EXPECT_NE(s, nullptr);
}

TEST_F(Suites, HoldersAcquireOnFirstUseAndThrowTheCode)
{
    // Holders keep the table they once acquired. Releasing them makes the next get acquire again
    // and so meet the null sSPBasic; without that, a table kept from earlier use could hide the
    // failure.
    sSPBasic = nullptr;
    PIUSuitesRelease();
    // The inner catch checks the value of the code and throws it again, so that EXPECT_THROW can
    // check its type.
    EXPECT_THROW(
        {
            try {
                sPSActionDescriptor.get();
            } catch (int32 code) {
                EXPECT_EQ(code, int32(0x5061726D)); // 'Parm'
                throw;
            }
        },
        int32);
    // The same holder works once sSPBasic is set, so the failed attempt left nothing behind. It
    // yields the very table the fixture uses.
    sSPBasic = host().basic();
    EXPECT_EQ(sPSActionDescriptor.get(), desc());
    PIUSuiteHolder<PSActionDescriptorProcs> wrong(kPSActionDescriptorSuite, 99);
    EXPECT_THROW(wrong.get(), int32);
}

TEST_F(Suites, TheLeakReportCatchesAnUnfreedDescriptorAndTheMisuseADoubleFree)
{
    PIActionDescriptor kept = nullptr, twice = nullptr;
    desc()->Make(&kept);
    desc()->Make(&twice);
    EXPECT_EQ(desc()->Free(twice), 0);
    EXPECT_EQ(desc()->Free(twice), -50);
    // Only kept counts as a leak. The descriptor freed twice is gone after its first Free, and its
    // second one is recorded as misuse instead.
    ASSERT_EQ(host().leaks().size(), 1u);
    EXPECT_NE(host().leaks()[0].find("descriptor"), std::string::npos);
    ASSERT_EQ(host().misuse().size(), 1u);
    EXPECT_NE(host().misuse()[0].find("freed twice"), std::string::npos);

    // A reference given for a descriptor, a pointer never made: refused, not touched.
    PIActionReference r = nullptr;
    // This is a live object of another kind, so the host has to check what a pointer refers to and
    // not just whether it knows it.
    ref()->Make(&r);
    uint32 count = 0;
    EXPECT_EQ(desc()->GetCount(reinterpret_cast<PIActionDescriptor>(r), &count), -50);
    int junk = 0;
    EXPECT_EQ(desc()->GetCount(reinterpret_cast<PIActionDescriptor>(&junk), &count), -50);
    // A freed descriptor is refused for writing as well as for a second Free.
    EXPECT_EQ(desc()->PutInteger(twice, code("Opct"), 1), -50);
    ref()->Free(r);
    desc()->Free(kept);
    EXPECT_TRUE(host().leaks().empty());
    // The four are the double free, the reference passed as a descriptor, the pointer to junk and
    // the write to a freed descriptor.
    expectMisuse(4);
}

TEST_F(Suites, CallsFromBandThreadsAreSerialised)
{
    const PSActionDescriptorProcs* s = desc();
    std::vector<std::thread> bands;
    // The vector has its full size before the threads start and each thread writes only its own
    // element, so the counters need no lock.
    std::vector<int> failures(4, 0);
    for (int b = 0; b < 4; ++b)
        bands.emplace_back([s, b, &failures] {
            for (int i = 0; i < 200; ++i) {
                PIActionDescriptor d = nullptr;
                int32 v = 0;
                // Each thread writes values of its own, 0 to 199 for the first and 1000 to 1199
                // for the second, so a value that strayed between threads would be noticed. The
                // chain stops at the first non-zero code and counts the round as one failure.
                if (s->Make(&d) || s->PutInteger(d, FourCC("Opct"), b * 1000 + i) ||
                    s->GetInteger(d, FourCC("Opct"), &v) || v != b * 1000 + i || s->Free(d))
                    ++failures[size_t(b)];
            }
        });
    // The counters may be read only after every thread has been joined.
    for (auto& t : bands)
        t.join();
    EXPECT_EQ(failures, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(Suites, OneHostAProcessAndStrictOwnershipStopsAtTheFirstMisuse)
{
    // The fixture's host is still alive, so this constructor throws.
    EXPECT_THROW(Host second, HostError);
    host().config().strictOwnership = true;
    int junk = 0;
    uint32 count = 0;
    // The call that was merely refused with a code in the misuse test now ends the process.
    // EXPECT_DEATH runs it in a child process, so this one goes on.
    EXPECT_DEATH(desc()->GetCount(reinterpret_cast<PIActionDescriptor>(&junk), &count), "");
}

TEST_F(Suites, ReferencesReadTheirFirstElementAndGiveTheirContainer)
{
    PIActionReference r = nullptr;
    ref()->Make(&r);
    // A reference is built from the inside out: the property is put first and the document that
    // holds it second. Reads see the first element, and GetContainer gives what follows it.
    ref()->PutProperty(r, code("Prpr"), code("Ttl "));
    ref()->PutIndex(r, code("Dcmn"), 3);
    DescriptorFormID form = 0;
    DescriptorClassID cls = 0;
    DescriptorKeyID key = 0;
    uint32 index = 0;
    EXPECT_EQ(ref()->GetForm(r, &form), 0);
    EXPECT_EQ(form, DescriptorFormID(formProperty));
    EXPECT_EQ(ref()->GetDesiredClass(r, &cls), 0);
    EXPECT_EQ(cls, code("Prpr"));
    EXPECT_EQ(ref()->GetProperty(r, &key), 0);
    EXPECT_EQ(key, code("Ttl "));
    // The first element is a property, so asking for an index fails here, while the same call on
    // the container finds 3.
    EXPECT_EQ(ref()->GetIndex(r, &index), -1703);
    PIActionReference c = nullptr;
    ASSERT_EQ(ref()->GetContainer(r, &c), 0);
    EXPECT_EQ(ref()->GetIndex(c, &index), 0);
    EXPECT_EQ(index, 3u);
    PIActionReference none = nullptr;
    // The container was the last element, so there is nothing further out to give.
    EXPECT_EQ(ref()->GetContainer(c, &none), -1728);

    PIActionReference n = nullptr;
    ref()->Make(&n);
    ASZString z = nullptr;
    // The last unit, 0x00E9, becomes the two UTF-8 bytes C3 A9, so six units need seven bytes and
    // a terminator. That fits in 16; a buffer of 3 is refused and not filled with a shortened
    // name.
    const ASUnicode units[] = {'S', 'p', 'o', 't', ' ', 0x00E9};
    zstring()->MakeFromUnicode(units, 6, &z);
    ref()->PutNameZString(n, code("Chnl"), z);
    char name[16];
    EXPECT_EQ(ref()->GetName(n, name, sizeof name), 0);
    EXPECT_STREQ(name, "Spot \xC3\xA9");
    EXPECT_EQ(ref()->GetName(n, name, 3), -50);
    zstring()->Release(z);
    // The container is an object of its own, to be freed beside the reference it came from.
    for (PIActionReference x : {r, c, n})
        ref()->Free(x);
}

TEST_F(Suites, ListsKeepOrderAndTypes)
{
    PIActionList l = nullptr;
    list()->Make(&l);
    PIActionDescriptor o = make(Desc().i("LyrI", 4));
    list()->PutInteger(l, 12);
    list()->PutObject(l, code("Lyr "), o);
    list()->PutString(l, "name");
    uint32 count = 0;
    list()->GetCount(l, &count);
    EXPECT_EQ(count, 3u);
    int32 i = 0;
    EXPECT_EQ(list()->GetInteger(l, 0, &i), 0);
    EXPECT_EQ(i, 12);
    // Index 1 exists but holds an object, whereas index 3 lies past the end of the three items.
    // The two mistakes have different codes.
    EXPECT_EQ(list()->GetInteger(l, 1, &i), -1703);
    EXPECT_EQ(list()->GetInteger(l, 3, &i), -1701);
    DescriptorClassID cls = 0;
    PIActionDescriptor got = nullptr;
    EXPECT_EQ(list()->GetObject(l, 1, &cls, &got), 0);
    EXPECT_EQ(cls, code("Lyr "));
    // The contents are compared, not the pointers: GetObject hands out a descriptor that is freed
    // separately from the one put in.
    EXPECT_EQ(value(got), value(o));
    desc()->Free(got);
    desc()->Free(o);
    list()->Free(l);
}

TEST_F(Suites, StringIdentifiersGoBothWays)
{
    DescriptorTypeID a = 0, b = 0;
    EXPECT_EQ(control()->StringIDToTypeID("layerSection", &a), 0);
    EXPECT_EQ(control()->StringIDToTypeID("layerSection", &b), 0);
    EXPECT_EQ(a, b);
    DescriptorTypeID fresh = 0;
    control()->StringIDToTypeID("somethingNew", &fresh);
    EXPECT_NE(fresh, a);
    char text[32];
    EXPECT_EQ(control()->TypeIDToStringID(fresh, text, sizeof text), 0);
    EXPECT_STREQ(text, "somethingNew");
    // The text needs 13 bytes with its terminator. With 5 the call fails and does not cut it
    // short.
    EXPECT_EQ(control()->TypeIDToStringID(fresh, text, 5), -50);
    // A four-character code that never came from a string has no string to give back.
    EXPECT_EQ(control()->TypeIDToStringID(code("Dcmn"), text, sizeof text), -50);
}

TEST_F(Suites, AnEntryThatFailsKeepsItsErrorForTheCallerThatSeesTheCode)
{
    EXPECT_FALSE(host().lastError());
    char text[32];
    // The same call gives -50 in the test above, which is the value of kErrParam.
    ASSERT_EQ(control()->TypeIDToStringID(code("Dcmn"), text, sizeof text), kErrParam);
    ASSERT_TRUE(host().lastError());
    EXPECT_EQ(host().lastError()->code(), kErrParam);
    EXPECT_EQ(host().lastFailure(), "no string for this code");
    // An entry that succeeds leaves the last failure as it was.
    DescriptorTypeID id = 0;
    EXPECT_EQ(control()->StringIDToTypeID("layerSection", &id), 0);
    EXPECT_EQ(host().lastFailure(), "no string for this code");
    // A failure given on purpose says so.
    host().failCall = {1, kErrMemory, false};
    EXPECT_EQ(control()->StringIDToTypeID("layerSection", &id), kErrMemory);
    EXPECT_EQ(host().lastError()->code(), kErrMemory);
    EXPECT_EQ(host().lastFailure(), "the call was failed on purpose");
}

TEST_F(Suites, HandlesLockNestAndResize)
{
    const PSHandleSuite2* h = suite<PSHandleSuite2>(kPSHandleSuite, 2);
    Handle handle = h->New(4);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(h->GetSize(handle), 4);
    char* p = h->Lock(handle, 0);
    std::memcpy(p, "abcd", 4);
    // Locks are counted: after two locks and one unlock the block is still held.
    h->Lock(handle, 0);
    h->Unlock(handle);
    // Still locked once: it may not move to grow.
    EXPECT_EQ(h->SetSize(handle, 1 << 20), -108);
    h->Unlock(handle);
    EXPECT_EQ(h->SetSize(handle, 8), 0);
    // The contents are read through the handle again, not through p, because the block may have
    // moved when it grew.
    EXPECT_EQ(std::memcmp(*handle, "abcd", 4), 0);
    EXPECT_EQ(h->SetSize(handle, -1), -50);
    h->Dispose(handle);
    EXPECT_EQ(h->New(-1), nullptr);

    const PSBufferSuite1* b = suite<PSBufferSuite1>(kPSBufferSuite, 1);
    uint32 size = 1000;
    char* buf = b->New(&size, 10);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(b->GetSize(buf), 1000u);
    // Dispose takes the address of the pointer and sets it to null, so the caller is not left with
    // a stale one.
    b->Dispose(&buf);
    EXPECT_EQ(buf, nullptr);
}

TEST_F(Suites, PropertiesUiHooksAndTheBrowserAreServedAndJournaled)
{
    const PSPropertySuite1* p = suite<PSPropertySuite1>(kPSPropertySuite, kPSPropertySuiteVersion);
    intptr_t v = 0;
    EXPECT_EQ(p->GetProperty(kPhotoshopSignature, propVersion, 0, &v, nullptr), 0);
    EXPECT_EQ(v, 0x150000);
    EXPECT_EQ(p->SetProperty(kPhotoshopSignature, propWatchSuspension, 0, 1, nullptr), 0);
    EXPECT_TRUE(host().watchCursor);
    // The ruler origin belongs to a document, so setting it fails while none is open. The same
    // call succeeds once rgbDocument has run.
    EXPECT_EQ(p->SetProperty(kPhotoshopSignature, propRulerOriginH, 0, 10 << 16, nullptr), -1728);
    rgbDocument(10, 10);
    EXPECT_EQ(p->SetProperty(kPhotoshopSignature, propRulerOriginH, 0, 10 << 16, nullptr), 0);
    EXPECT_EQ(p->GetProperty(kPhotoshopSignature, propRulerOriginH, 0, &v, nullptr), 0);
    EXPECT_EQ(v, 10 << 16);
    EXPECT_EQ(p->GetProperty(FourCC("ABCD"), propVersion, 0, &v, nullptr), -30900);

    const PSUIHooksSuite1* ui = suite<PSUIHooksSuite1>(kPSUIHooksSuite, 1);
    // The tick count is whatever the test sets, not a running clock, so it can be compared
    // exactly.
    host().ticks = 120;
    EXPECT_EQ(ui->TickCount(), 120u);
    EXPECT_EQ(ui->SetCursor(kPSCursorWatch), 0);
    EXPECT_EQ(host().cursor, "Photoshop Cursor Watch");
    // Each TestAbort takes one entry from the script. When it has run out, the answer is false.
    host().abortScript = {false, true};
    EXPECT_FALSE(ui->TestAbort());
    EXPECT_TRUE(ui->TestAbort());
    EXPECT_FALSE(ui->TestAbort());

    // Two rows of two pixels, with red, green and blue next to each other: a pixel is 3 bytes, a
    // row 6, and the planes lie 1 byte apart, as the map says below.
    const uint8_t pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    PSPixelMap map{};
    map.version = 2;
    map.bounds = VRect{0, 0, 2, 2};
    map.imageMode = 3;
    map.rowBytes = 6;
    map.colBytes = 3;
    map.planeBytes = 1;
    map.baseAddr = const_cast<uint8_t*>(pixels);
    // The order is top, left, bottom, right, so this picks the lower row: 2 wide and 1 high,
    // starting at byte 6, which is the blue pixel and then 10, 20, 30.
    const VRect src{1, 0, 2, 2};
    EXPECT_EQ(ui->DisplayPixels(&map, &src, 5, 6, nullptr), 0);
    EXPECT_EQ(host().displayed.width, 2);
    EXPECT_EQ(host().displayed.height, 1);
    EXPECT_EQ(host().displayed.rgb, (std::vector<uint8_t>{0, 0, 255, 10, 20, 30}));

    const PSGetFileListSuite4* files = suite<PSGetFileListSuite4>(kPSGetFileListSuite, 4);
    // The mark is taken just before the call, so that journalSince returns this entry alone.
    const size_t mark = host().journal().mark();
    EXPECT_EQ(files->BrowseUrl("https://example.org/help"), 0);
    EXPECT_EQ(journalSince(mark), "browse https://example.org/help");
}

TEST_F(Suites, AliasesCarryThePathOfAFileReference)
{
    FSRef file;
    // The path starts with a UTF-8 byte order mark, which must not come back. The two bytes of the
    // accented letter have to stay as they are.
    ASSERT_EQ(SPFileSpecFromPath("\xEF\xBB\xBF/tmp/Caf\xC3\xA9.qhd", &file), 0);
    char path[64];
    ASSERT_EQ(SPFileSpecToPath(&file, path, sizeof path), 0);
    EXPECT_STREQ(path, "/tmp/Caf\xC3\xA9.qhd");
    Handle alias = nullptr;
    ASSERT_EQ(FSRefToAlias(&file, &alias), 0);
    char full[64] = "x";
    EXPECT_EQ(AliasToFullPath(alias, full, sizeof full), 0);
    EXPECT_STREQ(full, "/tmp/Caf\xC3\xA9.qhd");
    // The path takes 15 bytes with its terminator. The buffer still holds it from the call before,
    // so the empty text below shows that a failure clears the output.
    EXPECT_NE(AliasToFullPath(alias, full, 8), 0);
    EXPECT_STREQ(full, "");
    sPSHandle->Dispose(alias);

    FSRef unknown{};
    EXPECT_EQ(FSRefToAlias(&unknown, &alias), -43);
    // A handle of three bytes that FSRefToAlias did not make must be refused, although it is a
    // valid handle.
    Handle notAlias = sPSHandle->New(3);
    EXPECT_NE(AliasToFullPath(notAlias, full, sizeof full), 0);
    EXPECT_STREQ(full, "");
    sPSHandle->Dispose(notAlias);
}

TEST_F(Suites, SupportReadersFollowTheItemType)
{
    rgbDocument(720, 360, 144, "Readers");
    int32 id = 0;
    EXPECT_EQ(PIUGetInfo(code("Dcmn"), code("DocI"), &id, nullptr), 0);
    EXPECT_EQ(id, int32(host().target()->id));
    double width = 0;
    DescriptorUnitID unit = 0;
    EXPECT_EQ(PIUGetInfo(code("Dcmn"), code("Wdth"), &width, &unit), 0);
    // 720 pixels at 144 to the inch are 5 inches, which makes 360 at 72 to the inch. The answer is
    // therefore not the pixel count.
    EXPECT_EQ(width, 360);
    EXPECT_EQ(unit, code("#Rlt"));
    // A value with a unit is refused when the caller gives no place for the unit, since the number
    // alone would be ambiguous.
    EXPECT_EQ(PIUGetInfo(code("Dcmn"), code("Wdth"), &width, nullptr), int32(0x5061726D));
    char title[32];
    uint32 size = sizeof title;
    EXPECT_EQ(PIUGetInfoByIndex(1, code("Dcmn"), code("Ttl "), title, &size), 0);
    EXPECT_STREQ(title, "Readers");
    int32 untouched = 5;
    // A result of 0 does not prove that the output was written, so a caller has to set it
    // beforehand.
    EXPECT_EQ(PIUGetInfo(code("Dcmn"), code("FilR"), &untouched, nullptr), 0);
    EXPECT_EQ(untouched, 5);
    PIActionDescriptor whole = nullptr;
    // Key 0 asks for the whole descriptor, which the caller then has to free.
    EXPECT_EQ(PIUGetInfo(code("Dcmn"), 0, &whole, nullptr), 0);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(value(whole).find(code("NmbO")));
    sPSActionDescriptor->Free(whole);
    // Documents are counted from 1, so with one open, index 2 finds nothing.
    EXPECT_EQ(PIUGetInfoByIndex(2, code("Dcmn"), code("Ttl "), title, &size), -1728);
}

TEST_F(Suites, ColoursConvertBetweenSpaces)
{
    const PSColorSpaceSuite1* cs = suite<PSColorSpaceSuite1>(kPSColorSpaceSuite, 1);
    // In these spaces with three components or fewer the values sit at the end and byte 0 is
    // unused; CMYK uses all four. CMYK is stored inverted, 255 meaning no ink, so red is {255, 0,
    // 0, 255}. Hue is scaled to a byte: blue at 240 of 360 degrees becomes 170. In Lab, 128 is the
    // neutral middle of the last two components.
    struct Case {
        ColorSpace from, to;
        Color8 in, out;
    } cases[] = {
        {plugIncolorServicesRGBSpace, plugIncolorServicesCMYKSpace, {0, 255, 0, 0}, {255, 0, 0, 255}},
        {plugIncolorServicesRGBSpace, plugIncolorServicesCMYKSpace, {0, 255, 255, 255}, {255, 255, 255, 255}},
        {plugIncolorServicesRGBSpace, plugIncolorServicesGraySpace, {0, 255, 255, 255}, {0, 0, 0, 255}},
        {plugIncolorServicesRGBSpace, plugIncolorServicesLabSpace, {0, 255, 255, 255}, {0, 255, 128, 128}},
        {plugIncolorServicesRGBSpace, plugIncolorServicesHSBSpace, {0, 0, 0, 255}, {0, 170, 255, 255}},
        {plugIncolorServicesHSLSpace, plugIncolorServicesRGBSpace, {0, 0, 255, 128}, {0, 255, 0, 0}},
        {plugIncolorServicesCMYKSpace, plugIncolorServicesRGBSpace, {255, 255, 255, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Convert8 works in place, so each case converts a copy. The tolerance of 1 below allows
        // for rounding.
        Color8 v;
        std::memcpy(v, c.in, 4);
        ASSERT_EQ(cs->Convert8(c.from, c.to, &v, 1), 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(v[k], c.out[k], 1) << c.from << "->" << c.to << " byte " << k;
    }
    Color8 one{0, 1, 2, 3};
    EXPECT_EQ(cs->Convert8(0, 9, &one, 1), -50);
    EXPECT_EQ(cs->Convert8(0, 2, &one, -1), -50);

    // The 16-bit scale ends at 32768, not 65535. Narrowing maps that to 255, and 16384, half of
    // it, to 127.5, rounded to 128.
    Color16 wide{0, 32768, 0, 16384};
    ASSERT_EQ(cs->Convert16(plugIncolorServicesRGBSpace, plugIncolorServicesRGBSpace, &wide, 1), 0);
    EXPECT_EQ(wide[1], 32768);
    Color8 narrow;
    cs->Convert16to8(&wide, &narrow, 1);
    EXPECT_EQ(narrow[1], 255);
    EXPECT_EQ(narrow[3], 128);

    ColorID colour = nullptr;
    ASSERT_EQ(cs->Make(&colour), 0);
    cs->StuffComponents(colour, plugIncolorServicesRGBSpace, 0, 255, 0, 0);
    uint8 c0, c1, c2, c3;
    cs->ExtractComponents(colour, plugIncolorServicesCMYKSpace, &c0, &c1, &c2, &c3, nullptr);
    EXPECT_EQ(c0, 255); // no cyan ink
    EXPECT_EQ(c1, 0);   // full magenta
    // No picked colour has been set for the host yet, so the picker returns an error. Once one is
    // set below, the same call succeeds.
    EXPECT_EQ(cs->PickColor(&colour, nullptr), -128);
    host().responders().pickedColor = std::array<uint8_t, 3>{1, 2, 3};
    EXPECT_EQ(cs->PickColor(&colour, nullptr), 0);
    cs->ExtractComponents(colour, plugIncolorServicesRGBSpace, &c0, &c1, &c2, &c3, nullptr);
    // The sum of 1, 2 and 3 shows that the picked colour replaced the red stored before, which
    // would give 255.
    EXPECT_EQ(c1 + c2 + c3, 6);
    cs->Delete(&colour);
    EXPECT_EQ(colour, nullptr);
}

} // namespace
} // namespace qelhost::testing
