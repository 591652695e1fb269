// Indexed names, the plug-in's choosers, document aliases and coloration
// job files.
#include "ColorationsJobFiles.h"

#include "CStPrefFileXML.h"
#include "CStProgress.h"
#include "CStRipSettings.h"
#include "CStTestAbort.h"
#include "ColorationsGlobals.h"
#include "ColorationsPrefKeys.h"
#include "NFile.h"
#include "NInkScheme.h"
#include "NPath.h"
#include "NTimestamp.h"
#include "PSAliases.h"
#include "ProgressBarPane.h"
#include "UNavigationDialogs.h"
#include "UXmlCardJob.h"
#include "qelADMBasic.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string sSavedDocumentPath;
bool sCopySourceChosen = false;

namespace {

namespace fs = std::filesystem;

const std::string kMark = "\xEF\xBB\xBF";
constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

std::string marked(const NPath& path)
{
    return path.DataBOM(kUTF8);
}

std::string safeFileName(const std::string& name)
{
    std::string out = plain(name);
    for (char& c : out)
        if (c == '/' || c == '\0')
            c = '_';
    if (out.empty() || out == "." || out == "..")
        out = "_" + out;
    return out;
}

NInkScheme* schemeOr(NInkScheme* scheme)
{
    return scheme ? scheme : CStRipSettings::GetLocalSettings(std::string());
}

// Makes the job's temporary file exclusively; its path, or empty.
std::string makeTemporaryJob(const std::string& baseName)
{
    const std::string folder = ColorationJobsTemporaryFolder();
    if (folder.empty())
        return std::string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path =
            (fs::path(folder) / (safeFileName(baseName) + "_" + std::to_string(NTimestamp().UtcTime())))
                .string();
        const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        // The same time stamp twice: the next one differs.
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

} // namespace

std::string ColorationJobsTemporaryFolder()
{
    static std::mutex lock;
    static std::string folder;
    std::lock_guard<std::mutex> guard(lock);
    if (!folder.empty()) {
        struct stat info {};
        if (lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid())
            return folder;
        folder.clear();
    }
    std::string pattern = (fs::path(plain(marked(NPath::Temp()))) / "qelColorationJobs.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()))
        folder = name.data();
    return folder;
}

NString _colorationIndexedName(NString& name, int index)
{
    return NString(plain(name.Data(kUTF8)) + "-" + std::to_string(index), kUTF8);
}

int16_t SaveDocPutFileDialog(std::string& path, const char* baseName, const char* extension, void* parent,
                             SPPluginRef)
{
    const std::string ext = extension ? extension : "";
    NPath proposed{NString(path)};
    proposed.SetBaseName(NString(baseName ? baseName : ""));
    if (!ext.empty())
        proposed.SetExtension(ext);
    std::string chosen = marked(proposed);
    const int code = CustomPutFileExtDlg(parent, chosen, std::string(), std::string());
    NPath result{NString(chosen)};
    if (!ext.empty())
        result.SetExtension(ext);
    path = marked(result);
    return int16_t(code);
}

int16_t SaveDocGetFolderDialog(std::string& path, void* parent, SPPluginRef plugin)
{
    char prompt[256] = {};
    if (plugin)
        qelADMBasicSuite4::GetIndexString(plugin, 16061, 1, prompt, sizeof prompt);
    std::string chosen = path;
    const int code = CustomGetFolderExtDlg(parent, chosen, prompt, std::string(), path);
    if (code == 0)
        path = chosen;
    return int16_t(code);
}

int16_t SaveDocCreateAlias(Handle* alias, const std::string& name, const std::string& folder,
                           const std::string& extension)
{
    if (!alias)
        return -50;
    *alias = nullptr;
    // The extension follows the whole name: a name with a dot of its own
    // ("Spring.v2_1") keeps it.
    NPath path{NString(plain(folder), kUTF8)};
    path.Append(NString(plain(extension.empty() ? name : name + "." + extension), kUTF8));
    if (MacFullPathToAlias(path.DataBOM(kUTF8).c_str(), alias) != 0 || !*alias) {
        *alias = nullptr;
        return -43;
    }
    return 0;
}

int16_t PathColorationJob(std::string& jobPath, NInkScheme* scheme, const char* jobName, CCard*,
                          NColorations*, void* parent, SPPluginRef plugin)
{
    std::string remembered;
    std::error_code error;
    const bool usable = CStPrefFileXML::GetString(kColorationsFoldersJobsPrefStr, remembered) &&
                        !plain(remembered).empty() && fs::is_directory(plain(remembered), error);
    // A folder path ends in its separator, so that the chooser's name is put
    // inside it.
    std::string start = usable ? plain(remembered) : plain(marked(NPath::Desktop()));
    if (!start.empty() && start.back() != '/')
        start += '/';
    jobPath = kMark + start;

    NInkScheme* settings = schemeOr(scheme);
    const NWPath* jobs =
        settings ? settings->JobSettingsAddr()->WorkingPathsAddr()->GetVar("$JobsFolder") : nullptr;
    if (jobs) {
        NString url;
        jobs->AttributeForKey("URL", url);
        const std::string folder = plain(url.Data(kUTF8));
        if (folder.empty())
            return -43;
        fs::create_directories(folder, error);
        if (error)
            return -36;
        jobPath = kMark + (fs::path(folder) / safeFileName(jobName ? jobName : "")).string();
        return 0;
    }

    std::string chosen = jobPath;
    const int16_t code =
        SaveDocPutFileDialog(chosen, safeFileName(jobName ? jobName : "").c_str(), "", parent, plugin);
    if (code != 0)
        return code;
    jobPath = chosen;
    CStPrefFileXML::SetString(kColorationsFoldersJobsPrefStr,
                              kMark + fs::path(plain(chosen)).parent_path().string());
    return 0;
}

int16_t SaveColorationJob(const std::string& jobPath, NInkScheme* scheme, CCard* card, short space,
                          const char* profile, TDocumentInfo* documentInfo, const std::string& sourcePath,
                          const std::string& firstPath, const std::string& secondPath,
                          NColorations* colorations, int mode, wxWindow* parent, SPPluginRef plugin,
                          ProgressUI* progress)
{
    NInkScheme* settings = schemeOr(scheme);
    NProcessingOptions* options = settings ? settings->JobSettingsAddr()->ProcessingOptionsAddr() : nullptr;
    // The options as they were, put back whatever happens below.
    const NProcessingOptions kept = options ? *options : NProcessingOptions();
    bool runEngine = true, copySource = true;
    if (options) {
        options->ValueForKey("RunEngine", &runEngine);
        options->ValueForKey("CopySource", &copySource);
    }
    if (!copySource) {
        // The copy question is asked once a process; either answer holds
        // for the jobs that follow.
        const std::string base = fs::path(plain(sourcePath)).stem().string();
        if (sSavedDocumentPath.empty() && !base.empty()) {
            if (!sCopySourceChosen) {
                char question[256] = {};
                if (plugin)
                    qelADMBasicSuite4::GetIndexString(plugin, 16941, 1, question, sizeof question);
                if (qelADMBasicSuite4().YesNoAlert(question, parent) == 1)
                    sCopySourceChosen = true;
                else
                    sSavedDocumentPath = kMark + plain(sourcePath);
            }
            if (sCopySourceChosen && options)
                options->SetValueForKey("CopySource", true);
        }
    }
    if (progress) {
        progress->StartProgress();
        progress->DoProgress(1, 1);
        CStProgress::SetTemporaryProgress(progress);
        CStTestAbort::SetTemporaryTestAbort(progress);
    }

    int16_t code = 0;
    std::string jobFile, output;
    if (runEngine) {
        jobFile = makeTemporaryJob(fs::path(plain(jobPath)).stem().string());
        if (jobFile.empty())
            code = -36;
        NString format;
        if (options)
            options->ValueForKey("OutputFormat", format);
        output = kMark + plain(jobPath) + "." + plain(format.Data(kUTF8));
    } else {
        jobFile = jobPath;
    }
    if (code == 0) {
        // The reserved name becomes the package's (a folder or container
        // beside it in the private folder): the placeholder goes first.
        if (runEngine) {
            std::error_code ignored; // a placeholder already gone changes nothing
            fs::remove(jobFile, ignored);
        }
        code = UXmlCardJob::SaveCard(jobFile, scheme, card, space, profile ? profile : "",
                                     documentInfo ? documentInfo->resolution : 0.0, mode, documentInfo,
                                     sourcePath, firstPath, secondPath, colorations);
    }
    if (code == 0 && runEngine)
        code = UXmlCardJob::LaunchJob(sRipEngineCGIFullPath, jobFile, output);

    if (progress) {
        CStProgress::RestoreTemporaryProgress();
        CStTestAbort::RestoreTemporaryTestAbort();
        progress->StopProgress();
    }
    if (options)
        *options = kept;
    return code;
}
