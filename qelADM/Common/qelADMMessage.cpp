#include "qelADMMessage.h"

#include <wx/msgdlg.h>

namespace qeladm {
namespace {

MessageResponder& responder()
{
    static MessageResponder r;
    return r;
}

} // namespace

MessageResponder SetMessageResponder(MessageResponder r)
{
    MessageResponder previous = std::move(responder());
    responder() = std::move(r);
    return previous;
}

int MessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    if (responder())
        return responder()(message, caption, style);
    return wxMessageBox(message, caption, style, parent);
}

} // namespace qeladm
