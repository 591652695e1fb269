// The sources of a card job: the data folder's files (the document copy,
// the job's colorations, profiles, information files, layout files and
// their header images) and one Source entry each, ids in list order.
//
// Two different files of one name never share a data-folder name: the
// later one is copied as "name_1.ext" (then _2, ...) and listed so, so no
// file of the job overwrites another.
#include "UXmlCardJob.h"

#include "CCard.h"
#include "CLayoutEnvelopItem.h"
#include "CLayoutFilterRectItem.h"
#include "CLayoutHeader.h"
#include "CLayoutImageItem.h"
#include "CStProfileList.h"
#include "ColorationsJobFiles.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationMarked.h"
#include "NColorations.h"
#include "NException.h"
#include "NPath.h"
#include "NProfile.h"
#include "PSDocumentOutput.h"
#include "TProfileDesc.h"
#include "UXmlCardJobText.h"

#include <qelsdk/PIUSuites.h>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace xmlcardjob;
namespace fs = std::filesystem;

namespace {

// A document is large when either side is greater than this; exactly 30000 still counts as normal.
// Photoshop's PSD format ends at 30000 pixels a side, and larger documents need PSB.
constexpr double kLargeDocument = 30000;

// A step's failure: its log message and code (several messages are logged
// in order, the last one the step's own).
struct StepFailure {
    // Must hold at least one entry, because the handler in XmlSources reads the last one without
    // testing.
    std::vector<std::string> messages;
    int code;
};

// StepFailure is not derived from std::exception, so XmlSources catches it in a handler of its
// own, where the step's code survives instead of becoming -36.
[[noreturn]] void fail(std::vector<std::string> messages, int code)
{
    throw StepFailure{std::move(messages), code};
}

// Copies files into the data folder under names that stay distinct: the
// same file keeps its name, another file of a taken name gets "_n".
class DataFolder {
public:
    explicit DataFolder(std::string folder) : _folder(std::move(folder)) {}

    const std::string& Path() const { return _folder; }

    // The data-folder name the file has or gets (without copying).
    std::string NameFor(const fs::path& file)
    {
        // The key is the absolute path with "." and ".." resolved by text, so "/a/./b.icc" and
        // "/a/b.icc" count as one file and share one name.
        const std::string key = fs::absolute(file).lexically_normal().string();
        if (auto found = _names.find(key); found != _names.end())
            return found->second;
        const std::string stem = file.stem().string(), extension = file.extension().string();
        std::string name = file.filename().string();
        // The plain name is tried first, then numbered ones: with "a.icc" and "a_1.icc" taken by
        // other files, a third "a.icc" becomes "a_2.icc".
        for (int n = 1; taken(name); ++n)
            name = stem + "_" + std::to_string(n) + extension;
        // The name is recorded here, before any copying. A caller can thus ask for the name first
        // and copy later, and Copy will use the same one.
        _names[key] = name;
        return name;
    }

    // Copies the file in (once); its data-folder name.
    std::string Copy(const fs::path& file)
    {
        const std::string name = NameFor(file);
        const fs::path target = fs::path(_folder) / name;
        std::error_code error;
        // A source that already lies in the folder under this name is left alone, since copying a
        // file onto itself is an error. A missing target only sets the error code. Other files
        // with that name on disk, such as those of an earlier run, are overwritten.
        if (!fs::equivalent(file, target, error))
            fs::copy_file(file, target, fs::copy_options::overwrite_existing);
        return name;
    }

    // Reserves a name that a file written directly into the folder uses.
    void Reserve(const std::string& name, const fs::path& as) { _names[as.string()] = name; }

private:
    // Searches the values, because the map is ordered by source path and not by the names given
    // out.
    bool taken(const std::string& name) const
    {
        return std::any_of(_names.begin(), _names.end(), [&](const auto& entry) { return entry.second == name; });
    }

