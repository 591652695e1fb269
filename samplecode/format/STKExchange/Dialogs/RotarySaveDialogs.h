#pragma once

// The main save dialogs of the Vodiv formats (resource 16001 of each
// bundle), shown before a file is written:
// - RotaryPubDialog: the PUB file type (an RGB document chooses between RGB
//   in 32 bits and in 15 bits; other documents show their type, disabled)
//   and button 6 to the output dialog;
// - RotaryGrtDialog: buttons 5 and 6 to the engraver and plotter dialogs on
//   the SEP record and the raster record;
// - RotarySepDialog: the same on the SEP record alone, with the compressed
//   rows (7) and preview (8) boxes that OK stores in the record.
// The main dialogs keep no copy: after Cancel the writer writes nothing.

#include "StorkDialog.h"

class CGRT_Rasterdata;
class CPUB_Header;
class CPUB_Outputdata;
class CSTK_SEP_Header;

class RotaryPubDialog : public StorkDialog {
public:
    static constexpr long kDialogID = 16001;
    RotaryPubDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, CPUB_Header& header,
                    CPUB_Outputdata& output);

protected:
    int Init() override;
    void ItemChanged(long id) override;

private:
    CPUB_Header& _header;
    CPUB_Outputdata& _output;
    bool _rgb = false;
};

class RotaryGrtDialog : public StorkDialog {
public:
    static constexpr long kDialogID = 16001;
    RotaryGrtDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, CSTK_SEP_Header& record,
                    CGRT_Rasterdata* raster);

protected:
    int Init() override;
    void ItemChanged(long id) override;

    CSTK_SEP_Header& _record;
    CGRT_Rasterdata* _raster;
};

class RotarySepDialog : public RotaryGrtDialog {
public:
    RotarySepDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                    CSTK_SEP_Header& record);

protected:
    int Init() override;
    void ItemChanged(long id) override;
    void Accept() override;

private:
    bool _compressed = false, _preview = false;
};
