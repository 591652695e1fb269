#include "UNavigationDialogs.h"

#include "NPath.h"
#include "NString.h"
#include "QelFilePanels.h"

namespace {

constexpr char kMark[] = "\xEF\xBB\xBF";
constexpr int kRunLoopMilliseconds = 200;

// A path string in plain UTF-8, read as the path class reads it.
std::string plainUtf8(const std::string& path)
{
    if (path.empty())
        return path;
    NPath p(path);
    p.Convert(NString::kEncodingUTF8);
    return NString::RemoveBOMEncoding(p.CStr());
}

std::string marked(const std::string& path)
{
    return kMark + path;
}

} // namespace

int CustomGetFileExtDlgCocoa(std::vector<std::string>& paths, const std::vector<std::string>* types,
                             const std::string& message, const std::string& prompt, const std::string& folder,
                             int flags)
{
    qelmacui::PanelRequest r;
    r.files = (flags & kChooseFiles) != 0;
    r.folders = (flags & kChooseFolders) != 0;
    r.resolveAliases = (flags & kResolveAliases) != 0;
    r.multiple = (flags & kChooseSeveral) != 0;
    if (types)
        r.types = *types;
    r.message = message;
    r.prompt = prompt;
    r.folder = folder;
    const auto chosen = qelmacui::RunFilePanel(r);
    int result = -1;
    if (chosen && !chosen->empty()) {
        // Whole paths, however long: no fixed buffer cuts them.
        for (const std::string& p : *chosen)
            paths.push_back(marked(p));
        result = 0;
    }
    qelmacui::RunLoopFor(kRunLoopMilliseconds);
    return result;
}

int CustomPutFileExtDlgCocoa(std::string& path, const std::string& message, const std::string&, int)
{
    qelmacui::PanelRequest r;
    r.save = true;
    r.message = message;
    if (!path.empty()) {
        const size_t slash = path.find_last_of('/');
        r.folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        r.name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    const auto chosen = qelmacui::RunFilePanel(r);
    int result = -1;
    if (chosen && !chosen->empty()) {
        path = marked(chosen->front());
        result = 0;
    }
    qelmacui::RunLoopFor(kRunLoopMilliseconds);
    return result;
}

int CustomGetFileExtDlg(void*, std::string& path, const std::vector<std::string>* types,
                        const std::string& message, const std::string& prompt, const std::string& folder)
{
    std::vector<std::string> chosen;
    const int result = CustomGetFileExtDlgCocoa(chosen, types, message, prompt, plainUtf8(folder),
                                                kChooseFiles | kResolveAliases);
    if (result == 0)
        path = chosen.front();
    return result;
}

int CustomGetFileExtDlg(void*, std::vector<std::string>& paths, const std::vector<std::string>* types,
                        const std::string& message, const std::string& prompt, const std::string& folder)
{
    return CustomGetFileExtDlgCocoa(paths, types, message, prompt, plainUtf8(folder),
                                    kChooseFiles | kResolveAliases | kChooseSeveral);
}

int CustomGetFolderExtDlg(void*, std::string& path, const std::string& message, const std::string& prompt,
                          const std::string& folder)
{
    std::vector<std::string> chosen;
    const int result = CustomGetFileExtDlgCocoa(chosen, nullptr, message, prompt, plainUtf8(folder),
                                                kChooseFolders | kResolveAliases);
    if (result == 0)
        path = chosen.front();
    return result;
}

int CustomPutFileExtDlg(void*, std::string& path, const std::string& message, const std::string& unused)
{
    path = plainUtf8(path);
    return CustomPutFileExtDlgCocoa(path, message, unused, 0);
}
