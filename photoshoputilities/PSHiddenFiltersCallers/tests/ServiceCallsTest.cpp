/*
 * Drives the helper callers against a simulated host and checks the requests they send, the
 * results they return and the alerts they raise. The ServiceCalls tests put a ScriptedService
 * behind an event: it records each request and answers as told, so keys, codes and failures can be
 * examined without the real work. The ResourcesService tests leave the fixture's own service in
 * place and look at what it did to the document. Alerts land in one shared list, so a test that
 * makes several calls has to empty it between them if it wants to count per call.
 */
#include "HostFixture.h"
#include "ScriptedService.h"

#include "ChannelPixelsHelperCaller.h"
#include "ResourcesHelperCaller.h"
#include "ULiveObjects.h"
#include "TvexErrorMessage.h"
#include "TvexPRLCaller.h"

#include "CList.h"
#include "CNewDataController.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qelhost::testing {
namespace {

// CaptureAlert receives nothing but the text, so the list must be reachable without a fixture
// object. It outlives each test, which is why SetUp empties it.
std::vector<std::string>& Alerts()
{
    static std::vector<std::string> shown;
    return shown;
}

void CaptureAlert(const std::string& text)
{
    Alerts().push_back(text);
}

// The alert handler is state outside the fixture, so it is installed once the host is up and taken
// out before the host goes down. Without the reset in TearDown, a handler set by one test would
// stay in force for the next.
class ServiceCalls : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        Alerts().clear();
        SetTvexErrorAlertProc(CaptureAlert);
    }
    void TearDown() override
    {
        SetTvexErrorAlertProc(nullptr);
        HostFixture::TearDown();
    }
    // Gives the keys in the order in which the descriptor holds them, so comparing the result
    // checks the order as well as the presence of each key.
    static std::vector<std::string> keys(const Descriptor& d)
    {
        std::vector<std::string> out;
        for (const auto& [key, item] : d.items)
            out.push_back(fourCCText(key));
        return out;
    }
    // Pointers travel as the bits of a double, so the bits are compared and not the number: an
    // address may form a NaN, which compares unequal even to itself. The key must be present, and
    // std::get throws if the item holds another type.
    static uint64_t bitsOf(const Descriptor& d, const char (&key)[5])
    {
        const double v = std::get<double>(d.find(FourCC(key))->value);
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    // Checks the type as a side effect: std::get throws unless the item holds a 32-bit integer.
    // The key must be present.
    static int32_t integerOf(const Descriptor& d, const char (&key)[5])
    {
        return std::get<int32_t>(d.find(FourCC(key))->value);
    }
};

