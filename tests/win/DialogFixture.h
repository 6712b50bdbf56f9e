#pragma once
// What the window-system tests start from: the window system on a headless
// host, the program's resources, and one dialog made from a template of the
// program's, destroyed again after the test with any second window it made.

#include <gtest/gtest.h>

#include "platform/host/headless/HeadlessHost.h"
#include "platform/win/WinApi.h"
#include "res/Resources.h"

class DialogFixture : public ::testing::Test {
 public:
  HWND Item(int id) const { return GetDlgItem(dialog, id); }

  host::HeadlessHost host;
  HWND dialog = nullptr;
  HWND other = nullptr;  // a second window a test may open

 protected:
  explicit DialogFixture(UINT templateId) : m_templateId(templateId) {}

  void SetUp() override {
    base::RegisterResources(&VuskResources());
    win::InitWindowSystem(&host);
    dialog =
        CreateDialogIndirectParamA(base::FindDialogTemplate(m_templateId), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    Drain();
  }
  void TearDown() override {
    for (HWND w : {other, dialog})
      if (w && IsWindow(w)) DestroyWindow(w);
    Drain();
    win::InitWindowSystem(nullptr);
  }
  // Handles what is queued, repaints included (a repaint is asked for
  // until a window procedure has painted).
  static void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

 private:
  UINT m_templateId;
};
