#!/usr/bin/env python3
"""Generates the message accessor and the per-language tables from messages.json.

usage: generate_messages.py messages.json OUT_DIR

messages.json is a list of entries:
  key     lowerCamelCase message name, also the accessor's getter name
  params  parameter names in call order; "name:int" for an integer parameter
  fixed   optional {param: text}: arguments the accessor passes itself
  en      English text; "{param}" marks where an argument goes
  zh      Chinese text, same placeholders; may be absent (English is shown then)
  src     {"en": ..., "zh": ...}: where the text came from (given, quoted, authored)

Writes into OUT_DIR: s.h, s.cpp (the accessor), messages_en.cpp,
messages_zh.cpp (the tables) and catalogue_index.cpp (a key -> getter index
used by the tests). A file is rewritten only when its content changes.
"""

import json
import os
import re
import sys

SOURCES = {"given", "quoted", "authored"}
KEY_RE = re.compile(r"^[a-z][A-Za-z0-9]*$")
PARAM_RE = re.compile(r"^[a-z][A-Za-z0-9]*$")
SLOT_RE = re.compile(r"\{([^{}]*)\}")
CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
    "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
    "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
    "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
    # Qt's keyword macros and names that would clash inside S
    "emit", "signals", "slots", "foreach", "forever", "load", "current",
}

HEADER_NOTE = "// Generated from veldrun_client/generated/messages.json by generate_messages.py. Do not edit.\n"


class CatalogueError(Exception):
    pass


def identifier(name):
    return name + "_" if name in CPP_KEYWORDS else name


