#pragma once

// What the window tests of the repeat dialogs share (the repeat preview,
// repeat and rapport plug-ins' dialogs, driven in the host through their
// bundles): special folders of the test's own, so that the preferences a
// dialog stores land in a scratch folder; a design whose tile record (and,
// when asked, repeat record) the test puts in the document; the records
// the run stored; an item's text; the preference file a bundle wrote; a
// button's question answered (the detection's among them); the final size
// dialog's script that every main dialog's test gives it.

#include "CStPrefFileXML.h"
#include "DialogDriver.h"
#include "DialogManagerAlerts.h"
#include "HostFixture.h"
#include "PSRapportRecords.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace repeatdialogtest {

// The text of a text edit or the label of any other item; empty when the
// dialog has no such item.
inline std::string Label(wxDialog& dialog, int id)
{
    wxWindow* w = dialog.FindWindow(id);
    if (auto* text = dynamic_cast<wxTextCtrl*>(w))
        return text->GetValue().utf8_string();
    if (auto* control = dynamic_cast<wxControl*>(w))
        return control->GetLabel().utf8_string();
    return {};
}

// A tile record of the whole design with a horizontal drop of 1/2 and a
// final rectangle of three tiles each way.
inline qelTypes::TVRapportInfo HalfDropTile(int32_t width, int32_t height, int32_t offset = 0)
{
    qelTypes::TVRapportInfo tile{};
    tile.horizontal = 1;
    tile.dropNumerator = 1;
    tile.dropDenominator = 2;
    tile.rapportRect = {0, 0, height, width};
    tile.finalRect = {0, 0, 3 * height, 3 * width};
    tile.offsetHorizontal = offset;
    return tile;
}

// A repeat record of version 16 with the gaps given, 'Nrml', the first
// resolution 100 and the second 50.
inline qelTypes::TRepeatInfo PlainRepeat(int16_t horizontalDistance = 0, int16_t verticalDistance = 0)
{
    qelTypes::TRepeatInfo repeat{};
    repeat.version = 16;
    repeat.horizontalDistance = horizontalDistance;
    repeat.verticalDistance = verticalDistance;
    repeat.gapFlag = 1;
    repeat.blendMode = 0x4E726D6C;
    repeat.firstResolution = 100;
    repeat.secondResolution = 50;
    repeat.firstPercentage = 100;
    repeat.secondPercentage = 50;
    return repeat;
}

// The final size dialog (16100) answered with its origin in millimetres
// (popup 9, entry 3), its width in repeats (popup 11, entry 6) typed as 2,
// and OK.
inline qelhost::DialogScript FinalSizeInUnits()
{
    qelhost::DialogScript size;
    size.expectId = 16100;
    size.actions.push_back({9, qelhost::DialogAction::Press, "", 3});
    size.actions.push_back({11, qelhost::DialogAction::Press, "", 6});
    size.actions.push_back({7, qelhost::DialogAction::Enter, "2", 0});
    size.press = 1;
    return size;
}

// The recorded final size group FinalSizeInUnits leaves for a 300 x 200
// tile at three tiles each way: each unit by the script's unit table
// (millimetres 3 → "mm", repeats 6 → "rep", pixels 0 → "px").
inline void ExpectFinalSizeInUnitsRecorded(const qelhost::Descriptor& reply)
{
    const auto text = [&](const char(&key)[5]) { return reply.text(FourCC(key)).value_or("(none)"); };
    EXPECT_EQ(text("ROrH"), "0.000 mm");
    EXPECT_EQ(text("RWdt"), "2.000 rep");
    EXPECT_EQ(text("RHgt"), "600.000 px");
}

// What a run whose main dialog met a question met: the texts of the items
// asked for, read once the question had its answer (empty when the answer
// ended the dialog), whether the dialog was still up then, the journal of
// the run and its result.
struct QuestionRun {
    std::vector<std::string> texts;
    bool stillOpen = false;
    std::string journal;
    int16_t result = 0;
};

struct DetectionAnswer {
    int32_t answer;
    const char* drop;
};
inline auto DetectionAnswers()
{
    return ::testing::Values(DetectionAnswer{1, "1/2"}, DetectionAnswer{2, "1/1"});
}
inline std::string AnswerName(const ::testing::TestParamInfo<DetectionAnswer>& info)
{
    return "Answer" + std::to_string(info.param.answer);
}

