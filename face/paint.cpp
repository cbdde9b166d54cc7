// The painting steps of the tick. They paint incrementally: an ordinary second inverts the
// old second hand away and the new one in; a new minute paints the old hands over and draws
// marks and hands again over a face that is not cleared; a paint message clears it first.
// Device pixels; once the viewport is set the origin is the face centre, y downward.
#include "face/paint.h"

#include <algorithm>
#include <cmath>

#include "clock/state.h"
#include "face/dust.h"
#include "face/dust_cover.h"
#include "face/geometry.h"
#include "face/readouts.h"

namespace {

constexpr int ERASING_PEN_WIDTH = 2;
constexpr COLORREF INVERSION_COLOR = RGB(0, 0, 0);
constexpr COLORREF ICON_OUTER_FRAME = RGB(0, 0, 0);
constexpr COLORREF ICON_INNER_FRAME = RGB(0, 255, 255);

struct WorkingColors {
    COLORREF hand, background, dial, dial5, character;
};

// Only the low 8 bits of each stored component count.
COLORREF FromSlot(const ColorValue& v) { return RGB(v.red & 0xFF, v.green & 0xFF, v.blue & 0xFF); }

WorkingColors BuildWorkingColors() {
    const ColorValue* c = clockState.colors;
    return {FromSlot(c[COLOR_HAND]), FromSlot(c[COLOR_BACK]), FromSlot(c[COLOR_DIAL]), FromSlot(c[COLOR_DIAL5]),
            FromSlot(c[COLOR_CHAR])};
}

// Selects a new pen or brush and deletes the one it replaces.
template <class Object>
void Replace(HDC hdc, Object next) {
    DeleteObject(SelectObject(hdc, next));
}

void DrawHourHand(HDC hdc, int16_t index, bool small) {
    DrawHand(hdc, faceGeometry.points[index], small, HOUR_HAND_LENGTH, HOUR_HAND_WIDTH);
}
void DrawMinuteHand(HDC hdc, int16_t index, bool small) {
    DrawHand(hdc, faceGeometry.points[index], small, MINUTE_HAND_LENGTH, MINUTE_HAND_WIDTH);
}
void DrawSecondHand(HDC hdc, int16_t index) {
    DrawHand(hdc, faceGeometry.points[index], 1, SECOND_HAND_LENGTH, SECOND_HAND_WIDTH);
}

// The same hands drawn with a pen this wide, and what they cover noted for the dust.
void PaintHourHand(HDC hdc, int16_t index, bool small, int penWidth) {
    DrawHourHand(hdc, index, small);
    NoteHandDrawn(faceGeometry.points[index], small, HOUR_HAND_LENGTH, HOUR_HAND_WIDTH, penWidth);
}
void PaintMinuteHand(HDC hdc, int16_t index, bool small, int penWidth) {
    DrawMinuteHand(hdc, index, small);
    NoteHandDrawn(faceGeometry.points[index], small, MINUTE_HAND_LENGTH, MINUTE_HAND_WIDTH, penWidth);
}

// A box drawn with a pen or a brush, noted for the dust.
void PaintBox(HDC hdc, int left, int top, int right, int bottom) {
    Rectangle(hdc, left, top, right, bottom);
    NoteBoxDrawn({left, top, right, bottom});
}

// Text lines may reach a little past their extent (a slanted or bold face).
void NoteTextDrawn(const RECT& box) {
    if (IsRectEmpty(&box)) return;
    const int side = (box.bottom - box.top) / 2 + 2;
    NoteBoxDrawn({box.left - side, box.top - 2, box.right + side, box.bottom + 2});
}

// The old hands painted over with the erasing pen, drawn exactly as they were drawn.
void PaintOverOldHands(HDC hdc, bool small, int penWidth) {
    const ClockState& c = clockState;
    if (c.prevHourPos == -1) return;
    if (c.hourPos != c.prevHourPos) PaintHourHand(hdc, c.prevHourPos, small, penWidth);
    if (c.minute != c.prevMinute || c.hourPos != c.prevHourPos) PaintMinuteHand(hdc, c.prevMinute, small, penWidth);
    DrawSecondHand(hdc, c.prevSecond);
    NoteHandDrawn(faceGeometry.points[c.prevSecond], 1, SECOND_HAND_LENGTH, SECOND_HAND_WIDTH, penWidth);
}

// A readout box, widened to the line drawn in it last: a bold or long line can be wider
// than the box, and what it left outside would stay on the face.
void ClearBox(HDC hdc, RECT box, const RECT& lastLine) {
    UnionRect(&box, &box, &lastLine);
    PaintBox(hdc, box.left, box.top, box.right, box.bottom);
}

// The readout boxes, each cleared only when its value changed.
void ClearReadoutBoxes(HDC hdc) {
    const ClockState& c = clockState;
    if (c.dateStyle != 0 && (c.year != c.prevYear || c.month != c.prevMonth || c.day != c.prevDay)) {
        ClearBox(hdc, {-Scaled(DATE_BOX_HALF_WIDTH), -Scaled(BOX_OUTER_EDGE), Scaled(DATE_BOX_HALF_WIDTH),
                       -Scaled(BOX_INNER_EDGE)}, c.dateLineBox);
    }
    if (c.timeStyle != 0 && (c.hourPos != c.prevHourPos || c.minute != c.prevMinute)) {
        ClearBox(hdc, {-Scaled(TIME_BOX_HALF_WIDTH), Scaled(BOX_INNER_EDGE), Scaled(TIME_BOX_HALF_WIDTH),
                       Scaled(BOX_OUTER_EDGE)}, c.timeLineBox);
    }
}

// A minimised clock's icon area, cleared and framed black outside, cyan inside.
void DrawIconFrame(HDC hdc, int halfWidth, int halfHeight) {
    Replace(hdc, CreatePen(PS_SOLID, 1, ICON_OUTER_FRAME));
    PaintBox(hdc, -halfWidth, -halfHeight, halfWidth, halfHeight);
    Replace(hdc, CreatePen(PS_SOLID, 1, ICON_INNER_FRAME));
    Rectangle(hdc, 1 - halfWidth, 1 - halfHeight, halfWidth - 1, halfHeight - 1);
}

// A mark drawn again. Where nothing was drawn over it since the last pass of the dust, the
// face still shows it as drawn, with its specks: drawing it would only take those away for
// the dust to draw them back.
void PaintMark(HDC hdc, bool keepStanding, int left, int top, int right, int bottom) {
    if (keepStanding && !BoxDrawnOver({left, top, right, bottom})) return;
    PaintBox(hdc, left, top, right, bottom);
}

void DrawMinuteMarks(HDC hdc, bool keepStanding) {
    const int m = faceGeometry.minuteMarkHalf;
    for (int i = 0; i < FACE_POINTS; ++i) {
        if (i % 5 == 0) continue;
        const FacePoint p = faceGeometry.points[i];
        PaintMark(hdc, keepStanding, p.x - m, p.y - m, p.x + m, p.y + m);
    }
}

// The marks at 12, 3, 6 and 9 reach toward the centre and form the long bars. d is 1, or 0
// while minimised.
void DrawHourMarks(HDC hdc, int d, bool keepStanding) {
    const int L = faceGeometry.cardinalLength;
    const int T = faceGeometry.hourMarkHalf;
    for (int i = 0; i < FACE_POINTS; i += 5) {
        const int x = faceGeometry.points[i].x;
        const int y = faceGeometry.points[i].y;
        switch (i) {
        case 0: PaintMark(hdc, keepStanding, x - T, y - T, x + T + d, y + L); break;
        case 15: PaintMark(hdc, keepStanding, x - L, y - T, x + T + d, y + T + d); break;
        case 30: PaintMark(hdc, keepStanding, x - T, y - L, x + T + d, y + T + d); break;
        case 45: PaintMark(hdc, keepStanding, x - T, y - T, x + L, y + T + d); break;
        default: PaintMark(hdc, keepStanding, x - T, y - T, x + T + d, y + T + d); break;
        }
    }
}

// The face drawn again over what the last tick left.
void RedrawFace(const FacePaint& paint, const WorkingColors& colors, const TickGeometry& g) {
    const ClockState& c = clockState;
    const HDC hdc = paint.hdc;
    const bool small = g.smallFace;
    // Asked before anything is drawn: the face shows the last dust pass as it left it.
    const bool marksStand = !paint.isPaint && c.adjustMode == ADJUST_CLOSED && FaceHoldsLastDustPass();
    PaintOverOldHands(hdc, small, small ? g.w85 : ERASING_PEN_WIDTH);
    if (!small) ClearReadoutBoxes(hdc);
    const bool minimized = IsIconic(paint.hwnd);
    if (minimized) DrawIconFrame(hdc, paint.halfWidth, paint.halfHeight);
    Replace(hdc, CreatePen(PS_SOLID, 1, colors.dial));
    if (!small) {
        Replace(hdc, CreateSolidBrush(colors.dial));
        DrawMinuteMarks(hdc, marksStand);
    }
    Replace(hdc, CreateSolidBrush(colors.dial5));
    DrawHourMarks(hdc, minimized ? 0 : 1, marksStand);
    Replace(hdc, CreatePen(PS_SOLID, small ? g.w85 : 1, colors.hand));
    PaintHourHand(hdc, c.hourPos, small, small ? g.w85 : 1);
    Replace(hdc, CreatePen(PS_SOLID, small ? g.w60 : 1, colors.hand));
    PaintMinuteHand(hdc, c.minute, small, small ? g.w60 : 1);
    DrawFaceReadouts(paint.hwnd, hdc, paint.readoutColors, small);
    NoteTextDrawn(c.dateLineBox);
    NoteTextDrawn(c.timeLineBox);
}

}  // namespace

