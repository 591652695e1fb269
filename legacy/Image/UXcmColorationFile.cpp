// The document and coloration levels of the colorations file.

#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CNewDataController.h"
#include "CStPrefColorSettings.h"
#include "NPath.h"
#include "UXcmColoration.h"
#include "UXcmXMLSupport.h"

#include <cstring>
#include <sstream>

using namespace qelxcm;

namespace {

constexpr int16_t kBadDocument = -36;
constexpr int16_t kFileFailed = -43;
constexpr int16_t kTextUnreadable = -19;
constexpr int16_t kTextUnwritable = -20;
constexpr int16_t kNoElement = -1;
constexpr size_t kProfileBuffer = 64;

// A working profile name as the coloration keeps it: at most 63 bytes, a
// longer one is dropped.
std::string ProfileName(const std::string& utf8)
{
    // The length is taken after conversion to the model's encoding: forty accented letters can be
    // 80 bytes in the file and still fit as 40 here.
    std::string name = ToModel(utf8);
    return name.size() < kProfileBuffer ? name : std::string();
}

// The names of the "Profile" children of a "WorkingProfiles" element, by
// their "Space"; `exact` matches names and spaces with their case. True when
// the element has element children.
bool ReadWorkingProfiles(NXML& working, bool exact, std::string& rgb, std::string& cmyk)
{
    // LoadColorations asks for the loose comparison, GetColorationInfo for the exact one.
    const auto same = [exact](const std::string& a, const char* b) {
        return exact ? a == b : SameName(a, b);
    };
    TChildren profiles(working);
    for (size_t i = 0; i < profiles.size(); ++i) {
        NXML* profile = profiles.at(i);
        // Declared inside the loop so that a profile without a "Name" does not take over the name
        // of the one before it. When a space occurs twice, the later profile wins.
        std::string space, name;
        if (!profile || !same(profile->GetMainKey(), "Profile") || !Attribute(*profile, "Space", space))
            continue;
        Attribute(*profile, "Name", name);
        if (same(space, "RGB"))
            rgb = ProfileName(name);
        else if (same(space, "CMYK"))
            cmyk = ProfileName(name);
    }
    // Tells whether the element has children, not whether a profile was recognised; the callers
    // use it to decide if the first child of the document has to be stepped over.
    return profiles.size() > 0;
}

// The position of a word is the value the model keeps, so "Production" is 1 and "Remote" is 2. The
// order must not change, and neither may the spelling, "Embeded" included, since existing files
// are matched against these words.
const char* const kSimulation[] = {"Methods", "Production"};
const char* const kLocation[] = {"Embeded", "Local", "Remote"};

// Gives the position of the text in the table, without regard to case, or -1 when it is not there.
// The table's length is deduced, so a word added to a table is searched without further change.
template <size_t N> int Match(const char* const (&words)[N], const std::string& text)
{
    for (size_t i = 0; i < N; ++i)
        if (SameName(words[i], text))
            return static_cast<int>(i);
    return -1;
}

// Sets just what the element names: a missing attribute leaves the coloration's present value
// alone, so a new coloration keeps its defaults for it.
void ReadAttributes(CColoration* coloration, NXML& element)
{
    std::string value;
    if (Attribute(element, "Name", value)) {
        // A Pascal string is a length byte followed by at most 255 characters, hence 256 bytes.
        unsigned char name[256];
        ToPascal(ToModel(value), name);
        coloration->SetName(name);
    }
    if (Attribute(element, "BackPredominance", value))
        coloration->SetBackPredominance(IntOf(value));
    if (Attribute(element, "ForePredominance", value))
        coloration->SetForePredominance(IntOf(value));
    if (Attribute(element, "DarkPredominance", value)) {
        const int32_t dark = IntOf(value);
        // A stored 255 becomes 102; other numbers pass unchanged, so a coloration saved with 102
        // comes back as 102.
        coloration->SetDarkPredominance(dark == 255 ? 102 : dark);
    }
    if (Attribute(element, "SupportDensity", value))
        coloration->SetSupportDensity(IntOf(value));
    if (Attribute(element, "MaxInk", value))
        coloration->SetMaxInk(IntOf(value));
    // Match is asked first because an unknown word gives -1, which must not reach the setter; the
    // coloration then keeps the type it had.
    if (Attribute(element, "SimulationType", value) && Match(kSimulation, value) >= 0)
        coloration->SetSimulationType(Match(kSimulation, value));
    if (Attribute(element, "DarkMode", value))
        coloration->SetDarkMode(IntOf(value));
    // Anything but "Y" leaves the flag as it is instead of clearing it, in step with
    // SaveColoration, which writes the attribute just for a locked coloration.
    if (Attribute(element, "LockEdit", value) && SameName(value, "Y"))
        coloration->LockEdit(1);
    if (Attribute(element, "CopySource", value) && SameName(value, "Y"))
        coloration->CopySource(1);
    if (Attribute(element, "Location", value) && Match(kLocation, value) >= 0)
        coloration->SetLocation(Match(kLocation, value));
    if (Attribute(element, "Password", value))
        coloration->SetPassword(ToModel(value).c_str());
}

// Takes the first child of each name, whatever the order in the file, and stops at the first part
// that fails; the parts set before it stay in the coloration.
int16_t ReadChildren(CColoration* coloration, const TChildren& children, const std::string& folder,
                     UXcmColoration::TProfileResolverProc resolver, void* data)
{
    if (NXML* curve = children.first("Curve")) {
        // The file names no curve data this model can take.
        std::string path;
        if (Attribute(*curve, "Path", path)) {
            const int16_t result = coloration->SetCurve(NPath());
            if (result != 0)
                return result;
        }
    }
    if (NXML* comments = children.first("Comments")) {
        unsigned char text[256];
        ToPascal(ToModel(comments->GetMainValue()), text);
        coloration->SetComments(text);
    }
    // When a file holds both forms of the information data, the hexadecimal container is loaded
    // first and the "IData" entries are applied after it.
    if (NXML* hex = children.first("IDataHex"))
        if (const int16_t result = UXcmColoration::LoadIDataHex(coloration, *hex); result != 0)
            return result;
    if (NXML* iData = children.first("IData"))
        if (const int16_t result = UXcmColoration::LoadIData(coloration, *iData); result != 0)
            return result;
    if (NXML* profile = children.first("ProfileInfo"))
        if (const int16_t result = UXcmColoration::LoadProfileInfo(coloration->GetDataEXT()->GetProfileInfo(),
                                                                   *profile, folder, resolver, data);
            result != 0)
            return result;
    if (NXML* proofing = children.first("ProofingInfo"))
        if (const int16_t result = UXcmColoration::LoadProofingInfo(
                coloration->GetDataEXT()->GetProofingInfo(), *proofing, folder, resolver, data);
            result != 0)
            return result;
    if (NXML* ink = children.first("InkSettings")) {
        std::string name;
        // There is no separate switch in the file: a named ink setting is what turns ink on.
        // SaveColoration leaves the element out when ink is off.
        if (Attribute(*ink, "Name", name)) {
            coloration->GetDataEXT()->SetInkSettingName(ToModel(name).c_str());
            coloration->SetInkEnable(1);
        }
    }
    return 0;
}

// Reads every item and puts them in the order of their IDs. Items without an
// ID, with one outside 0..55, with one already taken, or more than 56 items
// are refused.
int16_t ReadItems(CColoration* coloration, const TChildren& children, const std::string& loadPath,
                  UXcmColoration::TProfileResolverProc resolver, void* data)
{
    // Runs parallel to the coloration's items: ids[k] belongs to the k-th item created. This holds
    // only for a coloration that had no items on entry.
    std::vector<int32_t> ids;
    for (size_t i = 0; i < children.size(); ++i) {
        NXML* child = children.at(i);
        if (!child || !SameName(child->GetMainKey(), "ColorationItem"))
            continue;
        // Checked before an item is created, so a 57th element is refused without being read.
        if (ids.size() == static_cast<size_t>(UXcmColoration::kMaxItems))
            return kBadDocument;
        CColorationItem* item = coloration->NewItem(nullptr);
        if (!item)
            return kBadDocument;
        // Stays -1 when the element has no ID, which the range check below then refuses.
        int32_t id = -1;
        const int16_t result =
            UXcmColoration::LoadColorationItem(item, coloration, &id, *child, loadPath, resolver, data);
        if (result != 0)
            return result;
        if (id < 0 || id >= UXcmColoration::kMaxItems)
            return kBadDocument;
        ids.push_back(id);
    }
    CColorationItem* table[UXcmColoration::kMaxItems] = {};
    // The 1 merely marks an ID as taken and is never dereferenced: the next loop runs over the
    // same IDs and replaces each mark with the real item. Looking for duplicates before moving
    // anything means a refused file leaves the items in file order.
    for (int32_t id : ids)
        if (table[id])
            return kBadDocument;
        else
            table[id] = reinterpret_cast<CColorationItem*>(1);
    // Takes the items off the front one by one, pairing each with its ID. With IDs 2, 0, 1 for
    // items A, B, C the table becomes B, C, A. The pointers are added back below, so this relies
    // on RemoveItemsAt unlinking an item without destroying it.
    for (int32_t id : ids) {
        CColorationItem* first = nullptr;
        coloration->GetItem(0, &first);
        table[id] = first;
        coloration->RemoveItemsAt(0, 1);
    }
    // Empty slots are passed over, so gaps in the IDs close up: items with IDs 0 and 5 end at
    // positions 0 and 1.
    for (CColorationItem* item : table)
        if (item)
            coloration->AddItems(&item, 1);
    return 0;
}

} // namespace