class RepeatDialogHost : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        _platform = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        HostFixture::SetUp();
    }

    // A design at 100 ppi carrying the records.
    qelhost::Document& designWith(int32_t width, int32_t height, const qelTypes::TVRapportInfo& tile,
                                  const qelTypes::TRepeatInfo* repeat = nullptr,
                                  const std::string& title = "design.tif")
    {
        qelhost::Document& doc = rgbDocument(width, height, 100, title);
        put(doc, "VRap", psrapport::VRapportToStored(tile));
        if (repeat)
            put(doc, "RapD", psrapport::RepeatToStored(*repeat));
        return doc;
    }
    // A 30 x 20 design whose last column is its first moved down by half
    // the height, first and last rows alike: a half drop the detection finds.
    static void paintHalfDrop(qelhost::Document& doc)
    {
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x) {
                    uint32_t v = uint32_t(x * 8 + c);
                    if (x == 0)
                        v = uint32_t(y * 12 + c);
                    if (x == 29)
                        v = uint32_t(((y + 10) % 20) * 12 + c);
                    doc.layers[0].planes[size_t(c)]->setSample(x, y, v);
                }
    }
    // The half drop design whose tile record says a drop of 1/3, columns
    // dropped: what the detection corrects.
    qelhost::Document& detectableDesign(const qelTypes::TRepeatInfo* repeat = nullptr)
    {
        qelTypes::TVRapportInfo tile = HalfDropTile(30, 20);
        tile.horizontal = 0;
        tile.dropDenominator = 3;
        qelhost::Document& doc = designWith(30, 20, tile, repeat);
        paintHalfDrop(doc);
        return doc;
    }
    // The detection's question was asked, the drop item shows `drop` (the
    // first text of the run) and the run stored it.
    void expectDetected(const qelhost::Document& doc, const QuestionRun& run, const std::string& drop)
    {
        EXPECT_NE(run.journal.find("alert \"A repeat was found: drop 1/2"), std::string::npos) << run.journal;
        EXPECT_EQ(run.texts.at(0), drop);
        const qelTypes::TVRapportInfo t = storedTile(doc);
        EXPECT_EQ(std::to_string(t.dropNumerator) + "/" + std::to_string(t.dropDenominator), drop);
    }
    static void put(qelhost::Document& doc, const char* type, const std::string& bytes)
    {
        const uint32_t key = uint32_t(uint8_t(type[3])) << 24 | uint32_t(uint8_t(type[2])) << 16 |
                             uint32_t(uint8_t(type[1])) << 8 | uint32_t(uint8_t(type[0]));
        doc.resources.push_back({key, {bytes}});
    }
    qelTypes::TVRapportInfo storedTile(const qelhost::Document& doc)
    {
        qelTypes::TVRapportInfo t{};
        const auto r = resources(doc, "VRap");
        EXPECT_FALSE(r.empty());
        if (!r.empty()) {
            EXPECT_TRUE(psrapport::VRapportFromStored(r.back().data(), r.back().size(), t));
        }
        return t;
    }
    qelTypes::TRepeatInfo storedRepeat(const qelhost::Document& doc)
    {
        qelTypes::TRepeatInfo t{};
        const auto r = resources(doc, "RapD");
        EXPECT_FALSE(r.empty());
        if (!r.empty()) {
            EXPECT_TRUE(psrapport::RepeatFromStored(r.back().data(), r.back().size(), t));
        }
        return t;
    }
    // The main dialog (16000) of the bundle's event: the button that asks
    // pressed (Press) or clicked (Click, a picture button) as the user does,
    // its question answered from the host's alert queue, the items' texts
    // read, then `press`.
    QuestionRun answerQuestionOf(const char* event, int32_t button, qelhost::DialogAction::Kind kind,
                                 std::vector<int32_t> items, int32_t answer, int32_t press)
    {
        qelhost::DialogManagerAlerts alerts(host());
        host().responders().alertButtons = {answer};
        QuestionRun out;
        qelhost::DialogScript script;
        script.expectId = 16000;
        script.actions.push_back({button, kind, "", 0});
        // Reached only while the dialog is still up once the question has had its answer.
        script.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                      out.stillOpen = d.IsShown();
                                      return host().responders().alertButtons.empty();
                                  }});
        script.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                      for (int32_t id : items)
                                          out.texts.push_back(Label(d, id));
                                      return true;
                                  }});
        script.press = press;
        qelhost::DialogDriver driver(host());
        driver.drive(script);
        const size_t mark = host().journal().mark();
        out.result = play(event, qelhost::Descriptor(), 1);
        EXPECT_TRUE(driver.failure().empty()) << driver.failure();
        EXPECT_FALSE(driver.timedOut());
        EXPECT_TRUE(host().responders().alertButtons.empty());
        out.journal = journalSince(mark);
        return out;
    }
    // A preference file of the vendor's folder ("Quorvex Software") written
    // before the bundle reads it: the keys `set` sets in it.
    static void writePreferences(const std::string& name, const std::function<void()>& set)
    {
        NPath path;
        ASSERT_EQ(CStPrefFileXML::ComposeFilePath(NString(name, 4), NString("Quorvex Software", 4), path), 0);
        CStPrefFileXML file(path);
        set();
    } // closing saves
    // The text of the preference file of that name below the test's special
    // folders, as it is on disk now; empty when there is none.
    std::string preferenceFile(const std::string& name) const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(_root->path()))
            if (entry.is_regular_file() && entry.path().filename() == name) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                return text.str();
            }
        return {};
    }

private:
    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> _platform;
};

} // namespace repeatdialogtest
