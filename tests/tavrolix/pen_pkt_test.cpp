// The tablet's data path: byte assembly, the packet ring, mapping, the jitter filter, the rate
// window and the events one tick sends (the withheld press, the right-button switch).
#include "pen_pkt.h"

#include <gtest/gtest.h>

#include <vector>

namespace tvx {
namespace {

std::vector<uint8_t> Wire(uint8_t status, int x, int y) {
  return {status, static_cast<uint8_t>(x & 0x7F), static_cast<uint8_t>(x >> 7),
          static_cast<uint8_t>(y & 0x7F), static_cast<uint8_t>(y >> 7)};
}

// Feeds a byte stream; returns the packets it completed.
std::vector<PenPacket> Assemble(const std::vector<uint8_t>& stream) {
  PenPacket p{};
  std::vector<PenPacket> out;
  for (uint8_t b : stream) {
    FeedPacketByte(b, p);
    if (p.ready) out.push_back(p);
  }
  return out;
}

std::vector<uint8_t> Cat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(FeedPacketByte, AssemblesFromSyncBytesOnly) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    std::vector<PenPoint> points;  // of the completed packets
  };
  const std::vector<Case> cases = {
      {"whole packet", Wire(0x98, 1234, 2345), {{1234, 2345}}},
      {"every sync value", Cat({Wire(0x9F, 1, 2), Wire(0x9B, 3, 4)}), {{1, 2}, {3, 4}}},
      // The stream starts inside a packet: nothing until the first sync byte.
      {"mid-packet start", Cat({{0x12, 0x05, 0x7F}, Wire(0x99, 700, 800)}), {{700, 800}}},
      {"0x8F abandons", Cat({{0x98, 0x10, 0x8F, 0x20, 0x01}, Wire(0x98, 5, 6)}), {{5, 6}}},
      {"0xFF abandons", Cat({{0x98, 0x10, 0x01, 0xFF, 0x02}, Wire(0x98, 7, 8)}), {{7, 8}}},
      {"0xA0 is no sync", Cat({{0xA0, 1, 2, 3, 4}, Wire(0x9C, 9, 10)}), {{9, 10}}},
      // A sync byte after three bytes restarts with itself; the three are lost.
      {"early sync", Cat({{0x98, 0x11, 0x22}, Wire(0x9A, 300, 400)}), {{300, 400}}},
      {"largest point", Wire(0x98, 16383, 16383), {{16383, 16383}}},
  };
  for (const Case& c : cases) {
    const std::vector<PenPacket> got = Assemble(c.stream);
    ASSERT_EQ(got.size(), c.points.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(DecodePenPoint(got[i]).x, c.points[i].x) << c.what;
      EXPECT_EQ(DecodePenPoint(got[i]).y, c.points[i].y) << c.what;
    }
  }
  EXPECT_EQ(Assemble(Wire(0x9A, 1, 1))[0].bytes[0], 0x9A);
}

TEST(PacketQueue, DeliversInOrderAndDropsTheBacklogWhenTheWriterWraps) {
  PacketQueue q;
  EXPECT_FALSE(q.TakePacket().ready);  // empty
  PenPacket p{};
  for (int i = 0; i < 3; ++i) {
    p.bytes[1] = i;
    q.QueuePacket(p);
  }
  for (int i = 0; i < 3; ++i) {
    const PenPacket got = q.TakePacket();
    ASSERT_TRUE(got.ready);
    EXPECT_EQ(got.bytes[1], i);
  }
  EXPECT_FALSE(q.TakePacket().ready);
  EXPECT_EQ(q.ReadIndex(), 3);

  // 38 packets fill slots 3..40 and the writer wraps to 0 while the reader waits at 3: the
  // next packet finds read > write, drops them all and is then the only one waiting.
  for (int i = 0; i < 38; ++i) {
    p.bytes[1] = 100 + i;
    q.QueuePacket(p);
  }
  EXPECT_EQ(q.WriteIndex(), 0);
  p.bytes[1] = 999;
  q.QueuePacket(p);
  EXPECT_EQ(q.WriteIndex(), 4);
  const PenPacket got = q.TakePacket();
  ASSERT_TRUE(got.ready);
  EXPECT_EQ(got.bytes[1], 999);
  EXPECT_FALSE(q.TakePacket().ready);
}

TEST(Mapping, CornersAndMiddle) {
  struct Case {
    PenPoint tablet, absolute;
  };
  for (const Case& c : std::vector<Case>{{{0, 0}, {0, 65535}},
                                         {{3000, 3000}, {65535, 0}},
                                         {{1500, 1500}, {32767, 32767}},
                                         // Outside the active range nothing is clamped.
                                         {{3100, 3100}, {67719, -2184}}}) {
    const PenPoint a = MapToAbsolute(c.tablet);
    EXPECT_EQ(a.x, c.absolute.x) << c.tablet.x;
    EXPECT_EQ(a.y, c.absolute.y) << c.tablet.y;
  }
}

