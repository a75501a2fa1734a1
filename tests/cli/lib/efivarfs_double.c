/* Preloaded into devpath by tests/cli/boot_changes.sh: a plain folder
   plays an efivarfs, and chosen calls fail, so that the writing rules can be
   seen on a machine without UEFI.
     EFIVARFS_DOUBLE=DIR       statfs of DIR (and what lies in it) gives
                               efivarfs's magic number
     EFIVARFS_DOUBLE_LOG=FILE  each write() to a file in DIR appends
                               "write NAME BYTES" to FILE
     EFIVARFS_DOUBLE_FAIL=NAME write(), rename() onto and unlink() of a file
                               whose name starts with NAME fail with EIO
     EFIVARFS_DOUBLE_FAIL_REMOVE=NAME  unlink() of such a file fails too
     EFIVARFS_DOUBLE_NO_WRITE=EROFS|EACCES  access() of DIR for writing
                               fails so, as on an efivarfs mounted read-only
                               or for a user other than root
   A write() to a file in DIR is, as in efivarfs, the file's whole contents. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <unistd.h>

static const char *BaseName(const char *path) {
  const char *name = strrchr(path, '/');
  return name != NULL ? name + 1 : path;
}

/* The name of a file in DIR, or NULL. */
static const char *InFolder(const char *path) {
  const char *folder = getenv("EFIVARFS_DOUBLE");
  size_t length = folder != NULL ? strlen(folder) : 0;
  if (length == 0 || strncmp(path, folder, length) != 0 ||
      (path[length] != '/' && path[length] != 0)) {
    return NULL;
  }
  return BaseName(path);
}

static int Named(const char *name, const char *variable) {
  const char *prefix = getenv(variable);
  return prefix != NULL && *prefix != 0 && strncmp(name, prefix, strlen(prefix)) == 0;
}

static int Fails(const char *name) {
  return Named(name, "EFIVARFS_DOUBLE_FAIL");
}

int statfs(const char *path, struct statfs *buffer) {
  int (*real)(const char *, struct statfs *) = dlsym(RTLD_NEXT, "statfs");
  int result = real(path, buffer);
  if (result == 0 && InFolder(path) != NULL) {
    buffer->f_type = 0xDE5E81E4;
  }
  return result;
}

ssize_t write(int descriptor, const void *bytes, size_t size) {
  ssize_t (*real)(int, const void *, size_t) = dlsym(RTLD_NEXT, "write");
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  ssize_t length = descriptor > 2 ? readlink(link, path, sizeof path - 1) : -1;
  const char *name = NULL;
  if (length > 0) {
    path[length] = 0;
    name = BaseName(path);
  }
  if (name != NULL && Fails(name)) {
    errno = EIO;
    return -1;
  }
  name = length > 0 ? InFolder(path) : NULL;
  if (name != NULL) {
    const char *log = getenv("EFIVARFS_DOUBLE_LOG");
    FILE *stream = log != NULL ? fopen(log, "a") : NULL;
    if (stream != NULL) {
      fprintf(stream, "write %s %zu\n", name, size);
      fclose(stream);
    }
    if (ftruncate(descriptor, 0) != 0 || lseek(descriptor, 0, SEEK_SET) != 0) {
      return -1;
    }
  }
  return real(descriptor, bytes, size);
}

int access(const char *path, int mode) {
  int (*real)(const char *, int) = dlsym(RTLD_NEXT, "access");
  const char *refusal = getenv("EFIVARFS_DOUBLE_NO_WRITE");
  if ((mode & W_OK) != 0 && refusal != NULL && InFolder(path) != NULL) {
    if (strcmp(refusal, "EROFS") == 0 || strcmp(refusal, "EACCES") == 0) {
      errno = refusal[1] == 'R' ? EROFS : EACCES;
      return -1;
    }
  }
  return real(path, mode);
}

int rename(const char *from, const char *to) {
  int (*real)(const char *, const char *) = dlsym(RTLD_NEXT, "rename");
  if (Fails(BaseName(to))) {
    errno = EIO;
    return -1;
  }
  return real(from, to);
}

int unlink(const char *path) {
  int (*real)(const char *) = dlsym(RTLD_NEXT, "unlink");
  /* A temporary file of a failed write (".NAME.XXXXXX") must still go. */
  if (Fails(BaseName(path)) || Named(BaseName(path), "EFIVARFS_DOUBLE_FAIL_REMOVE")) {
    errno = EIO;
    return -1;
  }
  return real(path);
}
