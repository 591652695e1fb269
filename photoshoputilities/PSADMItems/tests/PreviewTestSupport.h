/*
 * Sets up everything a preview test needs and takes it down again in a safe order. SetUp starts
 * the host, writes and loads the dialog resource, creates the dialog and gives the dialog suite to
 * the panes. A test then calls document() to fill an RGB document and build the reader and chain
 * over it, and show() when it needs a window that is really on screen. Chain can be told to fail,
 * and Recorder keeps messages in the order heard.
 */
#pragma once

// What the preview tests share: a host stand-in document read by a layer
// reader into a filter container, a dialog with custom items for the panes,
// a drawing service that paints the layer pieces into the drawer's cairo
// context, and a listener that records the messages it hears.

#include "CNewDataController.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerReader.h"
#include "CPILayerViewCTNR.h"
#include "CStDraw.h"
#include "CairoLayerDraw.h"
#include "HostFixture.h"
#include "ItemADMPane.h"
#include "UPSLayerProcs.h"
#include "plugins/Bundle.h"

#include "GuiItemSupport.h"
#include "qelADMBasic.h"
#include "qelADMDialog.h"
#include "qelADMItem.h"
#include "qelCustomCtrl.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/xrc/xmlres.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace previewtest {

using qelTypes::TChannelMap;
using qelTypes::VRect;

// Object names are numbers because the dialog is created by its id 17000 and its items are fetched
// by number through item(). Item 4 is a static text while the others are custom controls, so a
// cast of item 4 to qelCustomCtrl gives null.
inline const char* kPreviewXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17000">
    <title>Preview</title>
    <size>700,560</size>
    <object class="qelCustomCtrl" name="1"><pos>10,10</pos><size>202,202</size></object>
    <object class="qelCustomCtrl" name="2"><pos>260,10</pos><size>202,202</size></object>
    <object class="qelCustomCtrl" name="3"><pos>10,260</pos><size>300,120</size></object>
    <object class="wxStaticText" name="4"><label>Abc</label><pos>400,260</pos><size>120,20</size></object>
    <object class="qelCustomCtrl" name="5"><pos>400,300</pos><size>60,40</size></object>
    <object class="qelCustomCtrl" name="6"><pos>480,300</pos><size>60,40</size></object>
    <object class="qelCustomCtrl" name="7"><pos>10,400</pos><size>100,40</size></object>
    <object class="qelCustomCtrl" name="8"><pos>120,400</pos><size>100,40</size></object>
  </object>
</resource>
)";

// The document's byte of channel c at (x, y).
inline uint8_t DocSample(int c, int x, int y)
{
    // Channel, row and column have different steps, so mixed-up axes or channels show in the
    // bytes. The sum wraps at 256: channel 2 at x 30, y 10 gives 140 + 50 + 90 = 280, stored as
    // 24.
    return uint8_t((c * 70 + y * 5 + x * 3) & 0xFF);
}

inline TChannelMap RGBMap()
{
    TChannelMap map{};
    map.mode = 3;
    map.composite = 7;
    return map;
}


// One message as a listener heard it, with its data read by the message's kind.
struct Heard {
    int32_t message;
    std::string data;
};

// Turns the data into text during the call itself, so a test can look at it after the sender's
// data is gone.
class Recorder : public CListener {
public:
    Recorder() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        std::string text;
        if (data) {
            // The id alone decides which type the untyped pointer is read as. An id without a case
            // here is recorded with empty text, just like a message without data, so a new kind
            // has to be added before its data can be checked.
            switch (message) {
            case 18001:
            case 18080:
                // std::to_string writes six decimals, so 1.5 is recorded as 1.500000 and
                // expectations must be spelled that way.
                text = std::to_string(*static_cast<const double*>(data));
                break;
            case 18043: {
                const auto* r = static_cast<const VRect*>(data);
                text = std::to_string(r->top) + "," + std::to_string(r->left) + "," +
                       std::to_string(r->bottom) + "," + std::to_string(r->right);
                break;
            }
            default:
                if (message >= 18022 && message <= 18029)
                    text = std::to_string(*static_cast<const int32_t*>(data));
                else if (message == 18081 || message == 18082)
                    text = std::to_string(*static_cast<const int32_t*>(data));
                break;
            }
        }
        heard.push_back({message, text});
    }
    std::vector<int32_t> ids() const
    {
        std::vector<int32_t> out;
        for (const Heard& h : heard)
            out.push_back(h.message);
        return out;
    }
    std::string of(int32_t message) const
    {
        // Searches from the newest entry back, so a repeated message gives its latest data. An
        // empty result can mean not heard, heard without data, or heard with an id that is not
        // read; ids() tells the first from the others.
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->message == message)
                return it->data;
        return "";
    }
    std::vector<Heard> heard;
};

