"""Boots EFI images in U-Boot under QEMU and collects what they print.

A Session makes a FAT disk image of the given files (mtools: no mounting, no
root), starts the architecture's QEMU with Debian's U-Boot for it (x86-64,
AArch64 or 32-bit ARM; efi/architectures.ini holds what differs), the disk as
a virtio (or IDE) block device and the serial console on a pipe, stops autoboot, and
runs each step at the U-Boot prompt: load the image from the disk, set
bootargs (which U-Boot hands to the image as its load options), bootefi.
Every console line that starts with "@@" is a marked line: "@@TAG TEXT".

Everything is bounded in time: a step that does not bring the prompt back
in time, QEMU ending, or an image that U-Boot reports as failed, stops the
session with a BootFailure that carries the last console lines. Temporary
files and QEMU go when the session closes; QEMU also dies with this process.

U-Boot is a black box here: only its console is used.
"""
import configparser
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

FACTS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                     "architectures.ini")
# The runners' --arch, when not given: the environment's, else x86-64.
DEFAULT_ARCH = os.environ.get("DEVPATH_EFI_ARCH") or "x86-64"
PROMPT = b"\n=> "
MARK = re.compile(r"^@@(\S+) ?(.*)$")
# U-Boot's own words when it starts an image ("Booting /driver.efi"), when
# an image it started did not return EFI_SUCCESS, and when the CPU took an
# exception. Anything else after bootefi ("No UEFI binary known at
# 0x1000000" for a file that is no image) means the image never ran.
IMAGE_STARTED = re.compile(r"^Booting /", re.M)
IMAGE_FAILED = re.compile(r"Application failed, r = (\d+)")
CPU_FAULT = re.compile(r"(?i)\b(exception|unhandled|panic|resetting)\b")
# The names of the error codes an image may return, by their low bits.
ERROR_NAMES = ["EFI_SUCCESS", "EFI_LOAD_ERROR", "EFI_INVALID_PARAMETER", "EFI_UNSUPPORTED",
               "EFI_BAD_BUFFER_SIZE", "EFI_BUFFER_TOO_SMALL", "EFI_NOT_READY", "EFI_DEVICE_ERROR",
               "EFI_WRITE_PROTECTED", "EFI_OUT_OF_RESOURCES", "EFI_VOLUME_CORRUPTED",
               "EFI_VOLUME_FULL", "EFI_NO_MEDIA", "EFI_MEDIA_CHANGED", "EFI_NOT_FOUND"]


class BootFailure(Exception):
    """The firmware or an image did not do its part; console holds the last lines."""

    def __init__(self, message, console=""):
        super().__init__(message)
        self.console = console

    def report(self, lines=40):
        tail = self.console.splitlines()[-lines:]
        return "\n".join([str(self), "last console lines:"] + ["  | " + line for line in tail])


def find_tool(name):
    # mkfs.fat lives in /usr/sbin, which a user's PATH may leave out.
    return shutil.which(name, path=os.environ.get("PATH", os.defpath) + ":/usr/sbin:/sbin")


def architectures():
    """The architectures the images are built and booted for, in file order."""
    facts = configparser.ConfigParser(interpolation=None)
    facts.read(FACTS)
    return facts


def architecture(name):
    """The facts of one architecture, or a BootFailure naming those there are."""
    facts = architectures()
    if name not in facts:
        raise BootFailure("no architecture %r (there are %s)" % (name, ", ".join(facts.sections())))
    return facts[name]


def efi_dir(source, name):
    """Where a source tree's build keeps the images of an architecture: the
    debug build's folder, else the efi preset's."""
    preset = "efi" if name == "x86-64" else "efi-" + name
    for folder in (os.path.join(source, "build", "debug", preset), os.path.join(source, "build", preset)):
        if os.path.isdir(folder):
            return folder
    return os.path.join(source, "build", "debug", preset)


