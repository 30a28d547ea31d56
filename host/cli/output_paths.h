// The outputs of a run checked together before any of them is created: each one can be made
// where it is asked for, and no two of them name the same file. A run that cannot write one of
// its outputs then ends before anything exists, not after a directory or a temporary file was
// made for another (exit 2, one line).
//
// Usage:
//   std::string error;
//   if (!CheckOutputPaths(settings, error)) ...;   // error: one line; exit kExitBadUsage
//
// What is checked, without creating anything:
//   --trace, --record  not a directory; the directory it goes into exists and may be written (a
//                      file is written beside its final name and renamed), or, for a device or
//                      a FIFO, the device itself may be written;
//   --snapshots        each part of the path that exists is a directory, and the deepest of them
//                      may be written (the rest is created);
//   --screenshot-dir   an existing directory that may be written (never created: the key may
//                      never be pressed);
//   the same file      --trace and --record name one file (the same device and inode where it
//                      exists, the same resolved path where it does not, through symbolic links),
//                      or one of them is the snapshot directory or a directory above it, or lies
//                      in the snapshot directory under a name a snapshot takes (0001-000000ms.png).
//                      Two character devices (/dev/null twice) mix nothing and are allowed.
//
// The outputs' own Open still reports what only opening shows (a file system that fills up, a
// race with another program); this only makes sure that no output is made before another fails.
#pragma once

#include <string>

#include "host/run/settings.h"

bool CheckOutputPaths(const Settings& settings, std::string& error);

// Whether a file name is one the snapshots take (0003-008000ms.png, 0012-064000ms-final.png).
bool IsSnapshotName(const std::string& name);