// A chain whose preparation and pieces can be told to fail.
class Chain : public CPILayerFilterCTNR {
public:
    Chain(PSChannelPortsSuite1* suite, CMemoryController* controller, const TChannelMap* map)
        : CPILayerFilterCTNR(suite, controller, map, nullptr)
    {
    }
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override
    {
        // Counted before the failure check, so refused attempts are included: with failures at 2,
        // three calls give prepares 3 and only the third reaches the base class. A refused call
        // leaves *changed unwritten.
        ++prepares;
        if (failures > 0) {
            --failures;
            return -108;
        }
        return CPILayerFilterCTNR::DoPrepare(filterRect, dstRect, dstMap, mode, rate, srcMap, depth, changed,
                                             view);
    }
    // Pieces fail with -50 while `pieceFailures` is not 0 (a negative count:
    // every piece).
    int16_t DoProcessNextRect(const VRect* area, VRect* tile, const TChannelMap* layerMap, int view) override
    {
        // A failing piece returns before the base class is called, so the tile is not written. A
        // count of 2 fails two pieces and then lets the rest through.
        if (pieceFailures != 0) {
            if (pieceFailures > 0)
                --pieceFailures;
            return -50;
        }
        return CPILayerFilterCTNR::DoProcessNextRect(area, tile, layerMap, view);
    }
    int prepares = 0;
    int failures = 0;
    int pieceFailures = 0;
};

