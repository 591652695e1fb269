// Helpers shared by the files that implement the C interface.
#pragma once

#include "CmmProfile.h"
#include "qelCMM.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qelcmm {

// Runs a body at the interface boundary: nothing escapes as an exception.
template <class R, class F> R Guard(R failure, F&& body)
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// The profile references handed to callers and not yet given back, for the
// tests' balance check: every entry that hands one out counts it here and
// qelCMM_CloseProfile counts it back.
class UCmmHandles {
public:
    static void* HandedOut(void* profile)
    {
        if (profile)
            sOpen.fetch_add(1, std::memory_order_relaxed);
        return profile;
    }
    static void GivenBack() { sOpen.fetch_sub(1, std::memory_order_relaxed); }
    static long Open() { return sOpen.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<long> sOpen{0};
};

// The last engine code and flags qelCMM_MatchEngine was asked with, and how
// often it was asked, for the tests that check what callers pass.
class UCmmEngineSpy {
public:
    static void Record(int engine, uint32_t flags)
    {
        sEngine.store(engine, std::memory_order_relaxed);
        sFlags.store(flags, std::memory_order_relaxed);
        sCalls.fetch_add(1, std::memory_order_relaxed);
    }
    static int Engine() { return sEngine.load(std::memory_order_relaxed); }
    static uint32_t Flags() { return sFlags.load(std::memory_order_relaxed); }
    static long Calls() { return sCalls.load(std::memory_order_relaxed); }
    // While set, no engine is available (a framework without its engine).
    static void Refuse(bool refuse) { sRefuse.store(refuse, std::memory_order_relaxed); }
    static bool Refused() { return sRefuse.load(std::memory_order_relaxed); }
    static void Reset()
    {
        sEngine.store(-1, std::memory_order_relaxed);
        sFlags.store(0, std::memory_order_relaxed);
        sCalls.store(0, std::memory_order_relaxed);
    }

private:
    static inline std::atomic<int> sEngine{-1};
    static inline std::atomic<uint32_t> sFlags{0};
    static inline std::atomic<long> sCalls{0};
    static inline std::atomic<bool> sRefuse{false};
};

// Guard for the entries that hand out a profile reference.
template <class F> void* GuardProfile(F&& body)
{
    return UCmmHandles::HandedOut(Guard<void*>(nullptr, std::forward<F>(body)));
}

// The judge of profile paths set on the calling thread (qelCMM_SetThreadProfileGate),
// or none.
qelCMM_ThreadProfileGate ThreadProfileGate();

// Reads a whole regular file of profile size; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// A new profile from a file named by a caller's text (decoded by the text
// rule, the bytes as given tried too), or null.
NCmmProfile* LoadFile(const char* text);
NCmmProfile* LoadPath(const std::string& utf8Path);

} // namespace qelcmm
