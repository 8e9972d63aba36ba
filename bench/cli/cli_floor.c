/* cli_floor [THREADS]: the least a program can do for `listcraft -o -p '%f\n' -`: read the names
 * from standard input (one a line), stat each, and write them back, one a line, in one write.
 * With THREADS above 1 the stat calls are shared out among that many threads (each takes every
 * THREADS-th name), the floor of a program that asks for the attributes of many names at once. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct Share {
  char** names;
  size_t count;
  size_t first;
  size_t step;
  int failed;
};

static void* StatShare(void* argument) {
  struct Share* share = argument;
  struct stat st;
  for (size_t i = share->first; i < share->count; i += share->step) {
    if (stat(share->names[i], &st) != 0) share->failed = 1;
  }
  return NULL;
}

int main(int argc, char** argv) {
  long threads = argc > 1 ? strtol(argv[1], NULL, 10) : 1;
  if (threads < 1 || threads > 256) threads = 1;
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
  if (!out) return 1;
  size_t written = 0;
  char** names = NULL;
  size_t count = 0, room = 0;
  for (size_t at = 0; at < size;) {
    char* end = memchr(text + at, '\n', size - at);
    size_t cut = end ? (size_t)(end - text) : size;
    text[cut] = '\0';
    struct stat st;
    if (cut > at) {
      if (threads == 1) {
        if (stat(text + at, &st) != 0) return 1;
      } else {
        if (count == room) {
          room = room ? room * 2 : 4096;
          names = realloc(names, room * sizeof *names);
          if (!names) return 1;
        }
        names[count++] = text + at;
      }
      memcpy(out + written, text + at, cut - at);
      written += cut - at;
      out[written++] = '\n';
    }
    at = cut + 1;
  }
  if (threads > 1) {
    struct Share shares[256];
    pthread_t ids[256];
    for (long t = 0; t < threads; ++t) {
      shares[t] = (struct Share){names, count, (size_t)t, (size_t)threads, 0};
      if (pthread_create(&ids[t], NULL, StatShare, &shares[t]) != 0) return 1;
    }
    int failed = 0;
    for (long t = 0; t < threads; ++t) {
      pthread_join(ids[t], NULL);
      failed |= shares[t].failed;
    }
    if (failed) return 1;
  }
  for (size_t done = 0; done < written;) {
    ssize_t put = write(1, out + done, written - done);
    if (put <= 0) return 1;
    done += (size_t)put;
  }
  return 0;
}
