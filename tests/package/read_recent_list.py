#!/usr/bin/env python3
# Reads a desktop recent-files list (XBEL) with GLib's own reader, the one desktop file
# dialogs use, and prints one line per entry: path, MIME type, and the command line and
# use count of the program named on the command line ("-" and 0 when it has none).
# Usage: read_recent_list.py LIST PROGRAM
import ctypes, sys
g = ctypes.CDLL("libglib-2.0.so.0")
g.g_bookmark_file_new.restype = ctypes.c_void_p
g.g_bookmark_file_load_from_file.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]
g.g_bookmark_file_get_uris.restype = ctypes.POINTER(ctypes.c_char_p)
g.g_bookmark_file_get_uris.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_size_t)]
g.g_bookmark_file_get_mime_type.restype = ctypes.c_char_p
g.g_bookmark_file_get_mime_type.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]
g.g_bookmark_file_get_app_info.restype = ctypes.c_int
g.g_bookmark_file_get_app_info.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_long), ctypes.POINTER(ctypes.c_void_p)]
g.g_filename_from_uri.restype = ctypes.c_char_p
g.g_filename_from_uri.argtypes = [ctypes.c_char_p, ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)]
b = g.g_bookmark_file_new()
err = ctypes.c_void_p()
if not g.g_bookmark_file_load_from_file(b, sys.argv[1].encode(), ctypes.byref(err)):
    sys.exit("unreadable list")
n = ctypes.c_size_t()
uris = g.g_bookmark_file_get_uris(b, ctypes.byref(n))
for i in range(n.value):
    uri = uris[i]
    path = g.g_filename_from_uri(uri, None, ctypes.byref(err))
    mime = g.g_bookmark_file_get_mime_type(b, uri, ctypes.byref(err))
    exe = ctypes.c_char_p(); count = ctypes.c_uint(); stamp = ctypes.c_long()
    ok = g.g_bookmark_file_get_app_info(b, uri, sys.argv[2].encode(), ctypes.byref(exe), ctypes.byref(count), ctypes.byref(stamp), ctypes.byref(err))
    print(path.decode() if path else "?", mime.decode() if mime else "?",
          exe.value.decode() if ok else "-", count.value if ok else 0, sep="\t")
