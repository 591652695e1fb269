#include "QelFilePanels.h"

#include "Host.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace qelmacui {

namespace {

PanelResponder& responder()
{
    static PanelResponder r;
    return r;
}

wxString wildcard(const std::vector<std::string>& types)
{
    if (types.empty())
        return wxFileSelectorDefaultWildcardStr;
    wxString patterns;
    for (const std::string& t : types)
        patterns += (patterns.empty() ? "" : ";") + wxString("*.") + wxString::FromUTF8(t);
    return patterns + "|" + patterns;
}

std::optional<std::vector<std::string>> toolkitPanel(const PanelRequest& r)
{
    if (!wxTheApp)
        return std::nullopt;
    std::vector<std::string> chosen;
    if (r.folders && !r.files) {
        wxDirDialog dialog(nullptr, wxString::FromUTF8(r.message), wxString::FromUTF8(r.folder));
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        chosen.push_back(dialog.GetPath().utf8_string());
        return chosen;
    }
    long style = r.save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (r.multiple)
        style |= wxFD_MULTIPLE;
    wxFileDialog dialog(nullptr, wxString::FromUTF8(r.message), wxString::FromUTF8(r.folder),
                        wxString::FromUTF8(r.name), wildcard(r.types), style);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    wxArrayString paths;
    if (r.multiple)
        dialog.GetPaths(paths);
    else
        paths.push_back(dialog.GetPath());
    for (const wxString& p : paths)
        chosen.push_back(p.utf8_string());
    return chosen;
}

} // namespace

PanelResponder SetFilePanelResponder(PanelResponder r)
{
    PanelResponder previous = std::move(responder());
    responder() = std::move(r);
    return previous;
}

std::optional<std::vector<std::string>> RunFilePanel(const PanelRequest& request)
{
    if (responder())
        return responder()(request);
    if (qelhost::Host* host = qelhost::Host::currentOrNull()) {
        std::string proposed = request.folder;
        if (!request.name.empty())
            proposed += (proposed.empty() || proposed.back() == '/' ? "" : "/") + request.name;
        std::optional<std::string> answer = host->responders().fileDialog(proposed);
        if (!answer)
            return std::nullopt;
        return std::vector<std::string>{*answer};
    }
    // Inside a bundle the host is the running program's: ask it through its
    // exported answer when it has one.
    using AnswerProc = int (*)(const char*, char*, size_t);
    if (auto answer = reinterpret_cast<AnswerProc>(dlsym(RTLD_DEFAULT, "qelhost_AnswerFileDialog"))) {
        std::string proposed = request.folder;
        if (!request.name.empty())
            proposed += (proposed.empty() || proposed.back() == '/' ? "" : "/") + request.name;
        char path[4096] = {};
        const int code = answer(proposed.c_str(), path, sizeof path);
        if (code == 0)
            return std::vector<std::string>{path};
        if (code == 1)
            return std::nullopt;
    }
    return toolkitPanel(request);
}

void RunLoopFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (wxTheApp)
            wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace qelmacui
