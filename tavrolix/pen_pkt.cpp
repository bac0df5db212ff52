/*
 * Two halves meet in a ring of packets. ReceiveData assembles serial bytes and queues each
 * finished packet; HandlePenTick takes at most one per tick, smooths its position, scales it to
 * the screen and turns status changes into button flags. Smoothing, button edges and the delayed
 * tip press all compare a packet with earlier ones, so packets must be handled in order, and Reset
 * clears that memory together with the queue.
 */
#include "pen_pkt.h"

#include <cstdlib>

namespace tvx {

void FeedPacketByte(uint8_t b, PenPacket& packet) {
  packet.ready = 0;
  if (b & 0x80) {
    // A byte with the top bit set restarts assembly whatever came before, so after a lost byte the
    // stream falls back into step at the next status byte, 0x98 to 0x9F.
    packet.fill = 0;
    if ((b & 0xF8) != 0x98) return;  // not a sync byte: the packet under way is abandoned
  } else if (packet.fill == 0) {
    return;  // data without a sync byte
  }
  packet.bytes[packet.fill++] = b;
  if (packet.fill == 5) {
    packet.fill = 0;
    packet.ready = 1;
  }
}

void PacketQueue::Reset() {
  for (PenPacket& slot : slots_) slot = PenPacket{};
  read_ = write_ = 0;
}

void PacketQueue::QueuePacket(const PenPacket& packet) {
  if (read_ > write_) {
    // The writer has wrapped and the reader has not: what was waiting is dropped.
    for (int i = write_; i <= read_; ++i) slots_[i].ready = 0;
    // The new packet then goes into the reader's own slot and is the next one taken.
    write_ = read_;
  }
  slots_[write_] = packet;
  slots_[write_].ready = 1;
  write_ = write_ == kSlots - 1 ? 0 : write_ + 1;
}

PenPacket PacketQueue::TakePacket() {
  PenPacket copy = slots_[read_];
  slots_[read_].ready = 0;
  // Equal indices mean an empty ring; the reader stays put so that it cannot overtake the writer.
  if (read_ == write_)
    copy.ready = 0;
  else
    read_ = read_ == kSlots - 1 ? 0 : read_ + 1;
  return copy;
}

PenPoint DecodePenPoint(const PenPacket& packet) {
  return PenPoint{packet.bytes[1] + 128 * packet.bytes[2], packet.bytes[3] + 128 * packet.bytes[4]};
}

uint32_t ButtonTransitions(int32_t status, int32_t previous) {
  uint32_t flags = 0;
  const int32_t pressed = status & ~previous;
  const int32_t released = previous & ~status;
  if (pressed & 1) flags |= kEventLeftDown;
  if (pressed & 2) flags |= kEventRightDown;
  if (released & 1) flags |= kEventLeftUp;
  if (released & 2) flags |= kEventRightUp;
  return flags;
}

PenPoint MapToAbsolute(PenPoint tablet) {
  // Tablet x 1500 gives 32767. Two 7-bit halves reach at most 16383, and 16383 * 65535 still fits
  // in 32 bits.
  return PenPoint{tablet.x * 65535 / kTabletRange,
                  (kTabletRange - tablet.y) * 65535 / kTabletRange};
}

// A fast move passes through unfiltered, a small offset holds the old output, and anything between
// closes part of the gap. With lastOutput 1000, raw 1060 and threshold 40, a previousRaw of 1050
// gives 1020 (a third of the gap), while 1035 gives 1030 (half).
int32_t FilterTrembleAxis(int32_t raw, int32_t previousRaw, int32_t lastOutput, int32_t threshold) {
  const int32_t move = std::abs(previousRaw - raw);
  if (move >= 30) return raw;
  const int32_t d = lastOutput - raw;
  if (std::abs(d) < threshold) return lastOutput;
  return move < 20 ? lastOutput - d / 3 : lastOutput - d / 2;
}

int32_t ThresholdForPacketCount(int32_t packets) {
  if (packets <= 5) return 40;
  if (packets <= 7) return 20;
  if (packets <= 9) return 8;
  // Zero turns holding off, since no distance is below it.
  return 0;
}

void PenPath::Reset() {
  assembling_ = PenPacket{};
  queue_.Reset();
  previousStatus_ = 0;
  for (PenPoint& p : history_) p = PenPoint{0, 0};
  historyIndex_ = 0;
  lastOutput_ = PenPoint{0, 0};
  threshold_ = 10;
  windowStart_ = 0;
  windowPackets_ = 0;
  pressPending_ = false;
  pressCounter_ = 0;
}

void PenPath::ReceiveData(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    FeedPacketByte(data[i], assembling_);
    if (assembling_.ready) {
      queue_.QueuePacket(assembling_);
      assembling_.ready = 0;
    }
  }
}

PenPoint PenPath::RemoveTremble(const PenPacket& packet) {
  const PenPoint previous = history_[historyIndex_];
  historyIndex_ = historyIndex_ == 5 ? 0 : historyIndex_ + 1;
  const PenPoint raw = DecodePenPoint(packet);
  // The raw point is stored even with the filter off, so the speed test has a true previous point
  // once it is switched on.
  history_[historyIndex_] = raw;
  if (!switches_.removeTremble.load(std::memory_order_relaxed)) return raw;
  lastOutput_ = PenPoint{FilterTrembleAxis(raw.x, previous.x, lastOutput_.x, threshold_),
                         FilterTrembleAxis(raw.y, previous.y, lastOutput_.y, threshold_)};
  return lastOutput_;
}

TickEvents PenPath::HandlePenTick(uint32_t nowMs) {
  TickEvents out{};
  const PenPacket packet = queue_.TakePacket();
  // Unsigned difference: right across the wrap of the tick count.
  if (nowMs - windowStart_ > kRateWindowMs) {
    windowStart_ = nowMs;
    // This runs on empty ticks too, and before the packet is filtered, so a packet that arrives
    // now counts towards the new window.
    threshold_ = ThresholdForPacketCount(windowPackets_);
    windowPackets_ = 0;
  }
  if (!packet.ready) return out;

  const PenPoint absolute = MapToAbsolute(RemoveTremble(packet));
  uint32_t flags = ButtonTransitions(packet.bytes[0], previousStatus_);
  if (!switches_.rightButton.load(std::memory_order_relaxed))
    flags &= ~(kEventRightDown | kEventRightUp);
  // The whole status is kept even when right-button flags were masked, so enabling the switch
  // while the button is held does not create a press.
  previousStatus_ = packet.bytes[0];
  flags |= kEventMove;
  ++windowPackets_;

  // The tip's press reaches the system one packet late, at the next packet's position.
  if (flags & kEventLeftDown) {
    flags &= ~kEventLeftDown;
    // The counter reaches 1 on this packet, which goes out as a plain move, and 2 on the next,
    // which carries the press.
    pressPending_ = true;
    pressCounter_ = 0;
  }
  if (pressPending_) {
    ++pressCounter_;
    // A release on the very next packet would overtake the withheld press, so a press is sent
    // first and the release follows in a second event at the same point.
    if (flags & kEventLeftUp) {
      pressPending_ = false;
      out.events[out.count++] = MouseEvent{
          ((flags & ~kEventLeftUp) | kEventLeftDown) | kEventAbsolute, absolute.x, absolute.y};
    } else if (pressCounter_ == 2) {
      pressPending_ = false;
      flags |= kEventLeftDown;
    }
  }
  out.events[out.count++] = MouseEvent{flags | kEventAbsolute, absolute.x, absolute.y};
  return out;
}

}  // namespace tvx
