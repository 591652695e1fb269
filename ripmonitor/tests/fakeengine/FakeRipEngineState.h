#pragma once

// What the scripted engine bundle was asked, exported by it as
// fakeRE_State() for the tests to read; fakeRE_Reset() empties it.

struct TFakeState {
    int initCount;
    int cacheMiB;
    int threads;
    int doneCount;
    int openJobs;
    int exports;
    int previews;
    int aborts;
    // Jobs opened on the thread that started the library (the monitor's
    // window thread).
    int opensOnStartThread;
    // The caps of qelRE_SetJobLimits, and how often it was called.
    int limitsCalls;
    double maxPagePixels;
    double maxPageBytes;
    long long maxTicketObjects;
    // Jobs asked for, each a read of its ticket, whether made or not.
    int creates;
    // Loads that ended because their stop callback answered non-zero.
    int loadsStopped;
};
