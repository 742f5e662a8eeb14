#pragma once
// The file type (a TIOFileType code) whose reader a fuzz target exercises; each target defines it
// in a source of its own, so that the harness compiles once for all of them.
extern const int kFuzzFileType;
