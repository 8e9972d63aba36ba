/* cli_floor: the least a program can do for `listcraft -o -p '%f\n' -`: read the names from
 * standard input (one a line), stat each, and write them back, one a line, in one write. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(void) {
  size_t size = 0, capacity = 1 << 20;
  char* text = malloc(capacity);
  for (;;) {
    if (size == capacity) text = realloc(text, capacity *= 2);
    if (!text) return 1;
    ssize_t got = read(0, text + size, capacity - size);
    if (got < 0) return 1;
    if (got == 0) break;
    size += (size_t)got;
  }
  char* out = malloc(size + 2);
  size_t written = 0;
  for (size_t at = 0; at < size;) {
    char* end = memchr(text + at, '\n', size - at);
    size_t cut = end ? (size_t)(end - text) : size;
    text[cut] = '\0';
    struct stat st;
    if (cut > at) {
      if (stat(text + at, &st) != 0) return 1;
      memcpy(out + written, text + at, cut - at);
      written += cut - at;
      out[written++] = '\n';
    }
    at = cut + 1;
  }
  for (size_t done = 0; done < written;) {
    ssize_t put = write(1, out + done, written - done);
    if (put <= 0) return 1;
    done += (size_t)put;
  }
  return 0;
}
