/*
 * Builds the library panel on a dialog that is created but never run, then drives it with the
 * messages its ListenToMessage takes. The database engine starts first; new libraries are created,
 * closed and handed to the panel by path, and the grid is set after them. The views and the two
 * lists are read back into one string while the panel still exists. Panel and dialog are then
 * released before the engine shuts down.
 */
#include "probe_library_panel.h"

#include "BaseADMDialog.h"
#include "CColorLibraryViewData.h"
#include "ColorLibraryOpenBtnPaneUI.h"
#include "ColorLibraryPanelLibrariesUI.h"
#include "ColorLibrarySuperViewGroup.h"
#include "ColorLibraryTitlePopupPaneUI.h"
#include "ColorLibraryViewGroupUI.h"
#include "Fbl.h"
#include "ItemPane.h"
#include "UVDBDataBase_v3.h"
#include "qelADMBasic.h"
#include "qelADMItem.h"
#include "qelADMList.h"

#include <filesystem>
#include <memory>

namespace {

class PanelDialog : public BaseADMDialog {
public:
    using BaseADMDialog::BaseADMDialog;
};

// Joins a list's entries with commas; a null list gives an empty string. With `enabled` set, an
// enabled "Open", a separator and a disabled "Close" give "Open:1,-,Close:0", as a separator
// carries no flag.
std::string entries(qelADMList* list, bool enabled)
{
    std::string out;
    for (int i = 0; list && i < list->NumberOfEntries(); ++i) {
        qelADMEntry* entry = list->IndexEntry(i);
        char text[512] = {};
        if (!entry->IsSeparator())
            entry->GetText(text, int32(sizeof text));
        out += (i ? "," : "") + (entry->IsSeparator() ? std::string("-") : NString::RemoveBOMEncoding(text));
        if (enabled && !entry->IsSeparator())
            out += entry->IsEnabled() ? ":1" : ":0";
    }
    return out;
}

} // namespace

long runLibraryPanel(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                     const LibraryPanelInputs& inputs, std::string& result)
{
    fbl::ValentinaInit(1 << 20);
    long code = 0;
    {
        // The inner block ends the dialog's life before the engine is shut down below it.
        PanelDialog dialog(dialogs);
        if (!dialog.Create(self, nullptr, 16000)) {
            fbl::ValentinaShutDown();
            return -1;
        }
        wxDialog* own = dialog.GetDialogRef();
        const auto at = [&](long id) { return dialogs.GetItem(own, id); };
        // Three consecutive picture IDs follow from the first: 16100 stands for 16100, 16101 and
        // 16102. The button at item 70 is written out instead because it uses one ID for all
        // three.
        const auto button = [&](long id, int first, void* data = nullptr) {
            return TPictureButtonParams{at(id), first, first + 1, first + 2, data};
        };
        std::vector<std::string> texts;
        // The order matters, since the panel receives these strings as a plain vector without
        // their IDs.
        for (int id : {16070, 16060, 16904, 16905}) {
            char buffer[256] = {};
            qelADMBasicSuite4::GetIndexString(self, int32(id), 1, buffer, sizeof buffer);
            texts.push_back(buffer);
        }
        auto panel = std::make_unique<ColorLibrarySuperViewGroup>(
            items, &dialog, 60, self,
            TViewContainerParams{at(53), ItemPane::MemoryController(), nullptr, nullptr, nullptr, nullptr},
            at(52), button(55, 16100), button(56, 16103), button(57, 16106), button(58, 16109),
            button(59, 16112, self), at(63), at(66), button(64, 16115), button(67, 16118), button(69, 16130),
            65, at(61), TPictureButtonParams{at(70), 16200, 16200, 16200, self}, at(68), at(62),
            std::move(texts), at(54));
        for (const std::string& name : inputs.libraries) {
            const std::string path = (std::filesystem::path(inputs.folder) / (name + ".vdb")).string();
            // Create makes the file and Close lets go of it at once, so the panel opens the
            // library itself from the path.
            UVDBDataBase_v3::Close(UVDBDataBase_v3::Create(path.c_str()));
            // As the file panels hand it over: UTF-8 behind the mark.
            std::string given = NString::AddBOMEncoding(path, NString::kEncodingUTF8);
            panel->ListenToMessage(17201, &given);
        }
        // Rows go in the low 16 bits and columns in the high 16: 2 rows and 3 columns make
        // 0x00030002. The masks keep one value from spilling into the other.
        int32_t grid = int32_t(uint32_t(inputs.rows & 0xFFFF) | (uint32_t(inputs.columns & 0xFFFF) << 16));
        panel->ListenToMessage(17450, &grid);
        // A grid that differs from the request sets the code but does not stop the run, so
        // `result` still shows what the panel made of it.
        if (panel->GetRows() != inputs.rows || panel->GetColumns() != inputs.columns)
            code = -2;
        std::string views;
        for (int r = 0; r < panel->GetRows(); ++r)
            for (int c = 0; c < panel->GetColumns(); ++c) {
                ColorLibraryViewGroup* view = panel->GetView(r, c);
                CColorLibraryViewData* shown = view ? view->GetSelectedLibrary() : nullptr;
                // A comma parts columns and a semicolon starts a new row; a 2 by 2 grid with
                // libraries in its first row reads "a,b;-,-".
                views += std::string(r || c ? (c ? "," : ";") : "") +
                         (shown ? NString::RemoveBOMEncoding(
                                      shown->fileName.GetBaseName().Data(NString::kEncodingUTF8))
                                : "-");
            }
        ColorLibraryViewGroup* first = panel->GetView(0, 0);
        result = views + "|" + entries(items.GetList(first->GetTitlePopup()->GetItemRef()), false) + "|" +
                 entries(items.GetList(first->GetOpenButton()->GetItemRef()), true);
        // Destroys the panel while the dialog whose items it was given still exists.
        panel.reset();
    }
    fbl::ValentinaShutDown();
    return code;
}
