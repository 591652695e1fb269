/*
 * Lends the driver a function that installs its menu answer and returns the undo, which moves the
 * former responder back into place.
 */
#include "MenuChoice.h"

#include "DialogDriver.h"
#include "qelADMMessage.h"

#include <memory>

namespace qelhost {

void armDialogManagerMenus(DialogDriver& driver)
{
    driver.armMenus([](std::function<int(wxMenu&)> answer) -> std::function<void()> {
        auto former = std::make_shared<qeladm::MenuResponder>(qeladm::SetMenuResponder(std::move(answer)));
        return [former] { qeladm::SetMenuResponder(std::move(*former)); };
    });
}

} // namespace qelhost
