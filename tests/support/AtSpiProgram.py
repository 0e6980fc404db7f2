# The running program as a screen-reader client finds it on the AT-SPI bus, with waits that have limits and
# say what they waited for when one runs out. Shared by the clients in tests/app.

import sys
import time

import pyatspi

APPLICATION = "nebulor"


def fail(text):
    print("FAILED " + text, flush=True)
    sys.exit(1)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APPLICATION:
            return app
    return None


def wait_for(what, find, seconds):
    limit = time.monotonic() + seconds
    while time.monotonic() < limit:
        try:
            found = find()
        except Exception:  # the tree changes under us while the program starts
            found = None
        if found is not None:
            return found
        time.sleep(0.2)
    fail("%s within %d s" % (what, seconds))
