#pragma once

// The colorations plug-in's exchanges with its colorations server over HTTP.
//
// Server actions are the named requests of the server settings
// (CStServerActions::mLocalSettings). An action whose request begins with
// "/" goes to the server address followed by it, any other request is the
// whole address; its parameter text, with every "[field]" replaced by that
// layout field's text for the first coloration (percent-encoded), follows.
// Attach "URL" opens the address in the user's browser; "XCM" posts the
// colorations document as XML and reads the reply:
//   actionResult / error          an error text: it is the message, result 0,
//                                 nothing else is read
//   actionResult / returnType     "XCM" in any letter case
//   actionResult / returnData / Colorations   the new colorations
//   actionResult / resultMessage  the message (optional)
// Remote requests fetch one resource by GET and read the reply into the
// target of its kind: root "Colorations" into colorations, "Hash" (a
// hexadecimal text) into a 32-bit number, "ColorLibraries" into an XML
// document, a text that is not XML as flat key-value pairs into a
// dictionary; root "ErrorMessage" gives its text as the error message and
// result 0 whatever the target. A reply of another kind than the target's
// leaves the target untouched: -3602, or -3603 when it is key-value text.
// Colorations are read into a collection of their own and take the
// target's place only when they read without error.
//
// Only http and https addresses are fetched, posted to or opened. Texts
// handed back are UTF-8 led by the byte-order mark; texts handed in may
// carry it or not. Requests block the calling thread until the reply, the
// time-out or the user's abort in the progress display (-2). Codes:
//   0 success (the message may still carry an error of the server)
//   -36 an unexpected exception, -50 an address that is not http or https,
//   -109 no settings or no first coloration, -2129 no such action,
//   -2131 no server address, -3600 an action reply that is not XML,
//   -3601 the colorations could not be written, -3602 a missing element or
//   a reply of another kind, -3603 a return type other than "XCM" or
//   key-value text without a pair; any other code is the transfer's
//   (NURL), the layout filler's, the colorations reader's or the host's.

#include "NDictionary.h"
#include "NString.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <string>

class NColoration;
class NColorations;
class NXML;
class ProgressUI;

constexpr const char* kAutoServerAction_New = "NEW";
constexpr const char* kAutoServerAction_Updated = "UPDATED";
constexpr const char* kAutoServerAction_Deleted = "DELETED";

enum : int16_t {
    kServerErrException = -36,
    kServerErrScheme = -50,
    kServerErrMissingObject = -109,
    kServerErrNoAction = -2129,
    kServerErrNoServerURL = -2131,
    kServerErrNotXML = -3600,
    kServerErrWriteXML = -3601,
    kServerErrMissingElement = -3602,
    kServerErrReturnType = -3603,
};

// The time-out of an action request, in seconds.
constexpr int32_t kServerActionTimeOut = 10;

int16_t DoColorationsServerAction(SPPluginRef plugin, int index, NColorations* colorations,
                                  std::string* message, ProgressUI* progress);
// The action of that name, matched without regard to letter case.
int16_t DoColorationsServerAction(SPPluginRef plugin, const std::string& name, NColorations* colorations,
                                  std::string* message, ProgressUI* progress);
// Posts the body to the address and reads the action reply.
int16_t DoColorationsServerActionRequest(SPPluginRef plugin, const std::string& name, const std::string& url,
                                         const std::string& body, NColorations* colorations,
                                         std::string* message, ProgressUI* progress);

int16_t DoColorationsServerRemote(SPPluginRef plugin, const std::string& prompt, const std::string& url,
                                  NColorations& target, std::string* error, ProgressUI* progress,
                                  int timeOutSeconds);
int16_t DoColorationsServerRemote(SPPluginRef plugin, const std::string& prompt, const std::string& url,
                                  uint32_t& hash, std::string* error, ProgressUI* progress,
                                  int timeOutSeconds);
int16_t DoColorationsServerRemote(SPPluginRef plugin, const std::string& prompt, const std::string& url,
                                  NXML& libraries, std::string* error, ProgressUI* progress,
                                  int timeOutSeconds);
int16_t DoColorationsServerRemote(SPPluginRef plugin, const std::string& prompt, const std::string& url,
                                  NDictionary<NString>& values, std::string* error, ProgressUI* progress,
                                  int timeOutSeconds);

// The readers of the replies, apart from the transfer (the requests above
// and the fuzz targets use them). The engine is the colour engine the
// colorations are read with.
int16_t ReadColorationsActionReply(const char* bytes, size_t size, NColorations& colorations,
                                   std::string& message, SPPluginRef plugin, int engine);
int16_t ReadColorationsRemoteReply(const char* bytes, size_t size, NColorations& target, std::string& error,
                                   SPPluginRef plugin, int engine);
int16_t ReadColorationsRemoteReply(const char* bytes, size_t size, uint32_t& hash, std::string& error);
int16_t ReadColorationsRemoteReply(const char* bytes, size_t size, NXML& libraries, std::string& error);
int16_t ReadColorationsRemoteReply(const char* bytes, size_t size, NDictionary<NString>& values,
                                   std::string& error);

// Reads flat key-value text: "{", "}" and '"' are removed (the text keeps
// the cleaned form), the rest is split at "," and each piece at ":"; a
// piece of exactly two parts is a pair (key, value; blanks kept), set
// with SetObjectForKey. The number of pairs read.
int ReadKeyValueText(NString& text, NDictionary<NString>& values);

// Replaces every "[name]" of the text by the percent-encoded text of that
// layout field for the coloration (null: none); a "[" without a "]" after
// it stays. The text comes back led by the byte-order mark. 0, the
// filler's code, or -36.
int16_t DoColorationsServerUpdateParams(std::string& text, NColoration* coloration);

// This machine's IPv4 addresses, each followed by the separator, appended
// to the text. 0, or 1 when the addresses cannot be listed.
int16_t DoColorationsServerLocalIP(std::string& text, const std::string& separator);

// The abort test given to the transfer: the progress display's (null: go on).
bool DoColorationsServerActionAbortProc(void* progress);
void DoColorationsServerActionProgressProc(unsigned long done, unsigned long total, void* progress);
// The profile resolver of server replies: resolves nothing.
int _sourceHandlerServerRemote_fn(const char* path, const char* second, char** resolved, void* user);

// True for an address whose scheme is http or https (any letter case).
bool IsWebAddress(const std::string& url);
