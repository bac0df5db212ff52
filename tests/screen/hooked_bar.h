// The fixture of the screen tests: the main bar as the running program has it, receiving the
// hook library's records for real pointer input, beside a foreign editor the user works in.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app_settings.h"
#include "bar/main_bar.h"
#include "profile.h"
#include "foreign_editor.h"
#include "real_input.h"
#include "systap32.h"
#include "writing/ink_store.h"

class HookedBar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.ok());
    ASSERT_TRUE(editor.frame);
    settings = std::make_unique<scv::CAppSettings>(profile, scv::Rect{0, 0, 1024, 768},
                                                   std::vector<std::string>(7));
    settings->initX = 600;
    settings->initY = 40;
    bar = std::make_unique<scv::CMainBar>(*settings, store, LoadIcon(nullptr, IDI_APPLICATION));
    ASSERT_TRUE(bar->Create());
    ShowWindow(*bar, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(SetMessageWindow(*bar));
    ASSERT_TRUE(SetHook(TAP_HOOK_SET_ALL, 1));
    ASSERT_TRUE(input.MoveTo(1000, 740));
  }
  void TearDown() override {
    SetHook(TAP_HOOK_SET_ALL, 0);
    SetMessageWindow(nullptr);
    bar.reset();
  }

  // The hook library's hooks go in before the pointer helper's own, as in the running program
  // (the hooks are on before any test input): the helper's hook then sees every event first,
  // the swallowed ones too.
  bool hooked = SetHook(TAP_HOOK_SET_ALL, 1) != FALSE;
  scvtest::RealInput input;
  scvtest::ForeignEditor editor;
  scv::MemoryProfile profile;
  std::unique_ptr<scv::CAppSettings> settings;
  scv::CInkStore store;
  std::unique_ptr<scv::CMainBar> bar;
};
