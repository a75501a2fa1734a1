/* Preloaded into a tool by tests/cli/signals.sh: the first fsync sends the
   process the signal numbered in SIGNAL_AT_FSYNC. The tool's -o file is
   then a whole temporary file about to be renamed, the moment at which a
   user's Ctrl-C or a kill must leave nothing behind. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

int fsync(int descriptor) {
  const char *number = getenv("SIGNAL_AT_FSYNC");
  if (number != NULL && *number != '\0') {
    kill(getpid(), atoi(number));
  }
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return real(descriptor);
}
