// The colour library list's spectrophotometer reading on a fixture dialog
// with an instrument of the test's own: spot records on the poll (fired by
// calling the timer's Notify), none while a measuring dialog works, the
// stripes with their count and width, consecutive codes and the measuring
// mode put back, and the bounded repetition of failing scans; the spot
// reading also through the measuring front on the i1 simulator.
#include "ColorLibraryTestSupport.h"

#include "Ci1.h"
#include "I1Sim.h"
#include "SpectroDialogScript.h"
#include "SpectroDialogsResource.h"
#include "UPSColorSpectrometerDialog.h"

#include <wx/xrc/xmlres.h>

#include <cstring>

namespace {

using namespace libraryfind;

class SpectroReading : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        formerMode = CStSpectrometer::sMode;
    }
    void TearDown() override
    {
        CStSpectrometer::sMode = formerMode;
        UPSColorSpectrometerDialog::mTimerBusy = false;
        ListFixture::TearDown();
    }
    void tick()
    {
        ASSERT_NE(list->SpotTimer(), nullptr);
        list->SpotTimer()->Notify();
    }

    FakeSpectrometer device;
    int16_t formerMode = 2;
};

TEST_F(SpectroReading, EachButtonPressOnThePollAddsOneRecord)
{
    library->add(5, "First");
    show(*library);
    command(14);
    ASSERT_NE(list->SpotTimer(), nullptr);
    command(14); // already reading
    EXPECT_EQ(device.starts, 1);
    EXPECT_EQ(list->calibrations, 0);

    tick(); // no press
    EXPECT_EQ(list->spots, 0);
    device.presses = 1;
    tick();
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(library->statusOf(library->marked->GetRecID(2)), 1);
    EXPECT_EQ(library->selected(), (std::vector<int>{2}));
    EXPECT_EQ(ear.count(17444), 1);

    // A measuring dialog of the instrument's own holds the button.
    UPSColorSpectrometerDialog::mTimerBusy = true;
    device.presses = 1;
    tick();
    EXPECT_EQ(list->spots, 1);
    UPSColorSpectrometerDialog::mTimerBusy = false;

    // A failed reading is dropped; the poll goes on.
    list->spotResult = -1;
    tick();
    EXPECT_EQ(list->spots, 2);
    EXPECT_EQ(library->codes().size(), 2u);
    EXPECT_NE(list->SpotTimer(), nullptr);

    command(15);
    EXPECT_EQ(list->SpotTimer(), nullptr);
    EXPECT_EQ(device.ends, 1);
}

TEST_F(SpectroReading, SpotReadingCalibratesFirstAndEndsWithTheLibrary)
{
    show(*library);
    device.calibrated = false;
    list->calibrateResult = UPSColorSpectrometerDialog::kCancelled;
    command(14);
    EXPECT_EQ(list->calibrations, 1);
    EXPECT_EQ(list->SpotTimer(), nullptr);
    EXPECT_EQ(device.starts, 0);
    list->calibrateResult = 0;
    command(14);
    ASSERT_NE(list->SpotTimer(), nullptr);

    // Locking stops it.
    command(11);
    EXPECT_EQ(list->SpotTimer(), nullptr);
    EXPECT_EQ(device.ends, 1);

    // So does losing the library, at the next tick.
    Library other(dir / "other.vdb");
    show(other);
    device.calibrated = true;
    command(14);
    list->SetContainer(nullptr);
    tick();
    EXPECT_EQ(list->SpotTimer(), nullptr);
    EXPECT_EQ(device.ends, 2);
}

