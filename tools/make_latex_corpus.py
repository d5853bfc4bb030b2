#!/usr/bin/env python3
"""Writes tests/editor/app/latex/corpus.tsv: real formulas from the test files of three Debian packages.

Run by hand once (needs apt-get and dpkg, no root): the packages are downloaded into a temporary folder
and unpacked there. Each line is formula, package, version and licence, separated by tabs; blanks inside a
formula (tabs, line ends) become spaces. Beside the corpus, LICENSE.<package> holds the part of each
package's copyright file that covers the files the formulas come from (see trim_copyright).
"""
import ast
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'tests', 'editor', 'app', 'latex')

PACKAGES = [
    ('python3-sympy', 'BSD-3-clause'),
    ('python3-matplotlib', 'matplotlib (PSF-style)'),
    ('katex', 'Expat'),
]


# The files of each package's source tree that the formulas come from.
SOURCE_FILES = {
    'python3-sympy': ['sympy/parsing/tests/test_latex.py', 'sympy/printing/tests/test_latex.py'],
    'python3-matplotlib': ['lib/matplotlib/tests/test_mathtext.py'],
    'katex': ['contrib/render-a11y-string/test/render-a11y-string-spec.js'],
}


def trim_copyright(text, sources):
    """The machine-readable copyright file text cut to what covers sources: the header's naming
    fields, for each source the last Files stanza whose patterns match it (the rule of the format),
    and the stand-alone License paragraphs those stanzas name."""
    paragraphs = [p for p in re.split(r'\n[ \t]*\n', text.strip('\n')) if p.strip()]

    def field(paragraph, name):
        match = re.search(r'^' + name + r':[ \t]*(.*(?:\n[ \t].*)*)', paragraph, re.M)
        return match.group(1) if match else None

    header = paragraphs[0]
    kept_header = []
    for line in header.split('\n'):
        if re.match(r'(Format|Upstream-Name|Upstream-Contact|Source):', line):
            kept_header.append(line)
    files = [p for p in paragraphs[1:] if field(p, 'Files') is not None]
    covering = []
    for source in sources:
        last = None
        for paragraph in files:
            patterns = field(paragraph, 'Files').split()
            if any(fnmatch.fnmatchcase(source, pattern) for pattern in patterns):
                last = paragraph
        if last is not None and last not in covering:
            covering.append(last)
    names = {field(p, 'License').split('\n')[0].strip() for p in covering}
    licences = [p for p in paragraphs[1:] if field(p, 'Files') is None and p.startswith('License:')
                and field(p, 'License').split('\n')[0].strip() in names]
    return '\n\n'.join(['\n'.join(kept_header)] + covering + licences) + '\n'


def string_list(tree, name):
    """The string constants of the list or tuple assigned to name (first elements of tuples)."""
    out = []
    for node in ast.walk(tree):
        if isinstance(node, ast.Assign) and any(isinstance(t, ast.Name) and t.id == name for t in node.targets):
            if not isinstance(node.value, (ast.List, ast.Tuple)):
                continue
            for item in node.value.elts:
                if isinstance(item, ast.Tuple) and item.elts:
                    item = item.elts[0]
                if isinstance(item, ast.Constant) and isinstance(item.value, str):
                    out.append(item.value)
    return out


def sympy_parsing(root):
    tree = ast.parse(open(os.path.join(root, 'sympy/parsing/tests/test_latex.py'), encoding='utf-8').read())
    return (string_list(tree, 'GOOD_PAIRS') + string_list(tree, 'BAD_STRINGS') +
            string_list(tree, 'FAILING_BAD_STRINGS'))


def sympy_printing(root):
    """The expected outputs: the string compared with a call of latex(...)."""
    tree = ast.parse(open(os.path.join(root, 'sympy/printing/tests/test_latex.py'), encoding='utf-8').read())
    out = []
    for node in ast.walk(tree):
        if not isinstance(node, ast.Compare) or len(node.comparators) != 1:
            continue
        left, right = node.left, node.comparators[0]
        for call, const in ((left, right), (right, left)):
            if (isinstance(call, ast.Call) and isinstance(call.func, ast.Name) and call.func.id == 'latex' and
                    isinstance(const, ast.Constant) and isinstance(const.value, str)):
                out.append(const.value)
    return out


def matplotlib_mathtext(root):
    """The math of the mathtext tests: each $..$ part of their strings."""
    tree = ast.parse(open(os.path.join(root, 'matplotlib/tests/test_mathtext.py'), encoding='utf-8').read())
    out = []
    for name in ('math_tests', 'svgastext_math_tests', 'lightweight_math_tests'):
        for text in string_list(tree, name):
            parts = re.findall(r'(?<!\\)\$(.*?)(?<!\\)\$', text, re.S)
            out.extend(parts if parts else [text])
    return out


def katex_a11y(root):
    text = open(os.path.join(root, 'contrib/render-a11y-string/test/render-a11y-string-spec.js'),
                encoding='utf-8').read()
    out = []
    for quoted in re.findall(r'renderA11yString\(\s*"((?:[^"\\]|\\.)*)"', text):
        out.append(re.sub(r'\\(.)', r'\1', quoted))
    return out


def main():
    work = tempfile.mkdtemp()
    try:
        names = [p for p, _ in PACKAGES]
        subprocess.run(['apt-get', 'download'] + names, cwd=work, check=True)
        versions = {}
        for deb in os.listdir(work):
            if not deb.endswith('.deb'):
                continue
            package, version = deb.split('_')[:2]
            versions[package] = version.replace('%3a', ':')
            subprocess.run(['dpkg', '-x', deb, 'x'], cwd=work, check=True)
        x = os.path.join(work, 'x')
        dist = os.path.join(x, 'usr/lib/python3/dist-packages')
        sources = {
            'python3-sympy': sympy_parsing(dist) + sympy_printing(dist),
            'python3-matplotlib': matplotlib_mathtext(dist),
            'katex': katex_a11y(os.path.join(x, 'usr/share/nodejs/katex')),
        }
        os.makedirs(OUT, exist_ok=True)
        lines = []
        for package, licence in PACKAGES:
            seen = set()
            for formula in sources[package]:
                formula = re.sub(r'[\t\r\n]', ' ', formula).strip()
                if not formula or formula in seen:
                    continue
                seen.add(formula)
                lines.append('\t'.join((formula, package, versions[package], licence)))
            with open(os.path.join(x, 'usr/share/doc', package, 'copyright'), encoding='utf-8') as f:
                copyright_text = f.read()
            with open(os.path.join(OUT, 'LICENSE.' + package), 'w', encoding='utf-8') as f:
                f.write(trim_copyright(copyright_text, SOURCE_FILES[package]))
        with open(os.path.join(OUT, 'corpus.tsv'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
        print(len(lines), 'formulas', file=sys.stderr)
    finally:
        shutil.rmtree(work)


if __name__ == '__main__':
    main()
