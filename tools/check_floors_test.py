#!/usr/bin/env python3
"""tools/check-floors over a small tree laid out as the checkout, with the checkout's own
cmake/Floors.cmake and tests/CMakeLists.txt (their layout is what the check has to read), and
over the checkout itself, where the count of files it reads must match a listing of them."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECK = os.path.join(ROOT, 'tools', 'check-floors')
SUFFIXES = ('.h', '.cpp', '.inc')

# The small tree: path -> its includes. Every file here is held to a floor, except the shared
# test helper, which may reach any floor.
SMALL_TREE = {
    'model/Record.h': ['platform/core/Afx.h'],
    'model/Record.cpp': ['model/Record.h'],
    'toolkit/Control.h': ['model/Record.h', 'resources/tavelin/resource.h'],
    'ledger/Bill.h': ['toolkit/Control.h'],
    'documents/placeholders/Values.h': ['ledger/Bill.h', 'documents/Doc.h'],
    'documents/Doc.h': ['ledger/Bill.h'],
    'app/App.h': ['documents/placeholders/Values.h'],
    'tests/model/RecordTest.cpp': ['model/Record.h', 'tests/support/Helper.h',
                                   'tools/fixture/DataFixture.h'],
    'tests/ledger/sub/BillTest.cpp': ['ledger/Bill.h'],
    'tests/app/AppTest.cpp': ['app/App.h'],
    'tests/platform/FileTest.cpp': ['platform/io/File.h'],
    'tests/support/Helper.h': ['documents/placeholders/Values.h'],
}
HELD = len(SMALL_TREE) - 1


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True,
                          text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


def files_checked(output):
    m = re.search(r'floors: (\d+) files checked', output)
    return int(m.group(1)) if m else None


class SmallTree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix='floors-')
        self.addCleanup(shutil.rmtree, self.root)
        for name in ('cmake/Floors.cmake', 'tests/CMakeLists.txt'):
            os.makedirs(os.path.join(self.root, os.path.dirname(name)), exist_ok=True)
            shutil.copy(os.path.join(ROOT, name), os.path.join(self.root, name))
        for path, headers in SMALL_TREE.items():
            self.write(path, headers)

    def write(self, path, headers):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write('// a source\n')
            for header in headers:
                f.write('#include "%s"\n' % header)

    def edit_cmake(self, old, new):
        path = os.path.join(self.root, 'tests', 'CMakeLists.txt')
        text = open(path, encoding='utf-8').read()
        self.assertIn(old, text)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text.replace(old, new))

    def test_a_tree_that_keeps_the_order_passes_and_every_file_is_counted(self):
        rc, out = run_check(self.root)
        self.assertEqual(rc, 0, out)
        self.assertEqual(files_checked(out), HELD, out)

    def test_an_include_against_the_order_fails(self):
        # (file, its includes, what the report must name)
        cases = [
            ('model/Record.h', ['toolkit/Control.h'], 'model/Record.h:2: floor tavelin_model'),
            ('documents/Doc.h', ['documents/placeholders/Values.h'], 'documents/Doc.h:2'),
            ('ledger/Bill.h', ['app/App.h'], 'ledger/Bill.h:2'),
            ('tests/model/RecordTest.cpp', ['model/Record.h', 'ledger/Bill.h'],
             'tests/model/RecordTest.cpp:3: a test linking tavelin_model'),
            ('tests/ledger/sub/BillTest.cpp', ['documents/Doc.h'],
             'tests/ledger/sub/BillTest.cpp:2'),
            ('tests/platform/FileTest.cpp', ['model/Record.h'],
             'tests/platform/FileTest.cpp:2: a test linking platform'),
        ]
        for path, headers, report in cases:
            with self.subTest(path=path):
                self.write(path, headers)
                rc, out = run_check(self.root)
                self.write(path, SMALL_TREE[path])
                self.assertEqual(rc, 1, out)
                self.assertIn(report, out)

    def test_the_floor_lines_are_read_indented_or_not(self):
        self.edit_cmake('    set(TAVELIN_TEST_FLOOR_model tavelin_model)',
                        'set(TAVELIN_TEST_FLOOR_model  tavelin_model )')
        self.write('tests/model/RecordTest.cpp', ['app/App.h'])
        rc, out = run_check(self.root)
        self.assertEqual(rc, 1, out)
        self.assertIn('tests/model/RecordTest.cpp:2', out)

    def test_a_test_folder_whose_floor_is_not_read_fails_instead_of_going_unchecked(self):
        self.edit_cmake('set(TAVELIN_TEST_FLOOR_ledger tavelin_ledger)',
                        'set(TAVELIN_TEST_FLOOR_${ledger_name} tavelin_ledger)')
        rc, out = run_check(self.root)
        self.assertEqual(rc, 1, out)
        self.assertIn('tests/ledger: no floor read', out)
        # And a new test folder that nobody gave a floor.
        self.write('tests/newarea/NewTest.cpp', ['model/Record.h'])
        rc, out = run_check(self.root)
        self.assertIn('tests/newarea: no floor read', out)


class Checkout(unittest.TestCase):
    def test_every_source_of_the_floors_and_the_tests_is_read(self):
        floors = re.findall(r'^tavelin_floor\(\w+\s+FOLDERS\s+([\w/ ]+?)\s+USES',
                            open(os.path.join(ROOT, 'cmake', 'Floors.cmake'),
                                 encoding='utf-8').read(), re.M)
        listed = 0
        for folders in floors:
            for folder in folders.split():
                full = os.path.join(ROOT, folder)
                listed += sum(1 for f in os.listdir(full)
                              if f.endswith(SUFFIXES) and os.path.isfile(os.path.join(full, f)))
        for entry in os.listdir(os.path.join(ROOT, 'tests')):
            if entry in ('support', 'updater', 'e2e'):
                continue
            for _, _, files in os.walk(os.path.join(ROOT, 'tests', entry)):
                listed += sum(1 for f in files if f.endswith(SUFFIXES))
        rc, out = run_check(ROOT)
        self.assertEqual(rc, 0, out)
        self.assertEqual(files_checked(out), listed, out)
        # A floor under the count: more than the tests alone held before their lines were read.
        self.assertGreater(listed, 1200)


if __name__ == '__main__':
    unittest.main()
