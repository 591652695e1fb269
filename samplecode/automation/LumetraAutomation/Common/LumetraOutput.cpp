// The simulation rendered at full size and high quality into a new
// document "LM-<title>" of the source's size, resolution and colour class,
// written under one history step named after the plug-in. A failure after
// the new document was made closes it again, so no half-written document
// stays open; the source is the current document afterwards either way.

#include "LumetraRun.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerLumetra.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "NString.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PluginRunParts.h"

#include "qelsdk/PIUSuites.h"

#include <cstdio>
#include <cstring>

namespace {

// Packs four characters into one code with the first in the top byte, so K("RGBM") is 0x5247424D.
// The array size of 5 lets only four-character literals compile, and the cast through uint8_t
// keeps a byte above 0x7F from spreading its sign into the others.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr uint64_t kAllChannels = 0x1ffffffffffffffULL;

} // namespace

void LumetraRun::SetResultName(const char* name)
{
    // A null name becomes an empty one, and a name longer than the field is cut and still
    // terminated.
    std::snprintf(_resultName, sizeof _resultName, "%s", name ? name : "");
}

void LumetraRun::_prompt(int32 id)
{
    SetProgressPrompt(id);
    if (!_progressOverride)
        return;
    // The caller's progress shows the prompt itself (a length-prefixed text).
    const std::string text = Text(id).substr(0, 255);
    // The length must fit the first byte and the text the 255 bytes after it, hence the cut above:
    // a text of 300 bytes is shown as its first 255.
    unsigned char pascal[256] = {uint8_t(text.size())};
    std::memcpy(pascal + 1, text.data(), text.size());
    CStProgress::PromptProgress(pascal);
}

bool LumetraRun::RefreshSourceIndex()
{
    const int32_t index = PSGetDocumentIndexByName(_title);
    if (index < 0)
        return false;
    // Stored only when the title was found, so a failed lookup keeps the previous index.
    _sourceIndex = index;
    return true;
}

void LumetraRun::_closeResult()
{
    // Index 0 stands for no result document, which makes a second call harmless.
    if (_resultIndex == 0)
        return;
    sPSCurrDocIndex = 0;
    // The close is given no document of its own and so depends on this selection; when selecting
    // fails nothing is closed, or another document could go in its place.
    if (PSSelectDocumentByIndex(_resultIndex) == 0)
        PSDocumentClose(sPSActionControl.get(), sPSActionDescriptor.get());
    _resultIndex = 0;
}

