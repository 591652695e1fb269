/*
 * Runs the modal dialogs that calibrate an instrument and average its colour readings into a
 * caller's buffer. Each entry at the bottom fills in a dialog object, runs it, and turns the code
 * it ended with and its status into one answer. SpectroDialog is the shared frame: the suite's
 * callbacks carry only a dialog pointer, so a static map leads from it to the object, whose Notify
 * handles clicks and whose Tick polls the instrument's key. Both routes meet in calibrate() or
 * Read(). Each Init starts the instrument and raises the busy flag, and the matching Destroy
 * undoes both, so a step added to one needs its counterpart in the other.
 */
#include "UPSColorSpectrometerDialog.h"

#include "BaseADMDialog.h"
#include "CStConvertColor.h"
#include "CStTestAbort.h"
#include "GlobalsADMItem.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "UDialogPlacement.h"
#include "qelADMBasic.h"
#include "qelADMItem.h"

#include <wx/app.h>
#include <wx/control.h>
#include <wx/dialog.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>

// A plain flag and not a count: the first dialog to be destroyed clears it, even when another one
// is still open underneath.
bool UPSColorSpectrometerDialog::mTimerBusy = false;

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";
constexpr int kTextColorPart = 29, kBackColorPart = 1;

qelADMBasicSuite4& basic()
{
    static qelADMBasicSuite4 suite;
    return suite;
}

// The item suite is built with a pointer to the dialog suite, and members are constructed in
// declaration order, so dialogs has to stay above items.
struct Suites {
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
};

// Built on first use and shared by all the dialogs here and by DialogSuite(), so a caller of that
// method reaches the same suite object that holds their notify procedures.
Suites& suites()
{
    static Suites s;
    return s;
}

// Converts four floats in place and answers false on failure. The byte overload below does the
// same for the 8-bit encoding.
bool convert(float* colour, int16_t from, int16_t to)
{
    return CStConvertColor::ConvertColor(colour, from, to, nullptr, nullptr, -1, -1, nullptr, -1, -1, false,
                                         -1, nullptr);
}

bool convert(unsigned char* colour, int16_t from, int16_t to)
{
    return CStConvertColor::ConvertColor(colour, from, to, nullptr, nullptr, -1, -1, nullptr, -1, -1, false,
                                         -1, nullptr);
}

// Stores one averaged entry by depth and converts it when the spaces
// differ; false when the conversion failed.
bool storeEntry(void* buffer, int16_t depth, int32_t index, const float* colour, int16_t deviceSpace,
                int16_t wantedSpace)
{
    // With no buffer there is nothing to store, and that counts as success: a reading taken
    // without a buffer still completes its sample.
    if (!buffer || index < 0)
        return true;
    if (depth == 32) {
        // Entries are four components apart, so index 2 starts at float 8.
        float* entry = static_cast<float*>(buffer) + std::size_t(index) * 4;
        // The device colour is copied first and converted where it lies, so the entry has already
        // been overwritten when a conversion fails. The caller has to go by the result, not by the
        // buffer.
        std::memcpy(entry, colour, 4 * sizeof(float));
        return deviceSpace == wantedSpace || convert(entry, deviceSpace, wantedSpace);
    }
    if (depth == 8) {
        unsigned char* entry = static_cast<unsigned char*>(buffer) + std::size_t(index) * 4;
        unsigned char encoded[4];
        CStSpectrometer::EncodeBytes(colour, deviceSpace, encoded);
        // EncodeBytes gets room for four bytes but three are copied. The entries are still four
        // bytes apart, so index 2 starts at byte 8 and the copy leaves byte 11 alone.
        std::memcpy(entry, encoded, 3);
        return deviceSpace == wantedSpace || convert(entry, deviceSpace, wantedSpace);
    }
    return true;
}

// What an entry answers for the way its dialog ended: the status after OK
// (item 1), -9999 after Cancel (item 2), and -1 for any other end (the
// dialog could not open, or was closed from outside), which read nothing
// that a caller could store.
int16_t outcome(long code, int16_t status)
{
    // The end code takes precedence over the status. After Cancel the answer is -9999 even if a
    // reading that was still running wrote another status afterwards.
    return code == 1   ? status
           : code == 2 ? UPSColorSpectrometerDialog::kCancelled
                       : UPSColorSpectrometerDialog::kEndedOtherwise;
}

