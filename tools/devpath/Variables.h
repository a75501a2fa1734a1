// The global variables of an efivarfs folder read and written one file at a
// time: NAME-GUID files holding the 4 attribute bytes and then the value.
// In a mounted efivarfs each write is one write() of both, as the kernel
// takes a variable; in any other folder a file is replaced whole (a
// temporary file renamed over it), so that a failed write leaves it as it was.
#ifndef TOOLS_DEVPATH_VARIABLES_H
#define TOOLS_DEVPATH_VARIABLES_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devpath_tool {

struct Variable {
  std::uint32_t Attributes = 0;
  std::vector<std::uint8_t> Value;
};

// The global variable a file name holds: NAME of NAME-GUID (the GUID in
// either case), or "".
std::string GlobalVariableName(const std::string &FileName);

// Whether Path lies in a mounted efivarfs.
bool InEfivarfs(const std::string &Path);

class VariableFolder {
 public:
  // Lists Folder's global variables; false with the reason in Error when it
  // cannot be read, or, with ForChange, when it is not a folder this process
  // may write into.
  bool Open(const std::string &Folder, bool ForChange, std::string &Error);

  const std::string &Folder() const { return Folder_; }
  bool Efivarfs() const { return Efivarfs_; }
  bool Has(const std::string &Name) const { return Files_.count(Name) != 0; }

  // The numbers of the Prefix#### variables, ascending.
  std::vector<std::uint16_t> Numbers(const std::string &Prefix) const;

  // The variable, or nothing when absent; false with the reason in Error
  // when its file cannot be read or is too short to hold the attributes.
  bool Read(const std::string &Name, std::optional<Variable> &Out, std::string &Error) const;

  // Writes or removes the variable. A file's immutable flag (efivarfs sets
  // it on most variables) is cleared first, on this file alone, and set
  // again when the change fails. A write is read back and must hold what
  // was written. False with the reason in Error; the variable is then as it
  // was.
  bool Write(const std::string &Name, const Variable &Contents, std::string &Error);
  bool Remove(const std::string &Name, std::string &Error);

 private:
  std::string PathOf(const std::string &Name) const;

  std::string Folder_;
  bool Efivarfs_ = false;
  std::map<std::string, std::string> Files_;  // variable name to file name
};

}  // namespace devpath_tool

#endif
