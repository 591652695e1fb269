#pragma once

// The colour library panel's alerts, dialogs and log answered by a test:
// texts are "S" and the string id (with " ^0" for those that name a path),
// alerts, questions, proposals and log lines are recorded, the file-save
// and folder dialogs give the test's answers.

#include "CLayout.h"
#include "CLayoutBody.h"
#include "ColorLibraryPanelLibrariesUI.h"
#include "Utf8Marked.h"

#include <string>
#include <vector>

namespace colorlibrarypaneltest {

class RecordingHost : public TColorLibraryPanelHost {
public:
    std::string String(long id) override
    {
        if (id == ColorLibraryPanelLibraries::kStrTooOld || id == ColorLibraryPanelLibraries::kStrInUse)
            return "S" + std::to_string(id) + " ^0";
        return "S" + std::to_string(id);
    }
    void Alert(const std::string& text) override { alerts.push_back(text); }
    void AlertCode(long id, long code) override { alerts.push_back(String(id) + std::to_string(code)); }
    bool Question(const std::string& text) override
    {
        questions.push_back(text);
        return answerYes;
    }
    int PutFile(std::string& path) override
    {
        proposals.push_back(NString::RemoveBOMEncoding(path));
        if (putAnswer.empty())
            return -128;
        path = qeltest::Utf8Marked(putAnswer); // as the file panel answers
        return 0;
    }
    int GetFolder(const std::string&, std::string& folder) override
    {
        folder = folderAnswer;
        return folderAnswer.empty() ? -128 : 0;
    }
    bool AssignProfile(int16_t code, std::string& name) override
    {
        assignCodes.push_back(code);
        name = assignName;
        return assignConfirm;
    }
    void Cursor(const char*) override {}
    void Log(const std::string& line) override { logs.push_back(line); }
    int MinWidthByLayout(CLayout* layout) override
    {
        return layout && layout->GetBody() ? int(layout->GetBody()->GetWidthPix(72, 1, 0)) + 20 : 161;
    }

    std::vector<std::string> alerts, questions, proposals, logs;
    std::string putAnswer, folderAnswer, assignName;
    std::vector<int16_t> assignCodes;
    bool assignConfirm = false;
    bool answerYes = false;
};

} // namespace colorlibrarypaneltest
