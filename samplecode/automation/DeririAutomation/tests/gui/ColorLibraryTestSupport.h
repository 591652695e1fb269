#pragma once

// What the window tests of the colour library list share: a library file
// with a name and a colour field; for the find, sort, reading and button
// tests also the list with its windowed and measuring steps answered by
// the test, an instrument of the test's own, a listener that keeps what
// the list sends, a view group that says who its target is, and the
// fixture dialog that holds them.

#include "ColorLibraryViewContainerPaneUI.h"

#include "CDataContainer.h"
#include "CListener.h"
#include "CVDBMarked.h"
#include "GuiItemSupport.h"
#include "TempDir.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "qelADMMessage.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace libraryfind {

namespace fs = std::filesystem;

class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void*) override
    {
        if (message >= 17400 && message <= 17409)
            return; // the scroll bars
        heard.push_back(message);
        if (hook)
            hook(message);
    }
    int count(int32_t message) const
    {
        int n = 0;
        for (int32_t m : heard)
            n += m == message;
        return n;
    }
    std::vector<int32_t> heard;
    std::function<void(int32_t)> hook;
};

// The view group as far as the list sees it: who is its target.
class Group : public ItemPane {
public:
    ItemPane* Clone() override { return nullptr; }
    void GetBounds(Rect* bounds) override { *bounds = Rect{0, 0, 0, 0}; }
    void DoOffset(int, int) override {}
    void DoInflate(int, int) override {}
    void DoMove(int, int) override {}
    void DoSize(int, int) override {}
    void DoShow(unsigned char) override {}
    void DoHide() override {}
    bool Visible() override { return true; }
    void SetTarget(void* pane) override { target = pane; }
    void* GetTarget() override { return target; }
    bool IsTarget(void* pane) override { return pane == target; }
    void* target = nullptr;
};

// A library file with a name field and a colour field (8-bit Lab unless
// told otherwise) of the given name.
struct Library {
    explicit Library(const fs::path& file, unsigned char colourType = 103) : Library(file, "Color", colourType) {}
    Library(const fs::path& file, const char* colourName, unsigned char colourType = 103)
    {
        db = UVDBDataBase_v3::Create(file.c_str());
        table = UVDBDataBase_v3::GetColorTable(db);
        UVDBTable_v3::AddPrivateFields(table);
        name = UVDBTable_v3::AddField(table, "Name", 19, 0, 64);
        color = UVDBTable_v3::AddField(table, colourName, colourType, 0, 0);
        marked = std::make_unique<CVDBMarked>(db);
    }
    ~Library()
    {
        marked.reset();
        table = nullptr;
        db = nullptr;
    }
    // A record; a negative lightness leaves its colour empty.
    fbl::REC_ID add(uint32_t code, const std::string& text, int lightness = 128, unsigned char status = 0)
    {
        UVDBTable_v3::SetBlank(table);
        UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                    reinterpret_cast<const char*>(&code), 4);
        if (status != 0)
            UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetStatusIndex(table), fbl::forAdd,
                                        reinterpret_cast<const char*>(&status), 1);
        UVDBTable_v3::SetFieldValue(table, name, fbl::forAdd, text.c_str(), int(text.size()) + 1);
        if (lightness >= 0) {
            const unsigned char lab[4] = {static_cast<unsigned char>(lightness), 128, 128, 0};
            UVDBTable_v3::SetFieldValue(table, color, fbl::forAdd, reinterpret_cast<const char*>(lab), 4);
        }
        const fbl::REC_ID id = table->AddRecord();
        table->Flush();
        return id;
    }
    template <class T> T value(int position, int field)
    {
        T out{};
        table->put_RecID(marked->GetRecID(position));
        UVDBTable_v3::GetFieldValue(table, field, reinterpret_cast<char*>(&out), int(sizeof out));
        return out;
    }
    unsigned char statusOf(fbl::REC_ID id)
    {
        char out = 0;
        table->put_RecID(id);
        UVDBTable_v3::GetFieldValue(table, UVDBTable_v3::GetStatusIndex(table), &out, 1);
        return static_cast<unsigned char>(out);
    }
    void setStatus(fbl::REC_ID id, unsigned char status)
    {
        table->put_RecID(id);
        UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetStatusIndex(table), fbl::forUpdate,
                                    reinterpret_cast<const char*>(&status), 1);
        table->UpdateRecord(0);
        table->Flush();
    }
    // Names and codes in shown order.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int i = 1; i <= marked->CountItems(); ++i) {
            char text[64] = {};
            table->put_RecID(marked->GetRecID(i));
            UVDBTable_v3::GetFieldValue(table, name, text, int(sizeof text));
            out.push_back(NString::RemoveBOMEncoding(text));
        }
        return out;
    }
    std::vector<uint32_t> codes()
    {
        std::vector<uint32_t> out;
        for (int i = 1; i <= marked->CountItems(); ++i)
            out.push_back(value<uint32_t>(i, UVDBTable_v3::GetCodeIndex(table)));
        return out;
    }
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 1; i <= marked->CountItems(); ++i)
            if (marked->TestItemBit(i, 1))
                out.push_back(i);
        return out;
    }
    void select(std::vector<int> positions)
    {
        marked->UnmarkItemBit(CVDBMarked::kAllItems, 1);
        for (int i : positions)
            marked->MarkItemBit(i, 1);
    }

    UVDBDataBase_v3::DatabasePtr db;
    UVDBDataBase_v3::TablePtr table;
    int name = 0, color = 0;
    std::unique_ptr<CVDBMarked> marked;
};

