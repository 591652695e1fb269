// The callers of the repeat-pixels plug-in and of the repeat watcher: what
// each request carries and in which order, what each answer gives, the
// alert shown once for a refused pixel request, the busy flags and the
// watcher's printed line.
#include "HostFixture.h"
#include "ScriptedService.h"

#include "RepeatPixelsHelperCaller.h"
#include "RepeatWatchCaller.h"
#include "TvexErrorMessage.h"
#include "ULiveObjects.h"

#include "CStProgress.h"
#include "qelRapport.h"

#include <cstring>

namespace qelhost::testing {
namespace {

// The alerts captured so far. The list lives as long as the program, so SetUp clears it to keep
// one test's alerts out of the next.
std::vector<std::string>& Shown()
{
    static std::vector<std::string> shown;
    return shown;
}

void Capture(const std::string& text)
{
    Shown().push_back(text);
}

class RapportCallers : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        Shown().clear();
        // Alerts go to the list instead of the screen; TearDown takes the procedure out again.
        SetTvexErrorAlertProc(Capture);
        qelRapp_ResetVRapport(&tile, 40, 30, 1000);
    }
    void TearDown() override
    {
        SetTvexErrorAlertProc(nullptr);
        HostFixture::TearDown();
    }
    // Gives the keys in the order the descriptor holds them, so comparing the lists checks the
    // order of the puts too.
    static std::vector<std::string> keys(const Descriptor& d)
    {
        std::vector<std::string> out;
        for (const auto& [key, item] : d.items)
            out.push_back(fourCCText(key));
        return out;
    }
    // Undoes the address conversion: the float key's 64 bits are copied back into an integer.
    // std::get throws if the key holds another type, which fails the test. The array of 5 is four
    // characters and the terminator.
    static uint64_t bitsOf(const Descriptor& d, const char (&key)[5])
    {
        const double v = std::get<double>(d.find(FourCC(key))->value);
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    int pixels(uint32_t command, const VPoint& offset, CStProgress* progress = nullptr)
    {
        // The channel masks are fixed at 1 to 5, so each can be recognised under its key.
        return RepeatPixelsHelperCaller::CallRdWrRappPix(command, &tile, offset, true, 1, 2, 3, 4, 5,
                                                         progress);
    }
    qelTypes::TVRapportInfo tile{};
};

TEST_F(RapportCallers, PixelRequestsCarryTheirKeysInOrderWithTheRecordLent)
{
    ScriptedService service(host(), RepeatPixelsHelperCaller::kEventString);
    CStProgress progress;
    bool lentDuringCall = false;
    // Runs while the request is being played, the time in which the service may use the addresses
    // it was sent.
    service.during = [&] {
        lentDuringCall = ULiveObjects::Holds(ULiveObjects::kRepeatTile, &tile, sizeof tile) &&
                         ULiveObjects::Holds(ULiveObjects::kProgress, &progress, 1);
    };
    ASSERT_EQ(pixels(FourCC("RpNO"), VPoint{5, -3}, &progress), 0);
    EXPECT_TRUE(lentDuringCall);
    // Lent for the call only: afterwards the address names nothing again.
    EXPECT_FALSE(ULiveObjects::Holds(ULiveObjects::kRepeatTile, &tile, sizeof tile));
    // This overload names one channel instead of giving masks, and here it carries no progress
    // object.
    ASSERT_EQ(RepeatPixelsHelperCaller::CallRdWrRappPix(FourCC("RpYO"), &tile, VPoint{0, 7}, false, "Alpha 1",
                                                        nullptr),
              0);
    ASSERT_EQ(service.requests.size(), 2u);

    const Descriptor& masks = service.requests[0];
    EXPECT_EQ(keys(masks), (std::vector<std::string>{"Cmd ", "Rapp", "Prgs", "Ofst", "DOrg", "CMCm", "CMLM",
                                                     "CMTr", "CMAC", "CMSl"}));
    EXPECT_EQ(*masks.find(FourCC("Cmd ")), Item::enumerated(FourCC("TCmd"), FourCC("RpNO")));
    EXPECT_EQ(bitsOf(masks, "Rapp"), uint64_t(uintptr_t(&tile)));
    EXPECT_EQ(bitsOf(masks, "Prgs"), uint64_t(uintptr_t(&progress)));
    const ObjectValue* offset = masks.object(FourCC("Ofst"));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->cls, FourCC("Rctn"));
    EXPECT_EQ(keys(*offset->descriptor), (std::vector<std::string>{"Hrzn", "Vrtc"}));
    // VPoint holds vertical before horizontal, so {5, -3} must arrive as 'Hrzn' -3 and 'Vrtc' 5.
    EXPECT_EQ(offset->descriptor->integer(FourCC("Hrzn")), -3);
    EXPECT_EQ(offset->descriptor->integer(FourCC("Vrtc")), 5);
    EXPECT_EQ(masks.boolean(FourCC("DOrg")), true);
    const char* const maskKeys[] = {"CMCm", "CMLM", "CMTr", "CMAC", "CMSl"};
    // The masks were passed as 1 to 5 in the order of this list, so key i must hold i + 1; two
    // swapped masks would fail.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::get<int64_t>(masks.find(code(maskKeys[i]))->value), i + 1) << maskKeys[i];

