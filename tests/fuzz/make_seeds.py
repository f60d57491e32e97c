#!/usr/bin/python3
"""Seed corpora of the fuzzing harnesses (tests/fuzz, README "Testing").

Reads the real files of ../shared/realdata and the test fixtures where
they lie and writes one folder of seeds per harness entry: the file's
bytes, with the parameter bytes the entry takes appended (see each
*_fuzz.cpp). Nothing of the real data is copied into the repository.

    /usr/bin/python3 tests/fuzz/make_seeds.py OUTPUT_FOLDER
"""
import glob
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
REAL = os.path.normpath(os.path.join(REPO, '..', 'shared', 'realdata'))
FIXTURES = os.path.join(REPO, 'tests', 'core', 'fixtures')
TARNEX_FIXTURES = os.path.join(REPO, 'tests', 'tarnex', 'fixtures')
TRANSFORM_FIXTURES = os.path.join(REPO, 'tests', 'transform', 'fixtures')
FIT_FIXTURES = os.path.join(REPO, 'tests', 'fit', 'fixtures')


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def real(pattern):
    return sorted(glob.glob(os.path.join(REAL, pattern), recursive=True))


class Corpus:
    def __init__(self, root):
        self.root = root
        self.count = {}

    def add(self, entry, name, data):
        folder = os.path.join(self.root, entry)
        os.makedirs(folder, exist_ok=True)
        n = self.count.get(entry, 0) + 1
        self.count[entry] = n
        safe = re.sub(r'[^A-Za-z0-9._-]', '_', name)
        with open(os.path.join(folder, '%03d_%s' % (n, safe)), 'wb') as f:
            f.write(data)


def golden_sections(path):
    """The cases of a golden fixture: name -> text after '==== name'."""
    sections, name, lines = {}, None, []
    for line in read(path).decode('latin-1').splitlines(keepends=True):
        if line.startswith('==== '):
            if name:
                sections[name] = ''.join(lines)
            name, lines = line[5:].strip(), []
        elif name:
            lines.append(line)
    if name:
        sections[name] = ''.join(lines)
    return sections


def ini_parameters(journal_length, xkind, ykind):
    # ini_fuzz.cpp: journal length (16 bits), x kind, y kind (1 + byte % n).
    return struct.pack('<HBB', journal_length, xkind - 1, ykind - 1)


def is_number(word):
    try:
        float(word.replace('D', 'E').replace('d', 'e'))
        return True
    except ValueError:
        return False


def raw_parameters(text):
    """Header lines and columns of a raw file: the lines before the first
    one that is only numbers, and that line's count of numbers."""
    lines = text.decode('latin-1').splitlines()
    for i, line in enumerate(lines):
        words = line.replace(',', ' ').split()
        if words and all(is_number(w) for w in words):
            return min(i, 255), min(len(words), 255)
    return 0, 1


def raw_trailer(n_header, n_columns, experiment, monitor, columns):
    # columns_fuzz.cpp: 4 bytes, then eight 32-bit column numbers.
    return struct.pack('<BBBB8i', n_header, n_columns, experiment - 1, monitor - 1, *columns)


def numeric_rows(path):
    """The rows of a text file that are only numbers (Fortran D exponents
    read as E), as lists of floats."""
    rows = []
    for line in read(path).decode('latin-1').splitlines():
        words = line.replace(',', ' ').split()
        if words and all(is_number(w) for w in words):
            rows.append([float(w.replace('D', 'E').replace('d', 'e')) for w in words])
    return rows


def spectrum(path):
    """(E, MuX) of a real file: MuX = ln(I0 / It) from columns 2 and 3
    where both are positive (raw transmission files), else column 2."""
    rows = [r for r in numeric_rows(path) if len(r) >= 2]
    if rows and all(len(r) >= 3 and r[1] > 0 and r[2] > 0 for r in rows):
        import math
        return [r[0] for r in rows], [math.log(r[1] / r[2]) for r in rows]
    return [r[0] for r in rows], [r[1] for r in rows]


def floats(values):
    return struct.pack('<%df' % len(values), *values)


def pairs(xs, ys):
    return floats([v for xy in zip(xs, ys) for v in xy])