// The frame of the four dialogs: styling, status texts, the notifications
// and the timer, the busy flag.
class SpectroDialog : public BaseADMDialog {
public:
    SpectroDialog() : BaseADMDialog(suites().dialogs), _items(suites().items) {}
    // Removes the object from the map, since a later dialog could be given the same address and
    // would then find a dead object. erase returns the following iterator, which keeps the loop
    // valid while entries go.
    ~SpectroDialog() override
    {
        for (auto it = frames().begin(); it != frames().end();)
            it = it->second == this ? frames().erase(it) : std::next(it);
    }

    // Keeps the plug-in reference before the dialog opens, because status texts are loaded through
    // it and the configuration dialog hands it on to the spot dialog. Returns the code the modal
    // loop ended with.
    long Run(SPPluginRef plugin, long id, wxDialog* parent = nullptr)
    {
        _plugin = plugin;
        return Modal(plugin, nullptr, id, 0, parent);
    }

    // The last result of the instrument or of storing, or the cancel code. It outlives the modal
    // loop, so the entries can read it after Run.
    int16_t status = 0;

protected:
    virtual void Notify(qelADMNotifier*) {}
    virtual void Tick() {}

    wxControl* item(long id) { return Suite().GetItem(GetDialogRef(), id); }
    // A missing control gives 0, which matches no item the dialogs handle.
    long itemID(wxControl* control) { return control ? _items.GetID(control) : 0; }
    // False while no dialog is open. Read() relies on this to run without a window, when it must
    // not touch items or end anything.
    bool shown() { return GetDialogRef() != nullptr; }

    // Applies fonts and colours, centres the dialog and connects the notifications. focusID is the
    // item to activate once the window is shown; 0 means none.
    void style(long focusID)
    {
        wxDialog* dialog = GetDialogRef();
        qelADMDialogSuite5& dialogs = Suite();
        dialogs.SetFont(dialog, 2);
        const ADMRGBColor text = *GlobalsADMItem::ColorPart(kTextColorPart);
        const ADMRGBColor back = *GlobalsADMItem::ColorPart(kBackColorPart);
        for (wxWindow* child : dialog->GetChildren()) {
            auto* control = dynamic_cast<wxControl*>(child);
            if (!control)
                continue;
            _items.SetFont(control, 2);
            // Edit fields get the font but keep their own colours.
            const char* type = _items.GetItemType(control);
            if (type && std::strcmp(type, kADMTextEditType) == 0)
                continue;
            _items.SetItemForegroundColour(control, text);
            _items.SetItemBackgroundColour(control, back);
        }
        CenterDialogMainScreen(dialogs, dialog);
        dialogs.SetDialogBackgroundColour(dialog, back);
        _focusID = focusID;
        // The map entry comes before the notify procedure is set, because a notification for a
        // dialog that is not in the map is dropped.
        frames()[dialog] = this;
        dialogs.SetNotifyProc(dialog, notifyProc);
    }

    void startTimer() { _timer = Suite().CreateTimer(GetDialogRef(), 100, 0, timerProc, nullptr, 0); }
    void stopTimer()
    {
        // Clearing the pointer makes a second call harmless. That happens after a successful
        // calibration, which stops the timer itself before Destroy stops it again.
        if (_timer && GetDialogRef())
            Suite().AbortTimer(GetDialogRef(), _timer);
        _timer = nullptr;
    }
    void buttons()
    {
        Suite().SetDefaultItemID(GetDialogRef(), 1);
        Suite().SetCancelItemID(GetDialogRef(), 2);
        _read = std::make_unique<PushButtonPane>(_items, item(1));
        _cancel = std::make_unique<PushButtonPane>(_items, item(2));
        // Without automatic reading the button is disabled, and readings are started by the
        // instrument's own key, which Tick polls.
        if (!CStSpectrometer::AutoRead())
            _items.Enable(item(1), false);
    }
    void releaseButtons()
    {
        _read.reset();
        _cancel.reset();
    }
    // Undoes the buttons, the timer and the busy mark of a reading dialog.
    void destroy()
    {
        releaseButtons();
        stopTimer();
        UPSColorSpectrometerDialog::mTimerBusy = false;
    }

