// Coloration job files: indexed names, where the job goes ("$JobsFolder" or
// the chooser with its remembered folder), the temporary job file of a run
// of the engine (private folder, exclusive, distinct names), the output
// name, the copy question asked once a process, the options put back on
// every path, and the queue monitor started only after the job was written.
#include "ColorationsJobFiles.h"
#include "UXmlCardJob.h"

#include "CStPrefFileXML.h"
#include "CStRipSettings.h"
#include "ColorationsGlobals.h"
#include "ColorationsPrefKeys.h"
#include "DiskFull.h"
#include "HostFixture.h"
#include "NInkScheme.h"
#include "NPath.h"
#include "NProcessingOptions.h"
#include "PSAliases.h"
#include "QelFilePanels.h"
#include "Utf8Path.h"
#include "qelADMMessageDialog.h"

#include <qelsdk/PIUSuites.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;
const std::string kMark = "\xEF\xBB\xBF";

std::string plain(const std::string& s)
{
    return NString::RemoveBOMEncoding(s);
}

// A file that is missing reads as an empty string, so a later search for text in it fails instead
// of stopping the test here.
std::string read(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Wraps two XML fragments in the smallest scheme the job code needs: paths go to WorkingPaths and
// options to ProcessingOptions. Either may be empty, which leaves those settings to their
// defaults.
std::unique_ptr<NInkScheme> scheme(const std::string& paths, const std::string& options)
{
    const std::string xml = "<PrintScheme Name=\"Jobs\"><JobSettings><WorkingPaths>" + paths +
                            "</WorkingPaths><ProcessingOptions>" + options +
                            "</ProcessingOptions></JobSettings></PrintScheme>";
    return std::make_unique<NInkScheme>(xml.c_str(), unsigned(xml.size()));
}

// The value starts as the fallback and is overwritten if the key is found. Callers that expect
// false pass true, so a missing option cannot pass for "no".
bool option(NInkScheme& s, const char* name, bool fallback)
{
    bool value = fallback;
    s.JobSettingsAddr()->ProcessingOptionsAddr()->ValueForKey(name, &value);
    return value;
}

class JobFiles : public HostFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the folder and the host used below belong to it.
        HostFixture::SetUp();
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir().path() / "root").string());
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir().path() / "prefs.xprf")));
        record = dir().path() / "record.txt";
        // Tells the recording program where to write; a test learns whether the monitor was
        // started by looking for this file.
        recordTo = std::make_unique<qeltest::ScopedEnv>("QEL_LAUNCH_RECORD", record.string());
        // The monitor's bundle: its program is the recording stand-in.
        const fs::path bundle = dir().path() / "qelRipEngine" / "qelRipMonitor.app";
        fs::create_directories(bundle / "Contents" / "MacOS");
        // The link carries the monitor's own program name inside the bundle, so the launch takes
        // its usual path and ends in the recorder.
        fs::create_symlink(QEL_LAUNCH_RECORDER, bundle / "Contents" / "MacOS" / "qelRipMonitor");
        sRipEngineCGIFullPath = kMark + bundle.string();
        // The document copies are written as the host's own container.
        host().config().formatFallbackQhd = true;
        rgbDocument(64, 64);
        // These two are globals that outlive a test. They are cleared both here and in TearDown so
        // that an answer from one test does not decide another.
        sSavedDocumentPath.clear();
        sCopySourceChosen = false;
        // Each request is kept for inspection and answered from panelAnswer, which a test sets
        // before the call.
        qelmacui::SetFilePanelResponder([this](const qelmacui::PanelRequest& r) {
            panels.push_back(r);
            return panelAnswer;
        });
        qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog&) {
            ++questions;
            return questionAnswer;
        });
    }
    void TearDown() override
    {
        // Both responders capture this fixture, so they are removed before anything they use is
        // torn down.
        qelADMMessageDialogCocoa::SetResponder(nullptr);
        qelmacui::SetFilePanelResponder(nullptr);
        sSavedDocumentPath.clear();
        sCopySourceChosen = false;
        sRipEngineCGIFullPath.clear();
        // The scoped objects go in the reverse of the order they were made, and the base, with its
        // folder, goes last.
        recordTo.reset();
        prefs.reset();
        root.reset();
        HostFixture::TearDown();
    }
    // The monitor's record, once it wrote one.
    // The one monitor message split at "|".
    std::vector<std::string> launched()
    {
        std::vector<std::string> record = recorded();
        std::vector<std::string> out;
        // A launch leaves three lines, and the third is the message. Split at "|", something like
        // "job|-o|out.tif|-f|d" gives five parts. With another number of lines the raw record is
        // returned, so that the caller's check of the size can show it.
        if (record.size() != 3)
            return record;
        std::stringstream message(record[2]);
        for (std::string part; std::getline(message, part, '|');)
            out.push_back(part);
        return out;
    }
    // The job XML inside a container.
    static std::string jobXml(const fs::path& container)
    {
        // The entry repeats the container's base name twice: Card_123.xjb holds
        // Card_123/Card_123.xml.
        const std::string base = container.stem().string();
        const std::string command = "unzip -p '" + container.string() + "' '" + base + "/" + base + ".xml'";
        std::string out;
        // If the command cannot be run or finds no such entry, the result stays empty and the
        // searches for job elements fail.
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }
    std::vector<std::string> recorded()
    {
        // The monitor is a separate process, so its record turns up some time after the save
        // returns. The wait is 3000 steps of 10 ms, about 30 seconds at most.
        for (int i = 0; i < 3000 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> out = lines(record);
        // Removing the record lets the next launch be waited for afresh; otherwise a second job
        // would read the first one's message.
        fs::remove(record);
        return out;
    }
    int16_t save(const std::string& jobPath, NInkScheme* s, const std::string& source = "/work/Design.psd")
    {
        // Only the resolution is filled in, and the engine test looks for that 150 in the job's
        // XML.
        TDocumentInfo info{};
        info.resolution = 150;
        // The arguments that do not vary between tests are fixed here. The path and the source
        // carry the mark, as the code under test receives them.
        return SaveColorationJob(kMark + jobPath, s, nullptr, 3, "Generic CMYK Profile", &info,
                                 kMark + source, "", "", nullptr, 1, nullptr, nullptr, nullptr);
    }

    std::unique_ptr<qeltest::ScopedEnv> root, recordTo;
    std::unique_ptr<CStPrefFileXML> prefs;
    fs::path record;
    std::vector<qelmacui::PanelRequest> panels;
    // Without a value the chooser counts as cancelled; with one, it holds the paths picked.
    std::optional<std::vector<std::string>> panelAnswer;
    int questions = 0;
    // The copy question is answered No unless a test chooses otherwise.
    int questionAnswer = wxID_NO;
};

