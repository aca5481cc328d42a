#!/usr/bin/env python3
"""The project's own Japanese speaks with one voice: in every document, manual
page, message catalogue and text of the programs and the page,

  - the user's text is 文字列: テキスト only in テキストファイル, 文章 never;
  - the encoding is Shift_JIS to users, never コードページ 932, and each
    document gives （CP932） once, where it first names it;
  - loanwords keep their long vowel, as JIS Z 8301 and the Microsoft style
    guide write them (メモリー, ブラウザー, フォルダー, ライブラリー...);
  - the help is 使い方, never 使用法;
  - no phrase that reads as translated: 2 バイト文字 (read as full-width
    characters), 提案パッケージ (Debian's Suggests is パッケージの「提案」).

  japanese_wording.py SOURCE_TREE
"""
import glob
import os
import re
import sys

# The texts checked, as globs under the tree.
TEXTS = [
    "README.ja.md", "docs/*.md", "npm/README.md", "npm/*.ts", "npm/*.cts", "npm/index.js",
    "packaging/man/ja/*.in", "packaging/*.desktop", "packaging/*.metainfo.xml",
    "po/ja.po", "cli/*.cpp", "ui/*.cpp", "ui/*.h", "ui/*.in",
    "web/*.js", "web/*.html", "web/*.in", "web/*.webmanifest",
    "fcitx5/*.cpp", "fcitx5/*.in", "ibus/*.cpp", "ibus/*.in", "engine/include/yamikaze/*.h",
]
# Documents read from start to end, where Shift_JIS is first named with （CP932）.
DOCUMENTS = ["README.ja.md", "packaging/man/ja/*.in", "npm/README.md", "docs/library.md"]

# Loanwords whose last long vowel the short spelling drops, as word stems.
LONG_VOWELS = [
    "アクセシビリティ", "アフィニティ", "インストーラ", "エディタ", "エンコーダ", "カテゴリ",
    "コンテナ", "コンバータ", "コンパイラ", "コンピュータ", "サニタイザ", "サーバ", "スキャナ",
    "セキュリティ", "ディレクトリ", "デコーダ", "ドライバ", "バイナリ", "バッファ", "パラメータ",
    "バンドラ", "フィルタ", "フォルダ", "ブラウザ", "プリンタ", "プロパティ", "ヘッダ",
    "ポインタ", "マネージャ", "メモリ", "モニタ", "ユーザ", "ユーティリティ", "ライブラリ",
    "リポジトリ", "レジストリ", "ローダ",
]

RULES = [
    (re.compile(r"文章"), "the user's text is 文字列"),
    (re.compile(r"テキスト(?!ファイル)"), "テキスト only in テキストファイル; the user's text is 文字列"),
    (re.compile(r"コードページ\s*932"), "the encoding is Shift_JIS to users"),
    (re.compile(r"使用法"), "the help is 使い方"),
    (re.compile(r"2\s*バイト文字"), "2 バイト文字 reads as full-width characters"),
    (re.compile(r"提案パッケージ"), "Debian's Suggests is パッケージの「提案」"),
    (re.compile("(?:" + "|".join(LONG_VOWELS) + ")(?![ーィ])"), "the loanword keeps its long vowel"),
]


def files(tree, patterns):
    found = []
    for pattern in patterns:
        found += sorted(glob.glob(os.path.join(tree, pattern)))
    return found


def wording_faults(tree):
    faults = []
    for path in files(tree, TEXTS):
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                for rule, why in RULES:
                    for match in rule.finditer(line):
                        faults.append(f"{os.path.relpath(path, tree)}:{number}: 「{match.group()}」: {why}")
    return faults


def naming_faults(tree):
    faults = []
    for path in files(tree, DOCUMENTS):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        first = text.find("Shift_JIS")
        if first < 0 or not re.search(r"[\u3040-\u30ff]", text):
            continue
        named = text.count("Shift_JIS（CP932）")
        if not text.startswith("Shift_JIS（CP932）", first) or named != 1:
            faults.append(f"{os.path.relpath(path, tree)}: Shift_JIS（CP932） once, where Shift_JIS is "
                          f"first named (found {named} times)")
    return faults


def main(tree):
    faults = wording_faults(tree) + naming_faults(tree)
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print("the Japanese texts keep one wording")


main(sys.argv[1])
