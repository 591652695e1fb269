#include "NProcess.h"

#include <unistd.h>

int32_t NProcess::Id()
{
    return static_cast<int32_t>(::getpid());
}

int32_t NProcess::ThreadId()
{
    return static_cast<int32_t>(::gettid());
}
