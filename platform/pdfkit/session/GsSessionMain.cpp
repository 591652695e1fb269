// qelGsSession <kit's process id>: Ghostscript's library for one page of
// the interpreter kit, in a process of its own, so that whatever the page
// does (a PostScript job that loops for ever, a crash of the interpreter)
// the kit can end it at once by ending this process. The kit starts it with
// the socket on descriptor 3, the document open for reading on 4
// and the strip memory on 5 (GsWire.h); it reads the page's settings, runs
// Ghostscript on them (GsInstance.h) and serves the kit's requests until
// the session closes.
//
// It ends with its kit: killed when the kit's process ends, and at once
// (without waiting for Ghostscript) when the kit closes the socket. Nothing
// of the kit's process but those two descriptors is kept.

#include "GsInstance.h"
#include "GsWire.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The kit is gone or speaks out of turn: Ghostscript may be in the middle
// of anything, so nothing is waited for.
[[noreturn]] void abandon()
{
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::printf("qelGsSession runs Ghostscript for one page of the PDF framework, which starts it; "
                    "it is not run by hand\n");
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "qelGsSession is started by the PDF framework's interpreter kit\n");
        return 2;
    }
    // The kit's other descriptors are not this program's to keep.
    ::close_range(gswire::kStripsDescriptor + 1, ~0U, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (std::to_string(::getppid()) != argv[1])
        return 1;

    const int socket = gswire::kSocketDescriptor;
    uint32_t kind = 0;
    std::string body;
    if (!gswire::Receive(socket, kind, body) || kind != gswire::kOpen)
        return 1;
    gswire::TWireReader open(body);
    TGsBand page;
    std::vector<std::string> args, writable;
    uint32_t display = 0;
    if (!gswire::ReadPage(open, page) || !open.Texts(args) || !open.U32(display) || !open.Texts(writable))
        return 1;
    // Ghostscript reads the document the kit opened, by its descriptor.
    page.path = "/proc/self/fd/" + std::to_string(gswire::kDocumentDescriptor);

    CGsInstance instance(socket, gswire::kStripsDescriptor);
    instance.Start(page, std::move(args), display != 0, std::move(writable));
    if (!display) {
        const int code = instance.Finish();
        gswire::TWireWriter ended;
        ended.U32(uint32_t(code));
        instance.Send(gswire::kEnded, ended.Body());
        return 0;
    }
    for (;;) {
        if (!gswire::Receive(socket, kind, body))
            abandon();
        gswire::TWireReader in(body);
        if (kind == gswire::kDraw) {
            int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (!in.I32(x0) || !in.I32(y0) || !in.I32(x1) || !in.I32(y1))
                abandon();
            int64_t highWater = 0;
            const int code = instance.Draw(x0, y0, x1, y1, highWater);
            gswire::TWireWriter drawn;
            drawn.U32(uint32_t(code));
            drawn.I64(highWater);
            instance.Send(gswire::kDrawn, drawn.Body());
        } else if (kind == gswire::kNames) {
            std::vector<std::string> names;
            std::vector<std::vector<double>> cmyk;
            instance.Separations(names, cmyk);
            gswire::TWireWriter out;
            out.Texts(names);
            for (const std::vector<double>& values : cmyk) {
                out.U32(uint32_t(values.size()));
                for (double v : values)
                    out.F64(v);
            }
            instance.Send(gswire::kSeparations, out.Body());
        } else if (kind == gswire::kClose) {
            const int code = instance.Finish();
            gswire::TWireWriter ended;
            ended.U32(uint32_t(code));
            instance.Send(gswire::kEnded, ended.Body());
            return 0;
        } else
            abandon();
    }
}
