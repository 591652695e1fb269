/*
 * Writes descriptors through the callback records that plug-ins receive, reads them back and
 * checks the error codes at the edges. A writer token becomes a handle when it is closed, and a
 * reader token is opened on such a handle. The test disposes of the handles itself, since the
 * fixture reports what is left over.
 */
#include "HostFixture.h"

#include "suites/CallbackRecords.h"

#include <cstring>

namespace qelhost::testing {
namespace {

class CallbackRecords : public HostFixture {};

TEST_F(CallbackRecords, TokensWriteAndReadListsOfObjects)
{
    WriteDescriptorProcs* w = writeDescriptorProcs();
    ReadDescriptorProcs* r = readDescriptorProcs();
    HandleProcs* hp = handleProcs();

    PIWriteDescriptor token = w->openWriteDescriptorProc();
    ASSERT_NE(token, nullptr);
    // The count is announced under the list's key before the objects are put under that same key.
    EXPECT_EQ(w->putCountProc(token, code("idxK"), 2), 0);
    for (const char* path : {"/a.idx", "/b.idx"}) {
        PIWriteDescriptor element = w->openWriteDescriptorProc();
        w->putEnumeratedProc(element, code("Cmd "), code("TCmd"), code("Writ"));
        Str255 s;
        // A Str255 starts with its length and has no terminating zero: "/a.idx" is stored as 6 and
        // then six characters.
        s[0] = uint8_t(std::strlen(path));
        std::memcpy(s + 1, path, s[0]);
        w->putStringProc(element, code("Path"), s);
        PIDescriptorHandle eh = nullptr;
        ASSERT_EQ(w->closeWriteDescriptorProc(element, &eh), 0);
        EXPECT_EQ(w->putObjectProc(token, code("idxK"), code("idxS"), eh), 0);
        // The element's handle still belongs to the test after the put. Disposing of it before the
        // outer token closes shows that the list does not depend on it.
        hp->disposeProc(eh);
    }
    PIDescriptorHandle whole = nullptr;
    ASSERT_EQ(w->closeWriteDescriptorProc(token, &whole), 0);

    // The list of expected keys ends with a zero.
    const DescriptorKeyID expected[] = {code("idxK"), 0};
    PIReadDescriptor in = r->openReadDescriptorProc(whole, expected);
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    PIFlags flags = 0;
    // The whole list comes up as one key of list type; its objects are then fetched one by one
    // without another getKeyProc call.
    ASSERT_TRUE(r->getKeyProc(in, &key, &type, &flags));
    EXPECT_EQ(key, code("idxK"));
    EXPECT_EQ(type, code("VlLs"));
    uint32 count = 0;
    EXPECT_EQ(r->getCountProc(in, &count), 0);
    EXPECT_EQ(count, 2u);
    for (const char* path : {"/a.idx", "/b.idx"}) {
        DescriptorClassID cls = 0;
        PIDescriptorHandle eh = nullptr;
        ASSERT_EQ(r->getObjectProc(in, &cls, &eh), 0);
        EXPECT_EQ(cls, code("idxS"));
        PIReadDescriptor element = r->openReadDescriptorProc(eh, nullptr);
        // Zeroed, so a missing path shows up as an empty text. The loop passes over the "Cmd " key
        // without reading its value.
        Str255 s{};
        while (r->getKeyProc(element, &key, &type, &flags)) {
            if (key == code("Path")) {
                EXPECT_EQ(r->getStringProc(element, &s), 0);
            }
        }
        EXPECT_EQ(std::string(reinterpret_cast<char*>(s) + 1, s[0]), path);
        EXPECT_EQ(r->closeReadDescriptorProc(element), 0);
        hp->disposeProc(eh);
    }
    PIDescriptorHandle none = nullptr;
    // Both objects are used up, so a third fetch fails, and no further key follows the list.
    EXPECT_EQ(r->getObjectProc(in, nullptr, &none), -1701);
    EXPECT_FALSE(r->getKeyProc(in, &key, &type, &flags));
    EXPECT_EQ(r->closeReadDescriptorProc(in), 0);

    // An expected key that is not there: -1715 at close, which callers tolerate.
    const DescriptorKeyID more[] = {code("idxK"), code("Usng"), 0};
    in = r->openReadDescriptorProc(whole, more);
    EXPECT_EQ(r->closeReadDescriptorProc(in), -1715);
    // Closing a reader leaves its handle usable, which is why one handle served two readers and is
    // disposed of once.
    hp->disposeProc(whole);
}

TEST_F(CallbackRecords, RecordsCarryTheirVersionAndCount)
{
    EXPECT_EQ(handleProcs()->handleProcsVersion, 1);
    EXPECT_EQ(handleProcs()->numHandleProcs, 8);
    EXPECT_EQ(bufferProcs()->bufferProcsVersion, 2);
    EXPECT_EQ(bufferProcs()->numBufferProcs, 5);
    EXPECT_EQ(resourceProcs()->resourceProcsVersion, 3);
    EXPECT_EQ(resourceProcs()->numResourceProcs, 4);

    BufferID id = 0;
    ASSERT_EQ(bufferProcs()->allocateProc(100, &id), 0);
    char* p = bufferProcs()->lockProc(id, 0);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, 100);
    bufferProcs()->unlockProc(id);
    bufferProcs()->freeProc(id);
    // A freed buffer cannot be locked again: the call answers null and the host notes one misuse.
    // Declaring it below makes TearDown accept exactly that one.
    EXPECT_EQ(bufferProcs()->lockProc(id, 0), nullptr);
    expectMisuse(1);
}

} // namespace
} // namespace qelhost::testing
