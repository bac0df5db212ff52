// The send queue: runs of characters are pasted, key units pressed alone, in order.
#include "results/send_queue.h"

#include <gtest/gtest.h>

#include <string>

using scv::SendQueue;
using scv::SendStep;

namespace {
std::string Drain(SendQueue& q) {
  // One letter per tick: P(run) or K(vk).
  std::string ticks;
  while (!q.Empty()) {
    const SendStep step = q.Next();
    if (step.kind == SendStep::kKey)
      ticks += "K" + std::to_string(step.virtualKey) + " ";
    else if (step.kind == SendStep::kPaste)
      ticks += "P" + step.run + " ";
    else
      return ticks + "stuck";
    q.Consume(step);
  }
  return ticks;
}
}  // namespace

TEST(SendQueue, RunsStopAtKeyUnitsAndKeysGoAlone) {
  const struct {
    std::string text, ticks;
  } cases[] = {
      {"中国\x0D\x1C人", "P中国 K13 P人 "},  // two characters, Enter, one: three ticks
      {"\x08\x0E中", "K8 P中 "},             // a candidate pick: Backspace, then the candidate
      {"a b 中", "Pab中 "},                  // single-byte characters lose their blank
      {"\x0D\x1C\x0D\x1C", "K13 K13 "},
  };
  for (const auto& c : cases) {
    SendQueue q;
    ASSERT_TRUE(q.Append(c.text.c_str()));
    EXPECT_EQ(Drain(q), c.ticks) << c.text;
  }
}

TEST(SendQueue, ATextThatDoesNotFitBesideTheQueueIsNotQueued) {
  SendQueue q;
  const std::string half(600, 'x');
  EXPECT_TRUE(q.Append(half.c_str()));
  EXPECT_FALSE(q.Append(half.c_str()));
  EXPECT_EQ(q.Bytes().size(), 600u);
  EXPECT_TRUE(q.Append(std::string(400, 'y').c_str()));  // exactly 1000
  EXPECT_FALSE(q.Append("zz"));
}
