#pragma once

// The dialog driver's Menu actions on the dialog manager's popup menus: the
// plug-ins' picture menu buttons pop their menus up through the dialog
// manager (qeladm::PopupMenu), whose menu responder is armed for the
// length of each Menu action's press and given back afterwards. Apart from
// the driver, as only window tests of dialog-manager bundles link the
// dialog manager.

namespace qelhost {

class DialogDriver;

// Gives the driver the dialog manager's popup menus to answer.
void armDialogManagerMenus(DialogDriver& driver);

} // namespace qelhost
