// The launcher of a program executable, and the socket through which later launches join the session.
#include "platform/kernel/private/sessionstate.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

#include "platform/user/user.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace telva {
namespace {

/*
 * The person's desktop ends the session (logout, shutdown, Ctrl+C): that
 * cannot be refused. A signal handler may only write to a pipe; a thread
 * reads it and hands the end to the scheduler, which posts WM_ENDSESSION
 * (wParam TRUE) to every top-level window, so that each program can close
 * in its own order. A second signal ends the process at once.
 */
int g_endPipe[2] = {-1, -1};

void OnEndSignal(int signal) {
  ::signal(signal, SIG_DFL);
  char one = 1;
  (void)!write(g_endPipe[1], &one, 1);
}

void EndSessionFromDesktop() {
  EnumWindows(
      [](HWND hwnd, LPARAM) -> BOOL {
        PostMessage(hwnd, WM_ENDSESSION, TRUE, 0);
        return TRUE;
      },
      0);
}

void WatchEndSignals() {
  if (pipe2(g_endPipe, O_CLOEXEC) != 0) return;
  std::thread([] {
    char byte;
    while (read(g_endPipe[0], &byte, 1) == 1) RunOnSchedulerThread(EndSessionFromDesktop);
  }).detach();
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::signal(signal, OnEndSignal);
}

int g_listenFd = -1;

std::string SocketPath() { return TelvaHome() + "/session.sock"; }

bool FillAddress(sockaddr_un* addr) {
  std::string path = SocketPath();
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool WriteAll(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to the first NUL-ended record pair "program\0args\0".
bool ReadRequest(int fd, std::string* program, std::string* args) {
  std::string data;
  char buf[512];
  while (data.size() < 8192) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) return false;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
    std::size_t first = data.find('\0');
    if (first != std::string::npos && data.find('\0', first + 1) != std::string::npos) {
      *program = data.substr(0, first);
      *args = data.substr(first + 1, data.find('\0', first + 1) - first - 1);
      return true;
    }
  }
  return false;
}

}  // namespace

void StartLaunchListener() {
  if (g_listenFd >= 0) return;
  sockaddr_un addr;
  if (!FillAddress(&addr)) return;
  unlink(addr.sun_path);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  mode_t old = umask(0077);  // only this user may connect
  int rc = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  umask(old);
  if (rc != 0 || listen(fd, 8) != 0) {
    close(fd);
    return;
  }
  chmod(addr.sun_path, 0600);
  g_listenFd = fd;
}

void StopLaunchListener() {
  if (g_listenFd < 0) return;
  close(g_listenFd);
  g_listenFd = -1;
  unlink(SocketPath().c_str());
}

int LaunchListenerFd() { return g_listenFd; }

void PollLaunchListener() {
  if (g_listenFd < 0) return;
  for (;;) {
    // accept makes a socket before it finds that nobody waits: ask first.
    pollfd waiting{g_listenFd, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0 || !(waiting.revents & POLLIN)) return;
    int fd = accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred peer{};
    socklen_t len = sizeof peer;
    std::string program, args;
    bool sameUser = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == getuid();
    if (sameUser && ReadRequest(fd, &program, &args)) {
      std::string cmd = args.empty() ? program : program + " " + args;
      UINT r = WinExec(cmd.c_str(), 1);
      WriteAll(fd, r >= 32 ? "OK\n" : "FAILED\n");
    }
    close(fd);
  }
}

namespace {

// Hands the program to a session that runs already; false when there is none.
bool JoinRunningSession(std::string_view program, const std::string& args, int* exitCode) {
  sockaddr_un addr;
  if (!FillAddress(&addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return false;
  }
  std::string request(program);
  request += '\0';
  request += args;
  request += '\0';
  char reply[16] = {};
  bool ok = WriteAll(fd, request) && read(fd, reply, sizeof reply - 1) > 0;
  close(fd);
  *exitCode = ok && std::strncmp(reply, "OK", 2) == 0 ? 0 : 1;
  return ok;
}

}  // namespace

int LaunchProgram(std::string_view program, int argc, char** argv) {
  std::string args;
  for (int i = 1; i < argc; ++i) {
    if (!args.empty()) args += ' ';
    args += argv[i];
  }
  int code = 0;
  if (JoinRunningSession(program, args, &code)) return code;
  SessionOptions options;
  options.listenForLaunches = true;
  StartSession(options);
  std::string cmd(program);
  if (!args.empty()) cmd += " " + args;
  UINT r = WinExec(cmd.c_str(), 1);
  if (r < 32) {
    std::fprintf(stderr, "%.*s: the program module was not found in %s\n",
                 static_cast<int>(program.size()), program.data(), ProgramDirectory().c_str());
    EndSession();
    return 1;
  }
  WatchEndSignals();
  code = RunSessionLoop();
  EndSession();
  return code;
}

}  // namespace telva
