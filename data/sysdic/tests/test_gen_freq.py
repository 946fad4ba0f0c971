#!/usr/bin/env python3
"""Tests of gen_freq.py's text extraction and counting rules (MeCab's output given by hand)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import gen_freq  # noqa: E402


class GenFreqTest(unittest.TestCase):
    def test_base_reading_of_inflected_tokens(self):
        cases = [
            # surface, features (MeCab with IPADIC), base form's reading
            ("書い", "動詞,自立,*,*,五段・カ行イ音便,連用タ接続,書く,カイ,カイ", "カク"),
            ("開き", "動詞,自立,*,*,五段・カ行イ音便,連用形,開く,ヒラキ,ヒラキ", "ヒラク"),
            ("美しく", "形容詞,自立,*,*,形容詞・イ段,連用テ接続,美しい,ウツクシク,ウツクシク",
             "ウツクシイ"),
            ("ファイル", "名詞,一般,*,*,*,*,ファイル,ファイル,ファイル", "ファイル"),
            ("来", "動詞,自立,*,*,カ変・来ル,連用形,来る,キ,キ", "クル"),
            ("やって来", "動詞,自立,*,*,カ変・来ル,未然形,やって来る,ヤッテコ,ヤッテコ", "ヤッテクル"),
            ("ビュー", "名詞,一般,*,*,*,*,*", None),  # unknown to IPADIC: no reading
        ]
        for surface, feats, expected in cases:
            with self.subTest(surface=surface):
                self.assertEqual(gen_freq.base_reading(surface, feats.split(",")), expected)

    def test_stem_length_is_what_the_dictionary_holds(self):
        cases = [
            ("カイ", "カク", "動詞,自立,*,*,五段・カ行イ音便", 1),
            ("タベル", "タベル", "動詞,自立,*,*,一段", 2),
            ("ベンキョウシ", "ベンキョウスル", "動詞,自立,*,*,サ変・−スル", 5),
            ("オオキイ", "オオキイ", "形容詞,自立,*,*,形容詞・イ段", 3),
            ("ノ", "ノ", "助詞,連体化,*,*,*", 1),
            ("シャットダウン", None, "名詞,一般,*,*,*", 7),
        ]
        for reading, base, feats, expected in cases:
            with self.subTest(reading=reading):
                self.assertEqual(gen_freq.stem_length(reading, base, feats.split(",")), expected)

    def test_html_text_leaves_program_text_out_and_marks_the_gap(self):
        page = ("<html><head><title>表示</title><style>p{}</style></head><body>"
                "<p>ファイルを\n開きます。<code>ls -l</code> を実行します</p>"
                "<pre>例の出力</pre><ul><li>一つ目</li><li>二つ目</li></ul></body></html>")
        blocks = gen_freq.html_blocks(page.encode("utf-8"))
        self.assertEqual(blocks, ["表示", "ファイルを開きます。" + gen_freq.GAP + " を実行します",
                                  "一つ目", "二つ目"])

    def test_manual_page_text(self):
        page = "\n".join([
            '.\\" comment',
            '.TH LS 1',
            '.SH 説明',
            'ディレクトリの内容を',
            '一覧表示する。\\fB\\-a\\fR で全て表示',
            '.nf',
            'ls \\-a',
            '.fi',
            '.B 太字の語',
        ])
        self.assertEqual(gen_freq.roff_blocks(page.encode("utf-8")),
                         ["説明", "ディレクトリの内容を一覧表示する。-a で全て表示", "太字の語"])

    def test_katakana_runs_count_per_package_and_suru_use(self):
        by_package = {
            "a": ["シャットダウンします", "ビューを開く", "ーテスト"],
            "b": ["シャットダウンする前に", "ビューの", "シャットダウン"],
        }
        runs, suru, packages = gen_freq.count_katakana_runs(by_package)
        self.assertEqual(runs["シャットダウン"], 3)
        self.assertEqual(suru["シャットダウン"], 2)
        self.assertEqual(packages["ビュー"], {"a", "b"})
        self.assertNotIn("ーテスト", runs)  # a run cut in the middle of a word

    def test_sentences_split_at_sentence_ends(self):
        parts = [s.strip() for s in gen_freq.SENTENCE_END.split("一つ目。二つ目！三つ目\n四つ目")]
        self.assertEqual(parts, ["一つ目", "二つ目", "三つ目", "四つ目"])


if __name__ == "__main__":
    unittest.main()