TEST_F(ServiceCalls, ResourcesRequestsCarryTheirKeysInOrder)
{
    ScriptedService service(host(), ResourcesHelperCaller::kEventString);
    // A small address is a subnormal double: its bits must pass untouched.
    auto* slot = reinterpret_cast<Handle*>(uintptr_t(0x1230));
    // Five arguments make the single form; the list form below takes a CList and two numbers after
    // the type.
    ASSERT_EQ(ResourcesHelperCaller::CallRdWrResources(FourCC("Read"), slot, FourCC("XCM "), 3, true), 0);
    CNewDataController controller;
    CList list(&controller, sizeof(Handle));
    ASSERT_EQ(ResourcesHelperCaller::CallRdWrResources(FourCC("RdLs"), &list, FourCC("Trap"), 0, 0, true), 0);
    Handle profile = nullptr;
    ASSERT_EQ(ResourcesHelperCaller::CallRdWrICC(FourCC("RdIC"), &profile, true), 0);
    ASSERT_EQ(service.requests.size(), 3u);

    const Descriptor& one = service.requests[0];
    EXPECT_EQ(keys(one), (std::vector<std::string>{"Cmd ", "Pntr", "RsTp", "RsId"}));
    EXPECT_EQ(enumValue(one, "Cmd "), "Read");
    // Compares the whole item, so the enumeration's type 'TCmd' is checked along with its value.
    EXPECT_EQ(*one.find(FourCC("Cmd ")), Item::enumerated(FourCC("TCmd"), FourCC("Read")));
    EXPECT_EQ(bitsOf(one, "Pntr"), 0x1230u);
    // 0x1230 lies below 2 to the 52nd, so the exponent field of the double is zero. Arithmetic in
    // a mode that flushes subnormals to zero would lose such an address, which is why it may only
    // be copied.
    EXPECT_EQ(std::fpclassify(std::get<double>(one.find(FourCC("Pntr"))->value)), FP_SUBNORMAL);
    // The type goes out with its bytes reversed: 'XCM ' is 58 43 4D 20 and arrives as 20 4D 43 58.
    // In the same way 'Trap' arrives as 'parT' in the next request.
    EXPECT_EQ(uint32_t(integerOf(one, "RsTp")), 0x204D4358u); // bytes 20 4D 43 58
    EXPECT_EQ(integerOf(one, "RsId"), 3);

    const Descriptor& many = service.requests[1];
    // The second 'RsId' replaces the first in the host's descriptor.
    EXPECT_EQ(keys(many), (std::vector<std::string>{"Cmd ", "Pntr", "RsTp", "RsId"}));
    // The pointer is that of the CList itself, not of its items.
    EXPECT_EQ(bitsOf(many, "Pntr"), uint64_t(uintptr_t(&list)));
    EXPECT_EQ(uint32_t(integerOf(many, "RsTp")), FourCC("parT"));
    EXPECT_EQ(integerOf(many, "RsId"), 0);

    // A profile request names no resource, so neither a type nor an index goes with it.
    const Descriptor& icc = service.requests[2];
    EXPECT_EQ(keys(icc), (std::vector<std::string>{"Cmd ", "Pntr"}));
    EXPECT_EQ(bitsOf(icc, "Pntr"), uint64_t(uintptr_t(&profile)));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(ServiceCalls, PanelRelayPutsOnlyWhatIsGiven)
{
    ScriptedService relay(host(), TvexPRLCaller::kEventString);
    // A relay that sends no reply at all still counts as success, so both calls give 0.
    relay.answer = ScriptedService::Answer::NoReply;
    EXPECT_EQ(TvexPRLCaller::CallTvexPRL(FourCC("Stop")), 0);
    // Five optional arguments yield four keys after 'Cmd ': the null one is left out of the
    // request and not sent as an empty value.
    EXPECT_EQ(TvexPRLCaller::CallTvexPRL(FourCC("Strt"), "evt", 1, "Message", nullptr, "x"), 0);
    ASSERT_EQ(relay.requests.size(), 2u);
    EXPECT_EQ(keys(relay.requests[0]), (std::vector<std::string>{"Cmd "}));
    EXPECT_EQ(enumValue(relay.requests[0], "Cmd "), "Stop");
    EXPECT_EQ(keys(relay.requests[1]), (std::vector<std::string>{"Cmd ", "Type", "Scpe", "ApId", "Data"}));
    EXPECT_EQ(integerOf(relay.requests[1], "Scpe"), 1);
    EXPECT_EQ(relay.requests[1].text(FourCC("ApId")), "Message");
}

TEST_F(ServiceCalls, AnswersGiveTheResultsAndAlertsOfEachCaller)
{
    using A = ScriptedService::Answer;
    // One row scripts the same answer for both callers and gives the result expected from each.
    // They differ in that the resources caller is told whether to alert, while the relay has no
    // such argument.
    struct Case {
        const char* what;
        A answer;
        const char* code;
        bool showError;
        int16 resources; // the resources caller's result
        int16 relay;     // the panel relay's result (always alerting)
        bool alert;      // whether the resources call showed the message
    };
    // The showError flag changes the result as well as the alert. With it on, a missing 'Rslt' and
    // a failed play both give -1; with it off they give -1701 and -128, the second being the
    // failure scripted in the loop. A refusal by code gives -1 either way.
    const Case cases[] = {
        {"done", A::Code, "OK  ", false, 0, 0, false},
        {"no reply", A::NoReply, "OK  ", true, 0, 0, false},
        {"refused, alert", A::Code, "Unkn", true, -1, -1, true},
        // A refused request is a failure even without the alert.
        {"refused, quiet", A::Code, "Unkn", false, -1, -1, false},
        {"no 'Rslt', alert", A::NoResult, "", true, -1, -1, true},
        {"no 'Rslt', quiet", A::NoResult, "", false, -1701, -1, false},
        {"failed play, alert", A::FailPlay, "", true, -1, -1, false},
        {"failed play, quiet", A::FailPlay, "", false, -128, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedService resources(host(), ResourcesHelperCaller::kEventString);
        ScriptedService relay(host(), TvexPRLCaller::kEventString);
        for (ScriptedService* s : {&resources, &relay}) {
            s->answer = c.answer;
            // Rows that do not answer with a code get 'OK  ', so their outcome comes from the kind
            // of answer and not from an empty code.
            s->code = c.answer == A::Code ? c.code : "OK  ";
            s->failure = -128;
            s->message = "Refused";
        }
        // Emptied before each of the two calls, so that each count belongs to one caller.
        Alerts().clear();
        Handle h = nullptr;
        EXPECT_EQ(ResourcesHelperCaller::CallRdWrResources(FourCC("Read"), &h, FourCC("Trap"), 1, c.showError),
                  c.resources);
        // Checked in every row, because a flag left set would make the next row's call fail with
        // -36 whatever its answer.
        EXPECT_FALSE(ResourcesHelperCaller::mBusy);
        EXPECT_EQ(Alerts().size(), c.alert ? 1u : 0u);
        Alerts().clear();
        EXPECT_EQ(TvexPRLCaller::CallTvexPRL(FourCC("Stop")), c.relay);
        EXPECT_FALSE(TvexPRLCaller::mBusy);
        // A failed play leaves no reply, so no message to show.
        const bool relayAlert = c.relay != 0 && c.answer != A::FailPlay;
        EXPECT_EQ(Alerts().size(), relayAlert ? 1u : 0u);
    }
}

TEST_F(ServiceCalls, TheAlertShowsPlainQuotesTheCalleeAndTheVersion)
{
    ScriptedService service(host(), ResourcesHelperCaller::kEventString);
    service.code = "NoTC";
    // D2 and D3 are the curly double quotes in Mac Roman; both must come out as the plain quote in
    // the alert.
    service.message = "No \xD2" "type\xD3 given";
    Handle h = nullptr;
    EXPECT_EQ(ResourcesHelperCaller::CallRdWrResources(FourCC("Read"), &h, FourCC("Trap"), 1, true), -1);
    ASSERT_EQ(Alerts().size(), 1u);
    // The service's text comes first, then a carriage return, then the callee's name and version.
    EXPECT_EQ(Alerts()[0], "No \"type\" given\rResourcesHelper 8.5");
    // Without a message nothing is shown.
    service.message.reset();
    Alerts().clear();
    // The result stays -1: it follows from the code, and the message only decides whether there is
    // something to show.
    EXPECT_EQ(ResourcesHelperCaller::CallRdWrResources(FourCC("Read"), &h, FourCC("Trap"), 1, true), -1);
    EXPECT_TRUE(Alerts().empty());
}

// An alert that cannot be shown (the dialog manager missing, or failing)
// does not lose the service's message: the standard error says so, with it.
TEST_F(ServiceCalls, AMessageWhoseAlertFailsReachesTheStandardError)
{
    struct Failure {
        const char* why;
        TvexErrorAlertProc alert;
    };
    // The two handlers throw unrelated types, a bare int32 and a std::exception, so the caller has
    // to deal with both. The text in why is what must appear on the standard error: the number as
    // "error -1", the exception by its what().
    const Failure failures[] = {
        {"error -1", [](const std::string&) { throw int32(-1); }},
        {"no dialog", [](const std::string&) { throw std::runtime_error("no dialog"); }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.why);
        // Takes the place of the handler from SetUp for the rest of the test; TearDown removes
        // whichever is installed last.
        SetTvexErrorAlertProc(f.alert);
        ScriptedService service(host(), ResourcesHelperCaller::kEventString);
        service.code = "NoTC";
        service.message = "No type given";
        Handle h = nullptr;
        ::testing::internal::CaptureStderr();
        // The capture spans this call alone, and the checks wait until it has ended. The result
        // must still be -1: the handler's exception may not escape the call.
        const int16 result = ResourcesHelperCaller::CallRdWrResources(FourCC("Read"), &h, FourCC("Trap"), 1, true);
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, -1);
        EXPECT_NE(written.find("No type given\rResourcesHelper 8.5"), std::string::npos) << written;
        EXPECT_NE(written.find(f.why), std::string::npos) << written;
    }
}

TEST_F(ServiceCalls, ACallWhileOneRunsIsRefusedAndTheFlagIsCleared)
{
    ScriptedService resources(host(), ResourcesHelperCaller::kEventString);
    ScriptedService relay(host(), TvexPRLCaller::kEventString);
    // Both start at values other than the expected -36 and 0, so the test fails if the nested
    // calls never run.
    int16 inner = 0, other = 1;
    // Runs while the outer request is being served, which is when the caller's busy flag is set.
    resources.during = [&] {
        Handle h = nullptr;
        inner = ResourcesHelperCaller::CallRdWrResources(FourCC("Cont"), &h, FourCC("Trap"), 0, true);
        // Another caller class has a flag of its own.
        other = TvexPRLCaller::CallTvexPRL(FourCC("Stop"));
    };
    Handle h = nullptr;
    // The outer call succeeds although the nested one was refused: the refusal must not disturb
    // the request under way.
    EXPECT_EQ(ResourcesHelperCaller::CallRdWrResources(FourCC("Cont"), &h, FourCC("Trap"), 0, true), 0);
    EXPECT_EQ(inner, -36);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(resources.requests.size(), 1u); // nothing sent for the refused call
    EXPECT_EQ(relay.requests.size(), 1u);
    EXPECT_FALSE(ResourcesHelperCaller::mBusy);
    // Cleared on a failing path too.
    resources.during = nullptr;
    // The failure now comes from the play itself, a path without a reply; the flag has to be
    // cleared there too, or later calls would be refused.
    resources.answer = ScriptedService::Answer::FailPlay;
    EXPECT_NE(ResourcesHelperCaller::CallRdWrResources(FourCC("Cont"), &h, FourCC("Trap"), 0, false), 0);
    EXPECT_FALSE(ResourcesHelperCaller::mBusy);
}

TEST_F(ServiceCalls, ThePresenceTestFollowsTheService)
{
    // The resources service fails requests when no document is open, so one is made before asking
    // whether the service is there.
    rgbDocument(4, 4);
    EXPECT_TRUE(HiddenResourcesIsEnable(nullptr));
    {
        // The block ends the script's life before the event is registered anew below.
        ScriptedService refusing(host(), ResourcesHelperCaller::kEventString);
        refusing.code = "Unkn";
        EXPECT_FALSE(HiddenResourcesIsEnable(nullptr));
    }
    // An empty handler stands for a host without the service. The test must then say no, and, as
    // the last check shows, without an alert in either negative case.
    host().registerService(ResourcesHelperCaller::kEventString, {});
    EXPECT_FALSE(HiddenResourcesIsEnable(nullptr));
    EXPECT_TRUE(Alerts().empty());
}

} // namespace
} // namespace qelhost::testing