    std::string pluginString(long id)
    {
        // The buffer starts zeroed and its last byte is set to zero again, so an unfilled or
        // completely filled buffer still ends as a string.
        char text[256] = {};
        qelADMBasicSuite4::GetIndexString(_plugin, int32(id), 1, text, sizeof text);
        text[sizeof text - 1] = 0;
        return text;
    }

    // Shows the text for the current status in item 6. Clearing, status 0 and the cancel code all
    // give an empty text, which also wipes the message of an earlier failure.
    void showStatus(bool clear = false)
    {
        wxControl* text = item(6);
        if (!text)
            return;
        std::string shown;
        if (!clear && status != 0 && status != UPSColorSpectrometerDialog::kCancelled) {
            if (status == UPSColorSpectrometerDialog::kNotConverted) {
                shown = pluginString(UPSColorSpectrometerDialog::kStrNotConverted);
            } else if (status == UPSColorSpectrometerDialog::kTooFewPatches) {
                shown = pluginString(UPSColorSpectrometerDialog::kStrTooFewPatches);
            } else {
                unsigned char error[256] = {};
                CStSpectrometer::GetStrError(status, error);
                // The driver's text is a Pascal string: the first byte is the length and the
                // characters follow. With error[0] equal to 5, the five characters from error + 1
                // are taken. A length of 0 leads to the plug-in's fallback string.
                shown.assign(reinterpret_cast<const char*>(error + 1), error[0]);
                if (shown.empty())
                    shown = pluginString(UPSColorSpectrometerDialog::kStrNoText);
            }
        }
        _items.SetText(text, shown.c_str());
    }

    bool end(long code) { return Suite().EndModal(GetDialogRef(), code, code == 1 ? 0 : 1); }

    qelADMItemSuite& _items;
    SPPluginRef _plugin = nullptr;

private:
    // The open dialogs by window. It is static because the suite's callbacks are plain functions
    // that know only the window.
    static std::map<wxDialog*, SpectroDialog*>& frames()
    {
        static std::map<wxDialog*, SpectroDialog*> all;
        return all;
    }
    static SpectroDialog* frameOf(wxDialog* dialog)
    {
        const auto it = frames().find(dialog);
        return it == frames().end() ? nullptr : it->second;
    }
    static void notifyProc(wxDialog* dialog, qelADMNotifier* notifier)
    {
        SpectroDialog* self = frameOf(dialog);
        if (!self || !notifier)
            return;
        // Focus is set on the show notification and not in Init, so it is applied when the window
        // appears. Selecting the whole text lets typing replace it.
        if (notifier->type && std::strcmp(notifier->type, kShowWindow) == 0 && self->_focusID) {
            if (wxControl* focus = self->item(self->_focusID)) {
                self->_items.Activate(focus, true);
                self->_items.SelectAll(focus);
            }
        }
        self->Notify(notifier);
    }
    // Runs about every 100 ms while the timer lives. A dialog that is not in the map is ignored.
    static unsigned char timerProc(wxDialog* dialog, wxTimer*)
    {
        if (SpectroDialog* self = frameOf(dialog))
            self->Tick();
        return 1;
    }

    long _focusID = 0;
    wxTimer* _timer = nullptr;
    std::unique_ptr<PushButtonPane> _read, _cancel;
};

// Notifications of other kinds, such as the one for showing the window, also reach Notify; this
// test keeps them from being taken as clicks.
bool isUserChanged(const qelADMNotifier* n)
{
    return n->type && std::strcmp(n->type, kUserChanged) == 0;
}

