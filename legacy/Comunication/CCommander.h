#pragma once

// One process-wide chain of commanders: ProcessCommand offers a command to
// every live commander, newest first, until one takes it. A command packs a
// 16-bit key and 16-bit modifiers (key x 65536 + modifiers). A commander
// destroyed while a command is offered is not asked after its destruction.
// Host thread only.

#include "CList.h"

#include <cstdint>

class CMemoryController;

class CCommander {
public:
    // Registers the commander; the chain's list is made from the first
    // commander's controller.
    explicit CCommander(CMemoryController* controller);
    virtual ~CCommander();
    CCommander(const CCommander&) = delete;
    CCommander& operator=(const CCommander&) = delete;

    // The base takes nothing.
    virtual bool ObeyCommand(int32_t command, void* parameter);

    // False when no commander takes the command.
    static bool ProcessCommand(int32_t command, void* parameter);

    static int32_t CompactCommand(uint16_t key, uint16_t modifiers)
    {
        return static_cast<int32_t>((uint32_t(key) << 16) | modifiers);
    }
    static uint16_t CommandKey(int32_t command) { return static_cast<uint16_t>(uint32_t(command) >> 16); }
    static uint16_t CommandModifiers(int32_t command)
    {
        return static_cast<uint16_t>(uint32_t(command) & 0xFFFF);
    }

private:
    static CList* _commanders;
};
