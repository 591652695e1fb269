/*
 * Runs one trapping job on the host's current document and returns a result code. Execute reads
 * the document, its stored settings and its colorations, then links reader, trapping, coloration
 * and repeater stages into a filter container. The dialog hook or the play option then decides
 * whether settings are stored or the channels are computed and written back. Preview and final
 * output share that chain, with the last two stages switched off for the final pass. The stages
 * hold raw pointers to members of the run, so build order and release order both matter, and
 * everything built for a run except the shared lists is released before Execute returns.
 */
#include "MarginisRun.h"

#include "CLayout.h"
#include "CLayoutFillFromNColoration.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPILayerReader.h"
#include "CPILayerRepeater.h"
#include "CPILayerTrapping.h"
#include "CPILayerViewCTNR.h"
#include "CPIVipsFileSharedList.h"
#include "CPSAutomationProperties.h"
#include "CStProperties.h"
#include "CStRipSettings.h"
#include "NColoration.h"
#include "NColorationCommonMarked.h"
#include "NColorationItem.h"
#include "PSFolders.h"
#include "PSActionsBase.h"
#include "PSApplicationInfo.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerInfo.h"
#include "PSRapportResources.h"
#include "PluginRunParts.h"
#include "SettingsResources.h"
#include "UPSColoration.h"
#include "UTrapping.h"

#include <cstring>
#include <climits>
#include <qelsdk/PIUSuites.h>
#include <strings.h>
#include <stdexcept>

