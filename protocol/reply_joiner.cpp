#include "protocol/reply_joiner.h"

#include <cstring>

#include "protocol/packet_header.h"
#include "protocol/trace.h"

BOOL PSHasMakerPrefix(const BYTE* mac) {
  return mac != NULL && std::memcmp(mac, PS_MAC_PREFIX, sizeof(PS_MAC_PREFIX)) == 0 ? TRUE : FALSE;
}

namespace {

std::uint64_t NodeKey(const BYTE* mac) {
  std::uint64_t key = 0;
  for (int i = 0; i < 6; i++) key = key << 8 | mac[i];
  return key;
}

}  // namespace

XReplyJoiner::XReplyJoiner() : m_Slots(PS_SLOT_COUNT), m_Openings(0) {
  // Slot 0 is taken first.
  for (int i = PS_SLOT_COUNT - 1; i >= 0; i--) m_FreeSlots.push_back(i);
}

int XReplyJoiner::ClaimSlot(const BYTE* mac) {
  int slot = -1;
  if (!m_FreeSlots.empty()) {
    slot = m_FreeSlots.back();
    m_FreeSlots.pop_back();
  } else if (m_Slots.size() < static_cast<std::size_t>(PS_SLOT_LIMIT)) {
    m_Slots.emplace_back();
    slot = static_cast<int>(m_Slots.size()) - 1;
  } else {
    // Every slot holds a reply in assembly: the one that opened first goes, so
    // that openings that never go on cannot keep a device's reply out.
    slot = 0;
    for (int i = 1; i < static_cast<int>(m_Slots.size()); i++)
      if (m_Slots[i].opened < m_Slots[slot].opened) slot = i;
    ReleaseSlot(slot);
    m_FreeSlots.pop_back();
  }
  Slot& s = m_Slots[slot];
  std::memcpy(s.nodeID, mac, sizeof(s.nodeID));
  m_ByNode[NodeKey(mac)] = slot;
  return slot;
}

void XReplyJoiner::ReleaseSlot(int slot) {
  Slot& s = m_Slots[slot];
  m_ByNode.erase(NodeKey(s.nodeID));
  s.length = 0;
  s.takenLength = 0;
  m_FreeSlots.push_back(slot);
}

int XReplyJoiner::FindSlot(const BYTE* mac) const {
  if (mac == NULL) return -1;
  auto it = m_ByNode.find(NodeKey(mac));
  return it == m_ByNode.end() ? -1 : it->second;
}

int XReplyJoiner::SlotLength(int slot) const {
  return slot >= 0 && slot < SlotCount() ? m_Slots[slot].length : 0;
}

int XReplyJoiner::AddPart(const BYTE* datagram, int length, const BYTE** reply, int* replyLength) {
  if (reply != NULL) *reply = NULL;
  if (replyLength != NULL) *replyLength = 0;
  if (datagram == NULL || length < PS_PART_HEADER_LENGTH) return PS_PART_DROPPED;

  const BYTE* mac = datagram + 10;
  DebugTrace("PrintServer.m_NodeID : %02X:%02X:%02X:%02X:%02X:%02X\r\n", mac[0], mac[1], mac[2], mac[3], mac[4],
             mac[5]);
  if (!PSHasMakerPrefix(mac)) return PS_PART_DROPPED;

  const int part = datagram[6];
  const int last = datagram[7];
  const int dataLength = PSGetWord(datagram + 8);
  const BYTE* partData = datagram + PS_PART_HEADER_LENGTH;
  // The data must lie inside the datagram, and the numbers must make sense.
  if (dataLength > length - PS_PART_HEADER_LENGTH || part > last) return PS_PART_DROPPED;

  // The part that opens a reply carries the reply from its byte 6, the MAC.
  const bool opens = dataLength >= 6 && std::memcmp(partData, mac, 6) == 0;
  int slot = FindSlot(mac);
  if (slot < 0) {
    // Only a reply's opening claims a slot: a part that opens nothing could
    // not be completed anyway.
    if (!opens) return PS_PART_DROPPED;
    slot = ClaimSlot(mac);
  }

  Slot& s = m_Slots[slot];
  if (opens) {
    s.length = 0;
    s.takenLength = 0;
    s.lastPart = last;
    s.opened = ++m_Openings;
  } else if (last == s.lastPart && part == s.nextPart) {
    // The next part of the reply in assembly.
  } else if (last == s.lastPart && part == s.nextPart - 1 && dataLength == s.takenLength &&
             std::memcmp(s.data.data() + PS_HEADER_LENGTH + s.length - dataLength, partData,
                         static_cast<size_t>(dataLength)) == 0) {
    return PS_PART_DROPPED;  // the part just taken, again: the reply goes on
  } else {
    // A part was lost, or this one belongs to no reply in assembly: what is
    // assembled cannot be completed correctly.
    ReleaseSlot(slot);
    return PS_PART_DROPPED;
  }
  const int end = PS_HEADER_LENGTH + s.length + dataLength;
  if (end > PS_SLOT_SIZE) {
    ReleaseSlot(slot);
    return PS_PART_DROPPED;
  }

  if (s.data.size() < static_cast<std::size_t>(end)) s.data.resize(static_cast<std::size_t>(end));
  std::memcpy(s.data.data(), datagram, PS_HEADER_LENGTH);
  std::memcpy(s.data.data() + PS_HEADER_LENGTH + s.length, partData, static_cast<size_t>(dataLength));
  s.length += dataLength;
  s.takenLength = dataLength;
  s.nextPart = part + 1;
  if (part != last) return PS_PART_STORED;

  // Given back at once; the bytes stay in place until the slot is taken again.
  ReleaseSlot(slot);
  if (reply != NULL) *reply = s.data.data();
  if (replyLength != NULL) *replyLength = end;
  return PS_PART_COMPLETE;
}
