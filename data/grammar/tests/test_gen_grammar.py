#!/usr/bin/env python3
"""The committed grammar tables are what the generator makes now."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = os.path.join(HERE, "..", "gen_grammar.py")
COMMITTED = os.path.join(HERE, "..", "..", "..", "ime", "core", "grammar_tables.inc")


class GenGrammarTest(unittest.TestCase):
    def test_committed_tables_match_the_generator(self):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "grammar_tables.inc")
            proc = subprocess.run([sys.executable, GEN, out], capture_output=True, text=True)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            with open(out, "rb") as f, open(COMMITTED, "rb") as g:
                self.assertTrue(f.read() == g.read(),
                                "ime/core/grammar_tables.inc is stale: run "
                                "data/grammar/gen_grammar.py ime/core/grammar_tables.inc")

    def test_purpose_ni_follows_the_continuatives_of_going_somewhere_for(self):
        sys.path.insert(0, os.path.join(HERE, ".."))
        import gen_grammar
        purpose = [follows for follows, out, _ in gen_grammar.ATTACHED["ﾆ"]
                   if out == gen_grammar.PURPOSE_NI]
        self.assertTrue(purpose)
        for follows in purpose:
            # 買いに行く, 見に来る, 買い物しに行く
            for cls in ("V5.cont", "V1.cont", "SV.cont"):
                self.assertIn(cls, follows)
            # never after 来る's き: nobody goes somewhere for the sake of coming
            self.assertNotIn("KV.cont", follows)


if __name__ == "__main__":
    unittest.main()
