// The tablet driver's data path: serial bytes become five-byte pen packets, packets wait in a
// small ring, and each tick of the driver's fast timer turns at most one of them into absolute
// mouse events (with the jitter filter). Plain logic; the caller injects the events it returns.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tvx {

// Mouse-event flags, with the values the system's injection call takes.
enum : uint32_t {
  kEventMove = 0x0001,
  kEventLeftDown = 0x0002,
  kEventLeftUp = 0x0004,
  kEventRightDown = 0x0008,
  kEventRightUp = 0x0010,
  kEventAbsolute = 0x8000,
};
// The data word and extra-information value every injected event carries.
constexpr uint32_t kEventData = 2;
constexpr uint32_t kEventExtraInfo = 0x50;

// Tablet units that span the screen on both axes.
constexpr int32_t kTabletRange = 3000;

// One packet under assembly; the same record, copied whole, is a queue slot (then `ready` is the
// slot's fresh mark). bytes[0] is the status byte, bytes[1..4] the 7-bit coordinate bytes.
struct PenPacket {
  int32_t bytes[5];
  int32_t fill;
  uint8_t ready;
};

// Adds one received byte to `packet`; afterwards `packet.ready` says whether it is complete.
void FeedPacketByte(uint8_t b, PenPacket& packet);

// A ring of 41 packets. A writer that wraps past the reader drops everything that was waiting.
class PacketQueue {
 public:
  static constexpr int kSlots = 41;
  PacketQueue() { Reset(); }
  void Reset();
  void QueuePacket(const PenPacket& packet);
  // A copy of the next waiting packet; its `ready` mark is clear when nothing was waiting.
  PenPacket TakePacket();
  int ReadIndex() const { return m_read; }
  int WriteIndex() const { return m_write; }

 private:
  PenPacket m_slots[kSlots];
  int m_read = 0;
  int m_write = 0;
};

struct PenPoint {
  int32_t x;
  int32_t y;
};

PenPoint DecodePenPoint(const PenPacket& packet);
// Mouse-event flags for the button changes from `previous` to `status` (tip bit 0, side bit 1).
uint32_t ButtonTransitions(int32_t status, int32_t previous);
// Tablet point to absolute pointer coordinates (0..65535 for 0..3000, Y turned over); not clamped.
PenPoint MapToAbsolute(PenPoint tablet);
// The jitter filter on one axis.
int32_t FilterTrembleAxis(int32_t raw, int32_t previousRaw, int32_t lastOutput, int32_t threshold);
// The hold distance that follows from the packets handled in one 150 ms rate window.
int32_t ThresholdForPacketCount(int32_t packets);

// The menu switches: written by the user-interface thread, read on every packet by the timer
// thread.
struct PenSwitches {
  std::atomic<bool> removeTremble{false};
  std::atomic<bool> rightButton{false};
};

struct MouseEvent {
  uint32_t flags;  // always with kEventAbsolute and kEventMove
  int32_t x;
  int32_t y;
};

// What one tick sends: no event, one, or two when a withheld press is released at once.
struct TickEvents {
  int count;
  MouseEvent events[2];
};

class PenPath {
 public:
  static constexpr uint32_t kRateWindowMs = 150;

  explicit PenPath(const PenSwitches& switches) : m_switches(switches) { Reset(); }
  void Reset();
  // The port's receive event: every byte in order through the assembler into the queue.
  void ReceiveData(const uint8_t* data, size_t size);
  // One timer tick at system time `nowMs`: handles at most one waiting packet.
  TickEvents HandlePenTick(uint32_t nowMs);
  // Decodes, remembers the raw point and filters it when tremble removal is on.
  PenPoint RemoveTremble(const PenPacket& packet);

  int32_t TrembleThreshold() const { return m_threshold; }
  void SetTrembleThreshold(int32_t threshold) { m_threshold = threshold; }
  PenPoint LastOutput() const { return m_lastOutput; }
  const PacketQueue& Queue() const { return m_queue; }

 private:
  const PenSwitches& m_switches;
  PenPacket m_assembling;
  PacketQueue m_queue;
  int32_t m_previousStatus;
  PenPoint m_history[6];  // raw points; only the previous packet's is read
  int m_historyIndex;
  PenPoint m_lastOutput;
  int32_t m_threshold;
  uint32_t m_windowStart;
  int32_t m_windowPackets;
  bool m_pressPending;
  int32_t m_pressCounter;
};

}  // namespace tvx
