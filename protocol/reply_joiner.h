// Joins the numbered parts of multi-part information replies (reply code 0xA4),
// one assembly slot per device. A part is 16 header bytes ("NET", type, code,
// part number, last-part number, data length, MAC) and its data; the joined reply
// is the 6 header bytes of the latest part followed by the data of all parts.
//
// Devices number their parts from 0 or from 1 up to the last-part number. A reply
// starts with the part that opens it, whatever its number: the first part's data
// begins with the device's MAC, as the information reply does at its byte 6. The
// parts after it must follow with consecutive numbers and the same last-part
// number. A repeat of the part just taken is ignored. A gap, a part that does not
// fit, or one whose numbers do not agree drops the reply in assembly, and a part
// that opens nothing cannot start one, so a lost part never yields a misaligned
// reply; the device's next round starts afresh.
//
// Only an opening part takes a slot, and a slot is given back once its reply is
// complete or dropped, so the slots only ever hold replies in assembly. The table
// starts with PS_SLOT_COUNT slots and grows while every slot holds one, so that a
// crowd of devices answering at once, their parts interleaved, all complete. It
// grows to PS_SLOT_LIMIT at most: past that a new opening takes the place of the
// reply in assembly that opened first, so a flood of openings that never go on
// can neither take the memory nor keep a real device's reply out for long.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kernel/types.h"

// The slots the table starts with, and the most it grows to.
constexpr int PS_SLOT_COUNT = 64;
constexpr int PS_SLOT_LIMIT = 4096;
// 6 header bytes and up to 6494 data bytes.
constexpr int PS_SLOT_SIZE = 6500;
constexpr int PS_PART_HEADER_LENGTH = 16;

// The maker's MAC prefix; devices outside it are never listed.
constexpr BYTE PS_MAC_PREFIX[3] = {0x02, 0x4E, 0x57};
BOOL PSHasMakerPrefix(const BYTE* mac);

// AddPart results.
constexpr int PS_PART_DROPPED = 0;
constexpr int PS_PART_STORED = 1;
constexpr int PS_PART_COMPLETE = 2;

class XReplyJoiner {
 public:
  XReplyJoiner();

  // Takes one datagram that was recognised as a part ("NET", byte 4 0xA4). On
  // PS_PART_COMPLETE *reply and *replyLength give the joined reply, valid until the
  // next call.
  int AddPart(const BYTE* datagram, int length, const BYTE** reply, int* replyLength);

  // The slot of a device's reply in assembly, or -1.
  int FindSlot(const BYTE* mac) const;
  // The slots the table has now, and the data bytes assembled in one (header not
  // counted; 0 for a slot that holds no reply).
  int SlotCount() const { return static_cast<int>(m_Slots.size()); }
  int SlotLength(int slot) const;
  // Replies in assembly.
  int Assembling() const { return static_cast<int>(m_ByNode.size()); }

 private:
  struct Slot {
    BYTE nodeID[6] = {};
    std::vector<BYTE> data;  // 6 header bytes, then the parts' data
    int length = 0;          // data bytes assembled (header not counted)
    int nextPart = 0;        // part expected next
    int lastPart = 0;        // last-part number of the reply in assembly
    int takenLength = 0;     // data bytes of the part taken last
    unsigned opened = 0;     // when its reply opened, by m_Openings
  };

  // A slot for a device's new reply: a free one, a new one, or past the limit
  // the one whose reply opened first.
  int ClaimSlot(const BYTE* mac);
  // The reply in assembly is done with; its bytes stay until the slot is reused.
  void ReleaseSlot(int slot);

  std::vector<Slot> m_Slots;
  std::vector<int> m_FreeSlots;
  std::unordered_map<std::uint64_t, int> m_ByNode;  // MAC -> slot of its reply in assembly
  unsigned m_Openings;                              // replies opened so far
};
