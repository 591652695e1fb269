#pragma once

// What a test sees of a channel port's traffic, and the failures it can
// inject: the number of pixel reads (plain and scaled) and writes a port has
// answered, and a host error answered by its n-th read or write from now
// (counting from 1) in place of the transfer. A failed transfer moves no
// pixel and still counts. The host's own services that move a port's pixels
// without the suite count their transfers the same way (countRead,
// countWrite), so an injected failure reaches them too.

#include "Host.h"

#include <cstdint>

namespace qelhost {

struct PortTraffic {
    int64_t reads = 0;
    int64_t writes = 0;
};

PortTraffic portTraffic(Host& host, PIChannelPort port);
// n 0 stops an injected failure; the code must be non-zero.
void failPortRead(Host& host, PIChannelPort port, int64_t n, int16_t code);
void failPortWrite(Host& host, PIChannelPort port, int64_t n, int16_t code);

struct PortObject;
// One read or write of the port: counted, and HostError with the injected
// code when the failure's turn has come. Under the host's mutex.
void countRead(PortObject& port);
void countWrite(PortObject& port);

} // namespace qelhost
