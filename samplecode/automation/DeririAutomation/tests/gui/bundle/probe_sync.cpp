/*
 * Prepares three colorations for a sync dialog, runs it and reports its rows, layout, effect and
 * messages as one string. The edited coloration is marked first and then copied twice, as the
 * prior state and as the synced state that gets new names or shifted gradients. A recording
 * subclass reads the dialog's items before they are destroyed, since they can't be read after Run.
 * Two listeners on one broadcaster show who hears of the change. The delta method and the item
 * matrix are globals, so both are saved on entry and put back on exit.
 */
#include "probe_sync.h"

#include "CBroadcaster.h"
#include "CListener.h"
#include "ColorationsDialogFrame.h"
#include "ColorationsSyncDialogs.h"
#include "GlobalsADMItem.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "UColorDelta.h"

#include <wx/control.h>
#include <wx/dialog.h>

#include <type_traits>

namespace {

// Counts message 17123 and ignores the rest; the comparison adds 1 or 0.
class Counter : public CListener {
public:
    Counter() : CListener(ColorationsDialogFrame::Memory()) {}
    void ListenToMessage(int32_t message, void*) override { heard += message == 17123; }
    int heard = 0;
};

std::string plain(const NString& text) { return NString::RemoveBOMEncoding(text.Data(NString::kEncodingUTF8)); }

// Records each row's texts while the dialog is open, before its items go.
template <class Dialog> class Recording : public Dialog {
public:
    using Dialog::Dialog;
    std::string texts, states;
    size_t rows = 0;
    long first = 0;
    int height = 0, rowStep = 0;

protected:
    // The bounds the dialog gives itself (the toolkit may report another
    // size, later).
    int Init() override
    {
        // The base has to run first, because it sets the bounds that are measured here.
        const int result = Dialog::Init();
        height = this->GrownBounds().bottom - this->GrownBounds().top;
        return result;
    }
    // The rows go with the dialog: read them first.
    void Destroy() override
    {
        rows = this->Rows();
        first = this->FirstRowItem();
        for (size_t r = 0; r < rows; ++r)
            states += (r ? "," : "") + std::to_string(this->RowState(r));
        // The distance between the first two rows' check boxes.
        const int boxColumns = std::is_same_v<Dialog, ColorationsSyncByNameDialog> ? 3 : 4;
        // Item IDs run on row by row, so the next row's check box lies one row's worth of items
        // further. With a first item of 100 the boxes are 100 and 103 by name, 100 and 104 by
        // colour. The step stays 0 if either box is missing.
        wxControl* firstBox = this->Suite().GetItem(this->GetDialogRef(), first);
        wxControl* secondBox = this->Suite().GetItem(this->GetDialogRef(), first + boxColumns);
        if (firstBox && secondBox) {
            ADMRect a{}, b{};
            this->Items().GetBoundsRect(firstBox, &a);
            this->Items().GetBoundsRect(secondBox, &b);
            rowStep = b.top - a.top;
        }
        // Column 0 is the check box, so texts start at column 1: two per row by name, three by
        // colour. Two rows by name read "a|b/c|d".
        const int columns = std::is_same_v<Dialog, ColorationsSyncByNameDialog> ? 3 : 4;
        for (size_t r = 0; r < this->Rows(); ++r) {
            texts += r ? "/" : "";
            for (int c = 1; c < columns; ++c) {
                // By colour, with a first item of 100, row 2 and column 1 give 100 + 2 * 4 + 1 =
                // 109.
                wxControl* item = this->Suite().GetItem(this->GetDialogRef(), this->FirstRowItem() + long(r) * columns + c);
                char text[256] = {};
                if (item)
                    this->Items().GetText(item, text, sizeof text);
                texts += (c > 1 ? "|" : "") + NString::RemoveBOMEncoding(text);
            }
        }
        // Comes last, since the reads above need the dialog's items.
        Dialog::Destroy();
    }
};

} // namespace