int16_t UXcmColoration::LoadColoration(CColoration* coloration, NXML& document, const std::string&,
                                       const std::string& loadPath, TProfileResolverProc resolver, void* data)
{
    // An exception thrown while reading becomes -36, so callers deal with result codes alone.
    try {
        if (!SameName(document.GetMainKey(), "Coloration"))
            return kBadDocument;
        ReadAttributes(coloration, document);
        TChildren children(document);
        const std::string folder = FolderOf(loadPath);
        // A failure in the settings returns before any item is created.
        if (const int16_t result = ReadChildren(coloration, children, folder, resolver, data); result != 0)
            return result;
        return ReadItems(coloration, children, loadPath, resolver, data);
    } catch (...) {
        return kBadDocument;
    }
}

int16_t UXcmColoration::LoadColorations(CColorations* colorations, NXML& document, const std::string& unused,
                                        const std::string& loadPath, uint32_t index,
                                        TProfileResolverProc resolver, void* data)
{
    try {
        if (!SameName(document.GetMainKey(), "Colorations"))
            return kBadDocument;
        std::string value;
        if (Attribute(document, "Name", value)) {
            unsigned char name[256];
            ToPascal(ToModel(value), name);
            colorations->SetName(name);
        }
        // A value other than "Y" or "N" leaves the collection's setting as it was.
        if (Attribute(document, "UseCompositeChannels", value)) {
            if (SameName(value, "Y"))
                colorations->SetUseCompositeChannels(1);
            else if (SameName(value, "N"))
                colorations->SetUseCompositeChannels(0);
        }
        TChildren children(document);
        // The names are read once from the document and then given to each coloration loaded from
        // it.
        std::string rgb, cmyk;
        bool haveProfiles = false;
        if (NXML* working = children.first("WorkingProfiles"))
            haveProfiles = ReadWorkingProfiles(*working, false, rgb, cmyk);
        // Appends a coloration and fills it. The load path and working profiles are set after a
        // successful load, and the profile names are empty when the file gives none.
        const auto read = [&](NXML& element) -> int16_t {
            CColoration* coloration = colorations->NewItem(0, "");
            if (!coloration)
                return kBadDocument;
            const int16_t result = LoadColoration(coloration, element, unused, loadPath, resolver, data);
            if (result != 0)
                return result;
            coloration->SetLoadPath(loadPath);
            coloration->SetRGBWorkingProfile(rgb.c_str());
            coloration->SetCMYKWorkingProfile(cmyk.c_str());
            return 0;
        };
        // Here the children are picked by element name, so other elements may stand anywhere
        // between the colorations. The first one that fails ends the loop, and those loaded before
        // it stay in the collection.
        if (index == kAllColorations) {
            for (size_t i = 0; i < children.size(); ++i)
                if (children.at(i) && SameName(children.at(i)->GetMainKey(), "Coloration"))
                    if (const int16_t result = read(*children.at(i)); result != 0)
                        return result;
            return 0;
        }
        // A single coloration is found by its place among all children, so a leading element that
        // is not a coloration shifts it by one. With children WorkingProfiles, A, B, index 1
        // becomes position 2, which is B. An empty WorkingProfiles in front gives no profiles but
        // is caught by the second test.
        size_t position = index;
        if (haveProfiles)
            position = size_t(index) + 1;
        else if (children.size() > 0 && children.at(0) &&
                 !SameName(children.at(0)->GetMainKey(), "Coloration"))
            position = size_t(index) + 1;
        // An index past the last child is not an error: nothing is loaded and the result is 0.
        if (position < children.size() && children.at(position))
            return read(*children.at(position));
        return 0;
    } catch (...) {
        return kBadDocument;
    }
}