def steepest(xs, ys):
    """The energy of the steepest rise: the edge, near enough for seeds."""
    best, at = None, xs[0]
    for i in range(1, len(xs)):
        if xs[i] > xs[i - 1]:
            slope = (ys[i] - ys[i - 1]) / (xs[i] - xs[i - 1])
            if best is None or slope > best:
                best, at = slope, xs[i]
    return at


def kernel_seeds(corpus):
    """Seeds of the kernel entries (reduction_kernels_fuzz.cpp,
    analysis_kernels_fuzz.cpp): real spectra and chi(k) as float32 pairs
    with the parameters each entry reads at the end."""
    spectra = []
    for path in real('raw/cu.012') + real('raw/fe.060') + real('mu/*.xmu') + real('mu/EXAFS_*.dat'):
        xs, ys = spectrum(path)
        if len(xs) >= 8:
            spectra.append((os.path.basename(path), xs[:4096], ys[:4096]))
    for name, xs, ys in spectra:
        e0 = steepest(xs, ys)
        corpus.add('preedge', name, pairs(xs, ys) + floats([xs[0], e0 - 30.0]) + bytes([0, 0, 0, 0]))
        corpus.add('preedge', name, pairs(xs, ys) + floats([e0 + 120.0, e0 - 30.0]) + bytes([1, 1, 0, 0]))
        base = ys[0]
        relative = [x - e0 for x in xs]
        corpus.add('background', name, pairs(relative, [y - base for y in ys]) +
                   floats([e0, 20.0, relative[-1], 0.35, 0.075]))
        corpus.add('xanes_stretch', name, pairs(xs + xs, ys + [0.9 * y for y in ys]) +
                   floats([e0 - 20.0, e0 + 40.0, 1.5]))
    for count in (2, 3):
        # Equal lengths, so that the entry deals each spectrum to one curve.
        chosen = spectra[:count]
        n = min(min(len(xs) for _, xs, _ in chosen), 600)
        data = b''.join(pairs(xs[:n], ys[:n]) for _, xs, ys in chosen)
        corpus.add('average_mux', 'first %d' % count, data + bytes([count - 1, 0, 0, 0]))
        corpus.add('pca', 'first %d' % count, data + floats([chosen[0][1][10], chosen[0][1][n // 2]]) +
                   bytes([count - 1, 1, 0, 0]))
    chis = []
    for path in real('chi/*'):
        rows = [r for r in numeric_rows(path) if len(r) >= 2]
        if rows:
            chis.append(([r[0] for r in rows][:1000], [r[1] for r in rows][:1000]))
    for count, filtered in ((2, 0), (3, 1)):
        data = b''.join(pairs(k, chi) for k, chi in chis[:count])
        corpus.add('average_exafs', 'chi %d' % count, data + bytes([count - 2, filtered, 0, 0]))
        corpus.add('average_ft', 'chi %d' % count, data + bytes([count - 2, 0, 0, 0]))
    for path in real('feff8/**/chi.dat'):
        corpus.add('feff_convert', os.path.relpath(path, REAL), read(path))
        corpus.add('feff_convert', os.path.relpath(path, REAL) + ' closed', read(path) + b'# end of file\n')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    corpus = Corpus(sys.argv[1])

    # Measurement files: the framed fixtures, the old ones with their
    # journals, and what tarnex writes.
    for path in sorted(glob.glob(os.path.join(FIXTURES, '*.ini')) +
                       glob.glob(os.path.join(TARNEX_FIXTURES, '*.ini'))):
        base = os.path.splitext(path)[0]
        journal = read(base + '.jou') if os.path.exists(base + '.jou') else b''
        for xkind, ykind in ((1, 1), (3, 4)):
            corpus.add('ini', os.path.basename(path),
                       read(path) + journal + ini_parameters(len(journal), xkind, ykind))
    for path in sorted(glob.glob(os.path.join(TARNEX_FIXTURES, '*.raw'))):
        corpus.add('tarnex_raw', os.path.basename(path), read(path))

    # Text files of the program, as the writers' golden cases hold them.
    sections = golden_sections(os.path.join(FIXTURES, 'exafs_files_reference.txt'))
    for name, text in sections.items():
        entry = {'chi': 'chi', 'inf': 'inf', 'ref': 'ref', 'ft': 'ft'}.get(name.split()[0])
        if entry:
            corpus.add(entry, name, text.encode('latin-1'))
    for path in real('chi/*') + real('feff8/**/chi.dat'):
        corpus.add('chi', os.path.relpath(path, REAL), read(path))
    for path in real('feff8/**/chi.dat'):
        corpus.add('feff_chi', os.path.relpath(path, REAL), read(path))

    # FEFF path files and packed arrays.
    for path in real('feff*/**/feff*.dat'):
        corpus.add('feff_path', os.path.relpath(path, REAL), read(path))
    for path in real('feff8/**/feff.pad'):
        lines = read(path).splitlines(keepends=True)
        npack = 8
        run, tag = [], None
        for line in lines + [b'#end\n']:
            this = line[:1]
            if this != tag and run:
                if tag in (b'!', b'$'):
                    per_value = npack * (1 if tag == b'!' else 2)
                    values = sum((len(l.rstrip()) - 1) // per_value for l in run)
                    kind = 0 if tag == b'!' else 1
                    corpus.add('pad', os.path.basename(path),
                               b''.join(run) + struct.pack('<BHB', npack - 1, max(values - 1, 0), kind))
                run = []
            tag = this
            run.append(line)

    # feff.bin, packed and binary.
    for path in real('feff8/**/feff.pad') + sorted(glob.glob(os.path.join(TRANSFORM_FIXTURES, '*.bin'))):
        corpus.add('feff_bin', os.path.basename(path), read(path))

    # Raw beamline columns, with the header and columns their first block
    # of numbers gives, as transmission and as several sample columns.
    for path in real('raw/*') + real('mu/*'):
        text = read(path)
        n_header, n_columns = raw_parameters(text)
        last = min(n_columns, 4)
        corpus.add('raw', os.path.basename(path),
                   text + raw_trailer(n_header, n_columns, 1, 4, [1, 2, 3, 3, 0, 2, 2, 0]))
        corpus.add('raw', os.path.basename(path),
                   text + raw_trailer(n_header, n_columns, 3, 1, [1, 2, 2, last, 0, 2, 1, 0]))

    # The import: the same files as Convert reads them, with the kinds of
    # experiment and monitor and the answer for runs of equal energies.
    for path in real('raw/*') + real('mu/*'):
        corpus.add('import', os.path.basename(path), read(path) + struct.pack('<BBBB', 0, 3, 0, 0))
        corpus.add('import', os.path.basename(path), read(path) + struct.pack('<BBBB', 2, 0, 1, 4))

    # Model files of every version, as the fit tests write them.
    for path in sorted(glob.glob(os.path.join(FIT_FIXTURES, '*.FIN'))):
        corpus.add('fin', os.path.basename(path), read(path))

    # McKale tables: rows of four numbers, as the FEFF and column files
    # come closest to them.
    for path in real('feff6/feffcu01.dat') + real('mu/cu.xmu'):
        lines = [l for l in read(path).decode('latin-1').splitlines()
                 if l.split() and all(is_number(w) for w in l.split())]
        rows = [' '.join(l.split()[:4]) for l in lines]
        corpus.add('mckale', os.path.basename(path), ('\n'.join(rows) + '\n').encode('latin-1'))

    # The configuration as the program writes it, and in other spellings
    # the reader takes.
    corpus.add('config', 'written', b'&DIRECTORIES\n DATDIR = "/home/u/DATA/",\n HLPDIR = "/opt/vorn/",\n'
                                    b' REFDIR = "/home/u/REF/",\n WRKDIR = "/home/u/WORK/"\n/\n')
    corpus.add('config', 'spellings', b"&directories datdir='C:\\DATA\\' wrkdir=\"a \"\"b\"\"\"\r\n refdir=x &END\r\n")

    kernel_seeds(corpus)

    for entry in sorted(corpus.count):
        print('%-12s %4d seeds' % (entry, corpus.count[entry]))


if __name__ == '__main__':
    main()