// One scripted scan of a stripe: its answer and the lightness of each
// patch it reports.
struct Scan {
    int16_t result;
    std::vector<float> lightness;
};

// The active instrument as the tests want it: its type, whether it is
// ready and calibrated, and how often its button was pressed.
class FakeSpectrometer : public CStSpectrometer {
public:
    explicit FakeSpectrometer(int32_t type = 3) : CStSpectrometer(true), _type(type) {}
    int32_t GetType() const override { return _type; }
    int16_t CustomGetStatus() override { return ready ? 1 : 0; }
    int16_t CustomKeyPressed() override { return presses > 0 ? (--presses, 1) : 0; }
    bool CustomIsCalibrated(int16_t, void*) override { return calibrated; }
    void CustomStart() override { ++starts; }
    void CustomEnd() override { ++ends; }

    bool ready = true, calibrated = true;
    int presses = 0, starts = 0, ends = 0;

private:
    int32_t _type;
};

// The list with its dialogs and the measuring front's dialogs answered by
// the test, which keeps what they were asked.
class List : public ColorLibraryViewContainerPane {
public:
    using ColorLibraryViewContainerPane::ColorLibraryViewContainerPane;

    long RunSortColorsDialog(int32_t& mode) override
    {
        sortAsked.push_back(mode);
        if (sortResult == 1)
            mode = sortChoice;
        return sortResult;
    }
    long RunStripeCountDialog(int32_t& count, float& width) override
    {
        ++stripeDialogs;
        count = stripeCount;
        width = stripeWidth;
        return stripeResult;
    }
    int16_t SpectroCalibrate() override
    {
        ++calibrations;
        return calibrateResult;
    }
    int16_t SpectroMeasureSpot(float* colour) override
    {
        ++spots;
        if (realSpot)
            return ColorLibraryViewContainerPane::SpectroMeasureSpot(colour);
        colour[0] = spotLightness;
        colour[1] = colour[2] = colour[3] = 0;
        return spotResult;
    }
    int16_t SpectroMeasureScan(float* colours, int32_t count, const TSpectroScanJob& job,
                               int32_t& reported) override
    {
        scanModes.push_back(CStSpectrometer::sMode);
        jobs.push_back(job);
        if (realScan)
            return ColorLibraryViewContainerPane::SpectroMeasureScan(colours, count, job, reported);
        if (scans.empty())
            return -9999;
        Scan next = scans.front();
        scans.pop_front();
        reported = int32_t(next.lightness.size());
        for (int32_t i = 0; i < count && i < reported; ++i) {
            colours[4 * i] = next.lightness[size_t(i)];
            colours[4 * i + 1] = colours[4 * i + 2] = colours[4 * i + 3] = 0;
        }
        // Patches beyond the count asked for are the instrument's fault.
        reported = std::min(reported, count);
        return next.result;
    }

    long RunLockDialog(NString& password) override
    {
        password = NString("pw");
        return 1;
    }

    std::vector<int32_t> sortAsked;
    long sortResult = 2;
    int32_t sortChoice = 1;
    int stripeDialogs = 0;
    int32_t stripeCount = 3;
    float stripeWidth = 10;
    long stripeResult = 1;
    int calibrations = 0;
    int16_t calibrateResult = 0;
    int spots = 0;
    float spotLightness = 50;
    int16_t spotResult = 0;
    bool realSpot = false; // through the measuring front and the active instrument
    bool realScan = false; // through the scan dialog and the active instrument
    std::deque<Scan> scans;
    std::vector<int16_t> scanModes;
    std::vector<TSpectroScanJob> jobs;
};

inline std::string pascal(const std::string& text)
{
    return std::string(1, char(text.size())) + text;
}

class ListFixture : public qeltest::ItemDialog {
protected:
    static void SetUpTestSuite()
    {
        ItemDialog::SetUpTestSuite();
        fbl::ValentinaInit(1 << 20);
    }
    static void TearDownTestSuite() { fbl::ValentinaShutDown(); }
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        library = std::make_unique<Library>(dir / "first.vdb");
        list = std::make_unique<List>(items, item(1), ItemPane::MemoryController(), nullptr, nullptr, nullptr,
                                      p(texts), p(texts), p(texts), p(texts), clip.get(), nullptr);
        list->AddListener(&ear);
        formerMessages = qeladm::SetMessageResponder([this](const wxString& text, const wxString&, long) {
            alerts.push_back(text.utf8_string());
            return int(wxOK);
        });
    }
    void TearDown() override
    {
        qeladm::SetMessageResponder(formerMessages);
        list.reset();
        library.reset();
        ItemDialog::TearDown();
    }
    static const unsigned char* p(const std::string& text)
    {
        return reinterpret_cast<const unsigned char*>(text.data());
    }
    void show(Library& shown)
    {
        list->SetCTRL(shown.marked.get(), nullptr, nullptr);
        ear.heard.clear();
    }
    void command(int32_t number) { list->ListenToMessage(17411, &number); }

    qeltest::TempDir dir;
    std::unique_ptr<CDataContainer> clip = std::make_unique<CDataContainer>(ItemPane::MemoryController(), "");
    std::unique_ptr<Library> library;
    std::unique_ptr<List> list;
    Ear ear;
    std::string texts = pascal("Library");
    std::vector<std::string> alerts;
    qeladm::MessageResponder formerMessages;
};

} // namespace libraryfind