int16_t UXcmColoration::LoadColorations(CColorations* colorations, const std::string& path,
                                        const std::string& unused, uint32_t index,
                                        TProfileResolverProc resolver, void* data)
{
    try {
        NXML document;
        // A false return for whatever reason gives -43 here, while the same failure on text in
        // memory gives -19.
        if (!document.LoadFromFile(path, true))
            return kFileFailed;
        return LoadColorations(colorations, document, unused, path, index, resolver, data);
    } catch (...) {
        return kFileFailed;
    }
}

int16_t UXcmColoration::LoadColorationsFromStream(CColorations* colorations, const std::string& text,
                                                  const std::string& unused, uint32_t index,
                                                  TProfileResolverProc resolver, void* data)
{
    NXML document;
    try {
        std::istringstream input(text);
        if (!document.LoadFromStream(input))
            return kTextUnreadable;
    } catch (...) {
        return kTextUnreadable;
    }
    // Text has no file behind it, so an empty load path is passed on.
    return LoadColorations(colorations, document, unused, std::string(), index, resolver, data);
}

int16_t UXcmColoration::SaveColoration(CColoration* coloration, NXML& document, const std::string&)
{
    try {
        // Both values index the word tables further down, so one past the last word is refused
        // before the document is created.
        if (coloration->GetSimulationType() > 1 || coloration->GetLocation() < 0 ||
            coloration->GetLocation() > 2)
            return kBadDocument;
        if (document.Create("Coloration") < 0)
            return kBadDocument;
        unsigned char name[256] = {};
        coloration->GetName(name);
        SetAttribute(document, "Name", ToFile(FromPascal(name)));
        SetAttribute(document, "BackPredominance", IntText(coloration->GetBackPredominance()));
        SetAttribute(document, "ForePredominance", IntText(coloration->GetForePredominance()));
        SetAttribute(document, "DarkPredominance", IntText(coloration->GetDarkPredominance()));
        SetAttribute(document, "SupportDensity", IntText(coloration->GetSupportDensity()));
        SetAttribute(document, "MaxInk", IntText(coloration->GetMaxInk()));
        SetAttribute(document, "SimulationType", kSimulation[coloration->GetSimulationType()]);
        SetAttribute(document, "DarkMode", IntText(coloration->GetDarkMode()));
        if (coloration->IsEditLocked())
            SetAttribute(document, "LockEdit", "Y");
        if (coloration->IsCopySource())
            SetAttribute(document, "CopySource", "Y");
        SetAttribute(document, "Location", kLocation[coloration->GetLocation()]);
        char password[256] = {};
        coloration->GetPassword(password, sizeof password);
        // The attribute is left out when there is no password, and the reader then leaves the
        // coloration's own alone.
        if (password[0])
            SetAttribute(document, "Password", ToFile(password));

        // Values are set by a dotted key that starts at the root, here "Coloration.Comments". The
        // first byte of the comments is their length, so zero means there are none to write.
        const std::string root = document.GetMainKey();
        unsigned char comments[256] = {};
        coloration->GetComments(comments);
        if (comments[0])
            document.SetValueForKey(root + ".Comments", ToFile(FromPascal(comments)));
        // Each part is built as a document of its own and then appended as a child. The
        // information data is written in the "IData" form, not as hexadecimal text.
        NXML iData, profile, proofing;
        if (const int16_t result = SaveIData(coloration, iData); result != 0)
            return result;
        AppendChild(document, iData);
        if (const int16_t result = SaveProfileInfo(coloration->GetDataEXT()->GetProfileInfo(), profile);
            result != 0)
            return result;
        if (const int16_t result = SaveProofingInfo(coloration->GetDataEXT()->GetProofingInfo(), proofing);
            result != 0)
            return result;
        AppendChild(document, profile);
        AppendChild(document, proofing);
        if (coloration->IsInkEnable()) {
            char ink[256] = {};
            coloration->GetInkSettingName(ink, sizeof ink);
            NXML settings;
            settings.Create("InkSettings");
            SetAttribute(settings, "Name", ToFile(ink));
            AppendChild(document, settings);
        }
        for (int i = 0, n = coloration->CountItems(); i < n; ++i) {
            CColorationItem* item = coloration->ItemAt(i);
            // A missing item ends the save with -1 instead of leaving a hole in the sequence.
            if (!item)
                return kNoElement;
            NXML element;
            if (const int16_t result = SaveColorationItem(item, i, element); result != 0)
                return result;
            if (!AppendChild(document, element))
                return kBadDocument;
        }
        return 0;
    } catch (...) {
        return kBadDocument;
    }
}

