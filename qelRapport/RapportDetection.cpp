// Automatic repeat detection: how well each last edge line of a tile matches
// its first line shifted by a fraction of its length.

#include "qelRapport.h"

#include <array>
#include <cstdlib>
#include <future>

namespace {

// The shift is in pixels along the line; a score of 1 means that the lines are equal.
struct Candidate {
    int numerator;
    int denominator;
    int64_t shift;
    double score;
};

using Candidates = std::array<Candidate, 10>;

// Entry 0 must stay the straight case, since the detection reads it by index; a shift by the whole
// length equals none, so it is stored as 0. The other shifts are cut to whole pixels: 2/3 of 100
// gives 66.
Candidates candidatesFor(int64_t n)
{
    static constexpr int kFractions[10][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5},
                                              {2, 3}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};
    Candidates list{};
    for (size_t i = 0; i < list.size(); ++i) {
        const int a = kFractions[i][0], b = kFractions[i][1];
        list[i] = {a, b, i == 0 ? 0 : (a * n) / b, 0.0};
    }
    return list;
}

int64_t lengthOf(const qelTypes::TImageRect& line, bool columns)
{
    return columns ? int64_t(line.bounds.bottom) - line.bounds.top : int64_t(line.bounds.right) - line.bounds.left;
}

// Compares line b, shifted by s, with line a; 0 with the score, or -2 / -3.
int compare(const qelTypes::TImageRect& a, const qelTypes::TImageRect& b, int64_t s, bool columns, double& score)
{
    if (a.version >= 3 && a.depth != 8)
        return -3;
    const int64_t thickness =
        columns ? int64_t(a.bounds.right) - a.bounds.left : int64_t(a.bounds.bottom) - a.bounds.top;
    if (thickness != 1)
        return -2;
    const int64_t n = lengthOf(a, columns);
    const int planes = b.hiPlane - b.loPlane + 1;
    const bool packedA = a.planeBytes == 1, packedB = b.planeBytes == 1;
    uint64_t sum = 0;
    if (n > 0 && planes >= 1 && packedA == packedB) {
        // A row whose planes lie apart is read one byte a pixel.
        const int64_t stepA = columns ? a.rowBytes : (packedA ? a.colBytes : 1);
        const int64_t stepB = columns ? b.rowBytes : b.colBytes;
        const auto* pa = static_cast<const uint8_t*>(a.data);
        const auto* pb = static_cast<const uint8_t*>(b.data);
        for (int64_t i = 0; i < n; ++i) {
            const uint8_t* sa = pa + i * stepA;
            // The shifted index wraps round the end of the line, as the repeat does: with n 100
            // and s 50, pixel 70 of a meets pixel 20 of b.
            const uint8_t* sb = pb + ((i + s) % n) * stepB;
            for (int p = 0; p < planes; ++p) {
                const int64_t offA = packedA ? p : p * a.planeBytes;
                const int64_t offB = packedB ? p : p * b.planeBytes;
                sum += uint64_t(std::abs(int(sb[offB]) - int(sa[offA])));
            }
        }
    }
    // A one-plane line of 100 pixels that differ by 51 on average scores 1 - 5100 / 25500 = 0.8.
    // An empty line scores 1, which avoids a division by zero.
    score = n > 0 ? 1.0 - double(sum) / (255.0 * double(n)) : 1.0;
    return 0;
}

// The checks in compare do not depend on the shift, so a refused line already fails at the first
// candidate and the whole list keeps its scores of 0.
int scoreAll(const qelTypes::TImageRect& a, const qelTypes::TImageRect& b, bool columns, Candidates& list)
{
    for (Candidate& c : list)
        if (const int status = compare(a, b, c.shift, columns, c.score))
            return status;
    return 0;
}

} // namespace

extern "C" int qelRapp_RapportDetection(const qelTypes::TImageRect* firstColumn, const qelTypes::TImageRect* firstRow,
                                        const qelTypes::TImageRect* lastColumn, const qelTypes::TImageRect* lastRow,
                                        qelTypes::TVRapportInfo* record, int width, int height, int limit,
                                        double* score)
{
    *score = 0.0;
    // Done before the lengths are compared, so that the record is reset on a return of -1 too.
    qelRapp_ResetVRapport(record, width, height, limit);
    if (lengthOf(*firstColumn, true) != lengthOf(*lastColumn, true) ||
        lengthOf(*firstRow, false) != lengthOf(*lastRow, false))
        return -1;

    Candidates vertical = candidatesFor(lengthOf(*firstColumn, true));
    Candidates horizontal = candidatesFor(lengthOf(*firstRow, false));
    // Each task writes only its own list and just reads the lines, so no lock is needed. The lists
    // may be read only after both get calls have returned.
    auto verticalTask =
        std::async(std::launch::async, [&] { return scoreAll(*firstColumn, *lastColumn, true, vertical); });
    auto horizontalTask =
        std::async(std::launch::async, [&] { return scoreAll(*firstRow, *lastRow, false, horizontal); });
    const int verticalResult = verticalTask.get();
    const int horizontalResult = horizontalTask.get();
    const int result = verticalResult != 0 ? verticalResult : horizontalResult;

    double best = 0.0;
    // Each drop of one direction with the other direction straight.
    auto choose = [&](const Candidates& drops, const Candidates& other, uint8_t rowsShift) {
        for (size_t i = 1; i < drops.size(); ++i) {
            const double total = drops[i].score + other[0].score;
            // Strictly greater, so that on a tie the earlier candidate stays: vertical drops
            // before horizontal ones, and within each in table order.
            if (total > best) {
                record->horizontal = rowsShift;
                record->dropNumerator = drops[i].numerator;
                record->dropDenominator = drops[i].denominator;
                best = total;
            }
        }
    };
    choose(vertical, horizontal, 0);
    choose(horizontal, vertical, 1);
    const double straight = vertical[0].score + horizontal[0].score;
    // A straight repeat wins a tie, so a tile of one colour ends as 1/1. If the vertical 1/2
    // scores 0.98 and the straight cases 0.70 and 0.96, the drop's 1.94 beats 1.66, and the final
    // score is half of it, 0.97.
    if (straight >= best) {
        record->horizontal = 0;
        record->dropNumerator = 1;
        record->dropDenominator = 1;
        best = straight;
    }
    *score = best * 0.5;
    return result;
}