void InvertShownSecondHand(HDC hdc) {
    if (clockState.prevSecond < 0) return;
    HPEN previous = SelectObject(hdc, CreatePen(PS_SOLID, 1, INVERSION_COLOR));
    const int rop = SetROP2(hdc, R2_NOTXORPEN);
    DrawSecondHand(hdc, clockState.prevSecond);
    SetROP2(hdc, rop);
    DeleteObject(SelectObject(hdc, previous));
}

TickGeometry PrepareTickGeometry(int16_t clientWidth, int16_t clientHeight) {
    const int smaller = std::min<int>(clientWidth, clientHeight);
    faceGeometry.cardinalLength = static_cast<int16_t>(smaller / 7);
    faceGeometry.hourMarkHalf = static_cast<int16_t>(smaller / 100 + 1);
    faceGeometry.minuteMarkHalf = static_cast<int16_t>(smaller / 250 + 1);
    TickGeometry g;
    g.smallFace = clientWidth < SMALL_FACE_LIMIT || clientHeight < SMALL_FACE_LIMIT;
    g.w85 = static_cast<int16_t>(Scaled(SMALL_HOUR_PEN));
    g.w60 = static_cast<int16_t>(Scaled(SMALL_MINUTE_PEN));
    return g;
}

FacePaint PaintFace(HWND hwnd, int16_t clientWidth, int16_t clientHeight, bool isPaint, const TickGeometry& g) {
    ClockState& c = clockState;
    const bool small = g.smallFace;
    FacePaint paint;
    paint.hwnd = hwnd;
    paint.isPaint = isPaint;
    // The context: the paint message's, or the window's for a timer tick.
    HDC hdc = isPaint ? BeginPaint(hwnd, &paint.ps) : GetDC(hwnd);
    paint.hdc = hdc;
    const WorkingColors colors = BuildWorkingColors();
    paint.readoutColors = {colors.background, colors.character};
    // A full clear on a paint message and after a countdown's message was dismissed;
    // the class brush follows the face colour so that the platform's own erase matches.
    const bool fullRedraw = c.timerLeft == TIMER_STOPPED;
    // The minute of the local wall clock: a zone's offset may hold seconds.
    const bool minuteChanged = c.clockMinute != c.prevClockMinute;
    paint.redrawn = isPaint || fullRedraw || minuteChanged;
    // The background brush and the erasing pen, copy mode, for a face drawn again; an
    // ordinary second draws with the inversion pen alone.
    if (paint.redrawn) {
        paint.previousBrush = SelectObject(hdc, CreateSolidBrush(colors.background));
        paint.previousPen =
            SelectObject(hdc, CreatePen(PS_INSIDEFRAME, small ? g.w85 : ERASING_PEN_WIDTH, colors.background));
        SetROP2(hdc, R2_COPYPEN);
    }
    // The platform's erase or the clear below may take every speck away.
    if (isPaint || fullRedraw) NoteFaceCleared();
    if ((isPaint || fullRedraw) && c.adjustMode == ADJUST_CLOSED) {
        HBRUSH classBrush = CreateSolidBrush(colors.background);
        DeleteObject(HBRUSH(SetClassWord(hwnd, GCW_HBRBACKGROUND, classBrush.value)));
        Rectangle(hdc, 0, 0, clientWidth, clientHeight);
    }
    // An erased face, by the platform or by the clear above, shows no countdown readout any more.
    if ((isPaint && c.adjustMode != ADJUST_CHANGED) || ((isPaint || fullRedraw) && c.adjustMode == ADJUST_CLOSED)) {
        c.timerReadoutBox = RECT{};
    }
    // Origin at the face centre.
    paint.halfWidth = clientWidth / 2;
    paint.halfHeight = clientHeight / 2;
    SetViewportOrg(hdc, paint.halfWidth, paint.halfHeight);
    // The face again: old hands over, boxes, frame, marks, hands.
    if (paint.redrawn) RedrawFace(paint, colors, g);
    // The second hand by inversion: the old one out, the new one in.
    if (paint.redrawn) {
        Replace(hdc, CreatePen(PS_SOLID, 1, INVERSION_COLOR));
    } else {
        paint.previousPen = SelectObject(hdc, CreatePen(PS_SOLID, 1, INVERSION_COLOR));
    }
    SetROP2(hdc, R2_NOTXORPEN);
    if (c.second != c.prevSecond || paint.redrawn) {
        if (!paint.redrawn) DrawSecondHand(hdc, c.prevSecond);
        DrawSecondHand(hdc, c.second);
    }
    return paint;
}

void ReleaseFaceTools(FacePaint& paint) {
    DeleteObject(SelectObject(paint.hdc, paint.previousPen));
    if (paint.previousBrush) DeleteObject(SelectObject(paint.hdc, paint.previousBrush));
}

void PaintCountdownReadout(const FacePaint& paint) {
    const RECT cleared = clockState.timerReadoutBox;
    const bool shown = clockState.timerLeft <= TIMER_RUNNING_MAX && !IsIconic(paint.hwnd);
    DrawCountdownReadout(paint.hwnd, paint.hdc, paint.readoutColors, paint.halfWidth, paint.halfHeight);
    if (shown) {
        NoteTextDrawn(cleared);
        NoteTextDrawn(clockState.timerReadoutBox);
    }
}

void EndFacePaint(FacePaint& paint) {
    if (paint.isPaint) {
        EndPaint(paint.hwnd, &paint.ps);
    } else {
        ReleaseDC(paint.hwnd, paint.hdc);
    }
}
