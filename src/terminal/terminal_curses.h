#pragma once
// The one place that includes the terminal library: wide characters on, and none of its
// function-like macros (clear, move, erase, ...), which would clash with our own names.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#include <ncursesw/curses.h>
