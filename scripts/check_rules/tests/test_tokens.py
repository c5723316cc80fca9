import unittest

from check_rules import tokens as tk


def strings(source):
    return [(t.value, t.line) for t in tk.join_strings(tk.tokenize(source)) if t.kind == tk.STRING]


def idents(source):
    return [(t.text, t.line) for t in tk.tokenize(source) if t.kind == tk.IDENT]


class Tokens(unittest.TestCase):
    def test_comments_are_dropped_and_lines_kept(self):
        source = ('a // b "c"\n'
                  '/* d\n e */ f /* g */ h\n'
                  '"/* i */" // j \\\n k\n'
                  'l\n')
        self.assertEqual(idents(source), [("a", 1), ("f", 3), ("h", 3), ("l", 6)])
        self.assertEqual(strings(source), [("/* i */", 4)])

    def test_string_literals_as_the_compiler_reads_them(self):
        cases = [
            ('"a" "b"', [("ab", 1)]),
            ('"a"\n  "b"', [("ab", 1)]),
            ('QStringLiteral("a") + QStringLiteral("b")', [("ab", 1)]),
            ('QStringLiteral("a" "b")', [("ab", 1)]),
            ('R"(a"b)"', [('a"b', 1)]),
            ('R"x(a)"b)x"', [('a)"b', 1)]),
            ('u"a" u8"b" L"c" U"d"', [("abcd", 1)]),
            ('u"a"_s', [("a", 1)]),
            ('QLatin1String("a")', [("a", 1)]),
            ('QString::fromUtf8("a")', [("a", 1)]),
            ('"a\\"b\\\\"', [('a"b\\', 1)]),
            ('"a" + x + "b"', [("a", 1), ("b", 1)]),
            ("x = 1'000; y = '\"'; \"a\"", [("a", 1)]),
            ('"a\\\nb"', [("ab", 1)]),
            ('R"(a\nb)" c\n"d"', [("a\nb", 1), ("d", 3)]),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(strings(source), expected)

    def test_includes_and_directives(self):
        source = ('#include <QString>\n'
                  '  #  include "a/b.h" // c\n'
                  '// #include <commented.h>\n'
                  '/* #include <in_block.h> */\n'
                  '#define X(a) #a\n')
        found = [(t.kind, t.value or t.text, t.line) for t in tk.tokenize(source)
                 if t.kind in (tk.INCLUDE, tk.DIRECTIVE)]
        self.assertEqual(found, [(tk.INCLUDE, "QString", 1), (tk.INCLUDE, "a/b.h", 2), (tk.DIRECTIVE, "define", 5)])

    def test_aliases_a_file_declares(self):
        source = ("using Key = QShortcut;\n"
                  "using Again = Key;\n"
                  "typedef ::QShortcut Old;\n"
                  "namespace tk = toolkit;\n"
                  "using namespace std;\n"
                  "using Other = QWidget;\n")
        self.assertEqual(tk.aliases(tk.tokenize(source)),
                         {"Key": "QShortcut", "Again": "QShortcut", "Old": "QShortcut", "tk": "toolkit",
                          "Other": "QWidget"})
        self.assertEqual(tk.names_of(tk.tokenize(source), {"QShortcut"}), {"QShortcut", "Key", "Again", "Old"})
