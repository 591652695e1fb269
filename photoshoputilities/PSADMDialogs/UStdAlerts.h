#pragma once

// The standard alerts of the plug-ins: an information message, a yes-or-no
// question and an error, with the text given or read from the plug-in's
// string resources (entry 1, at most 256 bytes), and errors optionally
// followed by a numeric code: after one blank for a given text, directly
// after a resource text. Texts follow the dialog manager's convention
// (UTF-8 when they begin with the byte-order mark). The alerts are modal
// over the parent window (none: the application's).
//
// A question answers 1 for yes (or OK), 0 for no, the dialog manager's
// cancel code (0, or 2 with a third button) and -1 otherwise.
//
// The alerts go through the plug-in's basic suite (its alert title and the
// next question's button texts); until one is set, through a suite of
// their own with the standard title and buttons.
//
// An error message with its code has room for 263 bytes: a longer text is
// cut, at a character boundary, so that the blank and the code still fit.

#include "ADMHandles.h"

#include <qelsdk/SPPlugins.h>

#include <cstddef>
#include <string>

class qelADMBasicSuite4;
class wxWindow;

void AlertMessageStr(const char* text, wxWindow* parent = nullptr);
void AlertMessageStrRes(SPPluginRef plugin, long stringID, wxWindow* parent = nullptr);
int AlertQuestionStr(const char* text, wxWindow* parent = nullptr);
int AlertQuestionStrRes(SPPluginRef plugin, long stringID, wxWindow* parent = nullptr);
void AlertErrorStr(const char* text, wxWindow* parent = nullptr);
void AlertErrorStrRes(SPPluginRef plugin, long stringID, wxWindow* parent = nullptr);
void AlertErrorStrCode(const char* text, long code, wxWindow* parent = nullptr);
void AlertErrorStrResCode(SPPluginRef plugin, long stringID, long code, wxWindow* parent = nullptr);

namespace stdalerts {

// The basic suite the alerts use (null: their own); not owned.
void SetBasicSuite(qelADMBasicSuite4* suite);

constexpr size_t kMessageSize = 264; // the message buffer, its NUL included

// The message of an error with its code: the text, the separator and the
// code text, the text cut at a character boundary so that the whole fits
// in kMessageSize - 1 bytes.
std::string JoinCode(const char* text, const char* separator, long code);

} // namespace stdalerts
