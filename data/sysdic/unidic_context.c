/* The context costs of gen_general.py: streams a MeCab matrix.def (first line "R L", then one
   "right-id left-id cost" a line) and prints, for every right id, the mean cost of its
   connections into all left ids, and for every left id the mean over all right ids:

       R <tab> right id <tab> mean        L <tab> left id <tab> mean

   build:  cc -O2 -o unidic_context data/sysdic/unidic_context.c
   run:    dpkg-deb --fsys-tarfile unidic-mecab_*.deb \
             | tar -xO ./usr/share/mecab/dic/unidic/matrix.def | ./unidic_context > ctx.tsv  */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  int nr, nl;
  if (scanf("%d %d", &nr, &nl) != 2 || nr <= 0 || nl <= 0 || nr > 1000000 || nl > 1000000) {
    fprintf(stderr, "unidic_context: no matrix size on the first line\n");
    return 1;
  }
  double* sr = calloc((size_t)nr, sizeof *sr);
  double* sl = calloc((size_t)nl, sizeof *sl);
  if (!sr || !sl) return 1;
  long r, l, c, n = 0;
  while (scanf("%ld %ld %ld", &r, &l, &c) == 3) {
    if (r < 0 || r >= nr || l < 0 || l >= nl) continue;
    sr[r] += (double)c;
    sl[l] += (double)c;
    ++n;
  }
  for (int i = 0; i < nr; ++i) printf("R\t%d\t%.0f\n", i, sr[i] / nl);
  for (int i = 0; i < nl; ++i) printf("L\t%d\t%.0f\n", i, sl[i] / nr);
  fprintf(stderr, "unidic_context: %ld connections\n", n);
  return 0;
}
