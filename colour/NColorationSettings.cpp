#include "NColorationSettings.h"

#include "UColorationData.h"

#include "NColoration.h"
#include "NException.h"
#include "NPath.h"
#include "UColorAttributes.h"
#include "ULogFailure.h"

#include <memory>
#include <sstream>

NIMPLEMENT_DYNAMIC(NColorationSettings, NColorBaseXML)

namespace {

// The options a coloration and its settings share, in the order they are
// taken from a coloration.
const char* const kOptions[] = {"ForePredominance", "BackPredominance", "DarkPredominance", "DarkMode",
                                "MaxInk",           "SupportDensity",   "SimulationType",   "Location"};
// The options compared, in the order they are compared.
const char* const kCompared[] = {"BackPredominance", "ForePredominance", "DarkPredominance", "SupportDensity",
                                 "MaxInk",           "SimulationType",   "DarkMode"};
// The texts that go into the checksum before the engine.
const char* const kSummed[] = {"Name",     "ForePredominance", "BackPredominance", "DarkPredominance",
                               "DarkMode", "MaxInk",           "SupportDensity",   "SimulationType"};
const std::vector<std::string> kMemberChildren = {"ProfileInfo", "ProofingInfo", "InkSettings"};

constexpr uint32_t code(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

// The element name of an older field as its four-character code; 0 for a
// name of another length.
uint32_t codeOf(const std::string& name)
{
    if (name.size() != 4)
        return 0;
    uint32_t value = 0;
    for (char c : name)
        value = value << 8 | uint8_t(c);
    return value;
}

const char* spaceText(int value)
{
    switch (value) {
    case 0:
        return "RGB";
    case 2:
        return "CMYK";
    case 3:
        return "LAB";
    default:
        return nullptr;
    }
}

// The intents by the names the profile records use; null for another code.
const char* intentText(int value)
{
    const char* name = UProfileInfoData::IntentName(value);
    return *name ? name : nullptr;
}

const char* triText(int value)
{
    switch (value) {
    case 1:
        return "Y";
    case 0:
        return "N";
    case -1:
        return "D";
    default:
        return nullptr;
    }
}

const char* flagText(int value)
{
    return value == 1 ? "Y" : value == 0 ? "N" : nullptr;
}

void setIf(NColorBaseXML& target, const char* name, const char* text)
{
    if (text)
        target.SetAttributeForKey(name, text);
}

} // namespace

NColorationSettings::NColorationSettings(int engine, void* parent)
    : _engine(engine), _profile(engine, "ProfileInfo", this), _proofing(engine, this), _parent(parent)
{
    _init();
}

NColorationSettings::NColorationSettings(NXML& element, TProfileResolverProc resolver, void* user, int engine,
                                         void* parent)
    : NColorationSettings(engine, parent)
{
    // _load catches what it raises; a failure leaves what was read.
    _load(element, resolver, user, engine);
}

NColorationSettings::NColorationSettings(const char* text, unsigned length, TProfileResolverProc resolver,
                                         void* user, int engine, void* parent)
    : NColorationSettings(engine, parent)
{
    if (!text)
        return;
    try {
        std::istringstream input(std::string(text, length));
        NXML element;
        element.LoadFromStream(input);
        _load(element, resolver, user, engine);
    } catch (const std::exception& e) {
        ULogFailure("coloration settings text not read", e);
    }
}

NColorationSettings::NColorationSettings(const NColorationSettings& other)
    : NColorBaseXML(), _engine(other._engine), _profile(other._engine, "ProfileInfo", this),
      _proofing(other._engine, this)
{
    _init();
    _copy(other);
}

NColorationSettings::NColorationSettings(const NColorationSettings& other, void* parent)
    : NColorationSettings(other)
{
    _parent = parent;
}

NColorationSettings::NColorationSettings(NColoration& coloration, void* parent)
    : NColorationSettings(coloration.Engine(), parent)
{
    _copy(coloration);
}

NColorationSettings::~NColorationSettings() = default;

NColorationSettings& NColorationSettings::operator=(const NColorationSettings& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

NColorationSettings& NColorationSettings::operator=(NColoration& coloration)
{
    _copy(coloration);
    return *this;
}

std::string NColorationSettings::MainKey() const
{
    return "ColorationSettings";
}

void NColorationSettings::SetColorationDefaults(NXML& defaults, const std::string& key)
{
    UColorAttributes::SetDefaults(defaults, key,
                                  {{"Name", "Colorway"},
                                   {"ForePredominance", "255"},
                                   {"BackPredominance", "255"},
                                   {"DarkPredominance", "102"},
                                   {"DarkMode", "0"},
                                   {"MaxInk", "2295"},
                                   {"SupportDensity", "255"},
                                   {"SimulationType", "Methods"},
                                   {"Location", "Embeded"}});
}

void NColorationSettings::_init()
{
    SetColorationDefaults(_defaults, MainKey());
}

void NColorationSettings::_copy(const NColorationSettings& other)
{
    NColorBaseXML::_copy(other);
    _engine = other._engine;
    _profile = other._profile;
    _proofing = other._proofing;
    _inkSetting = other._inkSetting;
}

void NColorationSettings::_copy(NColoration& coloration)
{
    for (const char* name : kOptions) {
        NString value;
        if (coloration.AttributeForKey(name, value))
            SetAttributeForKey(name, value);
    }
    _profile = *coloration.ProfileAddr();
    _proofing = *coloration.ProofingAddr();
    _inkSetting = *coloration.InkSettingAddr();
    _engine = coloration.Engine();
}

void NColorationSettings::SetProfile(const NProfile& profile)
{
    _profile = profile;
}

void NColorationSettings::SetProofing(const NProofing& proofing)
{
    _proofing = proofing;
}

void NColorationSettings::SetInkSetting(const NInkSetting& inkSetting)
{
    _inkSetting = inkSetting;
}

// --- Reading and writing --------------------------------------------------------------------

int32_t NColorationSettings::SetData(NXML& element)
{
    return _load(element, nullptr, nullptr, 0);
}

int32_t NColorationSettings::SetData(NXML& element, TProfileResolverProc resolver, void* user, int engine)
{
    return _load(element, resolver, user, engine);
}

int32_t NColorationSettings::_load(NXML& element, TProfileResolverProc resolver, void* user, int engine)
{
    try {
        NDataContainerArray fields;
        if (element.GetObjectsForKey("Data", fields)) {
            // The older form: its fields apply in order onto what the object
            // holds; the stored element stays.
            for (NDataContainer* field : fields) {
                if (!field)
                    continue;
                std::string value;
                NXML content;
                if (static_cast<NXML*>(field)->GetObjectForKey(field->GetMainKey() + ".Content.Value",
                                                               content, -1))
                    value = content.GetMainValue();
                _loadOlderField(codeOf(field->GetMainKey()), NString(value, NString::kEncodingUTF8));
            }
            return 0;
        }

        NColorBaseXML::_load(element);
        const std::string key = MainKey();
        NXML child;
        const auto read = [&](const char* name) {
            return _data.GetObjectForKey(key + "." + name, child, -1);
        };
        int32_t result = 0;
        if (read("ProfileInfo") && (result = _profile.SetData(child, resolver, user, engine)) != 0)
            return result;
        if (read("ProofingInfo") && (result = _proofing.SetData(child, resolver, user, engine)) != 0)
            return result;
        if (read("InkSettings") && (result = _inkSetting.SetData(child)) != 0)
            return result;
        // The members write these children again on a save.
        _data.RemoveObjectForKey(key, kMemberChildren);
        return 0;
    } catch (const std::exception& e) {
        ULogFailure("coloration settings element read in part", e);
        return kErrException;
    } catch (int32_t error) {
        ULogFailure("coloration settings element read in part", error);
        return kErrException;
    }
}

void NColorationSettings::_loadOlderField(uint32_t field, const NString& value)
{
    const int number = value.IntValue();
    switch (field) {
    case code("name"):
        SetAttributeForKey("Name", value);
        break;
    case code("bkPr"):
        SetAttributeForKey("BackPredominance", number);
        break;
    case code("frPr"):
        SetAttributeForKey("ForePredominance", number);
        break;
    // The older record kept its default dark predominance as 255.
    case code("dkPr"):
        SetAttributeForKey("DarkPredominance", number == 255 ? 102 : number);
        break;
    case code("dkMd"):
        SetAttributeForKey("DarkMode", number);
        break;
    case code("spDn"):
        SetAttributeForKey("SupportDensity", number);
        break;
    case code("mxIk"):
        SetAttributeForKey("MaxInk", number);
        break;
    case code("smMd"):
        setIf(*this, "SimulationType", number == 0 ? "Methods" : number == 1 ? "Production" : nullptr);
        break;
    case code("cloc"):
        setIf(*this, "Location", number == 0 ? "Embeded" : number == 1 ? "Local" : nullptr);
        break;
    case code("inkE"):
        if (number == 0)
            _inkSetting.SetAttributeForKey("Name", "");
        break;
    case code("inkN"):
        _inkSetting.SetAttributeForKey("Name", value);
        break;
    case code("pNme"):
        _profile.SetProfile(value, NPath());
        break;
    case code("pCSp"):
        setIf(_profile, "Space", spaceText(number));
        break;
    case code("pRdI"):
        setIf(_profile, "Intent", intentText(number));
        break;
    case code("pBPt"):
        setIf(_profile, "BlackPoint", triText(number));
        break;
    case code("pPre"):
        setIf(_profile, "PreserveColors", flagText(number));
        break;
    case code("sNme"):
        _proofing.SetProfile(value, NPath());
        break;
    case code("sCSp"):
        setIf(_proofing, "Space", spaceText(number));
        break;
    case code("sRdI"):
        setIf(_proofing, "Intent", intentText(number));
        break;
    case code("sBPt"):
        setIf(_proofing, "BlackPoint", triText(number));
        break;
    case code("sPre"):
        setIf(_proofing, "PreserveColors", flagText(number));
        break;
    case code("sWhP"):
        setIf(_proofing, "WhitePaper", flagText(number));
        break;
    case code("sBkI"):
        setIf(_proofing, "BlackInk", flagText(number));
        break;
    case code("sGSw"):
        setIf(_proofing, "ShowGammut", flagText(number));
        break;
    case code("sGSp"):
        setIf(_proofing, "GammutSpace", spaceText(number));
        break;
    case code("sGCl"): {
        // Red, green and blue as the first three hexadecimal byte pairs.
        const unsigned char rgb[3] = {uint8_t(value.HexValueByPosition(0)),
                                      uint8_t(value.HexValueByPosition(1)),
                                      uint8_t(value.HexValueByPosition(2))};
        NString text;
        text.InitWithFilterColor(rgb, 3);
        _proofing.SetAttributeForKey("GammutColor", text);
        break;
    }
    case code("sGAc"):
        setIf(_proofing, "Active", flagText(number));
        break;
    default:
        break;
    }
}

NXML NColorationSettings::Data()
{
    NXML output;
    _save(output);
    return output;
}

void NColorationSettings::_save(NXML& output)
{
    NColorBaseXML::_save(output);
    const std::string key = MainKey();
    // A child that cannot be put leaves the rest out; the document keeps
    // what was built.
    _saveMember(output, key, "ProfileInfo", _profile) &&
        _saveMember(output, key, "ProofingInfo", _proofing) &&
        _saveMember(output, key, "InkSettings", _inkSetting);
}

int32_t NColorationSettings::Load(const std::string& path, TProfileResolverProc resolver, void* user,
                                  int engine)
{
    try {
        NXML element;
        if (!element.LoadFromFile(path, true))
            return kErrFile;
        _load(element, resolver, user, engine);
        return 0;
    } catch (const std::exception& e) {
        ULogFailure("coloration settings file not read", e);
        return kErrException;
    }
}

int32_t NColorationSettings::Save(const std::string& path)
{
    try {
        NXML output = Data();
        return output.SaveToFile(path) ? 0 : kErrFile;
    } catch (const QelFileException& e) {
        ULogFailure("coloration settings file not written", e);
        return kErrFile;
    } catch (const std::exception& e) {
        ULogFailure("coloration settings file not written", e);
        return kErrException;
    }
}

// --- Checksum and comparison ----------------------------------------------------------------

void NColorationSettings::UpdateChecksum(NChecksum* checksum)
{
    if (!checksum)
        return;
    for (const char* name : kSummed) {
        NString value;
        AttributeForKey(name, value);
        checksum->Update(value.Data(NString::kEncodingUTF8));
    }
    NString engine;
    engine.InitWithInt(_engine);
    checksum->Update(engine.Data());
    _profile.UpdateChecksum(checksum);
    _proofing.UpdateChecksum(checksum);
}

uint32_t NColorationSettings::Checksum()
{
    NChecksum checksum;
    UpdateChecksum(&checksum);
    return checksum.Checksum();
}

bool NColorationSettings::_compOptions(const NColorBaseXML& other) const
{
    for (const char* name : kCompared)
        if (!CompareAttributeForKey(name, other))
            return false;
    return true;
}

bool NColorationSettings::operator==(const NColorationSettings& other) const
{
    return CompareNoCaseAttributeForKey("Name", other) && _compOptions(other) && _profile == other._profile &&
           _proofing == other._proofing && _inkSetting == other._inkSetting;
}

bool NColorationSettings::operator!=(const NColorationSettings& other) const
{
    return !(*this == other);
}

bool NColorationSettings::operator==(const NColoration& coloration) const
{
    return _compOptions(coloration) && _profile == coloration.Profile() && _proofing == coloration.Proofing() &&
           _inkSetting == coloration.InkSetting();
}

bool NColorationSettings::operator!=(const NColoration& coloration) const
{
    return !(*this == coloration);
}