    std::string _folder;
    std::map<std::string, std::string> _names; // absolute source path -> data-folder name
};

bool isFile(const std::string& path)
{
    // The overload with an error code makes an unreadable or malformed path count as no file,
    // where the other overload would throw.
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

std::string profileNameOf(NProfile profile)
{
    NString name;
    profile.ProfileName(name);
    return Plain(name.Data(NString::kEncodingUTF8));
}

bool lookUpProfile(const std::string& name, TProfileDesc& entry)
{
    // The second query, with the third argument true, runs only when the first finds nothing. An
    // empty name is never found.
    return !name.empty() && (CStProfileList::GetProfileItemByName(name, entry, false, ~uint64_t(0)) ||
                             CStProfileList::GetProfileItemByName(name, entry, true, ~uint64_t(0)));
}

// Filter rectangles come before layouts, and this order decides how XmlSources numbers the
// colorations. A null card gives an empty list.
std::vector<CLayoutElement*> cardItems(CCard* card)
{
    std::vector<CLayoutElement*> items;
    if (!card)
        return items;
    for (CLayoutFilterRectItem* item : card->GetFilterRects())
        items.push_back(item);
    for (CLayoutElement* item : card->GetLayouts())
        items.push_back(item);
    return items;
}

} // namespace

// Shared by all calls: the full path of the last document copy that was saved successfully.
// XmlSources reads it to avoid saving the same copy again into a defined "$SourcesFolder".
std::string UXmlCardJob::sLastSavedCopy;

// The result is the position in the list, which later becomes the Id of the Source entry. Entries
// may therefore only be appended; removing or sorting them would make ids already handed out point
// to other files. A path listed before returns its first position.
int UXmlCardJob::_addSourceToVector(TSources& sources, const std::string& path)
{
    const auto found = std::find(sources.begin(), sources.end(), path);
    if (found != sources.end())
        return int(found - sources.begin());
    sources.push_back(path);
    return int(sources.size()) - 1;
}

bool UXmlCardJob::_existSourceInVector(const TSources& sources, const std::string& path)
{
    return std::find(sources.begin(), sources.end(), path) != sources.end();
}

// The large flag follows the same test that picks "psb" or "psd" in XmlSources; the two must stay
// in step, or the extension would not match the way the file is saved. Without document
// information the document counts as normal.
int16_t UXmlCardJob::SaveDocumentCopy(Handle alias, const TDocumentInfo* documentInfo)
{
    const bool large =
        documentInfo && (documentInfo->width > kLargeDocument || documentInfo->height > kLargeDocument);
    return int16_t(PSDocumentSaveCopyFlat(sPSActionControl.get(), sPSActionDescriptor.get(), alias, large));
}

// Besides the Source entries this fills job with the colorations in use, changes the data indices
// of the card's items in place and fills ids. Afterwards the items point into job, no longer into
// colorations. The job must be empty on entry, as the new indices count from its first coloration.
int16_t UXmlCardJob::XmlSources(const std::string& dataFolder, NInkScheme* scheme, CCard* card, NColorations* job,
                                const TDocumentInfo* documentInfo, const std::string& documentPath,
                                const std::string& systemInfoFile, const std::string& infoLayoutFile,
                                NColorations* colorations, TSourceIds& ids, NXML& sources)
{
    std::string block = "XmlSources";
    try {
        TSources list;
        DataFolder data(dataFolder);
        const std::string colorationsFile = "Colorations.xcm";
        // The colorations file is written directly and not through Copy. Reserving its name makes
        // a source file that is also called "Colorations.xcm" arrive as "Colorations_1.xcm".
        data.Reserve(colorationsFile, fs::path(dataFolder) / colorationsFile);

        // 1. Options and the document copy's folder.
        block = "CStRipSettings";
        const bool copySource = Option(scheme, "CopySource", true);
        const bool copyProfile = Option(scheme, "CopyProfile", false);
        std::string sourcesFolder;
        const bool hasSourcesFolder = WorkingPath(scheme, "$SourcesFolder", sourcesFolder);
        if (hasSourcesFolder)
            fs::create_directories(sourcesFolder);
        const std::string target = hasSourcesFolder ? sourcesFolder : dataFolder;

        // 2. The document, copied unless the user keeps it by path.
        block = "Document file";
        const fs::path document(Plain(documentPath));
        std::string base = document.stem().string();
        // An empty stem means that the document has no path to refer to, so it is saved as a copy
        // under the name "Untitled" even when copying is switched off.
        const bool untitled = base.empty();
        if (untitled)
            base = "Untitled";
        if (!untitled && !copySource) {
            ids.document = _addSourceToVector(list, document.string());
        } else {
            const bool large = documentInfo &&
                               (documentInfo->width > kLargeDocument || documentInfo->height > kLargeDocument);
            const std::string extension = large ? "psb" : "psd";
            const fs::path destination = fs::path(target) / (base + "." + extension);
            // Saving is skipped only for a defined sources folder and an unchanged destination. A
            // copy that goes into the data folder is saved on each call.
            if (!(hasSourcesFolder && sLastSavedCopy == destination.string())) {
                Handle alias = nullptr;
                const int16_t made = SaveDocCreateAlias(&alias, base, target, extension);
                // A null alias counts as a failure even if the call reported success; with no code
                // of its own to pass on, the step then fails with -43.
                if (made != 0 || !alias)
                    fail({"Folder:" + target + " File:" + base + "(SaveDocCreateAlias error)", "Document file"},
                         made ? made : -43);
                const int16_t saved = SaveDocumentCopy(alias, documentInfo);
                // Disposed before the result is tested, so the handle is released when saving
                // failed as well.
                sPSHandle->Dispose(alias);
                if (saved != 0)
                    fail({"SaveDocumentCopy error", "Document file"}, saved);
                // Set only after a successful save, so that a failed attempt is not taken for a
                // finished copy on the next call.
                sLastSavedCopy = destination.string();
            }
            const std::string name = destination.filename().string();
            ids.document = _addSourceToVector(list, hasSourcesFolder ? "$SourcesFolder/" + name
                                                                     : DataForm(dataFolder, name));
        }

        // 3. The system information file.
        block = "SysIData file";
        // A missing file is no failure here: ids.systemInfo keeps the value the caller gave it,
        // and nothing is listed.
        if (isFile(Plain(systemInfoFile)))
            ids.systemInfo = _addSourceToVector(list, DataForm(dataFolder, data.Copy(Plain(systemInfoFile))));

        // 4 and 5. The colorations the card uses, in first-use order; the
        // card's items then index the job's copies.
        block = "Coloration file";
        const std::vector<CLayoutElement*> items = cardItems(card);
        std::vector<int32_t> used;
        for (CLayoutElement* item : items) {
            // Collects each index once, in item order. Items with the indices 7, -1, 2, 7 give the
            // list 7, 2.
            const int32_t index = item->GetDataIndex();
            if (index != -1 && std::find(used.begin(), used.end(), index) == used.end())
                used.push_back(index);
        }
        for (CLayoutElement* item : items) {
            // Replaces an index by its position in the list: 7, -1, 2, 7 become 0, -1, 1, 0. An
            // item without a coloration is not found in the list and keeps its -1.
            const auto found = std::find(used.begin(), used.end(), item->GetDataIndex());
            if (found != used.end())
                item->SetDataIndex(int32_t(found - used.begin()));
        }
        for (int32_t index : used) {
            // Checks every index against the source colorations and stops with -2 for one that
            // does not exist. The later loops over the same list use GetAt without testing because
            // of this.
            if (!colorations || index < 0 || index >= colorations->Size() || !colorations->GetAt(unsigned(index)))
                fail({"Coloration file"}, -2);
            // Appending in list order is what makes the new item indices fit the job's positions.
            job->PushBack(colorations->GetAt(unsigned(index)), true);
        }

        // 6. The job's colorations file.
        if (job->Data(NPath(NString((fs::path(dataFolder) / colorationsFile).string(), NString::kEncodingUTF8)), -1, 0) != 0)
            fail({"Coloration file"}, -1);
        // Listed only after the file has been written, so the id never names a file that failed.
        ids.colorations = _addSourceToVector(list, DataForm(dataFolder, colorationsFile));

        // 7. What each layout draws: one marked coloration per used one,
        // "Disable" items marked.
        for (int32_t index : used) {
            // These loops still use the original indices into colorations, while the card's items
            // already carry the new ones. The order of the list keeps both in step.
            auto mark = std::make_shared<NColorationMarked>(colorations->GetAt(unsigned(index)));
            NColoration* coloration = colorations->GetAt(unsigned(index));
            for (int item = 0; item < coloration->Size(); ++item) {
                NString method;
                coloration->GetAt(unsigned(item))->AttributeForKey("Method", method);
                const bool disabled =
                    NColorationItem::MethodFromString(Plain(method.Data(NString::kEncodingUTF8))) == 1;
                // The bit is set or cleared explicitly for each item, so the result does not
                // depend on what the marked coloration starts with.
                if (disabled)
                    mark->MarkItemBit(item, CLayoutEnvelopItem::kHiddenBit);
                else
                    mark->UnmarkItemBit(item, CLayoutEnvelopItem::kHiddenBit);
            }
            // ids.marked owns the objects and ids.container holds plain pointers to them in the
            // same order. The layouts are given the address of ids.container, so ids must outlive
            // their use of it.
            ids.marked.push_back(mark);
            ids.container.push_back(mark.get());
        }
        for (CLayoutElement* layout : card ? card->GetLayouts() : CCard::TLayouts{})
            if (auto* envelop = dynamic_cast<CLayoutEnvelopItem*>(layout))
                envelop->SetContainer(&ids.container);

        // 8 and 9. Profiles the RIP engine needs: a missing one is exported
        // into the data folder, present ones copied when asked (each file
        // once).
        std::vector<fs::path> present;
        for (int position = 0; position < job->Size(); ++position) {
            NColoration* coloration = job->GetAt(unsigned(position));
            // The coloration's profile, its proofing profile, then each item's.
            std::vector<NProfile> profiles{coloration->Profile(), NProfile(coloration->Proofing())};
            for (int item = 0; item < coloration->Size(); ++item)
                profiles.push_back(coloration->GetAt(unsigned(item))->Profile());
            for (NProfile& profile : profiles) {
                TProfileDesc entry;
                const std::string name = profileNameOf(profile);
                // Profiles without a name, or with one that no list knows, are passed over without
                // failing the job. The same goes for entries whose path is empty or begins with
                // '@'.
                if (!lookUpProfile(name, entry))
                    continue;
                const std::string path = Plain(entry.path.Data(NString::kEncodingUTF8));
                if (path.empty() || path[0] == '@')
                    continue;
                fs::path file(path);
                if (!isFile(path)) {
                    // When the listed file does not exist, the data folder is searched for one of
                    // the same name, and the profile is exported only if that is missing too. From
                    // here on file means the one in the data folder.
                    file = fs::path(dataFolder) / file.filename();
                    if (!isFile(file.string())) {
                        NPath fileName{NString(file.filename().string(), NString::kEncodingUTF8)};
                        if (profile.Export(NPath(NString(dataFolder, NString::kEncodingUTF8)), &fileName) != 0)
                            fail({"Coloration file"}, -36);
                        // An exported profile is listed whether or not copying was asked for,
                        // since it exists in the job's folder only.
                        _addSourceToVector(list, DataForm(dataFolder, file.filename().string()));
                    }
                }
                // Several items often share a profile, and each path is kept once.
                if (std::find(present.begin(), present.end(), file) == present.end())
                    present.push_back(file);
            }
        }
        if (copyProfile)
            for (const fs::path& file : present)
                _addSourceToVector(list, DataForm(dataFolder, data.Copy(file)));

        // 10. The information layout file.
        block = "IDLyt file";
        // Handled like the system information file: without such a file, ids.infoLayout stays as
        // it was given.
        if (isFile(Plain(infoLayoutFile)))
            ids.infoLayout = _addSourceToVector(list, DataForm(dataFolder, data.Copy(Plain(infoLayoutFile))));

        // 11. Each layout's file and its header images.
        block = "Layout file";
        for (CLayoutElement* element : card ? card->GetLayouts() : CCard::TLayouts{}) {
            auto* layout = dynamic_cast<CLayout*>(element);
            char buffer[1024] = {};
            // Unlike the optional information files, a layout must have a readable path and an
            // existing file; otherwise the whole call fails.
            if (!layout || layout->GetPath(buffer, sizeof buffer) != 0)
                fail({"Layout file"}, -36);
            const fs::path layoutFile(Plain(buffer));
            if (!isFile(layoutFile.string()))
                fail({"Layout file"}, -36);
            // The layout is copied before its images and so claims its name first. It is listed
            // after them, which gives the images the lower ids.
            const std::string layoutName = data.Copy(layoutFile);
            if (layout->HasHeader()) {
                CLayoutHeader* header = layout->GetHeader();
                for (int i = 0; header && i < header->CountItems(); ++i) {
                    auto* image = dynamic_cast<CLayoutImageItem*>(header->GetItem(i));
                    if (!image)
                        continue;
                    fs::path imageFile;
                    // A relative image path is resolved against the folder the layout originally
                    // lies in, not against the data folder its copy went to.
                    if (image->IsRelDataPath()) {
                        NPath absolute;
                        if (image->GetAbsDataPath(NPath(NString(layoutFile.parent_path().string(), NString::kEncodingUTF8)), absolute))
                            imageFile = Plain(absolute.DataBOM(NString::kEncodingUTF8));
                    } else {
                        char path[1024] = {};
                        image->GetFilePath(path, sizeof path);
                        imageFile = Plain(path);
                    }
                    // An image that cannot be found is skipped, and the layout is still listed.
                    if (imageFile.empty() || !isFile(imageFile.string()))
                        continue;
                    // The reference is worked out before copying, so an image used by several
                    // headers is recognised in the list and copied only once.
                    const std::string form = DataForm(dataFolder, data.NameFor(imageFile));
                    if (!_existSourceInVector(list, form)) {
                        data.Copy(imageFile);
                        _addSourceToVector(list, form);
                    }
                }
            }
            // One id for each layout, in the card's order, so that position n in ids.layouts
            // belongs to the card's layout n. Two layouts from the same file share an id.
            ids.layouts.push_back(_addSourceToVector(list, DataForm(dataFolder, layoutName)));
        }

        // 12. The Source entries.
        block = "Insert sources";
        NDataContainerArray entries;
        for (size_t id = 0; id < list.size(); ++id) {
            auto* source = new NXML;
            source->Create("Source");
            // The Id is the position in the list, the same number that _addSourceToVector returned
            // for the path.
            source->SetAttributesForKey("Source", {{"Id", std::to_string(id)}, {"URL", list[id]}});
            entries.push_back(source);
        }
        // InsertObjectsIntoKey reports failure by its result, which is turned into a StepFailure
        // here so that it cannot pass unnoticed.
        if (!entries.empty() && !sources.InsertObjectsIntoKey(sources.GetMainKey(), entries))
            fail({"Insert sources"}, -36);
        return 0;
    } catch (const StepFailure& failure) {
        // Logs the messages before the last one with -43; the last is logged with the step's own
        // code, which is also returned. Writing the bound as i + 1 avoids subtracting from an
        // unsigned size. If making the alias fails with -50, the folder text is logged with -43
        // and "Document file" with -50.
        for (size_t i = 0; i + 1 < failure.messages.size(); ++i)
            Fail(failure.messages[i], -43);
        return Fail(failure.messages.back(), failure.code);
    } catch (const std::exception&) {
        // Filesystem errors, such as a failed copy, arrive here and are logged under the name of
        // the step that was running.
        return Fail(block, -36);
    }
}
