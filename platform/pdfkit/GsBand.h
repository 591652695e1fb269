#pragma once

// Rectangles of a page rendered by Ghostscript's library: a session is one
// instance in a process of its own, the session program qelGsSession
// (session/GsSessionMain.cpp), that interprets the page once, always with
// -dSAFER, through the display device in planar rectangle-request mode at 8
// bits a sample (16 for 16-bit output); each draw is served from the page's
// display list as strips of whole page rows, each inside one of
// Ghostscript's own bands, so the planes in flight are one such band
// whatever the rectangle. The strip's columns arrive interleaved with an
// opaque alpha sample after the colour channels and are copied into the
// caller's buffer. Ghostscript's options come only from the fixed table of
// GsOptions (never from outside text); file reading beyond the document is
// granted for exactly the files named there; the process's shared temporary
// folders are not the job's, the session's private folder is. The program
// reads the document through a descriptor the kit opened (a regular file,
// or the session does not start), so the path is looked up once.
//
// Ghostscript runs where it can be stopped: a page that never ends (a
// PostScript job that loops for ever) holds only its own process. A page's
// stop (TGsBand::stop), raised from any thread, ends every wait on the
// session at once: the process is killed and reaped, and the call answers
// kGsStopped. A process that dies (a crash of the interpreter) fails its
// session with the reason. Sessions may run on several threads at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What stops the renders of a job: a descriptor that becomes readable (and
// stays so) once the job stops. Implemented by the kit's job (PdfJob.h).
class IGsStop {
public:
    virtual ~IGsStop() = default;
    virtual int StopDescriptor() const = 0;
    virtual bool Stopped() const = 0;
};

// The answer of a session call whose job stopped it.
constexpr int kGsStopped = -9000;

enum class EGsColour { Gray, RGB, CMYK, Separation };

// The most memory Ghostscript may take for one page, in bytes, unless the
// caller gives another (TGsBand::memoryCap): Ghostscript's own allocator
// refuses past it, so a page that allocates without end fails with
// /VMerror, said as the cap, instead of taking the machine's memory.
constexpr int64_t kGsMemoryCap = int64_t(2048) << 20;

struct TGsBand {
    std::string path; // the document, PDF or PostScript
    bool pdf = true;
    bool epsCrop = false; // PostScript with a bounding box: the box is the page
    int page = 0;         // 0-based, of a PDF or a PostScript program
    double dpi = 72;
    int pageWidth = 0, pageHeight = 0;
    EGsColour colour = EGsColour::RGB;
    int channels = 3; // colour channels written (alpha follows)
    int bits = 8;     // 8 or 16
    int maxSpots = 4; // spot planes of separated output in memory
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint8_t* buffer = nullptr;
    int64_t rowBytes = 0;
    std::vector<std::string> options;       // from GsOptions
    std::vector<std::string> readableFiles; // granted besides the document
    std::vector<std::string> searchPaths;   // -I folders, already checked
    // PostScript of the kit's own run before a PostScript document (the
    // spot colours of the settings, PsSpotPrologue.h); empty for none.
    std::string prologue;
    // A private folder of the caller's: Ghostscript's sandbox lets a job
    // read, write and delete in its temporary folder, so the session grants
    // this folder instead of the process's shared ones (the environment is
    // never changed).
    std::string privateTemp;
    // The most bytes Ghostscript may allocate for the page.
    int64_t memoryCap = kGsMemoryCap;
    // The job's stop; none lets the page run to its end.
    std::shared_ptr<const IGsStop> stop;
    // What the document prints, handed over as it comes, on the thread that
    // waits on the session; without a receiver it is gathered into the
    // messages of the call (TGsMessages::output).
    std::function<void(const std::string&)> output;
};

struct CGsSession;

// What an instance said: the document's own output (what a PostScript job
// prints; Ghostscript reports a PostScript error there as well) and
// Ghostscript's messages with the session's own, each as text.
struct TGsMessages {
    std::string output;
    std::string errors;
    // Why Ghostscript gave the page up, in words, once a call failed: the
    // PostScript error it reported (the safe mode's /invalidfileaccess, for
    // one), or the memory cap the page reached; empty when it said nothing.
    std::string reason;
};

// Starts a session for the page of `page` (its rectangle and buffer are not
// used); null with the reason in the errors said (also for a stopped job).
CGsSession* GsOpenSession(const TGsBand& page, TGsMessages& said);
// Fills the rectangle (x1, y1 exclusive; rows and columns beyond the page
// are left as they are) into buffer. 0 when drawn; otherwise Ghostscript's
// (negative) result, kGsStopped, or -1; what Ghostscript said goes to
// `said`. After a failure the session draws nothing more.
int GsSessionDraw(CGsSession* session, int x0, int y0, int x1, int y1, uint8_t* buffer, int64_t rowBytes,
                  TGsMessages& said);
// The names of the planes drawn so far (process colorants, then spots);
// none, with why in `said`, when the session cannot tell.
std::vector<std::string> GsSessionSeparations(CGsSession* session, TGsMessages& said);
// The spot colorants the page paints, as Ghostscript meets them, each with
// its CMYK equivalent at full tint (0 to 1): the page is interpreted once
// in separated output (the page's size and resolution as given, so a small
// one serves). 0 when scanned, otherwise Ghostscript's result.
int GsScanSpots(const TGsBand& page, std::vector<std::pair<std::string, std::vector<double>>>& spots,
                TGsMessages& said);
// Lets Ghostscript finish the page (until the job stops) and ends the
// instance and its process; null is accepted.
void GsCloseSession(CGsSession* session, TGsMessages& said);

// Renders the whole page with the tiffsep device, which writes one 8-bit
// file for each process and spot colorant ("<file>(<name>).tif", 255 no
// ink) besides the composite, uncompressed, for up to `spots` spots; the
// files must lie in the page's private folder, the only place Ghostscript
// may write. 0 when written; kGsStopped when the job stopped it.
int GsRenderSeparationFiles(const TGsBand& page, int spots, const std::string& outputFile, TGsMessages& said);

// Writes the document (PDF) again with the pdfwrite device, every page as
// Ghostscript reads it, into `outputFile`, which must lie in the page's
// private folder; only the document, its memory cap, its stop and that
// folder of the page are used. 0 when written; kGsStopped when the stop
// came first; otherwise Ghostscript's result or -1, with why in `said`.
int GsRewritePdf(const TGsBand& page, const std::string& outputFile, TGsMessages& said);

// One rectangle in a session of its own.
int GsRenderBand(const TGsBand& band, TGsMessages& said);

// The session program the kit starts: by default qelGsSession in the
// Resources folder beside the folder of the library or program the kit is
// linked into (Contents/Resources of the PDF framework), else beside that
// library or program. A program that links the kit elsewhere names it once,
// before its first session (the tests do); null goes back to the default.
void GsSetSessionProgram(const char* path);
std::string GsSessionProgram();

// The argument vector of the last render (for the tests).
std::vector<std::string> GsLastArguments();
// The most bytes of planes one strip has held in the sessions this process
// started (for the tests).
int64_t GsPlaneBytesHighWater();
