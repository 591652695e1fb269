#pragma once

// The repeat preview plug-in's run on the host stand-in: a TilerunPreview
// whose questions, messages and dialog a test answers (the dialog as its
// test double: 1 OK, 2 Cancel, with the test's changes to its records), and
// a fixture that plays it as the host's "Do It" does.

#include "HostFixture.h"

#include "CNewDataController.h"
#include "TilerunExports.h"
#include "TilerunPreview.h"
#include "PSActionsBase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tileruntest {

class TestPreview : public TilerunPreview {
public:
    std::map<int32, int32> answers; // question id -> button; 1 when not listed
    std::vector<int32> asked, told;
    int32 dialogAnswer = 1;
    int dialogs = 0;
    std::function<void(TTilerunDialogRecords&)> onDialog;
    std::string detectionFormat = "Drop %s, %s, %.0f %%";

protected:
    std::string Text(int32 id) override { return id == 16100 ? detectionFormat : "text " + std::to_string(id); }
    int32 AskQuestion(int32 id, const std::string&) override
    {
        asked.push_back(id);
        const auto it = answers.find(id);
        return it == answers.end() ? 1 : it->second;
    }
    void ShowMessage(int32 id, const std::string&) override { told.push_back(id); }
    int32 RunTilerunDialog(TTilerunDialogRecords& records) override
    {
        ++dialogs;
        if (onDialog)
            onDialog(records);
        return dialogAnswer;
    }
};

class PreviewHost : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        memory = std::make_unique<CNewDataController>();
        preview = std::make_unique<TestPreview>();
        preview->SetMemoryController(memory.get());
        TilerunModule::MadeDocuments().clear();
    }
    void TearDown() override
    {
        preview.reset();
        memory.reset();
        HostFixture::TearDown();
    }
    // One "Do It" with the play option; the descriptor left after it in `left`.
    int32 doIt(int32 playInfo, bool* descriptorLeft = nullptr, int32* recordInfo = nullptr)
    {
        PIActionParameters parameters{playInfo, 1, make(qelhost::Descriptor())};
        PSActionsPlugInMessage message{};
        message.actionParameters = &parameters;
        const int32 result = preview->RunAsHistoryStep(&message, nullptr);
        if (descriptorLeft)
            *descriptorLeft = parameters.descriptor != nullptr;
        if (recordInfo)
            *recordInfo = parameters.recordInfo;
        if (parameters.descriptor)
            desc()->Free(parameters.descriptor);
        return result;
    }

    std::unique_ptr<CNewDataController> memory;
    std::unique_ptr<TestPreview> preview;
};

} // namespace tileruntest
