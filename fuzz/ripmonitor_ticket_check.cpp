// Tickets dropped into the monitor's hot folder are anyone's bytes. The
// completeness checks must answer for any of them, as a job container and
// as a job XML, without reading outside the file; a container they call
// whole has its directory and entry names inside it.
#include "FuzzInputFile.h"
#include "TicketCheck.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* name : {"ticket.xjb", "ticket.xml"}) {
        const std::string file = qelfuzz::WriteInputFile("ripmonitor_ticket_check", name, data, size);
        if (file.empty())
            return 0;
        QString reason;
        const bool complete = qelripmonitor::TicketIsComplete(QString::fromStdString(file), &reason);
        if (complete != reason.isEmpty())
            __builtin_trap();
    }
    return 0;
}
