/*
 * Plays the host's import event silently and turns the palette lists of its reply into three byte
 * tables. CallTvexImport builds the nested request from the inside out, plays it, walks down the
 * reply and passes each list to _parseLUT. The static mBusy is shared by all callers, so a nested
 * call is turned away, and two scope objects clear the flag and free the handles on the way out.
 */
#include "TvexPaletteChannelsCaller.h"

#include "NString.h"
#include "NStringTokenizer.h"
#include "TvexErrorMessage.h"

#include "qelsdk/PIUSuites.h"

#include <cstring>

bool TvexPaletteChannelsCaller::mBusy = false;

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr int32_t kUserCanceled = -128;
constexpr int32_t kParam = 0x5061726D; // 'Parm'

// Clears the busy flag on every way out.
struct BusyScope {
    BusyScope() { TvexPaletteChannelsCaller::mBusy = true; }
    ~BusyScope() { TvexPaletteChannelsCaller::mBusy = false; }
    // A copy would clear the flag at its own end, while the call still runs.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Frees what the call made or received, in any order of failure.
struct Owned {
    PIActionDescriptor item = nullptr, usng = nullptr, event = nullptr, result = nullptr, answer = nullptr,
                       first = nullptr;
    PIActionList list = nullptr, answers = nullptr;
    // The handles start as null, so after an early return only those really obtained are freed.
    ~Owned()
    {
        for (PIActionDescriptor d : {item, usng, event, result, answer, first})
            if (d)
                sPSActionDescriptor->Free(d);
        for (PIActionList l : {list, answers})
            if (l)
                sPSActionList->Free(l);
    }
};

} // namespace

// For "1, 2 ,255,256" the table starts 1, 2, 255, 0 and the result is 4, since 256 & 0xff is 0.
// Tokens after the 256th are ignored, and entries past the returned count keep their old values.
int32_t TvexPaletteChannelsCaller::_parseLUT(const std::string& text, uint8_t table[256])
{
    NStringTokenizer tokens(text, ",", NStringTokenizer::kTrim);
    const int32_t count = int32_t(tokens.Count()) < 256 ? int32_t(tokens.Count()) : 256;
    for (int32_t k = 0; k < count; ++k)
        table[k] = uint8_t(NString(tokens[size_t(k)]).IntValue() & 0xff);
    return count;
}

void TvexPaletteChannelsCaller::ShowReplyMessage(PIActionDescriptor reply)
{
    _TvexErrorMessage(reply, "TvexHiddenIndexedRead", "8.5");
}

int32_t TvexPaletteChannelsCaller::CallTvexImport(uint32_t command, const std::string& path, int32_t& count,
                                                  uint8_t red[256], uint8_t green[256], uint8_t blue[256])
{
    // Tested before BusyScope exists: otherwise this return would clear the flag that belongs to
    // the running call.
    if (mBusy)
        return kBusy;
    BusyScope busy;
    if (!sPSActionDescriptor.get() || !sPSActionList.get() || !sPSActionControl.get())
        return kParam;
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    Owned o;
    int32_t code = d->Make(&o.item);
    // From here on each step runs only while code is 0, so the first failure is the one returned.
    if (code == 0)
        code = d->PutEnumerated(o.item, K("Cmd "), K("TCmd"), command);
    if (code == 0)
        code = d->PutString(o.item, K("Path"), path.c_str());
    if (code == 0)
        code = sPSActionList->Make(&o.list);
    if (code == 0)
        code = sPSActionList->PutObject(o.list, K("idxS"), o.item);
    if (code == 0)
        code = d->Make(&o.usng);
    if (code == 0)
        code = d->PutList(o.usng, K("idxK"), o.list);
    if (code == 0)
        code = d->Make(&o.event);
    if (code == 0)
        code = d->PutObject(o.event, K("Usng"), K("3Idx"), o.usng);
    if (code != 0)
        return code;
    code = sPSActionControl->Play(&o.result, K("Impr"), o.event, plugInDialogSilent);
    if (code == 0 && o.result) {
        DescriptorClassID cls = 0;
        code = d->GetObject(o.result, K("Usng"), &cls, &o.answer);
        if (code == 0)
            code = d->GetList(o.answer, K("idxK"), &o.answers);
        if (code == 0)
            code = sPSActionList->GetObject(o.answers, 0, &cls, &o.first);
        const uint32_t keys[] = {K("RLUT"), K("GLUT"), K("BLUT")};
        uint8_t* tables[] = {red, green, blue};
        // Stops at the first list that fails; tables already filled keep their new values, and
        // count is that of the last list parsed.
        for (int i = 0; i < 3 && code == 0; ++i) {
            char text[256] = {};
            code = d->GetString(o.first, keys[i], text, sizeof text);
            if (code == 0)
                count = _parseLUT(text, tables[i]);
        }
        return code;
    }
    if (code == 0)
        code = kParam; // a play without a reply cannot tell the colours
    // A cancel and these three codes go back without a message. ShowReplyMessage is also reached
    // with a null reply, when a play succeeded without one.
    if (code != kUserCanceled && code != -30000 && code != -30001 && code != -30005)
        ShowReplyMessage(o.result);
    return code;
}
