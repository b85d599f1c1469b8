#pragma once
// The opaque iteration position of lists, maps and list controls: a handle that only the
// container that handed it out can interpret. NULL means "no further element".
struct __POSITION {};
typedef __POSITION* POSITION;

// A start value for map iteration that is not NULL, so a loop can test for the end.
#define BEFORE_START_POSITION ((POSITION)-1L)
