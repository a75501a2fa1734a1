// Whole-file reading and writing for the command-line tools, with errors as
// one-line texts ("PATH: cannot read: Is a directory"). "-" names stdin or
// stdout.
#ifndef TOOLS_COMMON_FILES_H
#define TOOLS_COMMON_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr std::size_t MiB = std::size_t(1) << 20;

// The name of Path in messages: "stdin" for "-".
std::string InputName(const std::string &Path);

// The whole of Path into Bytes; "" or the error. At most Cap + 1 bytes are
// read and more than Cap is an error, so an endless input (/dev/zero) costs
// Cap + 1 bytes and stops. Memory is the input's size, a regular file's
// exactly, a stream's at most twice. Opening never waits: a FIFO that no
// process writes reads as empty at once; one that a process writes (a
// shell's <(...)) is read as it comes, as stdin is.
std::string ReadWholeFile(const std::string &Path, std::size_t Cap,
                          std::vector<std::uint8_t> &Bytes);

// As ReadWholeFile, for a file a folder holds: only a regular file of its
// own is read; a symbolic link, FIFO, device, socket or folder is refused
// before any read ("PATH: cannot read: a FIFO, not a regular file").
std::string ReadRegularFile(const std::string &Path, std::size_t Cap,
                            std::vector<std::uint8_t> &Bytes);

// Bytes as the whole of Path; "" or the error. All or nothing: a new name or
// a regular file is replaced by renaming a synced temporary file from the
// same folder over it, so on any failure the file is as it was and no
// temporary file is left, also when SIGINT, SIGTERM or SIGHUP ends the tool
// meanwhile. A symbolic link stays and its target is replaced;
// a device or FIFO is written in place; a directory or a link to no file is
// refused. A replaced file keeps its permissions (and owner, where allowed);
// other hard links to it keep the old contents.
std::string WriteWholeFile(const std::string &Path, const std::vector<std::uint8_t> &Bytes);

}  // namespace tools

#endif
