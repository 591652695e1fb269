/*
 * Computes a window rectangle covering one or two displays and the part of it that belongs to
 * each. The displays are first combined in global coordinates, then each is clipped to the union
 * and shifted to the window's origin. All zero stands for an absent area throughout.
 */
#include "UDialogDisplays.h"

#include <algorithm>

namespace {

int height(const Rect& r)
{
    return r.bottom - r.top;
}

// The rectangle clipped to the union; all zero when nothing of it is left.
Rect clipped(Rect r, const Rect& u)
{
    if (r.top > u.bottom || r.left > u.right || r.right < u.left || r.bottom < u.top)
        return Rect{0, 0, 0, 0};
    r.top = std::max(r.top, u.top);
    r.left = std::max(r.left, u.left);
    r.bottom = std::min(r.bottom, u.bottom);
    r.right = std::min(r.right, u.right);
    return r;
}

Rect relative(Rect r, const Rect& u)
{
    // An absent area must stay all zero; subtracting the origin would turn it into a displaced
    // rectangle.
    if (r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0)
        return r;
    r.top = int16_t(r.top - u.top);
    r.bottom = int16_t(r.bottom - u.top);
    r.left = int16_t(r.left - u.left);
    r.right = int16_t(r.right - u.left);
    return r;
}

} // namespace

TDialogDisplays DialogOverDisplays(const Rect& designed, const Rect* mainDisplay, const Rect& secondDisplay)
{
    TDialogDisplays d;
    if (!mainDisplay || !(mainDisplay->top < mainDisplay->bottom && mainDisplay->left < mainDisplay->right)) {
        d.bounds = designed;
        d.main = designed;
        return d;
    }
    Rect main = *mainDisplay, second = secondDisplay;
    // With a main display from 0 to 1080 and a second from 0 to 1200, the second is used from 0 to
    // 1080.
    if (height(second) > height(main)) {
        second.top = main.top;
        second.bottom = main.bottom;
    }
    if (IsEmptyDisplay(second)) {
        d.bounds = main;
        d.main = relative(main, main);
        return d;
    }
    const Rect u{main.top, std::min(main.left, second.left), std::max(main.bottom, second.bottom),
                 std::max(main.right, second.right)};
    d.bounds = u;
    d.second = relative(clipped(second, u), u);
    d.main = relative(clipped(main, u), u);
    return d;
}
