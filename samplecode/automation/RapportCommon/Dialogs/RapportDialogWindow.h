#pragma once

// The rapport dialog (resource 16200 of the repeat plug-ins): the drop of a
// tile record typed as a length or as a fraction "a/b" (item 4), its
// direction (5 rows shifted, 6 columns dropped), its unit (popup 7: the
// strings 17000 to 17006), the alert picture 16200 on item 10 while the
// drop does not close evenly, and the hidden item 999 (off the dialog)
// that formats values with three decimals within plus and minus the drop
// limit. The decisions are RapportDialogModel's; OK (1) writes the drop and
// direction into the record, Cancel (2) leaves it as it was.

#include "RapportDialogModel.h"
#include "RepeatDialogBase.h"

class RapportDialogWindow : public RepeatDialogBase {
public:
    static constexpr long kDialogID = 16200;
    static constexpr long kAlertPicture = 16200;

    RapportDialogWindow(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                        qelTypes::TVRapportInfo& record, int32_t limit, double resolution, int32_t unit);

    const RapportDialogModel& Model() const { return _model; }

    // Draws the item, then the alert picture when the drop is uneven.
    static void RapportIconAlertItemDrawProc(wxControl* item, NDrawer* drawer);

protected:
    int Init() override;
    void Notify(qelADMNotifier* notifier) override;

private:
    void _parseRapportValue();
    void _showValue();
    void _showDirection();

    qelTypes::TVRapportInfo& _record;
    RapportDialogModel _model;
};