long runSync(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items, long dialogID,
             NColoration& edited, const SyncInputs& in, std::string& state)
{
    // Saved before anything is changed, for the restore at the end.
    const short formerMethod = UColorDelta::sMethod;
    const ADMRealMatrix formerMatrix = GlobalsADMItem::Matrix();
    // A scale of 0 or less keeps the current matrix; otherwise only its `d` is replaced.
    if (in.scale > 0) {
        ADMRealMatrix scaled = formerMatrix;
        scaled.d = in.scale;
        GlobalsADMItem::SetMatrix(scaled);
    }
    UColorDelta::sMethod = short(in.method);
    if (in.lockColoration)
        edited.SetAttributeForKey("LockEdit", "Y");
    // An index without an item is passed over.
    for (int i : in.lockedItems)
        if (NColorationItem* item = edited.GetAt(unsigned(i)))
            item->SetAttributeForKey("LockEdit", "Y");
    for (int i : in.disabledItems)
        if (NColorationItem* item = edited.GetAt(unsigned(i)))
            item->SetAttributeForKey("Method", "Disable");
    // Copied after the marks are set, so that the locks and disabled items are in both copies as
    // well.
    NColoration prior(edited);
    NColoration synced(edited);
    const unsigned size = unsigned(synced.Size());
    for (unsigned i = 0; i < size; ++i) {
        NColorationItem* item = synced.GetAt(i);
        // An empty name, or an index past the end of the names, leaves the item's name as it was.
        if (i < in.names.size() && !in.names[i].empty())
            item->InformationAddr()->SetValueForKey("Name", NString(in.names[i].c_str(), NString::kEncodingUTF8), 0);
        // Each item takes its successor's gradient and the last keeps its own: A, B, C become B,
        // C, C. Reading from `prior` keeps the source unchanged by the loop.
        if (dialogID == ColorationsSyncByColorDialog::kResourceID && i + 1 < size)
            *item->GradientAddr() = *prior.GetAt(i + 1)->GradientAddr();
    }

    CBroadcaster broadcaster(ColorationsDialogFrame::Memory());
    // Both listen alike, but only `opener` is named to the dialog as its listener, so the two
    // counts can tell them apart.
    Counter opener, other;
    broadcaster.AddListener(&opener);
    broadcaster.AddListener(&other);
    opener.StartListening();
    other.StartListening();
    ColorationsSyncDialog::Inputs inputs;
    inputs.prior = &prior;
    inputs.synced = &synced;
    inputs.edited = &edited;
    inputs.broadcaster = &broadcaster;
    inputs.listener = &opener;

    long code = 0;
    // Generic because the two recording classes are separate types; their fields are read once Run
    // has returned.
    const auto report = [&](auto& dialog) {
        code = dialog.Run(self, dialogID);
        state = "Rows=" + std::to_string(dialog.rows) + ";States=" + dialog.states +
                ";First=" + std::to_string(dialog.first) + ";Height=" + std::to_string(dialog.height) +
                ";RowStep=" + std::to_string(dialog.rowStep) +
                ";Texts=" + dialog.texts;
    };
    if (dialogID == ColorationsSyncByNameDialog::kResourceID) {
        Recording<ColorationsSyncByNameDialog> dialog(dialogs, items, inputs, in.notFound);
        report(dialog);
    } else {
        Recording<ColorationsSyncByColorDialog> dialog(dialogs, items, inputs);
        report(dialog);
    }
    std::string chosen;
    // Marks an item "1" if it now has a non-empty name, so a second item alone with a name among
    // three gives "0,1,0".
    for (int i = 0; i < edited.Size(); ++i) {
        NString name;
        const bool library = edited.GetAt(unsigned(i))->InformationAddr()->ValueForKey("Name", name, nullptr) && !plain(name).empty();
        chosen += (i ? "," : "") + std::string(library ? "1" : "0");
    }
    state += ";Edited=" + chosen + ";Heard=" + std::to_string(opener.heard) + "," + std::to_string(other.heard);
    // Both listeners leave the broadcaster before any of the three goes out of scope.
    broadcaster.RemoveListener(&opener);
    broadcaster.RemoveListener(&other);
    UColorDelta::sMethod = formerMethod;
    GlobalsADMItem::SetMatrix(formerMatrix);
    return code;
}
