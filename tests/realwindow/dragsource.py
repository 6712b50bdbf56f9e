"""A small GTK window that offers the files named on its command line as a
text/uri-list drag, as a file manager does; used by drop.sh."""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

uris = [GLib.filename_to_uri(path, None) for path in sys.argv[1:]]
window = Gtk.Window(title="drag source")
window.set_default_size(120, 120)
window.move(20, 20)
label = Gtk.EventBox()
label.add(Gtk.Label(label="files"))
label.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                      Gdk.DragAction.COPY)
label.connect("drag-data-get", lambda widget, context, data, info, time: data.set_uris(uris))
window.add(label)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
