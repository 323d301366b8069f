// Forced into the sources of every room but the one that talks to the X
// server: each xcb header declares this name, so one that reaches another
// room, through a public header or by an include of its own, fails to build.
#pragma GCC poison xcb_generic_error_t
