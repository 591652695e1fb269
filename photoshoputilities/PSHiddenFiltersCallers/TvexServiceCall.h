#pragma once

// The frame of every call from one plug-in to a service plug-in through the
// host's action system: a descriptor with the command under 'Cmd '
// (enumeration 'TCmd') and the service's keys, the service's event played
// silently, and the reply code read from 'Rslt' ('OK  ' when there is no
// reply: a service that answers nothing has done its work).
//
// The caller class's busy flag refuses a second call while one runs (-36,
// nothing sent) and is cleared on every way out. A host error while the
// descriptor is built or the event resolved is the result as it is, with no
// alert. A failed play, a reply without 'Rslt' or a reply code other than
// 'OK  ' is a failure: with the alert allowed, the reply's message is shown
// and the result is -1; without it, a host error of the play or of the reply
// is the result as it is, and a refusing reply code gives -1.

#include "qelsdk/PIActions.h"

#include <functional>

namespace tvexcall {

constexpr int16 kBusy = -36;
constexpr int16 kFailed = -1;
// The version shown in the alerts.
constexpr const char* kVersion = "8.5";

// Puts the service's keys after 'Cmd '; answers the first host error.
using KeyWriter = std::function<OSErr(PIActionDescriptor)>;

struct Service {
    const char* eventString; // the service plug-in's unique event string
    const char* calleeName;  // its name in alerts
};

int16 Call(bool& busy, const Service& service, uint32 command, const KeyWriter& keys, bool alertOnFailure);

// An address as it travels: its 64 bits unchanged as the double of a float key.
double AddressAsFloat(const void* address);
// A four-character code with its bytes reversed, as resource types travel.
int32 SwappedType(uint32 type);

} // namespace tvexcall
