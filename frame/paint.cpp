#include "frame/paint.h"

#include <cstdint>

#include "frame/engine_calls.h"
#include "graphics/image.h"
#include "platform/window.h"
#include "script/script_engine.h"

namespace {

constexpr int kRows = 600;

struct Copy {
  plat::HDC dst, src;
  int l, t, w, h;
  // Every copy is clipped to the source picture and to the paint rectangle by
  // the device contexts, so a shift never reads or writes outside either.
  void Whole(int x, int y) const { plat::BitBlt(dst, x, y, w, h, src, l, t, plat::SRCCOPY); }
  void Row(int x, int y, int sy) const { plat::BitBlt(dst, x, y, w, 1, src, l, sy, plat::SRCCOPY); }
};

void PaintShaken(const Copy& c, ScriptEngine& e) {
  const FrameEngineCalls& calls = EngineCalls();
  auto offset = [&](int row) { return static_cast<int>(calls.shakeOffset(e, row)); };
  switch (e.shakeKind) {
    case 0: c.Whole(c.l + offset(0), c.t); return;
    case 1: c.Whole(c.l, c.t + offset(0)); return;
    case 2:
    case 3:
    case 4:
    case 5: {
      int o = offset(0);
      // Kinds 2 and 3 go right-down in phase 1 and left-down in phase 2;
      // kinds 4 and 5 the other way round.
      bool rightward = (e.shakePhase == 2) == (e.shakeKind >= 4);
      c.Whole(rightward ? c.l + o : c.l - o, c.t + o);
      return;
    }
    case 6:
      for (int y = 0; y < kRows; ++y) c.Row(c.l + offset(y), y, y);
      return;
    case 7:
      for (int y = 0; y < kRows; ++y) {
        int sy = y + offset(y);
        if (sy >= 0 && sy < kRows) c.Row(c.l, y, sy);  // rows from outside the picture stay as they were
      }
      return;
    default:
      // Kind 10 (a rotation drawn by the scene itself) and the kinds that have
      // no shift of their own show the picture unshifted.
      c.Whole(c.l, c.t);
      return;
  }
}

}  // namespace

void PaintWindow(plat::HWND window) {
  plat::PAINTSTRUCT ps;
  plat::HDC dc = plat::BeginPaint(window, &ps);
  Image* back = BackBuffer();
  if (dc && back && back->GetDC()) {
    const plat::RECT& r = ps.rcPaint;
    Copy c{dc, back->GetDC(), r.left, r.top, r.right - r.left, r.bottom - r.top};
    if (gEngine && gEngine->shakeOn) {
      PaintShaken(c, *gEngine);
    } else {
      c.Whole(c.l, c.t);
    }
  }
  plat::EndPaint(window, &ps);
}