TEST(ButtonTransitions, PressesAndReleasesOfBothButtons) {
  EXPECT_EQ(ButtonTransitions(0x99, 0), kEventLeftDown);  // first packet with the tip down
  EXPECT_EQ(ButtonTransitions(0x99, 0x99), 0u);
  EXPECT_EQ(ButtonTransitions(0x98, 0x99), kEventLeftUp);
  EXPECT_EQ(ButtonTransitions(0x9A, 0x99), kEventRightDown | kEventLeftUp);
  EXPECT_EQ(ButtonTransitions(0x98, 0x9B), kEventLeftUp | kEventRightUp);
  EXPECT_EQ(ButtonTransitions(0x9C, 0x98), 0u);  // bit 2 means nothing
}

TEST(TrembleFilter, WorkedExamplesAndBands) {
  struct Case {
    int32_t raw, prev, last, threshold, out;
  };
  for (const Case& c : std::vector<Case>{
           {1020, 1010, 1000, 40, 1000},  // move 10, |d| 20 < 40: held
           {1060, 1035, 1000, 40, 1030},  // move 25, d -60: halved
           {1060, 1050, 1000, 40, 1020},  // move 10, d -60: a third (-60/3)
           {1001, 1000, 1045, 40, 1031},  // move 1, d 44: 1045 - 14
           {1100, 1070, 1000, 40, 1100},  // move 30: raw passes
           {1005, 1000, 1000, 0, 1001},   // threshold 0: still shortened (d -5, -5/3 = -1)
           {995, 1000, 1000, 0, 999},     // d 5: 5/3 = 1
           {1024, 1000, 1000, 0, 1012},   // move 24: half of d -24
       }) {
    EXPECT_EQ(FilterTrembleAxis(c.raw, c.prev, c.last, c.threshold), c.out)
        << c.raw << " " << c.prev << " " << c.last << " " << c.threshold;
  }
}

TEST(TrembleFilter, ThresholdFromTheRate) {
  const int32_t expected[] = {40, 40, 40, 40, 40, 40, 20, 20, 8, 8, 0, 0, 0};
  for (int n = 0; n <= 12; ++n) EXPECT_EQ(ThresholdForPacketCount(n), expected[n]) << n;
}

// A path with both switches, fed packet by packet, one tick per packet.
class PathTest : public ::testing::Test {
 protected:
  PenSwitches switches;
  PenPath path{switches};
  uint32_t now = 1000;

  void Send(uint8_t status, int x, int y) {
    const std::vector<uint8_t> w = Wire(status, x, y);
    path.ReceiveData(w.data(), w.size());
  }
  TickEvents Tick(uint32_t step = 11) {
    now += step;
    return path.HandlePenTick(now);
  }
  TickEvents Packet(uint8_t status, int x = 1500, int y = 1500) {
    Send(status, x, y);
    return Tick();
  }
};

constexpr uint32_t kMoveAbs = kEventMove | kEventAbsolute;

TEST_F(PathTest, TapPressIsSentWithTheReleasePacket) {
  TickEvents e = Packet(0x99, 1000, 1000);  // tip down: move only
  ASSERT_EQ(e.count, 1);
  EXPECT_EQ(e.events[0].flags, kMoveAbs);
  EXPECT_EQ(e.events[0].x, 1000 * 65535 / 3000);
  e = Packet(0x98, 1200, 900);  // tip up at once: press then release, both here
  ASSERT_EQ(e.count, 2);
  EXPECT_EQ(e.events[0].flags, kMoveAbs | kEventLeftDown);
  EXPECT_EQ(e.events[1].flags, kMoveAbs | kEventLeftUp);
  for (const MouseEvent& m : e.events) {
    EXPECT_EQ(m.x, 1200 * 65535 / 3000);
    EXPECT_EQ(m.y, (3000 - 900) * 65535 / 3000);
  }
}

TEST_F(PathTest, HeldTipPressesWithTheNextPacketOnly) {
  EXPECT_EQ(Packet(0x99).events[0].flags, kMoveAbs);
  TickEvents e = Packet(0x99, 1510, 1500);
  ASSERT_EQ(e.count, 1);
  EXPECT_EQ(e.events[0].flags, kMoveAbs | kEventLeftDown);
  EXPECT_EQ(e.events[0].x, 1510 * 65535 / 3000);
  for (int i = 0; i < 5; ++i) {
    e = Packet(0x99, 1520 + i, 1500);
    ASSERT_EQ(e.count, 1);
    EXPECT_EQ(e.events[0].flags, kMoveAbs);
  }
  e = Packet(0x98);
  ASSERT_EQ(e.count, 1);
  EXPECT_EQ(e.events[0].flags, kMoveAbs | kEventLeftUp);
}

TEST_F(PathTest, RightButtonOnlyWhenSwitchedOn) {
  EXPECT_EQ(Packet(0x9A).events[0].flags, kMoveAbs);  // switch off: nothing of the side button
  switches.rightButton = true;
  // Switched on while held: the release comes without a press before it.
  EXPECT_EQ(Packet(0x98).events[0].flags, kMoveAbs | kEventRightUp);
  EXPECT_EQ(Packet(0x9A).events[0].flags, kMoveAbs | kEventRightDown);
  // The side button is never withheld, and travels with a withheld press's extra event.
  EXPECT_EQ(Packet(0x9B).events[0].flags, kMoveAbs);
  TickEvents e = Packet(0x98);
  ASSERT_EQ(e.count, 2);
  EXPECT_EQ(e.events[0].flags, kMoveAbs | kEventLeftDown | kEventRightUp);
  EXPECT_EQ(e.events[1].flags, kMoveAbs | kEventLeftUp | kEventRightUp);
}

