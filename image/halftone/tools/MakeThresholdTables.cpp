// Makes the dispersed-dot threshold tables of the matrix screens and writes
// them as C++ source (image/halftone/HTThresholdTables.cpp). Run by hand when
// the tables are to change; the output is committed, so builds never depend
// on this program.
//
// Method: void and cluster on a torus. A fixed pseudo-random seed pattern of
// one pixel in ten is relaxed by moving the tightest cluster into the largest
// void until they coincide; its pixels are then ranked downward by removing
// tightest clusters, and the remaining pixels upward by filling largest voids.
// Energy is a Gaussian of physical distance: the 2:1 and 4:1 tables serve
// pixels two and four times as tall as wide, so a row step weighs the aspect
// times a column step. Ranks become values r * 65536 / N, so every value from
// 0 to 65535 occurs, and the table is rotated so that rank 0 sits at entry 0.
// Ties are broken by the lowest index: the output depends on nothing but the
// sizes.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

class Field {
public:
    Field(int w, int h, double aspect) : _w(w), _h(h), _n(w * h), _energy(size_t(_n), 0.0), _on(size_t(_n), 0)
    {
        const double sx = 1.5 * std::sqrt(aspect);
        const double sy = 1.5 / std::sqrt(aspect);
        _rx = int(std::ceil(3.5 * sx));
        _ry = int(std::ceil(3.5 * sy));
        for (int dy = -_ry; dy <= _ry; ++dy)
            for (int dx = -_rx; dx <= _rx; ++dx)
                _kernel.push_back(std::exp(-(dx * dx / (2 * sx * sx) + dy * dy / (2 * sy * sy))));
        _blocks = (_n + kBlock - 1) / kBlock;
        _dirty.assign(size_t(_blocks), 1);
        _minZero.assign(size_t(_blocks), -1);
        _maxOne.assign(size_t(_blocks), -1);
    }

    int size() const { return _n; }
    bool on(int i) const { return _on[size_t(i)] != 0; }

    void set(int i, bool value)
    {
        if (on(i) == value)
            return;
        _on[size_t(i)] = value;
        const double sign = value ? 1.0 : -1.0;
        const int x0 = i % _w, y0 = i / _w;
        size_t k = 0;
        for (int dy = -_ry; dy <= _ry; ++dy) {
            const int y = ((y0 + dy) % _h + _h) % _h;
            for (int dx = -_rx; dx <= _rx; ++dx, ++k) {
                const int x = ((x0 + dx) % _w + _w) % _w;
                const int j = y * _w + x;
                _energy[size_t(j)] += sign * _kernel[k];
                _dirty[size_t(j / kBlock)] = 1;
            }
        }
        _dirty[size_t(i / kBlock)] = 1;
    }

    // The zero pixel of least energy (largest void), -1 when none.
    int largestVoid() { return find(true); }
    // The one pixel of most energy (tightest cluster), -1 when none.
    int tightestCluster() { return find(false); }

private:
    static constexpr int kBlock = 128;

    void refresh(int b)
    {
        int lo = -1, hi = -1;
        const int end = std::min(_n, (b + 1) * kBlock);
        for (int j = b * kBlock; j < end; ++j) {
            if (!_on[size_t(j)]) {
                if (lo < 0 || _energy[size_t(j)] < _energy[size_t(lo)])
                    lo = j;
            } else if (hi < 0 || _energy[size_t(j)] > _energy[size_t(hi)]) {
                hi = j;
            }
        }
        _minZero[size_t(b)] = lo;
        _maxOne[size_t(b)] = hi;
        _dirty[size_t(b)] = 0;
    }

    int find(bool voids)
    {
        int best = -1;
        for (int b = 0; b < _blocks; ++b) {
            if (_dirty[size_t(b)])
                refresh(b);
            const int c = voids ? _minZero[size_t(b)] : _maxOne[size_t(b)];
            if (c < 0)
                continue;
            if (best < 0 || (voids ? _energy[size_t(c)] < _energy[size_t(best)]
                                   : _energy[size_t(c)] > _energy[size_t(best)]))
                best = c;
        }
        return best;
    }

