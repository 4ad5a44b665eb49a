#!/usr/bin/python3
"""Drives the real TavolunePlus as a user does, and reads it as a screen reader does.

Every App starts its own desktop: an Xvfb display picked by the server itself (-displayfd, so
journeys run in parallel without racing for a number), a D-Bus session bus, the accessibility bus,
the openbox window manager, and a fresh home, data, config, cache and runtime folder. The program
gets the real pointer and keyboard through XTest (xdotool) and is read through AT-SPI (pyatspi).

    with App(binary) as app:
        with app.step('open the settings'):
            app.press('Réglages', role='check box')
            app.wait_text('Langue')
        assert app.setting('language') == 'en'

Runs under Debian's /usr/bin/python3, which has pyatspi and python3-xlib.
"""
import contextlib
import os
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time

pyatspi = None  # imported once the accessibility bus of our own desktop is in the environment

# What a sanitizer prints when it finds a fault; the exit status alone misses a report that
# came from a child thread while the process was ending.
SANITIZER_MARKS = ('ERROR: AddressSanitizer', 'ERROR: LeakSanitizer', 'runtime error:',
                   'SUMMARY: UndefinedBehaviorSanitizer', 'WARNING: ThreadSanitizer',
                   'LeakSanitizer has encountered a fatal error')

# Recorded instead of opening anything: sharing ends at the desktop's door, and this is the door.
XDG_OPEN = """#!/bin/sh
for arg in "$@"; do printf '%s\\n' "$arg" >> "$TAVOLUNE_E2E_XDG_OPEN_LOG"; done
# A desktop where nothing can open the file, as xdg-open says it when asked (App.xdg_open_fails).
if [ -e "$TAVOLUNE_E2E_XDG_OPEN_LOG.fail" ]; then
    echo "xdg-open: no method available for opening '$1'" >&2
    exit 3
fi
exit 0
"""


