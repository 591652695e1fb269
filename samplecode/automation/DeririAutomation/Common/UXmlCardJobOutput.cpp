// The Output element of a card job: working profiles, output space and
// profile, the colour engine's ink set and settings, depth, resolution, the
// output file name and its encoding options. Profiles the RIP engine needs
// are copied or exported into the job; a reference always names the folder
// a file was written to ("$ProfilesFolder" when defined, else the data
// folder).
#include "UXmlCardJob.h"

#include "CPSCMMConvertColor.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "NChromundCfg.h"
#include "NInkScheme.h"
#include "NPath.h"
#include "NProfile.h"
#include "TProfileDesc.h"
#include "UXmlCardJobText.h"
#include "qelCMM.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace xmlcardjob;
namespace fs = std::filesystem;

namespace {

// Every bit is set, so a lookup with this mask leaves out no profile list.
constexpr uint64_t kAllLists = ~uint64_t(0);
// Only bit 4 is set. The output profile step uses this mask to look for the profile the card's ink
// scheme names, before it falls back to all lists.
constexpr uint64_t kEngineList = 16;

struct BlockFailure {
    const char* message;
};

std::string utf8(const NString& text)
{
    return Plain(text.Data(NString::kEncodingUTF8));
}

// Looks the name up once and, if that fails and again is set, a second time with the third
// argument turned to true. An empty name is never looked up. The entry is meaningful only when the
// result is true.
bool lookUp(const std::string& name, TProfileDesc& entry, uint64_t mask, bool again)
{
    if (name.empty())
        return false;
    return CStProfileList::GetProfileItemByName(name, entry, false, mask) ||
           (again && CStProfileList::GetProfileItemByName(name, entry, true, mask));
}

// Where profiles go and how a reference names them.
struct Targets {
    std::string dataFolder;
    std::string profilesFolder; // empty when "$ProfilesFolder" is not defined
    // Governs installed profiles only; a profile that is not installed is exported into the job
    // whatever this says.
    bool copyProfile = false;

