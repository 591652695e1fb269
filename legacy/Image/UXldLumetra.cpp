/*
 * Passes each load and save of the model, by file or by memory buffer, to the shared
 * lumetradatafile functions, adding the tag and, for files, the creator that mark this format.
 */
#include "UXldLumetra.h"

#include "ULumetraDataFile.h"

int16_t UXldLumetra::SaveLumetraDataToBuffer(CLumetraData* data, CDummyBuffer* buffer)
{
    return lumetradatafile::SaveToBuffer(data, buffer, kTag);
}

bool UXldLumetra::LoadLumetraDataFromBuffer(CLumetraData* data, CDummyBuffer* buffer)
{
    return lumetradatafile::LoadFromBuffer(data, buffer);
}

int16_t UXldLumetra::LoadLumetraData(CLumetraData* data, const char* path)
{
    return lumetradatafile::LoadFile(data, path, kTag);
}

int16_t UXldLumetra::SaveLumetraData(CLumetraData* data, const char* path)
{
    return lumetradatafile::SaveFile(data, path, kTag, kCreator);
}
