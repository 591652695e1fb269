#pragma once

// The repeat plug-in's work on the host stand-in: an IterelleRepeat whose
// questions, messages and dialog a test answers (the dialog as its test
// double: 1 OK, 2 Cancel, 3 build, with the test's changes to the dialog's
// records), with a fixed clock for the preview's name, and a fixture that
// plays it as the host's "Do It" does: the parameters read, the run as one
// history step, the reply written.

#include "HostFixture.h"

#include "CNewDataController.h"
#include "IterelleExports.h"
#include "IterelleRepeat.h"
#include "PSActionsBase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace iterelletest {

class TestRepeat : public IterelleRepeat {
public:
    std::map<int32, int32> answers; // question id -> button; 1 when not listed
    std::vector<int32> asked, told;
    int32 dialogAnswer = 2;
    int dialogs = 0;
    std::function<void(TDialogRecords&)> onDialog;
    std::string detectionFormat = "Drop %s, %s, %.0f %%";

    using IterelleRepeat::TDialogRecords;

protected:
    std::string Text(int32 id) override
    {
        return id == 16100 ? detectionFormat : "text " + std::to_string(id);
    }
    int32 AskQuestion(int32 id, const std::string&) override
    {
        asked.push_back(id);
        const auto it = answers.find(id);
        return it == answers.end() ? 1 : it->second;
    }
    void ShowMessage(int32 id, const std::string&) override { told.push_back(id); }
    int32 RunRepeatDialog(TDialogRecords& records) override
    {
        ++dialogs;
        if (onDialog)
            onDialog(records);
        return dialogAnswer;
    }
};

class RepeatHost : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        memory = std::make_unique<CNewDataController>();
        repeat = std::make_unique<TestRepeat>();
        repeat->SetMemoryController(memory.get());
        // 2026-01-02 03:04:05 UTC, in microseconds.
        repeat->SetClock([] { return int64_t(1767323045) * 1000000; });
        IterelleRepeat::MadeDocuments().clear();
    }
    void TearDown() override
    {
        repeat.reset();
        memory.reset();
        HostFixture::TearDown();
    }
    // One "Do It" with the descriptor and play option; the reply written, if any.
    int32 doIt(const qelhost::Descriptor& d, int32 playInfo, qelhost::Descriptor* reply = nullptr)
    {
        PIActionParameters parameters{playInfo, 1, make(d)};
        PSActionsPlugInMessage message{};
        message.actionParameters = &parameters;
        const int32 result = repeat->RunAsHistoryStep(&message, nullptr);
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
        repeat->DoInitParams();
        const int32 result = repeat->DoReadScriptParams(&message);
        desc()->Free(parameters.descriptor);
        return result;
    }
    // The keys DoWriteScriptParams writes after the parameters of `d`.
    qelhost::Descriptor written(const qelhost::Descriptor& d)
    {
        PIActionParameters parameters{2, 1, make(d)};
        PSActionsPlugInMessage message{};
        message.actionParameters = &parameters;
        repeat->DoInitParams();
        EXPECT_EQ(repeat->DoReadScriptParams(&message), 0);
        EXPECT_EQ(repeat->DoWriteScriptParams(&message), 0);
        qelhost::Descriptor out = value(parameters.descriptor);
        desc()->Free(parameters.descriptor);
        return out;
    }

    std::unique_ptr<CNewDataController> memory;
    std::unique_ptr<TestRepeat> repeat;
};

} // namespace iterelletest
