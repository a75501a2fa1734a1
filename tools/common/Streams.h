// The tools' standard streams: every write to stdout and stderr checked, the
// final flush and close included, and stdin read a line at a time within a cap.
#ifndef TOOLS_COMMON_STREAMS_H
#define TOOLS_COMMON_STREAMS_H

#include <cstddef>
#include <string>
#include <string_view>

namespace tools {

// Call first in main. A closed descriptor 0, 1 or 2 is taken by /dev/null
// opened the wrong way round, so that no file the tool opens later becomes
// stdout and a write to a closed stdout still fails. SIGXFSZ is ignored: a
// write past the file size limit then fails (EFBIG) and is cleaned up,
// instead of killing the tool halfway through a file.
void PrepareStreams();

// Text (or raw bytes) to stdout. After the first failure nothing more is
// written; the reason is kept for FinishStreams.
void PrintOut(std::string_view Text);

// Flushes stdout now; "" or the one-line reason ("stdout: cannot write: No
// space left on device"), which FinishStreams then does not repeat.
std::string FlushOut();

// Whether a write to stdout has failed, so that a long run can stop early.
bool StdoutFailed();

// "" when stdout may take binary bytes, else why not as a usage error: it is
// a terminal, which would act on them (an ESC byte starts a control
// sequence) and keep nothing. Every tool asks before it writes binary there.
std::string BinaryStdoutProblem();

// Text to stderr, and "TOOL: MESSAGE" as one line there, every control
// character in MESSAGE escaped (tools/common/Escape.h). A failure is
// remembered for FinishStreams.
void PrintErr(std::string_view Text);
void Complain(std::string_view Tool, std::string_view Message);

// Flushes and closes stdout and stderr and returns the exit status: Status,
// or 1 (after one line on stderr, where it still works) when stdout or
// stderr did not take everything written to it.
int FinishStreams(std::string_view Tool, int Status);

// stdin one line at a time, the '\n' removed; a line is never held past Cap
// bytes, so a stream without newlines (/dev/zero) costs at most Cap + 1.
class LineReader {
 public:
  enum class Result { Line, End, TooLong, Failed };

  explicit LineReader(std::size_t Cap) : Cap_(Cap) {}

  // The next line as Line, which stays valid until the next call: in the
  // block read when the line is all in it, as nearly every line is, else
  // joined. TooLong and Failed end the reading; Error() then says why.
  Result Next(std::string_view &Line);
  const std::string &Error() const { return Error_; }

 private:
  bool Fill();

  std::size_t Cap_;
  char Buffer_[65536];
  std::size_t Start_ = 0;
  std::size_t End_ = 0;
  bool AtEnd_ = false;
  std::string Joined_;  // a line that runs across blocks
  std::string Error_;
};

}  // namespace tools

#endif