    // Folder and Form decide on the same condition, so a reference names the folder the file was
    // written to. If one is changed, the other must follow.
    std::string Folder() const { return profilesFolder.empty() ? dataFolder : profilesFolder; }
    std::string Form(const std::string& fileName) const
    {
        // With the folder defined, "a.icc" becomes "$ProfilesFolder/a.icc"; otherwise the name is
        // expressed relative to the data folder.
        return profilesFolder.empty() ? DataForm(dataFolder, fileName) : "$ProfilesFolder/" + fileName;
    }
};

// The profile's reference for a name: copies or exports its file as needed.
std::string reference(const std::string& name, const Targets& targets, const TProfileDesc* found = nullptr)
{
    TProfileDesc entry;
    // A caller that has already looked the name up passes its entry and saves a second search. For
    // an unknown name the result is empty, and the callers then leave out the Filename attribute.
    if (found)
        entry = *found;
    else if (!lookUp(name, entry, kAllLists, true))
        return std::string();
    const std::string path = utf8(entry.path);
    // A path that is empty or begins with '@' is handed back unchanged, before anything is opened
    // or copied.
    if (path.empty() || path[0] == '@')
        return path;
    const std::string fileName = fs::path(path).filename().string();
    NProfile profile(NString(name), 0, nullptr);
    if (!profile.ProfileAddr(false)) {
        // The framework finds installed and open profiles by name; one the
        // list read from a file elsewhere is opened from its entry, else it
        // could never be exported.
        qelCMM_Profile handle = entry.rawData ? qelCMM_LoadProfileFromBuffer(entry.rawData, entry.rawSize)
                                              : qelCMM_LoadProfileFromFile(entry.path.DataBOM(NString::kEncodingUTF8).c_str());
        // The exception leaves this function and fails the block that XmlOutput is working on, so
        // the job is not written with a reference to a profile that could not be opened.
        if (!handle)
            throw std::runtime_error("profile");
        profile = NProfile(handle, 0, nullptr);
        qelCMM_CloseProfile(&handle);
    }
    if (profile.IsInstalled()) {
        if (targets.copyProfile) {
            // copy_file reports an error when source and target are the same file, hence the
            // comparison first. If the target does not exist yet, equivalent sets the error code
            // and returns false, and the copy goes ahead.
            const fs::path target = fs::path(targets.Folder()) / fileName;
            std::error_code same;
            if (!fs::equivalent(path, target, same))
                fs::copy_file(path, target, fs::copy_options::overwrite_existing);
        }
        // An installed profile that is not copied is named through "$ProfilesFolder", even if the
        // scheme defines no such folder. The data folder form is used only when the file was
        // really copied there.
        if (!targets.copyProfile || !targets.profilesFolder.empty())
            return "$ProfilesFolder/" + fileName;
        return DataForm(targets.dataFolder, fileName);
    }
    // What is not installed has to travel with the job, so it is exported into the same folder
    // that Form names afterwards.
    NPath file{NString(fileName, NString::kEncodingUTF8)};
    if (profile.Export(NPath(NString(targets.Folder(), NString::kEncodingUTF8)), &file) != 0)
        throw std::runtime_error("export");
    return targets.Form(fileName);
}

// Space is written in each case, Description and Filename only when there is something to say. An
// unknown profile name therefore gives an element with a description but no file. Exceptions from
// reference pass through to XmlOutput.
std::unique_ptr<NXML> profileElement(const char* space, const std::string& name, const Targets& targets)
{
    NDataContainerAttributesList attributes{{"Space", space}};
    if (!name.empty())
        attributes.push_back({"Description", name});
    const std::string file = reference(name, targets);
    if (!file.empty())
        attributes.push_back({"Filename", file});
    auto xml = std::make_unique<NXML>();
    xml->Create("Profile");
    xml->SetAttributesForKey("Profile", attributes);
    return xml;
}

// The configuration's two texts (configuration, variables); empty when the
// engine is not configured.
bool engineConfigured(NInkScheme* cardScheme, std::string& configuration, std::string& variables, int& version)
{
    // Without a card scheme the result is false, so a true result also guarantees the caller that
    // cardScheme is not null; XmlOutput relies on this when it uses the pointer without testing
    // it.
    if (!cardScheme)
        return false;
    NChromundCfg* config = cardScheme->ChromundCfgAddr();
    version = config->Version();
    NString first, second;
    // The two versions keep the same pair of texts under different attribute names. The version is
    // returned as well, since the settings element is written differently for each.
    if (version == 1) {
        config->AttributeForKey("BaseConfig", first);
        config->AttributeForKey("ExtraParams", second);
    } else if (version == 2) {
        config->AttributeForKey("Configuration", first);
        config->AttributeForKey("Variables", second);
    } else {
        return false;
    }
    configuration = utf8(first);
    variables = utf8(second);
    // Only the first text decides; an empty variables text still counts as configured.
    return !configuration.empty();
}

// True for the N-channel profiles of 5 to 12 channels; a profile that cannot
// be read fails the block.
bool isNChannel(const std::string& path)
{
    qelCMM_Profile handle = qelCMM_LoadProfileFromFile(path.c_str());
    if (!handle)
        throw std::runtime_error("profile");
    int32_t code = 0;
    const int result = qelCMM_GetProfileInformation(handle, qelCMM_InfoSpace, &code, sizeof code);
    // Closed before the result is tested, so that the handle is released on the failing path too.
    qelCMM_CloseProfile(&handle);
    if (result != 0)
        throw std::runtime_error("profile");
    // The codes are not one range: 9 to 12 are missing between the two groups, so a simple
    // comparison of lower and upper bound would accept wrong values.
    static constexpr int32_t kNChannel[] = {5, 6, 7, 8, 13, 14, 15, 16};
    return std::find(std::begin(kNChannel), std::end(kNChannel), code) != std::end(kNChannel);
}

// Knows the spaces 0, 2 and 3. For another value, such as 1, the name stays empty, and the callers
// then write no description.
std::string workingProfile(int16_t space)
{
    NString name;
    if (space == 0)
        CStPrefColorSettings::GetRGBWorkingProfile(name);
    else if (space == 2)
        CStPrefColorSettings::GetCMYKWorkingProfile(name);
    else if (space == 3)
        CStPrefColorSettings::GetLabWorkingProfile(name);
    return utf8(name);
}

} // namespace