// Calibrates until it succeeds or the user cancels. A failed attempt leaves the dialog open with
// the driver's message, and the button or the key can try again.
class CalibrateDialog : public SpectroDialog {
public:
    int16_t kind = CStSpectrometer::kWhiteAbsolute;

protected:
    int Init() override
    {
        UPSColorSpectrometerDialog::mTimerBusy = true;
        style(8);
        _absolute = std::make_unique<RadioButtonPane>(_items, item(4), kind == 1);
        _paper = std::make_unique<RadioButtonPane>(_items, item(5), kind == 2);
        // The radio items depend on sMode, which is read only after Start.
        CStSpectrometer::Start();
        const bool choice = CStSpectrometer::sMode == CStSpectrometer::kModeSpot;
        _items.Show(item(4), choice);
        _items.Show(item(5), choice);
        // Only a reflectance spot has a white base to choose.
        if (!choice)
            kind = CStSpectrometer::kWhiteAbsolute;
        // The radio panes were built before kind could be reset for modes without a choice, so
        // their state is set again here.
        setRadios();
        startTimer();
        buttons();
        showStatus(true);
        return 0;
    }
    void Destroy() override
    {
        _absolute.reset();
        _paper.reset();
        destroy();
        CStSpectrometer::End();
    }
    void Notify(qelADMNotifier* n) override
    {
        if (!isUserChanged(n))
            return;
        switch (itemID(n->control)) {
        case 1:
            calibrate();
            break;
        case 2:
            status = UPSColorSpectrometerDialog::kCancelled;
            end(2);
            break;
        case 4:
            kind = CStSpectrometer::kWhiteAbsolute;
            setRadios();
            break;
        case 5:
            kind = CStSpectrometer::kWhitePaper;
            setRadios();
            break;
        default:
            break;
        }
    }
    void Tick() override
    {
        if (CStSpectrometer::KeyPressed())
            calibrate();
    }

private:
    // Sets both buttons from kind, which keeps exactly one of the two values on display and makes
    // kind the only state to maintain.
    void setRadios()
    {
        _items.SetBooleanValue(item(4), kind == 1);
        _items.SetBooleanValue(item(5), kind == 2);
    }
    void calibrate()
    {
        status = CStSpectrometer::Calibrate(CStSpectrometer::sMode, kind);
        basic().Beep();
        showStatus();
        if (status == 0) {
            // The timer stops before the dialog ends, so that no further tick can start a second
            // calibration while it closes.
            stopTimer();
            end(1);
        }
    }

    std::unique_ptr<RadioButtonPane> _absolute, _paper;
};

// The readings of the spot and scan dialogs.
class MeasureDialog : public SpectroDialog {
public:
    // Readings averaged into one result. It divides the sums and bounds the index into the
    // readings, so it must lie between 1 and kMaxReadCount; the public entries cap it and the
    // configuration dialog passes 1 or 3.
    int32_t readCount = 1;
    bool readAtOnce = false;
    void* buffer = nullptr;
    int16_t depth = 32;
    int32_t count = 1; // samples or patches
    int16_t wantedSpace = 3;

    // A reading, as item 1 asks for it.
    virtual void Read() = 0;

protected:
    // The common start of both reading dialogs. The captions of items 4 and 5 are saved here,
    // before the counters write over them, since each update appends its numbers to the saved
    // caption and not to the text on display.
    void init()
    {
        CStSpectrometer::Start();
        UPSColorSpectrometerDialog::mTimerBusy = true;
        style(8);
        _saved4 = text(4);
        _saved5 = text(5);
        startTimer();
        buttons();
    }
    void Notify(qelADMNotifier* n) override
    {
        if (!isUserChanged(n))
            return;
        const long id = itemID(n->control);
        if (id == 1) {
            Read();
        } else if (id == 2) {
            // The hook runs before the dialog ends: a scan that yields may still be on the call
            // stack, and this lets it see the abort request.
            cancel();
            status = UPSColorSpectrometerDialog::kCancelled;
            end(2);
        }
    }
    void Tick() override
    {
        // A reading asked for at once waits for the first tick, when the dialog is up. It covers
        // one reading only: with a read count of 3, the other two need the button or the key.
        if (readAtOnce || CStSpectrometer::KeyPressed()) {
            showStatus(true);
            Read();
            readAtOnce = false;
        }
    }
    virtual void cancel() {}

    std::string text(long id)
    {
        char buffer[64] = {};
        if (wxControl* control = item(id))
            _items.GetText(control, buffer, sizeof buffer);
        return buffer;
    }
    // Writes the caption and the position. A caption of "Reading" at 2 of 3 becomes "Reading 2 /
    // 3".
    void setCounter(long id, const std::string& saved, int32_t at, int32_t of)
    {
        if (wxControl* control = item(id))
            _items.SetText(control, (saved + " " + std::to_string(at) + " / " + std::to_string(of)).c_str());
    }

