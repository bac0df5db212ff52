// The main bar's modes: the hooks, who gets back what when the tray or the signature window
// returns them, the learning dialog, the writing window, the way of writing and the ways out.
#include "mode_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scv;

namespace {

using E = ModeEvent;
using A = ModeAction;

A Hooks(int on) {
  return {A::kAllHooks, on};
}

struct Step {
  ModeEvent event;
  ModeActions expected;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

std::string Describe(const ModeActions& actions) {
  std::string text;
  for (const A& a : actions) text += std::to_string(a.kind) + ":" + std::to_string(a.value) + " ";
  return text;
}

void Play(const Case& c, ModePolicy& mode) {
  SCOPED_TRACE(c.name);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const ModeActions got = mode.Handle(c.steps[i].event);
    EXPECT_EQ(got, c.steps[i].expected) << "step " << i << ": got " << Describe(got) << ", wanted "
                                        << Describe(c.steps[i].expected);
  }
}

}  // namespace

TEST(ModePolicy, EachEventGivesItsActions) {
  const Case cases[] = {
      {"created: the hot keys", {{{E::kCreated}, {{A::kKeyHooks, 1}}}}},
      {"splash ends on the writing window", {{{E::kSplashEnded, true}, {{A::kShowWriting}}}}},
      {"splash ends on screen writing", {{{E::kSplashEnded, false}, {Hooks(1)}}}},
      {"the way switched to the writing window",
       {{{E::kWritingWaySet, true}, {Hooks(0), {A::kOpenWriting}}}}},
      {"the way switched to the screen",
       {{{E::kWritingWaySet, false}, {{A::kHideWriting}, Hooks(1)}}}},
      {"the writing window opened from the menu",
       {{{E::kOpenWriting}, {Hooks(0), {A::kOpenWriting}}}}},
      {"the writing window gone: screen writing",
       {{{E::kWritingClosed}, {{A::kDropWriting}, Hooks(1)}}}},
      {"learning over screen writing",
       {{{E::kLearnOpening, false}, {Hooks(0)}}, {{E::kLearnClosed, false}, {Hooks(1)}}}},
      {"learning beside the writing window",
       {{{E::kLearnOpening, true}, {}}, {{E::kLearnClosed, true}, {}}}},
      {"the writing window closed while learning keeps the hooks off",
       {{{E::kLearnOpening, false}, {Hooks(0)}},
        {{E::kWritingClosed}, {{A::kDropWriting}}},
        {{E::kLearnClosed, false}, {Hooks(1)}}}},
      {"signature: opened, closing, gone, beside a writing window",
       {{{E::kSignatureWanted, true}, {Hooks(0), {A::kOpenSignature}}},
        {{E::kSignatureOpened, true}, {Hooks(1)}},
        {{E::kSignatureWanted, true}, {}},  // one at a time
        {{E::kSignatureClosing}, {Hooks(0)}},
        {{E::kSignatureClosed, true}, {Hooks(1), {A::kShowBoard}, {A::kRedockWriting}}},
        {{E::kSignatureClosed, true}, {}},  // said twice: once is done
        {{E::kSignatureClosing}, {}}}},
      {"signature over the writing window gives the hooks back off",
       {{{E::kSignatureWanted, false}, {Hooks(0), {A::kOpenSignature}}},
        {{E::kSignatureOpened, true}, {Hooks(1)}},
        {{E::kSignatureClosed, false}, {Hooks(0), {A::kShowBoard}}}}},
      {"a signature window that cannot be made",
       {{{E::kSignatureWanted, true}, {Hooks(0), {A::kOpenSignature}}},
        {{E::kSignatureOpened, false}, {Hooks(1)}},
        {{E::kSignatureClosed, true}, {}},
        {{E::kSignatureWanted, true}, {Hooks(0), {A::kOpenSignature}}}}},
      {"the way switched while signing waits for its closing",
       {{{E::kSignatureWanted, false}, {Hooks(0), {A::kOpenSignature}}},
        {{E::kSignatureOpened, true}, {Hooks(1)}},
        {{E::kWritingWaySet, false}, {{A::kHideWriting}}},
        {{E::kSignatureClosed, false}, {Hooks(1), {A::kShowBoard}}},
        {{E::kSignatureWanted, true}, {Hooks(0), {A::kOpenSignature}}},
        {{E::kSignatureOpened, true}, {Hooks(1)}},
        {{E::kWritingWaySet, true}, {Hooks(0), {A::kOpenWriting}}},
        {{E::kSignatureClosed, true}, {Hooks(0), {A::kShowBoard}, {A::kRedockWriting}}}}},
      {"to the tray and back",
       {{{E::kMinimise, true},
         {{A::kRememberTarget}, {A::kHideWordPopup}, Hooks(0), {A::kAddTrayIcon, 1}}},
        {{E::kTrayIconAdded, true}, {{A::kHideBar}}},
        {{E::kTaskbarCreated}, {{A::kAddTrayIcon, 0}}},
        {{E::kTrayRestore},
         {{A::kRemoveTrayIcon}, Hooks(1), {A::kShowBar}, {A::kShowBoard}, {A::kRefocusTarget}}},
        {{E::kTrayRestore}, {}},
        {{E::kTaskbarCreated}, {}}}},
      {"the system's restore while in the tray comes back from it",
       {{{E::kMinimise, false},
         {{A::kRememberTarget}, {A::kHideWordPopup}, Hooks(0), {A::kAddTrayIcon, 1}}},
        {{E::kTrayIconAdded, true}, {{A::kHideBar}}},
        {{E::kSysRestore},
         {{A::kRemoveTrayIcon}, Hooks(0), {A::kShowBar}, {A::kShowBoard}, {A::kRefocusTarget}}}}},
      {"no tray: an ordinary minimised window, restored as such",
       {{{E::kMinimise, true},
         {{A::kRememberTarget}, {A::kHideWordPopup}, Hooks(0), {A::kAddTrayIcon, 1}}},
        {{E::kTrayIconAdded, false}, {{A::kMinimiseBar}}},
        {{E::kTrayRestore}, {}},
        {{E::kSysRestore}, {Hooks(1), {A::kShowBoard}, {A::kShowWriting}}}}},
      // The ways out differ on purpose: only the exit command switches the hooks off; it and
      // the system's close request keep the bar's place; code 1 is the one way out with it.
      {"exit command", {{{E::kExitCommand}, {Hooks(0), {A::kSaveBarPosition}, {A::kQuit, 0}}}}},
      {"exit with code 1", {{{E::kExitCode1}, {{A::kQuit, 1}}}}},
      {"system menu close", {{{E::kSysClose}, {{A::kQuit, 0}}}}},
      {"close request", {{{E::kCloseRequest}, {{A::kSaveBarPosition}, {A::kQuit, 0}}}}},
      {"quit button", {{{E::kQuitButton}, {{A::kQuit, 0}}}}},
      {"leaving in the tray while signing",
       {{{E::kSignatureWanted, true}, {Hooks(0), {A::kOpenSignature}}},
        {{E::kSignatureOpened, true}, {Hooks(1)}},
        {{E::kMinimise, true},
         {{A::kRememberTarget}, {A::kHideWordPopup}, Hooks(0), {A::kAddTrayIcon, 1}}},
        {{E::kTrayIconAdded, true}, {{A::kHideBar}}},
        {{E::kLeaving}, {{A::kKeyHooks, 0}, {A::kRemoveTrayIcon}, {A::kCloseSignature}}},
        // The signature window's closing on the way out switches nothing back on.
        {{E::kSignatureClosing}, {Hooks(0)}},
        {{E::kSignatureClosed, false}, {Hooks(0), {A::kShowBoard}}}}},
      {"leaving plainly", {{{E::kLeaving}, {{A::kKeyHooks, 0}}}}},
  };
  for (const Case& c : cases) {
    ModePolicy mode;
    Play(c, mode);
  }
}