void LumetraRun::ExecuteFilter()
{
    // Both settings are changed for the output only and are put back by `end`.
    const int16_t visibleMode = _simulationLayer->GetVisibleMode();
    const bool highQuality = _simulationLayer->IsHiQuality();
    _simulationLayer->SetVisibleMode(2);
    _simulationLayer->SetHiQuality(true);
    _outputProgress = _progressOverride ? _progressOverride : BeginOutputProgress();
    if (_outputProgress) {
        CStProgress::SetTemporaryProgress(_outputProgress);
        if (auto* abort = dynamic_cast<CStTestAbort*>(_outputProgress))
            CStTestAbort::SetTemporaryTestAbort(abort);
        CStProgress::DoStartProgress();
    }
    // Has to run on every way out, and before `_check`, which leaves by throwing. It hands back
    // the code of reselecting the source instead of checking it, so that the cleanup is complete
    // before an error is raised.
    const auto end = [&] {
        sPSCurrDocIndex = 0;
        const int32_t selected = PSSelectDocumentByIndex(_sourceIndex);
        if (_outputProgress) {
            CStProgress::RestoreTemporaryProgress();
            CStTestAbort::RestoreTemporaryTestAbort();
            CStProgress::DoStopProgress();
            // Only a progress begun here is ended here; the caller keeps its own.
            if (_outputProgress != _progressOverride)
                EndOutputProgress(_outputProgress);
            _outputProgress = nullptr;
        }
        if (_view != -1)
            _simulationChain->DisposeView(_view);
        _view = -1;
        _simulationLayer->SetVisibleMode(visibleMode);
        _simulationLayer->SetHiQuality(highQuality);
        return selected;
    };

    _view = _simulationChain->CreateView(nullptr, -2);
    if (_view == -1) {
        end();
        _check(-108);
    }
    // Cleared so that a failure before the new document exists can't make `_closeResult` close the
    // document of an earlier run.
    _resultIndex = 0;
    sPSCurrDocIndex = 0;
    if (const int32_t code = PSSelectDocumentByIndex(_sourceIndex)) {
        end();
        _check(code);
    }
    // From here a failure is kept as a number, since the result must be closed and `end` run
    // before it may be thrown on.
    int32 failure = 0;
    try {
        _prompt(19103);
        const int32_t width = int32_t(_documentInfo.width), height = int32_t(_documentInfo.height);
        // The order is top, left, bottom, right: a document 400 wide and 300 high gives {0, 0,
        // 300, 400}.
        const qelTypes::VRect rect{0, 0, height, width};
        const int32_t mode = ModeNumber(_documentInfo.mode);
        unsigned char changed = 0;
        _check(_simulationChain->DoPrepare(rect, rect, &_channelMap, mode, 1.0, &_channelMap, 8, &changed, _view));
        // The rendering comes before the new document is made, so an error in it leaves no
        // document to close.
        _check(_simulationChain->DoFilter(nullptr, &rect, &_channelMap, &changed, nullptr, nullptr, _view));

        // Modes other than 4 and 3 all get the grey class.
        const uint32_t documentClass = mode == 4 ? K("CMYM") : mode == 3 ? K("RGBM") : K("Grys");
        const uint32_t fill = _channelMap.transparency ? K("Trns") : K("Wht ");
        const std::string name = NString::RemoveBOMEncoding(_resultName);
        _check(PSDocumentNew(sPSActionControl.get(), sPSActionDescriptor.get(), width, height,
                             float(_documentInfo.resolution), documentClass, fill, 8, name.c_str(),
                             _newDocumentProfile.c_str()));
        sPSCurrDocIndex = 0;
        // The new document is found again by its name, and its index is recorded only once it is
        // valid.
        const int32_t index = PSGetDocumentIndexByName(_resultName);
        if (index < 0)
            _check(kParm);
        _resultIndex = index;
        sPSCurrDocIndex = index;
        _check(qelrun::SuspendTargetHistory(kDisplayName, &LumetraRun::_suspendWrite, this, _historyError));
    } catch (int32 code) {
        failure = code;
    } catch (...) {
        failure = -108;
    }
    // The result is closed before `end` selects the source, so that the source is the last
    // document selected.
    if (failure != 0)
        _closeResult();
    const int32_t selected = end();
    // The first failure takes precedence over a failed reselection of the source.
    if (failure != 0)
        _check(failure);
    _check(selected);
}

// Exceptions stop here and become codes, because the caller of this callback only takes a return
// value. The code is also left in `_historyError`, where the run can read it.
int32_t LumetraRun::_suspendWrite(void* data)
{
    auto* run = static_cast<LumetraRun*>(data);
    if (!run)
        return kParm;
    int32_t code = 0;
    try {
        run->ExecuteFilterWrite();
    } catch (int32 thrown) {
        code = thrown;
    } catch (...) {
        code = kFbar;
    }
    run->_historyError = code;
    return code;
}

void LumetraRun::ExecuteFilterWrite()
{
    _prompt(19101);
    CPILayerPort* port = _simulationChain->GetLayerPort(_view);
    if (!port)
        _check(-108);
    // The write is a single step for the progress.
    CStProgress::DoUpdateProgress(1, 1);
    const int32_t width = int32_t(_documentInfo.width), height = int32_t(_documentInfo.height);
    const ::VRect rect{0, 0, height, width};
    TChannelSets sets{};
    sets.composite = kAllChannels;
    sets.layerMask = kAllChannels;
    // Without transparency in the source the transparency set stays empty, matching the plain fill
    // the document was made with.
    sets.transparency = _channelMap.transparency ? kAllChannels : 0;
    _check(CallRdWrChannelPixels(K("Writ"), port, &_rapport, &_repeat, rect, rect, false, sets, true, nullptr));
}

int32_t LumetraRun::ExecuteFilterDuplicate()
{
    // A document already open under the result's name is closed first; otherwise the lookup by
    // name further down could find it instead of the new copy.
    if (const int32_t open = PSGetDocumentIndexByName(_resultName); open >= 0) {
        sPSCurrDocIndex = 0;
        _check(PSSelectDocumentByIndex(open));
        _check(PSDocumentClose(sPSActionControl.get(), sPSActionDescriptor.get()));
    }
    sPSCurrDocIndex = 0;
    _check(PSSelectDocumentByIndex(_sourceIndex));
    const std::string name = NString::RemoveBOMEncoding(_resultName);
    _check(PSDocumentDuplicate(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get(),
                               name.c_str()));
    const int32_t index = PSGetDocumentIndexByName(_resultName);
    if (index < 0)
        _check(kParm);
    sPSCurrDocIndex = index;
    return index;
}
