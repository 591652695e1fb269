#pragma once

// The fabric simulation run on the host stand-in: a LumetraRun whose
// questions, messages, alerts and main dialog a test answers (the dialog as
// its test double: 1 OK or 2 Cancel, after the test's look at the run),
// and a fixture with a design document and simulation data stored in it.

#include "HostFixture.h"

#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "LumetraRun.h"
#include "NXML.h"
#include "PSXMLResources.h"
#include "UXlmLumetra.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumetratest {

class TestRun : public LumetraRun {
public:
    std::map<int32, int32> answers; // question id -> button; 1 when not listed
    std::vector<int32> asked, told;
    int32 resolutionAnswer = 1, sizeAnswer = 1, dialogAnswer = 1;
    int resolutionAlerts = 0, sizeAlerts = 0, dialogs = 0;
    std::function<void(TLumetraSizeAlertValues&)> onSizeAlert;
    std::function<void(LumetraRun&)> onDialog;
    // A prompt that fails the output with this code (0: none).
    int32 failAtPrompt = 0, failCode = 0;

protected:
    int32 AskQuestion(int32 id, bool) override
    {
        asked.push_back(id);
        const auto it = answers.find(id);
        return it == answers.end() ? 1 : it->second;
    }
    void ShowMessage(int32 id) override { told.push_back(id); }
    int32 RunResolutionAlert() override
    {
        ++resolutionAlerts;
        return resolutionAnswer;
    }
    int32 RunSizeAlert(TLumetraSizeAlertValues& values) override
    {
        ++sizeAlerts;
        if (onSizeAlert)
            onSizeAlert(values);
        return sizeAnswer;
    }
    int32 RunMainDialog() override
    {
        ++dialogs;
        if (onDialog)
            onDialog(*this);
        return dialogAnswer;
    }
    void SetProgressPrompt(int32 id) override
    {
        if (failAtPrompt != 0 && id == failAtPrompt)
            throw int32(failCode);
    }
};

class LumetraHost : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        run = std::make_unique<TestRun>();
    }
    void TearDown() override
    {
        run.reset();
        HostFixture::TearDown();
    }
    // A panel of one colour over a rectangle of the model.
    static CLumetraPanel* colourPanel(CLumetraData& data, const qelTypes::VRect& rect, const uint8_t (&rgb)[3])
    {
        CLumetraPanel* panel = data.NewItem(rect);
        panel->SetFillMode(CLumetraPanel::kFillColor);
        const uint8_t colour[4] = {rgb[0], rgb[1], rgb[2], 0};
        panel->SetColor(colour, 0);
        panel->SetShadows("ShadowsNone");
        panel->SetShadowsNo(-2);
        return panel;
    }
    // The data as the 'XLM ' resource of the target document.
    void storeModel(CLumetraData& data)
    {
        NXML xml;
        ASSERT_EQ(UXlmLumetra::SaveModel(&data, xml), 0);
        ASSERT_EQ(WriteXMLResource(nullptr, xml, LumetraRun::kXLM), 0);
    }
    // The document's 'XLM ' resource read into a new data.
    int storedPanels(CLumetraData& into)
    {
        NXML xml;
        EXPECT_EQ(ReadXMLResource(nullptr, xml, LumetraRun::kXLM), 0);
        EXPECT_EQ(UXlmLumetra::LoadModel(&into, xml, nullptr), 0);
        return int(into.CountItems());
    }
    // An RGB photograph of 40 by 30 pixels at 150 ppi, grey 90, with one
    // colour panel over its left half stored in it.
    qelhost::Document& modelWithPanel(const std::string& title = "Shirt.psd")
    {
        qelhost::Document& doc = rgbDocument(40, 30, 150, title);
        for (int c = 1; c <= 3; ++c)
            fill(doc, c, 90);
        CLumetraData stored(&memory, 40, 30, 150);
        colourPanel(stored, qelTypes::VRect{0, 0, 30, 20}, {200, 40, 10});
        storeModel(stored);
        return doc;
    }
    // The open document of the title, or null.
    qelhost::Document* find(const std::string& title)
    {
        for (auto& d : host().documents())
            if (d->title == title)
                return d.get();
        return nullptr;
    }
    int32 play(int32_t mode)
    {
        run->SetPlayMode(mode);
        return run->RunAsHistoryStep();
    }

    CNewDataController memory;
    std::unique_ptr<TestRun> run;
};

} // namespace lumetratest