# Only what the journeys rely on; openbox's defaults do the rest (new windows take the focus).
OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
</openbox_config>
"""


class AppError(Exception):
    pass


def _sanitizer_suppressions(env):
    """The suppression files for what system libraries do on a real display (scripts/*.supp),
    added to the sanitizer options unless they name their own; a program built without the
    sanitizers ignores them."""
    scripts = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts')
    out = {}
    for var, name in (('ASAN_OPTIONS', 'asan.supp'), ('LSAN_OPTIONS', 'lsan.supp')):
        path = os.path.normpath(os.path.join(scripts, name))
        options = env.get(var, '')
        if os.path.isfile(path) and 'suppressions=' not in options:
            out[var] = (options + ':' if options else '') + 'suppressions=' + path
    return out


def _become_subreaper():
    """Daemons our helpers start outlive them; as their subreaper we collect them instead of
    leaving zombies to an init that may not reap."""
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except Exception:
        pass


def _allow_core_dumps():
    """A crash that happens once in many runs leaves its core file, where the system writes one
    into the program's folder, for crash_backtrace(); where it may not, nothing changes."""
    try:
        import resource
        _, hard = resource.getrlimit(resource.RLIMIT_CORE)
        resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))
    except (ImportError, ValueError, OSError):
        pass


def _reap_orphans():
    end = time.time() + 2
    while time.time() < end:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            time.sleep(0.05)


def _scale():
    try:
        return max(1.0, float(os.environ.get('TAVOLUNE_E2E_TIMEOUT_SCALE', '1')))
    except ValueError:
        return 1.0


class App:
    """The program under test on a desktop of its own."""

    def __init__(self, binary, width=1600, height=1000, data_dir=None, extra_env=None, args=(),
                 out_dir=None):
        self.binary = os.path.abspath(binary)
        self.size = (width, height)
        # Short paths: the accessibility bus puts a socket under the runtime folder (108 bytes max).
        self.tmp = tempfile.mkdtemp(prefix='tav-e2e-')
        self.out = os.path.abspath(out_dir) if out_dir else os.path.join(self.tmp, 'out')
        os.makedirs(self.out, exist_ok=True)
        self.data = data_dir or os.path.join(self.tmp, 'data')
        self.extra_env = extra_env or {}
        self.args = list(args)
        self.scale = _scale()
        self.helpers = []  # (name, Popen) of the desktop's processes, each in a group of its own
        self.proc = None
        self.env = None
        self.root = None
        self.steps = []  # the steps being run, outermost first
        self.failed_step = None
        self.closed_by_us = False
        self.started_at = None
        self.log_path = os.path.join(self.out, 'app.log')
        self.xdg_open_log = os.path.join(self.tmp, 'xdg-open.log')

    # ---- the desktop and the program ----------------------------------------------------------
    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _helper(self, name, argv, env, **kw):
        p = subprocess.Popen(argv, env=env, start_new_session=True, **kw)
        self.helpers.append((name, p))
        return p

    def _start(self):
        _become_subreaper()
        _allow_core_dumps()
        env = dict(os.environ)
        env.pop('QT_QPA_PLATFORM', None)  # the test script's offscreen default
        for var in ('DBUS_SESSION_BUS_ADDRESS', 'AT_SPI_BUS_ADDRESS', 'WAYLAND_DISPLAY',
                    'SESSION_MANAGER', 'XAUTHORITY', 'QT_ACCESSIBILITY_DISABLED'):
            env.pop(var, None)
        run = os.path.join(self.tmp, 'run')
        os.makedirs(run, mode=0o700)
        os.chmod(run, 0o700)
        bindir = os.path.join(self.tmp, 'bin')
        os.makedirs(bindir)
        with open(os.path.join(bindir, 'xdg-open'), 'w') as f:
            f.write(XDG_OPEN)
        os.chmod(os.path.join(bindir, 'xdg-open'), 0o755)
        env.update(HOME=self.tmp, XDG_DATA_HOME=self.data,
                   XDG_CONFIG_HOME=os.path.join(self.tmp, 'config'),
                   XDG_CACHE_HOME=os.path.join(self.tmp, 'cache'), XDG_RUNTIME_DIR=run,
                   PATH=bindir + os.pathsep + env.get('PATH', '/usr/bin:/bin'),
                   TAVOLUNE_E2E_XDG_OPEN_LOG=self.xdg_open_log,
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QT_ACCESSIBILITY='1', NO_AT_BRIDGE='0',
                   GTK_USE_PORTAL='0', LC_ALL='C.UTF-8', LANG='C.UTF-8')

        # The server writes the display number it took once it accepts connections.
        rfd, wfd = os.pipe()
        self._helper('Xvfb', ['Xvfb', '-displayfd', str(wfd), '-nolisten', 'tcp', '-screen', '0',
                              '%dx%dx24' % self.size],
                     env, pass_fds=(wfd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(wfd)
        number = self._read_line(rfd, 30 * self.scale, 'Xvfb did not start')
        env['DISPLAY'] = ':' + number

        dbus = self._helper('dbus-daemon', ['dbus-daemon', '--session', '--nofork',
                                            '--nopidfile', '--print-address'],
                            env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        env['DBUS_SESSION_BUS_ADDRESS'] = self._read_line(dbus.stdout.fileno(), 20 * self.scale,
                                                          'dbus-daemon did not start')
        self._helper('at-spi-bus-launcher', ['/usr/libexec/at-spi-bus-launcher',
                                             '--launch-immediately'],
                     env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        rc = os.path.join(self.tmp, 'openbox-rc.xml')
        with open(rc, 'w') as f:
            f.write(OPENBOX_RC)
        self.env = env
        # On a loaded machine (two cores building while journeys run) the window manager can be
        # slow to take the display, or give up when the server is slow to answer: wait longer,
        # and start it again if it has ended.
        for attempt in range(3):
            openbox = self._helper('openbox', ['openbox', '--sm-disable', '--config-file', rc],
                                   env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                self._wait_quietly(lambda: self._window_manager_running() or
                                   openbox.poll() is not None, 40 * self.scale,
                                   'openbox did not take the display')
            except AppError:
                if attempt == 2:
                    raise
                openbox.kill()
                continue
            if openbox.poll() is None and self._window_manager_running():
                break
            if attempt == 2:
                raise AppError('openbox ended without taking the display')

        # pyatspi finds the accessibility bus through these, on its first use.
        for var in ('DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR'):
            os.environ[var] = env[var]
        os.environ.pop('AT_SPI_BUS_ADDRESS', None)
        self._wait_quietly(self._a11y_bus_up, 20 * self.scale, 'no accessibility bus')
        global pyatspi
        if pyatspi is None:
            import pyatspi as module
            pyatspi = module

        env.update(_sanitizer_suppressions(env))
        env.update(self.extra_env)
        self.log = open(self.log_path, 'w')
        self.started_at = time.time()
        self.proc = subprocess.Popen([self.binary] + self.args, env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True, cwd=self.tmp)
        self.root = self.wait_for(self._find_app, 60, 'the program never showed up in the '
                                  'accessibility tree')
        self.wait_for(lambda: any(self.showing(w) for w in self._windows()), 30,
                      'the program never showed a window')

    def _read_line(self, fd, timeout, what):
        import select
        data = b''
        end = time.time() + timeout
        while not data.endswith(b'\n'):
            left = end - time.time()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise AppError(what)
            chunk = os.read(fd, 256)
            if not chunk:
                raise AppError(what)
            data += chunk
        return data.decode().strip()

    def _window_manager_running(self):
        from Xlib import display
        d = display.Display(self.env['DISPLAY'])
        try:
            atom = d.intern_atom('_NET_SUPPORTING_WM_CHECK')
            return d.screen().root.get_full_property(atom, 0) is not None
        finally:
            d.close()

    def _a11y_bus_up(self):
        out = subprocess.run(['dbus-send', '--session', '--print-reply', '--dest=org.a11y.Bus',
                              '/org/a11y/bus', 'org.a11y.Bus.GetAddress'], env=self.env,
                             capture_output=True, text=True, timeout=5)
        return out.returncode == 0 and 'unix:' in out.stdout

    def __exit__(self, *exc):
        if self.proc is not None and self.proc.poll() is None:
            self._stop(self.proc)
        for _, p in reversed(self.helpers):
            self._stop(p)
        if getattr(self, 'log', None):
            self.log.close()
        _reap_orphans()
        return False

    @staticmethod
    def _stop(p):
        """Ends one process we started and whatever it started in its group (the a11y bus's
        own daemon and registry, the services the session bus activated)."""
        try:
            os.killpg(p.pid, signal.SIGTERM)
        except OSError:
            pass
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except OSError:
                pass
            p.wait(5)

    def backtrace(self):
        """Every thread's stack of the running program (gdb, when installed): what a hang waits
        on."""
        if self.proc is None or self.proc.poll() is not None or not shutil.which('gdb'):
            return ''
        r = subprocess.run(['gdb', '-p', str(self.proc.pid), '-batch', '-nx',
                            '-ex', 'thread apply all bt 25'], capture_output=True, text=True,
                           timeout=120)
        return '\n'.join(line for line in r.stdout.splitlines() if line.startswith(('#', 'Thread')))

    def crash_backtrace(self):
        """Every thread's stack at the crash, read by gdb from the core file the program left in
        its folder (when the system writes one there and gdb is installed)."""
        if not shutil.which('gdb'):
            return ''
        cores = sorted((os.path.join(self.tmp, n) for n in os.listdir(self.tmp)
                        if n == 'core' or n.startswith('core.')), key=os.path.getmtime)
        if not cores:
            return ''
        r = subprocess.run(['gdb', '-batch', '-nx', '-ex', 'thread apply all bt 25', self.binary,
                            cores[-1]], capture_output=True, text=True, timeout=300)
        lines = [line for line in r.stdout.splitlines() if line.startswith(('#', 'Thread'))]
        return 'core file %s:\n%s' % (cores[-1], '\n'.join(lines))

    def cleanup(self):
        """Removes the desktop's temporary folders (the output folder stays)."""
        if not self.out.startswith(self.tmp):
            shutil.rmtree(self.tmp, ignore_errors=True)

    # ---- the program's state ----------------------------------------------------------------------
    @property
    def exit_status(self):
        """None while the program runs; its exit status, or minus the signal that killed it."""
        return None if self.proc is None else self.proc.poll()

    def log_text(self):
        try:
            self.log.flush()
        except Exception:
            pass
        try:
            with open(self.log_path, errors='replace') as f:
                return f.read()
        except OSError:
            return ''

    def log_tail(self, lines=40):
        return '\n'.join(self.log_text().splitlines()[-lines:])

    def sanitizer_report(self):
        text = self.log_text()
        for mark in SANITIZER_MARKS:
            if mark in text:
                return mark
        return None

    def crashed(self):
        """True once the program died on a signal or a non-zero status, or a sanitizer reported."""
        status = self.exit_status
        if status is not None and status != 0:
            return True
        if status == 0 and not self.closed_by_us:
            return True  # it ended on its own while a user was working in it
        return self.sanitizer_report() is not None

    def describe_end(self):
        status = self.exit_status
        if status is None:
            state = 'still running'
        elif status < 0:
            state = 'killed by signal %d (%s)' % (-status, signal.Signals(-status).name)
        else:
            state = 'exit status %d' % status
        report = self.sanitizer_report()
        return state + ('; sanitizer report: %s' % report if report else '')

    # ---- steps and waiting ------------------------------------------------------------------------
    @contextlib.contextmanager
    def step(self, name):
        """A named part of a journey: a failure inside names the step it stopped at."""
        self.steps.append(name)
        began = time.time()
        print('  step: %s' % ' > '.join(self.steps), flush=True)
        try:
            yield
            if self.crashed():
                raise AppError('the program ended during this step: ' + self.describe_end())
        except BaseException:
            if self.failed_step is None:
                self.failed_step = ' > '.join(self.steps)
            raise
        finally:
            self.steps.pop()
            print('        %.1f s' % (time.time() - began), flush=True)

    def wait_for(self, fn, timeout=10, what='condition'):
        """Polls fn until it returns something true and returns that; fails at once if the
        program has ended, and after timeout (scaled for slow sanitizer builds)."""
        end = time.time() + timeout * self.scale
        last_error = None
        while True:
            if self.proc is not None and self.exit_status is not None and not self.closed_by_us:
                raise AppError('the program ended (%s) while waiting for: %s'
                               % (self.describe_end(), what))
            try:
                r = fn()
            except Exception as e:  # accessible objects vanish while we read them
                r, last_error = None, e
            if r:
                return r
            if time.time() >= end:
                raise AppError('timed out after %.0f s waiting for: %s%s'
                               % (timeout * self.scale, what,
                                  ' (last error: %s)' % last_error if last_error else ''))
            time.sleep(0.15)

    _wait = wait_for  # the name tavapp's callers know

    def _wait_quietly(self, fn, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            try:
                if fn():
                    return
            except Exception:
                pass
            time.sleep(0.1)
        raise AppError(what)

    def wait_file(self, path, timeout=20, min_size=1):
        """Waits until path exists with at least min_size bytes and has stopped growing."""
        def ready():
            try:
                size = os.path.getsize(path)
            except OSError:
                return False
            if size < min_size:
                return False
            time.sleep(0.2)
            return os.path.getsize(path) == size
        self.wait_for(ready, timeout, 'the file %s' % path)
        return path

    def settle(self, seconds=0.3):
        """Lets the program answer what it was just sent; fails if it died meanwhile."""
        time.sleep(seconds * self.scale)
        if self.crashed():
            raise AppError('the program ended: ' + self.describe_end())

    # ---- finding things ---------------------------------------------------------------------------
    def _find_app(self):
        desk = pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            if a is not None and a.name == 'TavolunePlus':
                try:
                    if a.get_process_id() != self.proc.pid:
                        continue
                except Exception:
                    pass
                return a
        return None

    def _windows(self):
        return [self.root.getChildAtIndex(i) for i in range(self.root.childCount)]

    def windows(self):
        """The names of the program's shown top-level windows and dialogs."""
        return [(w.getRoleName(), w.name) for w in self._windows() if self.showing(w)]

    @staticmethod
    def showing(acc):
        try:
            st = acc.getState()
            return st.contains(pyatspi.STATE_SHOWING) and st.contains(pyatspi.STATE_VISIBLE)
        except Exception:
            return False

    @staticmethod
    def focused_state(acc):
        try:
            return acc.getState().contains(pyatspi.STATE_FOCUSED)
        except Exception:
            return False

    def all(self, name=None, role=None, contains=None, visible=True, within=None):
        """Every accessible object matching, in tree order; only shown ones unless visible=False.
        within limits the search to one window or panel."""
        found = []

        def walk(acc, depth):
            if acc is None or depth > 60:
                return
            try:
                if visible and depth > 1 and not self.showing(acc):
                    return
                n = acc.name or ''
                if (name is None or n == name) and (contains is None or contains in n) and \
                        (role is None or acc.getRoleName() == role):
                    found.append(acc)
                for i in range(acc.childCount):
                    walk(acc.getChildAtIndex(i), depth + 1)
            except Exception:
                return
        walk(within if within is not None else self.root, 0 if within is None else 2)
        return found

    def find(self, name=None, role=None, contains=None, timeout=10, within=None):
        return self.wait_for(lambda: (self.all(name, role, contains, within=within) or [None])[0],
                             timeout, 'a control name=%r role=%r contains=%r'
                             % (name, role, contains))

    def has(self, name=None, role=None, contains=None, within=None):
        return bool(self.all(name, role, contains, within=within))

    def wait_gone(self, name=None, role=None, contains=None, timeout=10):
        self.wait_for(lambda: not self.has(name, role, contains), timeout,
                      'name=%r role=%r contains=%r to go away' % (name, role, contains))

    def window(self, name=None, role=None, contains=None, timeout=10):
        """A shown top-level window or dialog of the program."""
        def look():
            for w in self._windows():
                n = w.name or ''
                if self.showing(w) and (name is None or n == name) and \
                        (contains is None or contains in n) and \
                        (role is None or w.getRoleName() == role):
                    return w
            return None
        return self.wait_for(look, timeout, 'a window name=%r role=%r contains=%r (shown: %r)'
                             % (name, role, contains, self.windows()))

    def focused(self):
        """The object that has the keyboard focus, if the tree says so."""
        def walk(acc, depth):
            if acc is None or depth > 60 or (depth > 1 and not self.showing(acc)):
                return None
            if depth > 1 and self.focused_state(acc):
                return acc
            for i in range(acc.childCount):
                r = walk(acc.getChildAtIndex(i), depth + 1)
                if r is not None:
                    return r
            return None
        try:
            return walk(self.root, 0)
        except Exception:
            return None

    @staticmethod
    def text_of(acc):
        try:
            return acc.queryText().getText(0, -1)
        except Exception:
            return ''

    def texts(self, within=None):
        """Every shown name and text, as 'role|name|text|description' lines."""
        out = []
        for acc in self.all(within=within):
            n = acc.name or ''
            t = self.text_of(acc)
            d = acc.description or ''
            if n or t or d:
                out.append('%s|%s|%s|%s' % (acc.getRoleName(), n, t, d))
        return out

    def wait_text(self, contains, timeout=10, within=None):
        return self.wait_for(lambda: any(contains in line for line in self.texts(within)),
                             timeout, 'the text %r on screen' % contains)

    # ---- acting as a user -------------------------------------------------------------------------
    def _xdotool(self, *args):
        r = subprocess.run(['xdotool'] + list(args), env=self.env, capture_output=True, text=True)
        if r.returncode != 0:
            raise AppError('xdotool %s: %s' % (' '.join(args), r.stderr.strip()))
        return r.stdout

    def act(self, acc, names=('Press', 'press', 'Toggle', 'click', 'activate')):
        """Runs the object's accessible action, as assistive technology does."""
        ai = acc.queryAction()
        avail = [ai.getName(i) for i in range(ai.nActions)]
        for n in names:
            if n in avail:
                ai.doAction(avail.index(n))
                self.settle()
                return
        raise AppError('no action on %r (has %r)' % (acc.name, avail))

    def extents(self, acc):
        x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if w <= 0 or h <= 0:
            raise AppError('%r has no area on screen' % (acc.name,))
        return x, y, w, h

    def click_at(self, acc, dx=0.5, dy=0.5, button=1):
        """A real pointer click at a fraction of the object's extents."""
        x, y, w, h = self.extents(acc)
        self.click_xy(x + w * dx, y + h * dy, button)

    def move_pointer(self, x, y):
        # Not "mousemove --sync": it waits for a motion event that never comes when the pointer
        # is already there.
        x, y = int(x), int(y)
        self._xdotool('mousemove', str(x), str(y))
        end = time.time() + 2
        while time.time() < end:
            where = dict(kv.split(':') for kv in self._xdotool('getmouselocation').split()
                         if ':' in kv)
            if (int(where.get('x', -1)), int(where.get('y', -1))) == (x, y):
                return
            time.sleep(0.02)
        raise AppError('the pointer did not move to %d,%d' % (x, y))

    def click_xy(self, x, y, button=1):
        """A real pointer click at a point of the screen."""
        self.move_pointer(x, y)
        self._xdotool('click', str(button))
        self.settle()

    def press(self, name=None, role=None, contains=None, timeout=10, within=None):
        """Clicks a control with the real pointer, as a user does."""
        acc = self.find(name, role, contains, timeout, within=within)
        self.wait_for(lambda: acc.getState().contains(pyatspi.STATE_ENABLED), timeout,
                      '%r to be enabled' % (acc.name,))
        self.click_at(acc)
        return acc

    def click_into(self, acc, at_end=True):
        """Clicks into a text field with the real pointer and waits for it to take the focus."""
        self.click_at(acc, dx=0.9 if at_end else 0.5)
        self.wait_for(lambda: self.focused_state(acc), 5,
                      'a click into the field %r to give it the focus' % (acc.name,))
        return acc

    def set_text(self, acc, text):
        """Replaces a field's text the way a user does: click into it, select all, type."""
        self.click_into(acc)
        self.key('ctrl+a')
        if text:
            self.type(text)
        else:
            self.key('BackSpace')
        self.wait_for(lambda: self.text_of(acc) == text, 5,
                      'the field %r to read %r (reads %r)' % (acc.name, text, self.text_of(acc)))

    def key(self, *keys):
        self._xdotool('key', '--clearmodifiers', *keys)
        self.settle()

    def type(self, text):
        self._xdotool('type', '--clearmodifiers', '--delay', '15', text)
        self.settle(0.2)

    def choose_from_menu(self, button, downs):
        """Opens the popup menu behind a button with a real click and takes its downs-th entry with
        the keys (popup menus are out of the accessibility tree)."""
        acc = self.press(button) if isinstance(button, str) else button
        if not isinstance(button, str):
            self.click_at(acc)
        self.wait_for(self.popup_shown, 10, 'a menu to pop up under %r' % (acc.name,))
        self.key(*(['Down'] * downs))
        self.key('Return')
        return acc

    def shot(self, name):
        """A screenshot of the whole display in the output folder."""
        folder = os.path.join(self.out, 'shots')
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name + '.png')
        subprocess.run(['import', '-window', 'root', path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return path

    def close_window(self, timeout=20):
        """Closes the main window as a user does through the window manager (openbox's Alt+F4,
        which sends WM_DELETE_WINDOW with the key's time) and waits for the program to end;
        returns its exit status, or None if it is still running."""
        from Xlib import display
        self.closed_by_us = True
        if self.proc.poll() is None:
            d = display.Display(self.env['DISPLAY'])
            try:
                main = self._main_window(d)
            finally:
                d.close()
            if main is None:
                raise AppError('the program has no main window to close')
            self._xdotool('windowactivate', str(main.id))
            self._wait_quietly(lambda: self._xdotool('getactivewindow').strip() == str(main.id),
                               5 * self.scale, 'the main window never became active')
            self._xdotool('key', '--clearmodifiers', 'alt+F4')
        try:
            return self.proc.wait(timeout * self.scale)
        except subprocess.TimeoutExpired:
            return None

    def _main_window(self, d):
        """The program's own top-level window: a normal window, not a dialog, menu or tooltip,
        all of which belong to the same process."""
        wids = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid', str(self.proc.pid)],
                              env=self.env, capture_output=True, text=True).stdout.split()
        kind = d.intern_atom('_NET_WM_WINDOW_TYPE')
        normal = d.intern_atom('_NET_WM_WINDOW_TYPE_NORMAL')
        for wid in wids:
            win = d.create_resource_object('window', int(wid))
            types = win.get_full_property(kind, 0)
            if types is None or normal not in types.value or win.get_wm_transient_for() \
                    or win.get_attributes().override_redirect:
                continue
            return win
        return None

    def popup_shown(self):
        """True while one of the program's popup menus is on screen (popups are out of the
        accessibility tree; the window manager's view of them is not)."""
        from Xlib import display
        d = display.Display(self.env['DISPLAY'])
        try:
            wids = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid',
                                   str(self.proc.pid)], env=self.env, capture_output=True,
                                  text=True).stdout.split()
            kind = d.intern_atom('_NET_WM_WINDOW_TYPE')
            tooltip = d.intern_atom('_NET_WM_WINDOW_TYPE_TOOLTIP')
            for wid in wids:
                # Qt maps its popups itself (override-redirect) and marks them "normal".
                win = d.create_resource_object('window', int(wid))
                if not win.get_attributes().override_redirect:
                    continue
                types = win.get_full_property(kind, 0)
                if types is None or tooltip not in types.value:
                    return True
            return False
        finally:
            d.close()

    # ---- what the program stored and handed out -----------------------------------------------
    def db_path(self):
        for root, _, files in os.walk(self.data):
            if 'tavolune_plus.db' in files:
                return os.path.join(root, 'tavolune_plus.db')
        return None

    def db(self, sql, args=()):
        """Rows of a read-only query on the program's database."""
        path = self.db_path()
        if not path:
            raise AppError('no database written under %s' % self.data)
        con = sqlite3.connect('file:%s?mode=ro' % path, uri=True, timeout=10)
        try:
            return con.execute(sql, args).fetchall()
        finally:
            con.close()

    def setting(self, key):
        rows = self.db('select value from settings where key=?', (key,))
        return rows[0][0] if rows else None

    def xdg_open_calls(self):
        """The arguments the program handed to xdg-open, in order."""
        try:
            with open(self.xdg_open_log) as f:
                return [line.rstrip('\n') for line in f if line.strip()]
        except OSError:
            return []

    def xdg_open_fails(self, failing=True):
        """From now on the recorded xdg-open still records, then fails as on a desktop where no
        application can open the file (exit status 3)."""
        flag = self.xdg_open_log + '.fail'
        if failing:
            open(flag, 'w').close()
        elif os.path.exists(flag):
            os.remove(flag)

    def path(self, *parts):
        """A path in this desktop's home, for files a journey asks the program to write."""
        return os.path.join(self.tmp, *parts)

    # ---- what other programs on the desktop hand to this one --------------------------------------
    def put_on_clipboard(self, path, mime='image/png'):
        """Makes xclip the owner of the clipboard, offering the file's bytes as `mime`, as a
        picture copied in another program is offered; waits until the display says so."""
        owner = self._helper('xclip', ['xclip', '-quiet', '-selection', 'clipboard', '-t', mime,
                                       '-i', path], self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)

        def offered():
            if owner.poll() is not None:
                raise AppError('xclip ended without owning the clipboard')
            r = subprocess.run(['xclip', '-o', '-selection', 'clipboard', '-t', 'TARGETS'],
                               env=self.env, capture_output=True, text=True, timeout=5)
            return mime in r.stdout.split()
        self.wait_for(offered, 10, 'xclip to offer %s on the clipboard' % mime)
        return owner

    def drag_source_binary(self):
        """Our own drag source (tests/e2e/tools/drag_source.cpp): named by ctest, or found in
        the build folder the program was built in."""
        named = os.environ.get('TAVOLUNE_E2E_DRAG_SOURCE')
        if named and os.path.isfile(named):
            return named
        build = os.path.dirname(os.path.dirname(self.binary))
        found = os.path.join(build, 'tests', 'e2e', 'tavolune_drag_source')
        if not os.path.isfile(found):
            raise AppError('no drag source at %s (build the tavolune_drag_source target)' % found)
        return found

    def drag_files(self, paths, to, source_at=None, steps=12):
        """Drops files on the point `to` of the screen as a file manager does: the drag source
        shows a small window (at `source_at`, by default the bottom-left corner), the real
        pointer presses on it, which starts an X drag-and-drop of the files, moves in steps to
        `to`, waits there for the program's answer and lets go. Returns what the drop ended in:
        'copy' when the program took the files, 'none' when it refused them."""
        import select
        sx, sy = source_at or (8, self.size[1] - 72)
        env = dict(self.env)
        env.pop('QT_LINUX_ACCESSIBILITY_ALWAYS_ON', None)
        env['QT_ACCESSIBILITY'] = '0'
        # The source is ours, not under test: what it leaks at exit is of no interest.
        env['ASAN_OPTIONS'] = (env.get('ASAN_OPTIONS', '') + ':detect_leaks=0').lstrip(':')
        with open(os.path.join(self.out, 'drag-source.log'), 'a') as log:
            source = self._helper('drag-source', [self.drag_source_binary(), '--at',
                                                  '%d,%d' % (sx, sy)] + list(paths),
                                  env, stdout=subprocess.PIPE, stderr=log)
        out = source.stdout.fileno()
        try:
            if self._read_line(out, 20 * self.scale, 'the drag source never showed') != 'ready':
                raise AppError('the drag source did not start')
            # Let the server map it before the press.
            time.sleep(0.2 * self.scale)
            self.move_pointer(sx + 48, sy + 32)
            self._xdotool('mousedown', '1')
            try:
                time.sleep(0.2 * self.scale)  # the drag starts on the press
                tx, ty = int(to[0]), int(to[1])
                x0, y0 = sx + 48, sy + 32
                for i in range(1, steps + 1):
                    self.move_pointer(x0 + (tx - x0) * i // steps, y0 + (ty - y0) * i // steps)
                    time.sleep(0.03)
                # A few small moves over the target: each one asks it again whether it takes
                # the files, and its answer must be in before the button goes up.
                for dx in (1, -1, 0):
                    self.move_pointer(tx + dx, ty)
                    time.sleep(0.1 * self.scale)
                time.sleep(0.3 * self.scale)
            finally:
                self._xdotool('mouseup', '1')
            ready, _, _ = select.select([out], [], [], 20 * self.scale)
            if not ready:
                raise AppError('the drag never ended')
            line = self._read_line(out, 5 * self.scale, 'the drag never ended')
            if not line.startswith('dropped '):
                raise AppError('the drag source said %r' % line)
            return line.split()[1]
        finally:
            # The source lingers until the program has fetched the dropped names.
            try:
                source.wait(20 * self.scale)
            except subprocess.TimeoutExpired:
                self._stop(source)
