#include "URirLumetra.h"

#include "ULumetraDataFile.h"

int16_t URirLumetra::SaveLumetraDataToBuffer(CLumetraData* data, CDummyBuffer* buffer)
{
    return lumetradatafile::SaveToBuffer(data, buffer, kTag);
}

bool URirLumetra::LoadLumetraDataFromBuffer(CLumetraData* data, CDummyBuffer* buffer)
{
    return lumetradatafile::LoadFromBuffer(data, buffer);
}

int16_t URirLumetra::LoadLumetraData(CLumetraData* data, const char* path)
{
    return lumetradatafile::LoadFile(data, path, kTag);
}

int16_t URirLumetra::SaveLumetraData(CLumetraData* data, const char* path)
{
    return lumetradatafile::SaveFile(data, path, kTag, kCreator);
}