TEST(ModePolicy, TheStateItKeepsFollowsTheEvents) {
  ModePolicy mode;
  EXPECT_FALSE(mode.FixedWritingChosen());
  mode.Handle({E::kSplashEnded, true});
  EXPECT_TRUE(mode.FixedWritingChosen());
  mode.Handle({E::kWritingWaySet, false});
  EXPECT_FALSE(mode.FixedWritingChosen());
  mode.Handle({E::kLearnOpening, false});
  EXPECT_TRUE(mode.Learning());
  mode.Handle({E::kLearnClosed, false});
  EXPECT_FALSE(mode.Learning());
  mode.Handle({E::kSignatureWanted, true});
  EXPECT_TRUE(mode.Signing());
  mode.Handle({E::kSignatureOpened, true});
  mode.Handle({E::kSignatureClosed, false});
  EXPECT_FALSE(mode.Signing());
  mode.Handle({E::kMinimise, true});
  EXPECT_FALSE(mode.InTray()) << "in the tray only once the shell took the icon";
  mode.Handle({E::kTrayIconAdded, true});
  EXPECT_TRUE(mode.InTray());
  mode.Handle({E::kTrayRestore});
  EXPECT_FALSE(mode.InTray());
}

// Minimised to the tray while signing over the fixed writing window (its hooks off), restored,
// then the signature window closed. The tray keeps what was on when it was entered (the
// signature's hooks: on, so that the restored signature window writes again); the signature
// window gives back what was on before it opened (off: the writing window is the way of
// writing, and screen writing must not take the pen from it). With one saved state for both,
// the tray's "on" overwrote the signature's "off" and screen writing came on over the writing
// window.
TEST(ModePolicy, TheTrayAndTheSignatureWindowEachGiveBackTheirOwnHooks) {
  ModePolicy mode;
  const Case minimiseWhileSigning = {
      "minimise while signing, restore, close the signature window",
      {{{E::kSplashEnded, true}, {{A::kShowWriting}}},
       {{E::kSignatureWanted, false}, {Hooks(0), {A::kOpenSignature}}},
       {{E::kSignatureOpened, true}, {Hooks(1)}},
       {{E::kMinimise, true},
        {{A::kRememberTarget}, {A::kHideWordPopup}, Hooks(0), {A::kAddTrayIcon, 1}}},
       {{E::kTrayIconAdded, true}, {{A::kHideBar}}},
       {{E::kTrayRestore},
        {{A::kRemoveTrayIcon}, Hooks(1), {A::kShowBar}, {A::kShowBoard}, {A::kRefocusTarget}}},
       {{E::kSignatureClosing}, {Hooks(0)}},
       {{E::kSignatureClosed, true}, {Hooks(0), {A::kShowBoard}, {A::kRedockWriting}}}}};
  Play(minimiseWhileSigning, mode);
  // And the other way round: screen writing (on) before the signature, the tray entered with
  // the signature window already gone.
  ModePolicy other;
  const Case signThenTray = {
      "sign over screen writing, close, minimise, restore",
      {{{E::kSplashEnded, false}, {Hooks(1)}},
       {{E::kSignatureWanted, true}, {Hooks(0), {A::kOpenSignature}}},
       {{E::kSignatureOpened, true}, {Hooks(1)}},
       {{E::kSignatureClosed, false}, {Hooks(1), {A::kShowBoard}}},
       {{E::kMinimise, true},
        {{A::kRememberTarget}, {A::kHideWordPopup}, Hooks(0), {A::kAddTrayIcon, 1}}},
       {{E::kTrayIconAdded, true}, {{A::kHideBar}}},
       {{E::kTrayRestore},
        {{A::kRemoveTrayIcon}, Hooks(1), {A::kShowBar}, {A::kShowBoard}, {A::kRefocusTarget}}}}};
  Play(signThenTray, other);
}