TEST_F(SpectroReading, EveryStripeAddsItsPatchesWithConsecutiveCodesUntilCancel)
{
    library->add(7, "First");
    show(*library);
    CStSpectrometer::sMode = 2;
    list->stripeCount = 3;
    list->stripeWidth = 10;
    list->scans = {{0, {10, 20, 30}}, {0, {40, 50, 60}}};
    command(17);
    EXPECT_EQ(list->stripeDialogs, 1);
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(library->selected(), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(ear.count(17444), 2);
    EXPECT_EQ(list->scanModes, (std::vector<int16_t>{3, 3, 3}));
    ASSERT_FALSE(list->jobs.empty());
    EXPECT_EQ(list->jobs[0].patchCount, 3);
    EXPECT_EQ(list->jobs[0].patchWidth, 10);
    EXPECT_EQ(CStSpectrometer::sMode, 2);
    EXPECT_EQ(device.starts, 1);
    EXPECT_EQ(device.ends, 1);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(SpectroReading, StripesStopBeforeMeasuringWhenCalibrationOrTheDialogIsCancelled)
{
    show(*library);
    CStSpectrometer::sMode = 1;
    device.calibrated = false;
    list->calibrateResult = -1;
    command(17);
    EXPECT_EQ(list->stripeDialogs, 0);
    EXPECT_EQ(CStSpectrometer::sMode, 1);
    device.calibrated = true;
    list->stripeResult = 2;
    command(17);
    EXPECT_EQ(list->stripeDialogs, 1);
    EXPECT_TRUE(list->scanModes.empty());
    EXPECT_EQ(CStSpectrometer::sMode, 1);
    EXPECT_EQ(device.starts, 0);
}

// The buffer holds the colours asked for (99 for a SpectroBridge
// instrument, never fewer than one), and only the colours the scan
// reported become records.
TEST_F(SpectroReading, TheBufferFollowsTheCountAndOnlyReportedColoursAreAdded)
{
    show(*library);
    list->stripeCount = 99;
    list->scans = {{0, std::vector<float>(99, 50.0f)}};
    command(17);
    EXPECT_EQ(library->codes().size(), 99u);

    list->stripeCount = 0;
    list->scans = {{0, {20}}};
    command(17);
    EXPECT_EQ(list->jobs.back().patchCount, 1);
    EXPECT_EQ(library->codes().size(), 100u);

    list->stripeCount = 3;
    list->scans = {{0, {20, 30}}};
    command(17);
    EXPECT_EQ(library->codes().size(), 102u);
}

// A device that fails without a dialog would be asked forever: after a few
// failures in a row the reading stops with the error alert.
TEST_F(SpectroReading, FailingScansStopAfterAFewTriesInARow)
{
    show(*library);
    list->scans = {{-5, {}}, {-5, {}}, {0, {10, 20, 30}}, {-5, {}}, {-5, {}}};
    command(17); // two failures, a stripe, two failures, then Cancel
    EXPECT_EQ(library->codes().size(), 3u);
    EXPECT_TRUE(alerts.empty());

    list->scans.assign(size_t(ColorLibraryViewContainerPane::kScanRetries) + 2, Scan{-5, {}});
    list->scanModes.clear();
    command(17);
    EXPECT_EQ(list->scanModes.size(), size_t(ColorLibraryViewContainerPane::kScanRetries));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("-5"), std::string::npos);
    EXPECT_EQ(library->codes().size(), 3u);
    EXPECT_EQ(device.ends, 2);
}

TEST_F(SpectroReading, AddingAnEmptyMeasurementStillRebuildsTheShownSet)
{
    library->add(1, "First");
    show(*library);
    command(99);
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(ear.count(17444), 1);
    EXPECT_EQ(ear.count(17425), 1);
}

// The whole road of a spot: the simulated i1's button, the measuring
// front's direct reading and the record with the measured colour.
class SpectroReadingSimulated : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        formerMode = CStSpectrometer::sMode;
        CStSpectrometer::sMode = 2;
    }
    void TearDown() override
    {
        CStSpectrometer::sMode = formerMode;
        ListFixture::TearDown();
    }
    // The lightness byte of the record at that row (L 0 to 100 in 0 to 255).
    int lightnessByte(int row)
    {
        const uint32_t lab = library->value<uint32_t>(row, library->color);
        unsigned char bytes[4];
        std::memcpy(bytes, &lab, 4);
        return bytes[0];
    }
    int16_t formerMode = 2;
};

TEST_F(SpectroReadingSimulated, APressOfTheI1ButtonAddsItsSpot)
{
    ASSERT_EQ(qelSimI1_Reset(), 0);
    ASSERT_EQ(qelSimI1_Load("[i1]\nspot = lab 40 0 0\n"), 0);
    Ci1 i1(true);
    ASSERT_EQ(CStSpectrometer::Calibrate(2, 1), 0);
    show(*library);
    list->realSpot = true;
    command(14);
    ASSERT_NE(list->SpotTimer(), nullptr);
    list->SpotTimer()->Notify(); // not pressed yet
    EXPECT_TRUE(library->codes().empty());
    ASSERT_EQ(qelSimI1_PressButton(), 1);
    list->SpotTimer()->Notify();
    ASSERT_EQ(library->codes(), (std::vector<uint32_t>{1}));
    const uint32_t lab = library->value<uint32_t>(1, library->color);
    unsigned char bytes[4];
    std::memcpy(bytes, &lab, 4);
    EXPECT_EQ(bytes[0], 102); // L 40 of 100 in a byte
    command(15);
    EXPECT_EQ(list->SpotTimer(), nullptr);
}

// Each stripe is one run of the scan dialog: its button reads the next
// strip of the simulated i1 and the patches become records in the strip's
// order; Cancel in the dialog ends the reading with the mode put back.
TEST_F(SpectroReadingSimulated, StripesAreReadThroughTheScanDialog)
{
    using D = UPSColorSpectrometerDialog;
    wxXmlResource::Get()->InitAllHandlers();
    const std::string xrc = dir.write("spectro.xrc", spectrotest::kSpectroXrc);
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)));
    ASSERT_EQ(qelSimI1_Reset(), 0);
    ASSERT_EQ(qelSimI1_Load("[i1]\n"
                            "strip = lab 10 0 0 | lab 20 0 0 | lab 30 0 0\n"
                            "strip = lab 40 0 0 | lab 50 0 0 | lab 60 0 0\n"),
              0);
    Ci1 i1(true);
    ASSERT_EQ(CStSpectrometer::Calibrate(CStSpectrometer::kModeScan, 1), 0);
    show(*library);
    list->realScan = true;
    list->stripeCount = 3;
    list->stripeWidth = 8;
    {
        using namespace spectrotest;
        const auto noPatchYet = [](wxDialog& d) { EXPECT_EQ(itemText(&d, 5), "Patches 0 / 3"); };
        Script script({press(D::kScanID, 1), press(D::kScanID, 1), check(D::kScanID, noPatchYet),
                       press(D::kScanID, 2)});
        command(17);
        for (const std::string& failure : script.failures)
            ADD_FAILURE() << failure;
        EXPECT_TRUE(script.done()) << "steps left over";
    }
    EXPECT_EQ(list->scanModes.size(), 3u) << "two stripes, then the cancelled third";
    ASSERT_EQ(library->codes(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    const int lightness[] = {10, 20, 30, 40, 50, 60};
    for (int row = 1; row <= 6; ++row)
        EXPECT_NEAR(lightnessByte(row), lightness[row - 1] * 255 / 100.0, 1) << "row " << row;
    EXPECT_EQ(CStSpectrometer::sMode, 2);
    EXPECT_FALSE(UPSColorSpectrometerDialog::mTimerBusy);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc)));
}

} // namespace