// Fills the given output node in place, under its existing main key. On failure the result is that
// of Fail with -36, and both the keys set so far and the files already copied remain, so the node
// is not to be used then.
int16_t UXmlCardJob::XmlOutput(const std::string& dataFolder, NInkScheme* scheme, const std::string& baseName,
                               int16_t space, const std::string& profile, double resolution,
                               int32_t bitsPerComponent, NInkScheme* cardScheme,
                               const std::string& inkSchemeFolder, NXML& output)
{
    // Names the step being worked on, for the log message in the handler. It is declared outside
    // the try block for that reason, and each step has to set it before its first call that can
    // throw.
    const char* block = "XmlOutput";
    try {
        // 1. Where profiles go.
        block = "CStRipSettings";
        Targets targets;
        targets.dataFolder = dataFolder;
        targets.copyProfile = Option(scheme, "CopyProfile", false);
        std::string folder;
        // The folder counts only if it resolves to a non-empty path. It is created before the
        // first profile is handled, because reference copies and exports straight into it.
        if (WorkingPath(scheme, "$ProfilesFolder", folder) && !folder.empty()) {
            fs::create_directories(folder);
            targets.profilesFolder = folder;
        }

        // 2. The working profiles.
        const std::string root = output.GetMainKey();
        NDataContainerArray working;
        block = "RGB Working profile";
        working.push_back(profileElement("RGB", workingProfile(0), targets).release());
        block = "CMYK Working profile";
        working.push_back(profileElement("CMYK", workingProfile(2), targets).release());
        block = "XmlOutput";
        // The key is set with an empty value first; the two profiles and the CMM attribute are
        // then attached to it.
        output.SetValueForKey(root + ".WorkingProfile", "");
        output.InsertObjectsIntoKey(root + ".WorkingProfile", working);
        output.SetAttributeForKey(root + ".WorkingProfile", "CMM",
                                  CPSCMMConvertColor::GetCurrentEngine() != 0 ? "lcms" : "native");

        // 3. The output space.
        block = "Output space";
        std::string configuration, variables;
        int version = 0;
        // This flag steers the rest of the method: the space text, the choice of output profile
        // and whether an ink set and engine settings are written.
        const bool engine = engineConfigured(cardScheme, configuration, variables, version);
        std::string spaceText;
        if (engine) {
            // The option is compared in upper case, so "cmyk" gives CMYK. Any other text, an empty
            // one included, gives MULTICHANNEL. The numeric space matters only when the engine is
            // not configured.
            std::string multichannel = OptionText(scheme, "OutputMultichannelSpace");
            std::transform(multichannel.begin(), multichannel.end(), multichannel.begin(), ::toupper);
            spaceText = multichannel == "CMYK" ? "CMYK" : "MULTICHANNEL";
        } else {
            spaceText = space == 0 ? "RGB" : space == 2 ? "CMYK" : space == 3 ? "LAB" : "";
        }
        output.SetValueForKey(root + ".Space", spaceText);

        // 4. The output profile.
        block = "Output profile";
        std::string name = profile;
        // For space 3 the Lab working profile replaces even a profile passed by the caller. For
        // other spaces the working profile only fills in for an empty name.
        if (name.empty() || space == 3)
            name = workingProfile(space);
        NDataContainerAttributesList outputProfile;
        // The last path component, "Set1" for "/inks/Set1". A path ending in a separator has an
        // empty last component, so the folder is expected without one.
        const std::string engineFolder = fs::path(inkSchemeFolder).filename().string();
        bool write = true;
        NString engineName;
        if (engine)
            cardScheme->Profile().ProfileName(engineName);
        if (engine && !inkSchemeFolder.empty() && !utf8(engineName).empty()) {
            TProfileDesc entry;
            std::string description;
            // The engine's own profile is sought first, in its list and with one try only. If it
            // is missing there, the name chosen above is sought in all lists, and the description
            // follows whichever was found.
            bool found = lookUp(utf8(engineName), entry, kEngineList, false);
            if (found)
                description = utf8(entry.name);
            else if ((found = lookUp(name, entry, kAllLists, true)))
                description = name;
            if (found) {
                // The file name points at the copy of the ink scheme folder that the next step
                // makes, not at the entry's own path. With data folder "/jobs/D", ink folder
                // "/inks/Set1" and a profile "p.icc" it is "D/Set1/p.icc".
                outputProfile.push_back({"Description", description});
                outputProfile.push_back(
                    {"Filename", fs::path(dataFolder).filename().string() + "/" + engineFolder + "/" +
                                     fs::path(utf8(entry.path)).filename().string()});
                // A profile outside the N-channel codes suppresses the OutputProfile element; one
                // that cannot be read throws and fails the whole output.
                write = isNChannel(utf8(entry.path));
            } else {
                write = false;
            }
        } else {
            TProfileDesc entry;
            const bool found = lookUp(name, entry, kAllLists, true);
            if (!name.empty())
                outputProfile.push_back({"Description", name});
            // Here the file is copied or exported through reference. A name that is not found
            // still yields its Description, without a Filename; with the engine on, such an
            // element is dropped by the test below.
            const std::string file = found ? reference(name, targets, &entry) : std::string();
            if (!file.empty())
                outputProfile.push_back({"Filename", file});
            if (engine)
                write = found && isNChannel(utf8(entry.path));
        }
        write = write && !outputProfile.empty();

        // 5. The colour engine's settings and ink set.
        block = "Color special";
        // Collects the elements that go directly under the root, in the order OutputProfile,
        // RipSettings, engine settings. They are inserted together further down, after InkSet has
        // been set.
        NDataContainerArray held;
        if (write) {
            auto element = std::make_unique<NXML>();
            element->Create("OutputProfile");
            element->SetAttributesForKey("OutputProfile", outputProfile);
            held.push_back(element.release());
        }
        if (engine) {
            const std::string dataName = fs::path(dataFolder).filename().string();
            if (!inkSchemeFolder.empty()) {
                // Copies the folder with its subfolders and replaces files of an earlier run, so
                // the names built from engineFolder find their files inside the data folder.
                fs::copy(inkSchemeFolder, fs::path(dataFolder) / engineFolder,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
                auto rip = std::make_unique<NXML>();
                rip->Create("RipSettings");
                rip->SetAttributeForKey("RipSettings", "Foldername", DataForm(dataFolder, engineFolder));
                held.push_back(rip.release());
            }
            auto settings = std::make_unique<NXML>();
            // Version 2 writes both texts as paths below the copied folder, for example
            // "D/Set1/main" for the configuration "main". Otherwise it is version 1, whose texts
            // are written as they are.
            if (version == 2) {
                settings->Create("ChromundCMM");
                settings->SetAttributesForKey(
                    "ChromundCMM",
                    {{"ChromundCMMSettings", dataName + "/" + engineFolder + "/" + configuration},
                     {"ChromundCMMVariables", dataName + "/" + engineFolder + "/" + variables}});
            } else {
                settings->Create("Chromund");
                settings->SetAttributesForKey("Chromund", {{"BaseConfig", configuration}, {"ExtraParams", variables}});
            }
            held.push_back(settings.release());

            qelTypes::TRipInkColors inks{};
            cardScheme->InkColors(&inks);
            NDataContainerArray elements;
            // The count comes from the scheme, so it is limited to 0 to kMaxInks before it is used
            // to index the ink arrays.
            for (int i = 0; i < std::clamp<int>(inks.count, 0, qelTypes::TRipInkColors::kMaxInks); ++i) {
                NString rgb;
                rgb.InitWithFilterColor(inks.colors[i], 3);
                // strnlen stops at the array's end, so a name that fills its array without a
                // terminating zero is still read within bounds.
                const std::string longName(inks.longNames[i], strnlen(inks.longNames[i], sizeof inks.longNames[i]));
                const std::string shortName(inks.shortNames[i],
                                            strnlen(inks.shortNames[i], sizeof inks.shortNames[i]));
                NDataContainerAttributesList attributes;
                attributes.push_back({"Id", std::to_string(inks.ids[i])});
                attributes.push_back({"LongName", longName});
                attributes.push_back({"ShortName", shortName});
                attributes.push_back({"RGB", utf8(rgb)});
                // An ink without a position gets no attribute at all, so the marker value never
                // reaches the XML.
                if (inks.positions[i] != qelTypes::TRipInkColors::kNoPosition)
                    attributes.push_back({"ChromundPosition", std::to_string(inks.positions[i])});
                auto ink = std::make_unique<NXML>();
                ink->Create("Ink");
                ink->SetAttributesForKey("Ink", attributes);
                elements.push_back(ink.release());
            }
            // InkSet is set even when there are no inks, since NumChannels is attached to it in
            // either case.
            output.SetValueForKey(root + ".InkSet", "");
            if (!elements.empty())
                output.InsertObjectsIntoKey(root + ".InkSet", elements);
            output.SetAttributeForKey(root + ".InkSet", "NumChannels", std::to_string(std::max<int>(inks.count, 0)));
        }

        // 6 to 8. The held elements, depth, resolution and file.
        block = "XmlOutput";
        if (!held.empty())
            output.InsertObjectsIntoKey(root, held);
        output.SetValueForKey(root + ".BitsPerComponent", std::to_string(bitsPerComponent));
        output.SetValueForKey(root + ".ResolutionX", Number(resolution));
        output.SetValueForKey(root + ".ResolutionY", Number(resolution));
        output.SetValueForKey(root + ".ResolutionUnits", "dpi");
        // The base name "card" and the format "tif" give "card.tif".
        output.SetValueForKey(root + ".OutputFileName", baseName + "." + OptionText(scheme, "OutputFormat"));
        const std::string compression = OptionText(scheme, "OutputCompressionType");
        if (!compression.empty()) {
            // Without a compression text the OutputEncodingOptions element is left out.
            NXML options;
            options.Create("OutputEncodingOptions");
            options.SetValueForKey("OutputEncodingOptions.CompressionType", compression);
            output.SetObjectForKey(root + ".OutputEncodingOptions", options);
        }
        return 0;
    } catch (const std::exception&) {
        return Fail(block, -36);
    }
}
