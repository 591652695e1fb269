// The resident memory figures every benchmark prints beside its time: the
// high-water mark since a reset and the size now, in megabytes, read from
// /proc/self (0 when the system does not tell), and the largest high-water
// mark of the child processes the benchmark waited for.
#pragma once

#include <sys/resource.h>

#include <cstdio>

namespace qelbench {

// Lets the next high-water mark of /proc/self/status (VmHWM, see
// PeakSinceResetMB) be one benchmark's own.
inline void ResetPeak()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The resident high-water mark since the last ResetPeak, in megabytes; 0
// when the system does not tell.
inline double PeakSinceResetMB()
{
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb / 1024.0;
}

// The process's resident size now, in megabytes; 0 when the system does not
// tell.
inline double ResidentMB()
{
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb / 1024.0;
}

// The largest resident high-water mark among the children this process
// has waited for (a renderer's interpreter sessions), in megabytes.
inline double ChildrenPeakMB()
{
    struct rusage usage {};
    return getrusage(RUSAGE_CHILDREN, &usage) == 0 ? double(usage.ru_maxrss) / 1024.0 : 0;
}

} // namespace qelbench
