#!/usr/bin/python3
"""The journeys' waits: a wait for work done step by step lasts while the work moves on, runs
out after its limit without a step, and its failure names what it waited for and how far the
work got. No display needed."""
import os
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import access  # noqa: E402
import screen  # noqa: E402
from screen import StepFailed, poll  # noqa: E402


class Work:
    """Invoices printed one every `every` seconds until `stops_at` of them."""

    def __init__(self, every, stops_at):
        self.began = time.monotonic()
        self.every, self.stops_at = every, stops_at

    def printed(self):
        return min(self.stops_at, int((time.monotonic() - self.began) / self.every))


class Waits(unittest.TestCase):
    def tearDown(self):
        screen.gone_reason = None

    def test_a_wait_lasts_while_the_work_moves_on(self):
        # (invoices wanted, one printed every .. s, printing stops at, limit without a step,
        #  what the failure must say, None when the wait ends well)
        cases = [
            (5, 0.1, 5, 0.35, None),  # 0.5 s in all, longer than the limit
            (5, 0.1, 2, 0.35, "got as far as: 2 printed"),
            (3, 0.5, 3, 0.2, "got as far as: 0 printed"),
        ]
        for wanted, every, stops_at, limit, says in cases:
            with self.subTest(wanted=wanted, every=every, stops_at=stops_at):
                work = Work(every, stops_at)
                wait = lambda: poll(f"{wanted} invoices", lambda: work.printed() >= wanted,
                                    timeout=limit, interval=0.02,
                                    progress=lambda: f"{work.printed()} printed")
                if says is None:
                    self.assertTrue(wait())
                    continue
                with self.assertRaises(StepFailed) as failed:
                    wait()
                self.assertIn(f"waiting for {wanted} invoices without progress", str(failed.exception))
                self.assertIn(says, str(failed.exception))

    def test_a_wait_without_progress_keeps_its_limit(self):
        work = Work(0.05, 100)
        began = time.monotonic()
        with self.assertRaises(StepFailed) as failed:
            poll("100 invoices", lambda: work.printed() >= 100, timeout=0.3, interval=0.02)
        self.assertLess(time.monotonic() - began, 1.0)
        self.assertTrue(str(failed.exception).startswith("timed out after 0s waiting for 100 invoices"))

    def test_an_ended_program_is_named_with_how_far_the_work_got(self):
        screen.gone_reason = lambda: "the program ended with exit code 1"
        with self.assertRaises(StepFailed) as failed:
            poll("3 invoices", lambda: False, timeout=5, progress=lambda: "1 printed")
        self.assertEqual("the program ended with exit code 1 while waiting for 3 invoices "
                         "(got as far as: 1 printed)", str(failed.exception))

    def test_the_wait_in_progress_is_known_to_the_journey(self):
        work = Work(0.05, 2)
        patience = screen.Patience("2 documents opened", 5, lambda: f"{work.printed()} of 2")
        self.assertIs(patience, screen.current_wait)
        time.sleep(0.12)
        patience.check()
        self.assertIn("2 documents opened (0s so far, got as far as: 2 of 2)", patience.describe())
        # A wait that ended is no longer named; work of the journey itself is, while it runs.
        poll("a box", lambda: True)
        self.assertIsNone(screen.current_wait)
        with screen.Activity("LibreOffice converting doc.rtf to pdf"):
            self.assertEqual("LibreOffice converting doc.rtf to pdf (0s so far)",
                             screen.current_wait.describe())
        self.assertIsNone(screen.current_wait)


class States:
    def __init__(self, showing):
        self.showing = showing

    def contains(self, state):
        return self.showing and state == access.pyatspi.STATE_SHOWING


def tree(title, rows, showing=True):
    """A window snapshot holding list rows, each (name, extent) or (name, extent, shown)."""
    win = access.Node(None, "dialog", title, (100, 100, 400, 300), States(True))
    for row in rows:
        name, ext = row[:2]
        win.children.append(access.Node(None, "table cell", name, ext, States(row[2] if len(row) > 2 else showing)))
    return win


class WindowPlaces(unittest.TestCase):
    """A window is given once its shown rows have places: a click on a row of a list just mapped
    went to the centre of (OFF, OFF, -4, 12), far off the screen."""

    def setUp(self):
        self.real = access.windows

    def tearDown(self):
        access.windows = self.real

    def serve(self, snapshots):
        """access.windows gives these snapshots one per look, the last one for good."""
        seen = []

        def windows(title=None):
            seen.append(1)
            return [snapshots[min(len(seen), len(snapshots)) - 1]]
        access.windows = windows
        return seen

    def test_a_window_is_given_once_its_rows_are_laid_out(self):
        off = access.OFF
        unlaid = tree("書類の選択", [("家賃請求書", (off, off, -4, 12))])
        placed = tree("書類の選択", [("家賃請求書", (120, 140, 285, 12))])
        seen = self.serve([unlaid, unlaid, placed])
        win = access.window("書類の選択", timeout=2)
        self.assertEqual((120, 140, 285, 12), win.children[0].ext)
        self.assertEqual(3, len(seen))
        x, y = win.children[0].center()
        self.assertGreater(x, 0)
        self.assertGreater(y, 0)

    def test_rows_that_keep_no_place_do_not_hold_the_window(self):
        off = access.OFF
        # A row scrolled out of the list's view, a node with no place of any kind, and a hidden
        # node not laid out: none of them will change, and the window is given at once.
        lasting = tree("出力項目の選択", [("面積", (120, 140, 285, 12)), ("坪単価", (off, off, 285, 12)),
                                        ("", (off, off, 0, 0)), ("隠れた行", (off, off, -4, 12), False)])
        self.serve([lasting])
        began = time.monotonic()
        win = access.window("出力項目の選択", timeout=2)
        self.assertIs(lasting, win)
        self.assertLess(time.monotonic() - began, 1.0)

    def test_a_click_on_a_control_without_a_place_says_so(self):
        with self.assertRaises(StepFailed) as failed:
            screen.click_center((access.OFF, access.OFF, -4, 12))
        self.assertIn("has no place on the screen yet", str(failed.exception))


if __name__ == "__main__":
    unittest.main()