    int16_t _deviceSpace = 3;
    // Good readings so far in the current set, and the index of the slot the next one fills. It
    // returns to 0 when a set is complete, so it stays below readCount between readings.
    int32_t _taken = 0;
    std::string _saved4, _saved5;
};

// Collects readCount readings for each sample and stores their average as the next entry. The
// dialog stays open until count samples are stored.
class SpotDialog : public MeasureDialog {
public:
    void Read() override
    {
        status = CStSpectrometer::Measure(CStSpectrometer::sMode, wantedSpace,
                                          _readings[std::size_t(_taken)].data(), &_deviceSpace);
        basic().Beep();
        // A failed measurement does not advance _taken, so the next reading fills the same slot
        // and the good ones before it are kept.
        if (status == 0 && ++_taken >= readCount) {
            float average[4] = {0, 0, 0, 0};
            for (int32_t r = 0; r < readCount; ++r)
                for (int c = 0; c < 4; ++c)
                    average[c] += _readings[std::size_t(r)][std::size_t(c)] / float(readCount);
            _taken = 0;
            // With a count of 0 or less this holds at once, so the first complete set stores
            // nothing and ends the dialog. When a conversion fails, _done stays where it is and
            // the whole set is taken again for the same entry.
            if (_done >= count)
                ; // nothing is left to read into
            else if (storeEntry(buffer, depth, _done, average, _deviceSpace, wantedSpace))
                ++_done;
            else
                status = UPSColorSpectrometerDialog::kNotConverted; // the sample is read again
            // A stored sample that is not the last leaves the dialog open, and the counters below
            // move on to the next one.
            if (_done >= count && status == 0 && shown())
                end(1);
        }
        if (shown()) {
            counters();
            showStatus();
        }
    }
    void clearReadings()
    {
        for (auto& r : _readings)
            r.fill(0);
    }

protected:
    int Init() override
    {
        init();
        // A single sample needs no sample counter, so its caption goes too.
        if (count < 2)
            _saved5.clear();
        counters();
        showStatus(true);
        return 0;
    }
    void Destroy() override
    {
        destroy();
        CStSpectrometer::End();
    }

private:
    void counters()
    {
        // Shows the number of the reading to come and not of those taken, hence the + 1. The
        // sample number is held at count, so after the last of 2 samples it reads 2 / 2 and not 3
        // / 2.
        setCounter(4, _saved4, _taken + 1, readCount);
        if (count >= 2)
            setCounter(5, _saved5, std::min(_done + 1, count), count);
        else if (wxControl* control = item(5))
            _items.SetText(control, "");
    }

    std::array<std::array<float, 4>, UPSColorSpectrometerDialog::kMaxReadCount> _readings{};
    // Samples stored so far, and the index of the next entry in the buffer.
    int32_t _done = 0;
};

class ScanDialog;

// Reports an abort once flag is set. The flag is never lowered again, which suits an object that
// lives and dies with one scan dialog.
class ScanAbort : public CStTestAbort {
public:
    bool flag = false;
    int CustomTest() override { return flag ? 1 : 0; }
};

void yieldToHost()
{
    // Lets pending events through during a scan, which is how a click on Cancel can arrive before
    // the scan returns. With true, a call made while a yield is already running is ignored instead
    // of raising an assertion.
    wxTheApp->Yield(true);
}

// Reads a whole strip in each pass, readCount times, and averages patch by patch. Unlike spot
// samples, the patches all succeed or the strip is read again.
class ScanDialog : public MeasureDialog {
public:
    const TSpectroScanJob* job = nullptr;