int16_t UXcmColoration::SaveColorations(CColorations* colorations, NXML& document, const std::string& unused)
{
    try {
        if (document.Create("Colorations") < 0)
            return kBadDocument;
        unsigned char name[256] = {};
        colorations->GetName(name);
        SetAttribute(document, "Name", ToFile(FromPascal(name)));
        SetAttribute(document, "UseCompositeChannels", colorations->UseCompositeChannels() ? "Y" : "N");

        // These names come from the current colour preferences, not from the colorations being
        // saved. The element has to go in ahead of the colorations, because picking one by index
        // steps over a single leading child.
        NXML working;
        working.Create("WorkingProfiles");
        NString rgb, cmyk;
        CStPrefColorSettings::GetRGBWorkingProfile(rgb);
        CStPrefColorSettings::GetCMYKWorkingProfile(cmyk);
        const std::pair<const char*, NString*> spaces[] = {{"RGB", &rgb}, {"CMYK", &cmyk}};
        for (const auto& [space, profileName] : spaces) {
            NXML profile;
            profile.Create("Profile");
            SetAttribute(profile, "Space", space);
            // Converts the local string in place through the pointer, so it must come before
            // Data() is read for the UTF-8 document.
            profileName->Convert(NString::kEncodingUTF8);
            SetAttribute(profile, "Name", profileName->Data());
            AppendChild(working, profile);
        }
        AppendChild(document, working);

        for (int i = 0, n = colorations->CountItems(); i < n; ++i) {
            CColoration* coloration = colorations->ItemAt(i);
            if (!coloration)
                return kNoElement;
            NXML element;
            if (const int16_t result = SaveColoration(coloration, element, unused); result != 0)
                return result;
            if (!AppendChild(document, element))
                return kBadDocument;
        }
        return 0;
    } catch (...) {
        return kBadDocument;
    }
}