def build_hint(name):
    """The commands that build an architecture's images."""
    preset = "efi" if name == "x86-64" else "efi-" + name
    return "cmake --preset %s && cmake --build --preset %s" % (preset, preset)


def missing_tools(name=DEFAULT_ARCH):
    """What this machine lacks to boot anything on an architecture; empty when all is there."""
    facts = architecture(name)
    missing = [tool for tool in (facts["qemu"], "mcopy", "mkfs.fat") if find_tool(tool) is None]
    if not os.path.isfile(facts["firmware"]):
        missing.append(facts["firmware"])
    return missing


def kvm_usable():
    try:
        os.close(os.open("/dev/kvm", os.O_RDWR))
        return True
    except OSError:
        return False


def _die_with_parent():
    # Linux: QEMU gets SIGKILL when the runner dies, so a killed test leaves nothing.
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def make_fat(path, files):
    """A FAT image at path holding files, a list of (name on the disk, host
    path or the bytes themselves)."""
    staged = []
    for name, content in files:
        if isinstance(content, bytes):
            host = os.path.join(os.path.dirname(path), "content." + name)
            with open(host, "wb") as stream:
                stream.write(content)
            content = host
        staged.append((name, content))
    files = staged
    total = sum(os.path.getsize(host) for _, host in files)
    kilobytes = max(2048, 2 * total // 1024 + 1024)
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    subprocess.run([find_tool("mkfs.fat"), "-C", path, str(kilobytes)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    for name, host in files:
        subprocess.run(["mcopy", "-i", path, host, "::" + name], check=True, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


# A partitioned disk: an MBR whose one partition starts at 1 MiB and holds
# the FAT image, so that the firmware makes a partition path of its own.
PARTITION_START = 2048  # sectors of 512 bytes
DISK_SIGNATURE = 0x5EEDF00D


def make_partitioned(path, files):
    """A disk image at path with an MBR and one FAT partition holding files."""
    volume = path + ".fat"
    make_fat(volume, files)
    sectors = os.path.getsize(volume) // 512
    entry = bytes([0x00, 0xFE, 0xFF, 0xFF, 0x0E, 0xFE, 0xFF, 0xFF])  # LBA addressing only
    entry += PARTITION_START.to_bytes(4, "little") + sectors.to_bytes(4, "little")
    mbr = bytearray(512)
    mbr[0x1B8:0x1BC] = DISK_SIGNATURE.to_bytes(4, "little")
    mbr[0x1BE:0x1CE] = entry
    mbr[0x1FE:0x200] = b"\x55\xAA"
    with open(path, "wb") as disk, open(volume, "rb") as fat:
        disk.write(bytes(mbr) + bytes(512 * (PARTITION_START - 1)))
        shutil.copyfileobj(fat, disk)
    os.unlink(volume)


def options_problem(options):
    """Why U-Boot's prompt cannot hand options to an image, or ""."""
    if any(c == "'" or not " " <= c <= "~" for c in options):
        return "load options must be printable ASCII without \"'\": " + options
    if len(options) > Session.OPTIONS_MOST:
        return ("load options of %d characters are more than the %d U-Boot's prompt can show back"
                % (len(options), Session.OPTIONS_MOST))
    return ""


class Session:
    """One QEMU run. Use as a context manager; run steps with boot_image()."""

    STARTUP_SECONDS = 60.0
    # How U-Boot finds a disk on each interface QEMU can attach it by.
    DISK_SCAN = {"virtio": "virtio scan", "ide": "ide reset"}

    def __init__(self, files, accel="auto", deadline=120.0, step_timeout=30.0, qemu_args=(),
                 disk_interface="virtio", partitioned=False, arch=DEFAULT_ARCH):
        self.facts = architecture(arch)
        if "disk-" + disk_interface not in self.facts:
            raise BootFailure("QEMU's %s machine has no %s disk" % (arch, disk_interface))
        self.files = files
        self.accel = accel
        self.budget = deadline
        self.deadline = time.monotonic() + deadline
        self.step_timeout = step_timeout
        self.qemu_args = list(qemu_args)
        self.disk_interface = disk_interface
        self.partitioned = partitioned
        self.console = b""
        self.accelerator = None
        self._process = None
        self._workdir = None

    # ---- lifetime

    def __enter__(self):
        self._workdir = tempfile.TemporaryDirectory(prefix="firmware-boot.")
        try:
            self._prepare()
        except BaseException:
            # A failure, or a signal, before the with-block begins: nothing stays.
            self.close()
            raise
        return self

    def _prepare(self):
        self.disk = os.path.join(self._workdir.name, "disk.img")
        try:
            (make_partitioned if self.partitioned else make_fat)(self.disk, self.files)
        except subprocess.CalledProcessError as error:
            raise BootFailure("making the FAT image failed: " +
                              error.stderr.decode(errors="replace").strip())
        # KVM runs a guest of the host's own architecture only.
        kvm = self.facts.getboolean("kvm") and kvm_usable()
        choices = {"auto": ["kvm", "tcg"] if kvm else ["tcg"],
                   "kvm": ["kvm"], "tcg": ["tcg"]}[self.accel]
        for index, accelerator in enumerate(choices):
            try:
                self._start(accelerator)
                return
            except BootFailure:
                self._stop()
                if index + 1 == len(choices):
                    raise

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        self._stop()
        if self._workdir is not None:
            self._workdir.cleanup()
            self._workdir = None

    def _stop(self):
        if self._process is not None:
            if self._process.poll() is None:
                self._process.kill()
            self._process.wait()
            for stream in (self._process.stdin, self._process.stdout, self._process.stderr):
                stream.close()
            self._process = None

    def _start(self, accelerator):
        self.console = b""
        self.accelerator = accelerator
        facts = self.facts
        cpu = ["-cpu", facts["cpu"]] if facts.get("cpu") else []
        disk = facts["disk-" + self.disk_interface].replace("@IMAGE@", self.disk).split()
        command = [facts["qemu"], "-bios", facts["firmware"],
                   "-machine", facts["machine"] + ",accel=" + accelerator] + cpu + [
                   "-m", "512", "-nodefaults", "-display", "none", "-serial", "stdio",
                   "-monitor", "none", "-no-reboot"] + disk + self.qemu_args
        self._process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE, preexec_fn=_die_with_parent)
        # U-Boot's own start is no step of the boot: it gets a limit of its own,
        # which an emulated ARM machine on a busy host needs, and the boot's
        # whole time counts from the prompt.
        self.deadline = time.monotonic() + max(self.step_timeout, self.STARTUP_SECONDS)
        # Any key stops autoboot; keep pressing until the prompt shows.
        self._wait_for(b"autoboot", "U-Boot did not come up (" + accelerator + ")",
                       timeout=self.STARTUP_SECONDS)
        self._send(b"\n")
        self._wait_for(PROMPT, "no U-Boot prompt after stopping autoboot")
        self.deadline = time.monotonic() + self.budget
        self.command(self.DISK_SCAN[self.disk_interface])

    # ---- console

    def _send(self, data):
        try:
            self._process.stdin.write(data)
            self._process.stdin.flush()
        except OSError:
            raise BootFailure("QEMU stopped reading the console", self.text())

    def _wait_for(self, pattern, what, start=0, timeout=None):
        """Reads until pattern appears in console[start:]; returns its end offset."""
        limit = min(self.deadline, time.monotonic() + (timeout or self.step_timeout))
        errors = b""
        while True:
            found = self.console.find(pattern, start)
            if found >= 0:
                return found + len(pattern)
            remaining = limit - time.monotonic()
            if remaining <= 0:
                raise BootFailure("timed out: " + what, self.text())
            streams = [self._process.stdout, self._process.stderr]
            ready, _, _ = select.select(streams, [], [], min(remaining, 0.5))
            for stream in ready:
                data = os.read(stream.fileno(), 65536)
                if not data:
                    self._process.wait()
                    raise BootFailure("QEMU ended (status %s; the machine reset or stopped): %s"
                                      % (self._process.returncode, what),
                                      self.text() + errors.decode(errors="replace"))
                if stream is self._process.stdout:
                    self.console += data
                else:
                    errors += data
                    if b"KVM internal error" in errors or b"emulation failure" in errors:
                        raise BootFailure("QEMU could not run U-Boot under " + self.accelerator,
                                          self.text() + errors.decode(errors="replace"))

    def text(self, start=0):
        return self.console[start:].decode(errors="replace").replace("\r", "")

    def command(self, line, timeout=None):
        """Runs one prompt command; returns what it printed (without echo and prompt)."""
        start = len(self.console)
        self._send(line.encode() + b"\n")
        end = self._wait_for(PROMPT, "no prompt after \"%s\"" % line, start, timeout)
        output = self.text(start)[: -len("\n=> ")]
        return output.split("\n", 1)[1] if "\n" in output else ""

    # ---- steps

    # bootargs is built from single-quoted pieces, in which U-Boot's shell
    # still reads a backslash as an escape. printenv, which shows what was
    # set, cuts a line past about 530 characters ("bootargs=" and 521 more)
    # and then never gives the prompt back: load options are held to
    # OPTIONS_MOST, and a longer text is refused before anything boots.
    PIECE = 200
    OPTIONS_MOST = 512

    def set_load_options(self, options):
        """Sets bootargs, which bootefi hands to the image as its load options."""
        problem = options_problem(options)
        if problem:
            raise BootFailure(problem)
        if not options:
            # A setenv without a value deletes the variable: no load options.
            self.command("setenv bootargs")
            return
        for start in range(0, len(options), self.PIECE):
            piece = "'" + options[start:start + self.PIECE].replace("\\", "\\\\") + "'"
            self.command("setenv bootargs " + ('"${bootargs}"' + piece if start else piece))
        echoed = self.command("printenv bootargs")
        if echoed != "bootargs=" + options:
            raise BootFailure("U-Boot changed the load options: wanted %r, has %r"
                              % (options, echoed), self.text())

    def boot_image(self, name, options="", needs=None):
        """Loads NAME from the disk, starts it with OPTIONS as its load options,
        and returns its marked lines as (tag, text) pairs. needs is a marked tag
        the image must print, or None."""
        device = "0:1" if self.partitioned else "0"
        loaded = self.command("load %s %s ${kernel_addr_r} %s" % (self.disk_interface, device, name))
        if "bytes read" not in loaded:
            raise BootFailure("U-Boot could not load %s" % name, self.text())
        self.set_load_options(options)
        output = self.command("bootefi ${kernel_addr_r}")
        if not IMAGE_STARTED.search(output):
            said = next((line.strip() for line in output.split("\n") if line.strip()), "nothing")
            raise BootFailure('U-Boot did not start %s: it said "%s"' % (name, said), self.text())
        failed = IMAGE_FAILED.search(output)
        if failed:
            code = int(failed.group(1))
            status = ERROR_NAMES[code] if code < len(ERROR_NAMES) else "error %d" % code
            raise BootFailure("%s returned %s" % (name, status), self.text())
        marked = []
        for line in output.split("\n"):
            match = MARK.match(line)
            if match:
                marked.append((match.group(1), match.group(2)))
            elif CPU_FAULT.search(line):
                raise BootFailure("%s crashed" % name, self.text())
        errors = [text for tag, text in marked if tag.endswith("-error")]
        if errors:
            raise BootFailure("%s: %s" % (name, "; ".join(errors)), self.text())
        if needs is not None and not any(tag == needs for tag, _ in marked):
            raise BootFailure("%s did not finish (no @@%s line)" % (name, needs), self.text())
        return marked
