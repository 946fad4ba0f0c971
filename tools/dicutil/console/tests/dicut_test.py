#!/usr/bin/env python3
"""ovra13dicut as a user runs it, with ovra13conv converting with what it made.

  * a new user dictionary, a word registered into it, converted with ovra13conv --user;
  * creation over an existing file: refused without --replace (the file stays byte for byte);
  * a new system dictionary filled with "システム単語で登録"="する", converted with --dic;
  * an MS-IME word list imported with batch into a new user dictionary and into a new system
    dictionary (with "システム単語で登録"="する"), converted with --user and --dic;
  * output in the utility's format and as an MS-IME list that imports again;
  * usage errors and refused words give their exit status and message.

Usage: dicut_test.py DICUT CONVERTER WORKDIR [EMULATOR]

OVRA_DICUT_PARTS names the parts to run (user, system, lists, bad; all of them when unset): each
works in a folder of its own, so the parts run side by side as tests of their own.
"""

import os
import shutil
import subprocess
import sys

DICUT, CONV, BASE = sys.argv[1], sys.argv[2], sys.argv[3]
WORK = BASE
EMULATOR = [a for a in sys.argv[4:] if a]
failures = []


def run(program, args, stdin=""):
    r = subprocess.run(EMULATOR + [program] + args, input=stdin.encode("utf-8"), cwd=WORK,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def check(what, cond, detail=""):
    if not cond:
        failures.append("%s %s" % (what, detail))


def write_ini(name, extra=""):
    text = "[環境]\r\nIDCode=OVRA13\r\nVersion=5.00\r\n" + extra
    with open(os.path.join(WORK, name), "wb") as f:
        f.write(text.encode("cp932"))


def convert(args, readings):
    code, out, err = run(CONV, args, "\n".join(readings) + "\n")
    return code, [line.strip() for line in out.splitlines()], err


ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", ".."))


def start(part):
    """A fresh folder for the part with the settings files and the MS-IME word list."""
    global WORK
    WORK = os.path.join(BASE, part)
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    write_ini("user.ini")
    write_ini("system.ini", "[辞書ユーティリティ]\r\nシステム単語で登録=する\r\n")
    shutil.copy(os.path.join(ROOT, "data", "dicutil", "fixtures", "msime2000.txt"),
                os.path.join(WORK, "msime.txt"))


def user_part():
    # A new user: a user dictionary and one word in it, converted with it.
    code, _, err = run(DICUT, ["--ini", "user.ini", "create", "mine"])
    check("create mine", code == 0 and os.path.exists(os.path.join(WORK, "mine.dic")), err)
    check("created note", "辞書を作成しました" in err, err)
    code, _, err = run(DICUT, ["--ini", "user.ini", "regist", "mine.dic", "犬猫屋", "いぬねこや"])
    check("regist", code == 0, err)
    code, lines, err = convert(["--user", "mine.dic"], ["いぬねこや"])
    check("conv --user", code == 0 and lines == ["犬猫屋"], "%r %s" % (lines, err))
    ini = open(os.path.join(WORK, "user.ini"), "rb").read().decode("cp932")
    check("対象辞書 written back", "対象辞書=" in ini and "mine.dic" in ini, ini)

    # The same word again: refused with the utility's message.
    code, _, err = run(DICUT, ["--ini", "user.ini", "regist", "mine.dic", "犬猫屋", "いぬねこや"])
    check("regist twice", code == 1 and "すでに登録されています" in err, err)

    # Creation over the existing file: asked, refused without --replace, file untouched.
    before = open(os.path.join(WORK, "mine.dic"), "rb").read()
    code, _, err = run(DICUT, ["--ini", "user.ini", "create", "mine.dic"])
    check("refused create", code == 1 and "上書きしてよろしいですか" in err, err)
    check("file kept", open(os.path.join(WORK, "mine.dic"), "rb").read() == before)
    code, _, err = run(DICUT, ["--ini", "user.ini", "create", "--replace", "mine.dic"])
    check("replacing create", code == 0, err)
    code, lines, _ = convert(["--user", "mine.dic"], ["いぬねこや"])
    check("replaced dictionary is empty", lines != ["犬猫屋"], repr(lines))
    check("no temporary file left",
          not [n for n in os.listdir(WORK) if n.startswith("~")], repr(os.listdir(WORK)))


def system_part():
    # A system dictionary of its own, words registered as system words, converted with --dic.
    code, _, err = run(DICUT, ["--ini", "system.ini", "create", "--system", "own"])
    check("create --system", code == 0, err)
    for word, reading, hinshi in [("犬猫屋", "いぬねこや", "名詞"), ("東京", "とうきょう", "固有地名"),
                                  ("勉強", "べんきょう", "9")]:
        code, _, err = run(DICUT, ["--ini", "system.ini", "regist", "--hinshi", hinshi, "own.dic",
                                   word, reading])
        check("regist system word " + word, code == 0, err)
    code, lines, err = convert(["--dic", "own.dic"], ["いぬねこや", "とうきょう"])
    check("conv --dic", code == 0 and lines == ["犬猫屋", "東京"], "%r %s" % (lines, err))

    # The same list into a system dictionary of one's own with "システム単語で登録"="する".
    code, _, err = run(DICUT, ["--ini", "system.ini", "create", "--system", "listed"])
    code, out, err = run(DICUT, ["--ini", "system.ini", "batch", "--kind", "1", "listed.dic",
                                 "msime.txt"])
    check("batch into a system dictionary", code == 0, out + err)
    code, lines, err = convert(["--dic", "listed.dic"], ["あさひ", "にほん"])
    check("conv --dic after batch", code == 0 and lines == ["朝日", "日本"], "%r %s" % (lines, err))


def lists_part():
    # An MS-IME word list imported into a new user dictionary, then converted with.
    code, _, err = run(DICUT, ["--ini", "user.ini", "create", "imported"])
    check("create imported", code == 0, err)
    code, out, err = run(DICUT, ["--ini", "user.ini", "batch", "--kind", "MS_IME2000/98/97",
                                 "--report", "report.txt", "imported.dic", "msime.txt"])
    check("batch import", code == 0 and "登録できた単語数 8" in out and "終了しました" in out,
          out + err)
    code, lines, err = convert(["--user", "imported.dic"], ["あさひ", "たなか", "はなこ"])
    check("conv --user after import", lines == ["朝日", "田中", "花子"], "%r %s" % (lines, err))
    report = open(os.path.join(WORK, "report.txt"), "rb").read().decode("cp932")
    check("report", report.startswith("!!DICUT13") and "登録できなかった単語はありませんでした" in report,
          report)

    # Output: the utility's list, then an MS-IME list that imports again into a new dictionary.
    code, out, err = run(DICUT, ["--ini", "user.ini", "output", "imported.dic", "list.txt"])
    listed = open(os.path.join(WORK, "list.txt"), "rb").read().decode("cp932")
    check("output", code == 0 and listed.startswith("!!DICUT13\r\n!!一覧出力\r\n")
          and "あさひ\t朝日\t名詞*" in listed, listed + err)
    code, _, err = run(DICUT, ["--ini", "user.ini", "output", "imported.dic", "list.txt"])
    check("output onto an existing file is cancelled", code == 1, err)
    code, out, err = run(DICUT, ["--ini", "user.ini", "output", "--format", "1", "imported.dic",
                                 "again.txt"])
    check("output as MS-IME", code == 0, out + err)
    run(DICUT, ["--ini", "user.ini", "create", "again"])
    code, out, err = run(DICUT, ["--ini", "user.ini", "batch", "--kind", "1", "again.dic",
                                 "again.txt"])
    check("MS-IME output imports again", code == 0 and "登録できた単語数 8" in out, out + err)


def bad_part():
    # Bad input, against a user dictionary and a word list that exist.
    run(DICUT, ["--ini", "user.ini", "create", "mine"])
    for args, status, text in [
            (["regist", "mine.dic", "語", "ｰあ"], 1, "読みの先頭文字が不適切です"),
            (["regist", "mine.dic", "語", "k" * 33], 1, "読みが長すぎます"),
            (["regist", "mine.dic", "字" * 65, "じ"], 1, "単語が長すぎます"),
            (["regist", "missing.dic", "語", "ご"], 1, "辞書として扱えません"),
            (["regist", "--hinshi", "動物", "mine.dic", "語", "ご"], 2, "unknown part of speech"),
            (["create"], 2, "usage"),
            (["batch", "mine.dic", "absent.txt"], 1, "単語ﾌｧｲﾙが見つかりません"),
            (["batch", "--kind", "9", "mine.dic", "msime.txt"], 2, "unknown word file kind"),
            (["frobnicate"], 2, "usage")]:
        code, _, err = run(DICUT, ["--ini", "user.ini"] + args)
        check("bad input %r" % args, code == status and text in err, "%d %s" % (code, err))


PARTS = {"user": user_part, "system": system_part, "lists": lists_part, "bad": bad_part}
for part in (os.environ.get("OVRA_DICUT_PARTS") or " ".join(PARTS)).split():
    start(part)
    PARTS[part]()

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("ovra13dicut: all checks passed")