int16_t UXcmColoration::SaveColorations(CColorations* colorations, const std::string& path,
                                        const std::string& unused)
{
    NXML document;
    // The document is complete before the file is touched, so a coloration that cannot be saved
    // leaves an existing file as it was.
    if (const int16_t result = SaveColorations(colorations, document, unused); result != 0)
        return result;
    try {
        return document.SaveToFile(path) ? 0 : kFileFailed;
    } catch (...) {
        return kFileFailed;
    }
}

int16_t UXcmColoration::SaveColorationsFromStream(CColorations* colorations, std::string& text,
                                                  const std::string& unused)
{
    NXML document;
    if (const int16_t result = SaveColorations(colorations, document, unused); result != 0)
        return result;
    try {
        std::ostringstream output;
        if (!document.SaveToStream(output, 255))
            return kTextUnwritable;
        // Assigned only once the whole document is written; on failure the caller's text keeps its
        // old content.
        text = output.str();
        return 0;
    } catch (...) {
        return kTextUnwritable;
    }
}

int16_t UXcmColoration::GetColorationInfo(const std::string& path, uint32_t index, int* mode, int* channels)
{
    try {
        NXML document;
        if (!document.LoadFromFile(path, true))
            return kFileFailed;
        // Tested after the file is loaded, so an unreadable file gives -43 even when all
        // colorations are asked for.
        if (index == kAllColorations)
            return -50;
        std::string rgb, cmyk;
        bool haveProfiles = false;
        NXML working;
        // The element is fetched by its dotted key from the root, and its profiles count only when
        // the root is a colorations document.
        if (document.GetObjectForKey(document.GetMainKey() + ".WorkingProfiles", working, -1) &&
            SameName(document.GetMainKey(), "Colorations"))
            haveProfiles = ReadWorkingProfiles(working, true, rgb, cmyk);
        if (!SameName(document.GetMainKey(), "Colorations"))
            return 0;
        TChildren children(document);
        // With profiles present the element takes child 0, so index 0 means child 1.
        const size_t position = haveProfiles ? size_t(index) + 1 : size_t(index);
        if (position >= children.size() || !children.at(position))
            return 0;
        // The coloration is loaded into a throwaway collection, as its colour space is known only
        // from a loaded one. The heap comes first so that it outlives the collection using it.
        CNewDataController heap;
        CColorations colorations(&heap, nullptr);
        CColoration* coloration = colorations.NewItem(0, "");
        if (!coloration)
            return kBadDocument;
        // No resolver is passed, so profiles are looked for without the callback. A coloration
        // that fails to load returns its code before the outputs are written.
        if (const int16_t result =
                LoadColoration(coloration, *children.at(position), "", path, nullptr, nullptr);
            result != 0)
            return result;
        coloration->SetLoadPath(path);
        coloration->SetRGBWorkingProfile(rgb.c_str());
        coloration->SetCMYKWorkingProfile(cmyk.c_str());
        // Space 0 is RGB with 3 channels, 2 is CMYK with 4 and 3 is Lab with 3. Other spaces also
        // return 0 but write nothing, so a caller should preset both outputs to tell the cases
        // apart.
        switch (coloration->GetColorSpace()) {
        case 0:
            *mode = 3;
            *channels = 3;
            break;
        case 2:
            *mode = 4;
            *channels = 4;
            break;
        case 3:
            *mode = 9;
            *channels = 3;
            break;
        default:
            break;
        }
        return 0;
    } catch (...) {
        return kBadDocument;
    }
}
