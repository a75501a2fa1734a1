#include "tools/common/Streams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "tools/common/Escape.h"

namespace tools {
namespace {

constexpr std::size_t OutputBlock = 64 * 1024;

int StdoutErrno = 0;  // the first failure's reason; 0 while all is well
bool StdoutReported = false;
bool StderrFailed = false;

void NoteStdoutFailure(int Error) {
  if (StdoutErrno == 0) {
    StdoutErrno = Error != 0 ? Error : EIO;
  }
}

std::string StdoutMessage() {
  return std::string("stdout: cannot write: ") + std::strerror(StdoutErrno);
}

// stdout's own block, when it is no terminal, and the bytes waiting in it.
bool OwnBlock = false;
char Block[OutputBlock];
std::size_t Pending = 0;

// Count bytes at Bytes to stdout, a part at a time as the descriptor takes them.
bool WriteAll(const char *Bytes, std::size_t Count) {
  while (Count != 0) {
    ssize_t Written = write(STDOUT_FILENO, Bytes, Count);
    if (Written < 0 && errno == EINTR) {
      continue;
    }
    if (Written <= 0) {
      NoteStdoutFailure(Written < 0 ? errno : EIO);
      return false;
    }
    Bytes += Written;
    Count -= static_cast<std::size_t>(Written);
  }
  return true;
}

bool WritePending() {
  std::size_t Count = Pending;
  Pending = 0;
  return StdoutErrno == 0 && WriteAll(Block, Count);
}

}  // namespace

void PrepareStreams() {
  for (int Descriptor = 0; Descriptor <= 2; Descriptor++) {
    if (fcntl(Descriptor, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // Read-only for an output and write-only for stdin: every use fails, as
    // it would on the closed descriptor.
    int Null = open("/dev/null", Descriptor == 0 ? O_WRONLY : O_RDONLY);
    if (Null >= 0 && Null != Descriptor) {
      dup2(Null, Descriptor);
      close(Null);
    }
  }
  std::signal(SIGXFSZ, SIG_IGN);
  // A pipe or file gets 64 KiB blocks of the tools' own, where stdio's 4 KiB
  // would make a write for every few lines, and its every call costs a line
  // of output as much as the line's copy. A terminal keeps stdio's line
  // buffering.
  OwnBlock = isatty(STDOUT_FILENO) == 0;
}

void PrintOut(std::string_view Text) {
  if (StdoutErrno != 0 || Text.empty()) {
    return;
  }
  if (!OwnBlock) {
    errno = 0;
    // The tools write from one thread: no lock taken for every line.
    if (fwrite_unlocked(Text.data(), 1, Text.size(), stdout) != Text.size()) {
      NoteStdoutFailure(errno);
    }
    return;
  }
  if (Text.size() > OutputBlock - Pending && !WritePending()) {
    return;
  }
  if (Text.size() >= OutputBlock) {
    WriteAll(Text.data(), Text.size());
    return;
  }
  std::memcpy(Block + Pending, Text.data(), Text.size());
  Pending += Text.size();
}

std::string FlushOut() {
  WritePending();
  if (StdoutErrno == 0) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      NoteStdoutFailure(errno);
    }
  }
  if (StdoutErrno == 0) {
    return "";
  }
  StdoutReported = true;
  return StdoutMessage();
}

bool StdoutFailed() {
  return StdoutErrno != 0;
}

std::string BinaryStdoutProblem() {
  return isatty(STDOUT_FILENO) != 0 ? "binary bytes would go to stdout, which is a terminal: give "
                                      "-o FILE or send stdout to a file or pipe"
                                    : "";
}

void PrintErr(std::string_view Text) {
  if (std::fwrite(Text.data(), 1, Text.size(), stderr) != Text.size()) {
    StderrFailed = true;
  }
}

void Complain(std::string_view Tool, std::string_view Message) {
  // Messages echo file names, arguments and node texts, which may hold anything.
  std::string Line = EscapeControls(Message);
  Line.insert(0, std::string(Tool) + ": ");
  Line += '\n';
  PrintErr(Line);
}

int FinishStreams(std::string_view Tool, int Status) {
  bool Reported = StdoutReported;
  FlushOut();
  errno = 0;
  if (std::fclose(stdout) != 0) {
    NoteStdoutFailure(errno);
  }
  if (StdoutErrno != 0 && !Reported) {
    Complain(Tool, StdoutMessage());
  }
  if (std::fflush(stderr) != 0 || std::ferror(stderr) || std::fclose(stderr) != 0) {
    StderrFailed = true;
  }
  return Status == 0 && (StdoutErrno != 0 || StderrFailed) ? 1 : Status;
}

bool LineReader::Fill() {
  for (;;) {
    ssize_t Count = read(STDIN_FILENO, Buffer_, sizeof Buffer_);
    if (Count >= 0) {
      Start_ = 0;
      End_ = static_cast<std::size_t>(Count);
      AtEnd_ = Count == 0;
      return true;
    }
    if (errno != EINTR) {
      Error_ = std::string("stdin: cannot read: ") + std::strerror(errno);
      return false;
    }
  }
}

LineReader::Result LineReader::Next(std::string_view &Line) {
  Joined_.clear();
  bool Started = false;  // a last line may lack its '\n'
  for (;;) {
    if (Start_ == End_) {
      if (AtEnd_) {
        Line = Joined_;
        return Started ? Result::Line : Result::End;
      }
      if (!Fill()) {
        return Result::Failed;
      }
      continue;
    }
    const char *From = Buffer_ + Start_;
    const auto *Newline = static_cast<const char *>(std::memchr(From, '\n', End_ - Start_));
    std::size_t Count = Newline != nullptr ? std::size_t(Newline - From) : End_ - Start_;
    if (Count > Cap_ - Joined_.size()) {
      Error_ = "longer than " + std::to_string(Cap_) + " bytes";
      return Result::TooLong;
    }
    Start_ += Count;
    if (Newline != nullptr && !Started) {
      Start_++;
      Line = std::string_view(From, Count);
      return Result::Line;
    }
    Joined_.append(From, Count);
    Started = true;
    if (Newline != nullptr) {
      Start_++;
      Line = Joined_;
      return Result::Line;
    }
  }
}

}  // namespace tools
