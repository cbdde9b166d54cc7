// Rectangle arithmetic on RECTs: right and bottom exclusive, as everywhere in the layer.
#include "platform/geometry.h"
#include "platform/win16.h"

// Writes the four edges as given, with no ordering check, so left may end up beyond right.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

// A null rectangle counts as empty, and so does one without width: {5, 0, 5, 9} has right equal to
// left.
BOOL IsRectEmpty(const RECT* rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    // The result is built apart from dest, so dest may be the same rectangle as a or b.
    platform::Rect r = platform::Rect{a->left, a->top, a->right, a->bottom}.intersect(
        {b->left, b->top, b->right, b->bottom});
    *dest = {r.left, r.top, r.right, r.bottom};
    return !r.empty();
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    platform::Rect r = platform::Rect{a->left, a->top, a->right, a->bottom}.unite(
        {b->left, b->top, b->right, b->bottom});
    *dest = {r.left, r.top, r.right, r.bottom};
    return !r.empty();
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = {rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

// Both edges move, so the width changes by twice dx: left 10 and right 20 with dx 2 become 8 and
// 22. With dx -6 they cross to 16 and 14, which IsRectEmpty() reports as empty.
BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = {rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}