TEST_F(JobFiles, IndexedNames)
{
    // The index follows a dash as a plain decimal without padding, so 10 gives "Summer-10".
    NString name("Summer");
    EXPECT_EQ(_colorationIndexedName(name, 2).Data(NString::kEncodingUTF8), "Summer-2");
    EXPECT_EQ(_colorationIndexedName(name, 10).Data(NString::kEncodingUTF8), "Summer-10");
}

TEST_F(JobFiles, AJobsFolderVariableMakesTheFolderWithoutAChooser)
{
    const fs::path folder = dir().path() / "jobs" / "deep";
    auto s = scheme("<Path var=\"$JobsFolder\" URL=\"" + folder.string() + "\"/>", "");
    std::string path;
    // Slashes in the job name become "_", so "Card/../1" stays one file name, "Card_.._1", and
    // cannot lead out of the jobs folder. The chooser is never opened, as the empty panels list
    // shows.
    EXPECT_EQ(PathColorationJob(path, s.get(), "Card/../1", nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(path, kMark + (folder / "Card_.._1").string());
    EXPECT_TRUE(panels.empty());
}

TEST_F(JobFiles, TheChooserStartsInTheRememberedFolderOrOnTheDesktop)
{
    CStRipSettings settings;
    CStRipSettings::SetLocalFolder(qeltest::Utf8Marked(
        dir().path() / "rip" / "TvexRipSettings")); // a local scheme without "$JobsFolder"
    const fs::path remembered = dir().path() / "last";
    fs::create_directories(remembered);
    const fs::path chosen = dir().path() / "picked" / "Card A";
    fs::create_directories(chosen.parent_path());
    struct TCase {
        std::string stored;
        std::string startsIn;
    };
    // The desktop path is cut to the form the chooser reports, without a slash at the end. The
    // size check keeps a bare "/" from becoming empty.
    std::string desktop = plain(NPath::Desktop().DataBOM(NString::kEncodingUTF8));
    while (desktop.size() > 1 && desktop.back() == '/')
        desktop.pop_back();
    // The remembered folder is used only while it exists; one that is gone and one never stored
    // both fall back to the desktop.
    const TCase cases[] = {{kMark + remembered.string(), remembered.string()},
                           {kMark + (dir().path() / "gone").string(), desktop},
                           {"", desktop}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.stored);
        panels.clear();
        // Stored anew for each case, because a successful choice overwrites the preference with
        // the parent of the file picked.
        CStPrefFileXML::SetString(kColorationsFoldersJobsPrefStr, c.stored);
        panelAnswer = std::vector<std::string>{chosen.string()};
        std::string path;
        EXPECT_EQ(PathColorationJob(path, nullptr, "Card A", nullptr, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_TRUE(panels[0].save);
        EXPECT_EQ(fs::path(panels[0].folder).lexically_normal(), fs::path(c.startsIn).lexically_normal());
        EXPECT_EQ(panels[0].name, "Card A");
        EXPECT_EQ(plain(path), chosen.string());
        // What is remembered is the folder of the chosen file, "picked", and not the file "Card A"
        // itself.
        std::string stored;
        ASSERT_TRUE(CStPrefFileXML::GetString(kColorationsFoldersJobsPrefStr, stored));
        EXPECT_EQ(plain(stored), chosen.parent_path().string());
    }
    // Cancelled: the chooser's code, the preference as it was.
    CStPrefFileXML::SetString(kColorationsFoldersJobsPrefStr, kMark + remembered.string());
    // An empty answer plays the user's cancel. The remembered folder must survive it, or a
    // cancelled chooser would change where the next one starts.
    panelAnswer.reset();
    std::string path;
    EXPECT_NE(PathColorationJob(path, nullptr, "Card A", nullptr, nullptr, nullptr, nullptr), 0);
    std::string stored;
    CStPrefFileXML::GetString(kColorationsFoldersJobsPrefStr, stored);
    EXPECT_EQ(plain(stored), remembered.string());
}

TEST_F(JobFiles, AnEngineRunWritesAPrivateTemporaryJobThenStartsTheMonitor)
{
    auto s = scheme("", "<OutputFormat>tif</OutputFormat>");
    // The folder "out" is never made. The save still succeeds because with the engine the job goes
    // to the temporary folder and this path only names the output.
    const std::string job = (dir().path() / "out" / "Card.job").string();
    ASSERT_EQ(save(job, s.get()), 0);
    const std::vector<std::string> first = launched();
    ASSERT_EQ(first.size(), 5u);
    const fs::path temporary = first[0];
    EXPECT_EQ(first[1], "-o");
    // The format's extension is added to the whole job path and replaces nothing: "Card.job" gives
    // "Card.job.tif".
    EXPECT_EQ(first[2], job + ".tif");
    EXPECT_EQ(first[3], "-f");
    EXPECT_EQ(first[4], "d");
    // The job container: in a folder of this user's alone, named base "_" stamp.
    const std::string folder = ColorationJobsTemporaryFolder();
    EXPECT_EQ(temporary.parent_path(), fs::path(folder));
    struct stat info {};
    // Unlike stat, lstat does not follow a symbolic link, so a link in the folder's place would be
    // seen as such and not as its target.
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    // Mode 0700 together with the owner check means that no other ordinary user can list the jobs
    // or put files among them.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(temporary.extension(), ".xjb");
    const std::string name = temporary.stem().string();
    // Searching backwards from position 0 is a test for a prefix. From index 5, the length of
    // "Card_", only digits may follow.
    ASSERT_EQ(name.rfind("Card_", 0), 0u) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789", 5), std::string::npos) << name;
    // Only the container stays: the reserved name is not left behind.
    EXPECT_FALSE(fs::exists(fs::path(folder) / name));
    const std::string xml = jobXml(temporary);
    EXPECT_NE(xml.find("<Job>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ResolutionX>150</ResolutionX>"), std::string::npos) << xml;
    // A second job gets its own file.
    ASSERT_EQ(save(job, s.get()), 0);
    const std::vector<std::string> second = launched();
    ASSERT_EQ(second.size(), 5u);
    // The same job path saved twice gives two temporary files. The first must still be there,
    // since its monitor may not have read it yet.
    EXPECT_NE(second[0], first[0]);
    EXPECT_TRUE(fs::exists(first[0]));
}

TEST_F(JobFiles, WithoutTheEngineTheJobIsTheChosenFileAndNothingStarts)
{
    auto s = scheme("", "<RunEngine>no</RunEngine>");
    const fs::path job = dir().path() / "Card.job";
    ASSERT_EQ(save(job.string(), s.get()), 0);
    // The container takes the place of the chosen extension: "Card.job" is written as "Card.xjb"
    // beside it.
    EXPECT_NE(jobXml(dir().path() / "Card.xjb").find("<Job>"), std::string::npos);
    // A short pause gives a monitor started by mistake time to leave its record. Calling
    // recorded() would wait the full 30 seconds for a file that should not come.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(record));
    // A folder that is not there: the writer's code, nothing started.
    EXPECT_NE(save((dir().path() / "none" / "Card.job").string(), s.get()), 0);
    EXPECT_FALSE(fs::exists(dir().path() / "none"));
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(JobFiles, AFailedWriteStartsNoMonitorAndTheOptionsComeBack)
{
    auto s = scheme("", "<CopySource>no</CopySource>");
    // Yes turns copying on for this one job, so the check of CopySource below shows that the
    // option is put back even when the write fails.
    questionAnswer = wxID_YES;
    int16_t code = 0;
    {
        // The disk is full only during the save; the checks that follow run after it has ended.
        qeltest::ScopedDiskFull full(16);
        code = save((dir().path() / "Card.job").string(), s.get());
    }
    EXPECT_EQ(code, -36);
    // The fallback is true, so false can only come from the option itself, restored to "no".
    EXPECT_FALSE(option(*s, "CopySource", true));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(JobFiles, TheCopyQuestionIsAskedOnceAProcess)
{
    const fs::path job = dir().path() / "Card.job";
    // With CreateXJB off the job stays an open folder, so its XML can be read without unpacking a
    // container.
    const fs::path xml = dir().path() / "Card" / "Card.xml";
    const std::string copied = "URL=\"Card Data/Design.psd\"", referred = "URL=\"/work/Design.psd\"";
    const struct {
        int answer;
        // Refers to the strings declared just above, which outlive the table.
        const std::string& reference; // what every job of the process refers to
        std::string saved;            // the document remembered in place of a copy
    } cases[] = {{wxID_YES, copied, ""}, {wxID_NO, referred, kMark + "/work/Design.psd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == wxID_YES ? "yes" : "no");
        // Clearing both globals makes each answer start as a new process would.
        sSavedDocumentPath.clear();
        sCopySourceChosen = false;
        questions = 0;
        auto s = scheme("", "<CopySource>no</CopySource><RunEngine>no</RunEngine><CreateXJB>no</CreateXJB>");
        questionAnswer = c.answer;
        // The question comes with the first of three jobs, and the later two must follow the same
        // answer without asking again.
        for (int run = 0; run < 3; ++run) {
            ASSERT_EQ(save(job.string(), s.get()), 0);
            EXPECT_EQ(questions, 1) << "job " << run;
            EXPECT_NE(read(xml).find(c.reference), std::string::npos) << "job " << run << ": " << read(xml);
            EXPECT_FALSE(option(*s, "CopySource", true)) << "a Yes holds for the job only, not the settings";
            // After Yes nothing is remembered, because each job refers to its own copy. After No
            // the source's path is kept, with the mark, and the jobs refer to it.
            EXPECT_EQ(sSavedDocumentPath, c.saved);
        }
    }
    // A source without a base name asks nothing and remembers nothing.
    sSavedDocumentPath.clear();
    sCopySourceChosen = false;
    questions = 0;
    auto s = scheme("", "<CopySource>no</CopySource><RunEngine>no</RunEngine><CreateXJB>no</CreateXJB>");
    // The path ends in a slash, so there is no file name to ask about. The flag stays false, which
    // leaves the question open for a later document that has a name.
    ASSERT_EQ(save(job.string(), s.get(), "/work/"), 0);
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(sSavedDocumentPath.empty());
    EXPECT_FALSE(sCopySourceChosen);
    // Even without a question a copy is written into the job's data folder, under the name
    // "Untitled.psd".
    EXPECT_EQ(UXmlCardJob::sLastSavedCopy, (dir().path() / "Card" / "Card Data" / "Untitled.psd").string());
}

TEST_F(JobFiles, AnAliasOfAFile)
{
    std::ofstream(dir().path() / "Design.psd") << "x";
    Handle alias = reinterpret_cast<Handle>(1);
    ASSERT_EQ(SaveDocCreateAlias(&alias, "Design", dir().path().string(), "psd"), 0);
    ASSERT_NE(alias, nullptr);
    char path[1024] = {};
    // Resolving the alias back to a path shows that it points at the real file, not merely that a
    // handle was made.
    MacAliasToFullPath(alias, path, sizeof path);
    EXPECT_EQ(plain(path), (dir().path() / "Design.psd").string());
    // The caller owns the handle and disposes of it through the host's suite, before the variable
    // is used for the next alias.
    sPSHandle->Dispose(alias);
    // With nowhere to put the handle, the call answers -50 before any alias is handed out.
    EXPECT_EQ(SaveDocCreateAlias(nullptr, "Design", dir().path().string(), "psd"), -50);

    // A dotted name keeps its dot: the extension follows it.
    std::ofstream(dir().path() / "Spring.v2_1.psd") << "x";
    // The extension is passed apart from the name and added after it. Cutting the name at its
    // first dot would look for "Spring.psd", which does not exist.
    ASSERT_EQ(SaveDocCreateAlias(&alias, "Spring.v2_1", dir().path().string(), "psd"), 0);
    MacAliasToFullPath(alias, path, sizeof path);
    EXPECT_EQ(plain(path), (dir().path() / "Spring.v2_1.psd").string());
    sPSHandle->Dispose(alias);

    // Folder and name in UTF-8, as the job writer names its data folder.
    const std::filesystem::path accented = dir().path() / "Caf\xC3\xA9";
    std::filesystem::create_directories(accented);
    std::ofstream(accented / "Gr\xC3\xBCn.psd") << "x";
    ASSERT_EQ(SaveDocCreateAlias(&alias, "Gr\xC3\xBCn", accented.string(), "psd"), 0);
    MacAliasToFullPath(alias, path, sizeof path);
    EXPECT_EQ(plain(path), (accented / "Gr\xC3\xBCn.psd").string());
    sPSHandle->Dispose(alias);
}

// A host that makes no alias: -43 and no handle; the card job writer then
// copies no document and writes no job.
TEST_F(JobFiles, AnAliasTheHostCannotMakeAnswersMinus43AndWritesNoJob)
{
    std::ofstream(dir().path() / "Design.psd") << "x";
    // The host refuses with -35 while the caller sees -43, so the host's own code is not passed
    // on.
    host().refuseAlias = -35;
    // Starts as a non-null value so that the null found afterwards must have been stored by the
    // call.
    Handle alias = reinterpret_cast<Handle>(1);
    EXPECT_EQ(SaveDocCreateAlias(&alias, "Design", dir().path().string(), "psd"), -43);
    EXPECT_EQ(alias, nullptr);

    auto s = scheme("", "<RunEngine>no</RunEngine><CreateXJB>no</CreateXJB>");
    questionAnswer = wxID_YES;
    // The alias is needed for the document's copy, and its failure ends the whole job with the
    // same code. Otherwise the XML would refer to a copy that was never made.
    EXPECT_EQ(save((dir().path() / "Card.job").string(), s.get()), -43);
    EXPECT_FALSE(fs::exists(dir().path() / "Card" / "Card.xml"));
    EXPECT_FALSE(fs::exists(dir().path() / "Card" / "Card Data" / "Design.psd"));

    // Repeating the same save with the refusal lifted shows that the alias alone stood in the way,
    // and that the failed attempt left nothing behind that blocks a later one.
    host().refuseAlias.reset();
    ASSERT_EQ(save((dir().path() / "Card.job").string(), s.get()), 0);
    EXPECT_TRUE(fs::exists(dir().path() / "Card" / "Card.xml"));
    EXPECT_TRUE(fs::exists(dir().path() / "Card" / "Card Data" / "Design.psd"));
    // This static outlives the test, so it is cleared for the tests that follow.
    UXmlCardJob::sLastSavedCopy.clear();
}

} // namespace
} // namespace qelhost::testing
