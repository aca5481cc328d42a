#!/usr/bin/python3
"""A desktop panel of the kimpanel protocol (KDE's input-method panel, which
fcitx5 fills with its status area) on the session bus, for the tests: it takes
the panel's name org.kde.impanel, says it is there, and clicks a status-area
entry for each key read from its standard input (TriggerProperty, as the
panel does when the user picks the entry). What fcitx5 shows it is read from
the bus by dbus-monitor. Prints "ready" once it holds the name."""
import sys

from gi.repository import Gio, GLib

PATH = "/org/kde/impanel"
INTERFACE = "org.kde.impanel"

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
loop = GLib.MainLoop()


def acquired(connection, name):
    connection.emit_signal(None, PATH, INTERFACE, "PanelCreated", None)
    connection.flush_sync(None)
    print("ready", flush=True)


def lost(connection, name):
    print("lost the name " + name, file=sys.stderr, flush=True)
    loop.quit()


def command(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    bus.emit_signal(None, PATH, INTERFACE, "TriggerProperty", GLib.Variant("(s)", (line.strip(),)))
    bus.flush_sync(None)
    return True


Gio.bus_own_name_on_connection(bus, INTERFACE, Gio.BusNameOwnerFlags.NONE, acquired, lost)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
loop.run()