TEST_F(PathTest, TickWithoutPacketSendsNothing) {
  EXPECT_EQ(Tick().count, 0);
  Send(0x98, 10, 10);
  EXPECT_EQ(Tick().count, 1);
  EXPECT_EQ(Tick().count, 0);
}

TEST_F(PathTest, RateWindowSetsTheThresholdEvenWithoutPackets) {
  EXPECT_EQ(path.TrembleThreshold(), 10);
  // The first tick closes the window that began at 0 with no packets.
  Tick();
  EXPECT_EQ(path.TrembleThreshold(), 40);
  // 12 packets inside one window (11 ms apart), then the window closes: threshold 0.
  for (int i = 0; i < 12; ++i) Packet(0x98);
  Tick(100);
  EXPECT_EQ(path.TrembleThreshold(), 0);
  // A pause longer than 150 ms with no packets: the next tick alone brings 40 back.
  Tick(151);
  EXPECT_EQ(path.TrembleThreshold(), 40);
  // A tick exactly 150 ms after the window began does not close it.
  for (int i = 0; i < 12; ++i) {
    Send(0x98, 1500, 1500);
    Tick(1);
  }
  Tick(150 - 12);
  EXPECT_EQ(path.TrembleThreshold(), 40);
  Tick(1);
  EXPECT_EQ(path.TrembleThreshold(), 0);
}

TEST_F(PathTest, TrembleRemovalFiltersAgainstTheLastOutput) {
  switches.removeTremble = true;
  path.SetTrembleThreshold(40);
  now = 0;  // keep the rate window from replacing the threshold
  auto absX = [](int32_t x) { return x * 65535 / 3000; };
  // The first packet's previous raw point is (0, 0): a jump, so it passes.
  EXPECT_EQ(path.HandlePenTick(0).count, 0);
  Send(0x98, 1000, 2000);
  EXPECT_EQ(path.HandlePenTick(1).events[0].x, absX(1000));
  Send(0x98, 1010, 2000);  // move 10, |d| 10: held on X
  EXPECT_EQ(path.HandlePenTick(2).events[0].x, absX(1000));
  Send(0x98, 1020, 2000);  // move 10, |d| 20: held
  EXPECT_EQ(path.HandlePenTick(3).events[0].x, absX(1000));
  Send(0x98, 1035, 2000);  // move 15, |d| 35: held
  EXPECT_EQ(path.HandlePenTick(4).events[0].x, absX(1000));
  Send(0x98, 1060, 2000);  // the worked example: move 25, d -60 → 1030
  EXPECT_EQ(path.LastOutput().x, 1000);
  EXPECT_EQ(path.HandlePenTick(5).events[0].x, absX(1030));
  // A jump of 30 or more on X passes there while the small Y change is held.
  Send(0x98, 1100, 2010);
  const MouseEvent m = path.HandlePenTick(6).events[0];
  EXPECT_EQ(m.x, absX(1100));
  EXPECT_EQ(m.y, (3000 - 2000) * 65535 / 3000);
}

TEST_F(PathTest, SwitchedOffRemovalLeavesTheLastOutputWhereItWas) {
  switches.removeTremble = true;
  path.SetTrembleThreshold(40);
  now = 0;
  Send(0x98, 1000, 1000);
  path.HandlePenTick(1);
  EXPECT_EQ(path.LastOutput().x, 1000);
  switches.removeTremble = false;
  for (int x : {1100, 1200, 1290}) {
    Send(0x98, x, 1000);
    EXPECT_EQ(path.HandlePenTick(2).events[0].x, x * 65535 / 3000);  // raw
  }
  EXPECT_EQ(path.LastOutput().x, 1000);
  switches.removeTremble = true;
  // Raw 1300 after 1290: move 10, d = 1000 - 1300 = -300 → 1000 + 100 (filtered against the
  // point output before removal was switched off).
  Send(0x98, 1300, 1000);
  EXPECT_EQ(path.HandlePenTick(3).events[0].x, 1100 * 65535 / 3000);
}

TEST_F(PathTest, NoiseBetweenPacketsOnlyCostsTheBrokenPacket) {
  const std::vector<uint8_t> stream =
      Cat({Wire(0x98, 100, 100), {0x98, 0x01, 0xFF}, Wire(0x98, 200, 200), {0x05, 0x06}});
  path.ReceiveData(stream.data(), stream.size());
  EXPECT_EQ(Tick().events[0].x, 100 * 65535 / 3000);
  EXPECT_EQ(Tick().events[0].x, 200 * 65535 / 3000);
  EXPECT_EQ(Tick().count, 0);
}

}  // namespace
}  // namespace tvx
