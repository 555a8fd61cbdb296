#!/usr/bin/python3
"""A desktop notification service for the tests: takes org.freedesktop.Notifications on the
session bus and prints one line per call it receives ("notify REPLACES SUMMARY|BODY",
"close ID"); Notify answers with ids counting from 7."""
from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" direction="in"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>
"""

next_id = [7]


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "Notify":
        _, replaces, _, summary, body, _, _, _ = parameters.unpack()
        print("notify %d %s|%s" % (replaces, summary, body), flush=True)
        ident = replaces or next_id[0]
        if not replaces:
            next_id[0] += 1
        invocation.return_value(GLib.Variant("(u)", (ident,)))
    elif method == "CloseNotification":
        print("close %d" % parameters.unpack()[0], flush=True)
        invocation.return_value(None)
    else:
        invocation.return_value(GLib.Variant("(ssss)", ("test", "dovren", "1", "1.2")))


def on_bus(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/Notifications", info.interfaces[0], on_call,
                               None, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications",
                 Gio.BusNameOwnerFlags.NONE, on_bus, None, None)
GLib.MainLoop().run()
