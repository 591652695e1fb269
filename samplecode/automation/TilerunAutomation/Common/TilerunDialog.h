#pragma once

// TilerunDialog: the repeat preview plug-in's settings dialog (resource
// 16000 of "TilerunUI"). It summarises the repeat the preview will show:
// the drop and direction (37, 38), the final rectangle with its repeat
// counts (8 to 11), the output and preview resolutions with their
// percentages (12 to 15), the tile lines (16), the distances, their kind,
// blend and direction (46 to 50) and the gap colour (51, display only);
// it opens the final size (7), rapport (36) and distance (45) dialogs on
// copies, runs the detection again (67; disabled with the rapport button
// while the tile has a horizontal offset) and chooses the curves file (63
// apply curve, 65 choose, 66 its path). OK (1) hands the records back to
// the run, Cancel (2) nothing.

#include "RepeatDialogBase.h"
#include "TilerunPreview.h"

#include <string>

class TilerunPlugin;

class TilerunDialog : public RepeatDialogBase {
public:
    static constexpr long kDialogID = 16000;

    TilerunDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, TilerunPlugin& plugin,
                  TTilerunDialogRecords& records);

    // The file-open panel for "amp" and "acv" files; true with a chosen file.
    virtual bool SetCurvePath(std::string& path);
    virtual void UpdateTextRapport();
    virtual void UpdateTextRepeats();
    virtual void UpdateTextDistance();
    virtual void UpdateCurvePath();

protected:
    int Init() override;
    void Notify(qelADMNotifier* notifier) override;

private:
    void _steps();
    std::string _length(double pixels, double resolution, double reference) const;
    void _showColour();

    TilerunPlugin& _plugin;
    TTilerunDialogRecords& _records;
    double _horizontalStep = 0, _verticalStep = 0, _horizontalOutputStep = 0, _verticalOutputStep = 0;
    double _outputPercentage = 100, _previewPercentage = 100;
    std::string _emptyPathText;
};
