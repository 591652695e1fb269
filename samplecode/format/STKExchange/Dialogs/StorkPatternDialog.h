#pragma once

// StorkPatternDialog: what the engraver (16040) and plotter (16030)
// dialogs share over a SEP parameter record and, in a GRT save, its raster
// record: the copy of the SEP record's 256 bytes that Cancel puts back, the
// drop field (item 5) and its drop popup (63), the pattern read-outs (18 to
// 25), the validity check box (27), the status word (28) and the raster
// button (74, enabled only with a raster record). The raster record is not
// restored by Cancel: resolutions typed here and raster settings accepted in
// the raster dialog stay.

#include "StorkDialog.h"
#include "StorkMachineFields.h"

#include <array>
#include <cstdint>
#include <span>

class CGRT_Rasterdata;
class CSTK_SEP_Header;

class StorkPatternDialog : public StorkDialog {
public:
    StorkPatternDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, long dialogID,
                       wxDialog* parent, CSTK_SEP_Header& record, CGRT_Rasterdata* raster);

    // Shows the whole record again in the items.
    virtual void UpdateParameters();

protected:
    // The dialog's own items: shown, and a change of one of them.
    virtual void ShowOwnItems() = 0;
    virtual bool OwnItemChanged(long id) = 0;
    // Item 6 without a raster record: the machine's resolution across.
    virtual float MachineResX() const = 0;
    virtual void SetMachineResX(float r) = 0;
    // Item 6 with a raster record: the focus follows the new resolution.
    virtual void CalcFocus() = 0;
    // The length that item 7 divides the pixels down by without a raster record.
    virtual float HeightForResolution() const = 0;
    virtual void SetDataOK(bool ok) = 0;
    virtual bool DataOK() const = 0;
    // The offset of the machine's status word in the record.
    virtual size_t StatusOffset() const = 0;

    // The shared part of Init: record copy, panes, the first refresh.
    void InitShared(const std::vector<long>& numbers, const std::vector<long>& integers, long popupItem,
                    long popupFirstString, int popupCount);
    void ItemChanged(long id) override;
    void Restore() override;
    long FirstField() const override { return 3; }

    // The number fields of a machine's table: shown from the record, and a
    // change of one of them (-1 for an item not in the table, 0 when the
    // typed value is the one shown, 1 when the setter ran).
    void ShowFields(std::span<const TStorkNumberField> fields);
    int ChangeField(std::span<const TStorkNumberField> fields, long id);

    CSTK_SEP_Header& Record() { return _record; }
    const CSTK_SEP_Header& Record() const { return _record; }
    CGRT_Rasterdata* Raster() { return _raster; }

private:
    void _showDrop();

    CSTK_SEP_Header& _record;
    CGRT_Rasterdata* _raster;
    std::array<uint8_t, 256> _copy{};
};
