// The window layer's own rules: message order and paint synthesis, the key
// table following dequeued input, the clipped paint context, deferred
// destroys, the mouse capture and window metrics.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fake/fake_window.h"
#include "platform/window.h"

using namespace plat;

namespace {

// Each test drives one window through the window layer on a fake backend and checks what comes
// back. Messages posted to the queue reach the procedure through a peek and dispatch loop, while
// creation and destruction call it directly, and it logs each message here before the default
// handling. The fixture empties this log and the key table before it creates the window, so a
// test's log begins with that window's creation. What the backend was asked to do is read from the
// fake system's own lists.
std::vector<UINT> seen;
LRESULT Proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  seen.push_back(message);
  // Answering -1 to WM_CREATE makes the creation fail; the title is already set by then, so it can
  // select this case.
  if (message == WM_CREATE && w->title == "refuse") return -1;
  return DefWindowProc(w, message, wParam, lParam);
}

struct WindowFixture : ::testing::Test {
  ScopedFakeWindowSystem system;
  HWND w = nullptr;
  void SetUp() override {
    seen.clear();
    ResetKeyState();
    WNDCLASSEX cls;
    cls.lpfnWndProc = Proc;
    cls.lpszClassName = "test";
    RegisterClassEx(&cls);
    // The caption frame takes 3 left, right and below and 22 above, so 806 x 625 leaves a client
    // area of 800 x 600.
    w = CreateWindowEx(0, "test", "t", WS_CAPTION, 0, 0, 806, 625, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
  }
  // Removes and dispatches until the queue is empty and returns the messages in order. Dispatching
  // matters: a paint is offered again until its handling validates the window, so without it the
  // loop would not end. WM_QUIT is listed but not dispatched.
  std::vector<UINT> Drain() {
    std::vector<UINT> out;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      out.push_back(m.message);
      if (m.message == WM_QUIT) break;
      DispatchMessage(&m);
    }
    return out;
  }
};

TEST_F(WindowFixture, PaintComesWhenNothingElseIsQueuedAndOnlyOnce) {
  EXPECT_TRUE(Drain().empty());
  // Invalidated first, yet painted last: the paint is made up only once posted messages and input
  // have run out.
  InvalidateRect(w, nullptr, 0);
  PostMessage(w, WM_NULL, 0, 0);
  PostInputMessage(w, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_NULL, WM_KEYDOWN, WM_PAINT}));
  EXPECT_TRUE(Drain().empty());  // DefWindowProc validated it
  InvalidateRect(w, nullptr, 0);
  PostQuitMessage(3);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT{WM_QUIT});  // quit goes before the paint
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowFixture, KeyStateFollowsTheMessageBeingHandled) {
  PostInputMessage(w, WM_KEYDOWN, VK_RETURN, 0);
  PostInputMessage(w, WM_KEYUP, VK_RETURN, 0);
  // A negative state means the key is down; the lowest bit is the toggle.
  EXPECT_GE(GetKeyState(VK_RETURN), 0);  // not yet dequeued
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_LT(GetKeyState(VK_RETURN), 0);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_GE(GetKeyState(VK_RETURN), 0);
  EXPECT_EQ(GetKeyState(VK_RETURN) & 1, 1);  // one press flipped the toggle
  PostInputMessage(w, WM_RBUTTONDOWN, 0, 0);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
}

TEST_F(WindowFixture, PaintContextIsClippedToThePaintRect) {
  RECT r{700, 500, 900, 900};  // clipped to the client area
  InvalidateRect(w, &r, 0);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  EXPECT_EQ(ps.rcPaint, (RECT{700, 500, 800, 600}));
  void* bits = nullptr;
  HBITMAP src = CreateDIBSection32(800, 600, &bits);
  // The source fills the whole client area, so only the clip can keep pixels from changing.
  std::fill(src->pixels, src->pixels + 800 * 600, 0xFF112233u);
  HDC srcDc = CreateCompatibleDC(nullptr);
  SelectObject(srcDc, src);
  BitBlt(dc, 0, 0, 800, 600, srcDc, 0, 0, SRCCOPY);
  EndPaint(w, &ps);
  // Pixels are indexed y * 800 + x: the last one lies inside the clip, the next two one row above
  // it and one column left of it.
  EXPECT_EQ(w->picture.pixels[599 * 800 + 799], 0xFF112233u);
  EXPECT_EQ(w->picture.pixels[499 * 800 + 799], 0u);
  EXPECT_EQ(w->picture.pixels[599 * 800 + 699], 0u);
  EXPECT_EQ(system->presents, (std::vector<RECT>{{700, 500, 800, 600}}));
  DeleteDC(srcDc);
  DeleteObject(src);
}

TEST_F(WindowFixture, DestroyInsideADeferralRunsWhenItEnds) {
  {
    // While this lives, a destroy succeeds but is only noted: the handle stays valid and
    // WM_DESTROY waits for the closing brace.
    DestroyDeferral hold(w);
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(IsDestroyPending(w));
    EXPECT_EQ(seen.back(), UINT{WM_CREATE});
  }
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(seen.back(), UINT{WM_DESTROY});
  EXPECT_FALSE(DestroyWindow(w));
}

TEST_F(WindowFixture, TheMouseCaptureGoesToOneLiveWindowAndEndsWithIt) {
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(ReleaseCapture());  // nothing held: nothing to tell the backend
  EXPECT_EQ(SetCapture(w), nullptr);
  EXPECT_EQ(SetCapture(w), w);  // already held: told once
  EXPECT_EQ(GetCapture(), w);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(w);
  DestroyWindow(w);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetCapture(w), nullptr) << "a destroyed window cannot take it";
  EXPECT_EQ(GetCapture(), nullptr);
  // Only real changes reach the backend: take, release, take, then the release made by the
  // destroy.
  EXPECT_EQ(system->captures, (std::vector<bool>{true, false, true, false}));
}

TEST_F(WindowFixture, CreationRefusedByTheProcedureGivesNull) {
  HWND refused = CreateWindowEx(0, "test", "refuse", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(seen.back(), UINT{WM_DESTROY});
  EXPECT_EQ(CreateWindowEx(0, "unknown", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowFixture, MetricsComeFromTheFrameAndTheScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);  // top 22 less side 3
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  RECT r{0, 0, 800, 600};
  AdjustWindowRect(&r, WS_CAPTION | WS_SYSMENU, 0);
  EXPECT_EQ(r, (RECT{-3, -22, 803, 603}));
  RECT p{0, 0, 800, 600};
  AdjustWindowRect(&p, WS_POPUP, 0);
  EXPECT_EQ(p, (RECT{0, 0, 800, 600}));
}

TEST_F(WindowFixture, FindWindowLooksHereThenAtTheLockHolder) {
  EXPECT_EQ(FindWindow("test", "t"), w);
  EXPECT_EQ(FindWindow("other", "x"), nullptr);
  system->AddOtherInstance("other");
  // The lookup that gave null now yields a window marked remote; raising it is recorded apart from
  // raising the local one, which goes by its title.
  HWND remote = FindWindow("other", "x");
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(remote->remote);
  EXPECT_TRUE(SetForegroundWindow(remote));
  EXPECT_TRUE(SetForegroundWindow(w));
  EXPECT_EQ(system->raises, (std::vector<std::string>{"other:other", "t"}));
}

}  // namespace
