// The card job package: the folders, the job XML from its parts, the
// zipped container, and the start of the queue monitor.
#include "UXmlCardJob.h"

#include "CCard.h"
#include "CLayoutEnvelopItem.h"
#include "CLayoutFilterRectItem.h"
#include "NColorations.h"
#include "NInkScheme.h"
#include "NZipFile.h"
#include "QelLaunchApplication.h"
#include "QelSafeSave.h"
#include "UCard.h"
#include "UXmlCardJobText.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

using namespace xmlcardjob;
namespace fs = std::filesystem;

namespace {

// The UTF-8 byte-order mark. It leads the paths given to NString without an encoding and the job
// path handed back to the caller.
const std::string kMark = "\xEF\xBB\xBF";

// A fresh folder only this user can enter, below the temporary folder; it
// and all it holds are deleted when the package is done.
class PrivateFolder {
public:
    // mkdtemp replaces the six X in place, so the pattern is copied into a writable buffer with
    // its own terminating zero. When it fails, _path stays empty, and SaveCard tests for that
    // before it uses the folder.
    PrivateFolder()
    {
        std::string pattern = (fs::path(Plain(NPath::Temp().DataBOM(NString::kEncodingUTF8))) / "qelCardJob.XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()))
            _path = name.data();
    }
    // The error_code form of remove_all keeps a failed deletion from throwing out of the
    // destructor. An empty _path means no folder was made, so nothing is removed.
    ~PrivateFolder()
    {
        if (!_path.empty()) {
            std::error_code ignored; // the temporary folder's own cleaning takes what stays
            fs::remove_all(_path, ignored);
        }
    }
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

int16_t fail(const std::string& message, int code)
{
    return Fail(message, code);
}

// True when the folder stands afterwards, whether made now or found: the result of
// create_directory is not looked at, only the test that follows. One level is made, so the parent
// has to exist already. A file of the same name gives false.
bool makeFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directory(folder, error);
    return fs::is_directory(folder, error);
}

} // namespace

int16_t UXmlCardJob::LoadCard(const std::string&, CCard*)
{
    return -43;
}

// Works on a copy of the card and a separate list of colorations, since XmlSources renumbers the
// one and appends to the other. The order matters: the folders come first, then the sources whose
// ids the page objects refer to, then the output, and the XML is saved before the package is
// zipped. jobPath changes only just before a return of 0, so after a failure it still holds the
// chosen path.
int16_t UXmlCardJob::SaveCard(std::string& jobPath, NInkScheme* scheme, CCard* card, int16_t space,
                              const std::string& profile, double resolution, int32_t bitsPerComponent,
                              TDocumentInfo* documentInfo, const std::string& documentPath,
                              const std::string& systemInfoFile, const std::string& infoLayoutFile,
                              NColorations* colorations)
{
    try {
        // 1 to 3. The card copy, the job colorations and the options.
        std::unique_ptr<CCard> copy(card ? new CCard(*card, true) : nullptr);
        auto job = std::make_unique<NColorations>(colorations ? colorations->Engine() : 0);
        if (colorations) {
            NXML document = colorations->Data(-2, 0);
            job->SetData(document);
        }
        NInkScheme* settings = SchemeOr(scheme);
        const bool createXJB = Option(scheme, "CreateXJB", true);

        // 4 and 5. The folders.
        const fs::path chosen(Plain(jobPath));
        // stem drops the last extension only: "card.v2.xjb" gives "card.v2", while "card.v2" gives
        // "card".
        const std::string base = chosen.stem().string();
        std::unique_ptr<PrivateFolder> temporary;
        fs::path package;
        if (createXJB) {
            temporary = std::make_unique<PrivateFolder>();
            package = fs::path(temporary->Path().empty() ? std::string() : temporary->Path()) / base;
        } else {
            package = chosen.parent_path() / base;
        }
        // With no private folder the path above would be just the relative <base>, and the package
        // would be made in the current directory. Clearing it leads into the failure branch below.
        if (temporary && temporary->Path().empty())
            package.clear();
        if (package.empty() || !makeFolder(package)) {
            // Two entries go to the log: this one names the folder with -43, the next carries the
            // -36 that the caller gets.
            fail(package.string() + "(PackageFolder create error)", -43);
            return fail("SaveCard", -36);
        }
        const fs::path xmlPath = package / (base + ".xml");
        const fs::path dataFolder = package / (package.filename().string() + " Data");
        if (!makeFolder(dataFolder)) {
            fail(dataFolder.string() + "(JobDataFolder create error)", -43);
            return fail("SaveCard", -36);
        }

        // 6. The card's own ink scheme.
        NInkScheme* cardScheme = nullptr;
        uint8_t consistent = 0;
        if (copy) {
            // Without a card this step is skipped and cardScheme stays null, which also leaves
            // inkSchemeFolder empty further down.
            if (const int16_t code = UCard::CardRipSettings(copy.get(), colorations, &cardScheme, &consistent, 0))
                return fail("SaveCard", code);
        }

        // 7. Sources.
        NXML xml;
        xml.Create("Job");
        NXML sources;
        sources.Create("Sources");
        TSourceIds ids;
        // Has to run before the objects are written: it fills ids, and it matches the coloration
        // indexes of the card copy to job, which the object writers receive together with the
        // items.
        if (const int16_t code = XmlSources(dataFolder.string(), scheme, copy.get(), job.get(), documentInfo,
                                            documentPath, systemInfoFile, infoLayoutFile, colorations, ids, sources))
            return fail("SaveCard", code);
        xml.SetObjectForKey("Job.Sources", sources);

        // 8 to 11. The page and its objects.
        NXML layout, page;
        layout.Create("Layout");
        page.Create("Page");
        NDataContainerArray objects;
        // Counts written objects only and runs on from the filter rectangles to the envelopes.
        // With three rectangles of which the second is not written, the others get 0 and 1 and the
        // first envelope gets 2.
        int index = 0;
        if (copy && copy->IsEnableFilterRects()) {
            for (CLayoutFilterRectItem* item : copy->GetFilterRects()) {
                auto object = std::make_unique<NXML>();
                bool written = false;
                if (const int16_t code = XmlLayoutFilterRectItem(item, job.get(), index, ids.document,
                                                                 ids.colorations, ids.infoLayout, *object, written))
                    return fail("SaveCard", code);
                if (written) {
                    objects.push_back(object.release());
                    ++index;
                }
            }
        }
        if (copy && copy->IsEnableLayouts()) {
            for (CLayoutElement* element : copy->GetLayouts()) {
                // One id is taken for each element, before its type is known, so an element that
                // is skipped below still uses up its own and the later ones stay in step. Once the
                // queue is empty the id is -1.
                const int layoutId = ids.layouts.empty() ? -1 : ids.layouts.front();
                if (!ids.layouts.empty())
                    ids.layouts.pop_front();
                auto* item = dynamic_cast<CLayoutEnvelopItem*>(element);
                if (!item)
                    continue;
                // The pointer leaves the unique_ptr only when the writer reports the object as
                // written; otherwise the object is freed at the end of this round.
                auto object = std::make_unique<NXML>();
                bool written = false;
                if (const int16_t code =
                        XmlLayoutEnvelopItemItem(item, job.get(), index, ids.document, ids.colorations,
                                                 ids.infoLayout, ids.systemInfo, layoutId, resolution, *object, written))
                    return fail("SaveCard", code);
                if (written) {
                    objects.push_back(object.release());
                    ++index;
                }
            }
        }
        page.SetValueForKey("Page.Objects", "");
        if (!objects.empty())
            page.InsertObjectsIntoKey("Page.Objects", objects);
        // Without a card the page is 0 by 0. A horizontal card of 200 by 100 points is written
        // with width 100 and height 200.
        double width = copy ? copy->GetWidthPt(1.0) : 0.0, height = copy ? copy->GetHeightPt(1.0) : 0.0;
        if (copy && copy->IsHorizontal())
            std::swap(width, height);
        page.SetAttributesForKey("Page", {{"Id", "0"}, {"width", Points(width)}, {"height", Points(height)}});
        layout.SetObjectForKey("Layout.Page", page);
        xml.SetObjectForKey("Job.Layout", layout);

        // 12 and 13. The output settings.
        std::string inkSchemeFolder;
        if (cardScheme) {
            std::string configuration, variables;
            NChromundCfg* config = cardScheme->ChromundCfgAddr();
            NString first;
            // Version 2 keeps the name under "Configuration"; others are asked for "BaseConfig",
            // but only versions 1 and 2 can count as configured. The scheme file's folder is
            // passed on only when that name and the file path are both non-empty.
            config->AttributeForKey(config->Version() == 2 ? "Configuration" : "BaseConfig", first);
            const bool configured = (config->Version() == 1 || config->Version() == 2) &&
                                    !Plain(first.Data(NString::kEncodingUTF8)).empty();
            const std::string file = Plain(cardScheme->Path().DataBOM(NString::kEncodingUTF8));
            if (configured && !file.empty())
                inkSchemeFolder = fs::path(file).parent_path().string();
        }
        NXML output;
        output.Create("Output");
        if (const int16_t code = XmlOutput(dataFolder.string(), scheme, base, space, profile, resolution,
                                           bitsPerComponent, cardScheme, inkSchemeFolder, output))
            return fail("SaveCard", code);
        xml.SetObjectForKey("Job.Output", output);

        // 14. The print scheme.
        NXML printScheme = settings ? settings->Data() : NXML();
        if (printScheme.Count() == 0)
            return fail("SaveCard", -1);
        xml.SetObjectForKey("Job.PrintScheme", printScheme);

        // 15. The job XML.
        std::ostringstream text;
        // The XML is built in memory first, so a failure here leaves no half-written job file.
        if (!xml.SaveToStream(text, 0))
            return -43;
        const std::string bytes = text.str();
        if (qelfolders::SaveFile(xmlPath.string(), bytes.data(), bytes.size()) != 0)
            return -43;

        // 16 and 17. The job file: the XML, or the container beside the
        // chosen path.
        if (!createXJB) {
            jobPath = kMark + xmlPath.string();
            return 0;
        }
        const fs::path container = chosen.parent_path() / (base + ".xjb");
        {
            NZipFile zip(NString(kMark + container.string()), NString(std::string()), 0);
            if (const int32_t code = zip.Add(NString(kMark + package.string() + "/"), -1))
                return fail("SaveCard", code);
            // Closed explicitly because a destructor could not return the code. This also comes
            // before the private folder is deleted, which happens when SaveCard returns.
            if (const int32_t code = zip.Close())
                return fail("SaveCard", code);
        }
        jobPath = kMark + container.string();
        return 0;
    } catch (const std::exception&) {
        return fail("SaveCard", -36);
    }
}

std::string UXmlCardJob::MonitorMessage(const std::string& jobFile, const std::string& output)
{
    const std::string job = Plain(jobFile), out = Plain(output);
    if (job.find('|') != std::string::npos || out.find('|') != std::string::npos)
        return std::string();
    // Job "/jobs/card.xjb" with output "/out" gives "/jobs/card.xjb|-o|/out|-f|d"; without an
    // output it gives "/jobs/card.xjb|-f|d".
    std::string message = job;
    if (!out.empty())
        message += "|-o|" + out;
    return message + "|-f|d";
}

int16_t UXmlCardJob::LaunchJob(const std::string& monitor, const std::string& jobFile, const std::string& output)
{
    const std::string message = MonitorMessage(jobFile, output);
    // An accepted message ends in "|-f|d" at the least, so an empty one can only mean a refused
    // path.
    if (message.empty())
        return Fail("LaunchJob: a path holds \"|\"", -50);
    const std::string program = (fs::path(Plain(monitor)) / "Contents/MacOS/qelRipMonitor").string();
    const int error = qellaunch::LaunchApplication(program, {message});
    if (error == 0)
        return 0;
    // ENOTDIR counts as a missing program too: it arises when a part of the path, such as the
    // monitor itself, is a plain file and not a folder.
    return error == ENOENT || error == ENOTDIR ? int16_t(-43) : int16_t(-10810);
}