    int _w, _h, _n, _rx = 0, _ry = 0, _blocks = 0;
    std::vector<double> _kernel;
    std::vector<double> _energy;
    std::vector<uint8_t> _on;
    std::vector<uint8_t> _dirty;
    std::vector<int> _minZero, _maxOne;
};

// Ranks of a w x h torus, 0 to w*h - 1.
std::vector<int> rank(int w, int h, double aspect)
{
    Field seed(w, h, aspect);
    const int n = seed.size();
    const int ones = n / 10;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    int placed = 0;
    while (placed < ones) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const int i = int(state % uint64_t(n));
        if (!seed.on(i)) {
            seed.set(i, true);
            ++placed;
        }
    }
    for (int guard = 0; guard < 4 * n; ++guard) {
        const int cluster = seed.tightestCluster();
        seed.set(cluster, false);
        const int hole = seed.largestVoid();
        if (hole == cluster) {
            seed.set(cluster, true);
            break;
        }
        seed.set(hole, true);
    }
    std::vector<int> ranks(size_t(n), -1);
    Field down = seed;
    for (int r = ones - 1; r >= 0; --r) {
        const int i = down.tightestCluster();
        down.set(i, false);
        ranks[size_t(i)] = r;
    }
    Field up = seed;
    for (int r = ones; r < n; ++r) {
        const int i = up.largestVoid();
        up.set(i, true);
        ranks[size_t(i)] = r;
    }
    return ranks;
}

void emit(FILE* f, const char* name, int w, int h, double aspect)
{
    const std::vector<int> ranks = rank(w, h, aspect);
    const int n = w * h;
    const int first = int(std::find(ranks.begin(), ranks.end(), 0) - ranks.begin());
    const int fx = first % w, fy = first / w;
    std::fprintf(f, "\nconst uint16_t %s[%d] = {\n", name, n);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int r = ranks[size_t(((y + fy) % h) * w + (x + fx) % w)];
            const int v = int(int64_t(r) * 65536 / n);
            std::fprintf(f, "%d,%s", v, (x % 16 == 15 || x == w - 1) ? "\n" : "");
        }
    }
    std::fprintf(f, "};\n");
}

} // namespace

int main(int argc, char** argv)
{
    const char* const usage = "usage: qel_make_threshold_tables <output.cpp>\n";
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s\n"
                        "Writes the dispersed-dot threshold tables of the matrix screens as C++ source,\n"
                        "committed as image/halftone/HTThresholdTables.cpp.\n"
                        "Exit status 0; 1 when the file cannot be written; 2 for a wrong command line.\n",
                        usage);
            return 0;
        }
    // An option this program does not know is a wrong command line, never a file's name.
    std::string wrong;
    for (int i = 1; i < argc && wrong.empty(); ++i)
        if (argv[i][0] == '-')
            wrong = std::string("unknown option ") + argv[i];
    if (wrong.empty() && argc != 2)
        wrong = argc < 2 ? std::string("no output file named")
                         : std::string("one output file only, not ") + argv[1] + " and " + argv[2];
    if (!wrong.empty()) {
        std::fprintf(stderr, "qel_make_threshold_tables: %s\n%s", wrong.c_str(), usage);
        return 2;
    }
    FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::fprintf(stderr, "qel_make_threshold_tables: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::fprintf(f, "// Dispersed-dot threshold tables of the matrix screens, made by\n"
                    "// image/halftone/tools/MakeThresholdTables.cpp. Generated: do not edit.\n\n"
                    "#include \"HTThresholdTables.h\"\n\n"
                    "namespace qelht {\n");
    emit(f, "kSquareTable", 257, 257, 1.0);
    emit(f, "kTwoToOneTable", 367, 179, 2.0);
    emit(f, "kFourToOneTable", 509, 131, 4.0);
    std::fprintf(f, "\n} // namespace qelht\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