    void Read() override
    {
        // Each pass has its own row of 64 patches of four floats, passed to the driver as one flat
        // run.
        float* row = _readings[std::size_t(_taken)][0].data();
        status = CStSpectrometer::Scan(CStSpectrometer::sMode, wantedSpace,
                                       UPSColorSpectrometerDialog::kScanCapacity, row, &_delivered,
                                       &_deviceSpace, job);
        basic().Beep();
        // A short strip does not advance _taken: the next pass overwrites this row, and the
        // complete passes before it still count.
        if (status == 0 && _delivered < count) {
            status = UPSColorSpectrometerDialog::kTooFewPatches;
        } else if (status == 0 && ++_taken >= readCount) {
            const int32_t patches = std::min(count, UPSColorSpectrometerDialog::kScanCapacity);
            for (int32_t p = 0; p < patches; ++p) {
                float average[4] = {0, 0, 0, 0};
                for (int32_t r = 0; r < readCount; ++r)
                    for (int c = 0; c < 4; ++c)
                        average[c] +=
                            _readings[std::size_t(r)][std::size_t(p)][std::size_t(c)] / float(readCount);
                // The loop goes on after a failure and later patches do not reset the status, so
                // one bad patch keeps the dialog open. The next set of passes writes all entries
                // again from the first.
                if (!storeEntry(buffer, depth, p, average, _deviceSpace, wantedSpace))
                    status = UPSColorSpectrometerDialog::kNotConverted;
            }
            // The readings start again, whether or not the strip is done.
            _taken = 0;
            if (status == 0 && shown())
                end(1);
        }
        if (shown()) {
            counters();
            showStatus();
        }
    }

protected:
    int Init() override
    {
        init();
        _previousYield = CStSpectrometer::sYieldHook;
        // The hook is a global of the instrument class, so the earlier value is kept and put back
        // in Destroy. The abort object is also installed globally and belongs to this dialog, so
        // it must be withdrawn before the dialog goes.
        CStSpectrometer::sYieldHook = yieldToHost;
        CStTestAbort::SetTemporaryTestAbort(&_abort);
        counters();
        showStatus(true);
        return 0;
    }
    void Destroy() override
    {
        destroy();
        CStTestAbort::RestoreTemporaryTestAbort();
        CStSpectrometer::sYieldHook = _previousYield;
        CStSpectrometer::End();
    }
    void cancel() override { _abort.flag = true; }

private:
    void counters()
    {
        setCounter(4, _saved4, _taken + 1, readCount);
        // Shows the patches delivered by the latest pass against those wanted, so a short strip
        // shows how many were missing.
        setCounter(5, _saved5, _delivered, count);
    }

    std::array<std::array<std::array<float, 4>, UPSColorSpectrometerDialog::kScanCapacity>,
               UPSColorSpectrometerDialog::kMaxReadCount>
        _readings{};
    int32_t _delivered = 0;
    ScanAbort _abort;
    CStSpectrometer::TYieldHook _previousYield = nullptr;
};

// Asks for single or triple readings and then runs the spot dialog on top of itself. It takes no
// readings and has no timer of its own.
class SpotConfigDialog : public SpectroDialog {
public:
    int16_t mode = 1;
    void* buffer = nullptr;
    int16_t depth = 32;
    int32_t samples = 1;
    int16_t wantedSpace = 3;
    // The spot dialog's answer, already reduced to one code, or the cancel code. It stands in for
    // status, which this dialog does not use.
    int16_t result = 0;

protected:
    int Init() override
    {
        CStSpectrometer::Start();
        UPSColorSpectrometerDialog::mTimerBusy = true;
        style(7);
        // Any mode other than 2 becomes 1, so exactly one of the two radio buttons is on.
        if (mode != 2)
            mode = 1;
        _single = std::make_unique<RadioButtonPane>(_items, item(4), mode == 1);
        _triple = std::make_unique<RadioButtonPane>(_items, item(5), mode == 2);
        setRadios();
        Suite().SetDefaultItemID(GetDialogRef(), 1);
        Suite().SetCancelItemID(GetDialogRef(), 2);
        if (!CStSpectrometer::AutoRead())
            _items.Enable(item(1), false);
        return 0;
    }
    void Destroy() override
    {
        _single.reset();
        _triple.reset();
        UPSColorSpectrometerDialog::mTimerBusy = false;
        CStSpectrometer::End();
    }
    void Notify(qelADMNotifier* n) override
    {
        if (!isUserChanged(n))
            return;
        switch (itemID(n->control)) {
        case 1: {
            SpotDialog spot;
            spot.buffer = buffer;
            spot.depth = depth;
            spot.count = samples;
            spot.wantedSpace = wantedSpace;
            spot.readCount = mode == 2 ? 3 : 1;
            const long code = spot.Run(_plugin, UPSColorSpectrometerDialog::kSpotID, GetDialogRef());
            // The spot dialog clears the busy flag as it goes; this one is still open.
            UPSColorSpectrometerDialog::mTimerBusy = true;
            // This dialog ends with 1 even if the spot dialog was cancelled, because code 1 makes
            // the entry hand on result. A cancelled spot dialog gives code 2, result becomes
            // -9999, and the caller receives -9999.
            result = outcome(code, spot.status);
            end(1);
            break;
        }
        case 2:
            result = UPSColorSpectrometerDialog::kCancelled;
            end(2);
            break;
        case 4:
            mode = 1;
            setRadios();
            break;
        case 5:
            mode = 2;
            setRadios();
            break;
        default:
            break;
        }
    }

private:
    void setRadios()
    {
        _items.SetBooleanValue(item(4), mode == 1);
        _items.SetBooleanValue(item(5), mode == 2);
    }
    std::unique_ptr<RadioButtonPane> _single, _triple;
};

