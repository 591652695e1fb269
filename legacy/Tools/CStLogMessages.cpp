/*
 * Passes log calls to the current log, or answers 0 when there is none, so callers need no test of
 * their own. The current and saved logs sit in one shared slot, which the temporary set and
 * restore calls exchange.
 */
#include "CStLogMessages.h"

TCurrentObject<CLogMessages> CStLogMessages::_slot;

int16_t CStLogMessages::Start(const std::string* path, bool newFile)
{
    return _slot.current ? _slot.current->Start(path, newFile) : int16_t(0);
}

int16_t CStLogMessages::Stop(std::string* path)
{
    return _slot.current ? _slot.current->Stop(path) : int16_t(0);
}

int16_t CStLogMessages::AddMessage(const char* text, bool lineEnd)
{
    return _slot.current ? _slot.current->AddMessage(text, lineEnd) : int16_t(0);
}

int16_t CStLogMessages::AddMessage(const unsigned char* text, bool lineEnd)
{
    return _slot.current ? _slot.current->AddMessage(text, lineEnd) : int16_t(0);
}

CLogMessages* CStLogMessages::SetTemporaryLogMessages(CLogMessages* log)
{
    return _slot.SetTemporary(log);
}

CLogMessages* CStLogMessages::RestoreTemporaryLogMessages()
{
    return _slot.Restore();
}
