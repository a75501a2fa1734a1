/* The peer of `devpath to-text -` for bench/run-peers.sh: a small C program
   over libefivar doing the same work, one binary path in hexadecimal per
   stdin line, its text per stdout line. */
#include <efivar/efivar.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int HexValue(int Character) {
  if (Character >= '0' && Character <= '9') {
    return Character - '0';
  }
  if (Character >= 'a' && Character <= 'f') {
    return Character - 'a' + 10;
  }
  if (Character >= 'A' && Character <= 'F') {
    return Character - 'A' + 10;
  }
  return -1;
}

int main(void) {
  char *Line = NULL;
  size_t Room = 0;
  ssize_t Length;
  unsigned char *Path = NULL;
  size_t PathRoom = 0;
  char *Text = NULL;
  size_t TextRoom = 0;
  int Status = 0;
  while ((Length = getline(&Line, &Room, stdin)) > 0) {
    size_t Size = 0;
    /* Length counts the newline too, so half of it plus one is enough: "7FFF0400" with its newline
       is 9 characters, giving room for 5 bytes, of which 4 are used. The buffers are kept between
       lines and only grow. */
    if (Path == NULL || PathRoom < (size_t)Length / 2 + 1) {
      unsigned char *Grown = realloc(Path, (size_t)Length / 2 + 1);
      if (Grown == NULL) {
        Status = 1;
        break;
      }
      Path = Grown;
      PathRoom = (size_t)Length / 2 + 1;
    }
    for (ssize_t At = 0; At + 1 < Length; At += 2) {
      int High = HexValue(Line[At]), Low = HexValue(Line[At + 1]);
      /* The newline is no digit, so an odd last digit paired with it ends the path at the bytes
         already stored. */
      if (High < 0 || Low < 0) {
        break;
      }
      Path[Size++] = (unsigned char)(High << 4 | Low);
    }
    ssize_t Needed = efidp_format_device_path(NULL, 0, (const_efidp)Path, (ssize_t)Size);
    /* A path that cannot be formatted prints no line but sets the exit status, and the following
       lines are still read. */
    if (Needed < 0) {
      Status = 1;
      continue;
    }
    if (Text == NULL || TextRoom < (size_t)Needed) {
      char *Grown = realloc(Text, (size_t)Needed);
      if (Grown == NULL) {
        Status = 1;
        break;
      }
      Text = Grown;
      TextRoom = (size_t)Needed;
    }
    if (efidp_format_device_path(Text, (size_t)Needed, (const_efidp)Path, (ssize_t)Size) < 0) {
      Status = 1;
      continue;
    }
    puts(Text);
  }
  /* A failed realloc leaves the old block allocated, so these calls also release everything after
     an early break. */
  free(Line);
  free(Path);
  free(Text);
  return Status;
}