namespace qelhost::testing {
namespace {

// Works with the service that the host fixture supplies, so the calls here really change the
// document's resources.
class ResourcesService : public HostFixture {
protected:
    // The handle belongs to the test, which disposes of it once the service has had it.
    Handle bytes(const std::string& b)
    {
        Handle h = sPSHandle->New(int32(b.size()));
        std::memcpy(*h, b.data(), b.size());
        return h;
    }
    // Takes the length from the handle, since resource bytes carry no terminator. A null handle
    // gives a readable marker, so a failed read shows up as a mismatch and not as a crash.
    static std::string text(Handle h) { return h ? std::string(*h, size_t(sPSHandle->GetSize(h))) : "<null>"; }
    static int16 call(const char (&command)[5], Handle* slot, const char (&type)[5], int32 index)
    {
        return ResourcesHelperCaller::CallRdWrResources(FourCC(command), slot, FourCC(type), index, true);
    }
};

TEST_F(ResourcesService, WritesCountsReadsAndCleansByTheSwappedType)
{
    Document& doc = rgbDocument(4, 4);
    const size_t mark = host().journal().mark();
    // Index 0 on a write appends: three writes leave three resources in order. Each handle is
    // disposed of right after its call, so the check below also proves that the document keeps its
    // own bytes.
    for (const char* b : {"one", "two", "three"}) {
        Handle h = bytes(b);
        ASSERT_EQ(call("Writ", &h, "Trap", 0), 0);
        sPSHandle->Dispose(h);
    }
    EXPECT_NE(journalSince(mark).find("{'Cmd ': enum('TCmd','Writ'); 'Pntr': "), std::string::npos);
    EXPECT_EQ(resources(doc, "Trap"), (std::vector<std::string>{"one", "two", "three"}));
    int64_t count = 0;
    // For 'Cont' the slot receives a number instead of a handle, so the variable behind it must be
    // as wide as the slot, 64 bits here.
    ASSERT_EQ(call("Cont", reinterpret_cast<Handle*>(&count), "Trap", 0), 0);
    EXPECT_EQ(count, 3);
    Handle got = nullptr;
    // Indexes count from 1, so 2 reads "two".
    ASSERT_EQ(call("Read", &got, "Trap", 2), 0);
    EXPECT_EQ(text(got), "two"); // the host's: not disposed
    // With three resources stored, index 4 is past the end. That is no error: the call gives 0 and
    // sets the slot to null, replacing the handle from the previous read.
    ASSERT_EQ(call("Read", &got, "Trap", 4), 0);
    EXPECT_EQ(got, nullptr);
    // Removing index 1 moves the others down, so "two" becomes the first. Index 0, used next,
    // removes every resource of the type.
    ASSERT_EQ(call("Clen", nullptr, "Trap", 1), 0);
    EXPECT_EQ(resources(doc, "Trap"), (std::vector<std::string>{"two", "three"}));
    ASSERT_EQ(call("Clen", nullptr, "Trap", 0), 0);
    EXPECT_TRUE(resources(doc, "Trap").empty());
    // Unknown commands are refused.
    EXPECT_EQ(call("Zzzz", &got, "Trap", 0), -1);
}

TEST_F(ResourcesService, ListsAndTheProfile)
{
    Document& doc = rgbDocument(4, 4);
    CNewDataController controller;
    CList out(&controller, sizeof(Handle));
    for (const char* b : {"a", "bb"}) {
        Handle h = bytes(b);
        out.AddItems(&h, 1);
    }
    ASSERT_EQ(ResourcesHelperCaller::CallRdWrResources(FourCC("WrLs"), &out, FourCC("Cols"), 0, 0, true), 0);
    // The list holds handles and not their bytes. Writing does not take them over, so the test
    // disposes of each one; the stored resources must survive that.
    for (int i = 0; i < out.CountItems(); ++i) {
        Handle h = nullptr;
        out.GetItem(i, &h);
        sPSHandle->Dispose(h);
    }
    EXPECT_EQ(resources(doc, "Cols"), (std::vector<std::string>{"a", "bb"}));
    CList in(&controller, sizeof(Handle));
    ASSERT_EQ(ResourcesHelperCaller::CallRdWrResources(FourCC("RdLs"), &in, FourCC("Cols"), 0, 0, true), 0);
    ASSERT_EQ(in.CountItems(), 2);
    Handle second = nullptr;
    // List items count from 0, unlike resource indexes, so this is the second resource.
    in.GetItem(1, &second);
    EXPECT_EQ(text(second), "bb");

    // The slot starts with a handle of the test's own. The read must put a new handle in the slot
    // and leave the old one alone, which is why profile is kept apart and can still be disposed of
    // afterwards.
    Handle profile = bytes("stale");
    Handle slot = profile;
    ASSERT_EQ(ResourcesHelperCaller::CallRdWrICC(FourCC("RdIC"), &slot, true), 0);
    sPSHandle->Dispose(profile);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(text(slot), doc.icc); // the caller's copy
    sPSHandle->Dispose(slot);
    doc.icc.clear();
    // The slot still holds the address just disposed of, so finding null proves that the call
    // wrote to it. A document without a profile is a success with no handle.
    ASSERT_EQ(ResourcesHelperCaller::CallRdWrICC(FourCC("RdIC"), &slot, true), 0);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(ResourcesService, RefusesRequestsWithoutTheirKeysAndRunsOnADocument)
{
    // No document is open yet, so even a count fails.
    EXPECT_NE(ResourcesHelperCaller::CallRdWrResources(FourCC("Cont"), nullptr, FourCC("Trap"), 0, false), 0);
    rgbDocument(2, 2);
    Handle slot = nullptr;
    // The requests below are built by hand and not by the caller, so the test itself declares slot
    // as a live 64-bit variable for as long as they use its address.
    const TLiveObject lent(ULiveObjects::kVariable64, &slot, sizeof slot);
    struct Case {
        Descriptor request;
        const char* code;
    };
    // The rows show the order of the checks. The command is looked at first: 'Zzzz' gives 'Unkn'
    // although it has no pointer or type either. Then comes the pointer, where null counts as
    // missing, and last the type and index, where lacking either one gives 'NoCT'.
    const Case cases[] = {
        {Desc().i("RsTp", 1), "NoCd"},
        {Desc().e("Cmd ", "TCmd", "Read").i("RsTp", 1), "NoPt"},
        {Desc().e("Cmd ", "TCmd", "Read").ptr("Pntr", nullptr).i("RsTp", 1), "NoPt"},
        {Desc().e("Cmd ", "TCmd", "Read").ptr("Pntr", &slot), "NoCT"},
        {Desc().e("Cmd ", "TCmd", "Read").ptr("Pntr", &slot).i("RsTp", 1), "NoCT"},
        {Desc().e("Cmd ", "TCmd", "Zzzz"), "Unkn"},
    };
    for (const Case& c : cases) {
        std::optional<Descriptor> reply;
        // A refused request still plays without error; the refusal is found only in the reply's
        // 'Rslt'.
        EXPECT_EQ(play(ResourcesHelperCaller::kEventString, c.request, 2, &reply), 0);
        ASSERT_TRUE(reply);
        EXPECT_EQ(enumValue(*reply, "Rslt"), c.code);
    }
}

} // namespace
} // namespace qelhost::testing

namespace qelhost::testing {
namespace {

TEST_F(ServiceCalls, ChannelPixelsRequestsCarryTheirKeysInOrder)
{
    ScriptedService service(host(), ChannelPixelsHelperCaller::kEventString);
    // A made-up address: only its bits matter, as a pattern to find again in the request.
    auto* port = reinterpret_cast<CPILayerPort*>(uintptr_t(0x7f00aa001230));
    const VRect from{1, 2, 3, 4}, to{5, 6, 7, 8};
    // The first set has 57 one bits, more than the 53 a double can hold exactly. Sent as a number
    // of that type it would round up to 0x0200000000000000, so the sets have to travel as 64-bit
    // integers.
    const ChannelPixelsHelperCaller::TChannelSets sets{0x01FFFFFFFFFFFFFF, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(ChannelPixelsHelperCaller::CallRdWrChannelPixels(FourCC("Writ"), port, nullptr, nullptr, from, to, false,
                                                               sets, true, nullptr),
              0);
    ASSERT_EQ(ChannelPixelsHelperCaller::CallRdWrChannelPixels(FourCC("Read"), port, nullptr, nullptr, from, to, true,
                                                               "Gold", false, nullptr),
              0);
    ASSERT_EQ(ChannelPixelsHelperCaller::CallInfoChannelPixels(FourCC("Info"), nullptr), 0);
    ASSERT_EQ(service.requests.size(), 3u);
    const std::vector<std::string> common = {"Cmd ", "Pntr", "Rapp", "RapD", "Prgs", "From", "T   ",
                                             "DOrg", "CrCh", "DOff"};
    // The two forms share their first ten keys. Channels given as sets add seven more, while a
    // channel given by name adds only 'ChnN'.
    std::vector<std::string> bySets = common, byName = common;
    for (const char* k : {"CMCm", "CMLM", "CMTr", "CMMC", "CMMT", "CMAC", "CMSl"})
        bySets.push_back(k);
    byName.push_back("ChnN");
    EXPECT_EQ(keys(service.requests[0]), bySets);
    EXPECT_EQ(keys(service.requests[1]), byName);
    EXPECT_EQ(keys(service.requests[2]), (std::vector<std::string>{"Cmd ", "Pntr"}));
    const Descriptor& w = service.requests[0];
    EXPECT_EQ(bitsOf(w, "Pntr"), 0x7f00aa001230u);
    // A null pointer is sent as zero bits under its key, unlike in the panel relay, where a null
    // argument leaves its key out.
    EXPECT_EQ(bitsOf(w, "Rapp"), 0u);
    EXPECT_EQ(std::get<int64_t>(w.find(FourCC("CMCm"))->value), int64_t(0x01FFFFFFFFFFFFFF));
    EXPECT_EQ(std::get<int64_t>(w.find(FourCC("CMSl"))->value), 7);
    const ObjectValue* rect = w.object(FourCC("T   "));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->cls, FourCC("Rctn"));
    EXPECT_EQ(keys(*rect->descriptor), (std::vector<std::string>{"Top ", "Left", "Btom", "Rght"}));
    // The rectangle goes as a nested object, and 8 is the fourth number of to, so the members run
    // top, left, bottom, right.
    EXPECT_EQ(integerOf(*rect->descriptor, "Rght"), 8);
    EXPECT_EQ(w.object(FourCC("DOff"))->cls, FourCC("Pnt "));
    EXPECT_EQ(service.requests[1].text(FourCC("ChnN")), "Gold");
    // Of the two booleans in the second call only the first is true, so this tells 'DOrg' apart
    // from the other.
    EXPECT_EQ(service.requests[1].boolean(FourCC("DOrg")), true);
}

TEST_F(ServiceCalls, ChannelPixelsFailuresAlwaysAlertAndTheFlagIsItsOwn)
{
    ScriptedService pixels(host(), ChannelPixelsHelperCaller::kEventString);
    ScriptedService resources(host(), ResourcesHelperCaller::kEventString);
    pixels.code = "Unkn";
    pixels.message = "Refused";
    int16 inner = 1;
    // While a pixels request runs, a resources call gets through and a second pixels call is
    // refused with -36: the two classes do not share a flag.
    pixels.during = [&] {
        Handle h = nullptr;
        inner = ResourcesHelperCaller::CallRdWrResources(FourCC("Cont"), &h, FourCC("Trap"), 0, false);
        EXPECT_EQ(ChannelPixelsHelperCaller::CallInfoChannelPixels(FourCC("Info"), nullptr), -36);
    };
    // There is no argument to silence this caller.
    EXPECT_EQ(ChannelPixelsHelperCaller::CallInfoChannelPixels(FourCC("Info"), nullptr), -1);
    EXPECT_EQ(inner, 0);
    // One alert in all: it comes from the service's refusal, and the nested call turned away with
    // -36 added none.
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0], "Refused\rChannelPixelsHelper 8.5");
    EXPECT_FALSE(ChannelPixelsHelperCaller::mBusy);
}

} // namespace
} // namespace qelhost::testing