def cpp_string(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20:
            raise CatalogueError("control character U+%04X in a text" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def to_slots(text, params, where):
    """Checks the placeholders of a text and turns "{name}" into "{index}"."""
    if not isinstance(text, str) or text == "":
        raise CatalogueError("%s: text is missing or empty" % where)
    index = {p: i for i, p in enumerate(params)}
    seen = set()

    def replace(match):
        name = match.group(1)
        if name not in index:
            raise CatalogueError("%s: unknown placeholder {%s}" % (where, name))
        seen.add(name)
        return "{%d}" % index[name]

    converted = SLOT_RE.sub(replace, text)
    if "{" in SLOT_RE.sub("", text) or "}" in SLOT_RE.sub("", text):
        raise CatalogueError("%s: stray brace" % where)
    missing = [p for p in params if p not in seen]
    if missing:
        raise CatalogueError("%s: placeholders missing for %s" % (where, ", ".join(missing)))
    return converted


def read_catalogue(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    if not isinstance(data, list):
        raise CatalogueError("the catalogue must be a list of entries")
    entries = []
    keys = set()
    for raw in data:
        key = raw.get("key")
        if not isinstance(key, str) or not KEY_RE.match(key):
            raise CatalogueError("bad key %r" % (key,))
        if key in keys:
            raise CatalogueError("duplicate key %s" % key)
        keys.add(key)
        params, types = [], []
        for p in raw.get("params", []):
            name, _, kind = p.partition(":")
            if not PARAM_RE.match(name) or name in CPP_KEYWORDS or kind not in ("", "int"):
                raise CatalogueError("%s: bad parameter %r" % (key, p))
            if name in params:
                raise CatalogueError("%s: parameter %s twice" % (key, name))
            params.append(name)
            types.append(kind or "text")
        fixed = raw.get("fixed", {})
        for name, value in fixed.items():
            if name not in params or not isinstance(value, str):
                raise CatalogueError("%s: bad fixed argument %s" % (key, name))
        src = raw.get("src", {})
        for lang in ("en", "zh"):
            if raw.get(lang) is not None and src.get(lang) not in SOURCES:
                raise CatalogueError("%s: source of the %s text must be one of %s" % (key, lang, sorted(SOURCES)))
        en = to_slots(raw.get("en"), params, key + " (en)")
        zh = raw.get("zh")
        zh = None if zh is None else to_slots(zh, params, key + " (zh)")
        entries.append({"key": key, "params": params, "types": types, "fixed": fixed, "en": en, "zh": zh})
    entries.sort(key=lambda e: e["key"])
    return entries


def caller_params(entry):
    return [(p, t) for p, t in zip(entry["params"], entry["types"]) if p not in entry["fixed"]]


def signature(entry):
    args = ", ".join(("int " if t == "int" else "const QString& ") + p for p, t in caller_params(entry))
    return "QString %s(%s) const" % (identifier(entry["key"]), args)


def write_header(entries):
    lines = [HEADER_NOTE, "#pragma once\n\n#include <QString>\n\n",
             "namespace toolkit {\nclass Locale;\n}\n\nnamespace veldrun {\n\n",
             "// Message accessor: one getter per message, in the current language.\n",
             "// A message name that is a C++ keyword gets a trailing underscore (delete_).\n",
             "class S {\npublic:\n",
             "    // Loads the catalogue for `locale`, makes its language current and\n",
             "    // returns the new accessor.\n",
             "    static S load(const toolkit::Locale& locale);\n",
             "    // The accessor of the current language; English before the first load.\n",
             "    static const S& current();\n\n"]
    for e in entries:
        lines.append("    %s;\n" % signature(e))
    lines.append("};\n\n} // namespace veldrun\n")
    return "".join(lines)


def write_accessor(entries):
    lines = [HEADER_NOTE,
             '#include "veldrun_client/generated/s.h"\n\n',
             '#include "veldrun_client/generated/message_registry.h"\n\n',
             "#include <initializer_list>\n#include <span>\n#include <string_view>\n\n",
             "namespace veldrun {\n\nnamespace {\n\n",
             "QString plain(std::string_view key, const QString& english)\n{\n",
             "    return MessageRegistry::instance().lookup(key, english);\n}\n\n",
             "QString withArgs(std::string_view key, QStringView englishTemplate, std::initializer_list<QString> args)\n{\n",
             "    const std::span<const QString> list(args.begin(), args.size());\n",
             "    return MessageRegistry::instance().lookup(key, formatMessage(englishTemplate, list), list);\n}\n\n",
             "} // namespace\n\n"]
    for e in entries:
        key = e["key"]
        head = "QString S::%s" % signature(e)[len("QString "):]
        if not e["params"]:
            body = "plain(\"%s\", QStringLiteral(%s))" % (key, cpp_string(e["en"]))
        else:
            args = []
            for p, t in zip(e["params"], e["types"]):
                if p in e["fixed"]:
                    args.append("QStringLiteral(%s)" % cpp_string(e["fixed"][p]))
                elif t == "int":
                    args.append("QString::number(%s)" % p)
                else:
                    args.append(p)
            body = "withArgs(\"%s\", u%s, {%s})" % (key, cpp_string(e["en"]), ", ".join(args))
        lines.append("%s\n{\n    return %s;\n}\n\n" % (head, body))
    lines.append("} // namespace veldrun\n")
    return "".join(lines)


def write_table(entries, lang, function, locale):
    rows = ["    {\"%s\", u%s},\n" % (e["key"], cpp_string(e[lang])) for e in entries if e[lang] is not None]
    return "".join([HEADER_NOTE,
                    '#include "veldrun_client/generated/message_tables.h"\n\n',
                    "#include <array>\n\nnamespace veldrun {\n\nnamespace {\n\n",
                    "constexpr std::array<MessageLookup::StaticEntry, %d> kEntries_%s{{\n" % (len(rows), locale), *rows, "}};\n\n",
                    "} // namespace\n\n",
                    "std::shared_ptr<const MessageLookup> %s()\n{\n" % function,
                    "    static const auto table = MessageLookup::fromStatic(QStringLiteral(\"%s\"), kEntries_%s);\n" % (locale, locale),
                    "    return table;\n}\n\n} // namespace veldrun\n"])


def write_index(entries):
    rows = []
    for e in entries:
        call_args = []
        for i, (p, t) in enumerate(caller_params(e)):
            call_args.append("a[%d].toInt()" % i if t == "int" else "a[%d]" % i)
        fixed = ", ".join("QStringLiteral(%s)" % cpp_string(e["fixed"][p]) for p in e["params"] if p in e["fixed"])
        rows.append("        {\"%s\", %d, {%s}, [](const S& s, [[maybe_unused]] std::span<const QString> a) { return s.%s(%s); }},\n"
                    % (e["key"], len(e["params"]), fixed, identifier(e["key"]), ", ".join(call_args)))
    return "".join([HEADER_NOTE,
                    '#include "veldrun_client/tests/support/catalogue_index.h"\n\n',
                    '#include "veldrun_client/generated/s.h"\n\n',
                    "namespace veldrun::test_support {\n\n",
                    "const std::vector<CatalogueKey>& catalogueIndex()\n{\n",
                    "    static const std::vector<CatalogueKey> index = {\n", *rows, "    };\n",
                    "    return index;\n}\n\n} // namespace veldrun::test_support\n"])


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        entries = read_catalogue(argv[1])
    except (CatalogueError, ValueError, AttributeError, TypeError) as error:
        sys.stderr.write("%s: %s\n" % (argv[1], error))
        return 1
    out = argv[2]
    os.makedirs(out, exist_ok=True)
    write_if_changed(os.path.join(out, "s.h"), write_header(entries))
    write_if_changed(os.path.join(out, "s.cpp"), write_accessor(entries))
    write_if_changed(os.path.join(out, "messages_en.cpp"), write_table(entries, "en", "englishMessages", "en"))
    write_if_changed(os.path.join(out, "messages_zh.cpp"), write_table(entries, "zh", "chineseMessages", "zh"))
    write_if_changed(os.path.join(out, "catalogue_index.cpp"), write_index(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
