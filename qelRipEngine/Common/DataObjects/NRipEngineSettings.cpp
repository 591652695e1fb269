// The per-job engine's settings: zoom and the default matrix, the output
// profile and colour engine, proofing, the pages' post transformations and
// size, and messages to one element of the job by a dotted key.

#include "NRipEngine.h"

#include "NRipEngineLogged.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipObject.h"
#include "NRipPage.h"
#include "NRipTransform.h"
#include "QelRipEngineExceptions.h"
#include "TOutputChanges.h"
#include "TProofingInfo.h"

#include <cstdlib>
#include <string>
#include <strings.h>

// The default matrix is restored before the factors are posted, so they are applied to it and not
// on top of an earlier zoom. The same pair goes out twice, first as kZoom and then as kPreprocess.
long NRipEngine::SetZoom(double x, double y)
{
    RestoreDefaultMatrix();
    // Both posts get the address of this local array, which is valid only until SetZoom returns,
    // so a receiver has to copy the factors it wants to keep.
    double factors[2] = {x, y};
    _post(kZoom, factors);
    _post(kPreprocess, factors);
    return 0;
}

void NRipEngine::RestoreDefaultMatrix()
{
    _post(kRestoreDefaultMatrix, nullptr);
    DoPreprocess();
}

long NRipEngine::SetOutputProfile(const NString& filename, const NString& cmm, const NString& space,
                                  const NString& intent, bool blackPoint, bool whiteProof, bool blackProof,
                                  bool hiResPreCalc, bool loResPreCalc, const NString& quality,
                                  bool gamutCheck)
{
    // The fields are filled by position. Neighbouring strings or flags that change places would
    // still compile, so the order here must follow the declaration of TOutputProfileChange.
    TOutputProfileChange change{filename,   cmm,          space,        intent,  blackPoint, whiteProof,
                                blackProof, hiResPreCalc, loResPreCalc, quality, gamutCheck};
    _post(kOutputProfile, &change);
    Empty();
    return 0;
}

long NRipEngine::SetOutputRipCMM(const NString& engine, const NString& fileName, const NString& curve,
                                 unsigned long flags)
{
    TOutputRipCMMChange change{engine, fileName, curve, flags};
    _post(kOutputRipCMM, &change);
    Empty();
    return 0;
}

void NRipEngine::SetProofing(const TProofingInfo& proofing)
{
    logged<int>("SetProofing", "SetProofingProfile error: Unknown", -1, [&] {
        // The cast is there because the post takes a pointer to non-const data; the caller's
        // object itself is passed, so receivers must only read it.
        _post(kProofingProfile, const_cast<TProofingInfo*>(&proofing));
        Empty();
        return 0;
    });
}

namespace {

// The shared walk of the page settings: preprocess, check the page, apply
// `step` to one page or to every page (-1), then mark the engine.
template <class Step>
int eachPage(NRipEngine& engine, const std::vector<re_PAGE>& pages, int page, const char* what, Step step)
{
    // `pages` refers to the engine's own list, so the tests below see that list as the
    // preprocessing leaves it.
    engine.PreprocessOrRaise(std::string(what) + " Can't do the job pre-process");
    if (page < -1 || pages.empty())
        return -1;
    // The sign is tested before the conversion to size_t, which would turn -1 into a huge index.
    // With three pages, -1 walks 0 to 2, 2 walks that page alone, and 3 answers -1.
    if (page >= 0 && size_t(page) >= pages.size())
        return -1;
    const size_t first = page < 0 ? 0 : size_t(page);
    const size_t last = page < 0 ? pages.size() : first + 1;
    for (size_t i = first; i < last; ++i) {
        if (!pages[i].page)
            throw QelRuntimeException(std::string(what) + " Page not found", 0);
        // The first non-zero answer ends the walk: pages already done keep their change, and the
        // closing DoPreprocess is not reached.
        if (step(*pages[i].page) != 0)
            return -1;
    }
    engine.DoPreprocess();
    return 0;
}

} // namespace

int NRipEngine::SetPagePostTransforms(int page, const NString& transformations)
{
    return logged<int>("SetPagePostTransforms", "AddTransform error: Unknown", -1, [&] {
        return eachPage(*this, _pages, page, "RipEngine post transformations error.", [&](NRipPage& target) {
            // The lambda supplies the 0 itself, so setting the transformations cannot stop the
            // walk except by an exception.
            target.SetPostTransforms(transformations);
            return 0;
        });
    });
}

int NRipEngine::ResizePage(int page, const NString& width, const NString& height, unsigned long flags)
{
    return logged<int>("ResizePage", "ResizePage error: Unknown", -1, [&] {
        return eachPage(*this, _pages, page, "RipEngine resize page error.",
                        [&](NRipPage& target) { return target.Resize(width, height, flags); });
    });
}

int NRipEngine::SendMessage(const char* message, const char* key, const char* value)
{
    return logged<int>("SendMessage", "Unkwown", -1, [&] {
        if (!_job)
            throw QelRuntimeException("RipEngine send message error. Trying to send message an invalid job", 0);
        // Null arguments become empty texts here because the walk builds a std::string from the
        // key, which must not be null.
        return _sendMessageByKey(_job, message ? message : "", key ? key : "", value ? value : "");
    });
}

int NRipEngine::_sendMessageByKey(NRipBaseObject* element, const char* message, const char* key,
                                  const char* value)
{
    const std::string whole = key;
    const size_t dot = whole.find('.');
    const std::string head = whole.substr(0, dot);
    const std::string rest = dot == std::string::npos ? std::string() : whole.substr(dot + 1);
    const size_t at = head.find('@');
    const std::string name = head.substr(0, at);
    // A selector without "@" passes -1 as its index to the lookup.
    const int index = at == std::string::npos ? -1 : int(NString(head.substr(at + 1).c_str()).IntValue());
    const auto named = [&](const char* word) { return ::strcasecmp(name.c_str(), word) == 0; };
    NRipBaseObject* next = nullptr;
    if (named("Page")) {
        // A selector works only on its own kind of element. "Object" sent to the job, or an index
        // that finds nothing, answers 0 and no message is sent.
        auto* job = dynamic_cast<NRipJob*>(element);
        if (!job || !(next = job->LayoutAddr()->PageAddr(index, 1)))
            return 0;
    } else if (named("Object")) {
        auto* page = dynamic_cast<NRipPage*>(element);
        if (!page || !(next = page->ObjectAddr(index, 1)))
            return 0;
    } else if (named("Transformation")) {
        auto* object = dynamic_cast<NRipObject*>(element);
        if (!object || !(next = object->TransformAddr(index, 1)))
            return 0;
    } else {
        // The whole remaining key is passed on, not just its head, so a dotted key that starts
        // with no selector arrives uncut. A key that ends in a selector, such as "Page@2", reaches
        // the page here with an empty key.
        return element->SendMessage(message, whole, value);
    }
    return _sendMessageByKey(next, message, rest.c_str(), value);
}
