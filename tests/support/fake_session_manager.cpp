// SPDX-License-Identifier: GPL-3.0-or-later
// The X session manager as a test plays it: listens for XSMP clients, says
// where on standard output ("SESSION_MANAGER=<ids>"), registers the client
// that comes ("registered <id>"), and, when "break" arrives on standard
// input, ends at once without a word to the client: the connection breaks
// as when a session manager crashes.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

Status RegisterClient(SmsConn conn, SmPointer, char *) {
  char *id = SmsGenerateClientID(conn);
  const Status status = SmsRegisterClientReply(conn, id);
  std::printf("registered %s\n", id ? id : "");
  std::fflush(stdout);
  return status;
}
void InteractRequest(SmsConn, SmPointer, int) {}
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn, SmPointer) {}
void SaveYourselfDone(SmsConn, SmPointer, Bool) {}
void CloseConnection(SmsConn, SmPointer, int, char **) {}
void SetProperties(SmsConn, SmPointer, int, SmProp **) {}
void DeleteProperties(SmsConn, SmPointer, int, char **) {}
void GetProperties(SmsConn, SmPointer) {}

Status NewClient(SmsConn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **) {
  std::memset(callbacks, 0, sizeof *callbacks);
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = SaveYourselfDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  return 1;
}

Bool AnyHost(char *) { return True; } // the test's own client, on this host

} // namespace

int main() {
  char error[256] = {};
  if (!SmsInitialize("quillo-test", "1.0", NewClient, nullptr, AnyHost, sizeof error, error)) {
    std::fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj *listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "IceListenForConnections: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i)
    IceSetHostBasedAuthProc(listeners[i], AnyHost);
  std::printf("SESSION_MANAGER=%s\n", IceComposeNetworkIdList(count, listeners));
  std::fflush(stdout);

  std::vector<IceConn> connections;
  for (;;) {
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    for (int i = 0; i < count; ++i)
      fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    for (IceConn c : connections)
      fds.push_back({IceConnectionNumber(c), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0)
      return 1;
    if (fds[0].revents) {
      char line[64] = {};
      if (!std::fgets(line, sizeof line, stdin) || std::strncmp(line, "break", 5) == 0)
        _exit(0); // no goodbye: the client finds its connection broken
    }
    for (int i = 0; i < count; ++i) {
      if (fds[static_cast<size_t>(1 + i)].revents & POLLIN) {
        IceAcceptStatus status;
        if (IceConn c = IceAcceptConnection(listeners[i], &status))
          connections.push_back(c);
      }
    }
    std::vector<IceConn> open;
    for (size_t i = 0; i < connections.size(); ++i) {
      if (fds[static_cast<size_t>(1 + count) + i].revents &&
          IceProcessMessages(connections[i], nullptr, nullptr) == IceProcessMessagesIOError) {
        IceCloseConnection(connections[i]); // the client went
        continue;
      }
      open.push_back(connections[i]);
    }
    connections = open;
  }
}
