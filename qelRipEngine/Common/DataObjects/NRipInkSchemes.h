#pragma once

// The ink schemes of one job: what its RIP settings folder holds is loaded
// into a list of the job's own (qelColor_CreateInkSchemeList), never into the
// process's, so the job resolves the schemes of its own settings only,
// whatever job ran before it or runs beside it on another thread, and leaves
// nothing to the next; a job that loads no folder has none. While a TUse
// lives, the colour framework's ink scheme calls made on its thread (the
// settings' load of the folder, a coloration's search by name) work on the
// job's list; it puts back the list it found, so uses nest (a nested
// ticket's job uses its own).

class NRipInkSchemes {
public:
    // Raises std::bad_alloc when the list cannot be made.
    NRipInkSchemes();
    ~NRipInkSchemes();
    NRipInkSchemes(const NRipInkSchemes&) = delete;
    NRipInkSchemes& operator=(const NRipInkSchemes&) = delete;

    class TUse {
    public:
        explicit TUse(const NRipInkSchemes& schemes);
        ~TUse();
        TUse(const TUse&) = delete;
        TUse& operator=(const TUse&) = delete;

    private:
        void* _previous;
    };

private:
    void* _list;
};