// Keeps the read count within the arrays of readings and away from a division by zero: 0 becomes 1
// and 5 becomes 3.
int32_t capped(int32_t readCount)
{
    return std::clamp(readCount, 1, UPSColorSpectrometerDialog::kMaxReadCount);
}

} // namespace

qelADMDialogSuite5& UPSColorSpectrometerDialog::DialogSuite()
{
    return suites().dialogs;
}

int16_t UPSColorSpectrometerDialog::Calibrate(SPPluginRef plugin)
{
    CalibrateDialog dialog;
    const long code = dialog.Run(plugin, kCalibrateID);
    return outcome(code, dialog.status);
}

int16_t UPSColorSpectrometerDialog::MeasureSpot(SPPluginRef plugin, void* buffer, int16_t depth,
                                                int32_t samples, int16_t wantedSpace, int32_t readCount,
                                                bool readAtOnce)
{
    SpotDialog dialog;
    dialog.buffer = buffer;
    dialog.depth = depth;
    dialog.count = samples;
    dialog.wantedSpace = wantedSpace;
    dialog.readCount = capped(readCount);
    dialog.readAtOnce = readAtOnce;
    // A single immediate reading needs no window. Read() finds no dialog, so it only measures,
    // beeps, stores the entry and leaves its status, which is returned without going through
    // outcome().
    if (dialog.readCount == 1 && readAtOnce) {
        dialog.Read();
        return dialog.status;
    }
    const long code = dialog.Run(plugin, kSpotID);
    return outcome(code, dialog.status);
}

int16_t UPSColorSpectrometerDialog::MeasureSpotWithConfig(SPPluginRef plugin, void* buffer, int16_t depth,
                                                          int32_t samples, int16_t wantedSpace, int16_t mode)
{
    SpotConfigDialog dialog;
    dialog.buffer = buffer;
    dialog.depth = depth;
    dialog.samples = samples;
    dialog.wantedSpace = wantedSpace;
    dialog.mode = mode;
    const long code = dialog.Run(plugin, kSpotConfigID);
    return outcome(code, dialog.result);
}

int16_t UPSColorSpectrometerDialog::MeasureScan(SPPluginRef plugin, void* buffer, int16_t depth,
                                                int32_t patches, int16_t wantedSpace, int32_t readCount,
                                                bool readAtOnce, const TSpectroScanJob* job)
{
    auto dialog = std::make_unique<ScanDialog>(); // its readings are large
    dialog->buffer = buffer;
    dialog->depth = depth;
    dialog->count = patches;
    dialog->wantedSpace = wantedSpace;
    dialog->readCount = capped(readCount);
    dialog->readAtOnce = readAtOnce;
    dialog->job = job;
    // An immediate scan still opens the dialog, unlike a single spot reading: Init installs the
    // yield hook and the abort object, and the first tick starts the pass.
    const long code = dialog->Run(plugin, kScanID);
    return outcome(code, dialog->status);
}