    const Descriptor& named = service.requests[1];
    EXPECT_EQ(keys(named), (std::vector<std::string>{"Cmd ", "Rapp", "Prgs", "Ofst", "DOrg", "ChnN"}));
    // A null progress pointer does not drop the key; it travels as a float whose bits are all
    // zero.
    EXPECT_EQ(bitsOf(named, "Prgs"), 0u);
    EXPECT_EQ(named.text(FourCC("ChnN")), "Alpha 1");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(RapportCallers, PixelAnswersGiveTheResultAndOneAlertForARefusal)
{
    using A = ScriptedService::Answer;
    struct Case {
        const char* what;
        A answer;
        const char* code;
        std::optional<std::string> message;
        int result;
        size_t alerts;
    };
    // An alert needs a message in the reply. A refusal without one and a failed play both give -1
    // silently, while a play without a reply counts as done.
    const Case cases[] = {
        {"done", A::Code, "OK  ", std::nullopt, 0, 0},
        {"no reply", A::NoReply, "", std::nullopt, 0, 0},
        {"no channels", A::Code, "NoTC", std::string("No channel"), -1, 1},
        {"unknown command", A::Code, "Unkn", std::string("Unknown command"), -1, 1},
        {"refused without message", A::Code, "Unkn", std::nullopt, -1, 0},
        {"failed play", A::FailPlay, "", std::nullopt, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown().clear();
        // A new service for each case, so no answer or request carries over from the one before.
        ScriptedService service(host(), RepeatPixelsHelperCaller::kEventString);
        service.answer = c.answer;
        service.code = c.code;
        service.message = c.message;
        EXPECT_EQ(pixels(FourCC("RpYO"), VPoint{1, 1}), c.result);
        ASSERT_EQ(Shown().size(), c.alerts);
        if (c.alerts) {
            // The alert is the message, a carriage return, then the callee's name and version, as
            // in 'No channel', '\r', 'RepeatPixelsHelper 8.5'.
            EXPECT_EQ(Shown()[0], *c.message + "\rRepeatPixelsHelper 8.5");
        }
        // Checked after every kind of answer, since a flag left up would make the next case return
        // -36.
        EXPECT_FALSE(RepeatPixelsHelperCaller::mBusy);
    }
}

TEST_F(RapportCallers, ACallInsideACallIsRefusedAndTheFlagsStayApart)
{
    ScriptedService pixelsService(host(), RepeatPixelsHelperCaller::kEventString);
    ScriptedService watcher(host(), "Tvex Qz Rapport Monitor");
    // The starting values differ from the results expected below, so a callback that never ran
    // would be noticed.
    int inner = 0, watch = 1;
    pixelsService.during = [&] {
        // The inner call is refused before anything is sent, so it cannot start this callback
        // again, and the service sees one request. The watcher's call has a flag of its own and
        // goes through.
        inner = pixels(FourCC("RpNO"), VPoint{2, 2});
        watch = RepeatWatchCaller::CallRepeatWatch(FourCC("Writ"), "Tvex Qz Rapport Monitor", "<object/>");
    };
    EXPECT_EQ(pixels(FourCC("RpNO"), VPoint{1, 1}), 0);
    EXPECT_EQ(inner, -36);
    EXPECT_EQ(watch, 0);
    EXPECT_EQ(pixelsService.requests.size(), 1u);
    EXPECT_FALSE(RepeatPixelsHelperCaller::mBusy);

    int innerWatch = 0;
    // Set only now, so the watcher's call inside the pixel request above ran without nesting.
    watcher.during = [&] {
        innerWatch = RepeatWatchCaller::CallRepeatWatch(FourCC("Writ"), "Tvex Qz Rapport Monitor", "");
    };
    EXPECT_EQ(RepeatWatchCaller::CallRepeatWatch(FourCC("Writ"), "Tvex Qz Rapport Monitor", "x"), 0);
    EXPECT_EQ(innerWatch, -36);
    EXPECT_FALSE(RepeatWatchCaller::mBusy);
}

TEST_F(RapportCallers, TheWatcherGetsTheReportAndAFailurePrintsItsMessageLiterally)
{
    std::string event;
    // The event name is both returned and left in the string, which the blocks below use to
    // register the service and to call it.
    EXPECT_EQ(VendorGetRepeatWatchUniqueString(event), "Tvex Qz Rapport Monitor");
    {
        ScriptedService watcher(host(), event);
        watcher.answer = ScriptedService::Answer::Code;
        watcher.code = "Unkn"; // the reply is not read
        EXPECT_EQ(RepeatWatchCaller::CallRepeatWatch(FourCC("Writ"), event.c_str(), "<object>1</object>"), 0);
        ASSERT_EQ(watcher.requests.size(), 1u);
        EXPECT_EQ(keys(watcher.requests[0]), (std::vector<std::string>{"Cmd ", "XRap"}));
        EXPECT_EQ(*watcher.requests[0].find(FourCC("Cmd ")),
                  Item::enumerated(FourCC("TCmd"), FourCC("Writ")));
        EXPECT_EQ(watcher.requests[0].text(FourCC("XRap")), "<object>1</object>");
    }
    {
        ScriptedService watcher(host(), event);
        // The play fails but leaves a reply with a message. Its percent signs must come out
        // unchanged; used as a printf format, '%s' and '%n' would look for arguments that are not
        // there.
        watcher.answer = ScriptedService::Answer::FailPlayWithReply;
        watcher.message = "100% %s %n done";
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RepeatWatchCaller::CallRepeatWatch(FourCC("Writ"), event.c_str(), "<object/>"), -1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "100% %s %n done\rTvex Qz Rapport Monitor\n");
    }
    // No watcher installed: -1 and nothing printed.
    ::testing::internal::CaptureStdout();
    // With no service under this name the play fails without a reply, so there is no message to
    // print.
    EXPECT_EQ(RepeatWatchCaller::CallRepeatWatch(FourCC("Writ"), "Tvex Nobody", "<object/>"), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // The watcher's failures go to standard output, never to the alert procedure.
    EXPECT_TRUE(Shown().empty());
}

} // namespace
} // namespace qelhost::testing