namespace {

// Packs four characters into one number, first character highest: "Writ" becomes 0x57726974. The
// array size of 5 counts the closing null, so a literal of another length does not compile.
constexpr uint32_t K(const char (&s)[5])
{
    // The step through uint8_t keeps a character above 0x7F from being sign-extended over the
    // higher bytes.
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr uint32_t kLargestSide = 300000;
// The 57 lowest bits set, the widest channel set _write asks for.
constexpr uint64_t kLow57 = 0x01FFFFFFFFFFFFFFull;

// The plug-in mode number of a document mode; -1 for the 16- and 32-bit
// colour modes, which the run refuses.
int16_t modeNumber(uint32_t mode)
{
    struct Pair {
        uint32_t mode;
        int16_t number;
    };
    static constexpr Pair kModes[] = {{K("Btmp"), 0},  {K("Gryc"), 1}, {K("Grys"), 1},  {K("Indl"), 2},
                                      {K("RGBC"), 3},  {K("ECMY"), 4}, {K("HSLC"), 5},  {K("HSBl"), 6},
                                      {K("Mlth"), 7},  {K("LbCl"), 9}, {K("CMSF"), -1}, {K("GryX"), -1},
                                      {K("LbCF"), -1}, {K("RGBF"), -1}};
    for (const Pair& p : kModes)
        if (p.mode == mode)
            return p.number;
    // A mode missing from the table gets 0 and so passes the caller's test for negatives; the mode
    // check in _execute is what stops it.
    return 0;
}

// Drops a leading UTF-8 byte order mark. Searching backwards from position 0 tests only the start
// of the text, so the same bytes further on stay.
std::string unmarked(const std::string& text)
{
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

// The part after the last folder separator.
std::string baseName(const std::string& path)
{
    // "Jobs/Flower.psd" gives "Flower.psd"; text without a slash comes back whole, and text ending
    // in a slash gives an empty string.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A missing attribute reads as an empty string, so callers can compare the result without a
// separate test.
std::string attribute(const NColorBaseXML& object, const char* key)
{
    NString value;
    if (!object.AttributeForKey(key, value))
        return {};
    return value.Data(NString::kEncodingUTF8);
}

} // namespace

const char MarginisRun::kRowLayoutText[] =
    "<TITLE\tSTRING=\"StocHalftone.lyt\"><BODY\tWIDTH=\"230\"\tHEIGHT=\"30\"\t"
    "<FILTERCOLOR\t\tNAME=\"Color\"\t\tTOP=\"5\"\t\tLEFT=\"5\"\t\tWIDTH=\"20\"\t\tHEIGHT=\"20\"\t>\t"
    "<FIELD\t\tSTRING=\"S-\"\t\tNAME=\"ChannelName\"\t\tTOP=\"12\"\t\tLEFT=\"30\"\t\tWIDTH=\"175\"\t\tHEIGHT=\"12\""
    "\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"9\"\t>>";
// The size counts the closing null of the literal, and LoadFromStream is given that full count.
const size_t MarginisRun::kRowLayoutSize = sizeof kRowLayoutText;

// The memory controller is borrowed and must outlive the run. Any hook may be left empty, as each
// is tested before it is called.
MarginisRun::MarginisRun(CMemoryController* memory, THooks hooks) : _memory(memory), _hooks(std::move(hooks))
{
}

// The lists stay the caller's property and must outlive the run. Call this before Execute:
// _buildChain creates lists of its own for whichever pointer is still null, and later runs of the
// same object keep using those.
void MarginisRun::SetSharedLists(CPIFileSharedList* files, CPIImageRectSharedList* images)
{
    _files = files;
    _images = images;
}

MarginisRun::~MarginisRun()
{
    // The explicit call fixes the order of release, whatever order the members are declared in.
    _free();
}

// Runs before and after each job and again on destruction; resetting an empty pointer does
// nothing, so repeats are fine.
void MarginisRun::_free()
{
    // The filler and the marks look at the first coloration, the stages at
    // the settings and the coloration: they go first.
    _filler.reset();
    _marked.reset();
    _layout.reset();
    if (CStProperties::GetProperties() == _properties.get())
        CStProperties::SetProperties(nullptr);
    // The shared pointer is cleared first, and only if it still points here, so properties set by
    // someone else stay in place.
    _properties.reset();
    // The container was given raw pointers to the four stages, so it goes before them.
    _container.reset();
    _repeater.reset();
    _colorationStage.reset();
    _stage.reset();
    _reader.reset();
    _colorations.reset();
    // The trapping stage holds this pointer as its user data, so the settings go after the stage.
    _trapping.reset();
}

// No exception leaves this method: thrown 32- and 16-bit codes become the result, anything else
// becomes kFbar.
int32_t MarginisRun::Execute(int32_t playOption)
{
    int32_t result = 0;
    try {
        result = _execute(playOption);
    } catch (int32_t code) {
        result = code;
    } catch (int16_t code) {
        result = code;
    } catch (...) {
        result = kFbar;
    }
    // Reached on success, error and exception alike, so nothing built for the run can be used
    // after Execute returns.
    _free();
    return result;
}

int32_t MarginisRun::_readDocument()
{
    // The watch cursor for the length of the host call.
    if (const PSPropertySuite1* properties = sPSProperty.get())
        if (const int32_t code = properties->SetProperty(K("8BIM"), K("wtch"), 0, 1, nullptr))
            return code;
    char title[257] = {};
    if (const int32_t code = PSGetDocumentTitle(title, sizeof title))
        return code;
    _title = title;
    char path[1024] = {};
    // A document that was never saved has no path; the run goes on.
    _path.clear();
    _folder.clear();
    if (PSGetDocumentFullPath(path, sizeof path) == 0 && path[0] != '\0') {
        _path = unmarked(path);
        // "/Jobs/Flower.psd" gives the folder "/Jobs"; a path without a slash gives an empty
        // folder.
        const size_t slash = _path.find_last_of('/');
        _folder = slash == std::string::npos ? std::string() : _path.substr(0, slash);
    }
    _index = PSGetDocumentIndexByName(title);
    if (_index < 0)
        return kParm;
    sPSCurrDocIndex = _index;
    if (const int32_t code = PSGetDocumentInfo(&_info))
        return code;
    // A multichannel document has no layers to list.
    int32_t layerCount = _info.layerCount;
    // Cleared even when there are no layers, so a second run does not see the list of the document
    // before.
    _layers.clear();
    if (layerCount > 0)
        if (const int32_t code = PSGetLayerInfo(&layerCount, _layers))
            return code;
    _channels.clear();
    if (const int32_t code = PSGetChannelInfo(_info.channelCount, _channels))
        return code;
    _map = {};
    if (const int32_t code = CallInfoChannelPixels(K("Info"), &_map))
        return code;
    // From here the two mode fields differ in kind: _info.mode keeps the four-character code,
    // while _map.mode takes the small plug-in number.
    const int16_t mode = modeNumber(_info.mode);
    if (mode < 0)
        return kParm;
    _map.mode = mode;
    return 0;
}

// Needs _info filled and _trapping allocated. Repeat data is cleared before each read, so values
// from an earlier run cannot remain.
int32_t MarginisRun::ExecuteReadResources()
{
    bool found = false;
    _rapport = {};
    if (const int16_t code = ReadRapportResource(this, &_rapport, uint32_t(_info.width),
                                                 uint32_t(_info.height), kLargestSide, true, &found))
        return code;
    _repeat = {};
    if (const int32_t code = ReadRepeatResource(this, &_repeat, _info.resolution, _info.mode, true))
        return code;
    return ReadTrappingResource(&_settingsCaller, _trapping.get());
}

int32_t MarginisRun::ExecuteWriteResources()
{
    return WriteTrappingResource(&_settingsCaller, _trapping.get());
}

// Only the stored copy is addressed; the settings in _trapping are not passed, so they are still
// there for the ExecuteFilter that follows.
int32_t MarginisRun::ExecuteDeleteResources()
{
    return DeleteTrappingResource(&_settingsCaller);
}

// Loads the colorations, names them after the document and matches them to its channels. It relies
// on the profiles, map and channel list already being read.
int32_t MarginisRun::_readColorations()
{
    _colorations = std::make_unique<NColorations>();
    if (const int32_t code = UPSColoration::ReadColorationResources(this, *_colorations, _rgbProfile,
                                                                    _cmykProfile, &_defaultReadResources_fn))
        return code;
    const std::string name = baseName(_title);
    _colorations->SetAttributeForKey("Name", NString(name));
    bool composite = false;
    if (!_colorations->AttributeForKey("UseCompositeChannels", &composite))
        composite = false;
    // The limit of 64 counts bytes, not characters. Without a text hook the string is empty.
    const auto text = [&](int32_t id) {
        std::string s = _hooks.text ? _hooks.text(id) : std::string();
        if (s.size() > 64)
            s.resize(64);
        return s;
    };
    if (const int32_t code = UPSColoration::UpdateColorationResources(*_colorations, _map, _channels,
                                                                      text(16071), text(16070), composite))
        return code;
    _prepareFirstColoration();
    return 0;
}

void MarginisRun::_prepareFirstColoration()
{
    NColoration* first = _colorations->Size(-1) > 0 ? _colorations->GetAt(0) : nullptr;
    if (!first)
        return;
    // The preview shows every channel mixed over the paper: no channel of
    // the first coloration after the first item is off or a texture.
    std::vector<NColorationItem*> items;
    // The items are gathered first because the last loop erases from the coloration, which must
    // not happen while iterating over it.
    for (auto it = first->Begin(); it != first->End(); ++it)
        if (auto* item = dynamic_cast<NColorationItem*>(*it))
            items.push_back(item);
    // Starts at 1, so the first item keeps its method and visibility; the paper item still counts
    // here, as it is erased later. A method "texture" in any letter case becomes "Multiply", while
    // "Screen" or a missing method stays as it is.
    for (size_t i = 1; i < items.size(); ++i) {
        const std::string method = attribute(*items[i], "Method");
        if (strcasecmp(method.c_str(), "Disable") == 0 || strcasecmp(method.c_str(), "Texture") == 0)
            items[i]->SetAttributeForKey("Method", "Multiply");
        items[i]->SetAttributeForKey("Visible", "Y");
    }
    first->ProofingAddr()->SetAttributeForKey("Active", "N");
    // The paper item has no channel to list or trap.
    for (NColorationItem* item : items) {
        // The 0 only initializes the variable: an item without the attribute fails the first half
        // of the test and is kept.
        int channel = 0;
        if (item->AttributeForKey("ChannelNo", &channel) && channel == -2)
            first->Erase(item);
    }
}

// Adds the stages in the order reader, trapping, coloration, repeater. The container gets raw
// pointers while the members keep ownership.
int32_t MarginisRun::_buildChain()
{
    auto* ports = const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
    _srcDesc = {};
    _container = std::make_unique<CPILayerFilterCTNR>(ports, _memory, &_map, &_srcDesc);
    _reader = std::make_unique<CPILayerReader>(ports, _memory);
    _reader->SetRapportInfo(&_rapport);
    _reader->SetRepeatInfo(&_repeat);
    _stage = std::make_unique<CPILayerTrapping>(ports, _memory, &_map);
    _stage->SetRapportInfo(&_rapport);
    _stage->SetPreviewMode(true);
    _container->EnableFilter(1, _container->AddFilter(_reader.get()));
    _container->EnableFilter(1, _container->AddFilter(_stage.get()));
    _stage->SetUserData(_trapping.get());

    if (!_files) {
        _ownFiles = std::make_unique<CPIVipsFileSharedList>(ports, _memory);
        _files = _ownFiles.get();
    }
    if (!_images) {
        _ownImages = std::make_unique<CPIImageRectSharedList>(_memory);
        _images = _ownImages.get();
    }
    _colorationStage = std::make_unique<CPILayerNColoration>(ports, _memory, _files, _images, _info.width,
                                                             _info.height, _info.resolution);
    // Stays null when there are no colorations, and the stage is then given null.
    NColoration* first = _colorations && _colorations->Size(-1) > 0 ? _colorations->GetAt(0) : nullptr;
    _colorationStage->SetColoration(first);
    _container->EnableFilter(1, _container->AddFilter(_colorationStage.get()));
    _repeater = std::make_unique<CPILayerRepeater>(ports, _memory);
    _repeater->SetRapportInfo(&_rapport);
    _repeater->SetRepeatInfo(&_repeat);
    // The preview's view has no edge: the repeats are laid out only in a
    // band around what it shows.
    _repeater->SetCropPreview(1);
    _container->EnableFilter(1, _container->AddFilter(_repeater.get()));
    return 0;
}

int32_t MarginisRun::_buildRows()
{
    _layout = std::make_unique<CLayout>(_memory, nullptr);
    if (const int32_t code = _layout->LoadFromStream(kRowLayoutText, long(kRowLayoutSize), nullptr))
        return code;
    NColoration* first = _colorations && _colorations->Size(-1) > 0 ? _colorations->GetAt(0) : nullptr;
    // Every row's box is checked: the preview shows every channel.
    _marked = std::make_unique<NColorationCommonMarked>(_memory, first);
    _marked->MarkItemBit(INT_MAX, 2);
    _filler = std::make_unique<CLayoutFillFromNColoration>(first);
    return 0;
}

// Off leaves just the reader and the trapping stage enabled, so the final pass carries neither the
// mixed preview colours nor the laid-out repeats. The null tests allow a call before the chain
// exists.
void MarginisRun::_previewStages(bool on)
{
    if (_stage)
        _stage->SetPreviewMode(on);
    if (_container && _colorationStage)
        _container->EnableFilter(on ? 1 : 0, _colorationStage.get());
    if (_container && _repeater)
        _container->EnableFilter(on ? 1 : 0, _repeater.get());
}

int32_t MarginisRun::_execute(int32_t playOption)
{
    _free();
    if (const int32_t code = _readDocument())
        return code;
    // Returns 0, so a document refused by the three checks below ends the run without an error
    // code; the alert is the only sign.
    const auto alert = [&](int32_t message) {
        if (_hooks.alert)
            _hooks.alert(message);
        return 0;
    };
    if (_channels.size() < 2)
        return alert(kMsgChannels);
    if (_info.mode != K("Mlth"))
        return alert(kMsgMode);
    if (_info.depth != 8)
        return alert(kMsgDepth);

    if (const int32_t code = PSGetColorSettings(sPSActionControl.get(), sPSActionDescriptor.get(),
                                                sASZString.get(), _rgbProfile, _cmykProfile))
        return code;
    qelrun::InstallWorkingProfiles(_rgbProfile, _cmykProfile);
    // The print schemes the colorations may name.
    CStRipSettings::SetFolder(GetRipSettingsFolderPath(_vendor, "TvexRipSettings", true));

    // Must exist before ExecuteReadResources, which reads the stored settings into it.
    _trapping = std::make_unique<CTrapping>(_memory, nullptr);
    if (const int32_t code = ExecuteReadResources())
        return code;
    // Unlike the checks above, a shifted repeat ends as kCancelled, so the caller does not take it
    // for success.
    if (_rapport.offsetHorizontal != 0 || _rapport.offsetVertical != 0) {
        alert(kMsgShiftedRepeat);
        return kCancelled;
    }
    if (const int32_t code = _readColorations())
        return code;

    // Builds a Pascal string: for "Flower.psd" the first byte is 10 and the ten characters follow.
    // The cut to kNameChars keeps the copy inside the buffer, and the length must fit one byte.
    const std::string name = baseName(_title).substr(0, CTrapping::kNameChars);
    unsigned char pascal[CTrapping::kNameChars + 1] = {};
    pascal[0] = uint8_t(name.size());
    std::memcpy(pascal + 1, name.data(), name.size());
    _trapping->SetName(pascal);
    // A channel list shorter than the map (a host that answers them apart)
    // is an error of the run, not a read past the list.
    try {
        // Comes after the stored settings are read, so they are brought in line with the channels
        // present now.
        UTrapping::UpdateTrappingFromMap(_trapping.get(), &_map, _channels);
    } catch (const std::out_of_range&) {
        return kParm;
    }
    // Receives the addresses of _layers and _channels, so those lists must not go away while the
    // properties are set.
    _properties = std::make_unique<CPSAutomationProperties>(_title.c_str(), _info, &_layers, &_channels, _map,
                                                            _rapport);
    CStProperties::SetProperties(_properties.get());
    if (const int32_t code = _buildChain())
        return code;
    if (const int32_t code = _buildRows())
        return code;

    // Every value but 1 skips the dialog, computes at once and returns the code of the
    // computation.
    if (playOption != 1)
        return ExecuteFilter();
    // Without a dialog hook the run acts as if compute had been chosen.
    const int32_t answer = _hooks.dialog ? _hooks.dialog(*this) : kDialogCompute;
    switch (answer) {
    case kDialogStore:
        return ExecuteWriteResources();
    case kDialogCancel:
        return kCancelled;
    case kDialogCompute:
        // The stored settings go before the channels are computed; the write
        // step reports its own failure.
        if (const int32_t code = ExecuteDeleteResources())
            return code;
        // The code is dropped here, so after the dialog a failed or stopped computation still
        // returns 0, unlike the path without a dialog.
        ExecuteFilter();
        return 0;
    default:
        // A negative answer is passed on as an error code; any other unlisted answer counts as
        // success.
        return answer < 0 ? answer : 0;
    }
}

int32_t MarginisRun::ExecuteFilter()
{
    int32_t code = 0;
    if (_hooks.progress)
        _hooks.progress(true);
    // Caught here as well as in Execute, so that the progress display is stopped and the failure
    // reported after a throw.
    try {
        code = _write();
    } catch (int32_t c) {
        code = c;
    } catch (int16_t c) {
        code = c;
    } catch (...) {
        code = kFbar;
    }
    if (_hooks.progress)
        _hooks.progress(false);
    // A stop is returned to the caller but raises no alert.
    if (code != 0 && code != kStopped && _hooks.writeFailed)
        _hooks.writeFailed(code);
    return code;
}

int32_t MarginisRun::_write()
{
    if (!_container || !_stage)
        return kNoView;
    // Switched before the view is created and back again on the failure path, since the dialog's
    // preview uses the same chain.
    _previewStages(false);
    const int view = _container->CreateView(nullptr, kFinalView);
    if (view < 0) {
        _previewStages(true);
        return kNoView;
    }
    int32_t code = 0;
    {
        // The order is top, left, bottom, right: a document 3000 wide and 2000 high gives {0, 0,
        // 2000, 3000}.
        const qelTypes::VRect whole{0, 0, int32_t(_info.height), int32_t(_info.width)};
        qelTypes::TChannelMap all{};
        all.mode = -1;
        all.extra = CPILayerFilter::kSourceChannels;
        unsigned char changed = 0;
        if (_hooks.prompt)
            _hooks.prompt(kPromptCompute);
        code = _container->DoPrepare(whole, whole, &all, _map.mode, 1.0, &_map, 8, &changed, view);
        if (code == 0)
            code = _container->DoFilter(nullptr, &whole, &_map, &changed, nullptr, nullptr, view);
        // Only a view computed whole is written back.
        if (code == 0) {
            CPILayerPort* port = _container->GetLayerPort(view);
            if (!port) {
                code = kNoView;
            } else {
                if (_hooks.prompt)
                    _hooks.prompt(kPromptWrite);
                // The channels are selected in the document just before the write, and a failed
                // selection prevents it.
                code = _targetChannels();
                if (code == 0) {
                    TChannelSets sets{};
                    const size_t n = _channels.size();
                    // One bit for each channel: 6 channels give (1 << 6) - 1 = 63. From 57
                    // channels on the fixed mask is used, which also keeps the shift below the
                    // 64-bit width, where it would be undefined.
                    sets.alpha = n >= 57 ? kLow57 : (uint64_t(1) << n) - 1;
                    const ::VRect rect{0, 0, int32_t(_info.height), int32_t(_info.width)};
                    code = CallRdWrChannelPixels(K("Writ"), port, &_rapport, &_repeat, rect, rect, false, sets,
                                                 false, nullptr);
                }
            }
        }
    }
    _previewStages(true);
    // The port came from this view, so the view is disposed of only after the write.
    _container->DisposeView(view);
    return code;
}

int32_t MarginisRun::_targetChannels()
{
    // By index: the first replaces the selection, the others extend it.
    bool first = true;
    for (const TChannelInfo& channel : _channels) {
        // In a "Mlth" document every channel is selected; in other modes those without options are
        // passed over.
        if (!channel.hasOptions && _info.mode != K("Mlth"))
            continue;
        if (const int32_t code = PSClassSelectByIndex(sPSActionControl.get(), sPSActionDescriptor.get(),
                                                      sPSActionReference.get(), K("Chnl"),
                                                      uint32_t(channel.itemIndex), !first))
            return code;
        // Cleared only after a successful selection, so a skipped channel does not make the next
        // one extend the old selection.
        first = false;
    }
    return 0;
}
