#pragma once

// The rapport plug-in's work on the host stand-in: a TessoloRapport whose
// questions, messages and dialog a test answers (the dialog as its test
// double: 1 OK, 2 Cancel, 16 the set-origin button, with the test's
// changes to the dialog's records), and a fixture that plays it as the
// host's "Do It" does: the parameters read, the run as one history step,
// the results written.

#include "HostFixture.h"

#include "PSActionsBase.h"
#include "TessoloExports.h"
#include "TessoloRapport.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tessolotest {

class TestRapport : public TessoloRapport {
public:
    std::map<int32, int32> answers; // question id -> button; 1 when not listed
    std::vector<int32> asked, told;
    int32 dialogAnswer = 2;
    int dialogs = 0;
    std::function<void(TDialogRecords&)> onDialog;
    std::string detectionFormat = "Drop %s, %s, %.0f %%";

protected:
    std::string Text(int32 id) override
    {
        return id == 16100 ? detectionFormat : "text " + std::to_string(id);
    }
    int32 AskQuestion(int32 id, const std::string&, bool) override
    {
        asked.push_back(id);
        const auto it = answers.find(id);
        return it == answers.end() ? 1 : it->second;
    }
    void ShowMessage(int32 id, const std::string&) override { told.push_back(id); }
    int32 RunRapportDialog() override
    {
        ++dialogs;
        if (onDialog)
            onDialog(DialogRecords());
        return dialogAnswer;
    }
};

class RapportHost : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        sAutoRapportDocID.clear();
        rapport = std::make_unique<TestRapport>();
    }
    void TearDown() override
    {
        rapport.reset();
        delete[] sApplyLayerID;
        sApplyLayerID = nullptr;
        sApplyLayerCount = 0;
        HostFixture::TearDown();
    }
    // One "Do It" with the descriptor and play option; the reply written, if any.
    int32 doIt(const qelhost::Descriptor& d, int32 playInfo, qelhost::Descriptor* reply = nullptr)
    {
        PIActionParameters parameters{playInfo, 1, make(d)};
        PSActionsPlugInMessage message{};
        message.actionParameters = &parameters;
        ASZString name = nullptr;
        CString2ASZString("Qz Rapport", &name);
        const int32 result = rapport->RunAsHistoryStep(&message, name);
        zstring()->Release(name);
        if (parameters.descriptor) {
            if (reply)
                *reply = value(parameters.descriptor);
            desc()->Free(parameters.descriptor);
        }
        return result;
    }
    // The parameters alone, as "Do It" reads them.
    int32 read(const qelhost::Descriptor& d, int32 playInfo = 2)
    {
        PIActionParameters parameters{playInfo, 1, make(d)};
        PSActionsPlugInMessage message{};
        message.actionParameters = &parameters;
        rapport->DoInitParams();
        const int32 result = rapport->DoReadScriptParams(&message);
        desc()->Free(parameters.descriptor);
        return result;
    }

    std::unique_ptr<TestRapport> rapport;
};

} // namespace tessolotest
