#!/usr/bin/env python3
"""Writes the trainer's test documents in their encodings (the texts are our own).

Run from this folder; the files are committed, so the build does not need Python for them.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

PLAIN = ("ベルジョルノ商会のスパゲティは評判です。\r\n"
         "Milano の工房でテラコッタを焼きました。\r\n")

HTML_SJIS = """<HTML><HEAD><TITLE>見出しは読まない</TITLE>
<STYLE>body { color: black }</STYLE>
<SCRIPT>document.write("スクリプトは捨てる");</SCRIPT>
</HEAD>
<BODY BGCOLOR="white">
<H1>グラニータの作り方</H1>
<P>凍らせた果汁を
フォークで崩します。</P>
<UL>
<LI>レモン
<LI>オレンジ
</UL>
<PRE>一行目
二行目</PRE>
<P>R&amp;D と &#65;&#66; &lt;b&gt;</P>
</BODY></HTML>
"""

# No body keyword: only the text after the end of the head is kept (second walk).
HTML_NOBODY = """<html><head><title>題名</title></head>
本文だけが残るカプチーノの話。
</html>
"""

# The style sheet's text stays (only its tags go), the script's does not.
HTML_STYLE = """<html><body><style>スタイル文</style><script>捨てる文</script>残る文</body></html>
"""

HTML_EUC = """<html><head><meta charset="EUC-JP"></head><body>
<p>ティラミスとパンナコッタ、ｶﾀｶﾅも少し。</p>
</body></html>
"""

HTML_JIS = """<HTML><BODY>
<P>エスプレッソとマキアート</P>
</BODY></HTML>
"""


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    write("plain_sjis.TXT", PLAIN.encode("cp932"))
    write("plain_utf16.txt", b"\xff\xfe" + PLAIN.encode("utf-16-le"))
    # A big-endian mark is not taken as UTF-16: the file is read as ANSI text.
    write("plain_utf16be.txt", b"\xfe\xff" + "AB".encode("utf-16-be"))
    write("page_sjis.Htm", HTML_SJIS.encode("cp932"))
    write("nobody.html", HTML_NOBODY.encode("cp932"))
    write("style.htm", HTML_STYLE.encode("cp932"))
    # Undecided by name: HTML by its content.
    write("page_euc.shtml", HTML_EUC.encode("euc_jp"))
    write("page_jis.html", HTML_JIS.encode("iso2022_jp"))
    write("notes.shtml", "<P>ただの文字</P>\n".encode("cp932"))
    # UTF-8 as documents are saved today, without a mark: not Shift-JIS, so read as UTF-8.
    write("plain_utf8.txt", PLAIN.encode("utf-8"))
    write("page_utf8.html", HTML_EUC.replace("EUC-JP", "UTF-8").encode("utf-8"))


if __name__ == "__main__":
    main()
