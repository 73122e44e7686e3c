// The discovery threads of the wizard. Both broadcast search requests over UDP
// for a fixed time and collect the devices' information replies in the thread's
// idle step:
//
// - CUDPSearchPSThread finds every print server of the maker (11 s): one record
//   per new device, appended to g_PrintServerList, and "Found <name>" in control
//   1032 of the owner window.
// - CUDPSearchPSThread1 finds the chosen server (m_ServerNodeID) again (3.5 s) and
//   records the address it reports as configured in m_ServerIPAddress, its reply
//   in m_LocatedReply and the address it answered from in m_LocatedAddress.
//
// Start them with BeginDiscoveryThread, then pump messages until m_SearchDone is
// 1: the "Found" text reaches the owner as a sent message. The thread objects
// delete themselves at their end.
#pragma once

#include <deque>
#include <vector>

#include "framework/framework.h"
#include "kernel/types.h"
#include "protocol/discovery_ids.h"
#include "protocol/reply_joiner.h"
#include "protocol/xudp_socket.h"

// Time budgets, the request cycle and the pauses of the idle step (ms). The
// thread takes the replies as they arrive during a pause.
constexpr DWORD PS_SEARCH_BUDGET = 11000;
constexpr DWORD PS_LOCATE_BUDGET = 3500;
constexpr DWORD PS_REQUEST_CYCLE = 700;
constexpr DWORD PS_SEARCH_PAUSE = 100;
constexpr DWORD PS_LOCATE_PAUSE = 20;
// The receive buffer the threads ask the system for: the replies of a round
// from some thousand devices, taken while they come, may still arrive faster
// than they are handled. The system may give less.
constexpr int PS_SEARCH_RECEIVE_BUFFER = 4 * 1024 * 1024;
// A device first found after this cycle is reached by broadcast later.
constexpr int PS_LATE_ROUND = 5;

// What both threads share: the owner, the socket and the request cycles.
class CUDPDiscoveryThread : public CWinThread {
  DECLARE_DYNAMIC(CUDPDiscoveryThread)

 public:
  CUDPDiscoveryThread();
  ~CUDPDiscoveryThread() override;

  // Discovery thread objects that exist, for a caller that must know the last
  // one is gone (the objects delete themselves after setting m_SearchDone).
  static int LiveCount();

  CWnd* m_pOwner;
  XUDPSocket m_Socket;
  DWORD m_StartTick;
  DWORD m_LastSendTick;
  int m_Round;

 protected:
  // Opens the socket and starts the clock.
  void StartSearch(LPCSTR trace);
  void EndSearch(LPCSTR trace);
  void SendSearch(DWORD destination, WORD command);
  // Receives and hands on every datagram waiting, each whole: a single reply can
  // be longer than the request buffer.
  void Drain();
  // A pause of ms milliseconds in which every datagram is handed on as it
  // arrives: the replies to a broadcast come in a burst, and one left waiting
  // in the socket through the pause could push the later ones out.
  void Listen(DWORD ms);
  virtual void OnDatagram(const BYTE* buffer, int length) = 0;
  // Called while no datagram waits: the time for what makes the thread wait on
  // another one.
  virtual void OnQuiet() {}

  DECLARE_MESSAGE_MAP()

 private:
  std::vector<BYTE> m_Received;  // PS_MAX_DATAGRAM_LENGTH bytes
};

class CUDPSearchPSThread : public CUDPDiscoveryThread {
  DECLARE_DYNCREATE(CUDPSearchPSThread)

 public:
  CUDPSearchPSThread();
  ~CUDPSearchPSThread() override;

  BOOL InitInstance() override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

  // One received datagram: a part of a multi-part reply, a single reply, or
  // something to ignore.
  void HandleReply(const BYTE* buffer, int length);

  // The "Found" texts not shown yet go to the owner, in the order found, while
  // no datagram waits (all of them when all is true).
  void ShowFound(BOOL all);

  XReplyJoiner m_Joiner;

 protected:
  void OnDatagram(const BYTE* buffer, int length) override { HandleReply(buffer, length); }
  void OnQuiet() override { ShowFound(FALSE); }
  DECLARE_MESSAGE_MAP()

 private:
  // A complete information reply of a device (joined or single); a new device
  // whose MAC has the maker's prefix gets a record, and its "Found" text waits
  // for a quiet moment: the owner's thread takes each text in its own time, and
  // a burst of replies must not wait in the socket meanwhile.
  void TakeReply(const BYTE* reply, int length, BOOL update);

  struct FoundText {
    CStringA text;
    BOOL update;  // the owner is repainted at once
  };
  std::deque<FoundText> m_FoundTexts;
};

class CUDPSearchPSThread1 : public CUDPDiscoveryThread {
  DECLARE_DYNCREATE(CUDPSearchPSThread1)

 public:
  // Clears m_ServerFound and m_LocatedReply.
  CUDPSearchPSThread1();
  ~CUDPSearchPSThread1() override;

  BOOL InitInstance() override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

  void HandleReply(const BYTE* buffer, int length);

 protected:
  void OnDatagram(const BYTE* buffer, int length) override { HandleReply(buffer, length); }
  DECLARE_MESSAGE_MAP()
};

// Starts a discovery thread (RUNTIME_CLASS(CUDPSearchPSThread) or
// RUNTIME_CLASS(CUDPSearchPSThread1)) for owner: only when UDP is available
// (bit 1 of m_Transports). It is created suspended, given its owner, and
// m_SearchDone is cleared before it is resumed, so a starter that polls
// m_SearchDone never sees the previous search's 1. NULL when no thread started
// (m_SearchDone is then unchanged).
CUDPDiscoveryThread* BeginDiscoveryThread(const CRuntimeClass* threadClass, CWnd* owner);
