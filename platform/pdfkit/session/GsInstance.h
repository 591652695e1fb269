#pragma once

// Ghostscript's library inside the session program: one instance over the
// page's document on a thread of its own, always with -dSAFER and its
// sandbox closed to the session's private folder (see GsInstance.cpp), run
// either through the display device in planar rectangle-request mode or as
// a whole render with the arguments' own device. What the instance says
// and draws goes to the kit as it comes (GsWire.h): the document's output,
// Ghostscript's messages, and each strip of a rectangle asked for,
// interleaved with an opaque alpha sample after the colour channels. A
// strip holds whole page rows inside one of Ghostscript's bands, so the
// planes in flight are one such band whatever the rectangle.
//
// The program's main thread reads the kit's requests and hands them over
// here; the instance's thread runs Ghostscript, which comes back for each
// rectangle. Messages from both threads are written whole, one at a time.

#include "GsBand.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CGsInstance {
public:
    // `socket` is the kit's; nothing is sent before Start.
    // `strips` is the strip memory's descriptor.
    CGsInstance(int socket, int strips);
    ~CGsInstance();
    CGsInstance(const CGsInstance&) = delete;
    CGsInstance& operator=(const CGsInstance&) = delete;

    // Starts Ghostscript on its thread with `args` (the argument vector).
    // With `display` the display device serves rectangles (Draw); without,
    // the instance renders the whole page through the arguments' device,
    // writing only where `writable` (patterns of Ghostscript's file
    // permissions) allows.
    void Start(const TGsBand& page, std::vector<std::string> args, bool display,
               std::vector<std::string> writable);
    // Draws the rectangle strip by strip through the strip memory
    // (GsWire.h), each strip waiting until the kit has taken the one before;
    // answers 0, or Ghostscript's result once it has ended without drawing
    // it.
    int Draw(int x0, int y0, int x1, int y1, int64_t& planeHighWater);
    // Lets Ghostscript finish and answers its result (0, or the session's
    // failure: the page's size differs, no rectangle was asked for).
    int Finish();
    // The planes' names and CMYK equivalents (0 to 1) so far.
    void Separations(std::vector<std::string>& names, std::vector<std::vector<double>>& cmyk);

    // Sends a message whole (from either thread).
    void Send(uint32_t kind, const std::string& body);

    // Called back by Ghostscript (the display device and the stdio).
    int Output(const char* text, int length);
    int Messages(const char* text, int length);
    void Presize(int width, int height);
    void BandHeight(int height);
    void Separation(int component, const char* name, unsigned short c, unsigned short m, unsigned short y,
                    unsigned short k);
    int Rectangle(void** memory, int* ox, int* oy, int* raster, int* planeRaster, int* x, int* y, int* w,
                  int* h);

private:
    void run(std::vector<std::string> args, bool display, std::vector<std::string> writable);
    int runInstance(std::vector<std::string>& args, bool display, const std::vector<std::string>& writable);
    void sendStrip();
    bool mapStrips(int64_t size);

    int _socket;
    int _stripsDescriptor;
    std::mutex _sendLock;
    TGsBand _page;
    std::thread _thread;

    std::mutex _lock;
    std::condition_variable _changed;
    // The rectangle asked for while `_pending`.
    int _x0 = 0, _y0 = 0, _x1 = 0, _y1 = 0;
    bool _pending = false; // a rectangle waits for Ghostscript
    bool _drawing = false; // Ghostscript draws a strip of it
    bool _done = false;    // the rectangle is drawn
    bool _quit = false;    // no more rectangles: let Ghostscript finish
    bool _ended = false;   // Ghostscript has returned
    int _code = 0;         // the session's: Ghostscript's result or its own failure
    int _result = 0;       // of a rectangle asked for once Ghostscript has ended
    int _requests = 0;
    bool _sizeOk = true;
    // Ghostscript's band height, told before its first rectangle.
    int _gsBandHeight = 0;
    // The strip being drawn: page rows _stripY .. _stripY + _stripRows of
    // the whole page width, its planes one after the other.
    std::vector<uint8_t> _planes;
    // The strip memory as mapped here.
    uint8_t* _strips = nullptr;
    int64_t _stripsSize = 0;
    int _stripY = 0, _stripRows = 0;
    int64_t _raster = 0;
    int64_t _highWater = 0;
    std::vector<std::string> _separations;
    std::vector<std::vector<double>> _equivalents;
};