class PreviewFixture : public qelhost::testing::HostFixture {
protected:
    static void SetUpTestSuite()
    {
        // The XML resource object is shared by the whole process and takes ownership of the
        // handler, so nothing deletes it here. The handler must be in place before the dialog is
        // created, because the resource uses the class qelCustomCtrl.
        wxXmlResource* xrc = wxXmlResource::Get();
        xrc->InitAllHandlers();
        xrc->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        HostFixture::SetUp();
        // This count is static, so the old value is kept for TearDown to put back; otherwise the 1
        // would carry over into later tests.
        _savedBands = UPSLayerProcs::sAsyncFilterCount;
        UPSLayerProcs::sAsyncFilterCount = 1;
        // The bundle comes first because the dialog is created with its reference.
        plugin = cursorBundle();
        path = dir().write("preview.xrc", kPreviewXrc);
        // A failed ASSERT leaves SetUp at once with dialog still null. TearDown runs all the same,
        // which is why it checks the pointer before destroying.
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
        dialog = dialogs.Create(plugin, nullptr, 17000, 0, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(dialog, nullptr);
        ItemADMPane::SetDialogSuite(&dialogs);
    }
    void TearDown() override
    {
        // The chain was given the reader as a raw pointer, so it has to go first. Both go before
        // the dialog and the host.
        chain.reset();
        reader.reset();
        if (dialog)
            dialogs.Destroy(dialog);
        qeltest::settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
        // A static flag, cleared so that a test which ended while it was set does not affect the
        // next one.
        ChannelPixelsHelperCaller::mBusy = false;
        UPSLayerProcs::sAsyncFilterCount = _savedBands;
        HostFixture::TearDown();
    }
    // A bundle with the probe's library and the preview's cursors.
    SPPluginRef cursorBundle()
    {
        namespace fs = std::filesystem;
        // The probe's library is copied under a new name, and plugin.props below refers to it as
        // cursors.so, so the two names must agree. The folders are made first because neither the
        // copy nor the streams create them.
        const fs::path folder = dir().path() / "Cursors.plugin";
        fs::create_directories(folder / "Contents" / "Linux");
        fs::create_directories(folder / "Contents" / "Resources");
        fs::copy_file(fs::path(QEL_PROBE_PLUGINS) /
                          "probe_automation.plugin/Contents/Linux/probe_automation.so",
                      folder / "Contents" / "Linux" / "cursors.so");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the host is given the bundle.
        std::ofstream(folder / "Contents" / "plugin.props")
            << "kind = automation\nname = Cursors\nlibrary = cursors.so\nevent = Cursors_UniqueString\n";
        // A new ARGB32 surface is fully transparent, so the four cursors are blank pictures of 16
        // by 16. Only their names differ.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
        for (const char* name : {"Cursor_Hand", "Cursor_ZoomIn", "Cursor_ZoomOut", "Cursor_ZoomLimit"})
            EXPECT_EQ(cairo_surface_write_to_png(
                          s, (folder / "Contents" / "Resources" / (std::string(name) + ".png")).c_str()),
                      CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
        SPPluginRef ref = host().addBundle(folder.string()).ref();
        // As the plug-in registers its bundle with the dialog manager when it loads.
        const auto* plugins = suite<SPPluginsSuite>(kSPPluginsSuite, kSPPluginsSuiteVersion);
        SPPlatformFileSpecification spec{};
        EXPECT_EQ(plugins->GetPluginFileSpecification(ref, &spec), 0);
        qelADMBasicSuite4::SetPluginFileSpec(ref, spec);
        return ref;
    }
    // T picks the class wanted: the result is null both when the item is missing and when it is of
    // another class.
    template <class T = wxControl> T* item(long id) { return dynamic_cast<T*>(dialogs.GetItem(dialog, id)); }
    void show()
    {
        dialog->Show();
        // Show does not wait for the window to appear, so events are run until it is on screen and
        // then until it has its place.
        qeltest::runUntil([&] { return dialog->IsShownOnScreen(); });
        qeltest::waitUntilPlaced(dialog);
    }

    // An RGB document of the size whose bytes are DocSample, read into a
    // new chain by a reader on 64-pixel tiles.
    void document(int32_t width, int32_t height)
    {
        qelhost::Document& doc = rgbDocument(width, height);
        for (int c = 0; c < 3; ++c) {
            // The bytes are written straight into the plane. Rows are stepped by rowBytes() and
            // not by the width, since a row may be longer than its visible pixels.
            auto& plane = *doc.layers[0].planes[size_t(c)];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    plane.bytes[size_t(y) * plane.rowBytes() + size_t(x)] = DocSample(c, x, y);
            plane.touch(); // written past setSample: the document's merged image is made anew
        }
        // The order is top, left, bottom, right, so a document 300 wide and 200 high gives {0, 0,
        // 200, 300}.
        rapport.rapportRect = VRect{0, 0, height, width};
        rapport.finalRect = rapport.rapportRect;
        docMap = RGBMap();
        // docMap, rapport and repeat are handed over by address; as fixture members they stay
        // valid as long as the chain and the reader. On a second call the old chain is replaced
        // before the old reader it points to.
        chain = std::make_unique<Chain>(const_cast<PSChannelPortsSuite1*>(ports()), &controller, &docMap);
        reader = std::make_unique<CPILayerReader>(const_cast<PSChannelPortsSuite1*>(ports()), &controller);
        reader->SetRapportInfo(&rapport);
        repeat.version = 16;
        repeat.blendMode = 0x4E726D6C; // 'Nrml'
        reader->SetRepeatInfo(&repeat);
        // AddFilter runs first, as the argument, and its result tells EnableFilter which filter to
        // switch on.
        chain->EnableFilter(1, chain->AddFilter(reader.get()));
        chain->SetTileSize(qelTypes::VPoint{64, 64});
    }

    std::string path;
    qelADMDialogSuite5 dialogs;
    // Takes the address of dialogs, so it must stay declared after it: members are constructed in
    // this order.
    qelADMItemSuite items{&dialogs};
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x46));
    wxDialog* dialog = nullptr;
    CNewDataController controller;
    CairoDraw draw;
    qelTypes::TVRapportInfo rapport{};
    qelTypes::TRepeatInfo repeat{};
    TChannelMap docMap{};
    std::unique_ptr<Chain> chain;
    std::unique_ptr<CPILayerReader> reader;

private:
    int32_t _savedBands = 0;
};

} // namespace previewtest
