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
  for (PenPacket& slot : m_slots) slot = PenPacket{};
  m_read = m_write = 0;
}

void PacketQueue::QueuePacket(const PenPacket& packet) {
  if (m_read > m_write) {
    // The writer has wrapped and the reader has not: what was waiting is dropped.
    for (int i = m_write; i <= m_read; ++i) m_slots[i].ready = 0;
    m_write = m_read;
  }
  m_slots[m_write] = packet;
  m_slots[m_write].ready = 1;
  m_write = m_write == kSlots - 1 ? 0 : m_write + 1;
}

PenPacket PacketQueue::TakePacket() {
  PenPacket copy = m_slots[m_read];
  m_slots[m_read].ready = 0;
  if (m_read == m_write)
    copy.ready = 0;
  else
    m_read = m_read == kSlots - 1 ? 0 : m_read + 1;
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
  m_assembling = PenPacket{};
  m_queue.Reset();
  m_previousStatus = 0;
  for (PenPoint& p : m_history) p = PenPoint{0, 0};
  m_historyIndex = 0;
  m_lastOutput = PenPoint{0, 0};
  m_threshold = 10;
  m_windowStart = 0;
  m_windowPackets = 0;
  m_pressPending = false;
  m_pressCounter = 0;
}

void PenPath::ReceiveData(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    FeedPacketByte(data[i], m_assembling);
    if (m_assembling.ready) {
      m_queue.QueuePacket(m_assembling);
      m_assembling.ready = 0;
    }
  }
}

PenPoint PenPath::RemoveTremble(const PenPacket& packet) {
  const PenPoint previous = m_history[m_historyIndex];
  m_historyIndex = m_historyIndex == 5 ? 0 : m_historyIndex + 1;
  const PenPoint raw = DecodePenPoint(packet);
  m_history[m_historyIndex] = raw;
  if (!m_switches.removeTremble.load(std::memory_order_relaxed)) return raw;
  m_lastOutput = PenPoint{FilterTrembleAxis(raw.x, previous.x, m_lastOutput.x, m_threshold),
                          FilterTrembleAxis(raw.y, previous.y, m_lastOutput.y, m_threshold)};
  return m_lastOutput;
}

TickEvents PenPath::HandlePenTick(uint32_t nowMs) {
  TickEvents out{};
  const PenPacket packet = m_queue.TakePacket();
  // Unsigned difference: right across the wrap of the tick count.
  if (nowMs - m_windowStart > kRateWindowMs) {
    m_windowStart = nowMs;
    m_threshold = ThresholdForPacketCount(m_windowPackets);
    m_windowPackets = 0;
  }
  if (!packet.ready) return out;

  const PenPoint absolute = MapToAbsolute(RemoveTremble(packet));
  uint32_t flags = ButtonTransitions(packet.bytes[0], m_previousStatus);
  if (!m_switches.rightButton.load(std::memory_order_relaxed))
    flags &= ~(kEventRightDown | kEventRightUp);
  m_previousStatus = packet.bytes[0];
  flags |= kEventMove;
  ++m_windowPackets;

  // The tip's press reaches the system one packet late, at the next packet's position.
  if (flags & kEventLeftDown) {
    flags &= ~kEventLeftDown;
    m_pressPending = true;
    m_pressCounter = 0;
  }
  if (m_pressPending) {
    ++m_pressCounter;
    if (flags & kEventLeftUp) {
      m_pressPending = false;
      out.events[out.count++] = MouseEvent{
          ((flags & ~kEventLeftUp) | kEventLeftDown) | kEventAbsolute, absolute.x, absolute.y};
    } else if (m_pressCounter == 2) {
      m_pressPending = false;
      flags |= kEventLeftDown;
    }
  }
  out.events[out.count++] = MouseEvent{flags | kEventAbsolute, absolute.x, absolute.y};
  return out;
}

}  // namespace tvx
