// The resources service, played as the callers play it against the
// shipped ResourcesHelper bundle: one table of plays, their replies and the
// document afterwards.

#include "HiddenFilterTesting.h"

#include "CList.h"
#include "CNewDataController.h"
#include "ResourceBlocks.h"
#include "ULiveObjects.h"

#include <functional>

using namespace qelhost;
using namespace qelhost::testing;

namespace {

constexpr const char* kEvent = "TvexRdWrResources_UniqueString";
// The type under which the design's three resources are stored. Plays that use another type, such
// as the one counting "None", find no resources.
constexpr int32_t kType = int32_t(FourCC("Tst1"));

// What a caller lends for one play: a 64-bit variable and a handle list.
struct Lent {
    // Its address is what the plays pass as "Pntr". Depending on the command it holds a handle to
    // write, a handle read back or a plain count.
    Handle slot = nullptr;
    TLiveObject liveSlot{ULiveObjects::kVariable64, &slot, sizeof slot};
    // Declared ahead of the two lists because both are built on its address. Members are destroyed
    // in reverse order, so it also outlives them.
    CNewDataController memory;
    CList list{&memory, sizeof(Handle)};
    TLiveObject liveList{ULiveObjects::kHandleList, &list, sizeof list};
    // Lent under the same kind as the handle list but with one-byte items, so a play given this
    // list differs from a good one in item size alone.
    CList bytes{&memory, 1};
    TLiveObject liveBytes{ULiveObjects::kHandleList, &bytes, sizeof bytes};
    // Reads the variable as the number "Cont" stores there, by copying its bytes instead of
    // converting a pointer. This needs a Handle of at least 8 bytes.
    int64_t count() const
    {
        int64_t n = 0;
        std::memcpy(&n, &slot, sizeof n);
        return n;
    }
};

class ResourcesHelper : public hiddentest::HiddenFilterTest {
public:
    // Resource indices in the plays count from 1, so 2 names "two". The three keep the order they
    // are added in, which the expected lists rely on.
    Document& design()
    {
        Document& doc = rgbDocument(4, 4);
        for (const char* bytes : {"one", "two", "three"})
            addResource(host(), doc, uint32_t(kType), bytes);
        // The explicit length keeps the zero byte and the "!" after it. Without it the string
        // would end after 13 bytes, and a copy that stops at a zero would go unnoticed.
        doc.icc = std::string("profile bytes\0!", 15);
        return doc;
    }
    const PSHandleSuite2* handles() { return suite<PSHandleSuite2>(kPSHandleSuite, kPSHandleSuiteVersion2); }
    // The caller owns the result and must dispose of it. The bytes go in without a terminating
    // zero, so the handle's size is the text's length.
    Handle newHandle(const std::string& bytes)
    {
        Handle h = handles()->New(int32(bytes.size()));
        std::memcpy(handles()->Lock(h, 0), bytes.data(), bytes.size());
        handles()->Unlock(h);
        return h;
    }
    // Takes the length from the handle, so embedded zeros survive, and copies the bytes out before
    // unlocking. The handle stays the caller's.
    std::string bytesOf(Handle h)
    {
        const int32 n = handles()->GetSize(h);
        std::string s(handles()->Lock(h, 0), size_t(n));
        handles()->Unlock(h);
        return s;
    }
    static Desc request(const char* cmd) { return Desc().e("Cmd ", "TCmd", cmd); }
    // "Cont" answers the same total whatever index is passed, and "Writ" with index 7 still
    // appends after the third resource.
    static Desc variable(const char* cmd, Lent& lent, int32_t index)
    {
        return request(cmd).ptr("Pntr", &lent.slot).i("RsTp", kType).i("RsId", index);
    }
    // Lends the list object itself, not the variable. For "RdLs" an index of 0 means all resources
    // of the type, and 3 means just the third.
    static Desc listed(const char* cmd, Lent& lent, int32_t index)
    {
        return request(cmd).ptr("Pntr", &lent.list).i("RsTp", kType).i("RsId", index).i("RsId", index);
    }
    std::vector<std::string> stored(const Document& doc) { return resourcesOf(doc, uint32_t(kType)); }
};

TEST_F(ResourcesHelper, EveryPlayAnswersAndLeavesTheDocumentAlike)
{
    using Strings = std::vector<std::string>;
    const Strings all{"one", "two", "three"};
    struct Play {
        const char* name;
        std::function<Desc(Lent&)> request;
        const char* reply; // "fail": the play fails and answers nothing
        Strings after;
        // Runs after the reply and the document are compared, while the lent objects and the
        // caller's handle still exist. Empty where those two comparisons say enough.
        std::function<void(ResourcesHelper&, Lent&)> check;
    };
    const std::vector<Play> plays = {
        {"no command", [](Lent&) { return Desc().i("RsTp", kType); }, "NoCd", all, {}},
        {"unknown command read before any key", [](Lent&) { return request("Xyzw"); }, "Unkn", all, {}},
        {"Cont counts", [](Lent& l) { return variable("Cont", l, 0); }, "OK  ", all,
         [](ResourcesHelper&, Lent& l) { EXPECT_EQ(l.count(), 3); }},
        {"Cont of a type without resources stores 0",
         [](Lent& l) { return request("Cont").ptr("Pntr", &l.slot).i("RsTp", int32_t(FourCC("None"))); },
         "OK  ", all, [](ResourcesHelper&, Lent& l) { EXPECT_EQ(l.count(), 0); }},
        {"Cont without Pntr", [](Lent&) { return request("Cont").i("RsTp", kType); }, "NoPt", all, {}},
        {"a null Pntr",
         [](Lent&) { return request("Read").ptr("Pntr", nullptr).i("RsTp", kType).i("RsId", 1); },
         "NoPt",
         all,
         {}},
        {"Read without RsTp leaves RsId unread",
         [](Lent& l) { return request("Read").ptr("Pntr", &l.slot); },
         "NoCT",
         all,
         {}},
        {"Read needs RsId",
         [](Lent& l) { return request("Read").ptr("Pntr", &l.slot).i("RsTp", kType); },
         "NoCT",
         all,
         {}},
        {"Read the second", [](Lent& l) { return variable("Read", l, 2); }, "OK  ", all,
         [](ResourcesHelper& t, Lent& l) { EXPECT_EQ(t.bytesOf(l.slot), "two"); }},
        {"Read a missing index stores null", [](Lent& l) { return variable("Read", l, 9); }, "OK  ", all,
         [](ResourcesHelper&, Lent& l) { EXPECT_EQ(l.slot, nullptr); }},
        {"Writ appends",
         [](Lent& l) { return variable("Writ", l, 7); },
         "OK  ",
         Strings{"one", "two", "three", "four"},
         {}},
        {"Clen without RsId removes every one",
         [](Lent&) { return request("Clen").i("RsTp", kType); },
         "OK  ",
         Strings{},
         {}},
        {"Clen 2 removes the second",
         [](Lent&) { return request("Clen").i("RsTp", kType).i("RsId", 2); },
         "OK  ",
         Strings{"one", "three"},
         {}},
        {"RdLs 0 reads all", [](Lent& l) { return listed("RdLs", l, 0); }, "OK  ", all,
         [](ResourcesHelper& t, Lent& l) {
             ASSERT_EQ(l.list.CountItems(), 4); // the caller's item, then the three
             // Starts at 1 because item 0 is still the caller's "four": reading appends to the
             // list. Item 2 is thus compared with entry 1, "two".
             for (int i = 1; i < 4; ++i) {
                 Handle h = nullptr;
                 l.list.GetItem(i, &h);
                 EXPECT_EQ(t.bytesOf(h), (Strings{"one", "two", "three"}[size_t(i - 1)]));
             }
         }},
        {"RdLs 3 reads the third", [](Lent& l) { return listed("RdLs", l, 3); }, "OK  ", all,
         [](ResourcesHelper&, Lent& l) { EXPECT_EQ(l.list.CountItems(), 2); }},
        {"RdLs into a list of other items",
         [](Lent& l) {
             return request("RdLs").ptr("Pntr", &l.bytes).i("RsTp", kType).i("RsId", 0).i("RsId", 0);
         },
         "fail",
         all,
         {}},
        {"WrLs 0 writes the whole list in order",
         [](Lent& l) { return listed("WrLs", l, 0); },
         "OK  ",
         Strings{"one", "two", "three", "four"},
         {}},
        {"RdLs into a 64-bit variable",
         [](Lent& l) {
             // A lent address, but of the wrong kind: the command wants a list and gets the
             // variable.
             return request("RdLs").ptr("Pntr", &l.slot).i("RsTp", kType).i("RsId", 0).i("RsId", 0);
         },
         "fail",
         all,
         {}},
        {"Cont into loose memory",
         [](Lent& l) {
             // One byte into the variable, so the address is not the start of anything lent,
             // although it lies inside lent memory.
             return request("Cont").ptr("Pntr", reinterpret_cast<char*>(&l.slot) + 1).i("RsTp", kType);
         },
         "fail",
         all,
         {}},
        {"RdIC copies the profile", [](Lent& l) { return request("RdIC").ptr("Pntr", &l.slot); }, "OK  ", all,
         [](ResourcesHelper& t, Lent& l) {
             ASSERT_NE(l.slot, nullptr);
             // The variable held "four" before the play, so it is this comparison, not the null
             // test, that shows a new handle was stored. That handle belongs to the caller, hence
             // the disposal here.
             EXPECT_EQ(t.bytesOf(l.slot), std::string("profile bytes\0!", 15));
             t.handles()->Dispose(l.slot);
         }},
    };
    for (const Play& play : plays) {
        SCOPED_TRACE(play.name);
        // A new document for each play, so that one which appends or removes cannot change what
        // the next one expects.
        Document& doc = design();
        Lent lent;
        // The caller's handle to write, in its variable and as its list's one item.
        Handle four = newHandle("four");
        lent.slot = four;
        lent.list.AddItems(&four, 1);
        const std::string reply = replyOf(kEvent, play.request(lent));
        // The table's "fail" becomes replyOf's "failed". The std::string makes this a comparison
        // of text, not of pointers.
        EXPECT_EQ(reply, play.reply == std::string("fail") ? "failed" : play.reply);
        EXPECT_EQ(stored(doc), play.after);
        if (play.check)
            play.check(*this, lent);
        // Disposed through the local, since the play may have overwritten the variable: "Cont"
        // leaves the number 3 there and a missing index leaves null.
        handles()->Dispose(four);
    }
}

TEST_F(ResourcesHelper, ARefusedAddAnswersNothing)
{
    Document& doc = design();
    Lent lent;
    lent.slot = newHandle("four");
    lent.list.AddItems(&lent.slot, 1);
    // Stays in force until reset, so it covers both the single write and the list write below.
    host().refuseResourceAdd = -34;
    EXPECT_EQ(replyOf(kEvent, variable("Writ", lent, 1)), "failed");
    EXPECT_EQ(replyOf(kEvent, listed("WrLs", lent, 0)), "failed");
    host().refuseResourceAdd.reset();
    // Neither refused write may leave a trace, so one comparison after both is enough.
    EXPECT_EQ(stored(doc), (std::vector<std::string>{"one", "two", "three"}));
    handles()->Dispose(lent.slot);
}

TEST_F(ResourcesHelper, AnyFailingSuiteCallLeavesNoReply)
{
    design();
    Lent lent;
    lent.slot = newHandle("four");
    DescriptorEventID event = 0;
    // Resolved before the loop, so this call is not among those made to fail.
    ASSERT_EQ(control()->StringIDToTypeID(kEvent, &event), 0);
    // Fail each counted suite call inside the play in turn, until none is left.
    for (uint64_t k = 1;; ++k) {
        SCOPED_TRACE(k);
        // Built before the failure is armed, which keeps its own suite calls out of the count.
        PIActionDescriptor request = make(variable("Writ", lent, 1));
        PIActionDescriptor reply = nullptr;
        host().failCall = {k, -108, false};
        // Played directly instead of through replyOf, to keep the armed stretch down to the play
        // itself.
        const OSErr result = control()->Play(&reply, event, request, 2);
        const bool fired = host().failCall.fired;
        // Disarmed before the reply is read and freed, as those steps use suites too. Whether the
        // failure fired has to be saved first, because this clears it.
        host().failCall = {};
        const bool answered = reply && value(reply).find(FourCC("Rslt"));
        if (reply)
            desc()->Free(reply);
        desc()->Free(request);
        // Nothing fired, so k has passed the play's last counted call. With five such calls, k
        // from 1 to 5 must fail and k = 6 must succeed and end the loop.
        if (!fired) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(answered);
            break;
        }
        EXPECT_NE(result, 0);
        EXPECT_FALSE(answered);
    }
    handles()->Dispose(lent.slot);
}

TEST_F(ResourcesHelper, AMissingResourceSuiteFailsTheBundlesPlay)
{
    design();
    Lent lent;
    host().refuseSuite = kPSResourceSuite;
    // The play itself must fail here, unlike a missing key, which is answered with a code such as
    // "NoPt".
    EXPECT_EQ(replyOf(kEvent, variable("Cont", lent, 0)), "failed");
    host().refuseSuite.reset();
}

TEST_F(ResourcesHelper, AProfileSizeBeyondItsHandleIsRefused)
{
    design();
    Lent lent;
    host().profileSizeSkew = 1;
    EXPECT_EQ(replyOf(kEvent, request("RdIC").ptr("Pntr", &lent.slot)), "failed");
    host().profileSizeSkew = 0;
    // The variable started as null, so it holds something here only if the play stored a handle
    // before failing.
    if (lent.slot)
        handles()->Dispose(lent.slot);
}

} // namespace
