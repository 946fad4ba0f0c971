/* The context costs of gen_general.py: streams a MeCab matrix.def (first line "R L", then one
   "right-id left-id cost" a line) and prints, for every right id, the mean cost of its
   connections into all left ids and the cost of its cheapest way into one of the anchors (the
   everyday particles, auxiliaries, punctuation and the end of the sentence), and for every left
   id the mean over all right ids and the cheapest way out of an anchor:

       R <tab> right id <tab> mean <tab> anchor      L <tab> left id <tab> mean <tab> anchor

   An anchor's own word cost is added to its connection, so that its main uses count rather than
   its rare ones.  ANCHORS.tsv holds one "left-id right-id cost" a line (gen_general.py
   --anchors writes it from UniDic's lexicon); ids 0 (sentence start and end) are anchors of
   cost 0.  An id that reaches no anchor gets 20000.

   build:  cc -O2 -o unidic_context data/sysdic/unidic_context.c
   run:    dpkg-deb --fsys-tarfile unidic-mecab_*.deb \
             | tar -xO ./usr/share/mecab/dic/unidic/matrix.def \
             | ./unidic_context anchors.tsv > ctx.tsv  */
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

static int next_number(long* v) {
  int c = getchar_unlocked();
  while (c == ' ' || c == '\n' || c == '\r' || c == '\t') c = getchar_unlocked();
  if (c == EOF) return 0;
  int negative = 0;
  if (c == '-') {
    negative = 1;
    c = getchar_unlocked();
  }
  if (c < '0' || c > '9') return 0;
  long x = 0;
  while (c >= '0' && c <= '9') {
    x = x * 10 + (c - '0');
    c = getchar_unlocked();
  }
  *v = negative ? -x : x;
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: unidic_context ANCHORS.tsv < matrix.def\n");
    return 2;
  }
  long nr, nl;
  if (!next_number(&nr) || !next_number(&nl) || nr <= 0 || nl <= 0 || nr > 1000000 ||
      nl > 1000000) {
    fprintf(stderr, "unidic_context: no matrix size on the first line\n");
    return 1;
  }
  long* anchor_left = malloc((size_t)nl * sizeof(long));   /* left id -> anchor cost */
  long* anchor_right = malloc((size_t)nr * sizeof(long));  /* right id -> anchor cost */
  long* out_right = malloc((size_t)nr * sizeof(long));
  long* out_left = malloc((size_t)nl * sizeof(long));
  if (!anchor_left || !anchor_right || !out_right || !out_left) return 1;
  for (long i = 0; i < nl; ++i) anchor_left[i] = out_left[i] = LONG_MAX;
  for (long i = 0; i < nr; ++i) anchor_right[i] = out_right[i] = LONG_MAX;
  anchor_left[0] = anchor_right[0] = 0;
  FILE* f = fopen(argv[1], "r");
  if (!f) {
    fprintf(stderr, "unidic_context: cannot open %s\n", argv[1]);
    return 1;
  }
  long l, r, c;
  while (fscanf(f, "%ld %ld %ld", &l, &r, &c) == 3) {
    if (l < 0 || l >= nl || r < 0 || r >= nr) continue;
    if (c < anchor_left[l]) anchor_left[l] = c;
    if (c < anchor_right[r]) anchor_right[r] = c;
  }
  fclose(f);
  double* mean_right = calloc((size_t)nr, sizeof(double));
  double* mean_left = calloc((size_t)nl, sizeof(double));
  if (!mean_right || !mean_left) return 1;
  long n = 0;
  while (next_number(&r) && next_number(&l) && next_number(&c)) {
    if (r < 0 || r >= nr || l < 0 || l >= nl) continue;
    if (anchor_left[l] != LONG_MAX && c + anchor_left[l] < out_right[r])
      out_right[r] = c + anchor_left[l];
    if (anchor_right[r] != LONG_MAX && c + anchor_right[r] < out_left[l])
      out_left[l] = c + anchor_right[r];
    mean_right[r] += (double)c;
    mean_left[l] += (double)c;
    ++n;
  }
  for (long i = 0; i < nr; ++i)
    printf("R\t%ld\t%.0f\t%ld\n", i, mean_right[i] / (double)nl,
           out_right[i] == LONG_MAX ? 20000L : out_right[i]);
  for (long i = 0; i < nl; ++i)
    printf("L\t%ld\t%.0f\t%ld\n", i, mean_left[i] / (double)nr,
           out_left[i] == LONG_MAX ? 20000L : out_left[i]);
  fprintf(stderr, "unidic_context: %ld connections\n", n);
  return 0;
}
