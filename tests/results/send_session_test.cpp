// The send session on a fake desktop: what reaches the clipboard, the keys and the speech echo
// tick by tick, and what accepting a character asks of the windows.
#include "send_session.h"

#include <gtest/gtest.h>

#include <string>

#include "board_rules.h"

using scv::Accepted;
using scv::AcceptFrom;
using scv::SendSession;

namespace {

// Every port call in one log, a word each: what the target would see happen.
struct FakeDesktop : scv::SendClock, scv::SendClipboard, scv::SendShell {
  uint32_t now = 999;
  int heldOpens = 0;        // opens that fail first (another program holds the clipboard)
  bool owned = true;        // nobody else has put anything on it
  bool userHasText = true;  // the user's text on the clipboard
  std::wstring onClipboard = L"mine";
  bool target = true, inFront = true;
  std::string log;

  uint32_t Now() override { return now; }
  bool Open() override {
    if (heldOpens > 0) {
      --heldOpens;
      log += "held ";
      return false;
    }
    log += "open ";
    return true;
  }
  void Close() override { log += "close "; }
  bool Owned() override { return owned; }
  bool ReadText(std::wstring& text) override {
    if (!userHasText) return false;
    text = onClipboard;
    return true;
  }
  bool Offer() override {
    log += "offer ";
    return true;
  }
  void Put(const std::wstring* text) override {
    log += text ? "put(" + std::string(text->begin(), text->end()) + ") " : "put() ";
  }
  void Render(const std::string& run) override { log += "render(" + run + ") "; }
  bool FindTarget() override { return target; }
  bool TargetInFront() override { return inFront; }
  void BringTargetBack() override { log += "front "; }
  void PressKey(unsigned char vk) override { log += "key" + std::to_string(vk) + " "; }
  void PressPaste() override { log += "ctrl+v "; }
  void Echo(const std::string& bytes) override { log += "echo(" + bytes + ") "; }
  void Beep() override { log += "beep "; }
  void OfferWords(const std::string& unit) override { log += "words(" + unit + ") "; }

  // The log since the last call.
  std::string Take() {
    std::string s;
    s.swap(log);
    return s;
  }
};

class Sending : public ::testing::Test {
 protected:
  FakeDesktop d;
  SendSession s{d, d, d};
  // One tick of the send timer, `ms` after the last.
  std::string Tick(uint32_t ms = 20) {
    d.now += ms;
    s.Tick();
    return d.Take();
  }
  std::string Paste() {
    s.RenderRequested();
    return d.Take();
  }
};

TEST_F(Sending, ARunIsOfferedTakenAndTheUsersTextGoesBack) {
  ASSERT_TRUE(s.Send("中国"));
  EXPECT_TRUE(s.Running());
  EXPECT_EQ(Tick(), "open offer close ctrl+v ");
  // Echoed once the target has really taken it, not when it was offered.
  EXPECT_EQ(Paste(), "echo(中国) render(中国) ");
  EXPECT_FALSE(s.Sending());
  EXPECT_EQ(Tick(), "open put(mine) close ");
  EXPECT_FALSE(s.Running());
  // A second request finds nothing offered.
  EXPECT_EQ(Paste(), "");
}

TEST_F(Sending, WhatTheClipboardHeldGoesBackAsItWas) {
  d.userHasText = false;  // the clipboard held no text: it is left empty
  s.Send("中");
  EXPECT_EQ(Tick(), "open offer close ctrl+v ");
  Paste();
  EXPECT_EQ(Tick(), "open put() close ");
  // Another program put something there meanwhile: that stays.
  d.userHasText = true;
  s.Send("国");
  Tick();
  Paste();
  d.owned = false;
  EXPECT_EQ(Tick(), "");
  EXPECT_FALSE(s.Running());
  // The next paste keeps the clipboard's text of then.
  d.owned = true;
  d.onClipboard = L"theirs";
  s.Send("人");
  Tick();
  Paste();
  EXPECT_EQ(Tick(), "open put(theirs) close ");
}

TEST_F(Sending, ARunTheTargetNeverTakesIsGivenUpWithABeepAfterTwoSeconds) {
  s.Send("中\x0D\x1C国");
  EXPECT_EQ(Tick(), "open offer close ctrl+v ");
  // The Enter follows the paste keys already pressed; the next run would replace the one still
  // offered, and waits.
  EXPECT_EQ(Tick(), "echo(\r) key13 ");
  EXPECT_EQ(Tick(1000), "");
  EXPECT_EQ(Tick(979), "");
  EXPECT_EQ(Tick(1), "beep open offer close ctrl+v ");
  EXPECT_EQ(Paste(), "echo(国) render(国) ");
  EXPECT_EQ(Tick(), "open put(mine) close ");
}

TEST_F(Sending, WhileAnotherProgramHoldsTheClipboardEveryTickTriesAgain) {
  d.heldOpens = 2;
  s.Send("中");
  EXPECT_EQ(Tick(), "held ");
  EXPECT_EQ(Tick(), "held ");
  EXPECT_EQ(Tick(), "open offer close ctrl+v ");
  EXPECT_EQ(Paste(), "echo(中) render(中) ");
  // Putting the user's text back waits for the clipboard too.
  d.heldOpens = 1;
  EXPECT_EQ(Tick(), "held ");
  EXPECT_TRUE(s.Running());
  EXPECT_EQ(Tick(), "open put(mine) close ");
  EXPECT_FALSE(s.Running());
}

TEST_F(Sending, WithNoApplicationInFrontTheTextWaitsAndTheTimerStopsAfterTwoSeconds) {
  d.inFront = false;
  s.Send("中");
  EXPECT_EQ(Tick(), "front ");
  EXPECT_EQ(Tick(1990), "front ");
  EXPECT_TRUE(s.Running());
  EXPECT_EQ(Tick(10), "front ");
  EXPECT_FALSE(s.Running());
  EXPECT_TRUE(s.Sending());  // waiting, not lost
  // The next character takes it along.
  d.inFront = true;
  ASSERT_TRUE(s.Send("国"));
  EXPECT_EQ(Tick(), "open offer close ctrl+v ");
  EXPECT_EQ(Paste(), "echo(中国) render(中国) ");
}

TEST_F(Sending, WithoutATargetTextIsQueuedWithABeep) {
  d.target = false;
  EXPECT_FALSE(s.Send("中"));
  EXPECT_EQ(d.Take(), "beep ");
  EXPECT_FALSE(s.Running());
  EXPECT_TRUE(s.Sending());
}

// A text the queue has no room for is not sent: the user hears so, and nothing follows it as if
// it had gone out.
TEST_F(Sending, ATextTheQueueCannotHoldIsRefusedWithABeep) {
  d.inFront = false;
  ASSERT_TRUE(s.Send(std::string(999, 'x')));
  EXPECT_EQ(d.Take(), "");
  const Accepted a = s.Accept("中", AcceptFrom::kRecognised, true);
  EXPECT_FALSE(a.sent);
  EXPECT_FALSE(a.showCandidates);
  EXPECT_FALSE(a.learn);
  EXPECT_EQ(d.Take(), "beep ");
  EXPECT_TRUE(s.Running());  // what is queued still goes
}

TEST_F(Sending, GoingAwayLeavesARunNotYetTakenOnTheClipboardUnechoed) {
  s.Leaving();
  EXPECT_EQ(d.Take(), "");
  s.Send("中");
  Tick();
  s.Leaving();
  EXPECT_EQ(d.Take(), "open render(中) close ");
}

TEST_F(Sending, TheWordPopupFollowsTheLastCharacterOnceItHasBeenTaken) {
  Accepted a = s.Accept("中国", AcceptFrom::kRecognised, false);
  ASSERT_TRUE(a.sent);
  EXPECT_EQ(Tick(), "open offer close ctrl+v ");
  EXPECT_EQ(Tick(), "");  // the target waits for our answer first
  Paste();
  EXPECT_EQ(Tick(), "open put(mine) close words(中) ");
  // A key unit offers no words, and a picked candidate's are offered in place of the last.
  s.Accept("\x0D\x1C", AcceptFrom::kTyped, false);
  EXPECT_EQ(Tick(), "echo(\r) key13 ");
  EXPECT_EQ(Tick(), "");
  s.Accept("中", AcceptFrom::kRecognised, false);
  s.Pick(scv::UnitCode("丌"));
  EXPECT_EQ(Tick(), "open offer close ctrl+v ");
  Paste();
  EXPECT_EQ(Tick(), "echo(\b) key8 ");
  EXPECT_EQ(Tick(), "open offer close ctrl+v ");
  Paste();
  EXPECT_EQ(Tick(), "open put(mine) close words(丌) ");
}

TEST_F(Sending, AcceptingACharacter) {
  const unsigned zhong = scv::UnitCode("中"), guo = scv::UnitCode("国"),
                 enter = scv::UnitCode("\x0D\x1C");
  const struct {
    const char* name;
    const char* set;
    AcceptFrom from;
    bool follow, target;
    // what the windows are asked to do
    bool sent, learn;
    unsigned first, second;
    const char* candidates;
    const char* context;
    bool associate, disableAgain;
  } cases[] = {
      {"recognised", "国中人", AcceptFrom::kRecognised, false, true,  //
       true, false, 0, 0, "国中人", "国", true, true},
      {"recognised, learning pairs", "国中人", AcceptFrom::kRecognised, true, true,  //
       true, true, zhong, guo, "国中人", "国", true, true},
      {"typed: learned alone", "国", AcceptFrom::kTyped, false, true,  //
       true, true, 0, guo, "国", "国", true, true},
      {"typed, learning pairs", "国", AcceptFrom::kTyped, true, true,  //
       true, true, zhong, guo, "国", "国", true, true},
      {"typed without a target: learned all the same", "国", AcceptFrom::kTyped, false, false,
       false, true, 0, guo, nullptr, nullptr, false, true},
      {"recognised without a target", "国", AcceptFrom::kRecognised, true, false,  //
       false, false, 0, 0, nullptr, nullptr, false, true},
      {"second answer: nothing learned", "国", AcceptFrom::kReplacement, true, true,  //
       true, false, 0, 0, "国", "国", true, false},
      {"Enter: no candidates", "\x0D\x1C", AcceptFrom::kTyped, true, true,  //
       true, true, zhong, enter, "", "\x0D\x1C", true, true},
      {"a lone byte is no unit", "a", AcceptFrom::kTyped, false, true,  //
       false, false, 0, 0, nullptr, nullptr, false, false},
      {"the candidate bar is given 20 bytes", "a b c d e f g h i j k l ", AcceptFrom::kRecognised,
       false, true, true, false, 0, 0, "a b c d e f g h i j ", "a ", true, true},
  };
  for (const auto& c : cases) {
    FakeDesktop desk;
    SendSession session(desk, desk, desk);
    session.Accept("中", AcceptFrom::kRecognised, true);  // the character before
    desk.target = c.target;
    const Accepted a = session.Accept(c.set, c.from, c.follow);
    EXPECT_EQ(a.sent, c.sent) << c.name;
    EXPECT_EQ(a.learn, c.learn) << c.name;
    if (c.learn) {
      EXPECT_EQ(a.first, c.first) << c.name;
      EXPECT_EQ(a.second, c.second) << c.name;
    }
    EXPECT_EQ(a.showCandidates, c.candidates != nullptr) << c.name;
    if (c.candidates) {
      EXPECT_EQ(a.candidates, c.candidates) << c.name;
    }
    EXPECT_EQ(a.passContext, c.context != nullptr) << c.name;
    if (c.context) {
      EXPECT_EQ(a.context, c.context) << c.name;
    }
    EXPECT_EQ(a.associate, c.associate) << c.name;
    if (c.associate) {
      EXPECT_EQ(a.code, scv::UnitCode(c.set)) << c.name;
    }
    EXPECT_EQ(a.disableAgain, c.disableAgain) << c.name;
  }
}

TEST_F(Sending, APickedCandidateReplacesTheCharacterAndEndsTheNextPair) {
  const unsigned ji = scv::UnitCode("丌");
  const Accepted pick = s.Pick(ji);
  EXPECT_TRUE(pick.sent);
  EXPECT_FALSE(pick.learn);
  EXPECT_TRUE(pick.associate);
  EXPECT_EQ(pick.code, ji);
  EXPECT_EQ(pick.context, "丌");
  EXPECT_FALSE(pick.showCandidates);
  EXPECT_FALSE(pick.disableAgain);
  const Accepted next = s.Accept("人", AcceptFrom::kRecognised, true);
  EXPECT_TRUE(next.learn);
  EXPECT_EQ(next.first, ji);
  EXPECT_EQ(next.second, scv::UnitCode("人"));
}

}  // namespace
